// The Inputs, Outputs and Values panels over the program's own document, opened from the
// View menu's commands and driven with the mouse and keyboard.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "dialogs/object/io_panels.h"
#include "platform/folders.h"
#include "scene/devices/device.h"
#include "scene/objects/entity.h"
#include "scene/objects/scene_object.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/dialog/item_place.h"
#include "uikit/testing/window_test.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

constexpr int32_t kCmdInputs = 32780;
constexpr int32_t kCmdOutputs = 32781;
constexpr int32_t kCmdValues = 32782;
constexpr int32_t kCodePushButton = 14;
constexpr int32_t kCodeLightLevel = 23;

CscSystem& System() {
  return *Doc().GetSystem();
}

void Choose(int32_t command) {
  wxCommandEvent event(wxEVT_MENU, CaaWxId(command));
  wxPostEvent(&Frame(), event);
}

template <class Panel>
Panel* OpenedPanel() {
  Panel* panel = Doc().FindDialog<Panel>();
  return panel && panel->IsShownOnScreen() ? panel : nullptr;
}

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

bool ShownItem(wxWindow* panel, int id) {
  wxWindow* item = Item(panel, id);
  return item && item->IsShown();
}

std::string TextOf(wxWindow* panel, int id) {
  wxWindow* item = Item(panel, id);
  if (!item) return {};
  if (auto* edit = dynamic_cast<wxTextCtrl*>(item)) return edit->GetValue().ToStdString();
  return item->GetLabel().ToStdString();
}

void ClickItem(wxWindow* panel, int id) {
  wxWindow* item = Item(panel, id);
  ASSERT_NE(item, nullptr);
  const wxSize size = item->GetClientSize();
  ClickAt(item, wxPoint(size.x / 2, size.y / 2));
}

CsdDeviceValue ValueOf(CsoObject* object) {
  CsdDeviceValue value;
  if (auto* device = dynamic_cast<CsdDevice*>(object)) device->GetValue(value);
  return value;
}

std::string ValueTextOf(CsoObject* object) {
  CxxTString text;
  if (auto* device = dynamic_cast<CsdDevice*>(object)) device->ValueToText(text, ValueOf(object));
  return text.ToStdStringUtf8();
}

class IoPanels : public MainWindowTest {
 protected:
  void TearDown() override {
    for (CdgGroup* panel : {static_cast<CdgGroup*>(Doc().FindDialog<CdgInputs>()),
                            static_cast<CdgGroup*>(Doc().FindDialog<CdgOutputs>()),
                            static_cast<CdgGroup*>(Doc().FindDialog<CdgValues>())})
      if (panel) panel->DestroyDialogWindow();
    Pump();
    Doc().SetModeDesign();
    Doc().SetModified(false);
  }
};

TEST_F(IoPanels, InputsPanelSetsTheSwitchAndTheLevelWhileSimulating) {
  CsoObject* button = System().CreateObjectByCode(kCodePushButton);
  CsoObject* level = System().CreateObjectByCode(kCodeLightLevel);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(button->GetObjectType(), CsoTypeSwitch);
  ASSERT_EQ(level->GetObjectType(), CsoTypeLevel);

  // Design: thresholds; the switch shows no state button, the level its threshold edit.
  wxUpdateUIEvent update(CaaWxId(kCmdInputs));
  Frame().ProcessWindowEvent(update);
  EXPECT_TRUE(update.GetEnabled());
  Choose(kCmdInputs);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgInputs>() != nullptr; }));
  CdgInputs* panel = OpenedPanel<CdgInputs>();
  EXPECT_TRUE(panel->IsThresholdMode());
  const CdgRowControls first = panel->RowControls(0);
  const CdgRowControls second = panel->RowControls(1);
  EXPECT_FALSE(ShownItem(panel, first.stateButton));
  EXPECT_TRUE(ShownItem(panel, first.nameEdit));
  EXPECT_TRUE(ShownItem(panel, second.valueEdit));
  EXPECT_FALSE(ShownItem(panel, panel->RowControls(2).nameEdit)) << "an empty row is hidden";
  EXPECT_TRUE(ShownItem(panel, CdgGroup::kIdThresholdHeader));
  EXPECT_FALSE(ShownItem(panel, CdgGroup::kIdStateHeader));

  // Opening it again leaves one panel.
  Choose(kCmdInputs);
  ASSERT_TRUE(WaitFor([&] {
    return OpenedPanel<CdgInputs>() && OpenedPanel<CdgInputs>() != panel &&
           PanelCount<CdgInputs>() == 1;
  }));
  panel = OpenedPanel<CdgInputs>();

  // Run, started: state mode; the button presses the switch, a typed level sets the level.
  Doc().SetModeRun();
  Doc().OnStart();
  ASSERT_TRUE(WaitFor([] { return System().IsSimulating(); }));
  ASSERT_TRUE(WaitFor([&] { return !panel->IsThresholdMode(); }));
  ASSERT_TRUE(WaitFor([&] { return ShownItem(panel, first.stateButton); }));
  EXPECT_TRUE(ShownItem(panel, first.nameText));
  EXPECT_FALSE(ShownItem(panel, first.nameEdit));
  EXPECT_TRUE(ShownItem(panel, CdgGroup::kIdStateHeader));
  ASSERT_TRUE(BringToFront(panel));
  const int32_t before = ValueOf(button).GetState();
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, first.stateButton));
  ASSERT_TRUE(WaitFor([&] { return ValueOf(button).GetState() != before; }))
      << "the switch did not follow its button";
  ASSERT_TRUE(WaitFor([&] { return TextOf(panel, first.stateButton) == ValueTextOf(button); }));

  ASSERT_TRUE(ShownItem(panel, second.valueEdit));
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, second.valueEdit));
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

// The reaction timer: its go light is on and its counter counts tenths until the button is
// pressed.
TEST_F(IoPanels, OutputsAndValuesFollowTheRunLive) {
  const fs::path sample =
      fs::path(PlatProgramDir()) / "Samples" / "Experiments" / "Reaction timer.wqs";
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  Pump();
  Doc().SetModeRun();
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
  EXPECT_EQ(outputs->GetRowData(1)->object, nullptr);
  const int lightButton = outputs->RowControls(0).stateButton;
  const int counterText = values->RowControls(0).valueText;
  EXPECT_TRUE(ShownItem(outputs, lightButton));
  EXPECT_TRUE(ShownItem(values, counterText));
  const std::string counterBefore = TextOf(values, counterText);

  Doc().OnStart();
  ASSERT_TRUE(WaitFor([] { return System().IsSimulating(); }));
  ASSERT_TRUE(WaitFor([&] {
    return TextOf(values, counterText) != counterBefore &&
           TextOf(values, counterText) == ValueTextOf(counter->object);
  })) << "the counter's row stayed at "
      << counterBefore;
  // It keeps counting in the panel.
  const std::string counted = TextOf(values, counterText);
  ASSERT_TRUE(WaitFor([&] { return TextOf(values, counterText) != counted; }));
  SaveScreenshot(WaitForSteadyScreen(values, true), "io_panels/values-run");

  // The go light is on; the button pressed from the Inputs panel puts it out.
  ASSERT_TRUE(WaitFor([&] { return TextOf(outputs, lightButton) == ValueTextOf(light->object); }));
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
  std::vector<CsoObject*> switches;
  for (int i = 0; i < 15; ++i) switches.push_back(System().CreateObjectByCode(kCodePushButton));
  System().SetChangeCause(0);
  Choose(kCmdInputs);
  ASSERT_TRUE(WaitFor([] { return OpenedPanel<CdgInputs>() != nullptr; }));
  CdgInputs* panel = OpenedPanel<CdgInputs>();
  for (int row = 0; row < CdgGroup::kRows; ++row) {
    EXPECT_EQ(panel->GetRowData(row)->object, switches[row]) << row;
    EXPECT_TRUE(ShownItem(panel, panel->RowControls(row).nameEdit)) << row;
  }

  ASSERT_TRUE(BringToFront(panel));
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
  auto note = [&](wxMenuEvent& event) {
    opened = true;
    event.Skip();
  };
  panel->Bind(wxEVT_MENU_OPEN, note);
  wxTimer choose;
  choose.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!opened || chosen) return;
    chosen = true;
    wxUIActionSimulator().Char(WXK_DOWN);
    wxUIActionSimulator().Char(WXK_RETURN);
  });
  choose.Start(100);
  const wxSize client = panel->GetClientSize();
  ClickAt(panel, wxPoint(client.x - 3, client.y - 3), wxMOUSE_BTN_RIGHT);
  const bool switched = WaitFor([&] { return !panel->IsThresholdMode(); });
  choose.Stop();
  panel->Unbind(wxEVT_MENU_OPEN, note);
  ASSERT_TRUE(opened) << "no context menu";
  ASSERT_TRUE(switched) << "State did not switch the panel";
  ASSERT_TRUE(WaitFor([&] { return ShownItem(panel, third.stateButton); }));
  CsdDeviceValue before;
  dynamic_cast<CsdDevice*>(switches[2])->GetSetting(before);
  ASSERT_NO_FATAL_FAILURE(ClickItem(panel, third.stateButton));
  ASSERT_TRUE(WaitFor([&] {
    CsdDeviceValue now;
    dynamic_cast<CsdDevice*>(switches[2])->GetSetting(now);
    return now.GetState() != before.GetState();
  })) << "the starting state did not follow the button";
  EXPECT_EQ(System().GetChangeCause(), 0) << "nothing is recorded while the panel is active";

  ASSERT_TRUE(BringToFront(&Frame()));
  ASSERT_TRUE(WaitFor([] { return System().GetChangeCause() == 154; }));
  EXPECT_TRUE(Doc().CanUndo());
}

}  // namespace
