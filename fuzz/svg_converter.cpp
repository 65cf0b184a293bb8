// SVG bytes through the converter at two viewport sizes, then the drawable items: built,
// measured, scaled and drawn on a small image.
#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "media/svg/svg_items.h"
#include "media/svg/vellum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vellum_diagram* diagram = vellum_create();
  if (diagram == nullptr) return 0;
  vellum_parse(diagram, data, size, nullptr, 200, 200);
  vellum_free(diagram);

  CvellumImage image;
  if (size > UINT32_MAX || !image.Load(data, static_cast<uint32_t>(size), 0, 0)) return 0;
  RECT bounds;
  image.GetBounds(bounds, true);
  image.SetSize(64, 48);
  image.Transform(32, 24, nullptr);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 24);
  cairo_t* cr = cairo_create(surface);
  image.Draw(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}
