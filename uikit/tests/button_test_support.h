#pragma once
// Shared helpers of the button tests: bitmaps made in code and the desktop's button colours.
#include <cstdint>
#include <vector>

#include "media/tests/media_test_support.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/gdi_fixture.h"

namespace button_test {

// Fills a rectangle of the bitmap in one colour.
inline void FillBitmap(HBITMAP bitmap, const RECT& rect, COLORREF colour) {
  ImageDC reference(1, 1);
  HDC memory = CreateCompatibleDC(reference.dc());
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(memory, &rect, brush);
  DeleteObject(brush);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// A w x h bitmap in `back` with the rectangle `ink` filled in `inkColour`.
inline HBITMAP MakeBitmap(int w, int h, COLORREF back, const RECT& ink, COLORREF inkColour) {
  ImageDC reference(1, 1);
  HBITMAP bitmap = CreateCompatibleBitmap(reference.dc(), w, h);
  FillBitmap(bitmap, RECT{0, 0, w, h}, back);
  FillBitmap(bitmap, ink, inkColour);
  return bitmap;
}

// A 24-bit BMP file of w x h pixels at 96 dots per inch, all one colour.
inline std::vector<uint8_t> MakeBmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  using media_test::Put16;
  using media_test::Put32;
  const uint32_t stride = ((w * 24 + 31) / 32) * 4;
  std::vector<uint8_t> v{'B', 'M'};
  Put32(v, 54 + stride * h);
  Put32(v, 0);
  Put32(v, 54);
  Put32(v, 40);
  Put32(v, w);
  Put32(v, h);
  Put16(v, 1);
  Put16(v, 24);
  Put32(v, 0);
  Put32(v, stride * h);
  Put32(v, 3780);
  Put32(v, 3780);
  Put32(v, 0);
  Put32(v, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) v.insert(v.end(), {b, g, r});
    for (uint32_t k = w * 3; k < stride; ++k) v.push_back(0);
  }
  return v;
}

// The colour of a bitmap's pixel.
inline COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
  ImageDC reference(1, 1);
  HDC memory = CreateCompatibleDC(reference.dc());
  HGDIOBJ old = SelectObject(memory, bitmap);
  const COLORREF c = GdiGetDevicePixel(memory, x, y);
  SelectObject(memory, old);
  DeleteDC(memory);
  return c;
}

inline COLORREF Face() {
  return GetSysColor(COLOR_BTNFACE);
}
inline COLORREF Shadow() {
  return GetSysColor(COLOR_BTNSHADOW);
}
inline COLORREF Highlight() {
  return GetSysColor(COLOR_BTNHIGHLIGHT);
}
inline COLORREF DarkShadow() {
  return GetSysColor(COLOR_3DDKSHADOW);
}
inline COLORREF Light() {
  return GetSysColor(COLOR_3DLIGHT);
}
inline COLORREF ButtonText() {
  return GetSysColor(COLOR_BTNTEXT);
}

// The widths of the rows of `colour` from row y down, each starting at its first pixel of
// that colour; `start` gets the first row's leftmost x.
inline std::vector<int> Rows(const ImageDC& image, int width, int y, COLORREF colour, int* start) {
  std::vector<int> rows;
  for (;; ++y) {
    int first = -1, n = 0;
    for (int x = 0; x < width; ++x)
      if (image.At(x, y) == colour) {
        if (first < 0) first = x;
        ++n;
      }
    if (n == 0) break;
    if (rows.empty() && start) *start = first;
    rows.push_back(n);
  }
  return rows;
}

}  // namespace button_test
