// The Inputs, Outputs and Values panels over the program's own document, opened from the
// View menu's commands and driven with the mouse and keyboard.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/logic/doc_commands.h"
#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "boards/board/board_face.h"
#include "dialogs/object/io_panels.h"
#include "link/device_list.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/router.h"
#include "platform/folders.h"
#include "platform/text_codec.h"
#include "scene/devices/motors.h"
#include "scene/devices/device.h"
#include "scene/objects/entity.h"
#include "scene/objects/scene_object.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "tools/simboard/sim_board.h"
#include "shell/forwarders/app_forwarders.h"
#include "uikit/app/command_ids.h"
#include "uikit/dialog/item_place.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/testing/window_test.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

// The kCmd values are menu commands, turned into wx ids by CaaWxId before they are sent. The kCode
// values go to CreateObjectByCode, and some are written as characters: '%' is 37 and 'G' is 71.
constexpr int32_t kCmdInputs = 32780;
constexpr int32_t kCmdOutputs = 32781;
constexpr int32_t kCmdValues = 32782;
constexpr int32_t kCodePushButton = 14;
constexpr int32_t kCodeLightLevel = 23;
constexpr int32_t kCodeTimer = '%';
constexpr int32_t kCodeLamp = 27;
constexpr int32_t kCodeMotor = 32;
constexpr int32_t kCodeLedDisplay = 'G';

CscSystem& System() {
  return *Doc().GetSystem();
}

// Posts the command instead of handling it, so Choose returns before the command has run. A caller
// has to wait for the panel before it uses it.
void Choose(int32_t command) {
  wxCommandEvent event(wxEVT_MENU, CaaWxId(command));
  wxPostEvent(&Frame(), event);
}

// Null until the panel is both in the document's list and shown on screen, which makes it fit as a
// WaitFor condition. The pointer goes stale when the panel is closed or replaced by a second
// opening, so it must be fetched again then.
template <class Panel>
Panel* OpenedPanel() {
  Panel* panel = Doc().FindDialog<Panel>();
  return panel && panel->IsShownOnScreen() ? panel : nullptr;
}

// Goes through the document's dialogs whether or not they are shown, so it tells a closed panel
// from a hidden one and two panels from one, which OpenedPanel can't.
template <class Panel>
int PanelCount() {
  int count = 0;
  for (CxDocumentDialog* dialog : Doc().GetDialogs())
    if (dynamic_cast<Panel*>(dialog)) ++count;
  return count;
}

wxWindow* Item(wxWindow* panel, int id) {
  return CaaFindItem(panel, id);
}

// False for a missing item as well as for a hidden one, so a check that expects false does not
// prove that the control exists.
bool ShownItem(wxWindow* panel, int id) {
  wxWindow* item = Item(panel, id);
  return item && item->IsShown();
}

// A text control keeps its content in its value and not its label, so it is tried first. A missing
// item gives an empty string.
std::string TextOf(wxWindow* panel, int id) {
  wxWindow* item = Item(panel, id);
  if (!item) return {};
  if (auto* edit = dynamic_cast<wxTextCtrl*>(item)) return edit->GetValue().ToStdString();
  return item->GetLabel().ToStdString();
}

// Clicks the middle of the item: one of 80 by 24 is clicked at (40, 12). A failed ASSERT leaves
// just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void ClickItem(wxWindow* panel, int id) {
  wxWindow* item = Item(panel, id);
  ASSERT_NE(item, nullptr);
  const wxSize size = item->GetClientSize();
  ClickAt(item, wxPoint(size.x / 2, size.y / 2));
}

// The device's current value, read afresh at each call so that it can be polled. An object that is
// no device gives a default-built value.
CsdDeviceValue ValueOf(CsoObject* object) {
  CsdDeviceValue value;
  if (auto* device = dynamic_cast<CsdDevice*>(object)) device->GetValue(value);
  return value;
}

// Formats the current value with the device's own ValueToText. The tests compare a row's text with
// this, so they need no fixed wording for a state or a number.
std::string ValueTextOf(CsoObject* object) {
  CxxTString text;
  if (auto* device = dynamic_cast<CsdDevice*>(object)) device->ValueToText(text, ValueOf(object));
  return text.ToStdStringUtf8();
}

void ClickSpin(wxWindow* panel, int id, bool up) {
  ClickSpinArrow(Item(panel, id), up);
}

// -1e9 stands for a value that holds no number. It can't pass for a step in the tests: they wait
// for the old number plus or minus a step, which -1e9 itself never equals.
double NumberOf(const CsdDeviceValue& value) {
  double number = 0;
  return value.GetNumber(number) ? number : -1e9;
}

// Reads GetOnValue, not the current value as ValueOf does: for a light level this is its
// threshold, for a timer its time.
double OnNumberOf(CsoObject* object) {
  CsdDeviceValue value;
  if (auto* device = dynamic_cast<CsdDevice*>(object)) device->GetOnValue(value);
  return NumberOf(value);
}

// Works on the program's own document, so each test's panels and mode have to be cleared away
// before the next one starts.
class IoPanels : public MainWindowTest {
 protected:
  void TearDown() override {
    // The three panel types are cast to their common base so that one loop can close them.
    // FindDialog gives null for a panel that isn't open, and the loop skips it.
    for (CdgGroup* panel : {static_cast<CdgGroup*>(Doc().FindDialog<CdgInputs>()),
                            static_cast<CdgGroup*>(Doc().FindDialog<CdgOutputs>()),
                            static_cast<CdgGroup*>(Doc().FindDialog<CdgValues>())})
      if (panel) panel->DestroyDialogWindow();
    // Handles what closing the panels left in the event queue before the mode changes under them.
    Pump();
    Doc().SetModeDesign();
    Doc().SetModified(false);
  }
};

// Escape closes the panel, as its hidden Cancel button would.
TEST_F(IoPanels, EscapeClosesThePanel) {
  // Gives the Inputs panel a row to show.
  ASSERT_NE(System().CreateObjectByCode(kCodePushButton), nullptr);
  Choose(kCmdInputs);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgInputs>() != nullptr; }));
  // The key goes to whichever window has the focus, so the panel must be in front before Escape is
  // pressed.
  ASSERT_TRUE(BringToFront(OpenedPanel<CdgInputs>()));
  PressKey(WXK_ESCAPE);
  EXPECT_TRUE(WaitFor([] { return PanelCount<CdgInputs>() == 0; }));
}

// The panel open while the tool bar's buttons switch between Design and Run lays its rows
// out again for the mode: the names and the column headers stand apart.
TEST_F(IoPanels, TheInputsPanelLaysItsRowsOutAgainAfterEachChangeOfMode) {
  const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / "Exercises" / "Greenhouse fan.wqs";
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  Choose(kCmdInputs);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgInputs>() != nullptr; }));
  CdgInputs* panel = OpenedPanel<CdgInputs>();
  ASSERT_TRUE(WaitUntilSettled(panel));
  // A clean layout here means that a fault found in the loop below came with a change of mode.
  ASSERT_TRUE(LayoutFaultsNow(panel).empty()) << "before any change";
  struct Step {
    int32_t command;
    bool design;
    const char* shot;
  };
  // Run, Design and Run again cover both directions, and the second Run shows whether the pass
  // through Design left anything behind in the rows.
  for (const Step& step : {Step{kCmdRun, false, "inputs_panel_run"}, Step{kCmdDesign, true, "inputs_panel_design"},
                           Step{kCmdRun, false, "inputs_panel_run_again"}}) {
    ClickToolBarButton(step.command);
    // Waits for the system's mode and for the panel's own rows. In Run the name is a plain text
    // and in Design an edit, so nameText tells which layout the panel has reached; the mode alone
    // could change while the old rows still stand.
    ASSERT_TRUE(WaitFor([&] {
      return System().IsDesignMode() == step.design &&
             ShownItem(panel, panel->RowControls(0).nameText) == !step.design;
    })) << step.shot;
    ASSERT_TRUE(WaitUntilSettled(panel));
    ASSERT_TRUE(WaitUntilHandled());
    SaveScreenshot(WaitForSteadyScreen(panel, true), step.shot);
    std::string faults;
    // Gathers the faults into one message, and the EXPECT after it lets the remaining steps run
    // even when this one fails.
    for (const std::string& fault : LayoutFaultsNow(panel)) faults += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << step.shot << faults;
  }
}

TEST_F(IoPanels, InputsPanelSetsTheSwitchAndTheLevelWhileSimulating) {
  CsoObject* button = System().CreateObjectByCode(kCodePushButton);
  CsoObject* level = System().CreateObjectByCode(kCodeLightLevel);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(level, nullptr);
  // The object's type decides which controls its row shows, and the checks on the two rows below
  // rest on these two types.
  ASSERT_EQ(button->GetObjectType(), CsoTypeSwitch);
  ASSERT_EQ(level->GetObjectType(), CsoTypeLevel);

  // Design: thresholds; the switch shows no state button, the level its threshold edit.
  wxUpdateUIEvent update(CaaWxId(kCmdInputs));
  // Unlike Choose, this handles the event before it returns, so the answer can be read on the next
  // line. A new update event starts out not enabled, so true means that a handler enabled it.
  Frame().ProcessWindowEvent(update);
  EXPECT_TRUE(update.GetEnabled());
  Choose(kCmdInputs);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgInputs>() != nullptr; }));
  CdgInputs* panel = OpenedPanel<CdgInputs>();
  EXPECT_TRUE(panel->IsThresholdMode());
  // RowControls gives control ids, not windows. That is why first and second can still be used
  // after the panel has been replaced further down.
  const CdgRowControls first = panel->RowControls(0);
  const CdgRowControls second = panel->RowControls(1);
  EXPECT_FALSE(ShownItem(panel, first.stateButton));
  EXPECT_TRUE(ShownItem(panel, first.nameEdit));
  EXPECT_TRUE(ShownItem(panel, second.valueEdit));
  // Rows count from 0, so with two objects row 2 is the first empty one.
  EXPECT_FALSE(ShownItem(panel, panel->RowControls(2).nameEdit)) << "an empty row is hidden";
  EXPECT_TRUE(ShownItem(panel, CdgGroup::kIdThresholdHeader));
  EXPECT_FALSE(ShownItem(panel, CdgGroup::kIdStateHeader));

  // Opening it again leaves one panel.
  Choose(kCmdInputs);
  // The command replaces an open panel with a new one, so the wait is for a different pointer and
  // a count of one. The old pointer is compared here but not followed.
  ASSERT_TRUE(WaitFor([&] {
    return OpenedPanel<CdgInputs>() && OpenedPanel<CdgInputs>() != panel &&
           PanelCount<CdgInputs>() == 1;
  }));
  panel = OpenedPanel<CdgInputs>();

  // Run, started: state mode; the button presses the switch, a typed level sets the level.
  Doc().SetModeRun();
  Doc().OnStart();
  ASSERT_TRUE(WaitFor([] { return System().IsSimulating(); }));
  // The panel changes after the system does, so its mode and then its state button are waited for
  // before anything is clicked.
  ASSERT_TRUE(WaitFor([&] { return !panel->IsThresholdMode(); }));
  ASSERT_TRUE(WaitFor([&] { return ShownItem(panel, first.stateButton); }));
  EXPECT_TRUE(ShownItem(panel, first.nameText));
  EXPECT_FALSE(ShownItem(panel, first.nameEdit));
  EXPECT_TRUE(ShownItem(panel, CdgGroup::kIdStateHeader));
  ASSERT_TRUE(BringToFront(panel));
  // The state is compared with the one before the click, so the test does not depend on which
  // state a new switch starts in.
  const int32_t before = ValueOf(button).GetState();
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, first.stateButton));
  ASSERT_TRUE(WaitFor([&] { return ValueOf(button).GetState() != before; }))
      << "the switch did not follow its button";
  // The device changes first and the button's text may come later, so the text gets a wait of its
  // own.
  ASSERT_TRUE(WaitFor([&] { return TextOf(panel, first.stateButton) == ValueTextOf(button); }));

  ASSERT_TRUE(ShownItem(panel, second.valueEdit));
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, second.valueEdit));
  // Selects the old text so that the typing replaces it; otherwise 60 would be added to it, as 50
  // would become 5060. No Enter follows, so the level must follow the edit as it stands.
  PressKey('A', wxMOD_CONTROL);
  TypeText("60");
  ASSERT_TRUE(WaitFor([&] {
    double number = 0;
    return ValueOf(level).GetNumber(number) && number == 60.0;
  })) << "the level did not follow its edit: "
      << ValueTextOf(level);
  SaveScreenshot(WaitForSteadyScreen(panel, true), "io_panels/inputs-run");

  // Back in Design the panel goes back to thresholds.
  Doc().SetModeDesign();
  ASSERT_TRUE(WaitFor([&] { return panel->IsThresholdMode(); }));
  EXPECT_FALSE(ShownItem(panel, first.stateButton));
}

// The spin beside a row's value edit steps the value as the row's device steps it: a light
// level's threshold in Design and its level while simulating by one, a timer's time by a
// second. Rows without an edit show no spin.
TEST_F(IoPanels, TheSpinsStepTheRowsValues) {
  CsoObject* button = System().CreateObjectByCode(kCodePushButton);
  CsoObject* level = System().CreateObjectByCode(kCodeLightLevel);
  // The timer gets no row in the Inputs panel, where row 2 stays empty; it appears in the Values
  // panel at the end of the test.
  CsoObject* timer = System().CreateObjectByCode(kCodeTimer);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(level, nullptr);
  ASSERT_NE(timer, nullptr);
  Choose(kCmdInputs);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgInputs>() != nullptr; }));
  CdgInputs* inputs = OpenedPanel<CdgInputs>();
  ASSERT_TRUE(inputs->IsThresholdMode());
  const CdgRowControls switchRow = inputs->RowControls(0);
  const CdgRowControls levelRow = inputs->RowControls(1);
  EXPECT_EQ(levelRow.spin, 1624);
  EXPECT_FALSE(ShownItem(inputs, switchRow.spin)) << "a switch has no value edit";
  EXPECT_FALSE(ShownItem(inputs, inputs->RowControls(2).spin)) << "an empty row is hidden";
  ASSERT_TRUE(ShownItem(inputs, levelRow.spin));
  ASSERT_TRUE(BringToFront(inputs));
  SaveScreenshot(WaitForSteadyScreen(inputs, true), "io_panels/inputs-design");

  // In Design the spin changes the threshold, so the starting number comes from the on value and
  // not from the current level.
  const double threshold = OnNumberOf(level);
  ASSERT_NO_FATAL_FAILURE(ClickSpin(inputs, levelRow.spin, true));
  ASSERT_TRUE(WaitFor([&] { return OnNumberOf(level) == threshold + 1; }))
      << threshold << " became " << OnNumberOf(level);
  // Two steps down from threshold + 1 end below the start: 50 goes to 51 and then to 49. One step
  // would merely undo the first click.
  ASSERT_NO_FATAL_FAILURE(ClickSpin(inputs, levelRow.spin, false));
  ASSERT_NO_FATAL_FAILURE(ClickSpin(inputs, levelRow.spin, false));
  ASSERT_TRUE(WaitFor([&] { return OnNumberOf(level) == threshold - 1; }))
      << OnNumberOf(level);

  // While simulating the same spin steps the level itself.
  Doc().SetModeRun();
  Doc().OnStart();
  ASSERT_TRUE(WaitFor([] { return System().IsSimulating(); }));
  ASSERT_TRUE(WaitFor([&] { return !inputs->IsThresholdMode() && ShownItem(inputs, levelRow.spin); }));
  ASSERT_TRUE(BringToFront(inputs));
  // Read after the run has started, because the spin now steps the current level, which need not
  // equal the threshold.
  const double now = NumberOf(ValueOf(level));
  ASSERT_NO_FATAL_FAILURE(ClickSpin(inputs, levelRow.spin, true));
  ASSERT_TRUE(WaitFor([&] { return NumberOf(ValueOf(level)) == now + 1; }))
      << now << " became " << NumberOf(ValueOf(level));
  Doc().SetModeDesign();

  // A timer's time in the Values panel, a second a step.
  Choose(kCmdValues);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgValues>() != nullptr; }));
  CdgValues* values = OpenedPanel<CdgValues>();
  ASSERT_EQ(values->GetRowData(0)->object, timer);
  const CdgRowControls timerRow = values->RowControls(0);
  ASSERT_TRUE(WaitFor([&] { return ShownItem(values, timerRow.spin); }));
  ASSERT_TRUE(BringToFront(values));
  const double time = OnNumberOf(timer);
  ASSERT_NO_FATAL_FAILURE(ClickSpin(values, timerRow.spin, true));
  // The timer's time is kept in milliseconds, so one click of a second adds 1000: 5000 becomes
  // 6000.
  ASSERT_TRUE(WaitFor([&] { return OnNumberOf(timer) == time + 1000; }))
      << time << " became " << OnNumberOf(timer);
  SaveScreenshot(WaitForSteadyScreen(values, true), "io_panels/values-design");
}

// The reaction timer: its go light is on and its counter counts tenths until the button is
// pressed.
TEST_F(IoPanels, OutputsAndValuesFollowTheRunLive) {
  const fs::path sample =
      fs::path(PlatProgramDir()) / "Samples" / "Experiments" / "Reaction timer.wqs";
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  Pump();
  Doc().SetModeRun();
  // Both commands are queued before either is handled, so the wait below is for the two panels
  // together.
  Choose(kCmdOutputs);
  Choose(kCmdValues);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgOutputs>() && OpenedPanel<CdgValues>(); }));
  CdgOutputs* outputs = OpenedPanel<CdgOutputs>();
  CdgValues* values = OpenedPanel<CdgValues>();
  CdgRowData* light = outputs->GetRowData(0);
  CdgRowData* counter = values->GetRowData(0);
  ASSERT_NE(light->object, nullptr);
  ASSERT_NE(counter->object, nullptr);
  EXPECT_EQ(light->name, CxxTString(u"go light"));
  EXPECT_EQ(counter->name, CxxTString(u"tenths"));
  // An unused row still has its row data; its null object is what marks it as empty.
  EXPECT_EQ(outputs->GetRowData(1)->object, nullptr);
  const int lightButton = outputs->RowControls(0).stateButton;
  const int counterText = values->RowControls(0).valueText;
  EXPECT_TRUE(ShownItem(outputs, lightButton));
  EXPECT_TRUE(ShownItem(values, counterText));
  // Taken in Run mode but before OnStart, while the counter stands still.
  const std::string counterBefore = TextOf(values, counterText);

  Doc().OnStart();
  ASSERT_TRUE(WaitFor([] { return System().IsSimulating(); }));
  // The text must have changed and must match the device. The counter may move between the two
  // reads, which just costs another try, as both are read afresh each time.
  ASSERT_TRUE(WaitFor([&] {
    return TextOf(values, counterText) != counterBefore &&
           TextOf(values, counterText) == ValueTextOf(counter->object);
  })) << "the counter's row stayed at "
      << counterBefore;
  // It keeps counting in the panel.
  const std::string counted = TextOf(values, counterText);
  // A second change shows that the row goes on following the counter and was not merely refreshed
  // once at the start.
  ASSERT_TRUE(WaitFor([&] { return TextOf(values, counterText) != counted; }));
  SaveScreenshot(WaitForSteadyScreen(values, true), "io_panels/values-run");

  // The go light is on; the button pressed from the Inputs panel puts it out.
  ASSERT_TRUE(WaitFor([&] { return TextOf(outputs, lightButton) == ValueTextOf(light->object); }));
  // Kept after the row has matched the device, so that this is the lit text and not one left from
  // before the start. The check below needs the row to differ from it.
  const std::string lightOn = TextOf(outputs, lightButton);
  Choose(kCmdInputs);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgInputs>() != nullptr; }));
  CdgInputs* inputs = OpenedPanel<CdgInputs>();
  ASSERT_EQ(inputs->GetRowData(0)->name, CxxTString(u"button"));
  ASSERT_TRUE(BringToFront(inputs));
  ASSERT_NO_FATAL_FAILURE(ClickItem(inputs, inputs->RowControls(0).stateButton));
  ASSERT_TRUE(WaitFor([&] {
    return TextOf(outputs, lightButton) != lightOn &&
           TextOf(outputs, lightButton) == ValueTextOf(light->object);
  })) << "the light's row stayed at "
      << lightOn;
  ASSERT_TRUE(BringToFront(outputs));
  SaveScreenshot(WaitForSteadyScreen(outputs, true), "io_panels/outputs-run");
}

// Design: fifteen switches fill the twelve rows; a name typed into a row renames its switch,
// the State mode's button sets its starting state, and leaving the panel records one change.
TEST_F(IoPanels, InDesignThePanelRenamesAndSetsStartStatesAndRecordsOneChange) {
  // Three more than the panel has rows, so every row is filled and the last three switches have
  // none.
  std::vector<CsoObject*> switches;
  for (int i = 0; i < 15; ++i) switches.push_back(System().CreateObjectByCode(kCodePushButton));
  // Set to 0 after the switches are made, so that any other cause seen later comes from the panel.
  System().SetChangeCause(0);
  Choose(kCmdInputs);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgInputs>() != nullptr; }));
  CdgInputs* panel = OpenedPanel<CdgInputs>();
  for (int row = 0; row < CdgGroup::kRows; ++row) {
    EXPECT_EQ(panel->GetRowData(row)->object, switches[row]) << row;
    EXPECT_TRUE(ShownItem(panel, panel->RowControls(row).nameEdit)) << row;
  }

  ASSERT_TRUE(BringToFront(panel));
  // Row 2 holds switches[2], as the loop above checks, so the name and the state set here are
  // looked for on that switch.
  const CdgRowControls third = panel->RowControls(2);
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, third.nameEdit));
  PressKey('A', wxMOD_CONTROL);
  TypeText("door");
  auto* entity = dynamic_cast<CsoEntity*>(switches[2]);
  ASSERT_TRUE(WaitFor([&] { return entity->GetTitle() == CxxTString(u"door"); }));

  // "State" on the panel's context menu shows the state buttons.
  EXPECT_FALSE(ShownItem(panel, third.stateButton));
  bool opened = false;
  bool chosen = false;
  // Notes that the menu has opened, for the timer below. Skip lets the event go on to its other
  // handlers.
  auto note = [&](wxMenuEvent& event) {
    opened = true;
    event.Skip();
  };
  panel->Bind(wxEVT_MENU_OPEN, note);
  // An open context menu runs its own event loop, so the test can't go on to choose an entry. The
  // timer still fires inside that loop and presses the keys from there.
  wxTimer choose;
  choose.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // Ticks before the menu is open do nothing, and chosen is set before the keys are sent so that
    // a later tick doesn't send them twice.
    if (!opened || chosen) return;
    chosen = true;
    wxUIActionSimulator().Char(WXK_DOWN);
    wxUIActionSimulator().Char(WXK_RETURN);
  });
  choose.Start(100);
  const wxSize client = panel->GetClientSize();
  // Three pixels in from the bottom right corner, clear of the rows, so that the panel itself gets
  // the click: in a client area of 400 by 300 this is (397, 297).
  ClickAt(panel, wxPoint(client.x - 3, client.y - 3), wxMOUSE_BTN_RIGHT);
  const bool switched = WaitFor([&] { return !panel->IsThresholdMode(); });
  // The timer and the handler refer to locals of this test. They are taken off before the ASSERTs,
  // which could leave the test early with the panel still holding the handler.
  choose.Stop();
  panel->Unbind(wxEVT_MENU_OPEN, note);
  ASSERT_TRUE(opened) << "no context menu";
  ASSERT_TRUE(switched) << "State did not switch the panel";
  ASSERT_TRUE(WaitFor([&] { return ShownItem(panel, third.stateButton); }));
  CsdDeviceValue before;
  // GetSetting reads the starting state, which is what the button changes in Design, where nothing
  // is running.
  dynamic_cast<CsdDevice*>(switches[2])->GetSetting(before);
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, third.stateButton));
  ASSERT_TRUE(WaitFor([&] {
    CsdDeviceValue now;
    dynamic_cast<CsdDevice*>(switches[2])->GetSetting(now);
    return now.GetState() != before.GetState();
  })) << "the starting state did not follow the button";
  EXPECT_EQ(System().GetChangeCause(), 0) << "nothing is recorded while the panel is active";

  // Bringing the main window to the front takes the activation from the panel, and that records
  // the rename and the new state together as one change with cause 154.
  ASSERT_TRUE(BringToFront(&Frame()));
  ASSERT_TRUE(WaitFor([] { return System().GetChangeCause() == 154; }));
  EXPECT_TRUE(Doc().CanUndo());
}

// Check mode against the simulated board on a pseudo-terminal: a lamp's state button lights
// its pin, the display's lights all its LEDs, and a motor's level list drives it at once.
TEST_F(IoPanels, InCheckTheOutputRowsDriveTheBoard) {
  SimBoard sim;
  ASSERT_TRUE(sim.Open());
  sim.Start();
  CmbDeviceVItem previous, device;
  // The device in use before is kept so that the guard below can put it back.
  CmbioPort::Instance().GetDevice(previous);
  device.serial = 1;
  device.path = PlatUtf8ToUtf16(sim.PortPath());
  device.name = device.path;
  CmbioPort::Instance().SetDevice(device);
  // The destructor runs however the test ends, including at a failed ASSERT. It leaves Check and
  // closes the link before the simulated board stops, then restores the device. Being declared
  // after sim, it is destroyed before it.
  struct Unlink {
    SimBoard& sim;
    const CmbDeviceVItem& previous;
    ~Unlink() {
      Doc().SetModeDesign();
      CmbLink::Instance().Close();
      sim.Stop();
      CmbioPort::Instance().SetDevice(previous);
    }
  } unlink{sim, previous};

  auto* lamp = dynamic_cast<CsoEntity*>(System().CreateObjectByCode(kCodeLamp));
  CsoObject* motor = System().CreateObjectByCode(kCodeMotor);
  CsoObject* leds = System().CreateObjectByCode(kCodeLedDisplay);
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(motor, nullptr);
  ASSERT_NE(leds, nullptr);
  lamp->SetPin(1, CxxTString(u"1"), 1);
  auto* face = dynamic_cast<CcdBoardFace*>(AppGetFace());
  ASSERT_NE(face, nullptr);
  // The board's face is configured from the system's objects, so this comes after they are made
  // and the lamp has its pin, and before the link is opened.
  ASSERT_TRUE(face->Configure(&System()));
  ASSERT_TRUE(CmbLink::Instance().Open());
  // The link must have reached its running state before Check mode is chosen. Starting it takes
  // several exchanges with the board, hence the limit given here.
  ASSERT_TRUE(
      sim.WaitFor([] { return CmbioPort::Instance().GetState() == kCmbStateRunning; }, 10000));
  Doc().SetModeCheck();
  ASSERT_TRUE(System().IsRunning());

  Choose(kCmdOutputs);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgOutputs>() != nullptr; }));
  CdgOutputs* panel = OpenedPanel<CdgOutputs>();
  ASSERT_FALSE(panel->IsThresholdMode());
  ASSERT_EQ(panel->GetRowData(0)->object, lamp);
  ASSERT_EQ(panel->GetRowData(1)->object, motor);
  ASSERT_EQ(panel->GetRowData(2)->object, leds);
  ASSERT_TRUE(BringToFront(panel));

  // The first press puts 1023 on pin 1 and the second puts it back to 0, so the same button
  // switches the lamp on and off.
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, panel->RowControls(0).stateButton));
  ASSERT_TRUE(WaitFor([&] { return sim.OutputValue(1) == 1023; })) << sim.OutputValue(1);
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, panel->RowControls(0).stateButton));
  ASSERT_TRUE(WaitFor([&] { return sim.OutputValue(1) == 0; })) << sim.OutputValue(1);

  // The image has one bit for each of the 25 LEDs: three full bytes give 24, and the lowest bit of
  // b[6] is the last. The search covers the frames received so far, so it must be false before the
  // click for the wait after it to mean anything.
  auto allLit = [&] {
    for (const CmbFrame& f : sim.Received())
      if (f.Type() == kCmbDisplayImage && f.b[3] == 0xFF && f.b[4] == 0xFF && f.b[5] == 0xFF &&
          (f.b[6] & 1))
        return true;
    return false;
  };
  ASSERT_FALSE(allLit());
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, panel->RowControls(2).stateButton));
  ASSERT_TRUE(WaitFor(allLit)) << "the board's display was not lit whole";

  // The level list, stepped to 60 percent with the keyboard.
  auto* list = wxDynamicCast(Item(panel, panel->RowControls(1).valueEdit), wxComboBox);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->IsShown());
  // Looked up by its text, so the test does not depend on the order or number of the list's
  // entries.
  const int target = list->FindString("60");
  ASSERT_NE(target, wxNOT_FOUND);
  list->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
  // Steps towards the target from either side and waits for the selection to move before the next
  // key. With nothing selected the index is -1, so it starts downwards. A key without effect fails
  // the ASSERT and so ends the loop.
  while (list->GetSelection() != target) {
    const int before = list->GetSelection();
    PressKey(before < target ? WXK_DOWN : WXK_UP);
    ASSERT_TRUE(WaitFor([&] { return list->GetSelection() != before; })) << before;
  }
  auto* driven = dynamic_cast<CsdMotor*>(motor);
  ASSERT_NE(driven, nullptr);
  // The speed is read from the motor while the list still has the focus, so the choice must take
  // effect without leaving the row.
  ASSERT_TRUE(WaitFor([&] { return driven->GetSpeed() == 60; })) << driven->GetSpeed();
  SaveScreenshot(WaitForSteadyScreen(panel, true), "io_panels/outputs-check");
}

}  // namespace
