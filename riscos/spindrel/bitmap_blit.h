#pragma once
// Putting decoded pixels on a device: an image with per-pixel visibility, blitted scaled.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "riscos/format/dib_layout.h"

// Pixels top row first, each 0xAARRGGBB with alpha 0 (transparent) or 255 (visible).
struct BitmapPixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> argb;
  bool all_visible = true;
};

inline uint32_t BitmapArgb(COLORREF c) {
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// The pixels of an image DIB and its mask DIB (or nullptr: every pixel visible). A mask
// pixel is visible when its colour is not black. False when the two do not match in size.
bool BitmapFromDibs(const DibView& image, const DibView* mask, BitmapPixels* out);

// Draws the pixels with their top-left corner at (x, y), scaled by sx and sy (16.16; a
// negative scale mirrors). Where the device cannot blit bitmaps (printers), every visible
// pixel becomes a filled rectangle.
void BitmapBlit(HDC dc, const BitmapPixels& pixels, int32_t x, int32_t y, int32_t sx, int32_t sy);

// An image DIB and optional mask DIB, as a pair: without a mask the image is stretched
// straight onto the device.
void BitmapBlitDibs(HDC dc, const DibView& image, const DibView* mask, int32_t x, int32_t y,
                    int32_t sx, int32_t sy);
