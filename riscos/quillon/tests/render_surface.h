#pragma once
// An image surface with a device context on it, white to start with, for render tests.
#include <cairo.h>

#include <cstdint>

#include "platform/gdi/gdi.h"

class RenderSurface {
 public:
  RenderSurface(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    dc_ = GdiCreateSurfaceDC(surface_, 96, 0);
  }
  ~RenderSurface() {
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  RenderSurface(const RenderSurface&) = delete;
  RenderSurface& operator=(const RenderSurface&) = delete;
  HDC dc() const { return dc_; }
  COLORREF Pixel(int x, int y) const { return GdiGetDevicePixel(dc_, x, y); }
  // The clip box of the whole surface (left, top, right, bottom).
  const int32_t* Clip() {
    clip_[0] = 0;
    clip_[1] = 0;
    clip_[2] = width_;
    clip_[3] = height_;
    return clip_;
  }
  // Whether anything but white was drawn.
  bool AnyInk() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < width_; ++x)
        if ((row[x] & 0xFFFFFF) != 0xFFFFFF) return true;
    }
    return false;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  int32_t clip_[4] = {};
  cairo_surface_t* surface_ = nullptr;
  HDC dc_ = nullptr;
};
