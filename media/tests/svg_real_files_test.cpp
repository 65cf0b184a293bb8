// Every SVG of the shared test files loads and is drawn close to the reference rendering
// beside it. Files added to the folder later are covered too.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "media/picture/drawing_context.h"
#include "media/svg/svg_picture.h"
#include "platform/gdi/gdi.h"

namespace {

namespace fs = std::filesystem;

// Comparison, both images on white, over the "ink" pixels (not near white in either image):
// - colour score: the share of ink pixels where a channel differs by more than 96 of 255;
// - shape score: the share of ink pixels that are ink in one image only.
// A blank drawing scores 1 on both. Tolerance: at most 0.25 on each.
constexpr int kChannelTolerance = 96;

struct Tolerance {
  double colour, shape;
};
constexpr Tolerance kTolerance{0.25, 0.25};

// Files that use what the supported subset draws differently, with the looser scores each
// needs and why. Everything else is held to kTolerance.
const std::map<std::string, Tolerance> kSubsetDifferences = {
    // Arcs are drawn as straight lines to their end point.
    {"M-A.svg", {0.6, 0.6}},
    // Opacity is not read: the circles come out opaque, in the right places.
    {"group-opacity.svg", {0.95, 0.25}},
    // preserveAspectRatio is not read: the viewBox scales each axis on its own.
    {"preserveAspectRatio=xMidYMid.svg", {0.6, 0.6}},
    // Gradient coordinates in object units are lengths against the box: 0.1 of a box 160
    // wide is 0.1 px, so the rectangle takes the last stop nearly everywhere.
    {"attributes-via-xlink-href-complex-order.svg", {0.6, 0.25}},
};

fs::path Folder() {
  const char* root = std::getenv("KORVANE_TESTDATA");
  return fs::path(root ? root : "../../testdata") / "media" / "svg";
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t At(cairo_surface_t* s, int x, int y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                     y * cairo_image_surface_get_stride(s))[x];
}

bool Ink(uint32_t p) {
  return ((p >> 16) & 0xFF) < 224 || ((p >> 8) & 0xFF) < 224 || (p & 0xFF) < 224;
}

int MaxChannelDifference(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    int x = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d = std::max(d, std::abs(x));
  }
  return d;
}

// The reference PNG composited over white.
cairo_surface_t* Reference(const fs::path& png) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(flat);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(image);
  cairo_surface_flush(flat);
  return flat;
}

Tolerance Score(cairo_surface_t* ours, cairo_surface_t* reference) {
  int w = cairo_image_surface_get_width(reference), h = cairo_image_surface_get_height(reference);
  long ink = 0, wrong_colour = 0, wrong_shape = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = At(ours, x, y) & 0xFFFFFF, b = At(reference, x, y) & 0xFFFFFF;
      if (!Ink(a) && !Ink(b)) continue;
      ++ink;
      if (MaxChannelDifference(a, b) > kChannelTolerance) ++wrong_colour;
      if (Ink(a) != Ink(b)) ++wrong_shape;
    }
  if (ink == 0) return {0, 0};
  return {double(wrong_colour) / double(ink), double(wrong_shape) / double(ink)};
}

bool Load(CaaMFPicSVG& picture, const fs::path& path) {
  std::vector<uint8_t> bytes = ReadAll(path);
  CxxMemFile file;
  file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.Seek(0);
  return picture.LoadFromMemFile(file, static_cast<uint32_t>(bytes.size()));
}

TEST(SvgRealFiles, EveryDecodeFileLoadsAndLooksLikeItsReference) {
  const fs::path folder = Folder();
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(entry.path().string());
    CaaMFPicSVG picture;
    ASSERT_TRUE(Load(picture, entry.path()));
    ++checked;

    fs::path png = entry.path();
    png.replace_extension(".png");
    if (!fs::exists(png)) continue;
    cairo_surface_t* reference = Reference(png);
    ASSERT_NE(reference, nullptr) << png;
    const int w = cairo_image_surface_get_width(reference),
              h = cairo_image_surface_get_height(reference);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
    CaaDC caa(dc);
    EXPECT_TRUE(picture.Draw(caa, RECT{0, 0, w, h}, false, false));
    GdiFlush();
    cairo_surface_flush(surface);
    const Tolerance score = Score(surface, reference);
    auto looser = kSubsetDifferences.find(name);
    const Tolerance allowed = looser == kSubsetDifferences.end() ? kTolerance : looser->second;
    EXPECT_LE(score.colour, allowed.colour) << name;
    EXPECT_LE(score.shape, allowed.shape) << name;
    std::printf("%-46s colour %.3f shape %.3f\n", name.c_str(), score.colour, score.shape);
    DeleteDC(dc);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(reference);
  }
  EXPECT_GE(checked, 15);
}

// A surface of two colours in 3-pixel squares, so that whatever a picture leaves
// translucent shows what it was drawn over.
cairo_surface_t* Checkered(int w, int h) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x < w; x += 3) {
      if ((x + y) / 3 % 2)
        cairo_set_source_rgb(cr, 0.8, 0.7, 0.15);
      else
        cairo_set_source_rgb(cr, 0.1, 0.35, 0.8);
      cairo_rectangle(cr, x, y, 3, 3);
      cairo_fill(cr);
    }
  cairo_destroy(cr);
  return surface;
}

// The picture drawn into `target` of a checkered surface; the surface, owned by the caller.
cairo_surface_t* DrawnOnCheckers(CaaMFPicSVG& picture, const RECT& target, int w, int h) {
  cairo_surface_t* surface = Checkered(w, h);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  CaaDC caa(dc);
  EXPECT_TRUE(picture.Draw(caa, target, false, true));
  GdiFlush();
  DeleteDC(dc);
  cairo_surface_flush(surface);
  return surface;
}

// Every file, at sizes and places of its own, drawn from its rasterised copy (the one drawing
// that makes it and the next that only copies it) and straight onto the target: the pixels
// agree to the rounding of the premultiplied alpha, 2 of 255 at the most.
TEST(SvgRealFiles, ACopiedPictureLooksAsThePictureDrawnStraight) {
  constexpr int kW = 160, kH = 120;
  const RECT targets[] = {{3, 5, 40, 34}, {10, 7, 148, 115}, {0, 0, 17, 60}};
  int files = 0, worst = 0, differing = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Folder())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().string());
    CaaMFPicSVG picture;
    ASSERT_TRUE(Load(picture, entry.path()));
    ++files;
    for (const RECT& target : targets) {
      const bool was = CaaSvgRasterCache::SetEnabled(false);
      cairo_surface_t* straight = DrawnOnCheckers(picture, target, kW, kH);
      CaaSvgRasterCache::SetEnabled(true);
      cairo_surface_t* making = DrawnOnCheckers(picture, target, kW, kH);
      cairo_surface_t* copied = DrawnOnCheckers(picture, target, kW, kH);
      CaaSvgRasterCache::SetEnabled(was);
      for (cairo_surface_t* drawn : {making, copied})
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const int d = MaxChannelDifference(At(drawn, x, y), At(straight, x, y));
            worst = std::max(worst, d);
            differing += d != 0;
          }
      for (cairo_surface_t* s : {straight, making, copied}) cairo_surface_destroy(s);
    }
    // One copy for each size, made by the first drawing at it.
    const CaaSvgDocument* document = picture.GetDocument();
    if (document && document->Image().GetItems()) {
      EXPECT_EQ(document->Copies().GetRenderCount(), 3);
    }
  }
  EXPECT_GE(files, 15);
  EXPECT_LE(worst, 2);
  std::printf("%d files: %d pixels differ, by %d of 255 at the most\n", files, differing, worst);
}

}  // namespace
