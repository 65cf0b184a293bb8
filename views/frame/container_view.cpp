/*
 * Creates the child panes, shows the one that the active system's view mode selects and sizes the
 * three views together. Document hints drive it after creation: one group of codes runs ShowMode,
 * code 31 lays out and repaints, and a few only repaint. Panes are looked up among the window's
 * children on each call, so OnCreateChildren has to run before ShowMode finds anything to show.
 */
#include "views/frame/container_view.h"

#include <wx/dcbuffer.h>

#include <algorithm>

#include "shell/system/system.h"
#include "views/panes/connect_view.h"
#include "views/panes/notes_pane.h"
#include "views/panes/picture_pane.h"
#include "views/panes/scene_view.h"
#include "views/panes/system_view.h"

COLORREF CvwRunModeColour(int32_t runMode) {
  switch (runMode) {
    case 1:
      return CWrenView::kRunColour;
    case 2:
      return CWrenView::kCheckColour;
    case 3:
      return CWrenView::kControlColour;
    default:
      return CWrenView::kDesignColour;
  }
}

CWrenView::CWrenView(wxWindow* parent, CWrenDoc& document)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxCLIP_CHILDREN),
      m_document(document) {
  SetName("CWrenView");
  // The toolkit then leaves the background alone, and OnPaint has to fill the whole area it is
  // asked to repaint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CWrenView::OnPaint, this);
  Bind(wxEVT_SIZE, &CWrenView::OnSize, this);
  // The destructor takes the listener off again, and the document is held by reference, so it must
  // outlive this window.
  m_document.AddListener(this);
}

CWrenView::~CWrenView() {
  m_document.RemoveListener(this);
}

// Each pane has its own try block, so one failure does not keep the later panes from being made.
// The new windows belong to this parent, which destroys them with itself. The closing lookups
// confirm that each pane really is among the children.
bool CWrenView::OnCreateChildren() {
  bool ok = true;
  try {
    new CcvSymbol(this, m_document);
  } catch (...) {
    ok = false;
  }
  try {
    new CcvScene(this, m_document);
  } catch (...) {
    ok = false;
  }
  try {
    new CcvConnect(this, m_document);
  } catch (...) {
    ok = false;
  }
  // The two floating panes come last, so that they stay above the three views.
  try {
    new CcvBlart(this, m_document);
  } catch (...) {
    ok = false;
  }
  try {
    new CcvNotes(this, m_document);
  } catch (...) {
    ok = false;
  }
  return ok && Pane(CcvSymbol::kPaneId) && Pane(CcvScene::kPaneId) && Pane(CcvConnect::kPaneId) &&
         GetPicturePane() && GetNotesPane();
}

CcvBlart* CWrenView::GetPicturePane() const {
  for (wxWindow* child : GetChildren())
    if (auto* pane = dynamic_cast<CcvBlart*>(child)) return pane;
  return nullptr;
}

CcvNotes* CWrenView::GetNotesPane() const {
  for (wxWindow* child : GetChildren())
    if (auto* pane = dynamic_cast<CcvNotes*>(child)) return pane;
  return nullptr;
}

void CWrenView::RepositionFloatingPanes() {
  // Showing a view raises its window: the floating panes go back on top.
  if (CcvBlart* picture = GetPicturePane()) {
    picture->Reposition();
    if (picture->IsShown()) picture->Raise();
  }
  if (CcvNotes* notes = GetNotesPane()) {
    notes->KeepInside();
    if (notes->IsShown()) notes->Raise();
  }
}

// Answers null when no child has the id, so callers test the result before using it.
CcvRoot* CWrenView::Pane(int id) const {
  for (wxWindow* child : GetChildren())
    if (auto* pane = dynamic_cast<CcvRoot*>(child); pane && pane->GetPaneId() == id) return pane;
  return nullptr;
}

void CWrenView::GetPanes(CcvRoot** system, CcvRoot** scene, CcvRoot** connect) const {
  if (system) *system = Pane(CcvSymbol::kPaneId);
  if (scene) *scene = Pane(CcvScene::kPaneId);
  if (connect) *connect = Pane(CcvConnect::kPaneId);
}

CcvRoot* CWrenView::GetModePane() const {
  CscSystem* system = m_document.GetActiveSystem();
  if (!system) return nullptr;
  switch (system->GetViewMode()) {
    case 1:
      return Pane(CcvScene::kPaneId);
    case 2:
      return Pane(CcvConnect::kPaneId);
    default:
      return Pane(CcvSymbol::kPaneId);
  }
}

COLORREF CWrenView::GetRunModeColour() const {
  CscSystem* system = m_document.GetActiveSystem();
  // A stopped run keeps its mode but loses the coloured frame, so the frame says whether it runs.
  if (!system || !system->IsRunning()) return CvwRunModeColour(0);
  return CvwRunModeColour(system->GetRunMode());
}

void CWrenView::ShowMode() {
  CscSystem* system = m_document.GetActiveSystem();
  if (!system) return;
  CcvRoot* panes[3];
  GetPanes(&panes[0], &panes[1], &panes[2]);
  const int32_t mode = system->GetViewMode();
  const int shown = mode == 1 ? 1 : mode == 2 ? 2 : 0;
  for (int i = 0; i < 3; ++i)
    if (panes[i] && i != shown) panes[i]->Hide();
  CcvRoot* active = panes[shown];
  if (!active) return;
  active->Show();
  // The activation calls run only when the pane changes, the old pane first. The listener below
  // runs on each call that finds a pane, even if the same one stays active.
  if (m_activeView != active) {
    if (m_activeView) m_activeView->OnActivateView(false);
    m_activeView = active;
    active->OnActivateView(true);
  }
  if (m_onActive) m_onActive(active);
  RepositionFloatingPanes();
}

bool CWrenView::Layout() {
  const wxSize size = GetClientSize();
  const wxRect full(0, 0, size.x, size.y);
  // A 400 x 300 client area leaves 394 x 294 at (3, 3). The lower bound of 0 keeps a window under
  // 6 pixels from giving a negative size.
  const wxRect inset(3, 3, std::max(0, size.x - 6), std::max(0, size.y - 6));
  CscSystem* system = m_document.GetActiveSystem();
  const wxRect outer = system && !system->IsDesignMode() ? inset : full;
  CcvRoot *symbol, *scene, *connect;
  GetPanes(&symbol, &scene, &connect);
  if (symbol) symbol->SetSize(outer);
  if (scene) scene->SetSize(outer);
  // Connections keeps the 3-pixel margin in Design mode too, unlike the other two views.
  if (connect) connect->SetSize(inset);
  RepositionFloatingPanes();
  return true;
}

void CWrenView::OnDocumentUpdate(const void*, int32_t hint, CsoObject*) {
  switch (hint) {
    case 9:
    case 10:
    case 11:
    case 12:
    case 32:
    case 33:
    case 34:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
      ShowMode();
      break;
    case 31:
      // Layout reads the design mode again, since the margin depends on it; the repaint then gives
      // the uncovered frame its current colour.
      Layout();
      Refresh(false);
      break;
    case 4:
    case 5:
    case 6:
    case 41:
      Refresh(false);
      break;
    default:
      break;
  }
}

void CWrenView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const COLORREF c = GetRunModeColour();
  // A COLORREF holds red in its low byte: 0x0200FFFF splits into red 255, green 255, blue 0. The
  // top byte is dropped.
  const wxColour colour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  dc.SetBrush(wxBrush(colour));
  dc.SetPen(*wxTRANSPARENT_PEN);
  const wxRect box = GetUpdateRegion().GetBox();
  dc.DrawRectangle(box);
}

void CWrenView::OnSize(wxSizeEvent& event) {
  Layout();
  event.Skip();
}
