/*
 * Paints a picture from an image surface rendered earlier at the same scale. Draw works out where
 * the source box lands in target pixels, refuses what does not fit the pixel grid, then finds a
 * matching copy or has Render make one, and paints it pixel for pixel. Refusals come before any
 * painting, so the caller can draw the items itself. A copy does not record which image it shows,
 * so Clear must follow each change to the picture.
 */
#include "media/svg/svg_raster_cache.h"

#include <cmath>

#include "media/svg/svg_items.h"

namespace {

// One switch for all caches in the process; SetEnabled returns the old value so that a caller can
// put it back.
bool g_enabled = true;

bool Whole(double v) {
  // The tolerance absorbs floating-point error: 300.0000001 passes, 300.25 does not.
  return std::fabs(v - std::round(v)) < 1e-6;
}

bool HasPixels(cairo_surface_t* target) {
  switch (cairo_surface_get_type(target)) {
    case CAIRO_SURFACE_TYPE_IMAGE:
    case CAIRO_SURFACE_TYPE_XLIB:
    case CAIRO_SURFACE_TYPE_XCB:
      return true;
    default:
      return false;
  }
}

bool SameSource(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The drawing state a picture's items may take from the context they are drawn into.
void TakeState(cairo_t* to, cairo_t* from) {
  cairo_set_antialias(to, cairo_get_antialias(from));
  cairo_set_fill_rule(to, cairo_get_fill_rule(from));
  cairo_set_line_width(to, cairo_get_line_width(from));
  cairo_set_line_cap(to, cairo_get_line_cap(from));
  cairo_set_line_join(to, cairo_get_line_join(from));
  cairo_set_miter_limit(to, cairo_get_miter_limit(from));
  cairo_set_tolerance(to, cairo_get_tolerance(from));
}

}  // namespace

bool CaaSvgRasterCache::SetEnabled(bool enabled) {
  const bool was = g_enabled;
  g_enabled = enabled;
  return was;
}

void CaaSvgRasterCache::Clear() {
  for (Copy& copy : m_copies) cairo_surface_destroy(copy.surface);
  m_copies.clear();
}

cairo_surface_t* CaaSvgRasterCache::Render(cairo_t* cr, CvellumImage& image,
                                           const cairo_matrix_t& toPixels, int32_t width,
                                           int32_t height) {
  // A new surface starts fully transparent, so smoothed edges keep their alpha for blending over
  // the scene.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* copy = cairo_create(surface);
  // A new context has cairo's default state, which could give other edges than drawing into `cr`.
  TakeState(copy, cr);
  cairo_set_matrix(copy, &toPixels);
  image.Draw(copy);
  cairo_destroy(copy);
  cairo_surface_flush(surface);
  ++m_renders;
  return surface;
}

bool CaaSvgRasterCache::Draw(cairo_t* cr, CvellumImage& image, const RECT& source) {
  if (!g_enabled || !cr) return false;
  cairo_surface_t* target = cairo_get_target(cr);
  if (!HasPixels(target)) return false;
  // User units to the target's pixels: the context's matrix, then the surface's own scale
  // and offset.
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(target, &scaleX, &scaleY);
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Rotation, skew, mirroring and a device scale that differs by axis are refused.
  if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || scaleX != scaleY) return false;
  const double xx = m.xx * scaleX, yy = m.yy * scaleY;
  // Where the source box lands, in pixels of the target.
  const double left = (m.x0 + m.xx * source.left) * scaleX + offsetX;
  const double top = (m.y0 + m.yy * source.top) * scaleY + offsetY;
  const double w = xx * (source.right - source.left), h = yy * (source.bottom - source.top);
  // A box 100 units wide passes at scale 1.5, as 150 pixels, but not at 1.333, as 133.3.
  if (!Whole(left) || !Whole(top) || !Whole(w) || !Whole(h) || w < 1 || h < 1) return false;
  const auto width = static_cast<int32_t>(std::lround(w));
  const auto height = static_cast<int32_t>(std::lround(h));
  // The product is taken in 64 bits so that it cannot overflow; at four bytes a pixel the limit is
  // 64 MB for one copy.
  if (int64_t(width) * height > 4096 * 4096) return false;

  size_t found = 0;
  // The position is not compared, so one copy serves the picture wherever it moves by whole
  // pixels. The scales must match exactly.
  while (found < m_copies.size() &&
         !(m_copies[found].width == width && m_copies[found].height == height &&
           m_copies[found].xx == xx && m_copies[found].yy == yy &&
           SameSource(m_copies[found].source, source)))
    ++found;
  if (found == m_copies.size()) {
    // The picture as drawn straight onto the target, moved by whole pixels to the copy's
    // origin.
    const cairo_matrix_t toPixels{xx, 0, 0, yy, -xx * source.left, -yy * source.top};
    // With a scale of 2 and a box starting at 5, the matrix offset is -10, putting unit 5 on pixel
    // 0. Rendering precedes the eviction, so a failure costs no existing copy.
    cairo_surface_t* surface = Render(cr, image, toPixels, width, height);
    if (!surface) return false;
    if (m_copies.size() == kCopies) {
      // The last copy is the least recently used. Copy has no destructor, so its surface is
      // released by hand.
      cairo_surface_destroy(m_copies.back().surface);
      m_copies.pop_back();
    }
    m_copies.insert(m_copies.begin(), Copy{width, height, xx, yy, source, surface});
    found = 0;
  } else if (found != 0) {
    // Taken by value because the erase shifts the elements; the surface moves with it and is not
    // destroyed.
    const Copy copy = m_copies[found];
    m_copies.erase(m_copies.begin() + long(found));
    m_copies.insert(m_copies.begin(), copy);
    found = 0;
  }
  // One pixel of the copy on one pixel of the target.
  cairo_surface_t* surface = m_copies[found].surface;
  // Set at each draw, because copies are matched on the combined scale and one may serve targets
  // with different device scales.
  cairo_surface_set_device_scale(surface, scaleX, scaleY);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  // Undoes the target's own scale and offset: at scale 2 and offset 0, pixel 40 is given as 20.
  cairo_set_source_surface(cr, surface, (std::round(left) - offsetX) / scaleX,
                           (std::round(top) - offsetY) / scaleY);
  // The filter belongs to the source pattern, so it is set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}
