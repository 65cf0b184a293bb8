#pragma once
// An image surface with a GDI context at 96 dpi and the pinned test font, for painting
// tests, with a pixel reader in device pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/files/font_spec.h"
#include "platform/gdi/gdi.h"

inline std::string DrawTestFontPath() {
  const char* root = std::getenv("KORVANE_SOURCE_DIR");
  return std::string(root ? root : "../..") + "/platform/gdi/tests/data/DejaVuSans.ttf";
}

// Makes the pinned font known once and the default font description use it.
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

// Compares with a reviewed picture kept in the tests' data (`path` from the source root):
// at most 1% of the pixels may differ by more than 48 in a channel (font hinting and
// anti-aliasing may move a few). KORVANE_WRITE_REFERENCES set writes the picture instead,
// for a person to look at before it is kept.
inline void ExpectLikeReference(const Canvas& canvas, const std::string& relative) {
  const char* root = std::getenv("KORVANE_SOURCE_DIR");
  const std::string path = std::string(root ? root : "../..") + "/" + relative;
  if (std::getenv("KORVANE_WRITE_REFERENCES")) canvas.Save(path);
  cairo_surface_t* reference = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS) << path;
  ASSERT_EQ(cairo_image_surface_get_width(reference), canvas.width());
  ASSERT_EQ(cairo_image_surface_get_height(reference), canvas.height());
  cairo_surface_flush(reference);
  const unsigned char* data = cairo_image_surface_get_data(reference);
  const int stride = cairo_image_surface_get_stride(reference);
  int differing = 0;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      const Rgb want{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
      const Rgb got = canvas.At(x, y);
      if (std::abs(want.r - got.r) > 48 || std::abs(want.g - got.g) > 48 ||
          std::abs(want.b - got.b) > 48)
        ++differing;
    }
  cairo_surface_destroy(reference);
  EXPECT_LE(differing, canvas.width() * canvas.height() / 100) << relative;
}
