#pragma once
// A picture's rasterised copies: the SVG drawn once into an image surface at the size and
// scale it is shown at, then copied. Scenes repaint the same device pictures on every
// frame; a copy costs a blit where drawing the picture costs every path again.
//
// A copy is taken only where it gives the same pixels as drawing the picture there: onto a
// surface with pixels (not a printer, a PDF or a recording), through a mapping that only
// scales and moves, placed on whole pixels. Elsewhere the picture is drawn as before.
// Composited over the scene, a copy differs from drawing the paths straight onto it by the
// rounding of the premultiplied alpha alone: at most 2 of 255 in a channel, where edges are
// anti-aliased or paths are translucent, and nowhere else.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <cairo.h>

#include "platform/gdi/gdi_types.h"

class CvellumImage;

class CaaSvgRasterCache {
 public:
  CaaSvgRasterCache() = default;
  CaaSvgRasterCache(const CaaSvgRasterCache&) = delete;
  CaaSvgRasterCache& operator=(const CaaSvgRasterCache&) = delete;
  ~CaaSvgRasterCache() { Clear(); }

  // Paints `image`, whose `source` box `cr`'s matrix maps onto the target rectangle (with
  // `cr` clipped to it), from a copy made for this size and scale; false, having drawn
  // nothing, where a copy would not give the same pixels.
  bool Draw(cairo_t* cr, CvellumImage& image, const RECT& source);
  // The picture changed: every copy goes.
  void Clear();
  // How many copies were made, for callers that watch the cost.
  int32_t GetRenderCount() const { return m_renders; }

  // Tests draw the pictures straight, to compare.
  static bool SetEnabled(bool enabled);

 private:
  struct Copy {
    int32_t width = 0, height = 0;  // pixels of the surface
    double xx = 0, yy = 0;          // source units to pixels
    RECT source{0, 0, 0, 0};
    cairo_surface_t* surface = nullptr;
  };
  // Copies kept at once: a view at one zoom, another at its own, a thumbnail, a resize.
  static constexpr size_t kCopies = 4;

  cairo_surface_t* Render(cairo_t* cr, CvellumImage& image, const cairo_matrix_t& toPixels,
                          int32_t width, int32_t height);

  std::vector<Copy> m_copies;  // the most recently used first
  int32_t m_renders = 0;
};
