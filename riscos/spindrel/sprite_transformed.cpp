// Sprites, DIBs and image-and-mask pairs drawn through a 16.16 matrix. A pure scale is a
// stretched blit; anything that rotates or shears is resampled into a new bitmap first.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "riscos/spindrel/bitmap_blit.h"
#include "riscos/format/dib_layout.h"
#include "riscos/spindrel/dib_writer.h"
#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_geometry.h"
#include "riscos/spindrel/sprite_palette_table.h"

namespace {
bool Pure(const DrawTransform& m) {
  return m.b == 0 && m.c == 0;
}

// Where a width x height source lands under the linear part of m: the least corner
// relative to the matrix position and the size of the bitmap that holds it.
struct Extent {
  int32_t min_x, min_y;
  int32_t width, height;
};

bool DestinationExtent(const DrawTransform& m, int32_t w, int32_t h, Extent* out) {
  double a = m.a / 65536.0, b = m.b / 65536.0, c = m.c / 65536.0, d = m.d / 65536.0;
  double xs[4] = {0, a * w, c * h, a * w + c * h};
  double ys[4] = {0, b * w, d * h, b * w + d * h};
  double x0 = std::floor(*std::min_element(xs, xs + 4));
  double x1 = std::ceil(*std::max_element(xs, xs + 4));
  double y0 = std::floor(*std::min_element(ys, ys + 4));
  double y1 = std::ceil(*std::max_element(ys, ys + 4));
  // Anything this far out is no picture a device can hold.
  if (x1 - x0 > (1 << 20) || y1 - y0 > (1 << 20)) return false;
  *out = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
          static_cast<int32_t>(y1 - y0)};
  return out->width > 0 && out->height > 0;
}

// A window of the destination bitmap, in its own pixels.
struct Window {
  int32_t i0, j0, i1, j1;
  int64_t Pixels() const { return int64_t{i1 - i0} * (j1 - j0); }
};

// Calls visit(i, j, u, v) for every destination pixel of the window whose position under
// the inverse of m falls inside the w x h source, with (u, v) the source pixel.
template <class Visit>
void Resample(const DrawTransform& m, int32_t w, int32_t h, const Extent& e, const Window& win,
              Visit visit) {
  double a = m.a / 65536.0, b = m.b / 65536.0, c = m.c / 65536.0, d = m.d / 65536.0;
  double det = a * d - b * c;
  if (std::fabs(det) < 1e-12) return;
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // Each destination pixel samples at its centre.
  for (int32_t j = win.j0; j < win.j1; ++j) {
    double y = e.min_y + j + 0.5;
    for (int32_t i = win.i0; i < win.i1; ++i) {
      double x = e.min_x + i + 0.5;
      double u = std::floor(ia * x + ic * y), v = std::floor(ib * x + id * y);
      if (u < 0 || v < 0 || u >= w || v >= h) continue;
      visit(i, j, static_cast<int32_t>(u), static_cast<int32_t>(v));
    }
  }
}

// The part of the destination that the DC can show; resampling more is wasted memory.
bool VisibleWindow(HDC dc, int32_t left, int32_t top, const Extent& e, Window* win) {
  *win = {0, 0, e.width, e.height};
  RECT clip;
  if (GetClipBox(dc, &clip) != ERROR) {
    win->i0 = std::max<int64_t>(0, int64_t{clip.left} - left);
    win->j0 = std::max<int64_t>(0, int64_t{clip.top} - top);
    win->i1 = static_cast<int32_t>(std::min<int64_t>(e.width, int64_t{clip.right} - left));
    win->j1 = static_cast<int32_t>(std::min<int64_t>(e.height, int64_t{clip.bottom} - top));
  }
  return win->i1 > win->i0 && win->j1 > win->j0 && win->Pixels() <= kDibMaxPixels;
}

// A colour-and-visibility source that can be resampled and blitted.
struct Source {
  int32_t width = 0, height = 0;
  bool y_up = false;  // DIB-like sources put source row 0 at the bottom of the matrix frame
  // Colour (0xAARRGGBB, alpha 0 when invisible) of pixel (x, y), y counted from the top.
  std::function<uint32_t(int32_t, int32_t)> pixel;
};

// The resampled bitmap goes with its least corner at the matrix position.
void DrawResampled(HDC dc, const Source& src, const DrawTransform& m) {
  Extent e;
  if (!DestinationExtent(m, src.width, src.height, &e)) return;
  int32_t left = m.e >> 8, top = m.f >> 8;
  Window win;
  if (!VisibleWindow(dc, left, top, e, &win)) return;
  BitmapPixels px;
  px.width = win.i1 - win.i0;
  px.height = win.j1 - win.j0;
  px.argb.assign(size_t(px.width) * px.height, 0);
  px.all_visible = false;
  Resample(m, src.width, src.height, e, win, [&](int32_t i, int32_t j, int32_t u, int32_t v) {
    int32_t y = src.y_up ? src.height - 1 - v : v;
    px.argb[size_t(j - win.j0) * px.width + (i - win.i0)] = src.pixel(u, y);
  });
  BitmapBlit(dc, px, left + win.i0, top + win.j0, 0x10000, 0x10000);
}

struct LockedDib {
  HGLOBAL handle = nullptr;
  const void* data = nullptr;
  DibView view;
  explicit LockedDib(HGLOBAL h) : handle(h) {
    data = h ? GlobalLock(h) : nullptr;
    if (data && !DibReadWithFileHeader(data, &view)) {
      GlobalUnlock(h);
      data = nullptr;
    }
  }
  ~LockedDib() {
    if (data) GlobalUnlock(handle);
  }
  bool ok() const { return data != nullptr; }
};

// Sprite pixels as colours: palette entries, hidden where the mask (any nonzero value) is 0.
Source SpriteSource(const uint8_t* p, const SpriteGeometry& g, const std::vector<COLORREF>& pal) {
  Source s;
  s.width = g.pixel_width;
  s.height = g.rows;
  s.pixel = [p, g, &pal](int32_t x, int32_t y) -> uint32_t {
    if (g.HasMask() && SpriteReadPixel(p, g, x, y, true) == 0) return 0;
    uint32_t v = SpriteReadPixel(p, g, x, y, false);
    return BitmapArgb(v < pal.size() ? pal[v] : 0);
  };
  return s;
}

Source DibSource(const DibView& image, const DibView* mask) {
  Source s;
  s.width = image.width;
  s.height = image.Rows();
  s.y_up = true;
  s.pixel = [image, mask](int32_t x, int32_t y) -> uint32_t {
    if (mask && (mask->Colour(x, y) & 0xFFFFFF) == 0) return 0;
    return BitmapArgb(image.Colour(x, y));
  };
  return s;
}
}  // namespace

BOOL SpriteRenderTransformed(const void* sprite, HDC dc, const DrawTransform* m) {
  if (!sprite || !dc || !m) return FALSE;
  SpriteGeometry g;
  if (!SpriteReadGeometry(sprite, &g) || !g.Drawable()) return FALSE;
  if (Pure(*m)) {
    HGLOBAL pair[2];
    if (!SpriteToIcon(sprite, dc, pair)) return FALSE;
    {
      LockedDib image(pair[0]), mask(pair[1]);
      if (image.ok())
        BitmapBlitDibs(dc, image.view, mask.ok() ? &mask.view : nullptr, m->e >> 8, m->f >> 8, m->a,
                       m->d);
    }
    GlobalFree(pair[0]);
    GlobalFree(pair[1]);
    return TRUE;
  }
  const uint8_t* p = static_cast<const uint8_t*>(sprite);
  std::vector<COLORREF> palette;
  if (!SpriteMakePaletteTable(p, g, dc, false, &palette)) return FALSE;
  DrawResampled(dc, SpriteSource(p, g, palette), *m);
  return TRUE;
}

BOOL BmpRenderTransformed(const void* dib, HDC dc, const DrawTransform* m) {
  if (!dib || !dc || !m) return FALSE;
  DibView view;
  if (!DibReadWithFileHeader(dib, &view)) return FALSE;
  if (Pure(*m)) {
    int32_t y = (m->f >> 8) + static_cast<int32_t>(int64_t{view.Rows()} * m->d / 65536);
    BitmapBlitDibs(dc, view, nullptr, m->e >> 8, y, m->a, -m->d);
    return TRUE;
  }
  DrawResampled(dc, DibSource(view, nullptr), *m);
  return TRUE;
}

BOOL IconRenderTransformed(const HGLOBAL pair[2], HDC dc, const DrawTransform* m) {
  if (!pair || !dc || !m) return FALSE;
  LockedDib image(pair[0]), mask(pair[1]);
  if (!image.ok()) return FALSE;
  const DibView* mv = mask.ok() ? &mask.view : nullptr;
  if (mv && (mv->width != image.view.width || mv->Rows() != image.view.Rows())) return FALSE;
  if (Pure(*m)) {
    int32_t y = (m->f >> 8) + static_cast<int32_t>(int64_t{image.view.Rows()} * m->d / 65536);
    BitmapBlitDibs(dc, image.view, mv, m->e >> 8, y, m->a, -m->d);
    return TRUE;
  }
  DrawResampled(dc, DibSource(image.view, mv), *m);
  return TRUE;
}

BOOL SpriteToTransformedIcon(const void* sprite, HDC dc, const DrawTransform* m, HGLOBAL pair[2]) {
  if (!sprite || !m || !pair) return FALSE;
  pair[0] = pair[1] = nullptr;
  SpriteGeometry g;
  if (!SpriteReadGeometry(sprite, &g) || !g.Drawable()) return FALSE;
  if (g.bpp != 1 && g.bpp != 2 && g.bpp != 4 && g.bpp != 8) return FALSE;
  const uint8_t* p = static_cast<const uint8_t*>(sprite);
  std::vector<COLORREF> palette;
  if (!SpriteMakePaletteTable(p, g, dc, false, &palette)) return FALSE;
  Extent e;
  if (!DestinationExtent(*m, g.pixel_width, g.rows, &e)) return FALSE;
  Window win{0, 0, e.width, e.height};
  if (win.Pixels() > kDibMaxPixels) return FALSE;
  int32_t depth = g.bpp == 2 ? 4 : g.bpp;
  DibWriter image, mask;
  if (!DibCreate(e.width, e.height, depth, palette, &image)) return FALSE;
  if (!DibCreate(e.width, e.height, 1, {0x000000, 0xFFFFFF}, &mask)) {
    GlobalFree(DibFinish(&image));
    return FALSE;
  }
  Resample(*m, g.pixel_width, g.rows, e, win, [&](int32_t i, int32_t j, int32_t u, int32_t v) {
    if (g.HasMask() && SpriteReadPixel(p, g, u, v, true) == 0) return;
    int32_t row = e.height - 1 - j;  // bottom-up DIBs
    DibPutPixel(image.bits + size_t{image.row_bytes} * row, i, depth,
                SpriteReadPixel(p, g, u, v, false));
    DibPutPixel(mask.bits + size_t{mask.row_bytes} * row, i, 1, 1);
  });
  pair[0] = DibFinish(&image);
  pair[1] = DibFinish(&mask);
  return TRUE;
}

void SpritePutIcon(const HGLOBAL pair[2], HDC dc, int32_t x, int32_t y) {
  if (!pair || !dc) return;
  LockedDib image(pair[0]), mask(pair[1]);
  if (!image.ok()) return;
  BitmapBlitDibs(dc, image.view, mask.ok() ? &mask.view : nullptr, x, y, 0x10000, 0x10000);
}
