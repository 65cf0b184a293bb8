// Blits. On image-backed targets every raster operation is done per pixel with GDI's
// ternary codes and its monochrome conversions; on vector targets (PDF, recordings,
// windows) copies are painted through cairo and the masking operations approximated.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/gdi_internal.h"

namespace {

// One readable block of source pixels for the per-pixel engine and SourceImage. It borrows data,
// so the bitmap, the overlap copy or the decoded DIB behind it has to outlive the blit. The stride
// counts pixels, not bytes. A source that leaves mono unset, as StretchDIBits does, keeps its own
// colours.
struct Source {
  const uint32_t* data = nullptr;
  int stride = 0;
  int width = 0;
  int height = 0;
  bool mono = false;
  uint32_t bk = 0xFFFFFF;  // the source DC's background colour, as a pixel
};

// The ternary code sits in bits 16 to 23, and result bits whose indices differ by 2 differ only in
// the source. If each such pair agrees, the source is irrelevant. SRCCOPY has code 0xCC: 0xCC ^
// 0x33 is 0xFF, which the mask leaves nonzero. PATCOPY has 0xF0: 0xF0 ^ 0x3C is 0xCC, and 0xCC &
// 0x33 is 0.
bool UsesSource(DWORD rop) {
  return (((rop >> 2) ^ rop) & 0x330000) != 0;
}

// Whether a ternary code's result depends on the destination, or on the pattern (bit i of
// the code is the result for pattern bit 4, source bit 2 and destination bit 1 of i).
bool UsesDestination(uint8_t code) {
  return (((code >> 1) ^ code) & 0x55) != 0;
}
// Compares the upper four result bits (pattern set) with the lower four (pattern clear). For 0xCC
// both halves are 0xC, so the brush does not matter; for 0xF0 they differ.
bool UsesPattern(uint8_t code) {
  return (((code >> 4) ^ code) & 0x0F) != 0;
}

// Works on 24 colour bits at once. The switch holds direct formulas that give the same result as
// the loop below, so a new shortcut must agree with it bit for bit.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0xCC:
      return s;
    case 0x88:
      return s & d;
    case 0xEE:
      return s | d;
    case 0x66:
      return s ^ d;
    case 0xF0:
      return p;
    case 0x55:
      return ~d & 0xFFFFFF;
    case 0x00:
      return 0;
    case 0xFF:
      return 0xFFFFFF;
    case 0xBB:
      return (~s | d) & 0xFFFFFF;
    case 0xC0:
      return p & s;
    default:
      break;
  }
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    // Each set bit of the code adds the bit positions where pattern, source and destination match
    // that index. Code 0x5A has bits 1, 3, 4 and 6 set, which add up to (~p & d) | (p & ~d), that
    // is p ^ d.
    if (code & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  // The complements set the top byte as well, so it is cleared here; RopPixels adds the alpha byte
  // itself where the surface has one.
  return r & 0xFFFFFF;
}

// The per-pixel route handles scaling and mirroring but no rotation or shear. A quarter turn also
// fails this test, since it moves the scale factors into xy and yx.
bool AxisAligned(const GdiDC* dc) {
  cairo_matrix_t m = GdiLogicalToDevice(dc);
  return m.xy == 0 && m.yx == 0;
}

// Pattern pixel of the DC's brush at a device position; false for a null brush.
struct Pattern {
  bool present = false;
  uint32_t solid = 0;
  const GdiBitmap* tile = nullptr;
  uint32_t fore = 0, back = 0xFFFFFF;
  POINT origin{0, 0};
  // Takes device coordinates, so the tiling stays fixed to the brush origin wherever the blit
  // starts.
  uint32_t At(int x, int y) const {
    if (!tile) return solid;
    x -= origin.x;
    y -= origin.y;
    // The remainder of a negative number is negative in C++, hence the second step: with a tile 8
    // wide, x = -1 gives -1, then 7, the last column.
    int tx = ((x % tile->width) + tile->width) % tile->width;
    int ty = ((y % tile->height) + tile->height) % tile->height;
    uint32_t v = tile->pixels[size_t(ty) * tile->width + tx] & 0xFFFFFF;
    // A monochrome tile has no colours of its own: clear bits take the DC's text colour and set
    // bits its background colour.
    if (tile->mono) return v ? back : fore;
    return v;
  }
};

// The tile pointer is borrowed from the selected brush, so the result is good only while that
// brush stays alive. A pattern brush without a bitmap falls back to its plain colour.
Pattern PatternOf(GdiDC* dc) {
  Pattern p;
  auto* brush = static_cast<GdiBrush*>(dc->state.brush);
  if (!brush || brush->style == BS_NULL) return p;
  p.present = true;
  if (brush->style == BS_PATTERN && brush->pattern) {
    p.tile = brush->pattern.get();
    p.origin = dc->state.brush_origin;
    p.fore = GdiColourToPixel(GdiResolveColour(dc, dc->state.text));
    p.back = GdiColourToPixel(GdiResolveColour(dc, dc->state.bk));
  } else {
    p.solid = GdiColourToPixel(GdiResolveColour(dc, brush->colour));
  }
  return p;
}

// Fills out with the source DC's pixels, or returns false when they cannot be read directly. The
// caller owns copy and must keep it as long as out, because out->data may point into it.
bool SourceOf(GdiDC* src, Source* out, std::vector<uint32_t>* copy, const GdiPixels* dest) {
  // Has to come before the pixel pointer is fetched, so that whatever it brings into the bitmap is
  // part of what the blit reads.
  if (src->kind == GdiDC::Kind::kMemory && src->bitmap) src->bitmap->ImportBits();
  GdiPixels px;
  if (!GdiGetPixels(src, &px)) return false;
  out->width = px.width;
  out->height = px.height;
  out->mono = px.mono;
  out->bk = GdiColourToPixel(GdiResolveColour(src, src->state.bk));
  if (dest && dest->data == px.data) {
    // Blitting a surface onto itself: read from a copy so overlaps do not smear.
    copy->assign(px.data, px.data + size_t(px.stride) * px.height);
    out->data = copy->data();
  } else {
    out->data = px.data;
  }
  out->stride = px.stride;
  return true;
}

// Device rectangle corners of a logical rectangle (signed: mirrored blits stay mirrored).
void Corners(GdiDC* dc, int x, int y, int w, int h, double* x0, double* y0, double* x1,
             double* y1) {
  // Both corners are rounded on their own instead of rounding a width. Two blits that meet at the
  // same logical x + w therefore meet at the same device pixel, with no gap or overlap under
  // scaling.
  GdiToDeviceRounded(dc, x, y, x0, y0);
  // The sum is done in double, so a large x plus w cannot overflow an int.
  GdiToDeviceRounded(dc, double(x) + w, double(y) + h, x1, y1);
}

// Drops the direction that Corners keeps: x corners 10 and 4 become left 4 and width 6, covering
// pixels 4 to 9. Inputs are already whole numbers, so the casts cut nothing off.
cairo_rectangle_int_t Normalised(double x0, double y0, double x1, double y1) {
  int l = int(std::min(x0, x1)), t = int(std::min(y0, y1));
  return {l, t, int(std::max(x0, x1)) - l, int(std::max(y0, y1)) - t};
}

// The per-pixel engine: dest rectangle (x0,y0)-(x1,y1), source rectangle likewise.
void RopPixels(GdiDC* dst, GdiPixels& d, double dx0, double dy0, double dx1, double dy1,
               const Source* src, double sx0, double sy0, double sx1, double sy1, DWORD rop) {
  // The clip region uses the normalised rectangle, while the scale factors below use the signed
  // corners; that split is what lets a mirrored blit visit ordinary pixel ranges and still read
  // the source backwards.
  cairo_region_t* area = GdiClipRegionFor(dst, Normalised(dx0, dy0, dx1, dy1));
  // Never past the pixels themselves, whatever size the DC claims (the screen DC does).
  cairo_rectangle_int_t held{0, 0, d.width, d.height};
  cairo_region_intersect_rectangle(area, &held);
  Pattern pattern = PatternOf(dst);
  uint8_t code = uint8_t(rop >> 16);
  uint32_t fore = GdiColourToPixel(GdiResolveColour(dst, dst->state.text));
  uint32_t back = GdiColourToPixel(GdiResolveColour(dst, dst->state.bk));
  // Source pixels per destination pixel, negative when one side is mirrored. An empty destination
  // gives an empty region, so the 0 merely avoids the division.
  double ax = (dx1 != dx0) ? (sx1 - sx0) / (dx1 - dx0) : 0;
  double ay = (dy1 != dy0) ? (sy1 - sy0) / (dy1 - dy0) : 0;
  // A code that reads neither source nor destination, with one pattern colour throughout
  // (WHITENESS, BLACKNESS, PATCOPY with a solid brush ...), gives every pixel one value.
  const bool constant = !src && !UsesDestination(code) && (!UsesPattern(code) || !pattern.tile);
  uint32_t fill = 0;
  if (constant) {
    // A null brush counts as pattern 0. Source and destination can be passed as 0 because the test
    // above showed that the code ignores them.
    fill = Rop3(code, pattern.present ? pattern.solid : 0, 0, 0);
    if (d.mono) fill = GdiMonoPixel(fill);
    if (d.alpha) fill |= 0xFF000000u;
  }
  int n = cairo_region_num_rectangles(area);
  for (int k = 0; k < n; ++k) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(area, k, &r);
    for (int y = r.y; y < r.y + r.height; ++y) {
      if (constant) {
        uint32_t* row = d.data + size_t(y) * d.stride + r.x;
        std::fill(row, row + r.width, fill);
        continue;
      }
      int sy = 0;
      if (src) {
        // Samples at the pixel centre. Stretching 2 source rows over 4 gives a step of 0.5 and
        // positions 0.25, 0.75, 1.25 and 1.75, so rows 0, 0, 1, 1. Sampling at pixel edges would
        // shift mirrored blits by one.
        sy = int(std::floor(sy0 + (y + 0.5 - dy0) * ay));
        // Destination pixels that map outside the source are left untouched, here by row and below
        // by column.
        if (sy < 0 || sy >= src->height) continue;
      }
      uint32_t* row = d.data + size_t(y) * d.stride;
      for (int x = r.x; x < r.x + r.width; ++x) {
        uint32_t s = 0;
        if (src) {
          int sx = int(std::floor(sx0 + (x + 0.5 - dx0) * ax));
          if (sx < 0 || sx >= src->width) continue;
          s = src->data[size_t(sy) * src->stride + sx] & 0xFFFFFF;
          // Monochrome to colour: clear bits become the destination's text colour and set bits its
          // background colour. Without a depth change the pixel passes through as it is.
          if (src->mono && !d.mono) {
            s = s ? back : fore;
          } else if (!src->mono && d.mono) {
            // Colour to monochrome: pixels equal to the source DC's background colour turn white,
            // the rest black. This is how a mask is made from a colour key.
            s = s == src->bk ? 0xFFFFFF : 0;
          }
        }
        uint32_t p = pattern.present ? pattern.At(x, y) : 0;
        // The destination is read just before it is overwritten, so codes such as SRCINVERT see
        // the old value. The top byte is masked off because it may hold alpha.
        uint32_t v = Rop3(code, p, s, row[x] & 0xFFFFFF);
        if (d.mono) v = GdiMonoPixel(v);
        row[x] = d.alpha ? (0xFF000000u | v) : v;
      }
    }
  }
  cairo_region_destroy(area);
  // Cairo has to be told about pixels written behind its back, and a memory bitmap also records
  // the change in its own dirty flag.
  GdiPixelsDone(d);
  if (dst->kind == GdiDC::Kind::kMemory && dst->bitmap) dst->bitmap->dirty = true;
}

// A surface of the source rectangle (device pixels of the source), converted for dest.
cairo_surface_t* SourceImage(GdiDC* dst, const Source& src, const cairo_rectangle_int_t& r,
                             bool keep_alpha, bool keyed, uint32_t key) {
  cairo_surface_t* image =
      cairo_image_surface_create(keep_alpha || keyed ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                 std::max(1, r.width), std::max(1, r.height));
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return image;
  auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
  int stride = cairo_image_surface_get_stride(image) / 4;
  uint32_t fore = GdiColourToPixel(GdiResolveColour(dst, dst->state.text));
  uint32_t back = GdiColourToPixel(GdiResolveColour(dst, dst->state.bk));
  // Recomputed from the DC, since this path is used for destinations without a GdiPixels to ask.
  bool dest_mono = dst->kind == GdiDC::Kind::kMemory && dst->bitmap && dst->bitmap->mono;
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      int sx = r.x + x, sy = r.y + y;
      uint32_t v = 0;
      if (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height) {
        v = src.data[size_t(sy) * src.stride + sx];
      }
      uint32_t rgb = v & 0xFFFFFF;
      if (keyed) {
        // Key-coloured pixels become fully transparent and the others fully opaque, whatever the
        // source's top byte held. Keyed images skip the monochrome conversion below.
        out[y * stride + x] = rgb == key ? 0 : (0xFF000000u | rgb);
        continue;
      }
      if (src.mono && !dest_mono)
        rgb = rgb ? back : fore;
      else if (!src.mono && dest_mono)
        rgb = rgb == src.bk ? 0xFFFFFF : 0;
      // With keep_alpha the word is copied unchanged, as both AC_SRC_ALPHA bitmaps and cairo's
      // ARGB32 hold premultiplied colour. Otherwise the surface is RGB24 and its top byte is
      // ignored.
      out[y * stride + x] = keep_alpha ? v : rgb;
    }
  }
  cairo_surface_mark_dirty(image);
  return image;
}

// Paints image (covering source device rectangle r) into the logical dest rectangle.
bool PaintImage(GdiDC* dst, cairo_surface_t* image, const cairo_rectangle_int_t& r, int x, int y,
                int w, int h, double sx0, double sy0, double sx1, double sy1, double alpha,
                cairo_operator_t op) {
  if (!GdiBeginDraw(dst)) return false;
  cairo_t* cr = dst->cr;
  cairo_matrix_t l2d = GdiLogicalToDevice(dst);
  // From here on user space is logical units, so rotation and shear also apply to the image. It
  // must precede cairo_set_source, which fixes the pattern to the transformation in force at that
  // moment.
  cairo_transform(cr, &l2d);
  cairo_rectangle(cr, x, y, w, h);
  // Logical dest position -> source device pixel -> image pixel.
  cairo_matrix_t m;
  double ax = w ? (sx1 - sx0) / w : 0, ay = h ? (sy1 - sy0) / h : 0;
  // Worked example: x = 100, w = 4, source 10 to 12, r.x = 10. The step is 0.5 and the offset 10 -
  // 50 - 10 = -50, so logical 100 reads image column 0 and logical 104 reaches 2.
  cairo_matrix_init(&m, ax, 0, 0, ay, sx0 - ax * x - r.x, sy0 - ay * y - r.y);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(image);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  cairo_set_operator(cr, op);
  // Clipping to the rectangle confines the paint, which would otherwise cover the whole surface.
  cairo_clip(cr);
  if (alpha >= 1)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  cairo_pattern_destroy(p);
  GdiEndDraw(dst);
  return true;
}

// These act per channel and match the bitwise codes exactly when one operand is 0x00 or 0xFF, the
// usual case for masks. Elsewhere they differ: 0x0F & 0xF0 is 0, but the darker of the two is
// 0x0F. Codes not listed are painted as a copy.
cairo_operator_t ApproximateOperator(DWORD rop) {
  switch (rop) {
    case SRCAND:
      return CAIRO_OPERATOR_DARKEN;
    case SRCPAINT:
      return CAIRO_OPERATOR_LIGHTEN;
    case SRCINVERT:
      return CAIRO_OPERATOR_DIFFERENCE;
    default:
      return CAIRO_OPERATOR_SOURCE;
  }
}

// Serves the codes that need no source, for PatBlt, Blit and StretchDIBits alike. Pixel targets
// get the exact operation; others get a cairo fill in device coordinates.
BOOL PatternOnly(GdiDC* dst, int x, int y, int w, int h, DWORD rop) {
  double dx0, dy0, dx1, dy1;
  Corners(dst, x, y, w, h, &dx0, &dy0, &dx1, &dy1);
  GdiPixels d;
  if (AxisAligned(dst) && GdiGetPixels(dst, &d)) {
    RopPixels(dst, d, dx0, dy0, dx1, dy1, nullptr, 0, 0, 0, 0, rop);
    return TRUE;
  }
  if (!GdiBeginDraw(dst)) return FALSE;
  cairo_t* cr = dst->cr;
  cairo_rectangle_int_t r = Normalised(dx0, dy0, dx1, dy1);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  bool ok = true;
  switch (rop) {
    case BLACKNESS:
      GdiSetSourceColour(cr, 0);
      break;
    case WHITENESS:
      GdiSetSourceColour(cr, 0xFFFFFF);
      break;
    case DSTINVERT:
      GdiSetSourceColour(cr, 0xFFFFFF);
      // The difference from white is 1 - d in each channel, which is the inversion.
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      break;
    default:
      ok = GdiSetBrushSource(dst, static_cast<GdiBrush*>(dst->state.brush));
      break;
  }
  // When no brush source could be set, nothing is painted, but GdiEndDraw must still run to match
  // GdiBeginDraw.
  if (ok) cairo_fill(cr);
  GdiEndDraw(dst);
  return TRUE;
}

BOOL Blit(HDC dh, int x, int y, int w, int h, HDC sh, int sx, int sy, int sw, int sht, DWORD rop) {
  GdiDC* dst = GdiCheckDC(dh);
  if (!dst) return FALSE;
  // Decided before the source handle is checked, so a null source DC is fine for codes like
  // BLACKNESS.
  if (!UsesSource(rop)) return PatternOnly(dst, x, y, w, h, rop);
  GdiDC* src = GdiCheckDC(sh);
  if (!src) return FALSE;
  double dx0, dy0, dx1, dy1, sx0, sy0, sx1, sy1;
  Corners(dst, x, y, w, h, &dx0, &dy0, &dx1, &dy1);
  Corners(src, sx, sy, sw, sht, &sx0, &sy0, &sx1, &sy1);
  GdiPixels d;
  // The destination's pixels are fetched first because SourceOf compares them with the source's to
  // detect a blit onto itself.
  bool dest_pixels = AxisAligned(dst) && GdiGetPixels(dst, &d);
  Source s;
  std::vector<uint32_t> copy;
  if (!AxisAligned(src) || !SourceOf(src, &s, &copy, dest_pixels ? &d : nullptr)) {
    // A vector source (a recording or a window) can only be copied.
    if (!src->surface || !GdiBeginDraw(dst)) return FALSE;
    cairo_t* cr = dst->cr;
    cairo_rectangle_int_t r = Normalised(dx0, dy0, dx1, dy1);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_matrix_t m;
    double ax = dx1 != dx0 ? (sx1 - sx0) / (dx1 - dx0) : 0,
           ay = dy1 != dy0 ? (sy1 - sy0) / (dy1 - dy0) : 0;
    // User space is still device pixels here, so the matrix goes straight from destination device
    // to source device positions: dx0 maps to sx0 and dx1 to sx1.
    cairo_matrix_init(&m, ax, 0, 0, ay, sx0 - ax * dx0, sy0 - ay * dy0);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(src->surface);
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    GdiEndDraw(dst);
    return TRUE;
  }
  if (dest_pixels) {
    RopPixels(dst, d, dx0, dy0, dx1, dy1, &s, sx0, sy0, sx1, sy1, rop);
    return TRUE;
  }
  cairo_rectangle_int_t r = Normalised(sx0, sy0, sx1, sy1);
  cairo_surface_t* image = SourceImage(dst, s, r, false, false, 0);
  bool ok = PaintImage(dst, image, r, x, y, w, h, sx0, sy0, sx1, sy1, 1, ApproximateOperator(rop));
  cairo_surface_destroy(image);
  return ok;
}

}  // namespace

// Gives direct access to 32-bit pixels, or false for targets without them, which sends callers to
// their cairo route. The out parameter is written on success alone.
bool GdiGetPixels(GdiDC* dc, GdiPixels* out) {
  cairo_surface_t* s = nullptr;
  GdiPixels p;
  if (dc->kind == GdiDC::Kind::kMemory) {
    if (!dc->bitmap) return false;
    s = dc->bitmap->surface;
    p.mono = dc->bitmap->mono;
  } else if (dc->kind == GdiDC::Kind::kSurface || dc->kind == GdiDC::Kind::kScreen) {
    s = dc->surface;
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    cairo_format_t f = cairo_image_surface_get_format(s);
    if (f != CAIRO_FORMAT_RGB24 && f != CAIRO_FORMAT_ARGB32) return false;
    p.alpha = f == CAIRO_FORMAT_ARGB32;
  } else {
    return false;
  }
  // Pending cairo drawing has to reach memory before the pixels are touched directly. Code that
  // writes through the pointer must finish with GdiPixelsDone.
  cairo_surface_flush(s);
  p.surface = s;
  p.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  p.stride = cairo_image_surface_get_stride(s) / 4;
  p.width = cairo_image_surface_get_width(s);
  p.height = cairo_image_surface_get_height(s);
  if (!p.data) return false;
  *out = p;
  return true;
}

void GdiPixelsDone(const GdiPixels& p) {
  if (p.surface) cairo_surface_mark_dirty(p.surface);
}

// Takes device coordinates and ignores mapping and clip; GetPixel applies both before calling it.
COLORREF GdiGetDevicePixel(HDC handle, int x, int y) {
  GdiDC* dc = GdiCheckDC(handle);
  GdiPixels p;
  if (!dc || !GdiGetPixels(dc, &p)) return COLORREF(CLR_INVALID);
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return COLORREF(CLR_INVALID);
  return GdiPixelToColour(p.data[size_t(y) * p.stride + x] & 0xFFFFFF);
}

COLORREF GetPixel(HDC handle, int x, int y) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return COLORREF(CLR_INVALID);
  double dx, dy;
  GdiToDeviceRounded(dc, x, y, &dx, &dy);
  if (dc->state.clip && !cairo_region_contains_point(dc->state.clip, int(dx), int(dy))) {
    return COLORREF(CLR_INVALID);
  }
  return GdiGetDevicePixel(handle, int(dx), int(dy));
}

// Returns the resolved colour once drawing has begun, without reading back what the surface
// stored.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return COLORREF(CLR_INVALID);
  double dx, dy;
  GdiToDeviceRounded(dc, x, y, &dx, &dy);
  COLORREF c = GdiResolveColour(dc, colour);
  if (!GdiBeginDraw(dc)) return COLORREF(CLR_INVALID);
  // A dot stays as large as a pixel of the surface it ends up on.
  double right = dx + 1, bottom = dy + 1;
  const double least = GdiSurfacePixel(dc);
  GdiWidenSpan(&dx, &right, least);
  GdiWidenSpan(&dy, &bottom, least);
  cairo_rectangle(dc->cr, dx, dy, right - dx, bottom - dy);
  GdiSetSourceColour(dc->cr, c);
  cairo_fill(dc->cr);
  GdiEndDraw(dc);
  return c;
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  GdiDC* d = GdiCheckDC(dc);
  // There is no source DC here, so codes that need one are refused.
  if (!d || UsesSource(rop)) return FALSE;
  return PatternOnly(d, x, y, w, h, rop);
}

// The same w and h are used on both sides, but each is read in its own DC's logical units, so
// differing mappings still scale.
BOOL BitBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return Blit(dc, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL StretchBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  return Blit(dc, x, y, w, h, src, sx, sy, sw, sh, rop);
}

static BOOL Composite(HDC dh, int x, int y, int w, int h, HDC sh, int sx, int sy, int sw, int sht,
                      bool keyed, uint32_t key, bool keep_alpha, double alpha) {
  GdiDC* dst = GdiCheckDC(dh);
  GdiDC* src = GdiCheckDC(sh);
  if (!dst || !src || w <= 0 || h <= 0 || sw <= 0 || sht <= 0) return FALSE;
  Source s;
  std::vector<uint32_t> copy;
  // No destination is passed, so no overlap copy is made: SourceImage takes its own copy of the
  // pixels before anything is painted, which covers blits onto the same surface.
  if (!AxisAligned(src) || !SourceOf(src, &s, &copy, nullptr)) return FALSE;
  double sx0, sy0, sx1, sy1;
  Corners(src, sx, sy, sw, sht, &sx0, &sy0, &sx1, &sy1);
  cairo_rectangle_int_t r = Normalised(sx0, sy0, sx1, sy1);
  if (!keyed && (r.x < 0 || r.y < 0 || r.x + r.width > s.width || r.y + r.height > s.height)) {
    return FALSE;  // AlphaBlend refuses source rectangles outside the bitmap
  }
  cairo_surface_t* image = SourceImage(dst, s, r, keep_alpha, keyed, key);
  bool ok = PaintImage(dst, image, r, x, y, w, h, sx0, sy0, sx1, sy1, alpha, CAIRO_OPERATOR_OVER);
  cairo_surface_destroy(image);
  return ok;
}

BOOL TransparentBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                    UINT key) {
  return Composite(dc, x, y, w, h, src, sx, sy, sw, sh, true, GdiColourToPixel(key & 0xFFFFFF),
                   false, 1);
}

BOOL AlphaBlend(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
  if (blend.BlendOp != AC_SRC_OVER) return FALSE;
  // A constant alpha of 255 gives exactly 1, which PaintImage treats as a plain paint; 128 gives
  // about 0.5 and also scales any per-pixel alpha.
  return Composite(dc, x, y, w, h, src, sx, sy, sw, sh, false, 0,
                   (blend.AlphaFormat & AC_SRC_ALPHA) != 0, blend.SourceConstantAlpha / 255.0);
}

// Returns the DIB's full height on success, not the number of rows used, and 0 on failure.
int StretchDIBits(HDC handle, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  GdiDC* dst = GdiCheckDC(handle);
  GdiDibFormat f;
  if (!dst || !bits || usage != DIB_RGB_COLORS || !GdiDibLayout(info, &f)) return 0;
  // Decode the whole DIB top-down; source rows count from the bottom of a bottom-up DIB.
  std::vector<uint32_t> pixels(size_t(f.width) * f.height);
  const auto* rows = static_cast<const uint8_t*>(bits);
  for (int r = 0; r < f.height; ++r) {
    int top = f.top_down ? r : f.height - 1 - r;
    GdiDibDecodeRow(f, rows + size_t(r) * f.stride, pixels.data() + size_t(top) * f.width);
  }
  Source s;
  s.data = pixels.data();
  s.stride = f.width;
  s.width = f.width;
  s.height = f.height;
  double sx0 = sx, sx1 = double(sx) + sw;
  // Turns a bottom-based sy into a top-based one: height 100, sy 10 and sh 20 give rows 70 to 90
  // of the decoded image.
  double sy0 = f.top_down ? sy : double(f.height) - sy - sh;
  double sy1 = sy0 + sh;
  if (!UsesSource(rop)) return PatternOnly(dst, x, y, w, h, rop) ? f.height : 0;
  double dx0, dy0, dx1, dy1;
  Corners(dst, x, y, w, h, &dx0, &dy0, &dx1, &dy1);
  GdiPixels d;
  if (AxisAligned(dst) && GdiGetPixels(dst, &d)) {
    RopPixels(dst, d, dx0, dy0, dx1, dy1, &s, sx0, sy0, sx1, sy1, rop);
    return f.height;
  }
  // The image covers the whole DIB, so its origin is 0,0 and the matrix in PaintImage picks out
  // the requested part.
  cairo_rectangle_int_t r{0, 0, f.width, f.height};
  cairo_surface_t* image = SourceImage(dst, s, r, false, false, 0);
  bool ok = PaintImage(dst, image, r, x, y, w, h, sx0, sy0, sx1, sy1, 1, ApproximateOperator(rop));
  cairo_surface_destroy(image);
  return ok ? f.height : 0;
}
