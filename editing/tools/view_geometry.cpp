/*
 * Converts points between device and logical coordinates and finds which visual, link or part lies
 * at a position, without needing a window to draw in. Each query maps the shared DC from m_paint,
 * does its work and restores the DC, so no mapping carries over to the next one. Hit tests and
 * part measuring also set up a temporary drawer for the current system and view. Changes to the
 * paint data therefore take effect at the next call.
 */
#include "editing/tools/view_geometry.h"

#include <algorithm>

#include <cairo.h>

#include "drawing/draw/draw_services.h"
#include "drawing/draw/root_dc.h"
#include "drawing/visuals/visual_base.h"
#include "platform/gdi/gdi.h"

CcvViewGeometry::CcvViewGeometry(int32_t dpi) : m_dpi(dpi) {
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  m_dc = GdiCreateSurfaceDC(m_surface, dpi, 0);
}

CcvViewGeometry::~CcvViewGeometry() {
  // The DC goes before the surface it was created on.
  if (m_dc) DeleteDC(m_dc);
  if (m_surface) cairo_surface_destroy(m_surface);
}

namespace {

// Maps the DC as the paint does; answers the saved state.
int PrepareDC(HDC dc, const CdwViewPaint& paint) {
  // The saved state is the caller's to hand back to RestoreDC; without that the mapping would
  // remain on the shared DC.
  const int saved = SaveDC(dc);
  CdwPrepareZoom(dc, paint.zoom);
  // The viewport origin is in device units, so a scroll position of 100 moves the picture by 100
  // pixels whatever the zoom.
  SetViewportOrgEx(dc, -paint.scroll.x, -paint.scroll.y, nullptr);
  return saved;
}

}  // namespace

void CcvViewGeometry::Prepare(CdwRoot& drawer) {
  drawer.GetDC().SetHDC(m_dc);
  drawer.SetZoom(m_paint.zoom);
  drawer.SetSystem(m_paint.system);
  drawer.SetList(m_paint.system ? CdwScene().GetView(m_paint.system, m_paint.mode) : nullptr);
}

POINT CcvViewGeometry::DPtoLP(POINT device) {
  const int saved = PrepareDC(m_dc, m_paint);
  ::DPtoLP(m_dc, &device, 1);
  RestoreDC(m_dc, saved);
  return device;
}

POINT CcvViewGeometry::LPtoDP(POINT logical) {
  const int saved = PrepareDC(m_dc, m_paint);
  ::LPtoDP(m_dc, &logical, 1);
  RestoreDC(m_dc, saved);
  return logical;
}

RECT CcvViewGeometry::LPtoDPRect(const RECT& logical) {
  const POINT a = LPtoDP(POINT{logical.left, logical.top});
  const POINT b = LPtoDP(POINT{logical.right, logical.bottom});
  // The corners are converted separately and sorted again, so the result stays ordered even if the
  // mapping swaps them.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

CsvRootVisual* CcvViewGeometry::HitTestVisuals(POINT device, POINT& logical, int32_t* part) {
  if (part) *part = 0;
  // Filled before the system test, so the caller gets the logical point even when nothing can be
  // hit.
  logical = DPtoLP(device);
  if (!m_paint.system) return nullptr;
  const int saved = PrepareDC(m_dc, m_paint);
  CdwRoot drawer;
  Prepare(drawer);
  CsvRootVisual* hit = drawer.HitTestVisuals(device, logical, part);
  RestoreDC(m_dc, saved);
  return hit;
}

CsvRootVisual* CcvViewGeometry::HitTestLinks(POINT device, POINT& logical,
                                             CsvRootVisual** second, int32_t* flag) {
  if (second) *second = nullptr;
  logical = DPtoLP(device);
  if (!m_paint.system) return nullptr;
  const int saved = PrepareDC(m_dc, m_paint);
  CdwRoot drawer;
  Prepare(drawer);
  CsvRootVisual* hit = drawer.HitTestLinks(device, logical, second, flag);
  RestoreDC(m_dc, saved);
  return hit;
}

RECT CcvViewGeometry::GetPartRect(CsvRootVisual* visual, int32_t code) {
  if (!visual) return RECT{0, 0, 0, 0};
  const int saved = PrepareDC(m_dc, m_paint);
  CdwRoot drawer;
  Prepare(drawer);
  // Measured in the scene font, as the view measures its parts.
  drawer.GetDC().BeginDraw(m_paint.system);
  const RECT r = visual->GetPartRectEx(code, drawer);
  drawer.GetDC().EndDraw();
  RestoreDC(m_dc, saved);
  return r;
}
