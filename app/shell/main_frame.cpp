#include "app/shell/main_frame.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/combobox.h>
#include <wx/spinctrl.h>

#include <filesystem>
#include <vector>

#include "app/logic/doc_commands.h"
#include "app/logic/print_choice.h"
#include "app/logic/recent_files.h"
#include "app/shell/enter_idle.h"
#include "app/shell/main_menu.h"
#include "app/shell/wren_app.h"
#include "base/routines/native_path.h"
#include "shell/options/option_data.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "views/base/graphic_view.h"
#include "views/base/zoom.h"
#include "views/frame/container_view.h"
#include "views/frame/creation_bar.h"
#include "views/frame/status_bar.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/flash_message.h"
#include "uikit/print/printing.h"

namespace {

// The command ids the frame routes: menus, accelerators, tool bars and popups.
constexpr int kFirstCommand = CaaWxId(kCaaFirstCommandId);
constexpr int kLastCommand = CaaWxId(kCaaLastCommandId);
constexpr int32_t kCmdCommunicate = 33106;
constexpr int32_t kCmdFullScreen = 33100;
constexpr int32_t kCmdPictureSize = 33101;
constexpr int32_t kCmdFirmwareHint = 33109;
constexpr int32_t kCmdShowNotes = 33096;
constexpr int32_t kCmdDocumentHelp = 51167;
constexpr uint32_t kFirmwareHintTextId = 63019;  // "Please select 'Choose micro:bit' and ..."

// Menus carry shifted ids; the bars send the command ids themselves.
int32_t CommandOf(int wxId) {
  if (wxId >= kCaaFirstCommandId && wxId <= kCaaLastCommandId) return wxId;
  if (CaaIsCommandWxId(wxId)) return CaaCommandId(wxId);
  return 0;
}
constexpr uint32_t kAppTitleId = 57344;

// A field that takes typed text.
bool TakesText(wxWindow* focus) {
  if (!focus) return false;
  if (auto* text = dynamic_cast<wxTextCtrl*>(focus)) return text->IsEditable();
  if (auto* combo = dynamic_cast<wxComboBox*>(focus)) return combo->IsEditable();
  for (wxWindow* w = focus; w; w = w->GetParent()) {
    if (dynamic_cast<wxSpinCtrl*>(w) || dynamic_cast<wxSpinCtrlDouble*>(w)) return true;
    if (w->IsTopLevel()) break;
  }
  return false;
}

}  // namespace

bool CMainFrame::IsCommandSource(wxObject* source) const {
  if (auto* menu = dynamic_cast<wxMenu*>(source)) return menu->GetMenuBar() == GetMenuBar();
  return dynamic_cast<CWrenBar*>(source) != nullptr;
}

CMainFrame::CMainFrame(CWrenApp& app, CWrenDoc& doc)
    : wxFrame(nullptr, wxID_ANY, CaaMessageText(kAppTitleId)), m_app(app), m_doc(doc),
      m_timer(this, kFrameTimerId) {
  SetMenuBar(CWrenBuildMenuBar());
  SetAcceleratorTable(CWrenBuildAccelerators());
  // The whole screen: the frame is laid out for it.
  const wxRect screen = wxDisplay(0u).GetGeometry();
  SetSize(0, 0, screen.width, screen.height);
  // The same size again as a client size, so that the frame shows at once: after a plain
  // SetSize wxGTK defers the first show until the window manager reports its frame, and lays
  // the window out meanwhile at a stand-in width of 2 pixels, too narrow for the menu bar
  // (GTK then complains that it cannot fit the menus).
  SetClientSize(GetClientSize());
  m_split = CWrenSplit::CreatePanes(this, m_doc);
  m_client = m_split;
  SetSizer(new wxBoxSizer(wxVERTICAL));
  GetSizer()->Add(m_split, 1, wxEXPAND);
  // The bars' tips and prompts come from the frame, so that Undo names what it undoes.
  CvwSetCommandTextSource([this](int32_t command, wxString& text) {
    std::u16string found;
    if (!GetToolText(command, found)) return false;
    text = CaaToWx(found);
    return true;
  });
  CreateBars();
  StartTimer(kFrameTimerMs);
  m_doc.AddListener(this);

  Bind(wxEVT_TIMER, &CMainFrame::OnTimer, this, kFrameTimerId);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
  Bind(wxEVT_MENU, &CMainFrame::OnCommand, this, kFirstCommand, kLastCommand);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, kFirstCommand, kLastCommand);
  Bind(wxEVT_MENU, &CMainFrame::OnCommand, this, kCaaFirstCommandId, kCaaLastCommandId);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, kCaaFirstCommandId, kCaaLastCommandId);
  Bind(wxEVT_MENU_HIGHLIGHT, &CMainFrame::OnMenuHighlight, this);
  Bind(wxEVT_MENU_CLOSE, &CMainFrame::OnMenuClose, this);
  m_enterIdle = std::make_unique<CWrenEnterIdle>(*this, [this] { m_app.OnEnterIdle(); });
  Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
    if (m_enterIdle) m_enterIdle->MenuOpened();
    event.Skip();
  });
  CWrenBar::SetPrintPreviewTest([this] { return m_preview; });
  CaaSetPreviewModeHook([this](bool preview) { OnSetPreviewMode(preview); });
  DragAcceptFiles(true);
  Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
  UpdateConstructionMenu();
}

CMainFrame::~CMainFrame() {
  m_app.OnMainFrameDestroyed(this);
  m_enterIdle.reset();
  CvwSetCommandTextSource({});
  StopTimer();
  CaaSetPreviewModeHook({});
  CWrenBar::SetPrintPreviewTest({});
  m_doc.RemoveListener(this);
  // A menu out of the bar belongs to nobody else.
  delete m_removedMenu;
}

void CMainFrame::StartTimer(int elapseMs) {
  if (m_timerId) m_timer.Stop();
  m_timer.Start(elapseMs);
  m_timerId = kFrameTimerId;
}

void CMainFrame::StopTimer() {
  m_timer.Stop();
  m_timerId = 0;
}

void CMainFrame::OnTimer(wxTimerEvent& event) {
  if (event.GetId() == m_timerId) m_app.OnFrameTimer();
}

int CMainFrame::BarSizeInForce() const {
  // The system's options are the live ones; the document's part only carries old files'.
  if (CscSystem* system = GetActiveSystem()) return system->GetOption().GetData().m_toolBarSize;
  return AppGetOptionData()->m_toolBarSize;
}

bool CMainFrame::CreateBars() {
  m_barSize = BarSizeInForce();
  m_toolBar = CvwBuildMainToolBar(this, m_barSize, [this](int32_t& run, int32_t& view) {
    CscSystem* system = GetActiveSystem();
    run = system ? system->GetRunMode() : 0;
    view = system ? system->GetViewMode() : 0;
  });
  m_status = CWrenStatus::Create(this, [this] { return GetActiveSystem(); });
  m_gateBar = new CBarGate(m_barSize, [this] {
    CscSystem* system = GetActiveSystem();
    return CBarCreate::Modes{system, system ? system->GetRunMode() : 0,
                             system ? system->GetViewMode() : 0};
  });
  // It floats at the frame's corner, outside the layout, while it shows.
  if (!m_gateBar->CreateBar(this)) {
    delete m_gateBar;
    m_gateBar = nullptr;
  }
  if (!m_toolBar || !m_status || !m_gateBar) return false;
  GetSizer()->Insert(0, m_toolBar, 0, wxEXPAND);
  m_toolBar->ShowBar(true);
  m_barsCreated = true;
  return true;
}

void CMainFrame::DestroyBars() {
  // A bar that goes with the focus would leave the keys nowhere: the view takes it.
  if (wxWindow* focus = FindFocus()) {
    for (wxWindow* bar : {static_cast<wxWindow*>(m_toolBar), static_cast<wxWindow*>(m_status),
                          static_cast<wxWindow*>(m_gateBar)}) {
      if (!bar || (focus != bar && !bar->IsDescendant(focus))) continue;
      wxWindow* view = m_split ? static_cast<wxWindow*>(m_split->GetModeView()) : nullptr;
      (view ? view : static_cast<wxWindow*>(this))->SetFocus();
      break;
    }
  }
  if (m_status) {
    SetStatusBar(nullptr);
    m_status->Destroy();
    m_status = nullptr;
  }
  if (m_toolBar) {
    GetSizer()->Detach(m_toolBar);
    m_toolBar->DestroyAndReset();
    m_toolBar = nullptr;
  }
  if (m_gateBar) {
    m_gateBar->DestroyAndReset();
    m_gateBar = nullptr;
  }
  m_barsCreated = false;
}

void CMainFrame::RecreateBars() {
  DestroyBars();
  CreateBars();
}

void CMainFrame::UpdateBars() {
  if (m_barsCreated && BarSizeInForce() != m_barSize) {
    Refresh();
    RecreateBars();
    SendSizeEvent();
    Refresh();
  }
}

void CMainFrame::UpdateConstructionMenu() {
  CscSystem* system = GetActiveSystem();
  if (!system) return;
  wxMenuBar* bar = GetMenuBar();
  const bool on = system->GetOption().GetData().m_construction != 0;
  if (!on && !m_removedMenu) {
    for (int i = static_cast<int>(bar->GetMenuCount()) - 1; i >= 0; --i) {
      wxMenu* menu = bar->GetMenu(i);
      if (menu->GetMenuItemCount() && menu->FindItemByPosition(0)->GetId() == CaaWxId(kCmdEditPictures)) {
        m_removedTitle = bar->GetMenuLabel(i);
        m_removedPosition = i;
        m_removedMenu = bar->Remove(i);
        bar->Refresh();
        break;
      }
    }
  } else if (on && m_removedMenu) {
    bar->Insert(m_removedPosition, m_removedMenu, m_removedTitle);
    bar->Refresh();
    m_removedMenu = nullptr;
  }
}

void CMainFrame::RecalcLayout() {
  if (!m_preview) {
    UpdateBars();
    UpdateConstructionMenu();
  }
  if (m_toolBar) m_toolBar->UpdateShow();
  if (m_gateBar) {
    m_gateBar->UpdateShow();
    if (m_gateBar->IsShown()) {
      m_gateBar->SetSize(wxRect(wxPoint(0, 0), m_gateBar->GetBestSize()));
      m_gateBar->Raise();
    }
  }
  Layout();
}

void CMainFrame::SetTitleWithDoc(const std::u16string* title) {
  wxString text = CaaMessageText(kAppTitleId);
  if (title) text += " - " + CaaToWx(*title);
  if (text.length() > 255) text.Truncate(255);
  if (GetTitle() != text) SetTitle(text);
}

bool CMainFrame::GetToolText(int32_t id, std::u16string& text) const {
  if (CWrenDocGetCommandText(m_doc, id, text)) return true;
  CxxTString found;
  if (CxxGlobal* global = CxxGlobal::GetInstance()) {
    if (!global->GetMsg().GetTextInto(static_cast<uint32_t>(id), found)) return false;
  } else if (!CxxTStringLoadString(found, static_cast<uint32_t>(id))) {
    return false;
  }
  text = found.Std();
  return true;
}

void CMainFrame::FitSplitter(CWrenDoc& doc) {
  CscSystem* system = doc.GetSystem();
  if (!system || system->GetViewMode() != 1 || !m_split || !m_split->GetContainer()) return;
  CcvRoot *systemPane = nullptr, *scene = nullptr, *connect = nullptr;
  m_split->GetContainer()->GetPanes(&systemPane, &scene, &connect);
  if (!scene) return;
  SIZE needed{0, 0};
  scene->GetDeviceExtent(needed);
  // Room for the run modes' frame round the panes, whatever the mode.
  m_split->FitUpperRow(needed.cy + 6);
}

void CMainFrame::GetLinesPaneSize(SIZE& size, bool insetX, bool insetY) const {
  const wxWindow* lower = m_split ? m_split->GetContainer() : nullptr;
  const wxSize window = lower ? lower->GetSize() : wxSize(0, 0);
  size = SIZE{window.x - (insetX ? 6 : 0), window.y - (insetY ? 6 : 0)};
}

void CMainFrame::ShowRecentFiles(const CWrenRecentFiles& recent) {
  wxMenuBar* bar = GetMenuBar();
  wxMenu* file = nullptr;
  wxMenuItem* first = bar->FindItem(CaaWxId(kCmdRecentFirst), &file);
  if (!first || !file) return;
  size_t position = 0;
  file->FindChildItem(CaaWxId(kCmdRecentFirst), &position);
  for (int32_t id = kCmdRecentFirst; id <= kCmdRecentLast; ++id)
    if (file->FindChildItem(CaaWxId(id))) file->Destroy(CaaWxId(id));
  const auto& items = recent.Items();
  if (items.empty()) {
    file->Insert(position, CaaWxId(kCmdRecentFirst), "Recent File");
    file->Enable(CaaWxId(kCmdRecentFirst), false);
    return;
  }
  std::error_code failed;
  const std::u16string current = AaSystemPath(std::filesystem::current_path(failed).string());
  for (size_t i = 0; i < items.size(); ++i) {
    // An ampersand of the path is doubled so as to show; the number before it is the access key.
    wxString path = CaaPathToWx(CWrenRecentFiles::DisplayName(items[i], failed ? u"" : current));
    path.Replace("&", "&&", true);
    const wxString label = wxString::Format("&%d ", static_cast<int>(i + 1)) + path;
    file->Insert(position + i, CaaWxId(kCmdRecentFirst + static_cast<int32_t>(i)), label);
  }
}

void CMainFrame::OnDocumentUpdate(const void*, int32_t hint, CsoObject*) {
  switch (hint) {
    case CWrenDoc::kHintLoaded:
    case CWrenDoc::kHintOpened:
    case CWrenDoc::kHintNew:
    case CWrenDoc::kHintAfterModeChange:
      RecalcLayout();
      break;
    default:
      break;
  }
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  if (event.CanVeto() && !m_app.SaveModified()) {
    event.Veto();
    return;
  }
  StopTimer();
  // The program ends with this window: the panels and property windows, which have no
  // parent to take them along, and every other window of its own go with it.
  m_app.GetDoc().CloseAllDialogs();
  const std::vector<wxWindow*> others(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* other : others)
    if (other != this && !other->IsBeingDeleted()) other->Destroy();
  Destroy();
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_SPACE && event.GetModifiers() == wxMOD_NONE) {
    // Space stops a run wherever the focus is, a text field included; with nothing to stop
    // a text field takes its space.
    CWrenCommandState stopState;
    if (m_app.OnUpdateCommand(kCmdStop, stopState) && stopState.enabled) {
      wxCommandEvent stop(wxEVT_MENU, CaaWxId(kCmdStop));
      stop.SetEventObject(this);
      ProcessWindowEvent(stop);
      return;
    }
    if (TakesText(FindFocus())) event.Skip();
    return;
  }
  if (const int32_t command = CWrenTableCommandForKey(event.GetModifiers(), event.GetKeyCode())) {
    wxCommandEvent chosen(wxEVT_MENU, CaaWxId(command));
    chosen.SetEventObject(this);
    ProcessWindowEvent(chosen);
    return;
  }
  event.Skip();
}

bool CMainFrame::TryBefore(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if ((type == wxEVT_MENU || type == wxEVT_UPDATE_UI) && m_split) {
    // The views know the command ids, not the menus' shifted ones.
    const int id = event.GetId();
    const int32_t command = CommandOf(id);
    if (command && command != id) event.SetId(command);
    const bool handled = m_split->RouteEvent(event);
    if (command && command != id) event.SetId(id);
    if (handled) return true;
  }
  return wxFrame::TryBefore(event);
}

void CMainFrame::OnCommand(wxCommandEvent& event) {
  const int32_t command = CommandOf(event.GetId());
  if (command == kCmdCommunicate) {
    OnCommunicate();
    return;
  }
  if (command == kCmdFirmwareHint) {
    ShowFlash(CaaMessageText(kFirmwareHintTextId));
    return;
  }
  if (command == kCmdFullScreen || command == kCmdPictureSize) {
    if (command == kCmdFullScreen) FillScreen();
    else TogglePictureSize();
    return;
  }
  if (OnEditingCommand(command) || OnPrintCommand(command) || OnHelpCommand(command)) return;
  // The splitter sets the view mode with its hint and lays the shown pane out.
  const int viewMode = command == kCmdDisplaySystem ? 0
                       : command == kCmdDisplayScene ? 1
                       : command == kCmdDisplayConnections ? 2
                                                           : -1;
  if (viewMode >= 0 && m_split && GetActiveSystem()) {
    m_split->SetViewMode(viewMode);
    RecalcLayout();
    wxWakeUpIdle();
    return;
  }
  if (!command || !m_app.OnCommand(command)) event.Skip();
}

void CMainFrame::ShowFlash(const wxString& text) {
  CaadFlash::ShowMessage(text);
}

void CMainFrame::FillScreen() {
  if (!IsShown()) return;
  if (IsIconized() || IsMaximized()) Restore();
  const wxRect screen = wxDisplay(0u).GetGeometry();
  SetSize(0, 0, screen.width, screen.height);
}

void CMainFrame::TogglePictureSize() {
  if (!IsShown()) return;
  if (IsIconized() || IsMaximized()) Restore();
  CcvRoot* pane = m_split ? m_split->GetContainer()->GetModePane() : nullptr;
  if (!pane) return;
  // The pictures' two sizes, inside the frame the run draws round the pane.
  const wxSize tall(768, 848), wide(1024, 592);
  const wxSize area = pane->GetClientSize() - wxSize(6, 6);
  if (area == tall) {
    FillScreen();
  } else {
    SetSize(GetSize() + ((area == wide ? tall : wide) - area));
  }
  if (pane->GetZoom() != kCcvDefaultZoom) {
    pane->SetZoom(kCcvDefaultZoom);
    pane->ZoomToFit();
  }
}

void CMainFrame::OnCommunicate() {
  if (!GetActiveWrenDoc()) return;
  wxPoint at = ScreenToClient(wxGetMousePosition());
  if (m_toolBar) {
    const wxRect button = m_toolBar->GetButtonRect(kCmdCommunicate);
    if (!button.IsEmpty())
      at = ScreenToClient(m_toolBar->ClientToScreen(button.GetBottomLeft()));
  }
  wxMenu menu;
  const struct {
    int32_t id;
    const char* text;
  } items[] = {{33107, "Choose micro:bit"}, {32810, "Check"}, {32811, "Control"}, {33064, "Transfer"}};
  for (const auto& item : items)
    if (!menu.Append(CaaWxId(item.id), item.text)) return;
  PopupMenu(&menu, at);
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
  CWrenCommandState state;
  const int32_t command = CommandOf(event.GetId());
  if (command == kCmdCommunicate) {
    event.Enable(true);
    if (CscSystem* system = GetActiveSystem()) event.Check(system->GetRunMode() >= 2);
    return;
  }
  bool enabled = false;
  if (command == kCmdFilePrint || command == kCmdFilePrintPreview || command == kCmdFullScreen ||
      command == kCmdPictureSize || command == kCmdFirmwareHint || command == kCmdShowNotes ||
      command == kCmdDocumentHelp) {
    event.Enable(true);
    return;
  }
  if (UpdateEditingCommand(command, enabled)) {
    event.Enable(enabled);
    return;
  }
  if (!command || !m_app.OnUpdateCommand(command, state)) {
    // A menu item or button that nothing handles is greyed, never enabled and silent. Other
    // windows' own ids pass through.
    if (command && IsCommandSource(event.GetEventObject())) event.Enable(false);
    else event.Skip();
    return;
  }
  event.Enable(state.enabled);
  if (state.check >= 0 && event.IsCheckable()) event.Check(state.check != 0);
  if (state.hasText) event.SetText(CaaToWx(state.text));
}

void CMainFrame::OnMenuHighlight(wxMenuEvent& event) {
  // Every prompt goes through here rather than the frame's own help, so that the text to put
  // back when the menu closes is kept in one place.
  wxString prompt;
  std::u16string text;
  if (CommandOf(event.GetMenuId()) && GetToolText(CommandOf(event.GetMenuId()), text)) {
    prompt = CaaTextLine(CaaToWx(text), 0);
  } else if (wxMenuBar* menus = GetMenuBar()) {
    if (wxMenuItem* item = menus->FindItem(event.GetMenuId())) prompt = item->GetHelp();
  }
  if (wxStatusBar* bar = GetStatusBar()) {
    if (!m_textBeforePrompts) m_textBeforePrompts = bar->GetStatusText(0);
    bar->SetStatusText(prompt, 0);
  }
}

void CMainFrame::OnMenuClose(wxMenuEvent&) {
  if (m_enterIdle) m_enterIdle->MenuClosed();
  if (m_textBeforePrompts)
    if (wxStatusBar* bar = GetStatusBar()) bar->SetStatusText(*m_textBeforePrompts, 0);
  m_textBeforePrompts.reset();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
  if (event.GetNumberOfFiles() > 0) m_app.OpenDroppedFile(CaaPathFromWx(event.GetFiles()[0]));
}
