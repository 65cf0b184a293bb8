/*
 * Pairs a cairo image surface with a device context and frees both at scope end, so a test can
 * draw through the context and read single pixels back.
 */
#pragma once
// An image surface with a device context on it, filled with one colour, for pixel probes.
#include <cairo.h>

#include "platform/gdi/gdi.h"

class TestSurface {
 public:
  TestSurface(int width, int height, COLORREF fill = 0xFF00FF, int technology = 0)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, (fill & 0xFF) / 255.0, (fill >> 8 & 0xFF) / 255.0,
                         (fill >> 16 & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    dc_ = GdiCreateSurfaceDC(surface_, 96, technology);
  }
  ~TestSurface() {
    // The context goes first, as it was created on the surface.
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  // A copy would release the same handles twice.
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GdiGetDevicePixel(dc_, x, y) & 0xFFFFFF; }

 private:
  cairo_surface_t* surface_;
  HDC dc_;
};
