#include "views/panes/picture_pane.h"

#include <wx/event.h>
#include <wx/toplevel.h>

#include <algorithm>

#include "drawing/draw/offscreen.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "shell/system/system.h"
#include "uikit/app/window_region.h"
#include "uikit/app/command_ids.h"

namespace {
constexpr int32_t kCmdShowNotes = 33096;
constexpr COLORREF kBackground = 0x02FFFFFF;
}  // namespace

CcvBlart::CcvBlart(wxWindow* parent, CWrenDoc& document)
    : CcvView(parent, kPaneId, 0), m_document(document) {
  SetName("CcvBlart");
  Hide();
  m_document.AddListener(this);
  Bind(wxEVT_LEFT_DOWN, &CcvBlart::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CcvBlart::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CcvBlart::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CcvBlart::OnCaptureLost, this);
  Bind(wxEVT_SIZE, &CcvBlart::OnPaneSize, this);
  // A double click is two clicks to the pane, not a command.
  Bind(wxEVT_LEFT_DCLICK, &CcvBlart::OnLeftDown, this);
}

CcvBlart::~CcvBlart() {
  if (HasCapture()) ReleaseMouse();
  m_document.RemoveListener(this);
  if (m_region) DeleteObject(m_region);
}

CaaMedia* CcvBlart::TopArt() const {
  CscSystem* system = GetSystem();
  return system ? system->GetNotes().FindTopArt() : nullptr;
}

SIZE CcvBlart::ScaledSize(float scale) const {
  CscSystem* system = GetSystem();
  if (!system) return SIZE{kDefaultWidth, kDefaultHeight};
  CcdNotesLayout art;
  system->GetNotes().MeasureTopNote(art);
  return SIZE{static_cast<int32_t>(art.width * scale), static_cast<int32_t>(art.height * scale)};
}

SIZE CcvBlart::ParentSize() const {
  const wxSize size = GetParent() ? GetParent()->GetClientSize() : wxSize(0, 0);
  return SIZE{size.x, size.y};
}

void CcvBlart::MoveTo(const RECT& rect) {
  SetSize(CcvWxRect(rect));
}

void CcvBlart::OnInitialUpdate() {
  SetScrollExtent(1, 1);
  Refresh(true);
  PlaceDefault();
  UpdateVisibility();
}

void CcvBlart::OnDocumentUpdate(const void*, int32_t hint, CsoObject*) {
  if (hint >= 8 && hint <= 12) {
    PlaceDefault();
    UpdateVisibility();
  } else if (hint == 5 || hint == 6 || hint == 13 || (hint >= 32 && hint <= 34)) {
    UpdateVisibility();
  }
}

void CcvBlart::PlaceDefault() {
  m_scale = 1.0f;
  const SIZE size = ScaledSize(m_scale);
  const SIZE parent = ParentSize();
  const int32_t top = parent.cy - kBottomGap - size.cy;
  m_placedRect = RECT{kLeftGap, top, kLeftGap + size.cx, top + size.cy};
  MoveTo(m_placedRect);
}

void CcvBlart::Reposition() {
  if (m_placedRect.right <= m_placedRect.left || m_placedRect.bottom <= m_placedRect.top) {
    PlaceDefault();
    return;
  }
  const SIZE size = ScaledSize(m_scale);
  RECT r{m_placedRect.left, m_placedRect.bottom - size.cy, m_placedRect.left + size.cx,
         m_placedRect.bottom};
  const SIZE parent = ParentSize();
  auto shift = [&r](int32_t dx, int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  };
  if (r.right > parent.cx) shift(parent.cx - r.right, 0);
  if (r.left < 0) shift(-r.left, 0);
  if (r.top < 0) shift(0, -r.top);
  if (r.bottom > parent.cy) shift(0, parent.cy - r.bottom);
  if (!CcvSameRect(CcvRectOf(GetRect()), r)) MoveTo(r);
  m_placedRect = r;
}

void CcvBlart::UpdateVisibility() {
  CcdNotesLayout art;
  CscSystem* system = GetSystem();
  const bool found = system && system->GetNotes().MeasureTopNote(art);
  const bool wanted = found && system->GetViewMode() != 2;
  if (wanted != IsShown()) {
    if (wanted) Reposition();
    Show(wanted);
    if (wanted) {
      Raise();
      Refresh(true);
      Reposition();
    }
  } else if (wanted) {
    Reposition();
  }
  const bool pictureChanged = art.width != m_picture.width || art.height != m_picture.height;
  m_picture = art;
  if (wanted && (!m_region || pictureChanged)) {
    Refresh(true);
    BuildRegion();
    Refresh(true);
  }
}

void CcvBlart::BuildRegion() {
  HRGN region = nullptr;
  if (CaaMedia* art = TopArt()) {
    const wxSize size = GetSize();
    if (size.x > 0 && size.y > 0) {
      CdwPictureRegion maker;
      region = maker.RegionFromPicture(size.x, size.y, art, CdwRegionKeyColour());
    }
  }
  m_shapePending = !CaaSetWindowRgn(*this, region);
  if (m_region) DeleteObject(m_region);
  m_region = region;
}

void CcvBlart::OnDraw(HDC dc, const RECT&) {
  if (m_shapePending) m_shapePending = !CaaSetWindowRgn(*this, m_region);
  CscSystem* system = GetSystem();
  if (!system) return;
  const wxSize size = GetClientSize();
  const RECT client{0, 0, size.x, size.y};
  CaaDC out(dc);
  out.FillRect(client, kBackground);
  if (CaaMedia* art = TopArt(); art && art->GetFormat()) art->GetFormat()->DrawSimple(out, client, false);
}

void CcvBlart::OnLeftDown(wxMouseEvent& event) {
  if (!HasCapture()) CaptureMouse();
  const wxSize size = GetClientSize();
  const POINT point{event.GetX(), event.GetY()};
  m_press = CcvHitPaneZone(CcvPictureZone(TopArt(), RECT{0, 0, size.x, size.y}, m_region), point);
  CcvSetPaneCursor(*this, m_press);
  m_pressPoint = m_currentPoint = ParentPoint();
  m_pressRect = CcvRectOf(GetRect());
  m_pressScale = m_scale;
  m_dragging = false;
}

void CcvBlart::OnMotion(wxMouseEvent& event) {
  const POINT point{event.GetX(), event.GetY()};
  m_currentPoint = ParentPoint();
  if (!HasCapture()) {
    const wxSize size = GetClientSize();
    CcvSetPaneCursor(*this, CcvHitPaneZone(CcvPictureZone(TopArt(), RECT{0, 0, size.x, size.y}, m_region), point));
    return;
  }
  if (!m_dragging) {
    m_dragging = std::abs(m_currentPoint.x - m_pressPoint.x) > kDragThreshold ||
                 std::abs(m_currentPoint.y - m_pressPoint.y) > kDragThreshold;
    if (!m_dragging) {
      CcvSetPaneCursor(*this, m_press);
      return;
    }
  }
  const SIZE parent = ParentSize();
  const RECT now = CcvRectOf(GetRect());
  bool apply = false;
  RECT r{};
  if (m_press.nearEdge) {
    const CcvPaneResize resize =
        CcvResizePane(m_pressRect, m_press, m_pressPoint, m_currentPoint, m_pressScale,
                      SIZE{m_picture.width, m_picture.height}, parent);
    r = resize.rect;
    apply = !CcvSameRect(r, now) && CcvPaneSizeFits(r, parent);
    if (apply) m_scale = resize.scale;
  } else {
    const SIZE size = ScaledSize(m_scale);
    const int32_t left = m_pressRect.left + m_currentPoint.x - m_pressPoint.x;
    const int32_t top = m_pressRect.top + m_currentPoint.y - m_pressPoint.y;
    r = RECT{left, top, left + size.cx, top + size.cy};
    apply = !CcvSameRect(r, now) && CcvPaneCentreInside(r, parent);
  }
  if (apply) {
    MoveTo(r);
    m_placedRect = r;
    Update();
    GetParent()->Update();
  }
  CcvSetPaneCursor(*this, m_press);
}

void CcvBlart::OnLeftUp(wxMouseEvent&) {
  if (!HasCapture()) return;
  if (m_dragging) {
    m_dragging = false;
  } else if (wxWindow* top = wxGetTopLevelParent(this)) {
    wxQueueEvent(top, new wxCommandEvent(wxEVT_MENU, CaaWxId(kCmdShowNotes)));
  }
  ReleaseMouse();
}

void CcvBlart::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_dragging = false;
}

void CcvBlart::OnPaneSize(wxSizeEvent& event) {
  event.Skip();
  Refresh(true);
  BuildRegion();
  Refresh(true);
}
