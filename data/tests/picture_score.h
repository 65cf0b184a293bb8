#pragma once
// Comparing two renderings of one picture, both on white, over their "ink" (pixels not near
// white in either): the colour difference is the share of ink pixels where a channel differs
// by more than a third of its range, the shape difference the share that is ink in one only.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace data_test {

inline uint32_t Pixel(cairo_surface_t* s, int x, int y) {
  const uint8_t* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

inline bool Ink(uint32_t p) {
  return ((p >> 16) & 0xFF) < 224 || ((p >> 8) & 0xFF) < 224 || (p & 0xFF) < 224;
}

inline double InkShare(cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  long ink = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ink += Ink(Pixel(s, x, y));
  return double(ink) / double(w * h);
}

struct Difference {
  double colour, shape;
};

inline Difference Score(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = std::min(cairo_image_surface_get_width(a), cairo_image_surface_get_width(b));
  const int h = std::min(cairo_image_surface_get_height(a), cairo_image_surface_get_height(b));
  long ink = 0, colour = 0, shape = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = Pixel(a, x, y), q = Pixel(b, x, y);
      if (!Ink(p) && !Ink(q)) continue;
      ++ink;
      int worst = 0;
      for (int shift : {16, 8, 0})
        worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
      colour += worst > 85;
      shape += Ink(p) != Ink(q);
    }
  if (ink == 0) return {1, 1};
  return {double(colour) / double(ink), double(shape) / double(ink)};
}

}  // namespace data_test
