// The worksheets' first systems, each built from File > New with the mouse and the keys
// alone: the sentence reads as the dialog changes, one Undo takes back one dialog's change,
// and the system saved, closed and opened again runs as it should.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/tests/program_building_fixture.h"
#include "base/routines/native_path.h"
#include "dialogs/instruction/condition_dialog.h"
#include "dialogs/instruction/counter_dialog.h"
#include "dialogs/instruction/pulse_dialog.h"
#include "dialogs/object/value_window.h"
#include "editing/choice/creation_tables.h"
#include "flowchart/module/module.h"
#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "scene/devices/device.h"
#include "scene/devices/level_inputs.h"
#include "shell/parts/content_views.h"
#include "uikit/app/file_prompts.h"

namespace {

namespace fs = std::filesystem;
using namespace program_building_test;

constexpr int32_t kRun = 32809, kDesign = 32808, kScene = 32776, kSystem = 32777;
constexpr int32_t kInputs = 33087, kOutputs = 33089, kInstructions = 33088;
// The condition dialog's count edit of its first part.
constexpr int kIdCount = 1778;

class WorksheetSystems : public ProgramBuilding {
 protected:
  void SetUp() override {
    ProgramBuilding::SetUp();
    folder_ = fs::temp_directory_path() / ("korvane-worksheets-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    CaaSetFilePromptHook({});
    ProgramBuilding::TearDown();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The first object of the type in the document, in the order of its list.
  static CsoObject* FirstOfType(int32_t type) {
    const CsoObjectArray& objects = System().GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (objects.GetAt(i)->GetObjectType() == type) return objects.GetAt(i);
    return nullptr;
  }
  static CsoObject* FirstOfKind(int32_t kind) {
    const CsoObjectArray& objects = System().GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (objects.GetAt(i)->IsDevice() && objects.GetAt(i)->GetKind() == kind) return objects.GetAt(i);
    return nullptr;
  }
  static CsmModule* TheModule() { return dynamic_cast<CsmModule*>(FirstOfType(CsoTypeModule)); }

  // Ctrl+S under a name, File > New by the menu's keys (Ctrl+N is the New/Open/Home
  // chooser), Ctrl+O of that name: the same objects again.
  void SaveCloseAndReopen(const std::string& name) {
    const fs::path path = folder_ / name;
    CaaSetFilePromptHook([path](CaaFilePrompt& prompt) {
      prompt.file = AaSystemPath(path.string());
      return true;
    });
    const int32_t objects = ObjectCount();
    ASSERT_TRUE(BringToFront(&Frame()));
    PressKey('S', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return !Doc().IsModified() && fs::exists(path); })) << path;
    ASSERT_TRUE(OpenMenuByKey('F'));
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([] { return ObjectCount() == 0; }));
    PressKey('O', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return ObjectCount() == objects; })) << ObjectCount();
    CaaSetFilePromptHook({});
    ASSERT_TRUE(WaitFor([] { return View() && View()->FindVisual(TheModule()) != nullptr; }));
  }

  // Ctrl+Z takes back one step: what `read` reads is `before` again; Ctrl+Y puts it back.
  template <typename Read>
  static void ExpectUndoneAndRedone(Read read, const std::string& before, const std::string& after) {
    const int32_t redo = Doc().GetUndoHistory().GetRedoList().GetCount();
    PressKey('Z', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return Doc().GetUndoHistory().GetRedoList().GetCount() == redo + 1; }));
    // The undone document has new objects in the old places.
    ASSERT_TRUE(WaitFor([] { return TheModule() != nullptr; }));
    EXPECT_EQ(read(), before) << "one Undo, one dialog's change";
    PressKey('Y', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return Doc().GetUndoHistory().GetRedoList().GetCount() == redo; }));
    ASSERT_TRUE(WaitFor([] { return TheModule() != nullptr; }));
    EXPECT_EQ(read(), after);
    ASSERT_TRUE(WaitFor([] { return View() && View()->FindVisual(TheModule()) != nullptr; }));
  }
  static void ExpectUndoTakesBackOneChange(const std::string& before, const std::string& after) {
    ExpectUndoneAndRedone([] { return Sentence(TheModule(), 0); }, before, after);
  }

  // Chooses the first entry of the condition dialog's device test list that holds `test`,
  // by the keys.
  static void ChooseTest(CdgICondition* dialog, const wxString& test) {
    auto* tests = wxDynamicCast(dialog->FindWindow(1756), wxComboBox);
    ASSERT_NE(tests, nullptr);
    int at = -1;
    std::string offered;
    for (unsigned i = 0; i < tests->GetCount(); ++i) {
      offered += "[" + tests->GetString(i).utf8_string() + "]";
      if (at < 0 && tests->GetString(i).Contains(test)) at = static_cast<int>(i);
    }
    ASSERT_GT(at, 0) << test << " not in " << offered;
    StepRows(tests, at - std::max(tests->GetSelection(), 0));
    ASSERT_TRUE(WaitFor([&] { return tests->GetSelection() == at; })) << offered;
  }

  // A comparing test chosen and its number typed into the operand's edit; Enter closes.
  static void CompareWith(CdgICondition* dialog, CsmModule* module, const wxString& test,
                          const char* number) {
    ChooseTest(dialog, test);
    auto* operand = wxDynamicCast(dialog->FindWindow(1759), wxTextCtrl);
    ASSERT_NE(operand, nullptr);
    ASSERT_TRUE(WaitFor([&] { return operand->IsShownOnScreen(); })) << "a comparing test takes a number";
    ClickAt(operand, wxPoint(operand->GetSize().x / 2, operand->GetSize().y / 2));
    PressKey('A', wxMOD_CONTROL);
    TypeText(number);
    const std::string words = (test + " " + number).utf8_string();
    ASSERT_TRUE(WaitFor([&] { return Sentence(module, 0).find(words) != std::string::npos; }))
        << Sentence(module, 0);
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([] { return OpenDialog<CdgIBase>() == nullptr; }));
    ASSERT_TRUE(WaitFor([] { return System().GetChangeCause() == kUndoCondition; }));
  }

  // The link from the module's handle dropped on the object, and the condition dialog it
  // opens.
  static CdgICondition* DropCondition(CsmModule* module, int32_t handle, CsoObject* on) {
    if (!SelectModule(module)) return nullptr;
    Drag(PartOf(module, handle), CentreOf(on));
    return WaitForDialog<CdgICondition>();
  }

  // The module's output tab dropped on the device; a dialog the drop opens is closed.
  static bool DropOutput(CsmModule* module, CsoObject* device) {
    if (!SelectModule(module)) return false;
    Drag(PartOf(module, kCsvPort4), CentreOf(device));
    if (!WaitFor([&] { return module->UsesObject(device); })) return false;
    // Whatever the drop opens is open once what it posted has run.
    WaitUntilHandled();
    if (OpenDialog<CdgIBase>()) return CloseDialogByEscape();
    return true;
  }

  // Run, and the Scene once it shows `device`.
  static bool RunInTheScene(CsoObject* device) {
    Press(kRun);
    if (!WaitFor([] { return System().IsRunning(); })) return false;
    Press(kScene);
    return WaitFor([&] {
      return System().GetViewMode() == 1 && View() && View()->IsShownOnScreen() &&
             View()->FindVisual(device) != nullptr;
    });
  }
  static bool BackToDesign() {
    Press(kDesign);
    if (!WaitFor([] { return System().GetRunMode() == CscSystem::kDesign; })) return false;
    Press(kSystem);
    return WaitFor([] { return System().GetViewMode() == 0; });
  }

  fs::path folder_;
};

bool On(CsoObject* device) { return dynamic_cast<CsdDevice*>(device)->IsOn(); }

// The property window that is open, or null.
CdgPObject* OpenPropertyWindow() {
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* window = dynamic_cast<CdgPObject*>(top); window && !window->IsBeingDeleted()) return window;
  return nullptr;
}

// "When the button is pressed, switch on the LED until the button is free."
TEST_F(WorksheetSystems, APushButtonLightsAnLedWhilePressed) {
  CsoObject* button = PlaceFromTile(kInputs, kCreateInputs, 5, wxPoint(120, 120));
  CsoObject* led = PlaceFromTile(kOutputs, kCreateOutputs, 1, wxPoint(120, 400));
  auto* module = dynamic_cast<CsmModule*>(PlaceFromTile(kInstructions, kCreateInstructions, 0, wxPoint(460, 260)));
  ASSERT_TRUE(button && led && module);
  ASSERT_TRUE(DropOutput(module, led));
  const int32_t ledKind = led->GetKind();

  CdgICondition* when = DropCondition(module, kCsvPort1, button);
  ASSERT_NE(when, nullptr);
  ChooseTest(when, "is pressed");
  ASSERT_TRUE(WaitFor([&] { return Sentence(module, 0).rfind("When the button is pressed, ", 0) == 0; }))
      << Sentence(module, 0);
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([] { return OpenDialog<CdgIBase>() == nullptr; }));
  ASSERT_TRUE(WaitFor([] { return System().GetChangeCause() == kUndoCondition; }));

  CdgICondition* until = DropCondition(module, kCsvPort2, button);
  ASSERT_NE(until, nullptr);
  const std::string dropped = Sentence(module, 0);
  ChooseTest(until, "is free");
  ASSERT_TRUE(WaitFor([&] { return Sentence(module, 0).find("until the button is free") != std::string::npos; }))
      << Sentence(module, 0);
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([] { return OpenDialog<CdgIBase>() == nullptr; }));
  ASSERT_TRUE(WaitFor([] { return System().GetChangeCause() == kUndoCondition; }));
  const std::string whilePressed = Sentence(module, 0);
  EXPECT_EQ(whilePressed, "When the button is pressed, switch on the LED until the button is free.");
  ASSERT_NO_FATAL_FAILURE(ExpectUndoTakesBackOneChange(dropped, whilePressed));

  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen("button and LED.wqs"));
  EXPECT_EQ(Sentence(TheModule(), 0), whilePressed);
  button = FirstOfType(CsoTypeSwitch);
  led = FirstOfKind(ledKind);
  ASSERT_TRUE(button && led);
  // The When tab dropped on the button again opens its test as it is; Escape leaves nothing
  // to save.
  CdgICondition* again = DropCondition(TheModule(), kCsvPort1, button);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(CloseDialogByEscape());
  EXPECT_EQ(Sentence(TheModule(), 0), whilePressed);
  EXPECT_FALSE(Doc().IsModified()) << "nothing to save after looking at a test";
  ASSERT_TRUE(RunInTheScene(button));
  wxUIActionSimulator sim;
  MoveTo(View(), CentreOf(button));
  EXPECT_FALSE(On(led)) << "dark until pressed";
  sim.MouseDown();
  EXPECT_TRUE(WaitFor([&] { return On(led); })) << "lit while pressed";
  sim.MouseUp();
  EXPECT_TRUE(WaitFor([&] { return !On(led); })) << "dark again when released";
  ASSERT_TRUE(BackToDesign());
  EXPECT_FALSE(Doc().IsModified()) << "a run edits nothing";
}

// The Counter tile's module counts the presses of the button on the tile's counter; a
// second module switches the LED on when the counter is 5.
TEST_F(WorksheetSystems, ACounterCountsFivePressesThenSwitchesAnOutputOn) {
  CsoObject* button = PlaceFromTile(kInputs, kCreateInputs, 5, wxPoint(120, 100));
  CsoObject* led = PlaceFromTile(kOutputs, kCreateOutputs, 1, wxPoint(120, 440));
  CsoObject* counter = PlaceFromTile(kInstructions, kCreateInstructions, 4, wxPoint(300, 270));
  CsmModule* counting = TheModule();
  ASSERT_TRUE(button && led && counter && counting);
  ASSERT_NE(counter, counting) << "the tile makes the module and its counter";
  // An undo or a reopening makes new objects: they are found again by these.
  const int32_t counterType = counter->GetObjectType(), ledKind = led->GetKind();
  Drag(CentreOf(counting), wxPoint(520, 120));

  // The counting tab dropped on the button: the counting dialog, its event by the keys.
  ASSERT_TRUE(SelectModule(counting));
  Drag(PartOf(counting, kCsvPort4), CentreOf(button));
  auto* dialog = WaitForDialog<CdgICounter>();
  ASSERT_NE(dialog, nullptr);
  const std::string dropped = Sentence(counting, 0);
  EXPECT_EQ(dropped.rfind("Count how many times the button condition?", 0), 0u) << dropped;
  auto* events = wxDynamicCast(dialog->FindWindow(CdgICounter::kIdEvent), wxComboBox);
  ASSERT_NE(events, nullptr);
  const int pressed = events->FindString("gets pressed");
  ASSERT_GT(pressed, 0);
  StepRows(events, pressed - std::max(events->GetSelection(), 0));
  ASSERT_TRUE(WaitFor([&] { return Sentence(counting, 0).find("the button gets pressed") != std::string::npos; }))
      << Sentence(counting, 0);
  const std::string counted = Sentence(counting, 0);
  EXPECT_EQ(counted.rfind("Count how many times the button gets pressed", 0), 0u) << counted;
  ASSERT_TRUE(CloseDialogByEscape());
  ASSERT_TRUE(WaitFor([] { return System().GetChangeCause() == kUndoCounting; }));
  EXPECT_EQ(UndoItem(), "Undo 'counting'\tCtrl+Z");
  ASSERT_NO_FATAL_FAILURE(ExpectUndoneAndRedone(
      [] { return Sentence(dynamic_cast<CsmModule*>(FirstOfType(CsoTypeModule)), 0); }, dropped, counted));

  // "When the counter is equal to 5, switch on the LED ..."
  counter = FirstOfType(counterType);
  led = FirstOfKind(ledKind);
  auto* lighting = dynamic_cast<CsmModule*>(PlaceFromTile(kInstructions, kCreateInstructions, 0, wxPoint(520, 400)));
  ASSERT_NE(lighting, nullptr);
  ASSERT_TRUE(DropOutput(lighting, led));
  CdgICondition* when = DropCondition(lighting, kCsvPort1, counter);
  ASSERT_NE(when, nullptr);
  ASSERT_NO_FATAL_FAILURE(CompareWith(when, lighting, "is equal to", "5"));
  const std::string atFive = Sentence(lighting, 0);
  EXPECT_EQ(atFive.rfind("When the counter is equal to 5, switch on the LED", 0), 0u) << atFive;

  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen("five presses.wqs"));
  button = FirstOfType(CsoTypeSwitch);
  led = FirstOfKind(ledKind);
  counter = FirstOfType(counterType);
  ASSERT_TRUE(button && led && counter);
  ASSERT_TRUE(RunInTheScene(button));
  auto count = [&] {
    CxxTString text;
    dynamic_cast<CsdDevice*>(counter)->GetValueText(text);
    return Text(text);
  };
  wxUIActionSimulator sim;
  for (int press = 1; press <= 5; ++press) {
    EXPECT_FALSE(On(led)) << "dark before press " << press;
    // Each press a little beside the last, so that two are never one double click.
    MoveTo(View(), CentreOf(button) + wxPoint(press % 2 ? -8 : 8, 0));
    sim.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return count() == std::to_string(press); })) << press << ": " << count();
    sim.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !On(button); }));
  }
  EXPECT_TRUE(WaitFor([&] { return On(led); })) << "lit at the fifth press";
  ASSERT_TRUE(BackToDesign());
}

// "Flash the LED 10 times.": 0.5 seconds on and 0.5 off by the pulse dialog's slider, the
// count typed into the condition dialog that "Pulses..." opens. A module goes back to its
// first sentence, so the lone sentence flashes on and on; a second sentence that never ends
// stops the flashing after the tenth.
TEST_F(WorksheetSystems, AnLedFlashesHalfASecondOnAndOffTenTimesThenStops) {
  CsoObject* led = PlaceFromTile(kOutputs, kCreateOutputs, 1, wxPoint(120, 300));
  auto* module = dynamic_cast<CsmModule*>(PlaceFromTile(kInstructions, kCreateInstructions, 2, wxPoint(460, 260)));
  ASSERT_TRUE(led && module);
  ASSERT_TRUE(DropOutput(module, led));
  const std::string flash = Sentence(module, 0);
  EXPECT_EQ(flash.rfind("Flash the LED", 0), 0u) << flash;
  const int32_t ledKind = led->GetKind();
  // The pulse's times as the sentence holds them.
  auto times = [] {
    uint32_t on = 0;
    int32_t onPart = 0, offPart = 0;
    CxxTString total, pulses;
    if (!TheModule()->GetPulseSettings(on, onPart, offPart, total, pulses)) return std::string("none");
    return std::to_string(on) + " ms " + std::to_string(onPart) + ":" + std::to_string(offPart);
  };
  EXPECT_EQ(times(), "1000 ms 1:1") << "a second on, a second off";

  // The pulse label switches the outputs' link mode; as it goes on, the dialog opens. A
  // second click goes to another place of the label, so that it is no double click.
  auto openPulse = [&] {
    EXPECT_TRUE(SelectModule(TheModule()));
    CcdView* list = View()->GetVisualList();
    const RECT label = CcvEditingOf(*View()).GetPartRect(View()->FindVisual(TheModule()), kCsvPort4);
    const int32_t y = (label.top + label.bottom) / 2;
    if (list->GetLinkMode() == 3) {
      ClickAt(View(), Client(POINT{label.left + 2, y}));
      EXPECT_TRUE(WaitFor([&] { return list->GetLinkMode() == 0; }));
    }
    ClickAt(View(), Client(POINT{(label.left + label.right) / 2, y}));
    return WaitForDialog<CdgIPulse>();
  };
  // The ON time slider by its keys: Home is the shortest time, each Right the next.
  auto setOnTime = [&](CdgIPulse* dialog, int rights) {
    auto* on = wxDynamicCast(dialog->FindWindow(CdgIPulse::kIdOnSlider), wxSlider);
    ASSERT_NE(on, nullptr);
    on->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == on; }));
    PressKey(WXK_HOME);
    for (int i = 0; i < rights; ++i) PressKey(WXK_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return on->GetValue() == rights; })) << on->GetValue();
  };
  // "Pulses..." hides the pulse dialog and opens the condition dialog on the count.
  auto pressPulses = [&](CdgIPulse* dialog) -> CdgICondition* {
    wxWindow* button = dialog->FindWindow(CdgIPulse::kIdAddPulses);
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    ClickAt(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    CdgICondition* condition = WaitForDialog<CdgICondition>();
    EXPECT_NE(condition, nullptr) << "\"Pulses...\" opens the count";
    if (condition) {
      EXPECT_TRUE(condition->FindWindow(kIdCount)->IsShownOnScreen());
    }
    return condition;
  };
  auto shown = [](wxWindow* dialog, int id) {
    CxxTString text;
    CaaDialog::GetItemText(dialog, id, text);
    return text.ToStdStringUtf8();
  };
  CdgIPulse* pulse = openPulse();
  ASSERT_NE(pulse, nullptr);
  setOnTime(pulse, 2);  // 0.5 seconds
  ASSERT_TRUE(WaitFor([&] { return times() == "500 ms 1:1"; })) << times();
  EXPECT_NE(shown(pulse, CdgIPulse::kIdOnText).find("0.5"), std::string::npos) << shown(pulse, CdgIPulse::kIdOnText);
  EXPECT_EQ(Sentence(module, 0), flash) << "the sentence names no times";
  ASSERT_TRUE(CloseDialogByEscape());
  ASSERT_TRUE(WaitFor([] { return System().GetChangeCause() == kUndoPulses; }));
  ASSERT_NO_FATAL_FAILURE(ExpectUndoneAndRedone(times, "1000 ms 1:1", "500 ms 1:1"));

  // The count typed key by key is the sentence's as it is typed; Escape keeps it.
  pulse = openPulse();
  ASSERT_NE(pulse, nullptr);
  CdgICondition* count = pressPulses(pulse);
  ASSERT_NE(count, nullptr);
  EXPECT_NE(Sentence(TheModule(), 0), flash) << "the sentence ends on a count";
  wxWindow* countEdit = count->FindWindow(kIdCount);
  ClickAt(countEdit, wxPoint(countEdit->GetSize().x / 2, countEdit->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == countEdit; }));
  PressKey('A', wxMOD_CONTROL);
  TypeText("10");
  const std::string tenTimes = "Flash the LED 10 times.";
  ASSERT_TRUE(WaitFor([&] { return Sentence(TheModule(), 0) == tenTimes; })) << Sentence(TheModule(), 0);
  ASSERT_TRUE(CloseDialogByEscape());
  EXPECT_EQ(Sentence(TheModule(), 0), tenTimes) << "Escape keeps the typed count";

  // The pulse dialog shows seconds: ten pulses of 0.5 + 0.5 seconds take 10 seconds. A
  // second "Pulses..." opens the count as the sentence has it.
  pulse = openPulse();
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(shown(pulse, CdgIPulse::kIdTotal), "10 seconds");
  EXPECT_EQ(shown(pulse, CdgIPulse::kIdPulses), "10");
  count = pressPulses(pulse);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(shown(count, kIdCount), "10");
  ASSERT_TRUE(CloseDialogByEscape());
  EXPECT_EQ(Sentence(TheModule(), 0), tenTimes);

  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen("flashing LED.wqs"));
  EXPECT_EQ(Sentence(TheModule(), 0), tenTimes);
  EXPECT_EQ(times(), "500 ms 1:1");
  // Looking at the count the sentence has already edits nothing.
  pulse = openPulse();
  ASSERT_NE(pulse, nullptr);
  ASSERT_NE(pressPulses(pulse), nullptr);
  ASSERT_TRUE(CloseDialogByEscape());
  EXPECT_FALSE(Doc().IsModified()) << "nothing to save after \"Pulses...\" on a count of 10";

  // Counted by the LED's changes at the run's steps, not when a loaded machine gets to look;
  // the flashes, not a clock, are counted.
  led = FirstOfKind(ledKind);
  ASSERT_NE(led, nullptr);
  class Flashes : public CWrenDocListener {
   public:
    explicit Flashes(CsoObject* led) : led_(led), lit_(On(led)) { Doc().AddListener(this); }
    ~Flashes() override { Doc().RemoveListener(this); }
    void OnDocumentUpdate(const void*, int32_t hint, CsoObject*) override {
      if (hint < CWrenDoc::kHintStepRun || hint > CWrenDoc::kHintStepDesign || On(led_) == lit_) return;
      lit_ = !lit_;
      if (lit_) ++count;
    }
    void Reset() {
      count = 0;
      lit_ = On(led_);
    }
    int count = 0;

   private:
    CsoObject* led_;
    bool lit_;
  } flashes(led);
  ASSERT_TRUE(RunInTheScene(led));
  EXPECT_TRUE(WaitFor([&] { return flashes.count > 10; }))
      << flashes.count << " flashes: a lone sentence starts again";
  ASSERT_TRUE(BackToDesign());

  // "Add instruction" in the module's menu, and the Pause tile for the new sentence, which
  // never ends.
  module = TheModule();
  CaaPopupMenu::SetTestChooser([](const CaaPopupMenu&) { return 51165; });
  ClickAt(View(), CentreOf(module), wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(WaitFor([&] { return module->GetLineCount() == 2; }));
  CaaPopupMenu::SetTestChooser([](const CaaPopupMenu&) { return 0; });
  CcmCreatePopup* tiles = AwaitTiles(kCreateInstructions);
  ASSERT_NE(tiles, nullptr);
  ClickEntry(tiles, 9);  // Pause
  ASSERT_TRUE(WaitFor([&] { return Sentence(module, 1) != "" && module->GetCurrentLine() &&
                                   module->GetCurrentLine()->GetKind() == 12; }))
      << Sentence(module, 1);
  ASSERT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() == nullptr; }));
  const std::string waiting = Sentence(module, 1);
  EXPECT_NE(waiting.find('?'), std::string::npos) << waiting;
  // The Until tab dropped in empty space: the pause waits for nothing and never ends.
  ASSERT_TRUE(SelectModule(module));
  Drag(PartOf(module, kCsvPort2), wxPoint(700, 520));
  ASSERT_TRUE(WaitFor([&] { return Sentence(module, 1) != waiting; })) << Sentence(module, 1);
  const std::string stop = Sentence(module, 1);
  EXPECT_EQ(stop, "Stop.");
  EXPECT_EQ(Sentence(module, 0), tenTimes);

  flashes.Reset();
  ASSERT_TRUE(RunInTheScene(led));
  // Ten flashes take ten seconds of the run; the module then waits in its second sentence.
  ASSERT_TRUE(WaitFor([&] { return module->GetWorkspace() && module->GetWorkspace()->GetIndex() == 1; }))
      << flashes.count;
  const int32_t stopped = System().GetElapsed();
  EXPECT_GE(stopped, 9500) << "ten pulses of a second";
  ASSERT_TRUE(WaitFor([&] { return System().GetElapsed() > stopped + 3000; }));
  EXPECT_EQ(flashes.count, 10);
  EXPECT_FALSE(On(led)) << "the flashing stops";
  EXPECT_EQ(module->GetWorkspace()->GetIndex(), 1);
  ASSERT_TRUE(BackToDesign());
}

// "When it is warmer than 25, switch on the fan until it is cooler than 20.": in the run the
// pupil types the temperatures into the sensor's window key by key, each ended by Enter.
TEST_F(WorksheetSystems, AFanRunsAboveTwentyFiveAndStopsBelowTwenty) {
  CsoObject* sensor = PlaceFromTile(kInputs, kCreateInputs, 8, wxPoint(120, 120));
  CsoObject* motor = PlaceFromTile(kOutputs, kCreateOutputs, 7, wxPoint(120, 400));
  auto* module = dynamic_cast<CsmModule*>(PlaceFromTile(kInstructions, kCreateInstructions, 0, wxPoint(460, 260)));
  ASSERT_TRUE(sensor && motor && module);
  ASSERT_TRUE(DropOutput(module, motor));
  CdgICondition* when = DropCondition(module, kCsvPort1, sensor);
  ASSERT_NE(when, nullptr);
  const std::string dropped = Sentence(module, 0);
  ASSERT_NO_FATAL_FAILURE(CompareWith(when, module, "warmer than", "25"));
  const std::string above = Sentence(module, 0);
  EXPECT_EQ(above.rfind("When it is warmer than 25", 0), 0u) << above;
  EXPECT_NE(above.find("switch on the motor"), std::string::npos) << above;
  ASSERT_NO_FATAL_FAILURE(ExpectUndoTakesBackOneChange(dropped, above));
  // The undone document has new objects in the old places.
  module = TheModule();
  sensor = FirstOfType(CsoTypeLevel);
  CdgICondition* until = DropCondition(module, kCsvPort2, sensor);
  ASSERT_NE(until, nullptr);
  ASSERT_NO_FATAL_FAILURE(CompareWith(until, module, "cooler than", "20"));
  const std::string fan = Sentence(module, 0);
  EXPECT_NE(fan.find("until it is cooler than 20"), std::string::npos) << fan;

  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen("warm fan.wqs"));
  EXPECT_EQ(Sentence(TheModule(), 0), fan);
  sensor = FirstOfType(CsoTypeLevel);
  motor = FirstOfType(CsoTypeMotor);
  ASSERT_TRUE(sensor && motor);
  ASSERT_TRUE(RunInTheScene(sensor));
  auto level = [&] {
    CsdDeviceValue value;
    dynamic_cast<CsdDevice*>(sensor)->GetValue(value);
    double number = -1;
    value.GetNumber(number);
    return number;
  };
  // A press on the sensor opens its window; each temperature goes over the last, key by
  // key, and Enter ends it.
  ClickAt(View(), CentreOf(sensor));
  CdgPObject* window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = OpenPropertyWindow()) && window->IsShownOnScreen(); }));
  wxWindow* edit = window->FindWindow(CdgValueWindow::kIdValue);
  ASSERT_NE(edit, nullptr);
  struct Step {
    const char* typed;
    bool on;
  };
  for (const Step& step : {Step{"30", true}, Step{"22", true}, Step{"18", false}, Step{"24", false}}) {
    SCOPED_TRACE(step.typed);
    ClickAt(edit, wxPoint(edit->GetSize().x / 2, edit->GetSize().y / 2));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; }));
    PressKey('A', wxMOD_CONTROL);
    TypeText(step.typed);
    PressKey(WXK_RETURN);
    const double typed = std::stod(step.typed);
    ASSERT_TRUE(WaitFor([&] { return level() == typed; })) << level();
    // The fan has seen the temperature once the run clock has moved on a step.
    const int32_t at = System().GetElapsed();
    ASSERT_TRUE(WaitFor([&] { return System().GetElapsed() > at + 200; }));
    EXPECT_EQ(On(motor), step.on) << "at " << step.typed;
  }
  PressKey(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return OpenPropertyWindow() == nullptr; }));
  ASSERT_TRUE(BackToDesign());
  EXPECT_FALSE(Doc().IsModified()) << "values typed in a run are no edit";
}

}  // namespace
