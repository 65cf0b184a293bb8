// Objects carried over another window: while the placing tool carries copies taken from the
// gallery in one view, the pointer is usually still over the gallery window, so that window
// shows them too, mapped from the carrying view's logical units into its own client area.
#include <vector>

#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/visual_lists.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "platform/gdi/gdi.h"
#include "shell/parts/content_views.h"
#include "views/base/graphic_view.h"

namespace {

// The view that carries gallery copies with the placing tool, and the visuals it carries;
// none when the placing tool is not at work on copies from the gallery.
CcvRoot* CarryingView(const CcvRoot& viewer, std::vector<CsvRootVisual*>& carried) {
  CcvTool* tool = CcvTool::Current;
  if (!tool || tool->GetId() != kToolPlace) return nullptr;
  auto* place = dynamic_cast<CcvToolBarCreate*>(tool);
  CcvToolView* tools = place && place->GetCode() == 0 ? place->GetCaptureView() : nullptr;
  if (!tools) return nullptr;
  auto* carrier = dynamic_cast<CcvRoot*>(static_cast<wxWindow*>(tools->GetWindowHandle()));
  if (!carrier || carrier == &viewer) return nullptr;
  CcdView* list = carrier->GetVisualList();
  if (!list) return nullptr;
  for (CxObject* entry : list->GetSelection())
    if (CsvRootVisual* v = CsvVisualOf(dynamic_cast<CsvRoot*>(entry))) carried.push_back(v);
  return carrier;
}

// How far the carrier's client origin lies from this window's, in device pixels.
POINT OriginShift(const CcvRoot& carrier, const CcvRoot& viewer) {
  const wxPoint a = carrier.ClientToScreen(wxPoint(0, 0));
  const wxPoint b = viewer.ClientToScreen(wxPoint(0, 0));
  return POINT{a.x - b.x, a.y - b.y};
}

}  // namespace

void CcvRoot::DrawDraggedVisuals(CdwRoot& drawer, bool draw) {
  if (drawer.GetDC().IsPrinting()) return;
  std::vector<CsvRootVisual*> carried;
  CcvRoot* carrier = CarryingView(*this, carried);
  if (!carrier || carried.empty()) return;
  const POINT shift = OriginShift(*carrier, *this);
  if (!draw) {
    for (CsvRootVisual* v : carried) {
      RECT r = v->GetRect();
      carrier->LPtoDPRect(r);
      InvalidateDeviceRect(RECT{r.left + shift.x - 1, r.top + shift.y - 1, r.right + shift.x + 1,
                                r.bottom + shift.y + 1},
                           false);
    }
    return;
  }
  HDC dc = drawer.GetDC().GetHDC();
  if (!dc) return;
  // The drawing DC may be a buffer of the update region only: keep its offset from this
  // view's own mapping, and map the carrier's logical units with the carrier's zoom and
  // scroll position, moved by the distance between the two windows.
  POINT origin{0, 0};
  GetViewportOrgEx(dc, &origin);
  const POINT scroll = GetScrollPosition();
  const POINT buffer{origin.x + scroll.x, origin.y + scroll.y};
  const int saved = SaveDC(dc);
  carrier->OnPrepareDC(dc);
  OffsetViewportOrgEx(dc, shift.x + buffer.x, shift.y + buffer.y, nullptr);
  const double zoom = drawer.GetDC().GetZoom();
  drawer.SetZoom(carrier->GetZoom());
  const wxSize client = GetClientSize();
  RECT clip{-shift.x, -shift.y, client.x - shift.x, client.y - shift.y};
  carrier->DPtoLPRect(clip);
  for (CsvRootVisual* v : carried) {
    const RECT r = CsvNormalised(v->GetRect());
    if (r.right > clip.left && r.left < clip.right && r.bottom > clip.top && r.top < clip.bottom)
      v->Draw(drawer);
  }
  drawer.SetZoom(zoom);
  RestoreDC(dc, saved);
}

void CcvRoot::InvalidateDraggedVisuals(bool updateNow) {
  CdwRoot drawer;
  PrepareMeasure(drawer);
  DrawDraggedVisuals(drawer, false);
  ReleaseMeasure(drawer);
  if (updateNow) Update();
}
