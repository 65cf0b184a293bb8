#pragma once
// The mapping of a graphic view (zoom, scroll position, resolution) and the hit tests
// through the scene drawer, on a one-pixel measuring context prepared exactly as the
// view's paint prepares its own, so that what the tools hit is what the view shows.
#include <cstdint>

#include "drawing/draw/scene_drawer.h"
#include "platform/gdi/gdi_types.h"

typedef struct _cairo_surface cairo_surface_t;

class CcvViewGeometry {
 public:
  explicit CcvViewGeometry(int32_t dpi = 96);
  ~CcvViewGeometry();
  CcvViewGeometry(const CcvViewGeometry&) = delete;
  CcvViewGeometry& operator=(const CcvViewGeometry&) = delete;

  // What the view paints: system, view mode, zoom and scroll position.
  CdwViewPaint& Paint() { return m_paint; }
  const CdwViewPaint& Paint() const { return m_paint; }
  int32_t GetDpi() const { return m_dpi; }

  POINT DPtoLP(POINT device);
  POINT LPtoDP(POINT logical);
  RECT LPtoDPRect(const RECT& logical);
  CsvRootVisual* HitTestVisuals(POINT device, POINT& logical, int32_t* part);
  CsvRootVisual* HitTestLinks(POINT device, POINT& logical, CsvRootVisual** second,
                              int32_t* flag);
  RECT GetPartRect(CsvRootVisual* visual, int32_t code);

 private:
  // A drawer on the measuring DC, mapped as the paint maps it; restored by the caller.
  void Prepare(CdwRoot& drawer);

  int32_t m_dpi;
  cairo_surface_t* m_surface = nullptr;
  HDC m_dc = nullptr;
  CdwViewPaint m_paint;
};
