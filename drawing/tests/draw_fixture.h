#pragma once
// An image surface with a GDI context at 96 dpi and the pinned test font, for painting
// tests, with a pixel reader in device pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <string>

#include "base/files/font_spec.h"
#include "platform/gdi/gdi.h"

inline std::string DrawTestFontPath() {
  const char* root = std::getenv("KORVANE_SOURCE_DIR");
  return std::string(root ? root : "../..") + "/platform/gdi/tests/data/DejaVuSans.ttf";
}

// Makes the pinned font known once and the default font spec use it.
inline void PinDrawTestFont() {
  static bool done = false;
  if (done) return;
  done = true;
  AddFontResourceExA(DrawTestFontPath().c_str(), FR_PRIVATE, nullptr);
}

inline void UseTestFace(CxxFontSpec& spec, int32_t tenths) {
  spec.Font = LOGFONTW{};
  spec.Font.lfWeight = FW_NORMAL;
  const char16_t face[] = u"DejaVu Sans";
  for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) spec.Font.lfFaceName[i] = face[i];
  spec.Size = tenths;
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class Canvas {
 public:
  Canvas(int width, int height, Rgb fill = {255, 255, 255}) : width_(width), height_(height) {
    PinDrawTestFont();
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, fill.r / 255.0, fill.g / 255.0, fill.b / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    dc_ = GdiCreateSurfaceDC(surface_, 96, 0);
  }
  ~Canvas() {
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const {
    GdiFlush();
    const COLORREF c = GdiGetDevicePixel(dc_, x, y);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
  }
  // Pixels that differ from the colour.
  int CountOther(Rgb colour) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (!(At(x, y) == colour)) ++n;
    return n;
  }
  int Count(Rgb colour) const { return width_ * height_ - CountOther(colour); }
  void Save(const std::string& path) const {
    cairo_surface_flush(surface_);
    cairo_surface_write_to_png(surface_, path.c_str());
  }

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  HDC dc_;
};
