/*
 * Builds the main window's two rows and passes view mode, zoom and menu work on to the view that
 * is shown. CreatePanes is the way in: it makes the panes, splits them and only then runs their
 * first updates. The view mode lives in the document's active system, not here, so it is asked for
 * at each call. A lines pane factory has to be installed before CreatePanes to have an effect.
 */
#include "views/frame/wren_split.h"

#include <wx/panel.h>

#include <algorithm>

#include "shell/system/system.h"
#include "views/base/graphic_view.h"
#include "views/base/zoom.h"
#include "views/frame/container_view.h"
#include "views/panes/notes_pane.h"
#include "views/panes/picture_pane.h"

namespace {
// A local static is built on first use, so a factory can be installed even during static
// initialisation.
CWrenSplit::LinesPaneFactory& LinesFactory() {
  static CWrenSplit::LinesPaneFactory factory;
  return factory;
}
}  // namespace

void CWrenSplit::SetLinesPaneFactory(LinesPaneFactory factory) {
  LinesFactory() = std::move(factory);
}

bool CWrenSplit::HasLinesPaneFactory() { return static_cast<bool>(LinesFactory()); }

CWrenSplit::CWrenSplit(wxWindow* frame, CWrenDoc& document)
    : wxSplitterWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxSP_LIVE_UPDATE | wxSP_3DSASH),
      m_document(document) {
  SetName("CWrenSplit");
  // With a minimum of zero, dragging the sash to an edge would remove a pane.
  SetMinimumPaneSize(1);
  // The lines row keeps its height while the frame grows.
  SetSashGravity(0.0);
}

CWrenSplit* CWrenSplit::CreatePanes(wxWindow* frame, CWrenDoc& document) {
  auto* split = new CWrenSplit(frame, document);
  wxWindow* lines = LinesFactory() ? LinesFactory()(split, document) : nullptr;
  if (!lines) lines = new wxPanel(split, wxID_ANY, wxDefaultPosition, wxSize(100, 100));
  auto* container = new CWrenView(split, document);
  if (!container->OnCreateChildren()) {
    // Takes the panes parented to the splitter with it, so they need no separate clean-up.
    split->Destroy();
    return nullptr;
  }
  split->m_lines = lines;
  split->m_container = container;
  // The upper row takes the height the lines pane asks for (three of its text lines).
  split->SplitHorizontally(lines, container, std::max(lines->GetBestSize().y, 1));
  CcvRoot *system, *scene, *connect;
  container->GetPanes(&system, &scene, &connect);
  for (CcvRoot* pane : {system, scene, connect}) pane->OnInitialUpdate();
  container->ShowMode();
  container->Layout();
  container->GetPicturePane()->OnInitialUpdate();
  container->GetNotesPane()->OnInitialUpdate();
  return split;
}

void CWrenSplit::SetViewMode(int mode) {
  CscSystem* system = m_document.GetActiveSystem();
  if (!system) return;
  system->SetViewMode(mode);
  // Any mode other than 1 or 2 sends 33. The mode is stored first, so views answering the hint can
  // already read the new one.
  const int32_t hint = mode == 1 ? 32 : mode == 2 ? 34 : 33;
  m_document.UpdateViews(nullptr, hint, nullptr);
}

int CWrenSplit::GetViewMode() const {
  CscSystem* system = m_document.GetActiveSystem();
  return system ? system->GetViewMode() : 0;
}

CcvRoot* CWrenSplit::GetModeView() const {
  return m_container ? m_container->GetModePane() : nullptr;
}

void CWrenSplit::ZoomIn() {
  if (CcvRoot* view = GetModeView()) view->ZoomIn();
}

void CWrenSplit::ZoomOut() {
  if (CcvRoot* view = GetModeView()) view->ZoomOut();
}

void CWrenSplit::ZoomFit() {
  if (CcvRoot* view = GetModeView()) view->OnZoomFit();
}

void CWrenSplit::SetZoom(double zoom) {
  if (CcvRoot* view = GetModeView()) view->SetZoom(zoom);
}

double CWrenSplit::GetZoom() const {
  CcvRoot* view = GetModeView();
  return view ? view->GetZoom() : kCcvDefaultZoom;
}

bool CWrenSplit::FitUpperRow(int neededLowerHeight) {
  if (!IsSplit() || !m_lines || !m_container) return false;
  const int upper = GetSashPosition();
  const int lower = m_container->GetSize().y;
  const int ideal = m_lines->GetBestSize().y;
  if (neededLowerHeight >= lower || upper >= ideal) return false;
  // With rows of 40 and 300, a wish of 60 and a need of 290, the sash moves to min(60, 50) = 50.
  SetSashPosition(std::min(ideal, upper + lower - neededLowerHeight));
  // The splitter would otherwise put off resizing its panes until idle time.
  UpdateSize();
  return true;
}

bool CWrenSplit::RouteEvent(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type != wxEVT_MENU && type != wxEVT_UPDATE_UI) return false;
  CcvRoot* view = GetModeView();
  // Local processing keeps the event from climbing to the parent windows, so the frame that routed
  // it here doesn't get it back.
  return view && view->GetEventHandler()->ProcessEventLocally(event);
}
