#pragma once
// Test helpers: a white image surface with a DC on it, and pixel probes.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gdi/gdi.h"

class ImageDC {
 public:
  ImageDC(int width, int height, int dpi = 96) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    dc_ = GdiCreateSurfaceDC(surface_, dpi, 0);
  }
  ~ImageDC() {
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  ImageDC(const ImageDC&) = delete;
  ImageDC& operator=(const ImageDC&) = delete;

  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GdiGetDevicePixel(dc_, x, y); }
  // Pixels of colour c inside [x0, x1) x [y0, y1).
  int Count(COLORREF c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == c;
    return n;
  }
  int Count(COLORREF c) const { return Count(c, 0, 0, width_, height_); }
  // Bounding box of the pixels that are not white; false when there are none.
  bool InkBox(RECT* box) const {
    bool any = false;
    RECT b{width_, height_, -1, -1};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) != 0xFFFFFF) {
          any = true;
          b.left = std::min<LONG>(b.left, x);
          b.top = std::min<LONG>(b.top, y);
          b.right = std::max<LONG>(b.right, x + 1);
          b.bottom = std::max<LONG>(b.bottom, y + 1);
        }
    *box = b;
    return any;
  }

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  HDC dc_;
};

inline constexpr COLORREF kWhite = 0xFFFFFF;
inline constexpr COLORREF kBlack = 0;
inline constexpr COLORREF kRed = 0x0000FF;
inline constexpr COLORREF kBlue = 0xFF0000;
inline constexpr COLORREF kGreen = 0x00FF00;

// Selects a solid brush and a null pen for the life of the object.
class SolidFill {
 public:
  SolidFill(HDC dc, COLORREF c) : dc_(dc), brush_(CreateSolidBrush(c)) {
    old_brush_ = SelectObject(dc, brush_);
    old_pen_ = SelectObject(dc, GetStockObject(NULL_PEN));
  }
  ~SolidFill() {
    SelectObject(dc_, old_brush_);
    SelectObject(dc_, old_pen_);
    DeleteObject(brush_);
  }

 private:
  HDC dc_;
  HBRUSH brush_;
  HGDIOBJ old_brush_, old_pen_;
};

inline std::string TestDataPath(const char* name) {
  const char* root = std::getenv("KORVANE_SOURCE_DIR");
  return std::string(root ? root : ".") + "/platform/gdi/tests/data/" + name;
}
