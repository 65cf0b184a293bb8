/*
 * Puts a wxWidgets window in front of a CdgMBConnect, which makes the decisions. The constructor
 * loads the template, binds the events and registers itself as the view; user input then goes to
 * the dialog object, which answers through ShowControls, ReadControls and EndDialog. A 10 ms tick
 * runs the link timers and the dialog's posted work on the window's thread. Two flags guard the
 * traffic: filling_ mutes events while controls are being set, and finished_ stops input and ticks
 * once a result exists.
 */
#include "link/ui/connect_window.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "link/link_timers.h"
#include "platform/folders.h"
#include "platform/text_codec.h"

extern void korvane_link_ui_InitXmlResource();

namespace {

constexpr int kTickMs = 10;  // the dialog's timers and the marquee

wxString Wx(const std::u16string& text) {
  return wxString::FromUTF8(PlatUtf16ToUtf8(text));
}

std::vector<wxString> WxList(const std::vector<std::u16string>& items) {
  std::vector<wxString> out;
  for (const auto& s : items) out.push_back(Wx(s));
  return out;
}

// Rebuilds the list only when its texts differ, so a refresh with the same items leaves the combo
// box alone. A selection outside the list becomes wxNOT_FOUND: index 3 with two items selects
// nothing.
void SetList(wxComboBox* combo, const std::vector<std::u16string>& items, int32_t selection) {
  const std::vector<wxString> wanted = WxList(items);
  bool same = combo->GetCount() == wanted.size();
  for (unsigned i = 0; same && i < wanted.size(); ++i) same = combo->GetString(i) == wanted[i];
  if (!same) {
    combo->Clear();
    for (const wxString& s : wanted) combo->Append(s);
  }
  const int wantedSelection =
      selection >= 0 && selection < static_cast<int32_t>(wanted.size()) ? selection : wxNOT_FOUND;
  if (combo->GetSelection() != wantedSelection) combo->SetSelection(wantedSelection);
}

// Splits PATH at the colons and looks for a regular file of that name in each piece. Empty pieces
// are skipped, so "/usr/bin::/bin" tries two folders. The error code overload keeps an unreadable
// folder from throwing.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all = path;
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::error_code ec;
    const std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
    if (end > start && std::filesystem::is_regular_file(candidate, ec)) return true;
    start = end + 1;
  }
  return false;
}

class WindowRunner final : public CdgMBConnectRunner {
 public:
  // The window lives on the stack for the length of the modal loop; its destructor detaches it
  // from the dialog object before the result reaches the caller.
  int32_t RunModal(CdgMBConnect& dialog) override {
    CdgMBConnectWindow window(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, dialog);
    return window.ShowModal();
  }
};

}  // namespace

void CdgMBConnectLoadTemplates() {
  // Both the installer and every window constructor call this, so the flag keeps the handlers and
  // templates from being registered twice.
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  wxXmlResource::Get()->InitAllHandlers();
  korvane_link_ui_InitXmlResource();
}

void CdgMBConnectInstallWindow() {
  // Static because SetRunner is given its address, which has to stay valid after this function
  // returns.
  static WindowRunner runner;
  CdgMBConnectLoadTemplates();
  CdgMBConnect::SetRunner(&runner);
}

CdgMBConnectWindow::CdgMBConnectWindow(wxWindow* parent, CdgMBConnect& dialog)
    : dialog_(dialog), tick_(this) {
  CdgMBConnectLoadTemplates();
  wxXmlResource::Get()->LoadDialog(this, parent, "645");
  // The pages are found by name and the controls by id. Each pointer may be null if the template
  // lacks the control, which is why later uses test it.
  choosePage_ = FindWindow("choose_page");
  connectPage_ = FindWindow("connect_page");
  microbits_ = wxDynamicCast(FindWindow(kMbcMicrobits), wxComboBox);
  boards_ = wxDynamicCast(FindWindow(kMbcBoards), wxComboBox);
  progress_ = wxDynamicCast(FindWindow(kMbcProgress), wxGauge);
  // Lets ShowControls give the page itself the focus when no visible control has it.
  if (connectPage_) connectPage_->SetCanFocus(true);

  // The help picture is ours to draw; the desktop's help icon stands in when it is missing.
  const std::string res = PlatFindNoCase(PlatProgramDir(), "RES");
  const std::string svg = res.empty() ? std::string() : PlatFindNoCase(res, "help.svg");
  if (auto* help = wxDynamicCast(FindWindow(kMbcHelp), wxBitmapButton); help && !svg.empty())
    help->SetBitmap(wxBitmapBundle::FromSVGFile(svg, wxSize(20, 20)));

  Bind(wxEVT_BUTTON, &CdgMBConnectWindow::OnButton, this);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
    // Set while ShowControls fills the controls, so a change made by the program is not handed
    // back to the dialog as a user's choice.
    if (filling_) return;
    if (e.GetId() == kMbcUsb) dialog_.OnUsb();
    if (e.GetId() == kMbcBluetooth) dialog_.OnBluetooth();
  });
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
    if (filling_) return;
    if (e.GetId() == kMbcMicrobits) dialog_.OnMicrobitSelChange();
    if (e.GetId() == kMbcBoards) dialog_.OnBoardSelChange();
  });
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
    if (e.GetId() == kMbcMicrobits) dialog_.OnMicrobitDropDown();
  });
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    if (!filling_ && e.GetId() == kMbcCalibrate) dialog_.OnCalibrate();
  });
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    // Skipping lets wxWidgets do its own activation handling as well.
    e.Skip();
    if (e.GetActive() && !finished_) dialog_.OnActivate();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (!finished_) dialog_.OnCancel();
    // OnCancel may leave the dialog running; the veto then keeps the window open.
    if (!finished_) e.Veto();
  });
  // Escape is taken here before the focused control sees it. Every other key must be skipped, or
  // it would never reach the controls.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE && !finished_)
      dialog_.OnCancel();
    else
      e.Skip();
  });
  Bind(wxEVT_TIMER, &CdgMBConnectWindow::OnTick, this);

  // The view is set only after the control pointers and handlers are ready, because OnInitDialog
  // may call back into this window. The tick starts last, so no posted work runs on a half-built
  // window.
  dialog_.SetView(this);
  dialog_.OnInitDialog();
  if (parent) CentreOnParent();
  tick_.Start(kTickMs);
}

// OnDestroy runs while the view is still set; only then is the pointer cleared, so the dialog
// object, which outlives the window, does not keep a dangling one.
CdgMBConnectWindow::~CdgMBConnectWindow() {
  tick_.Stop();
  dialog_.OnDestroy();
  dialog_.SetView(nullptr);
}

void CdgMBConnectWindow::OnTick(wxTimerEvent&) {
  if (finished_) return;
  // The link's own timers (watchdogs, keep-alive) run on this thread too.
  CmbTimers::Instance().RunDue();
  dialog_.Pump();
  // Pump may have ended the dialog through EndDialog, so finished_ is tested again before the
  // gauge is touched.
  if (!finished_ && progress_ && progress_->IsShown()) progress_->Pulse();
}

void CdgMBConnectWindow::OnButton(wxCommandEvent& event) {
  if (finished_) return;
  switch (event.GetId()) {
    case kMbcChoose: dialog_.OnChoose(); break;
    case kMbcCancelChoose: dialog_.OnChooseCancel(); break;
    case kMbcSendFirmware: dialog_.SendFirmware(); break;
    case kMbcPair: dialog_.OnPair(); break;
    case kMbcHelp: dialog_.OnHelpButton(); break;
    case kMbcConnect: dialog_.OnConnect(); break;
    case kMbcCancelConnect: dialog_.OnConnectCancel(); break;
    case kMbcChange: dialog_.OnChangeMicrobit(); break;
    // Buttons not listed here go on to the default wxWidgets handling.
    default: event.Skip(); break;
  }
}

// Copies the whole given state into the controls, then refits the window. It can be called
// repeatedly: labels, lists and the title are changed only when they differ, which avoids needless
// redrawing.
void CdgMBConnectWindow::ShowControls(const CdgMBConnectControls& c) {
  filling_ = true;
  for (const auto& [id, item] : c.items) {
    wxWindow* w = FindWindow(id);
    if (!w) continue;
    w->Show(item.shown);
    w->Enable(item.enabled);
  }
  for (int32_t id : {kMbcChooseStatus, kMbcHint, kMbcConnecting, kMbcConnectStatus})
    if (auto* label = wxDynamicCast(FindWindow(id), wxStaticText)) {
      const wxString text = Wx(c[id].text);
      // Wrapping applies only to the hint, whose width is limited to 340 device-independent
      // pixels; it must follow SetLabelText, since a new text arrives unwrapped.
      if (label->GetLabelText() != text) {
        label->SetLabelText(text);
        if (id == kMbcHint) label->Wrap(FromDIP(340));
      }
    }
  if (auto* field = wxDynamicCast(FindWindow(kMbcFound), wxTextCtrl))
    field->ChangeValue(Wx(c[kMbcFound].text));
  for (int32_t id : {kMbcChoose, kMbcConnect})
    if (auto* button = wxDynamicCast(FindWindow(id), wxButton)) button->SetLabelText(Wx(c[id].text));
  if (auto* usb = wxDynamicCast(FindWindow(kMbcUsb), wxRadioButton)) usb->SetValue(c.usb);
  if (auto* bt = wxDynamicCast(FindWindow(kMbcBluetooth), wxRadioButton)) bt->SetValue(c.bluetooth);
  if (auto* box = wxDynamicCast(FindWindow(kMbcCalibrate), wxCheckBox)) box->SetValue(c.calibrate);
  if (microbits_) SetList(microbits_, c.microbits, c.microbitSelection);
  if (boards_) SetList(boards_, c.boards, c.boardSelection);
  if (choosePage_) choosePage_->Show(c.choosePage);
  if (connectPage_) connectPage_->Show(!c.choosePage);
  // The default button follows the visible page, so Enter presses Choose on one page and Connect
  // on the other.
  if (auto* button = wxDynamicCast(FindWindow(kMbcChoose), wxButton))
    if (c.choosePage) button->SetDefault();
  if (auto* button = wxDynamicCast(FindWindow(kMbcConnect), wxButton))
    if (!c.choosePage) button->SetDefault();
  // Without the compass the connect page has nothing to press; the page itself keeps the
  // focus so that Escape still reaches the dialog.
  wxWindow* focus = FindFocus();
  if (connectPage_ && !c.choosePage && (!focus || !focus->IsShownOnScreen()))
    connectPage_->SetFocus();
  const wxString caption = Wx(c.caption);
  if (GetTitle() != caption) SetTitle(caption);
  // Each page fits its visible controls.
  Layout();
  Fit();
  Refresh();
  Update();
  filling_ = false;
}

// With nothing selected, the caller's value is left unchanged, so it should be initialised before
// the call.
void CdgMBConnectWindow::ReadControls(int32_t& microbitSelection, int32_t& boardSelection) {
  if (microbits_ && microbits_->GetSelection() != wxNOT_FOUND)
    microbitSelection = microbits_->GetSelection();
  if (boards_ && boards_->GetSelection() != wxNOT_FOUND) boardSelection = boards_->GetSelection();
}

// The first result wins; later calls return at once. Finish comes first so that no further tick or
// button reaches the dialog while the window closes. EndModal is valid only in a modal loop, so a
// window opened with Show stores the code and hides instead; it is not destroyed here.
void CdgMBConnectWindow::EndDialog(int32_t result) {
  if (finished_) return;
  Finish();
  result_ = result;
  if (IsModal()) {
    EndModal(result);
  } else {
    SetReturnCode(result);
    Hide();
  }
}

void CdgMBConnectWindow::Finish() {
  finished_ = true;
  tick_.Stop();
}

void CdgMBConnectWindow::Wake() {
  // Any thread: the tick runs the posted work; this only shortens the wait for it.
  wxWakeUpIdle();
}

// Strips a leading "::/" and walks the rest below the help folder piece by piece:
// "::/usb/pair.htm" looks up "usb", then "pair.htm" inside it. A piece that is not found leaves
// dir empty, which ends the loop and gives false.
bool CdgMBConnectWindow::OpenHelp(const char* topic) {
  std::string page = topic;
  if (page.rfind("::/", 0) == 0) page = page.substr(3);
  std::string dir = PlatFindNoCase(PlatProgramDir(), "help");
  for (size_t start = 0; !dir.empty() && start < page.size();) {
    size_t end = page.find('/', start);
    if (end == std::string::npos) end = page.size();
    dir = PlatFindNoCase(dir, page.substr(start, end - start));
    start = end + 1;
  }
  if (dir.empty()) return false;
  return wxLaunchDefaultBrowser("file://" + wxString::FromUTF8(dir));
}

bool CdgMBConnectWindow::OpenBluetoothSettings() {
  // The desktop's own Bluetooth settings, where it has them; each started with an argument
  // vector, never through a shell.
  static const std::vector<std::vector<const char*>> kSettings = {
      {"gnome-control-center", "bluetooth"},
      {"blueman-manager"},
      {"systemsettings", "kcm_bluetooth"},
  };
  for (const auto& argv : kSettings) {
    if (!OnPath(argv[0])) continue;
    std::vector<const char*> args = argv;
    // wxExecute takes a null-terminated argument vector, hence the extra entry on a copy of the
    // shared table.
    args.push_back(nullptr);
    // An asynchronous start answers the process id, so a positive value means it is running;
    // otherwise the next program is tried.
    if (wxExecute(const_cast<char**>(args.data()), wxEXEC_ASYNC) > 0) return true;
  }
  return false;
}

void CdgMBConnectWindow::BeginPairingPlacement() {
  // The settings window opens over ours; the dialog stays above it while pairing lasts.
  SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
  Raise();
}

void CdgMBConnectWindow::EndPairingPlacement() {
  // Clears only the stay-on-top bit that BeginPairingPlacement set and keeps the other style bits.
  SetWindowStyleFlag(GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
  Raise();
}
