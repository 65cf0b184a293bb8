/*
 * Shows a system's Connections part as a view and keeps the repaint small where it can. Document
 * changes reach OnUpdate as hint numbers, which choose between laying out the devices, measuring
 * the scroll area again and repainting. The base class works on the part's visuals and, when one
 * changes, repaints just its pin, wire and picture. CcvConnect adds pages: it asks CcvPages() for
 * page numbers, bounds and click regions, keeps the page number in the part, and repaints the
 * whole view instead.
 */
#include "views/panes/connect_view.h"

#include <wx/window.h>

#include <algorithm>

#include "drawing/draw/draw_services.h"
#include "drawing/draw/link_geometry.h"
#include "drawing/draw/scene_drawer.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/connect.h"
#include "shell/system/system.h"
#include "views/base/view_tools.h"
#include "views/panes/connect_pages.h"
#include "views/panes/pane_drawing.h"

namespace {

constexpr int kPrintConnect = 33058;
constexpr int kPreviewConnect = 33055;

// An empty rectangle is left out instead of pulling the union to its corner: {0,0,0,0} with
// {50,50,90,90} gives the second one unchanged. With both empty, b comes back as it is.
RECT UnionRect(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  if (b.right <= b.left || b.bottom <= b.top) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The extra pixel on each side gives a straight wire an area. From (10,20) to (10,80) the box is
// 9..11 by 19..81; without it the width would be 0 and UnionRect would drop the wire.
RECT SegmentBox(POINT a, POINT b) {
  return RECT{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
              std::max(a.y, b.y) + 1};
}

// Right and bottom are exclusive, so a region left at all zeros holds no point.
bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

CcvConnectBase::CcvConnectBase(wxWindow* parent, wxWindowID id, CWrenDoc& document)
    : CcvBase(parent, id, document) {
  BindPrintCommands(kPrintConnect, kPreviewConnect);
}

CcdConnect* CcvConnectBase::GetConnect() const {
  CscSystem* system = GetSystem();
  return system ? &system->GetConnect() : nullptr;
}

CcdView* CcvConnectBase::GetVisualList() const {
  return GetConnect();
}

void CcvConnectBase::MarkBoardStale() {
  // The board picture is drawn afresh from the part's face picture on the next paint.
  InvalidateAll(false);
}

void CcvConnectBase::OnInitialUpdate() {
  CcvBase::OnInitialUpdate();
  MarkBoardStale();
  FitZoomIfChanged();
}

// The devices are laid out before the scroll sizes are measured, since the extent depends on where
// they end up, and the zoom is fitted last from the new sizes.
void CcvConnectBase::Relayout() {
  if (CcdConnect* connect = GetConnect()) connect->UpdateAllDevices();
  RecalcScrollSizes();
  InvalidateAll(false);
  FitZoomIfChanged();
}

void CcvConnectBase::OnUpdate(const void* sender, int32_t hint, CsoObject* object) {
  switch (hint) {
    case 11:
      ForgetContentExtent();
      if (GetVisualList()) {
        RecalcScrollSizes();
        FitAndRefresh();
      }
      return;
    case 12:
      FitAndRefresh();
      return;
    case 15:
      RecalcScrollSizes();
      InvalidateAll(false);
      FitZoomIfChanged();
      MarkBoardStale();
      return;
    case 16:
      RecalcScrollSizes();
      InvalidateAll(false);
      return;
    case 20:
      if (GetVisualList()) InvalidateVisual(FindVisual(object), true);
      RecalcScrollSizes();
      return;
    case 21:
      OnObjectInserted(object);
      return;
    case 26:
      OnSelectionDeleted();
      return;
    case 42:
      return;
    default:
      CcvBase::OnUpdate(sender, hint, object);
  }
}

bool CcvConnectBase::GetContentBounds(RECT& bounds) {
  CcvBase::GetContentBounds(bounds);
  if (CcdConnect* connect = GetConnect()) {
    RECT face;
    connect->GetFaceRect(face);
    bounds = UnionRect(bounds, face);
  }
  return true;
}

void CcvConnectBase::OnObjectInserted(CsoObject* object) {
  CcdView* list = GetVisualList();
  CsvRootVisual* v = list ? FindVisual(object) : nullptr;
  if (!v) return;
  // Another shown visual whose owner is marked changed means that the insertion touched more than
  // the new object, so the whole diagram is laid out again. Otherwise the new visual is repainted
  // alone.
  for (int32_t i = 0; i < list->GetItemCount(); ++i) {
    CsvRootVisual* other = list->GetItem(i);
    CsoObject* owner = other ? other->GetOwner() : nullptr;
    if (other != v && owner && owner->GetChanged() && list->IsItemShown(other)) {
      Relayout();
      return;
    }
  }
  InvalidateVisual(v, true);
  RecalcScrollSizes();
  RECT r = v->GetRect();
  LPtoDPRect(r);
  const wxSize client = GetClientSize();
  if (r.left < 0 || r.top < 0 || r.right > client.x || r.bottom > client.y) {
    InvalidateAll(false);
    FitZoomIfChanged();
  }
}

void CcvConnectBase::OnSelectionDeleted() {
  CcdView* list = GetVisualList();
  if (!list) return;
  for (int32_t i = 0; i < list->GetItemCount(); ++i) {
    CsvRootVisual* v = list->GetItem(i);
    CsoObject* owner = v ? v->GetOwner() : nullptr;
    if (owner && owner->GetChanged() && list->IsItemShown(v)) {
      Relayout();
      return;
    }
  }
  RepaintChanged();
  RecalcScrollSizes();
}

void CcvConnectBase::OnVisualInvalidated(CsvRoot* visual) {
  CcdConnect* connect = GetConnect();
  CsvRootVisual* v = CsvVisualOf(visual);
  CsoObject* owner = v ? v->GetOwner() : nullptr;
  if (!owner || (connect && !connect->IsDesignMode()) || !owner->IsDevice()) return;
  CscSystem* system = GetSystem();
  CdwConnectRecord record;
  if (!system || !CdwScene().GetDeviceLayout(system, owner, record) || !record.shown) return;
  // The wire from the connector C to the nearest point N of the visual.
  const POINT c = record.pin;
  POINT n;
  CdwNearestEdgePoint(v->GetRect(), record, n);
  // Three boxes make up the area: the pin with 3 units around it, the wire, and the device's
  // picture with 1 unit around it, so a line drawn on an edge is included.
  RECT area{c.x - 3, c.y - 3, c.x + 3, c.y + 3};
  area = UnionRect(area, SegmentBox(c, n));
  const RECT& p = record.pictureRect;
  area = UnionRect(area, RECT{p.left - 1, p.top - 1, p.right + 1, p.bottom + 1});
  InvalidateLogicalRect(area, false);
}

void CcvConnectBase::Refresh() {
  CcvBase::Refresh();
  MarkBoardStale();
}

void CcvConnectBase::DrawScreenLayer(CdwRoot& drawer, const RECT& clip) {
  CdwScene().DrawConnectPage(GetSystem(), drawer, clip, CcvShowsMarks(*this, drawer));
}

void CcvConnectBase::DrawPictureLayer(CdwRoot& drawer, const RECT& rect) {
  drawer.DrawConnectionsAll(CcvShowsMarks(*this, drawer));
}

void CcvConnectBase::DrawOutputLayer(CdwRoot& drawer, const RECT& rect) {
  drawer.PrintConnections();
}

// --- The face's pages ---------------------------------------------------------------------

CcvConnect::CcvConnect(wxWindow* parent, CWrenDoc& document)
    : CcvConnectBase(parent, kPaneId, document) {
  SetName("CcvConnect");
}

void CcvConnect::OnUpdate(const void* sender, int32_t hint, CsoObject* object) {
  CcdConnect* connect = GetConnect();
  // The devices are laid out before the base class measures the extent for hint 11. For 15 and 16
  // the page goes back to 0 first, so the sizes are not taken from a page that was open before.
  if (hint == 11 && connect) connect->UpdateAllDevices();
  if ((hint == 15 || hint == 16) && connect) connect->SetPage(0);
  CcvConnectBase::OnUpdate(sender, hint, object);
}

void CcvConnect::PreviousPage() {
  if (CcdConnect* connect = GetConnect()) {
    connect->SetPage(CcvPages().PreviousPage(*connect, connect->GetPage()));
    InvalidateAll(true);
  }
}

void CcvConnect::NextPage() {
  if (CcdConnect* connect = GetConnect()) {
    connect->SetPage(CcvPages().NextPage(*connect, connect->GetPage()));
    InvalidateAll(true);
  }
}

bool CcvConnect::GetContentBounds(RECT& bounds) {
  // Calls CcvBase directly, past CcvConnectBase: the part's own face rectangle must not enter the
  // bounds, as the pages supply theirs. The default pages answer false and leave the bounds alone.
  CcvBase::GetContentBounds(bounds);
  if (CcdConnect* connect = GetConnect()) {
    RECT face;
    if (CcvPages().GetConnectBounds(*connect, face)) bounds = UnionRect(bounds, face);
  }
  return true;
}

void CcvConnect::OnVisualInvalidated(CsvRoot*) {
  InvalidateAll(false);
}

int32_t CcvConnect::HitRegion(POINT logical) const {
  CcdConnect* connect = GetConnect();
  if (!connect) return 0;
  CcvConnectRegions regions;
  CcvPages().GetConnectRegions(*connect, regions);
  // The buttons are tried before the board, so a button lying inside the board area still turns
  // the page.
  if (Contains(regions.previous, logical)) return 1;
  if (Contains(regions.next, logical)) return 2;
  if (Contains(regions.board, logical)) return 3;
  return 0;
}

bool CcvConnect::ToolButtonDown(CcvTool*, POINT logical) {
  m_pressed = HitRegion(logical);
  m_pressing = m_pressed != 0;
  if (!m_pressing) return false;
  if (!HasCapture()) CaptureMouse();
  return true;
}

bool CcvConnect::ToolButtonUp(CcvTool*, POINT logical, CsvRoot* pressed) {
  if (!m_pressing) return CcvTools().OpenPortMenu(*this, pressed);
  m_pressing = false;
  if (HasCapture()) ReleaseMouse();
  // An action needs press and release in the same region: a press on 2 released over 3 does
  // nothing, yet it is still answered as handled. m_pressed keeps its value afterwards, so
  // m_pressing is what tells an active press.
  if (HitRegion(logical) == m_pressed) {
    if (m_pressed == 1)
      PreviousPage();
    else if (m_pressed == 2)
      NextPage();
    else if (m_pressed == 3)
      OpenBoardMenu();
  }
  return true;
}

void CcvConnect::OpenBoardMenu() {
  CcdConnect* connect = GetConnect();
  if (!connect) return;
  CcvConnectRegions regions;
  CcvPages().GetConnectRegions(*connect, regions);
  CcvTools().OpenBoardMenu(*this, regions.board);
}

void CcvConnect::OnObjectInserted(CsoObject* object) {
  if (GetVisualList()) Relayout();
}

void CcvConnect::OnSelectionDeleted() {
  if (GetVisualList()) Relayout();
}
