/*
 * Keeps a floating window shaped to the active system's topmost picture. Document hints lead to
 * UpdateVisibility, which measures the picture, shows or hides the pane and has the outline cut
 * when needed; size events cut it again too. Mouse presses, moves and releases go through m_drag,
 * which separates a click from a move or a resize. m_placedRect and m_scale remember the last
 * place and size factor, so the pane can be fitted into its parent again later.
 */
#include "views/panes/picture_pane.h"

#include <wx/event.h>
#include <wx/toplevel.h>

#include "media/items/media.h"
#include "platform/gdi/gdi.h"
#include "shell/system/system.h"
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
}

CaaMedia* CcvBlart::TopArt() const {
  CscSystem* system = GetSystem();
  return system ? system->GetNotes().FindTopArt() : nullptr;
}

// Without a system the default size comes back unscaled. Otherwise the products are cut to whole
// pixels: a width of 101 at scale 1.5 gives 151.
SIZE CcvBlart::ScaledSize(float scale) const {
  CscSystem* system = GetSystem();
  if (!system) return SIZE{kDefaultWidth, kDefaultHeight};
  CcdNotesLayout art;
  system->GetNotes().MeasureTopNote(art);
  return SIZE{static_cast<int32_t>(art.width * scale), static_cast<int32_t>(art.height * scale)};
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
  // These hints throw away the user's place and scale; the ones below only check whether the pane
  // should show.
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
  // Measured up from the parent's bottom: a parent 600 high and a picture 160 high give 600 - 18 -
  // 160 = 422, so the pane ends at 582.
  const int32_t top = parent.cy - kBottomGap - size.cy;
  m_placedRect = RECT{kLeftGap, top, kLeftGap + size.cx, top + size.cy};
  MoveTo(m_placedRect);
}

void CcvBlart::Reposition() {
  // An empty rectangle means there is no usable place to return to, as before the first placing.
  if (m_placedRect.right <= m_placedRect.left || m_placedRect.bottom <= m_placedRect.top) {
    PlaceDefault();
    return;
  }
  const RECT r = CcvKeepPaneInside(m_placedRect, ScaledSize(m_scale), ParentSize(), 0);
  if (!CcvSameRect(CcvRectOf(GetRect()), r)) MoveTo(r);
  m_placedRect = r;
}

void CcvBlart::UpdateVisibility() {
  CcdNotesLayout art;
  CscSystem* system = GetSystem();
  const bool found = system && system->GetNotes().MeasureTopNote(art);
  // View mode 2 hides the pane even when there is a picture to show.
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
  // Stored even while the pane stays hidden, because OnMotion hands these sizes to the resize.
  m_picture = art;
  if (wanted && (!m_shape.Region() || pictureChanged)) {
    Refresh(true);
    BuildRegion();
    Refresh(true);
  }
}

void CcvBlart::BuildRegion() { m_shape.CutTo(*this, TopArt()); }

void CcvBlart::OnDraw(HDC dc, const RECT&) {
  m_shape.ApplyPending(*this);
  if (!GetSystem()) return;
  const wxSize size = GetClientSize();
  CcvDrawPanePicture(dc, RECT{0, 0, size.x, size.y}, kBackground, TopArt());
}

void CcvBlart::OnLeftDown(wxMouseEvent& event) {
  // The capture keeps moves and the release coming here when the pointer leaves the pane. A double
  // click also arrives here, and a capture already held must not be taken twice.
  if (!HasCapture()) CaptureMouse();
  const POINT point{event.GetX(), event.GetY()};
  m_drag.Press(*this, CcvHitPane(*this, TopArt(), m_shape.Region(), point), m_scale);
  CcvSetPaneCursor(*this, m_drag.press);
}

void CcvBlart::OnMotion(wxMouseEvent& event) {
  const POINT point{event.GetX(), event.GetY()};
  m_drag.Track(*this);
  // Without the capture no press is under way, so the pointer only gets the cursor of the zone it
  // is over.
  if (!HasCapture()) {
    CcvSetPaneCursor(*this, CcvHitPane(*this, TopArt(), m_shape.Region(), point));
    return;
  }
  if (!m_drag.Begun()) {
    CcvSetPaneCursor(*this, m_drag.press);
    return;
  }
  const SIZE parent = ParentSize();
  const RECT now = CcvRectOf(GetRect());
  bool apply = false;
  RECT r{};
  if (m_drag.press.nearEdge) {
    const CcvPaneResize resize = m_drag.Resized(SIZE{m_picture.width, m_picture.height}, parent);
    r = resize.rect;
    apply = !CcvSameRect(r, now) && CcvPaneSizeFits(r, parent);
    // The scale is taken over only together with its rectangle; a refused size leaves m_scale
    // matching the window as it stands.
    if (apply) m_scale = resize.scale;
  } else {
    r = m_drag.Moved(ScaledSize(m_scale));
    apply = !CcvSameRect(r, now) && CcvPaneCentreInside(r, parent);
  }
  if (apply) {
    MoveTo(r);
    m_placedRect = r;
    // Paints the pane and the uncovered parent at once, instead of leaving both until the drag
    // pauses.
    Update();
    GetParent()->Update();
  }
  CcvSetPaneCursor(*this, m_drag.press);
}

void CcvBlart::OnLeftUp(wxMouseEvent&) {
  if (!HasCapture()) return;
  // A press that never became a drag counts as a click. Its command is queued, not sent, so it
  // runs after this handler has released the mouse; the queue takes ownership of the event.
  if (m_drag.dragging) {
    m_drag.dragging = false;
  } else if (wxWindow* top = wxGetTopLevelParent(this)) {
    wxQueueEvent(top, new wxCommandEvent(wxEVT_MENU, CaaWxId(kCmdShowNotes)));
  }
  ReleaseMouse();
}

void CcvBlart::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The capture is already gone here, so it is not released again; only the drag is ended.
  m_drag.dragging = false;
}

void CcvBlart::OnPaneSize(wxSizeEvent& event) {
  // Lets the other size handlers run as well.
  event.Skip();
  Refresh(true);
  BuildRegion();
  Refresh(true);
}
