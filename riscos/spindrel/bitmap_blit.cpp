/*
 * Draws pixels on a device context at a 16.16 scale. An unmasked, uncompressed DIB with a 40-byte
 * header and positive scales goes straight to StretchDIBits; other input is decoded by
 * BitmapFromDibs into 32-bit pixels and passed to BitmapBlit. That picks a route by device: a
 * temporary memory bitmap that is copied or blended, or one filled rectangle per visible pixel.
 * Nothing is kept between calls, and both routes put back what they deselected before deleting
 * their own GDI objects.
 */
#include "riscos/spindrel/bitmap_blit.h"

#include <cmath>
#include <cstring>

#include "platform/gdi/gdi.h"

namespace {
// Devices that take bitmaps: raster displays, cameras and metafiles (odd technologies).
bool CanBlit(HDC dc) {
  int caps = GetDeviceCaps(dc, RASTERCAPS);
  int tech = GetDeviceCaps(dc, TECHNOLOGY);
  // An odd technology is required as well as the raster bits, so a raster printer (technology 2)
  // takes the rectangle route even if it reports both capabilities.
  return (caps & RC_BITBLT) && (caps & RC_BITMAP64) && (tech & 1);
}

int32_t Scaled(int32_t n, int32_t scale) {
  // The product needs 64 bits. Division truncates towards zero, so mirrored sizes match plain
  // ones: 3 pixels at 1.5 give 4 and at -1.5 give -4, where a right shift would give -5.
  return static_cast<int32_t>((int64_t{n} * scale) / 65536);
}

// Printers get each visible pixel as a rectangle of its colour, a pixel wider and taller
// than the scale so that neighbours meet.
void BlitAsRectangles(HDC dc, const BitmapPixels& px, int32_t x, int32_t y, int32_t sx,
                      int32_t sy) {
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  // The size comes from the absolute scale, so it stays positive when mirrored. At 1.5 it is 2 + 1
  // = 3, while the left edges fall at 0, 1, 3, 4.
  int32_t w = static_cast<int32_t>(std::ceil(std::fabs(sx / 65536.0))) + 1;
  int32_t h = static_cast<int32_t>(std::ceil(std::fabs(sy / 65536.0))) + 1;
  for (int32_t j = 0; j < px.height; ++j) {
    for (int32_t i = 0; i < px.width; ++i) {
      uint32_t c = px.argb[size_t(j) * px.width + i];
      if (!(c >> 24)) continue;
      LOGBRUSH lb{BS_SOLID, RGB(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF), 0};
      HBRUSH brush = CreateBrushIndirect(&lb);
      if (!brush) continue;
      HGDIOBJ old = SelectObject(dc, brush);
      int32_t left = x + Scaled(i, sx), top = y + Scaled(j, sy);
      Rectangle(dc, left, top, left + w, top + h);
      // The brush must be out of the DC before it is deleted, as GDI does not free a selected
      // object.
      SelectObject(dc, old);
      DeleteObject(brush);
    }
  }
  SelectObject(dc, old_pen);
}

// A 32-bit top-down DIB header for `width` x `height` pixels.
BITMAPINFO Info32(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  // A negative height makes row 0 the top row, the same order as BitmapPixels.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return info;
}

void BlitWithAlpha(HDC dc, const BitmapPixels& px, int32_t x, int32_t y, int32_t sx, int32_t sy) {
  int32_t dw = Scaled(px.width, sx), dh = Scaled(px.height, sy);
  // A size can round down to nothing: 10 pixels at scale 3276 give 32760 / 65536 = 0, and no
  // bitmap is made.
  if (dw == 0 || dh == 0) return;
  bool flip_x = dw < 0, flip_y = dh < 0;
  // Blending takes no negative sizes, so a mirrored blit mirrors the pixels instead.
  int32_t left = flip_x ? x + dw : x, top = flip_y ? y + dh : y;
  BITMAPINFO info = Info32(px.width, px.height);
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) return;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(mem);
    return;
  }
  uint32_t* out = static_cast<uint32_t*>(bits);
  for (int32_t j = 0; j < px.height; ++j) {
    // With 4 rows and a vertical flip, output row 0 takes source row 3. The target size can then
    // be passed as positive below.
    int32_t sj = flip_y ? px.height - 1 - j : j;
    for (int32_t i = 0; i < px.width; ++i) {
      int32_t si = flip_x ? px.width - 1 - i : i;
      uint32_t c = px.argb[size_t(sj) * px.width + si];
      out[size_t(j) * px.width + i] = (c >> 24) ? c : 0;  // premultiplied: clear is all zero
    }
  }
  GdiFlush();
  HGDIOBJ old = SelectObject(mem, bitmap);
  // With no transparent pixel a plain copy gives the same picture, so blending is left to images
  // that have holes.
  if (px.all_visible) {
    StretchBlt(dc, left, top, flip_x ? -dw : dw, flip_y ? -dh : dh, mem, 0, 0, px.width, px.height,
               SRCCOPY);
  } else {
    // Constant alpha 255 leaves the per-pixel alpha alone in charge. That mode expects
    // premultiplied colour, which alpha 0 or 255 satisfies once clear pixels are zeroed.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, left, top, flip_x ? -dw : dw, flip_y ? -dh : dh, mem, 0, 0, px.width, px.height,
               blend);
  }
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
}
}  // namespace

bool BitmapFromDibs(const DibView& image, const DibView* mask, BitmapPixels* out) {
  // A mismatch returns before anything is written, so the caller's pixels stay as they were.
  if (mask && (mask->width != image.width || mask->Rows() != image.Rows())) return false;
  BitmapPixels px;
  px.width = image.width;
  px.height = image.Rows();
  px.argb.resize(size_t(px.width) * px.height);
  px.all_visible = true;
  for (int32_t y = 0; y < px.height; ++y) {
    for (int32_t x = 0; x < px.width; ++x) {
      // Only the three colour bytes count; the top byte of a mask colour cannot make a pixel
      // visible.
      bool visible = !mask || (mask->Colour(x, y) & 0xFFFFFF) != 0;
      px.argb[size_t(y) * px.width + x] = visible ? BitmapArgb(image.Colour(x, y)) : 0;
      if (!visible) px.all_visible = false;
    }
  }
  *out = std::move(px);
  return true;
}

void BitmapBlit(HDC dc, const BitmapPixels& pixels, int32_t x, int32_t y, int32_t sx, int32_t sy) {
  if (!dc || pixels.width <= 0 || pixels.height <= 0) return;
  if (CanBlit(dc))
    BlitWithAlpha(dc, pixels, x, y, sx, sy);
  else
    BlitAsRectangles(dc, pixels, x, y, sx, sy);
}

void BitmapBlitDibs(HDC dc, const DibView& image, const DibView* mask, int32_t x, int32_t y,
                    int32_t sx, int32_t sy) {
  if (!dc) return;
  if (!mask && image.header_size == 40 && image.compression == BI_RGB && sx > 0 && sy > 0) {
    // A header after a 14-byte file header is not word aligned; the device gets a copy.
    size_t bytes = 40 + size_t{image.colour_count} * 4;
    // Word elements give the header its alignment. Two colours need 40 + 8 = 48 bytes, so 12
    // words.
    std::vector<uint32_t> info((bytes + 3) / 4);
    std::memcpy(info.data(), image.header, bytes);
    StretchDIBits(dc, x, y, Scaled(image.width, sx), Scaled(image.Rows(), sy), 0, 0, image.width,
                  image.Rows(), image.bits, reinterpret_cast<const BITMAPINFO*>(info.data()),
                  DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  BitmapPixels px;
  if (BitmapFromDibs(image, mask, &px)) BitmapBlit(dc, px, x, y, sx, sy);
}
