/*
 * Draws sprite and DIB objects into the current render pass, and works out the corners and
 * bounding box of sprite objects in a diagram. The renderers take an object's bytes, check them,
 * build a matrix or a plain bitmap header, and hand the result to the bound sprite routine or to
 * GDI. The slab and box calls start from a diagram and an offset instead, so they first lock the
 * block and bound the object inside it.
 */
#include "riscos/quillon/draw_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "riscos/quillon/quillon.h"
#include "riscos/quillon/quillon_binding.h"
#include "riscos/quillon/render_pass.h"
#include "riscos/format/dib_layout.h"

namespace {

// What the bitmap objects need of a sprite: its mode's depth and pixel aspect and its size
// in pixels. False for an unknown mode or a shape that makes no pixels.
struct SpriteShape {
  int32_t bpp = 0, xeig = 0, yeig = 0;
  int32_t pixel_width = 0, rows = 0;
};

// Reads fixed words of the sprite header, so the sprite must come from DrawSprite_Find, which
// ensures the 44 bytes up to and including the mode word at 40. The shape is written only on
// success.
bool ReadShape(const uint8_t* sprite, SpriteShape* shape) {
  const QuillonBindings& bound = QuillonBound();
  if (!bound.sprite_bpp || !bound.sprite_mode_eigen_values) return false;
  int32_t mode = DrawGetWord(sprite + 40);
  SpriteShape s;
  s.bpp = bound.sprite_bpp(mode);
  if (s.bpp <= 0 || s.bpp > 32) return false;
  if (!bound.sprite_mode_eigen_values(mode, &s.xeig, &s.yeig)) return false;
  // Pixels of more than 2^8 OS units are no screen mode's.
  if (s.xeig < 0 || s.xeig > 8 || s.yeig < 0 || s.yeig > 8) return false;
  int64_t words_1 = DrawGetWord(sprite + 16), rows_1 = DrawGetWord(sprite + 20);
  int64_t first = DrawGetWord(sprite + 24), last = DrawGetWord(sprite + 28);
  if (words_1 < 0 || words_1 >= (1 << 16) || rows_1 < 0 || rows_1 >= (1 << 16)) return false;
  if (first < 0 || first > 31 || last < 0 || last > 31) return false;
  // The width in words is stored less one, and the first and last used bits trim the ends: 2 with
  // bits 0 to 15 is 64 + 16 = 80 bits, or 10 pixels at 8 bpp. A width of 0 or less is refused
  // below because the renderers divide by it.
  int64_t bits = words_1 * 32 + last - first + 1;
  s.pixel_width = static_cast<int32_t>(bits / s.bpp);
  s.rows = static_cast<int32_t>(rows_1 + 1);
  if (s.pixel_width <= 0) return false;
  *shape = s;
  return true;
}

DrawBox ObjectBox(DrawBytes object) {
  DrawBox box;
  std::memcpy(&box, object.data + 8, sizeof box);
  return box;
}

// The render-transformed top-left corner of the object's box.
void TopLeft(const DrawBox& box, const DrawTransform& render, int32_t* e, int32_t* f) {
  int32_t corner[2] = {box.x0, box.y1}, out[2];
  Draw_TransformPoint(corner, out, &render);
  *e = out[0];
  *f = out[1];
}

// Turns a scale into 16.16 fixed point, dropping what is left over and clamping what does not fit:
// 1.5 gives 98304.
int32_t Truncate16(double v) {
  double scaled = std::trunc(v * 65536.0);
  if (scaled > 2147483647.0) return INT32_MAX;
  if (scaled < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

// The object at offset in a locked diagram, with its declared size inside the diagram.
bool ObjectAt(DrawDiag* diagram, const uint8_t* data, int32_t offset, DrawBytes* object) {
  if (offset < kDrawHeaderSize || offset > diagram->size) return false;
  DrawBytes all{data, static_cast<uint32_t>(diagram->size)};
  int32_t size = 0;
  if (!all.Word(static_cast<uint32_t>(offset) + 4, &size) || size < kDrawObjectHeaderSize)
    return false;
  *object = all.Sub(static_cast<uint32_t>(offset), static_cast<uint32_t>(size));
  return object->data != nullptr;
}

// Corners run bottom left, bottom right, top right, top left. A plain sprite gives its stored box,
// a transformed one its natural size put through its matrix. On false the corners are left
// unwritten.
bool Slab(DrawBytes object, int32_t corners[8]) {
  int32_t type = DrawGetWord(object.data);
  if (type == kDrawSprite) {
    DrawBox b = ObjectBox(object);
    int32_t c[8] = {b.x0, b.y0, b.x1, b.y0, b.x1, b.y1, b.x0, b.y1};
    std::memcpy(corners, c, sizeof c);
    return true;
  }
  if (type != kDrawTransformedSprite) return false;
  const uint8_t* sprite = DrawSprite_Find(object, type);
  SpriteShape s;
  if (!sprite || !ReadShape(sprite, &s)) return false;
  DrawTransform m;
  std::memcpy(&m, object.data + 24, sizeof m);
  // One OS unit is 256 draw units, so 100 pixels at xeig 1 are 200 OS units or 51200. The product
  // is taken in 64 bits because a wide sprite with a large eigen value passes the 32-bit range.
  int64_t w64 = (int64_t{s.pixel_width} << s.xeig) * 256;
  int64_t h64 = (int64_t{s.rows} << s.yeig) * 256;
  if (w64 > INT32_MAX || h64 > INT32_MAX) return false;
  int32_t w = static_cast<int32_t>(w64), h = static_cast<int32_t>(h64);
  int32_t pts[8] = {0, 0, w, 0, w, h, 0, h};
  for (int i = 0; i < 4; ++i) Draw_TransformPoint(pts + 2 * i, corners + 2 * i, &m);
  return true;
}

// Holds a diagram's block locked for one call.
class LockedDiagram {
 public:
  // Locks only a block that really holds the declared size; otherwise data() stays null, which the
  // callers take as failure.
  explicit LockedDiagram(DrawDiag* d) : diagram_(d) {
    if (d && d->handle && d->size >= 0 && static_cast<size_t>(d->size) <= GlobalSize(d->handle))
      data_ = static_cast<uint8_t*>(GlobalLock(d->handle));
  }
  ~LockedDiagram() {
    if (data_) GlobalUnlock(diagram_->handle);
  }
  uint8_t* data() const { return data_; }

 private:
  DrawDiag* diagram_;
  uint8_t* data_ = nullptr;
};
}  // namespace

const uint8_t* DrawSprite_Find(DrawBytes object, int32_t type) {
  uint32_t at = type == kDrawTransformedSprite ? 48 : 24;
  if (!object.Has(at, 44)) return nullptr;
  int32_t size = DrawGetWord(object.data + at);
  // The Has test puts at inside the object, so the subtraction cannot wrap, and a negative size
  // fails before the cast.
  if (size < 44 || static_cast<uint32_t>(size) > object.size - at) return nullptr;
  return object.data + at;
}

BOOL DrawSprite_RenderObject(DrawBytes object, DrawError* error) {
  const DrawRenderPass& pass = DrawCurrentPass();
  const DrawTransform& render = pass.transform;
  const uint8_t* sprite = DrawSprite_Find(object, kDrawSprite);
  SpriteShape s;
  SpriteRenderTransformedFn draw = QuillonBound().sprite_render_transformed;
  if (!sprite || !ReadShape(sprite, &s) || !draw) return FALSE;
  DrawBox box = ObjectBox(object);
  // The box in OS units per sprite pixel.
  double sx = std::fabs((double)((int64_t{box.x1} - box.x0) >> 8) / s.pixel_width);
  double sy = std::fabs((double)((int64_t{box.y1} - box.y0) >> 8) / s.rows);
  // A box 51200 wide is 200 OS units; over 100 pixels that is 2.0, or 0x20000. The minus turns y
  // over, since sprite rows run down from the top while draw units run up.
  DrawTransform scale{Truncate16(sx), 0, 0, -Truncate16(sy), 0, 0}, m;
  Draw_MatrixMultiply(&scale, &render, &m);
  TopLeft(box, render, &m.e, &m.f);
  return draw(sprite, pass.dc, &m) ? TRUE : FALSE;
}

BOOL DrawSprite_RenderTransformedObject(DrawBytes object, DrawError* error) {
  const DrawRenderPass& pass = DrawCurrentPass();
  const DrawTransform& render = pass.transform;
  const uint8_t* sprite = DrawSprite_Find(object, kDrawTransformedSprite);
  SpriteShape s;
  SpriteRenderTransformedFn draw = QuillonBound().sprite_render_transformed;
  if (!sprite || !ReadShape(sprite, &s) || !draw) return FALSE;
  DrawTransform own;
  std::memcpy(&own, object.data + 24, sizeof own);
  // The pixel size comes from the mode here, not from the box: xeig 1 makes a pixel 2 OS units
  // wide, 0x20000. The object's own matrix then turns or stretches it.
  DrawTransform scale{0x10000 << s.xeig, 0, 0, -(0x10000 << s.yeig), 0, 0}, m;
  Draw_MatrixMultiply(&scale, &own, &m);
  Draw_MatrixMultiply(&m, &render, &m);
  // This overwrites the translation of the object's own matrix, so the stored box alone decides
  // where the sprite lands.
  TopLeft(ObjectBox(object), render, &m.e, &m.f);
  return draw(sprite, pass.dc, &m) ? TRUE : FALSE;
}

BOOL DrawDib_RenderObject(DrawBytes object, DrawError* error) {
  const DrawRenderPass& pass = DrawCurrentPass();
  const DrawTransform& render = pass.transform;
  // A bitmap that does not fit its object is not drawn; the render goes on, as it does
  // past any object it cannot read.
  if (object.size < kDrawObjectHeaderSize) return TRUE;
  DibView dib;
  if (!DibReadPacked(object.data + 24, object.size - 24, &dib)) return TRUE;
  // The device gets a plain info header with its colour table (RGBQUADs), whatever header
  // the object carries.
  std::vector<uint8_t> info(40);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = dib.width;
  h.biHeight = dib.height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(dib.depth);
  h.biCompression = dib.compression;
  h.biClrUsed = dib.colour_count;
  std::memcpy(info.data(), &h, sizeof h);
  // The three colour masks, 12 bytes, must stand between the header and the colour table.
  if (dib.compression == BI_BITFIELDS) info.insert(info.end(), dib.header + 40, dib.header + 52);
  for (uint32_t i = 0; i < dib.colour_count; ++i) {
    const uint8_t* c = dib.colours + i * dib.colour_bytes;
    uint8_t quad[4] = {c[0], c[1], c[2], 0};
    info.insert(info.end(), quad, quad + 4);
  }
  DrawBox box = ObjectBox(object);
  int32_t p0[2] = {box.x0, box.y0}, p1[2] = {box.x1, box.y1}, q0[2], q1[2];
  Draw_TransformPoint(p0, q0, &render);
  Draw_TransformPoint(p1, q1, &render);
  // Render results are in 1/256 pixel with y down, so the box's y1 gives the top edge. Corners
  // (2560, 25600) and (12800, 5120) give x 10, y 20, width 40, height 80. Shifting before
  // subtracting lets objects that share an edge meet on the same pixel.
  StretchDIBits(pass.dc, q0[0] >> 8, q1[1] >> 8, (q1[0] >> 8) - (q0[0] >> 8),
                (q0[1] >> 8) - (q1[1] >> 8), 0, 0, dib.width, dib.Rows(), dib.bits,
                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  return TRUE;
}

// On failure the corners keep whatever the caller had in them.
void Draw_GetSpriteSlab(DrawDiag* diagram, int32_t offset, int32_t corners[8]) {
  if (!corners) return;
  LockedDiagram locked(diagram);
  DrawBytes object;
  if (!locked.data() || !ObjectAt(diagram, locked.data(), offset, &object)) return;
  Slab(object, corners);
}

// Recomputes the upright box around the slab and stores it in the object. For a plain sprite the
// slab is the box itself, so this only puts swapped edges in order.
BOOL Draw_SetSpriteBbox(DrawDiag* diagram, int32_t offset) {
  LockedDiagram locked(diagram);
  DrawBytes object;
  if (!locked.data() || !ObjectAt(diagram, locked.data(), offset, &object)) return FALSE;
  int32_t c[8];
  if (!Slab(object, c)) return FALSE;
  DrawBox box{c[0], c[1], c[0], c[1]};
  for (int i = 1; i < 4; ++i) {
    box.x0 = std::min(box.x0, c[2 * i]);
    box.x1 = std::max(box.x1, c[2 * i]);
    box.y0 = std::min(box.y0, c[2 * i + 1]);
    box.y1 = std::max(box.y1, c[2 * i + 1]);
  }
  std::memcpy(locked.data() + offset + 8, &box, sizeof box);
  return TRUE;
}
