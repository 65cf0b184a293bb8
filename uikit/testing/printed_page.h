#pragma once
// A page of a print source drawn as the printer would draw it, onto a white image of the
// page's pixels, for a test to read.
#include <cairo.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "uikit/print/printing.h"

namespace korvane::testing {

inline wxImage PrintedPage(CaaPrintSource& source, int width, int height, int dpi, int32_t page) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (HDC dc = GdiCreateSurfaceDC(surface, dpi, DT_RASPRINTER)) {
    source.PrintPage(dc, page);
    DeleteDC(dc);
  }
  cairo_surface_flush(surface);
  wxImage image(width, height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x)
      image.SetRGB(x, y, (row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF);
  }
  cairo_surface_destroy(surface);
  return image;
}

// The smallest rectangle holding every pixel that is not white; empty for a blank page.
inline wxRect InkBounds(const wxImage& image) {
  int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) < 250 || image.GetGreen(x, y) < 250 || image.GetBlue(x, y) < 250) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

}  // namespace korvane::testing
