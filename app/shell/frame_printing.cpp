// The main frame's printing: Print and Print Preview ask which view to print and send that
// view its own command; while a preview shows, the frame's bars are hidden.
#include "app/logic/print_choice.h"
#include "app/shell/main_frame.h"
#include "base/app/ui_services.h"
#include "shell/system/system.h"
#include "uikit/dialog/print_dialog.h"
#include "uikit/print/printing.h"
#include "views/base/graphic_view.h"
#include "views/frame/container_view.h"
#include "views/frame/wren_split.h"
#include "views/lines/program_lines.h"

// Returns true for both commands even when the dialog is cancelled, so OnCommand looks no further
// for a handler.
bool CMainFrame::OnPrintCommand(int32_t command) {
  switch (command) {
    case kCmdFilePrint: ChoosePrint(false); return true;
    case kCmdFilePrintPreview: ChoosePrint(true); return true;
    default: return false;
  }
}

void CMainFrame::ChoosePrint(bool preview) {
  CscSystem* system = GetActiveSystem();
  CdgPrint dialog(this);
  dialog.m_viewChoice = CWrenPrintInitialChoice(system ? system->GetViewMode() : 0);
  dialog.m_preview = preview ? 1 : 0;
  dialog.m_scriptAllowed = 1;
  if (dialog.DoModal() != IDOK) return;
  const int32_t choice = dialog.m_viewChoice;
  wxWindow* view = nullptr;
  if (choice == kPrintChoiceScript) {
    // Only a script window opened for this print is told to close afterwards; one already open is
    // left as it was.
    if (!m_script) {
      ShowScriptWindow();
      if (m_script) m_script->GetView()->SetCloseAfterPrint(true);
    }
    view = m_script ? m_script->GetView() : nullptr;
  } else if (CWrenView* container = m_split ? m_split->GetContainer() : nullptr) {
    CcvRoot* panes[3] = {nullptr, nullptr, nullptr};
    // GetPanes fills in system, scene, connections, while the choices run scene 0, system 1,
    // connections 2, hence the swapped first two slots.
    container->GetPanes(&panes[1], &panes[0], &panes[2]);
    if (choice >= 0 && choice < 3) view = panes[choice];
  }
  const int32_t command = CWrenPrintCommand(choice, preview);
  if (!view || !command) return;
  // The id goes out without CaaWxId, since views know command ids and not the menus' shifted ones.
  wxCommandEvent event(wxEVT_MENU, command);
  event.SetEventObject(view);
  view->GetEventHandler()->ProcessEvent(event);
}

void CMainFrame::OnSetPreviewMode(bool preview) {
  if (preview == m_preview) return;
  // Must come before the flag is set: RecalcLayout skips UpdateBars during a preview, so a changed
  // bar size would otherwise wait until it ends.
  if (preview) UpdateBars();
  m_preview = preview;
  RecalcLayout();
}
