// The main frame's editing commands: the create buttons open the Create tiles below the
// mouse, View > Program Script shows the program's own window and View > Inputs, Outputs
// and Values & Viewers open their panels.
#include <wx/display.h>

#include <algorithm>
#include <chrono>
#include <wx/utils.h>

#include "app/shell/main_frame.h"
#include "dialogs/object/io_panels.h"
#include "editing/choice/creation_tables.h"
#include "editing/edit/edit_controller.h"
#include "shell/system/system.h"
#include "views/lines/program_lines.h"

namespace {

constexpr int32_t kCmdCreateInput = 33087;
constexpr int32_t kCmdCreateModule = 33088;
constexpr int32_t kCmdCreateOutput = 33089;
constexpr int32_t kCmdCreateGate = 33065;
constexpr int32_t kCmdCreateGateBar = 51138;
constexpr int32_t kCmdScriptWindow = 32779;
constexpr int32_t kCmdInputsPanel = 32780;
constexpr int32_t kCmdOutputsPanel = 32781;
constexpr int32_t kCmdValuesPanel = 32782;
// The tiles open this far below the mouse, clear of the button under it.
constexpr int kCreateDrop = 32;

// The table a create button opens, -1 for other commands.
int32_t CreateTableOf(int32_t command) {
  switch (command) {
    case kCmdCreateInput: return kCreateInputs;
    case kCmdCreateOutput: return kCreateOutputs;
    case kCmdCreateModule: return kCreateInstructions;
    case kCmdCreateGate:
    case kCmdCreateGateBar: return kCreateGates;
    default: return -1;
  }
}

}  // namespace

bool CMainFrame::OnEditingCommand(int32_t command) {
  if (OnGalleryCommand(command)) return true;
  if (command == kCmdScriptWindow) {
    ShowScriptWindow();
    return true;
  }
  if (command >= kCmdInputsPanel && command <= kCmdValuesPanel) {
    if (!GetActiveSystem()) return true;
    if (command == kCmdInputsPanel) CdgOpenInputs(&m_doc);
    if (command == kCmdOutputsPanel) CdgOpenOutputs(&m_doc);
    if (command == kCmdValuesPanel) CdgOpenValues(&m_doc);
    return true;
  }
  const int32_t table = CreateTableOf(command);
  if (table < 0) return false;
  CscSystem* system = GetActiveSystem();
  if (!system || !CanCreate(*system)) return true;
  // The inputs open on their first page; the other tables have one.
  FlowMenuSetChoice(table != kCreateInputs, table);
  const wxPoint at = wxGetMousePosition() + wxPoint(0, kCreateDrop);
  CcdEditController::Instance().OpenCreatePopup(table, at.x, at.y, system);
  return true;
}

bool CMainFrame::UpdateEditingCommand(int32_t command, bool& enabled) const {
  if (UpdateGalleryCommand(command, enabled)) return true;
  if (command == kCmdScriptWindow ||
      (command >= kCmdInputsPanel && command <= kCmdValuesPanel)) {
    enabled = GetActiveSystem() != nullptr;
    return true;
  }
  if (CreateTableOf(command) < 0) return false;
  CscSystem* system = GetActiveSystem();
  enabled = system && CanCreate(*system);
  return true;
}

bool CMainFrame::CanCreate(const CscSystem& system) {
  return system.IsDesignMode() && system.GetViewMode() != 2;
}

void CMainFrame::ShowScriptWindow() {
  if (!GetActiveSystem()) return;
  if (m_script) {
    m_script->Show();
    m_script->Raise();
    return;
  }
  m_script = new CcfFrame(this, m_doc);
  m_script->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == m_script) m_script = nullptr;
    event.Skip();
  });
  // As big as the text wants, within the screen, its top right on the main window's.
  const SIZE text = m_script->GetView()->GetTextExtent();
  const wxRect area = wxDisplay(0u).GetClientArea();
  const wxSize border = m_script->GetSize() - m_script->GetClientSize();
  m_script->SetSize(wxSize(std::clamp<int>(text.cx + border.x, 200, area.width),
                           std::clamp<int>(text.cy + border.y, 120, area.height)));
  m_script->Place(false, true);
  m_script->Show();
  // A window manager may place or size a new window as it likes while it maps it, and a slow
  // one does so late: for its first seconds, put it back after every such change.
  const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  auto keepPlaced = [this, settle](wxEvent& event) {
    event.Skip();
    if (!m_script || std::chrono::steady_clock::now() > settle) return;
    m_script->CallAfter([this] {
      if (m_script) m_script->Place(false, true);
    });
  };
  m_script->Bind(wxEVT_MOVE, keepPlaced);
  m_script->Bind(wxEVT_SIZE, keepPlaced);
  // A window manager may place a new window where it likes as it maps it: put it back.
  m_script->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    if (event.IsShown() && m_script) m_script->CallAfter([this] { if (m_script) m_script->Place(false, true); });
    event.Skip();
  });
  CallAfter([this] {
    if (m_script) m_script->Place(false, true);
  });
}
