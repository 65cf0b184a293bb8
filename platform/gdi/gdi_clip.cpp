// Clipping: the DC keeps a region of device pixels, applied at every drawing call.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

namespace {

// A null region means that no clip is set, which counts as one plain rectangle, not as an empty
// area.
int Complexity(const cairo_region_t* region) {
  if (!region) return SIMPLEREGION;
  int n = cairo_region_num_rectangles(region);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

cairo_region_t* WholeArea(const GdiDC* dc) {
  cairo_rectangle_int_t b = GdiDeviceBounds(dc);
  return cairo_region_create_rectangle(&b);
}

// Corners are sorted after the mapping, because a mapping with y upwards or a mirroring transform
// swaps them, and cairo rectangles need sizes that are not negative.
cairo_rectangle_int_t LogicalRect(GdiDC* dc, int left, int top, int right, int bottom) {
  double x0, y0, x1, y1;
  GdiToDeviceRounded(dc, left, top, &x0, &y0);
  GdiToDeviceRounded(dc, right, bottom, &x1, &y1);
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

// Takes ownership of region; null removes the clip. The old clip is destroyed first, so callers
// pass a new region or a copy, never the current one.
void ReplaceClip(GdiDC* dc, cairo_region_t* region) {
  if (dc->state.clip) cairo_region_destroy(dc->state.clip);
  dc->state.clip = region;
}

}  // namespace

// The area a drawing call may touch: rect cut by the device bounds and then by the clip, if any.
// The caller destroys the result, which may be empty.
cairo_region_t* GdiClipRegionFor(const GdiDC* dc, const cairo_rectangle_int_t& rect) {
  cairo_region_t* r = cairo_region_create_rectangle(&rect);
  cairo_rectangle_int_t b = GdiDeviceBounds(dc);
  cairo_region_intersect_rectangle(r, &b);
  if (dc->state.clip) cairo_region_intersect(r, dc->state.clip);
  return r;
}

int SelectClipRgn(HDC h, HRGN region) {
  return ExtSelectClipRgn(h, region, RGN_COPY);
}

int ExtSelectClipRgn(HDC h, HRGN handle, int mode) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return ERROR;
  auto* region = static_cast<GdiRegion*>(GdiCheck(handle, OBJ_REGION));
  if (!region) {
    // A null handle with RGN_COPY removes the clip. A handle that is not a region, or null with
    // another mode, is an error and changes nothing.
    if (mode != RGN_COPY || handle) return ERROR;
    ReplaceClip(dc, nullptr);
    return SIMPLEREGION;
  }
  if (mode == RGN_COPY) {
    ReplaceClip(dc, cairo_region_copy(region->region));
    return Complexity(dc->state.clip);
  }
  // With no clip set, combining starts from the whole device area. Working on a copy leaves the
  // DC's clip intact if the mode turns out to be unknown.
  cairo_region_t* current = dc->state.clip ? cairo_region_copy(dc->state.clip) : WholeArea(dc);
  switch (mode) {
    case RGN_AND:
      cairo_region_intersect(current, region->region);
      break;
    case RGN_OR:
      cairo_region_union(current, region->region);
      break;
    case RGN_XOR:
      cairo_region_xor(current, region->region);
      break;
    case RGN_DIFF:
      cairo_region_subtract(current, region->region);
      break;
    default:
      cairo_region_destroy(current);
      return ERROR;
  }
  ReplaceClip(dc, current);
  return Complexity(current);
}

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return ERROR;
  cairo_rectangle_int_t r = LogicalRect(dc, left, top, right, bottom);
  cairo_region_t* current = dc->state.clip ? cairo_region_copy(dc->state.clip) : WholeArea(dc);
  cairo_region_intersect_rectangle(current, &r);
  ReplaceClip(dc, current);
  return Complexity(current);
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return ERROR;
  cairo_rectangle_int_t r = LogicalRect(dc, left, top, right, bottom);
  cairo_region_t* current = dc->state.clip ? cairo_region_copy(dc->state.clip) : WholeArea(dc);
  cairo_region_subtract_rectangle(current, &r);
  ReplaceClip(dc, current);
  return Complexity(current);
}

int GetClipBox(HDC h, RECT* rect) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !rect) return ERROR;
  cairo_region_t* area = GdiClipRegionFor(dc, GdiDeviceBounds(dc));
  cairo_rectangle_int_t e;
  cairo_region_get_extents(area, &e);
  int complexity = Complexity(area);
  cairo_region_destroy(area);
  // The extents go back to logical units, where the corners can change order, as with y upwards;
  // hence the min and max below.
  POINT corners[2] = {{e.x, e.y}, {e.x + e.width, e.y + e.height}};
  DPtoLP(h, corners, 2);
  *rect = {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
           std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
  return complexity;
}

// Returns -1 for a bad handle, 0 when no clip is set (the caller's region stays as it was), and 1
// after replacing the region's contents with a copy.
int GetClipRgn(HDC h, HRGN handle) {
  GdiDC* dc = GdiCheckDC(h);
  auto* region = static_cast<GdiRegion*>(GdiCheck(handle, OBJ_REGION));
  if (!dc || !region) return -1;
  if (!dc->state.clip) return 0;
  cairo_region_destroy(region->region);
  region->region = cairo_region_copy(dc->state.clip);
  return 1;
}

BOOL PtVisible(HDC h, int x, int y) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc) return FALSE;
  double dx, dy;
  GdiToDeviceRounded(dc, x, y, &dx, &dy);
  cairo_rectangle_int_t b = GdiDeviceBounds(dc);
  // Compared as doubles before the cast, so a far-off point is rejected before it could exceed an
  // int. Right and bottom edges are exclusive.
  if (dx < b.x || dy < b.y || dx >= b.x + b.width || dy >= b.y + b.height) return FALSE;
  return !dc->state.clip || cairo_region_contains_point(dc->state.clip, int(dx), int(dy));
}

// True as soon as one device pixel of the rectangle survives the bounds and the clip.
BOOL RectVisible(HDC h, const RECT* rect) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !rect) return FALSE;
  cairo_rectangle_int_t r = LogicalRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  cairo_region_t* area = GdiClipRegionFor(dc, r);
  bool visible = !cairo_region_is_empty(area);
  cairo_region_destroy(area);
  return visible;
}
