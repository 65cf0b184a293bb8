// The dialog gallery: every dialog template of the program, opened the way the program opens
// it over a sample document, photographed as <template>.png in the screenshots' dialogs
// folder and put through the layout check. A dialog added later is one more row.
#include <gtest/gtest.h>
#include <wx/eventfilter.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/logic/doc_commands.h"
#include "app/logic/print_choice.h"
#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "boards/board/board_face.h"
#include "boards/drivers/interface_dialog.h"
#include "dialogs/object/toolbars_dialog.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "scene/devices/motors.h"
#include "shell/edit/edit_controller.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"
#include "link/ble/bluez.h"
#include "link/device_list.h"
#include "platform/folders.h"
#include "shell/forwarders/app_forwarders.h"
#include "uikit/app/command_ids.h"
#include "uikit/dialog/dir_chooser.h"
#include "uikit/dialog/dir_items.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/wren_split.h"
#include "views/tools/tool_view.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

constexpr int32_t kCmdHome = 33029;
constexpr int32_t kCmdStartPage = 33086;
constexpr int32_t kCmdAppAbout = 57664;
constexpr int32_t kCmdFirmwareHint = 33109;

// Opens a dialog as its menu command does.
std::function<void()> Command(int32_t command) {
  return [command] {
    wxCommandEvent event(wxEVT_MENU, CaaWxId(command));
    wxPostEvent(&Frame(), event);
  };
}

// "Interface" has no command of its own yet: the board's face asks it, with the face the
// program's board has.
void AskInterface() {
  CqtaFaceSpec spec;
  if (auto* board = dynamic_cast<CcdBoardFace*>(AppGetFace())) board->GetFaceSpec(spec);
  CqtaInterfaceRequest request;
  request.spec = &spec;
  request.showPrompt = true;
  request.showOptions = true;
  request.cancelAllowed = true;
  request.prompt = spec.prompt;
  CqtaDgFace dialog;
  dialog.Run(request);
}

// "Components" has no command of its own: it runs over a copy of the document's options.
void AskComponents() {
  CdgToolbars dialog(nullptr);
  dialog.m_options = Doc().GetSystem()->GetOption().GetData();
  dialog.DoModal();
}

// An output dialog as dropping a sentence's output tab on its device opens it: a new module
// whose Switch sentence drives a new device of creation code `code` (turned into device kind
// `kind` when given).
std::function<void()> Output(int32_t code, int32_t kind = 0) {
  return [code, kind] {
    CWrenDocSetViewMode(Doc(), CscSystem::kSystemView);
    CscSystem* system = Doc().GetSystem();
    auto* module = dynamic_cast<CsmModule*>(system->CreateObjectByCode(1));
    CsoObject* device = system->CreateObjectByCode(code);
    if (auto* servo = dynamic_cast<CsdServo*>(device); servo && kind) servo->SetKind(kind);
    Doc().ApplyChange(nullptr, 1);
    auto* view = dynamic_cast<CcvBase*>(Frame().GetSplit()->GetModeView());
    if (!module || !device || !view ||
        !WaitFor([&] { return view->FindVisual(module) != nullptr && view->FindVisual(device) != nullptr; }))
      return;
    bool added = false;
    CsmLineOutput* action = module->AddOutputToLine(view->FindVisual(device), added);
    CcdEditController& edit = CcdEditController::Instance();
    edit.SetDocument(CcvEditingOf(*view).GetDocumentHandle());
    edit.SetWindow(CcvEditingOf(*view).GetWindowHandle());
    edit.OpenOutput(view->FindVisual(module), action, view->FindVisual(device));
  };
}

// The chooser is ready once it has read its documents' pictures.
bool PicturesRead(wxTopLevelWindow& window) {
  auto* chooser = dynamic_cast<CaaDirDlgNew*>(&window);
  if (!chooser) return false;
  for (CaaDirObj* item : chooser->GetItems())
    if (!item->m_file.IsEmpty() && item->m_needsPicture) return false;
  return true;
}

struct GalleryDialog {
  int number;  // the template's, which names its window
  const char* shows;
  std::function<void()> open;
  // What must hold before the picture is taken, beyond being on the screen.
  std::function<bool(wxTopLevelWindow&)> ready = {};
  DialogLayoutRules rules = {};
  // A window that closes itself after a while: its single-shot timer waits while the
  // gallery looks at it.
  bool closesItself = false;
};

// Home and Help stand on the welcome picture by design.
DialogLayoutRules WelcomeRules() {
  DialogLayoutRules rules;
  rules.overlaps = {{"25138", "25147"}, {"25138", "25148"}};
  return rules;
}

const GalleryDialog kDialogs[] = {
    {620, "Print", Command(kCmdFilePrint)},
    {645, "Choose a micro:bit, for Check", Command(kCmdCheck)},
    {10908, "Interface", AskInterface},
    {25000, "About", Command(kCmdAppAbout)},
    {25117, "New Open Home", Command(kCmdHome), PicturesRead},
    {25143, "the firmware hint's flash message", Command(kCmdFirmwareHint), {}, {}, true},
    {25144, "Welcome", Command(kCmdStartPage), {}, WelcomeRules()},
    {648, "Output - Motor", Output(32)},
    {652, "Output - Position Servo", Output('P')},
    {653, "Output - Rotation Servo", Output('P', CsdKindRotationServo)},
    {171, "Preferences", Command(kCmdEditOptions)},
    {619, "Components", AskComponents},
};

// The shown window of a template, or null.
wxTopLevelWindow* Shown(int number) {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == std::to_string(number) && window->IsShown())
      return dynamic_cast<wxTopLevelWindow*>(window);
  return nullptr;
}

// Catches the dialog's window as it shows, inside whatever modal loop shows it, looks at it
// and closes it.
class Catcher final : public wxEventFilter {
 public:
  explicit Catcher(const GalleryDialog& dialog)
      : name_(std::to_string(dialog.number)), hold_(dialog.closesItself) {
    wxEvtHandler::AddFilter(this);
  }
  ~Catcher() override { wxEvtHandler::RemoveFilter(this); }
  Catcher(const Catcher&) = delete;
  Catcher& operator=(const Catcher&) = delete;

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_SHOW && !caught_) {
      auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
      if (window && window->GetName() == name_ && static_cast<wxShowEvent&>(event).IsShown()) {
        caught_ = window;
        window->CallAfter([this] {
          if (look) look(*caught_);
          looked = true;
          caught_->Close();
        });
      }
    }
    if (hold_ && event.GetEventType() == wxEVT_TIMER && caught_ && !looked) {
      const wxTimer& timer = static_cast<wxTimerEvent&>(event).GetTimer();
      if (timer.IsOneShot() && timer.GetOwner() == caught_) return Event_Processed;
    }
    return Event_Skip;
  }

  std::function<void(wxTopLevelWindow&)> look;
  bool looked = false;

 private:
  std::string name_;
  bool hold_;
  wxTopLevelWindow* caught_ = nullptr;
};

class DialogGallery : public MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    // The program on a small laptop's screen, dialogs centred on it.
    original_ = Frame().GetRect();
    Frame().SetSize(wxRect(8, 8, 1000, 580));
    ASSERT_TRUE(WaitUntilSettled(&Frame()));
    const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
    ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
    // No board of the machine's and no Bluetooth: the connection dialog finds nothing.
    empty_ = fs::temp_directory_path() / ("korvane-gallery-" + std::to_string(::getpid()));
    fs::create_directories(empty_ / "sys");
    fs::create_directories(empty_ / "dev");
    CmbDeviceV::SetSysfsRoot((empty_ / "sys").string());
    CmbDeviceV::SetDevRoot((empty_ / "dev").string());
    CmbBluez::Instance().SetBusAddress("unix:path=/nonexistent/korvane-no-bus");
    // A question on the way (a scene larger than the board) is answered yes.
    App().SetMessageBoxHook([this](const std::u16string& text, uint32_t) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    App().SetMessageBoxHook({});
    CmbBluez::Instance().SetBusAddress("");
    CmbDeviceV::SetSysfsRoot("/sys");
    CmbDeviceV::SetDevRoot("/dev");
    std::error_code error;
    fs::remove_all(empty_, error);
    Doc().SetModeDesign();
    Frame().SetSize(original_);
    WaitUntilSettled(&Frame());
  }

  wxRect original_;
  fs::path empty_;
  std::vector<std::u16string> boxes_;
};

TEST_F(DialogGallery, EveryDialogIsPhotographedAndHoldsItsLayout) {
  for (const GalleryDialog& d : kDialogs) {
    SCOPED_TRACE(std::to_string(d.number) + " " + d.shows);
    Catcher catcher(d);
    std::string picture;
    std::vector<std::string> faults;
    bool readied = false;
    catcher.look = [&](wxTopLevelWindow& window) {
      readied = WaitFor([&] { return window.IsShownOnScreen() && (!d.ready || d.ready(window)); },
                        std::chrono::seconds(30)) &&
                WaitUntilSettled(&window);
      picture = SaveScreenshot(WaitForSteadyScreen(&window, true), "dialogs/" + std::to_string(d.number));
      DialogLayoutRules rules = d.rules;
      rules.atLargerFont = [&](wxTopLevelWindow& larger) {
        SaveScreenshot(WaitForSteadyScreen(&larger, true), "dialogs/" + std::to_string(d.number) + "-larger-font");
      };
      faults = DialogLayoutFaults(&window, rules);
    };
    d.open();
    ASSERT_TRUE(WaitFor([&] { return catcher.looked && !Shown(d.number); }, std::chrono::seconds(60)))
        << "the dialog did not open and close";
    EXPECT_TRUE(readied);
    EXPECT_TRUE(fs::exists(picture)) << picture;
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << all;
  }
}

}  // namespace
