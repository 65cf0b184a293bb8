// The output dialogs of motors, buggies and servos, opened as a pupil opens them: the
// sentence's output tab dragged onto a device it already switches. Real input changes the
// output at once, the sentence reads the change, and one undo takes the dialog's changes
// back.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <string>

#include "dialogs/instruction/out_motor_dialog.h"
#include "dialogs/instruction/out_servo_dialog.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "dialogs/object/dialog_exchange.h"
#include "editing/tools/tool_view.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/device.h"
#include "scene/devices/motors.h"
#include "shell/forwarders/app_forwarders.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/tests/popup_test_support.h"

namespace {

using namespace sentence_dialog_test;

// Drives the output dialogs of a motor, a dimmable LED, a buggy and both kinds of servo with real
// input. Each test lets Driven add a device to the module's sentence, opens the dialog, works its
// controls, and compares the stored output value, the sentence text and the dialog's own fields.
// In the stored value the first integer is the sense and the second the level. The sentence is
// noted before the dialog opens, and after Escape a single undo must bring exactly that text back.
constexpr int32_t kOutputTab = kCsvPort4;
constexpr int32_t kMotorCode = 32;
// Object codes are plain integers; the two written as characters have the values 33 and 80.
constexpr int32_t kBuggyCode = '!';
constexpr int32_t kServoCode = 'P';
constexpr int32_t kLightSensorCode = 23;

class OutputDialogs : public SentenceDialogs {
 protected:
  // A device that the module's Switch sentence already drives, its picture apart from the
  // module's.
  CsoObject* Driven(int32_t code, int32_t kind = 0) {
    CsoObject* device = doc.GetSystem()->CreateObjectByCode(code);
    EXPECT_NE(device, nullptr) << code;
    // A helper that returns a value cannot use a fatal assertion, so it reports the failure and
    // returns null; callers must check before using the device.
    if (!device) return nullptr;
    // A kind of 0 keeps the one the device was created with. Any other value needs a servo code,
    // since the cast is used unchecked.
    if (kind) dynamic_cast<CsdServo*>(device)->SetKind(kind);
    doc.ApplyChange(nullptr, 1);
    // The visual appears only some time after the change is applied, and PlaceAt dereferences it.
    EXPECT_TRUE(WaitFor([&] { return Visual(device) != nullptr; }));
    PlaceAt(module, 420, 200);
    PlaceAt(device, 120, 380);
    // The call needs somewhere to put this flag; only the returned output is checked.
    bool added = false;
    EXPECT_NE(module->AddOutputToLine(Visual(device), added), nullptr);
    doc.ApplyChange(nullptr, 1);
    return device;
  }
  void PlaceAt(CsoObject* object, int x, int y) {
    CsvRootVisual* visual = CsvVisualOf(Visual(object));
    const RECT r = visual->GetRect();
    // Offset takes a distance, not a position. A picture at 100, 50 that is to stand at 420, 200
    // is moved by 320, 150, which brings its top left corner there.
    visual->Offset(POINT{x - r.left, y - r.top}, nullptr);
    View()->Refresh();
  }
  CsmLineOutput* Action(CsoObject* device) {
    // The output is looked up anew on each call, so no test holds a pointer across an edit of the
    // sentence. A device the sentence does not drive gives null, which the tests' chained calls do
    // not expect.
    const int32_t n = Line().Outputs().IndexOf(device);
    return n >= 0 ? Line().Outputs().OutputAt(n) : nullptr;
  }
  wxPoint Client(POINT logical) const {
    // The point is passed by value, so converting it in place leaves the caller's copy alone.
    View()->LPtoDPPoint(logical);
    return wxPoint(logical.x, logical.y);
  }
  wxPoint CentreOf(CsoObject* object) const {
    const RECT r = CsvVisualOf(Visual(object))->GetRect();
    return Client(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  wxPoint PartOf(CsoObject* object, int32_t code) const {
    const RECT r = CcvEditingOf(*View()).GetPartRect(CsvVisualOf(Visual(object)), code);
    return Client(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // The module selected by a click, then its output tab dropped on the device.
  template <typename T>
  T* OpenByOutputTab(CsoObject* device) {
    ClickAt(View(), CentreOf(module));
    // The tab belongs to the selected module, so its rectangle is asked for only once the
    // selection has taken effect.
    EXPECT_TRUE(WaitFor([&] { return View()->GetVisualList()->IsSingleSelectedModule(nullptr); }));
    DragFromTo(View(), PartOf(module, kOutputTab), CentreOf(device));
    return WaitForDialog<T>();
  }
  static std::string Label(wxWindow* dialog, int id) {
    wxWindow* w = dialog->FindWindow(id);
    // Mnemonic marks are stripped so that labels compare as plain words. A missing control yields
    // a text that fails the comparison readably instead of a null access.
    return w ? wxControl::RemoveMnemonics(w->GetLabel()).utf8_string() : std::string("(missing)");
  }
  static std::string Value(wxWindow* dialog, int id) {
    auto* edit = wxDynamicCast(dialog->FindWindow(id), wxTextCtrl);
    return edit ? edit->GetValue().utf8_string() : std::string("(missing)");
  }
  static void Retype(wxWindow* dialog, int id, const char* text) {
    auto* edit = wxDynamicCast(dialog->FindWindow(id), wxTextCtrl);
    // A fatal assertion leaves only this helper, not the calling test, which then fails at its own
    // wait for the new value.
    ASSERT_NE(edit, nullptr);
    // The keystrokes go to whichever control has the focus, so the edit is clicked first;
    // selecting all makes the typing replace the old text.
    ClickAt(edit, Middle(edit));
    edit->SelectAll();
    TypeText(text);
  }
  // Looks for a fragment anywhere in the sentence, so tests need not know the wording around it.
  bool Says(const std::string& words) const { return Text().find(words) != std::string::npos; }
};

// A motor whose sentence runs it backwards: collapsed with "Speed", its level typed, the
// direction button toggling it forwards.
TEST_F(OutputDialogs, AMotorsSpeedIsTypedAndItsButtonTogglesTheDirection) {
  CsoObject* motor = Driven(kMotorCode);
  ASSERT_NE(motor, nullptr);
  module->SetOutputValues(Action(motor), 100, kSenseBackwards);
  doc.ApplyChange(nullptr, 1);
  // Taken after the starting level and sense are applied, so the final undo must stop here and not
  // take the setup back too.
  const std::string before = Text();
  ASSERT_TRUE(Says("(backwards)")) << before;
  auto* dialog = OpenByOutputTab<CdgIOutMotor>(motor);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->IsExpanded()) << "no controlling device: collapsed";
  EXPECT_TRUE(dialog->FindWindow(CdgIOutMotor::kIdHeader)->IsShown());
  EXPECT_EQ(Label(dialog, CdgIOutMotor::kIdHeader), "Control speed");
  EXPECT_FALSE(dialog->FindWindow(CdgIOutMotor::kIdControl)->IsShown());
  EXPECT_FALSE(dialog->FindWindow(CdgIOutMotor::kIdUnused)->IsShown());
  EXPECT_EQ(Label(dialog, CdgIOutMotor::kIdValueLabel), "Speed");
  EXPECT_EQ(Value(dialog, CdgIOutMotor::kIdValue), "100");
  EXPECT_TRUE(dialog->FindWindow(CdgIOutMotor::kIdDirection)->IsShown()) << "backwards shows it";
  // The picture follows the sense: 612 while the motor runs backwards, 611 once the button has
  // turned it forwards.
  EXPECT_EQ(dialog->GetDirectionBitmap(), 612);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the title open.
  EXPECT_EQ(dialog->GetTitle().utf8_string().rfind("Output to ", 0), 0u);
  Shot(dialog, "out_motor_dialog_648");
  EXPECT_TRUE(DialogLayoutHolds(dialog)) << "with the direction row";

  Retype(dialog, CdgIOutMotor::kIdValue, "50");
  // Each keystroke is applied as it arrives, so the level may pass through 5 before it reaches 50;
  // the wait is for the final value.
  ASSERT_TRUE(WaitFor([&] { return Action(motor)->GetValue().GetSecondInt() == 50; }));
  EXPECT_TRUE(Says("(backwards) (50%)")) << Text();
  auto* slider = wxDynamicCast(dialog->FindWindow(CdgIOutMotor::kIdSlider), wxSlider);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->GetValue(), 50);
  // More than full speed is full speed; the edit keeps what was typed.
  Retype(dialog, CdgIOutMotor::kIdValue, "150");
  // The level stood at 50, so this cannot pass on the old value: 1 and 15 may show on the way, and
  // 150 is then cut to 100.
  ASSERT_TRUE(WaitFor([&] { return Action(motor)->GetValue().GetSecondInt() == 100; }));
  EXPECT_EQ(dialog->GetLevelText().ToStdStringUtf8(), "150");
  EXPECT_EQ(Value(dialog, CdgIOutMotor::kIdValue), "150");
  // Neither a minus sign nor a point gets in; an emptied edit changes nothing.
  Retype(dialog, CdgIOutMotor::kIdValue, "-3.5");
  ASSERT_TRUE(WaitFor([&] { return Value(dialog, CdgIOutMotor::kIdValue) == "35"; }))
      << Value(dialog, CdgIOutMotor::kIdValue);
  ASSERT_TRUE(WaitFor([&] { return Action(motor)->GetValue().GetSecondInt() == 35; }));
  auto* edit = wxDynamicCast(dialog->FindWindow(CdgIOutMotor::kIdValue), wxTextCtrl);
  edit->SelectAll();
  PressKey(WXK_DELETE);
  // The level is expected to stay as it is, so the emptied edit is the only sign that the key has
  // arrived; checking the level earlier would prove nothing.
  ASSERT_TRUE(WaitFor([&] { return edit->GetValue().empty(); }));
  EXPECT_EQ(Action(motor)->GetValue().GetSecondInt(), 35);

  wxWindow* direction = dialog->FindWindow(CdgIOutMotor::kIdDirection);
  ClickAt(direction, Middle(direction));
  ASSERT_TRUE(WaitFor([&] { return Action(motor)->GetValue().GetFirstInt() == kSenseForwards; }));
  // Only the sense changes; the level of 35 typed before is kept.
  EXPECT_TRUE(Says("(forwards) (35%)")) << Text();
  EXPECT_EQ(dialog->GetDirectionBitmap(), 611);
  // The macro makes a failure inside the helper end the test here, so the undo is not tried with
  // the dialog still open.
  ASSERT_NO_FATAL_FAILURE(CloseWithEscape());
  ExpectOneUndoBringsBack(before);
}

// The level left to a light sensor: the control section expanded by its arrow, the sensor
// chosen, its maximum set on the slider over the sensor's own span.
TEST_F(OutputDialogs, ALightSensorControlsTheMotorUpToAMaximumSetOnTheSlider) {
  CsoObject* motor = Driven(kMotorCode);
  auto* sensor = dynamic_cast<CsdDevice*>(doc.GetSystem()->CreateObjectByCode(kLightSensorCode));
  ASSERT_TRUE(motor && sensor);
  doc.ApplyChange(nullptr, 1);
  // The sensor already exists at this point, so the undo has to restore the sentence without
  // removing the sensor.
  const std::string before = Text();
  auto* dialog = OpenByOutputTab<CdgIOutMotor>(motor);
  ASSERT_NE(dialog, nullptr);
  wxWindow* arrow = dialog->FindWindow(CdgIOutMotor::kIdExpand);
  ClickAt(arrow, Middle(arrow));
  ASSERT_TRUE(WaitFor([&] { return dialog->FindWindow(CdgIOutMotor::kIdControl)->IsShown(); }));
  EXPECT_FALSE(dialog->FindWindow(CdgIOutMotor::kIdHeader)->IsShown());
  EXPECT_EQ(Label(dialog, CdgIOutMotor::kIdDriverLabel), "Control speed with");
  auto* list = wxDynamicCast(dialog->FindWindow(CdgIOutMotor::kIdControl), wxComboBox);
  ASSERT_NE(list, nullptr);
  // The list needs the fixed first row and at least one device to choose.
  ASSERT_GE(list->GetCount(), 2u);
  EXPECT_EQ(list->GetString(0), "(set value)");
  const std::string name = dynamic_cast<CsoEntity*>(sensor)->GetDisplayName().ToStdStringUtf8();
  int entry = -1;
  for (unsigned i = 0; i < list->GetCount(); ++i)
    if (list->GetString(i).utf8_string() == name) entry = static_cast<int>(i);
  // Row 0 is the entry for a set value, so both -1 for not found and 0 have to fail.
  ASSERT_GT(entry, 0) << "the sensor is offered";
  for (unsigned i = 1; i < list->GetCount(); ++i)
    EXPECT_NE(list->GetString(i).utf8_string(),
              dynamic_cast<CsoEntity*>(motor)->GetDisplayName().ToStdStringUtf8())
        << "never the motor itself";

  // StepRows moves by a number of rows from the current one. The list stands on row 0, so stepping
  // by entry lands on the sensor, and stepping by -entry later returns to row 0.
  StepRows(list, entry);
  ASSERT_TRUE(WaitFor([&] { return Action(motor)->GetValue().GetReference() == sensor; }));
  EXPECT_TRUE(Says("(" + name + " control)")) << Text();
  // The first row is reworded once a device is in control: from "(set value)" to "(no control)".
  EXPECT_EQ(list->GetString(0), "(no control)");
  EXPECT_EQ(Label(dialog, CdgIOutMotor::kIdValueLabel), "Maximum speed value");
  char maximum[32];
  // The starting maximum of 100 is shown with as many decimals as the sensor uses: "100" for none,
  // "100.0" for one.
  std::snprintf(maximum, sizeof maximum, "%.*f", sensor->GetDecimalPlaces(), 100.0);
  EXPECT_EQ(Value(dialog, CdgIOutMotor::kIdValue), maximum);
  Shot(dialog, "out_motor_dialog_648_control");
  EXPECT_TRUE(DialogLayoutHolds(dialog)) << "expanded";

  auto* slider = wxDynamicCast(dialog->FindWindow(CdgIOutMotor::kIdSlider), wxSlider);
  ASSERT_NE(slider, nullptr);
  slider->SetFocus();
  // End and Home take the slider to its exact limits, so the sensor's own maximum and minimum can
  // be compared without working out pixel positions.
  PressKey(WXK_END);
  ASSERT_TRUE(WaitFor([&] { return Action(motor)->GetValue().GetNumberField() == sensor->GetMaximum(); }))
      << Action(motor)->GetValue().GetNumberField();
  EXPECT_TRUE(Action(motor)->GetValue().Has(CsdValueNumber));
  PressKey(WXK_HOME);
  ASSERT_TRUE(WaitFor([&] { return Action(motor)->GetValue().GetNumberField() == sensor->GetMinimum(); }));

  // Back to a set value: the section folds away again.
  StepRows(list, -entry);
  ASSERT_TRUE(WaitFor([&] { return Action(motor)->GetValue().GetReference() == nullptr; }));
  // The closing words are searched for without the name, so control by any device would be
  // noticed.
  EXPECT_FALSE(Says("control)")) << Text();
  ASSERT_TRUE(WaitFor([&] { return dialog->FindWindow(CdgIOutMotor::kIdHeader)->IsShown(); }));
  EXPECT_FALSE(dialog->IsExpanded());
  EXPECT_EQ(Label(dialog, CdgIOutMotor::kIdValueLabel), "Speed");
  ASSERT_NO_FATAL_FAILURE(CloseWithEscape());
  ExpectOneUndoBringsBack(before);
}

// A dimmable LED's dialog speaks of brightness. Its output tab opens nothing (the LED's
// controlling device sets it), so the dialog is opened as a drop of a controlling device
// on it does, through the edit controller.
TEST_F(OutputDialogs, ADimmableLedsDialogSetsItsBrightness) {
  CsoObject* led = Driven('M');
  ASSERT_NE(led, nullptr);
  ASSERT_EQ(led->GetKind(), CsdKindDimmableLED);
  const std::string before = Text();
  CcdEditController::Instance().OpenOutput(Visual(module), Action(led), Visual(led));
  auto* dialog = WaitForDialog<CdgIOutMotor>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Label(dialog, CdgIOutMotor::kIdHeader), "Control brightness");
  EXPECT_EQ(Label(dialog, CdgIOutMotor::kIdValueLabel), "Brightness");
  // An LED has no direction to choose, although it shares this dialog class with motors.
  EXPECT_FALSE(dialog->FindWindow(CdgIOutMotor::kIdDirection)->IsShown());
  Retype(dialog, CdgIOutMotor::kIdValue, "30");
  ASSERT_TRUE(WaitFor([&] { return Action(led)->GetValue().GetSecondInt() == 30; }));
  EXPECT_TRUE(Says("(30%)")) << Text();
  wxWindow* arrow = dialog->FindWindow(CdgIOutMotor::kIdExpand);
  ClickAt(arrow, Middle(arrow));
  ASSERT_TRUE(WaitFor([&] { return dialog->FindWindow(CdgIOutMotor::kIdControl)->IsShown(); }));
  EXPECT_EQ(Label(dialog, CdgIOutMotor::kIdDriverLabel), "Control brightness with");
  ASSERT_NO_FATAL_FAILURE(CloseWithEscape());
  ExpectOneUndoBringsBack(before);
}

// A buggy's direction button opens the direction pictures; the one clicked is the
// sentence's direction.
TEST_F(OutputDialogs, ABuggysDirectionIsChosenFromThePicturesOfItsPopup) {
  CsoObject* buggy = Driven(kBuggyCode);
  ASSERT_NE(buggy, nullptr);
  const std::string before = Text();
  auto* dialog = OpenByOutputTab<CdgIOutMotor>(buggy);
  ASSERT_NE(dialog, nullptr);
  wxWindow* direction = dialog->FindWindow(CdgIOutMotor::kIdDirection);
  EXPECT_TRUE(direction->IsShown()) << "a buggy always shows its direction";
  EXPECT_EQ(dialog->GetDirectionBitmap(), 614);
  // Forwards on a board that does not drive the wheels itself: forwards and the two turns.
  const bool full = AppFaceDrivesDevice(dynamic_cast<CsdDevice*>(buggy));
  const size_t count = full ? 8 : 3;
  const int32_t third = full ? kSenseSpinLeft : kSenseSteerRight;
  size_t shown = 0;
  wxImage shot;
  // Set up before the click that opens the menu, because an open popup menu may hold control until
  // it is closed. The variables the action fills are declared earlier, so they outlive it.
  popup_test::WhenReady act([] { return popup_test::ShownMenu() != nullptr; },
                            [&] {
                              GtkMenu* menu = popup_test::ShownMenu();
                              shot = popup_test::MenuScreenshot(menu);
                              const std::vector<wxRect> items = popup_test::MenuItemRects(menu);
                              shown = items.size();
                              // With an unexpected number of pictures the third might not exist.
                              // The menu is closed instead, so the test goes on and fails with the
                              // count it saw.
                              if (shown != count) {
                                gtk_menu_popdown(menu);
                                return;
                              }
                              // Index 2 is the third picture, clicked in its middle: an item at x
                              // 100 with a width of 30 is hit at 115.
                              popup_test::ClickOnScreen(wxPoint(items[2].x + items[2].width / 2,
                                                                items[2].y + items[2].height / 2));
                            });
  ClickAt(direction, Middle(direction));
  ASSERT_TRUE(WaitFor([&] { return Action(buggy)->GetValue().GetFirstInt() == third; }))
      << Action(buggy)->GetValue().GetFirstInt() << " of " << shown << " pictures";
  EXPECT_EQ(shown, count);
  if (shot.IsOk()) SaveScreenshot(shot, "sense_menu_buggy");
  EXPECT_TRUE(Says(full ? "(spin left)" : "(steer right)")) << Text();
  // The button must now carry the picture that belongs to the chosen sense for this kind of
  // device.
  EXPECT_EQ(dialog->GetDirectionBitmap(), CdgSenseBitmapId(third, buggy));
  EXPECT_TRUE(dialog->IsShown()) << "its own menu does not dismiss the dialog";
  Shot(dialog, "out_motor_dialog_648_buggy");
  ASSERT_NO_FATAL_FAILURE(CloseWithEscape());
  ExpectOneUndoBringsBack(before);
}

// A position servo at level 900 shows 90 degrees; 200 typed is its full travel; "Hold
// position" unticked makes it let go.
TEST_F(OutputDialogs, APositionServosAngleIsTypedAndItsHoldIsUnticked) {
  CsoObject* servo = Driven(kServoCode);
  ASSERT_NE(servo, nullptr);
  ASSERT_EQ(servo->GetKind(), CsdKindPositionServo);
  // The level is kept in tenths of a degree, so 900 reads as 90 in the dialog and in the sentence.
  module->SetOutputValues(Action(servo), 900, kSenseForwards);
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  ASSERT_TRUE(Says("(90\u00B0)")) << before;
  auto* dialog = OpenByOutputTab<CdgIOutServo180>(servo);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Value(dialog, CdgIOutLevel::kIdValue), "90");
  EXPECT_EQ(Label(dialog, CdgIOutLevel::kIdDriverLabel), "Angle driver");
  EXPECT_EQ(Label(dialog, CdgIOutLevel::kIdValueLabel), "Angle");
  auto* slider = wxDynamicCast(dialog->FindWindow(CdgIOutLevel::kIdSlider), wxSlider);
  auto* hold = wxDynamicCast(dialog->FindWindow(CdgIOutServo::kIdHold), wxCheckBox);
  ASSERT_TRUE(slider && hold);
  // The slider counts whole degrees, unlike the stored level.
  EXPECT_EQ(slider->GetMax(), 180);
  EXPECT_EQ(slider->GetValue(), 90);
  EXPECT_TRUE(hold->GetValue());
  Shot(dialog, "out_servo_dialog_652");

  Retype(dialog, CdgIOutLevel::kIdValue, "200");
  // 200 is cut to the full travel of 180 degrees and stored as 1800. The keystrokes before it give
  // at most 20 degrees, so the wait ends only on the finished number.
  ASSERT_TRUE(WaitFor([&] { return Action(servo)->GetValue().GetSecondInt() == 1800; }));
  EXPECT_TRUE(Says("(180\u00B0)")) << Text();
  EXPECT_EQ(slider->GetValue(), 180);
  Retype(dialog, CdgIOutLevel::kIdValue, "45");
  ASSERT_TRUE(WaitFor([&] { return Action(servo)->GetValue().GetSecondInt() == 450; }));
  EXPECT_TRUE(Says("(45\u00B0)")) << Text();

  // The click goes near the left edge, where the box itself is, since the control can be wider
  // than its box and label.
  ClickAt(hold, wxPoint(8, hold->GetSize().y / 2));
  // Holding has no field of its own here: the stored sense carries it, forwards while ticked and
  // backwards once unticked.
  ASSERT_TRUE(WaitFor([&] { return Action(servo)->GetValue().GetFirstInt() == kSenseBackwards; }));
  EXPECT_FALSE(hold->GetValue());
  ASSERT_NO_FATAL_FAILURE(CloseWithEscape());
  ExpectOneUndoBringsBack(before);
}

// A rotation servo at level 900 stands still; its slider's far left is full speed backwards,
// which the digits-only edit cannot give.
TEST_F(OutputDialogs, ARotationServoRunsBackwardsFromItsSlidersLeftEnd) {
  CsoObject* servo = Driven(kServoCode, CsdKindRotationServo);
  ASSERT_NE(servo, nullptr);
  // The sense of 7 is stored on purpose, to see how the dialog loads a value other than the named
  // senses used elsewhere.
  module->SetOutputValues(Action(servo), 900, 7);
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  auto* dialog = OpenByOutputTab<CdgIOutServo360>(servo);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Value(dialog, CdgIOutLevel::kIdValue), "0");
  EXPECT_EQ(Label(dialog, CdgIOutLevel::kIdDriverLabel), "Speed driver");
  auto* slider = wxDynamicCast(dialog->FindWindow(CdgIOutLevel::kIdSlider), wxSlider);
  auto* hold = wxDynamicCast(dialog->FindWindow(CdgIOutServo::kIdHold), wxCheckBox);
  ASSERT_TRUE(slider && hold);
  EXPECT_EQ(slider->GetMax(), 200);
  // The slider runs to 200 with standstill in the middle, and the edit shows the distance from
  // there: position 100 reads as 0, and position 0 as -100.
  EXPECT_EQ(slider->GetValue(), 100);
  EXPECT_EQ(dialog->GetSense(), kSenseBackwards) << "a stored 7 loads as 3";
  EXPECT_FALSE(hold->GetValue());
  Shot(dialog, "out_servo_dialog_653");

  slider->SetFocus();
  PressKey(WXK_HOME);
  // The far left is stored as level 0, just as the middle is stored as 900.
  ASSERT_TRUE(WaitFor([&] { return Action(servo)->GetValue().GetSecondInt() == 0; }))
      << Action(servo)->GetValue().GetSecondInt();
  EXPECT_EQ(Value(dialog, CdgIOutLevel::kIdValue), "-100");
  EXPECT_TRUE(Says("(backwards)")) << Text();
  // The sentence gives a percentage only below full speed, so here it must name the direction
  // alone.
  EXPECT_FALSE(Says("%)")) << "full speed names no percentage: " << Text();
  ASSERT_NO_FATAL_FAILURE(CloseWithEscape());
  ExpectOneUndoBringsBack(before);
}

}  // namespace
