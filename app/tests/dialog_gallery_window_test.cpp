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
#include "dialogs/object/picture_choosers.h"
#include "dialogs/object/radio_receiver_window.h"
#include "dialogs/object/toolbars_dialog.h"
#include "drawing/visuals/visual_base.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool_view.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "link/ble/bluez.h"
#include "link/device_list.h"
#include "platform/folders.h"
#include "scene/devices/device.h"
#include "scene/devices/motors.h"
#include "scene/devices/radio.h"
#include "scene/objects/scene_object.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/content_views.h"
#include "shell/parts/media_list.h"
#include "shell/parts/option_part.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/dialog/dir_chooser.h"
#include "uikit/dialog/dir_items.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/graphic_view.h"
#include "views/base/view_editing.h"
#include "views/frame/wren_split.h"
#include "views/panes/scene_view.h"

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

// The panels show the devices of a sample that has them: it is opened first.
std::function<void()> OverSample(const char* sample, int32_t command) {
  return [sample, command] {
    const fs::path path = fs::path(PlatProgramDir()) / "Samples" / sample;
    App().OpenDocumentFile(AaSystemPath(path.string()));
    Command(command)();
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
    if (!item->m_file.m_local.IsEmpty() && item->m_needsPicture) return false;
  return true;
}

// "Play musical tones": a new module switching a new piezo sounder, its action opened in the
// program view as a click on it does.
void EditTune() {
  CscSystem& system = *Doc().GetSystem();
  CWrenDocSetViewMode(Doc(), 1);
  auto* module = dynamic_cast<CsmModule*>(system.CreateObjectByCode(1));
  CsoObject* piezo = system.CreateObjectByCode(76);
  if (!module || !piezo || !module->GetCurrentLine()) return;
  module->GetCurrentLine()->SetKind(1, true);
  Doc().ApplyChange(nullptr, 1);
  auto view = [] { return Frame().GetSplit()->GetModeView(); };
  auto shown = [&]() -> bool {
    return view() && view()->FindVisual(module) && view()->FindVisual(piezo);
  };
  if (!WaitFor(shown)) return;
  bool added = false;
  CsmLineOutput* action = module->AddOutputToLine(view()->FindVisual(piezo), added);
  if (!action) return;
  action->Value().SetText(u"Bells=  C₄:4  E  G  C₅:8  ");
  action->Value().SetNumberField(120);
  Doc().ApplyChange(nullptr, 1);
  // The sample is only looked at: nothing asks to save it afterwards.
  Doc().SetModified(false);
  // The view settles first: a dialog that loses the activation hides and goes.
  ASSERT_TRUE(WaitUntilSettled(&Frame()));
  ASSERT_TRUE(WaitUntilHandled());
  CcdEditController::Instance().OpenOutput(view()->FindVisual(module), action,
                                           view()->FindVisual(piezo));
}

// The first object of the document of a type, or null.
CsoObject* FirstOfType(int32_t type) {
  const CsoObjectArray& objects = Doc().GetSystem()->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (objects.GetAt(i)->GetObjectType() == type) return objects.GetAt(i);
  return nullptr;
}

// A property window as the edit controller opens it: over the sample's first lamp, or over
// a new object of the creation code.
std::function<void()> Properties(CcdPropertyWindowClass window, int32_t code) {
  return [window, code] {
    CsoObject* object = code ? Doc().GetSystem()->CreateObjectByCode(code) : FirstOfType(CsoTypeFlag);
    CcdEditController& edit = CcdEditController::Instance();
    edit.SetDocument(&Doc());
    edit.OpenPropertyWindow(window, object);
  };
}

// Edit Text on the sample's first lamp.
void EditLampTexts() {
  CcdEditController::Instance().EditDeviceTexts(dynamic_cast<CsdDevice*>(FirstOfType(CsoTypeFlag)));
}

// "LEDs": a new LED display that the sample's first module shows something on, opened as a
// click on that part of the sentence opens it.
void EditLedsAction() {
  CscSystem* system = Doc().GetSystem();
  CsoObject* leds = system ? system->CreateObjectByCode('G') : nullptr;
  if (!leds) return;
  Doc().ApplyChange(nullptr, 1);
  auto view = [] { return Frame().GetSplit()->GetModeView(); };
  CsmModule* module = nullptr;
  const CsoObjectArray& objects = system->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize() && !module; ++i)
    module = dynamic_cast<CsmModule*>(objects.GetAt(i));
  if (!module || !WaitFor([&] { return view() && view()->FindVisual(leds) && view()->FindVisual(module); }))
    return;
  bool added = false;
  CsmLineOutput* action = module->AddOutputToLine(view()->FindVisual(leds), added);
  if (!action) return;
  Doc().ApplyChange(nullptr, 1);
  CcdEditController::Instance().OpenOutput(view()->FindVisual(module), action, view()->FindVisual(leds));
}

// A new object of the creation code in the shown system view, once its picture is there.
// The main window is active first, as when the user double-clicks in it: a sentence dialog
// that loses the activation hides.
CsvRoot* NewInSystemView(int32_t code) {
  WaitFor([] { return Frame().IsActive(); });
  CWrenDocSetViewMode(Doc(), CscSystem::kSystemView);
  CsoObject* made = Doc().GetSystem() ? Doc().GetSystem()->CreateObjectByCode(code) : nullptr;
  Doc().ApplyChange(nullptr, 1);
  CsvRoot* visual = nullptr;
  WaitFor([&] {
    CcvRoot* view = Frame().GetSplit()->GetModeView();
    return made && view && (visual = view->FindVisual(made)) != nullptr;
  });
  return visual;
}

// A sentence dialog on a new module of the creation code, as a double-click on it opens it.
// The name dialog of a new module, as a click on its name label opens it.
void NameDialog() {
  if (CsvRoot* visual = NewInSystemView(1)) CcdEditController::Instance().EditName(visual);
}

// The condition dialog on the end condition of a new module's sentence, set to a time.
void ConditionDialog() {
  CsvRoot* visual = NewInSystemView(1);
  auto* module = visual ? dynamic_cast<CsmModule*>(visual->GetOwner()) : nullptr;
  if (!module || !module->GetCurrentLine()) return;
  CsmCondition* part = module->GetCurrentLine()->EndCondition().GetCondition(0);
  part->SetKind(CsmKindTime);
  part->SetTime(1000);
  Doc().ApplyChange(nullptr, 1);
  CcdEditController::Instance().OpenLinkProperties(visual, part, visual);
}

std::function<void()> SentenceDialog(int32_t code,
                                     void (CcdEditController::*edit)(CsvRoot*, CsvRoot*)) {
  return [code, edit] {
    if (CsvRoot* visual = NewInSystemView(code)) (CcdEditController::Instance().*edit)(visual, visual);
  };
}

// The radio send dialog on a new radio sender added to a new module's sentence.
void RadioSendDialog() {
  CsvRoot* sender = NewInSystemView('T');
  CsvRoot* visual = NewInSystemView(1);
  auto* module = visual ? dynamic_cast<CsmModule*>(visual->GetOwner()) : nullptr;
  bool added = false;
  CsmLineOutput* action = module && sender ? module->AddOutputToLine(sender, added) : nullptr;
  if (action) CcdEditController::Instance().OpenOutput(visual, action, sender);
}

// The choosers of the edit controller, over the sample's first device.
CsdDevice* FirstDevice() {
  const CsoObjectArray& objects = Doc().GetSystem()->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (auto* device = dynamic_cast<CsdDevice*>(objects.GetAt(i))) return device;
  return nullptr;
}
std::function<void()> Controller(std::function<void(CcdEditController& edit)> call) {
  return [call] { Frame().CallAfter([call] { call(CcdEditController::Instance()); }); };
}
void ChooseObjectPicture() {
  Frame().CallAfter([] {
    CaaMedia* picture = nullptr;
    int32_t kind = 1;
    bool sizeToFit = false;
    CdgCImage::Choose(Doc().GetSystem()->GetDocumentPart(), picture, kind, sizeToFit);
  });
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

// A device of the creation code made in the document, its property window opened as a
// double click on it does.
std::function<void()> PropertiesOfNew(int32_t code) {
  return [code] {
    CsoObject* made = Doc().GetSystem()->CreateObjectByCode(code);
    if (!made) return;
    Doc().ApplyChange(made, 141);
    auto* view = dynamic_cast<CcvBase*>(Frame().GetSplit()->GetModeView());
    if (!view || !WaitFor([&] { return view->FindVisual(made) != nullptr; })) return;
    CcdEditController::Instance().SetDocument(&Doc());
    CcdEditController::Instance().OpenProperties(view->FindVisual(made), 3);
  };
}

// "Movement" for the first device, selected in the Scene view.
void DefineMovement() {
  CWrenDocSetViewMode(Doc(), 1);
  auto* scene = dynamic_cast<CcvScene*>(Frame().GetSplit()->GetModeView());
  if (!scene || !WaitFor([&] { return scene->FindVisual(FirstDevice()) != nullptr; })) return;
  scene->SelectObject(FirstDevice(), false);
  Command(33027)();
}

void AskSender() {
  CdgIMRadioSender sender;
  sender.SetPattern(CsdRadioGroupToPattern(0));
  sender.DoModal();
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
    {647, "Play musical tones", EditTune},
    {608, "a lamp's properties", Properties(CcdPropertyWindowClass::kDevice, 0)},
    {618, "a caption's properties", Properties(CcdPropertyWindowClass::kCaption, '$')},
    {199, "a lamp's phrases (Edit Text)", EditLampTexts},
    {643, "an accelerometer's properties", Properties(CcdPropertyWindowClass::kAccel, 'E')},
    {644, "a pitch sensor's properties", Properties(CcdPropertyWindowClass::kTilt, 'F')},
    {646, "a temperature sensor's properties", Properties(CcdPropertyWindowClass::kTemp, 22)},
    {641, "LEDs", EditLedsAction},
    {638, "Calculation", SentenceDialog('@', &CcdEditController::EditResult)},
    {629, "Sound", SentenceDialog(8, &CcdEditController::EditSound)},
    {642, "Assign", SentenceDialog('N', &CcdEditController::EditSetter)},
    {673, "Transmit radio signal", RadioSendDialog},
    {634, "Condition", ConditionDialog},
    {628, "Timer", SentenceDialog(4, &CcdEditController::EditTimer)},
    {631, "Pulse", SentenceDialog(3, &CcdEditController::EditPulse)},
    {635, "Counting", SentenceDialog(5, &CcdEditController::EditCounter)},
    {636, "Memory", SentenceDialog(6, &CcdEditController::EditMemory)},
    {627, "Message", SentenceDialog(7, &CcdEditController::EditMessage)},
    {637, "Logger", SentenceDialog(9, &CcdEditController::EditLogger)},
    {639, "Call", SentenceDialog(10, &CcdEditController::EditCall)},
    {640, "Reset", SentenceDialog(11, &CcdEditController::EditReset)},
    {630, "Repeat", SentenceDialog(13, &CcdEditController::EditRepeat)},
    {623, "Name", NameDialog},
    {651, "a servo's properties", PropertiesOfNew('P')},
    {654, "a motor's properties", PropertiesOfNew(32)},
    {655, "a screen button's properties", PropertiesOfNew('Q')},
    {672, "a gesture's properties", PropertiesOfNew('R')},
    {674, "a radio receiver's properties", PropertiesOfNew('U')},
    {675, "Sender, the radio group drawn", AskSender},
    {196, "Background", Controller([](CcdEditController& e) { e.ChooseBackground(Doc().GetSystem()->GetScene()); })},
    {198, "Pictures", Controller([](CcdEditController& e) {
       e.EditPictures(Doc().GetSystem()->GetScene().FindItem(FirstDevice()));
     })},
    {617, "Sound -", Controller([](CcdEditController& e) { e.EditObjectSound(FirstDevice()); })},
    {649, "Object", ChooseObjectPicture},
    {621, "Thumbnail", Command(kCmdThumbnail)},
    {171, "Preferences", Command(kCmdEditOptions)},
    {619, "Components", AskComponents},
    {612, "Movement, for the first device", DefineMovement},
    {119, "Inputs, over the reaction timer", OverSample("Experiments/Reaction timer.wqs", 32780)},
    {123, "Values, over the reaction timer", OverSample("Experiments/Reaction timer.wqs", 32782)},
    // The gallery's own sample again, for the rows after it.
    {120, "Outputs", OverSample("Examples/Traffic lights.wqs", 32781)},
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
  // The pictures of a run on a smaller screen than the usual go to a folder of their own.
  const wxSize screen = wxGetDisplaySize();
  const std::string folder =
      screen.y < 768 ? wxString::Format("dialogs-%dx%d/", screen.x, screen.y).utf8_string() : "dialogs/";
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
      picture = SaveScreenshot(WaitForSteadyScreen(&window, true), folder + std::to_string(d.number));
      DialogLayoutRules rules = d.rules;
      rules.atLargerFont = [&](wxTopLevelWindow& larger) {
        SaveScreenshot(WaitForSteadyScreen(&larger, true), folder + std::to_string(d.number) + "-larger-font");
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
