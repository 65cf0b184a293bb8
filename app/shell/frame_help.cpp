// The main frame's help commands: the life-belt Help button shows the notes over the scene
// first, then the quick help of the current mode, and only then the help topics; a click
// on the floating picture shows the notes.
#include <wx/event.h>

#include "app/shell/main_frame.h"
#include "uikit/app/command_ids.h"
#include "views/frame/container_view.h"
#include "views/frame/wren_split.h"
#include "views/panes/notes_pane.h"
#include "views/panes/quick_help.h"

namespace {
constexpr int32_t kCmdShowNotes = 33096;
constexpr int32_t kCmdHelp = 51167;
constexpr int32_t kCmdHelpTopics = 57667;
}  // namespace

bool CMainFrame::OnHelpCommand(int32_t command) {
  if (command == kCmdShowNotes) {
    OnShowNotes();
    return true;
  }
  if (command == kCmdHelp) {
    OnHelp();
    return true;
  }
  return false;
}

void CMainFrame::OnShowNotes() {
  if (CcvNotes* notes = m_split ? m_split->GetContainer()->GetNotesPane() : nullptr) notes->ShowNotes();
}

bool CMainFrame::ShowQuickHelp() {
  if (m_quickHelp) {
    m_quickHelp->Show();
    m_quickHelp->Raise();
    m_quickHelp->PlaceBeside(true, true);
    return false;
  }
  m_quickHelp = new CcfQuickHelp(this, m_doc);
  m_quickHelp->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == m_quickHelp) m_quickHelp = nullptr;
    event.Skip();
  });
  // A window manager may place a new window where it likes as it maps it: put it back.
  m_quickHelp->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (event.IsShown() && m_quickHelp)
      m_quickHelp->CallAfter([this] { if (m_quickHelp) m_quickHelp->PlaceBeside(true, true); });
  });
  m_quickHelp->PlaceBeside(true, true);
  // A tool window: it shows without taking the keys from the main window.
  m_quickHelp->ShowWithoutActivating();
  return true;
}

void CMainFrame::OnHelp() {
  CcvNotes* notes = m_split ? m_split->GetContainer()->GetNotesPane() : nullptr;
  if (notes && notes->ShowNotes()) return;
  if (ShowQuickHelp()) return;
  // Posted, so that the press on the button ends before the help window opens.
  wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, CaaWxId(kCmdHelpTopics)));
}
