// svg-to-draw: writes a Draw file (.aff) from a plain SVG picture, through our own SVG
// converter and Marrowick's diagram editing. The program's Draw pictures are drawn once, as
// SVG, and this turns them into the format their names ask for.
//
//   korvane-svg-to-draw in.svg out.aff
//
// Only solid fills and strokes become Draw paths; a gradient or a text in the picture is an
// error, so that no picture silently loses a part on the way.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "media/svg/vellum.h"
#include "platform/global_memory.h"
#include "riscos/marrowick/marrowick.h"
#include "riscos/format/draw_format.h"

namespace {

// 46080 draw units per inch at 96 picture pixels per inch.
constexpr double kUnitsPerPixel = 480.0;

uint32_t DrawColour(uint32_t rgb) {
  if (rgb == VELLUM_TRANSPARENT) return kDrawNone;
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (b << 24) | (g << 16) | (r << 8);
}

class PathObject {
 public:
  PathObject(double height) : height_(height) {}

  void Point(float x, float y) {
    const int32_t dx = static_cast<int32_t>(std::lround(x * kUnitsPerPixel));
    const int32_t dy = static_cast<int32_t>(std::lround((height_ - y) * kUnitsPerPixel));
    words_.push_back(dx);
    words_.push_back(dy);
    x0_ = std::min(x0_, dx), y0_ = std::min(y0_, dy);
    x1_ = std::max(x1_, dx), y1_ = std::max(y1_, dy);
  }
  void Tag(int32_t tag) { words_.push_back(tag); }
  bool Empty() const { return x0_ > x1_; }

  // `widen`: the box takes in half the outline's width on every side.
  std::vector<int32_t> Build(uint32_t fill, uint32_t outline, double strokeWidth,
                             bool widen = true) const {
    const int32_t width = static_cast<int32_t>(std::lround(strokeWidth * kUnitsPerPixel));
    const int32_t half = widen ? width / 2 + 1 : 0;
    std::vector<int32_t> o = {kDrawPath, 0,
                              x0_ - half, y0_ - half, x1_ + half, y1_ + half,
                              static_cast<int32_t>(fill), static_cast<int32_t>(outline), width, 0};
    o.insert(o.end(), words_.begin(), words_.end());
    o.push_back(kDrawPathEnd);
    o[1] = static_cast<int32_t>(o.size() * 4);
    return o;
  }

 private:
  double height_;
  std::vector<int32_t> words_;
  int32_t x0_ = kDrawEmptyLow, y0_ = kDrawEmptyLow, x1_ = kDrawEmptyHigh, y1_ = kDrawEmptyHigh;
};

bool AddShape(DrawDiag& diag, const vellum_shape& shape, double height, const char* name) {
  if (shape.kind != VELLUM_SHAPE_PATH) {
    std::fprintf(stderr, "%s: a text cannot be a Draw path; draw it as shapes\n", name);
    return false;
  }
  if (shape.fill == VELLUM_LINEAR_GRADIENT || shape.stroke == VELLUM_LINEAR_GRADIENT) {
    std::fprintf(stderr, "%s: a gradient has no Draw path form; use a solid colour\n", name);
    return false;
  }
  const float* p = static_cast<const float*>(shape.data);
  const uint32_t n = shape.path_length;
  PathObject path(height);
  for (uint32_t i = 0; i < n;) {
    const int32_t command = static_cast<int32_t>(p[i]);
    const uint32_t need = command == VELLUM_PATH_BEZIER ? 7 : command == VELLUM_PATH_CLOSE ? 1 : 3;
    if (i + need > n) break;
    switch (command) {
      case VELLUM_PATH_MOVE: path.Tag(kDrawPathMove); path.Point(p[i + 1], p[i + 2]); break;
      case VELLUM_PATH_LINE: path.Tag(kDrawPathLine); path.Point(p[i + 1], p[i + 2]); break;
      case VELLUM_PATH_CLOSE: path.Tag(kDrawPathClose); break;
      case VELLUM_PATH_BEZIER:
        path.Tag(kDrawPathBezier);
        for (int k = 0; k < 3; ++k) path.Point(p[i + 1 + 2 * k], p[i + 2 + 2 * k]);
        break;
      default:
        std::fprintf(stderr, "%s: unknown path command %d\n", name, command);
        return false;
    }
    i += need;
  }
  if (path.Empty()) return true;
  const uint32_t outline = shape.stroke_width > 0 ? DrawColour(shape.stroke) : kDrawNone;
  const std::vector<int32_t> object =
      path.Build(DrawColour(shape.fill), outline, outline == kDrawNone ? 0 : shape.stroke_width);
  return DrawObj_Add(&diag, -2, object.data(), TRUE) != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s in.svg out.aff\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.empty()) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  vellum_diagram* picture = vellum_create();
  // The viewport only matters for a picture without its own size; ours all have one.
  if (!picture || vellum_parse(picture, bytes.data(), bytes.size(), nullptr, 64, 64) != VELLUM_OK) {
    std::fprintf(stderr, "%s: not a picture our SVG reader draws\n", argv[1]);
    vellum_free(picture);
    return 1;
  }
  const double width = picture->width, height = picture->height;
  const int32_t box[4] = {0, 0, static_cast<int32_t>(width * kUnitsPerPixel),
                          static_cast<int32_t>(height * kUnitsPerPixel)};
  DrawDiag diag{GlobalAlloc(GMEM_MOVEABLE, kDrawHeaderSize), 0};
  bool ok = diag.handle && DrawObj_NewDiag(&diag, "Korvane", box);
  // Readers recompute the header box from the objects, so an unpainted rectangle over the
  // whole picture keeps its margins: it is placed as the SVG would be.
  if (ok) {
    PathObject frame(height);
    frame.Tag(kDrawPathMove), frame.Point(0, 0);
    frame.Tag(kDrawPathLine), frame.Point(static_cast<float>(width), 0);
    frame.Tag(kDrawPathLine), frame.Point(static_cast<float>(width), static_cast<float>(height));
    frame.Tag(kDrawPathLine), frame.Point(0, static_cast<float>(height));
    frame.Tag(kDrawPathClose);
    const std::vector<int32_t> object = frame.Build(kDrawNone, kDrawNone, 0, false);
    ok = DrawObj_Add(&diag, -2, object.data(), TRUE) != FALSE;
  }
  for (uint32_t i = 0; ok && i < picture->shape_count; ++i)
    ok = AddShape(diag, picture->shape[i], height, argv[1]);
  vellum_free(picture);
  if (ok) {
    const void* data = GlobalLock(diag.handle);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), diag.size);
    GlobalUnlock(diag.handle);
    ok = out.good();
    if (!ok) std::fprintf(stderr, "%s: cannot write\n", argv[2]);
  }
  if (diag.handle) GlobalFree(diag.handle);
  return ok ? 0 : 1;
}
