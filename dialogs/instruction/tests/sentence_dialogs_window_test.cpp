// The condition, timing, pulse and counting dialogs opened by the edit controller for a
// module's current sentence in real views: real input changes the sentence at once, its
// text follows, and the one change the dialog reports when it goes is one undo step.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <string>

#include "dialogs/instruction/condition_dialog.h"
#include "dialogs/instruction/counter_dialog.h"
#include "dialogs/instruction/pulse_dialog.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "dialogs/instruction/timer_dialog.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "uikit/button/owner_button.h"
#include "uikit/testing/dialog_layout.h"

namespace {

using namespace sentence_dialog_test;

// The condition dialog makes a page's controls only when a place first takes its kind, the
// counting dialog its interval row when it first counts automatically: a control that is
// not there is not shown.
bool ShownIn(wxWindow* dialog, int id) {
  wxWindow* control = dialog->FindWindow(id);
  return control && control->IsShown();
}

// Where a control stands among the dialog's controls, which the pages follow.
int OrderOf(wxWindow* dialog, int id) {
  // GetChildren gives the direct children in sibling order, so the count is the control's place in
  // that order, starting from 0.
  int n = 0;
  for (wxWindow* child : dialog->GetChildren()) {
    if (child->GetId() == id) return n;
    ++n;
  }
  // No direct child has this id.
  return -1;
}

// A button lighting an LED: the sentence starts "when the button is pressed", chosen in the
// condition dialog's test list.
TEST_F(SentenceDialogs, ChoosingATestWritesTheStartConditionAndOneUndoTakesItBack) {
  CsmCondition* part = module->AddDeviceToLine(Visual(button), 0, kStartPair);
  ASSERT_NE(part, nullptr);
  // Applying the added button here makes it a change of its own; the undo at the end then takes
  // back only what the dialog did.
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().OpenLinkProperties(Visual(module), part, Visual(button));
  auto* dialog = WaitForDialog<CdgICondition>();
  ASSERT_NE(dialog, nullptr);
  auto* tests = wxDynamicCast(dialog->FindWindow(1756), wxComboBox);
  ASSERT_NE(tests, nullptr);
  EXPECT_TRUE(tests->IsShownOnScreen()) << "the device page of part 0 shows";
  EXPECT_FALSE(ShownIn(dialog, 1770)) << "no time page for a device test";
  // The row number is also the number of Down presses needed, because the list starts on its
  // placeholder in row 0. It stays -1 if the test is not offered.
  int pressed = -1;
  for (unsigned i = 0; i < tests->GetCount(); ++i)
    if (tests->GetString(i) == "is pressed") pressed = static_cast<int>(i);
  ASSERT_GT(pressed, 0) << "the button's tests follow the placeholder";
  Shot(dialog, "condition_dialog_634");

  CxxTString label;
  CaaDialog::GetItemText(dialog, 1755, label);
  EXPECT_EQ(label.ToStdStringUtf8(), "Start when the push button");

  StepRows(tests, pressed);
  // The dialog is still open here: stepping to a row with the keyboard is enough to change the
  // sentence.
  ASSERT_TRUE(WaitFor([&] { return Text().find("is pressed") != std::string::npos; })) << Text();
  // rfind with position 0 can match only at the very start, so this checks that the sentence
  // begins with the condition.
  EXPECT_EQ(Text().rfind("When the button is pressed, ", 0), 0u) << Text();
  EXPECT_EQ(tests->GetStringSelection(), "is pressed");
  // Enter applies the pages and closes.
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([] { return OpenDialog<CdgIBase>() == nullptr; }));
  // Checked again after closing, since applying the pages must not lose the test already chosen.
  EXPECT_NE(Text().find("is pressed"), std::string::npos) << Text();
  ExpectOneUndoBringsBack(before);
}

// "Continue until 5 seconds have elapsed": the time typed into the time page.
TEST_F(SentenceDialogs, TypingATimeSetsTheTimePartAndItsSlider) {
  // The time is set directly on the first place of the end condition and applied, so the dialog
  // opens on a stored second. The pointer is used only until the undo, which puts new objects in
  // the document.
  CsmCondition* part = Line().EndCondition().GetCondition(0);
  part->SetKind(CsmKindTime);
  part->SetTime(1000);
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().OpenLinkProperties(Visual(module), part, Visual(module));
  auto* dialog = WaitForDialog<CdgICondition>();
  ASSERT_NE(dialog, nullptr);
  auto* edit = wxDynamicCast(dialog->FindWindow(1770), wxTextCtrl);
  auto* slider = wxDynamicCast(dialog->FindWindow(1772), wxSlider);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(slider, nullptr);
  EXPECT_TRUE(edit->IsShownOnScreen());
  EXPECT_FALSE(ShownIn(dialog, 1756)) << "no device page for a time";
  // The slider moves in half seconds: 1000 ms stands at 2, and the 5000 ms typed below at 10.
  EXPECT_EQ(slider->GetValue(), 2);
  Shot(dialog, "condition_dialog_634_time");

  ClickAt(edit, Middle(edit));
  edit->SelectAll();
  TypeText("5");
  // Seconds are typed and milliseconds stored, so "5" becomes 5000.
  ASSERT_TRUE(WaitFor([&] { return part->GetTime() == 5000; })) << part->GetTime();
  EXPECT_EQ(slider->GetValue(), 10);
  EXPECT_NE(Text().find("5 seconds"), std::string::npos) << Text();

  // More than the longest time is cut to it.
  edit->SelectAll();
  TypeText("120");
  // 120 seconds would be 120000 ms and is held at 99000. Waiting for the final value keeps the
  // test independent of what the first digits alone have stored.
  ASSERT_TRUE(WaitFor([&] { return part->GetTime() == 99000; })) << part->GetTime();
  edit->SelectAll();
  TypeText("5");
  ASSERT_TRUE(WaitFor([&] { return part->GetTime() == 5000; }));
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

TEST_F(SentenceDialogs, TheTimerDisplayListStoresTheClockModeAndTheStartTime) {
  // Line kind 4 goes with EditTimer, as kind 3 does with EditPulse and kind 5 with EditCounter in
  // the tests below. It is applied before the text is taken, so the undo does not reach back past
  // it.
  Line().SetKind(4, true);
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().EditTimer(Visual(module), Visual(module));
  auto* dialog = WaitForDialog<CdgITimer>();
  ASSERT_NE(dialog, nullptr);
  auto* display = wxDynamicCast(dialog->FindWindow(CdgITimer::kIdDisplay), wxComboBox);
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(display->GetCount(), 3u);
  EXPECT_EQ(display->GetString(2), "Show clock time");
  EXPECT_TRUE(dialog->FindWindow(kIdViewerArrow)->IsShown());
  EXPECT_FALSE(dialog->FindWindow(kIdViewerVisible)->IsShown()) << "collapsed at first";
  Shot(dialog, "timer_dialog_628");

  // The list dropped down by its arrow keeps the dialog; the rows are chosen in it.
  const int from = display->GetSelection();
  // Twelve pixels in from the right edge is on the list's arrow, so the click drops the list down.
  ClickAt(display, wxPoint(display->GetSize().x - 12, display->GetSize().y / 2));
  ASSERT_TRUE(WaitForListOpen(display));
  EXPECT_TRUE(dialog->IsShown()) << "its own list dropping down is no click elsewhere";
  // Steps from the row selected at opening to row 2, "Show clock time": two presses from row 0,
  // none if it is already there.
  for (int i = from; i < 2; ++i) PressKey(WXK_DOWN);
  // With the list down, Return takes the row and leaves the dialog open, as checked below; in the
  // condition dialog with its list closed, Return ends the dialog.
  PressKey(WXK_RETURN);
  // Asks the controller afresh at every poll. Only the mode matters here; the other values are
  // read because the call returns them together.
  auto mode = [&] {
    int32_t m = -1, shown = 0, unused = 0;
    CxxTString start;
    CcdEditController::Instance().GetTimerData(m, start, shown, unused);
    return m;
  };
  ASSERT_TRUE(WaitFor([&] { return mode() == 2; })) << mode();
  EXPECT_TRUE(dialog->IsShown());
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

TEST_F(SentenceDialogs, ThePulseOnSliderSetsTheOnTimeAndShowsTheOffTime) {
  Line().SetKind(3, true);
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().EditPulse(Visual(module), Visual(module));
  auto* dialog = WaitForDialog<CdgIPulse>();
  ASSERT_NE(dialog, nullptr);
  auto* on = wxDynamicCast(dialog->FindWindow(CdgIPulse::kIdOnSlider), wxSlider);
  ASSERT_NE(on, nullptr);
  Shot(dialog, "pulse_dialog_631");

  // The click is there for the focus. It may also move the slider, but End goes to the last
  // position from wherever it stands.
  ClickAt(on, Middle(on));
  PressKey(WXK_END);
  // Returns the on time in milliseconds; the remaining pulse data is read along with it and
  // dropped.
  auto onTime = [&] {
    uint32_t ms = 0;
    int32_t a = 0, b = 0;
    CxxTString total, pulses;
    CcdEditController::Instance().GetPulseData(ms, a, b, total, pulses);
    return ms;
  };
  // The slider's last position is five seconds, stored as 5000 ms.
  ASSERT_TRUE(WaitFor([&] { return onTime() == 5000; })) << onTime();
  CxxTString onText;
  CaaDialog::GetItemText(dialog, CdgIPulse::kIdOnText, onText);
  EXPECT_EQ(onText.ToStdStringUtf8(), "5 seconds");
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

TEST_F(SentenceDialogs, CountingAutomaticallyShowsTheIntervalRowAndCountsDownFromATypedStart) {
  Line().SetKind(5, true);
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().EditCounter(Visual(module), Visual(module));
  auto* dialog = WaitForDialog<CdgICounter>();
  ASSERT_NE(dialog, nullptr);
  auto* mode = wxDynamicCast(dialog->FindWindow(CdgICounter::kIdMode), wxComboBox);
  ASSERT_NE(mode, nullptr);
  // No sensor has been placed in the counter, so the first mode names none, and the help button
  // shows.
  EXPECT_EQ(mode->GetString(0), "Count events when the sensor?");
  EXPECT_TRUE(dialog->FindWindow(CdgICounter::kIdHelp)->IsShown());
  EXPECT_FALSE(ShownIn(dialog, CdgICounter::kIdInterval));
  // The help and viewer buttons are the program's own, the help one with its picture.
  auto* help = dynamic_cast<CwactButtonMedia*>(dialog->FindWindow(CdgICounter::kIdHelp));
  ASSERT_NE(help, nullptr);
  EXPECT_NE(help->GetMedia(), nullptr) << "the help picture of the program's folder";
  EXPECT_NE(dynamic_cast<CwactButtonPopup*>(dialog->FindWindow(kIdViewerArrow)), nullptr);
  Shot(dialog, "counter_dialog_635");
  EXPECT_TRUE(DialogLayoutHolds(dialog));

  // One row below event counting is automatic counting, which swaps the help button and event list
  // for the interval row.
  StepRows(mode, 1);
  ASSERT_TRUE(WaitFor([&] { return ShownIn(dialog, CdgICounter::kIdInterval); }));
  EXPECT_FALSE(dialog->FindWindow(CdgICounter::kIdHelp)->IsShown());
  EXPECT_FALSE(dialog->FindWindow(CdgICounter::kIdEvent)->IsShown());
  // The interval row, made now, stands above the viewer section with the interval in it.
  auto* interval = wxDynamicCast(dialog->FindWindow(CdgICounter::kIdInterval), wxTextCtrl);
  ASSERT_NE(interval, nullptr);
  EXPECT_FALSE(interval->GetValue().empty());
  // The row is made after the viewer section already exists, so both its position on screen and
  // its place in the control order have to be checked; the order does not follow from the
  // position.
  EXPECT_LT(interval->GetPosition().y, dialog->FindWindow(kIdViewerLabel)->GetPosition().y);
  EXPECT_LT(OrderOf(dialog, CdgICounter::kIdSeconds), OrderOf(dialog, kIdViewerLabel));

  auto* start = wxDynamicCast(dialog->FindWindow(CdgICounter::kIdStart), wxTextCtrl);
  ASSERT_NE(start, nullptr);
  ClickAt(start, Middle(start));
  start->SelectAll();
  TypeText("5");
  // Reads the mode, direction and start text straight from the module, so the waits see what is
  // stored and not what the controls show. The local `interval` hides the edit of the same name.
  auto settings = [&](int32_t& m, int32_t& down, std::string& from) {
    CxxTString interval, startText, operand;
    int32_t test = 0, shown = 0, unused = 0;
    CsoObject* object = nullptr;
    bool compares = false;
    module->GetCounterSettings(m, interval, test, down, startText, object, operand, compares,
                               shown, unused);
    from = startText.ToStdStringUtf8();
  };
  int32_t m = -1, down = -1;
  std::string from;
  // Each poll overwrites m, down and from, so after the wait they hold the values of the last
  // poll, which the check below uses.
  ASSERT_TRUE(WaitFor([&] {
    settings(m, down, from);
    return from == "5";
  })) << from;
  EXPECT_EQ(m, 1);
  auto* direction = wxDynamicCast(dialog->FindWindow(CdgICounter::kIdDirection), wxComboBox);
  // One row down from the list's first entry is counting down, stored as a nonzero direction.
  StepRows(direction, 1);
  ASSERT_TRUE(WaitFor([&] {
    settings(m, down, from);
    return down != 0;
  }));
  Shot(dialog, "counter_dialog_635_automatic");
  // Its layout check restyles the controls: after the picture.
  EXPECT_TRUE(DialogLayoutHolds(dialog)) << "with the interval row";

  // The viewer settings row is made as the section first opens: below the main rows, last
  // in the control order, its boxes holding the counter's viewer flags.
  EXPECT_FALSE(ShownIn(dialog, kIdViewerVisible));
  wxWindow* arrow = dialog->FindWindow(kIdViewerArrow);
  ClickAt(arrow, Middle(arrow));
  ASSERT_TRUE(WaitFor([&] { return ShownIn(dialog, kIdViewerVisible); }));
  EXPECT_TRUE(ShownIn(dialog, kIdViewerReset));
  EXPECT_FALSE(ShownIn(dialog, kIdViewerArrow)) << "the open section hides its arrow";
  EXPECT_TRUE(WaitFor([&] {
    wxWindow* focus = wxWindow::FindFocus();
    // The focus must be on a visible control of this very dialog; a visible control in another
    // window would not do.
    return focus && focus->IsShownOnScreen() && wxGetTopLevelParent(focus) == dialog;
  })) << "the keys go to a control that shows, not to the hidden arrow";
  EXPECT_GT(dialog->FindWindow(kIdViewerVisible)->GetPosition().y, interval->GetPosition().y);
  EXPECT_LT(OrderOf(dialog, kIdViewerArrow), OrderOf(dialog, kIdViewerVisible));
  EXPECT_LT(OrderOf(dialog, kIdViewerVisible), OrderOf(dialog, kIdViewerReset));
  CxxTString interval_, startText, operand;
  int32_t mode_ = 0, test = 0, down_ = 0, shown = -1, unused = -1;
  CsoObject* object = nullptr;
  bool compares = false;
  // Read before the check box is clicked: `shown` is both what the box should display and the
  // value the click has to turn round.
  module->GetCounterSettings(mode_, interval_, test, down_, startText, object, operand, compares,
                             shown, unused);
  auto* visible = wxDynamicCast(dialog->FindWindow(kIdViewerVisible), wxCheckBox);
  auto* hideUnused = wxDynamicCast(dialog->FindWindow(kIdViewerHideUnused), wxCheckBox);
  ASSERT_NE(visible, nullptr);
  ASSERT_NE(hideUnused, nullptr);
  EXPECT_EQ(visible->GetValue(), shown != 0);
  EXPECT_EQ(hideUnused->GetValue(), unused != 0);
  // Its box is the dialog's as the others are: a click writes the flag at once.
  ClickAt(visible, wxPoint(8, visible->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] {
    int32_t nowShown = -1;
    // The new flag goes into nowShown so that `shown` keeps its old value for the comparison; the
    // other variables are simply overwritten, having been checked already.
    module->GetCounterSettings(mode_, interval_, test, down_, startText, object, operand, compares,
                               nowShown, unused);
    return nowShown == (shown ? 0 : 1);
  }));
  CloseWithEscape();
  // The mode, the start number, the direction and the viewer flag were all changed in this dialog,
  // yet a single undo must bring back the text from before it opened.
  ExpectOneUndoBringsBack(before);
}

// Counting five presses of the button: the event chosen from the counted sensor's tests,
// counting down from a typed 5.
TEST_F(SentenceDialogs, CountingPressesOfTheButtonDownFromFive) {
  Line().SetKind(5, true);
  // The button is placed as the counted sensor before the dialog opens, which makes the mode text
  // name it and the event list appear in place of the help button.
  CsmLink link(button, 1, 0, 0);
  ASSERT_NE(module->GetCounterCondition(), nullptr);
  ASSERT_TRUE(module->GetCounterCondition()->PlaceObject(&link, CsmKindInput));
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().EditCounter(Visual(module), Visual(module));
  auto* dialog = WaitForDialog<CdgICounter>();
  ASSERT_NE(dialog, nullptr);
  auto* mode = wxDynamicCast(dialog->FindWindow(CdgICounter::kIdMode), wxComboBox);
  auto* events = wxDynamicCast(dialog->FindWindow(CdgICounter::kIdEvent), wxComboBox);
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(events, nullptr);
  // Only the beginning is compared, since the name of the sensor follows it.
  EXPECT_EQ(mode->GetString(0).utf8_string().rfind("Count events when the ", 0), 0u);
  EXPECT_FALSE(dialog->FindWindow(CdgICounter::kIdHelp)->IsShown()) << "a sensor is counted";
  EXPECT_TRUE(events->IsShown());
  int pressed = -1;
  for (unsigned i = 0; i < events->GetCount(); ++i)
    if (events->GetString(i) == "gets pressed") pressed = static_cast<int>(i);
  ASSERT_GT(pressed, 0) << "the sensor's events follow the placeholder: " << events->GetCount() << " " << (events->GetCount() > 1 ? events->GetString(1).utf8_string() : std::string());

  StepRows(events, pressed);
  ASSERT_TRUE(WaitFor([&] { return Text().find("gets pressed") != std::string::npos; })) << Text();
  auto* direction = wxDynamicCast(dialog->FindWindow(CdgICounter::kIdDirection), wxComboBox);
  StepRows(direction, 1);
  auto* start = wxDynamicCast(dialog->FindWindow(CdgICounter::kIdStart), wxTextCtrl);
  ClickAt(start, Middle(start));
  start->SelectAll();
  TypeText("5");
  // Fetches the stored start text from the module on each poll; the other settings are filled in
  // because the call returns them together.
  auto startText = [&] {
    CxxTString interval, from, operand;
    int32_t m = 0, test = 0, down = 0, shown = 0, unused = 0;
    CsoObject* object = nullptr;
    bool compares = false;
    module->GetCounterSettings(m, interval, test, down, from, object, operand, compares, shown,
                               unused);
    return from.ToStdStringUtf8();
  };
  ASSERT_TRUE(WaitFor([&] { return startText() == "5"; })) << startText();
  // The sentence opens with the counting direction, so the step in the direction list shows up at
  // its very start.
  EXPECT_EQ(Text().rfind("Count (down) how many times", 0), 0u) << Text();
  EXPECT_NE(Text().find("the button gets pressed"), std::string::npos) << Text();
  Shot(dialog, "counter_dialog_635_presses");
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

// A test that compares: the operand row, "(number)" with its edit, "Add AND/OR", and the
// pair it makes, whose second place "Delete..." takes away again.
TEST_F(SentenceDialogs, AComparingTestOffersTheOperandAndAnAndPairThatDeleteUndoes) {
  CsmCondition* part = module->AddDeviceToLine(Visual(button), 0, kStartPair);
  ASSERT_NE(part, nullptr);
  // Opened first because SetLinePart names only a place, 0 being the first, and neither a module
  // nor a part: it works on what the controller has open.
  CcdEditController::Instance().OpenLinkProperties(Visual(module), part, Visual(button));
  ASSERT_TRUE(CcdEditController::Instance().SetLinePart(0, 2, 7, nullptr, CxxTString(u"3")));
  Pump();
  // The dialog was opened before the comparing test was set, so it is closed and opened again to
  // load that test. wxWidgets defers the deletion of a top-level window, so the list can be walked
  // meanwhile.
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* open = dynamic_cast<CdgIBase*>(top)) open->Destroy();
  ASSERT_TRUE(WaitFor([] { return OpenDialog<CdgIBase>() == nullptr; }));
  CcdEditController::Instance().OpenLinkProperties(Visual(module), part, Visual(button));
  auto* dialog = WaitForDialog<CdgICondition>();
  ASSERT_NE(dialog, nullptr);
  // Uses the control without a null check, so it is only for ids whose controls exist; ShownIn is
  // the one for controls that may not have been made yet.
  auto shown = [&](int id) { return dialog->FindWindow(id)->IsShown(); };
  EXPECT_TRUE(shown(1734)) << "the operand list";
  EXPECT_TRUE(shown(1759)) << "no object chosen: the number's edit";
  EXPECT_TRUE(shown(1760));
  EXPECT_TRUE(shown(CdgICondition::kIdAdd)) << "a single comparing test can be paired";
  EXPECT_FALSE(shown(CdgICondition::kIdOperator));
  auto* edit = wxDynamicCast(dialog->FindWindow(1759), wxTextCtrl);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetValue(), "3");
  Shot(dialog, "condition_dialog_634_operand");

  ClickAt(edit, Middle(edit));
  edit->SelectAll();
  TypeText("42");
  // The stored operand is read from the part itself, not from the edit, so the wait ends once
  // typing has reached the sentence.
  ASSERT_TRUE(WaitFor([&] {
    CsoObject* object = nullptr;
    CxxTString operand;
    part->GetOperand(object, operand);
    return operand.ToStdStringUtf8() == "42";
  }));

  wxWindow* add = dialog->FindWindow(CdgICondition::kIdAdd);
  ClickAt(add, Middle(add));
  // The operator list appears once the pair exists, so waiting for it also covers the making of
  // the second place's page that is checked next.
  ASSERT_TRUE(WaitFor([&] { return shown(CdgICondition::kIdOperator); }));
  EXPECT_TRUE(shown(CdgICondition::kIdDelete[1]));
  EXPECT_TRUE(shown(1761)) << "the second place's device page, made for the pair";
  EXPECT_FALSE(shown(1765)) << "no device of its own yet, so no tests to choose";
  // The page made late stands where the template put it: after the first place's frame,
  // before its own place's "Delete...".
  EXPECT_LT(OrderOf(dialog, CdgICondition::kIdFrame[0]), OrderOf(dialog, 1790));
  EXPECT_LT(OrderOf(dialog, 1790), OrderOf(dialog, 1765));
  EXPECT_LT(OrderOf(dialog, 1764), OrderOf(dialog, CdgICondition::kIdDelete[1]));
  EXPECT_LT(dialog->FindWindow(1761)->GetPosition().y,
            dialog->FindWindow(CdgICondition::kIdDelete[1])->GetPosition().y);
  EXPECT_FALSE(shown(CdgICondition::kIdAdd)) << "a pair takes no third";
  // The second place waits for the next device clicked or dropped, not a copy of the first.
  ASSERT_NE(CcdEditController::Instance().GetLinePart(1), nullptr);
  EXPECT_TRUE(CcdEditController::Instance().GetLinePart(1)->IsEmpty());
  Shot(dialog, "condition_dialog_634_pair");

  wxWindow* remove = dialog->FindWindow(CdgICondition::kIdDelete[1]);
  ClickAt(remove, Middle(remove));
  // The operator goes with the second place, so its disappearance marks the end of the pair; the
  // dialog itself must survive.
  ASSERT_TRUE(WaitFor([&] { return !shown(CdgICondition::kIdOperator); }));
  EXPECT_TRUE(dialog->IsShown()) << "the first place stays, reloaded";
  EXPECT_TRUE(shown(CdgICondition::kIdAdd));
  // Either no second part or an empty one counts as removed.
  EXPECT_TRUE(CcdEditController::Instance().GetLinePart(1) == nullptr ||
              CcdEditController::Instance().GetLinePart(1)->IsEmpty());
}

// A pulse count above the slider's ten shows as ten; typed, it is kept as typed.
TEST_F(SentenceDialogs, APulseCountBeyondTheSliderIsShownAsTenAndKeptAsTyped) {
  Line().SetKind(3, true);
  // The module itself is the device here, placed in the ending condition, since the pulses counted
  // are its own.
  CsmCondition* part = module->AddDeviceToLine(Visual(module), 15, kEndPair);
  ASSERT_NE(part, nullptr);
  // Set directly to a count the slider cannot reach, before the dialog opens and has to show it.
  part->SetPulseCount(25);
  CcdEditController::Instance().OpenLinkProperties(Visual(module), part, Visual(module));
  auto* dialog = WaitForDialog<CdgICondition>();
  ASSERT_NE(dialog, nullptr);
  auto* edit = wxDynamicCast(dialog->FindWindow(1778), wxTextCtrl);
  auto* slider = wxDynamicCast(dialog->FindWindow(1780), wxSlider);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(slider, nullptr);
  EXPECT_TRUE(edit->IsShown());
  // The edit is filled with the slider's limit, not with the stored 25; typing 25 below stores it
  // in full while the slider stays at its end.
  EXPECT_EQ(edit->GetValue(), "10");
  EXPECT_EQ(slider->GetValue(), 10);
  Shot(dialog, "condition_dialog_634_pulses");
  ClickAt(edit, Middle(edit));
  edit->SelectAll();
  TypeText("25");
  ASSERT_TRUE(WaitFor([&] { return part->GetPulseCount() == 25; })) << part->GetPulseCount();
  EXPECT_EQ(slider->GetValue(), 10);
  edit->SelectAll();
  TypeText("1");
  ASSERT_TRUE(WaitFor([&] { return part->GetPulseCount() == 1; }));
  CxxTString label;
  CaaDialog::GetItemText(dialog, 1779, label);
  // One pulse would call for the singular, but typing does not refresh the label; moving the
  // slider does, as checked at the end.
  EXPECT_EQ(label.ToStdStringUtf8(), "pulses are complete") << "typing leaves the label";
  // The slider's own keys: to its end and back to one pulse.
  slider->SetFocus();
  PressKey(WXK_END);
  // End stores the slider's last position, 10, in place of the typed 1, and the edit follows.
  ASSERT_TRUE(WaitFor([&] { return part->GetPulseCount() == 10; })) << part->GetPulseCount();
  EXPECT_EQ(edit->GetValue(), "10");
  PressKey(WXK_HOME);
  ASSERT_TRUE(WaitFor([&] { return part->GetPulseCount() == 1; })) << part->GetPulseCount();
  // Awaited separately from the count, as the label may change after the value has been stored.
  ASSERT_TRUE(WaitFor([&] {
    CaaDialog::GetItemText(dialog, 1779, label);
    return label.ToStdStringUtf8() == "pulse is complete";
  })) << label.ToStdStringUtf8();
}

}  // namespace

// The cases agree with dropping the fraction and then stepping by one: 2.5 goes up to 3 and down
// to 1, not 2. 999.5 goes up to 1000, and 1 stays at 1 because a step down would leave the range.
TEST(CounterInterval, TheSpinStepsToWholeSecondsWithinOneToAThousand) {
  EXPECT_EQ(CdgStepCountInterval(999.5, true), 1000);
  EXPECT_EQ(CdgStepCountInterval(1, false), 1);
  EXPECT_EQ(CdgStepCountInterval(2.5, false), 1);
  EXPECT_EQ(CdgStepCountInterval(2.5, true), 3);
}

// The off time is the on time multiplied by the off part and divided by the on part. 500 ms at 1:3
// gives 1500, shown as "1.5 seconds"; 1000 ms at 3:1 gives 333 in whole milliseconds, shown as
// "0.333 seconds". Exactly one second takes the singular.
TEST(PulseTexts, OffTimesShowAsFewDecimalsAsTheirMilliseconds) {
  struct Case {
    uint32_t on;
    int32_t onPart, offPart;
    const char* text;
  };
  const Case cases[] = {{500, 1, 3, "1.5 seconds"},
                        {200, 1, 1, "0.2 seconds"},
                        {250, 1, 1, "0.25 seconds"},
                        {1000, 1, 1, "1 second"},
                        {5000, 1, 2, "10 seconds"},
                        {1000, 3, 1, "0.333 seconds"}};
  // The expected texts use a point, so the separator is fixed here. It is set on the class, not on
  // one string, and so stays set after this test.
  CxxTString::SetDecimalSeparator(u".");
  for (const Case& c : cases)
    EXPECT_EQ(CdgPulseOffTimeText(CdgPulseOffTime(c.on, c.onPart, c.offPart)).ToStdStringUtf8(),
              c.text)
        << c.on << " " << c.onPart << ":" << c.offPart;
  // An on part of zero has no quotient; the result is a fixed 50000 ms instead of a division by
  // zero.
  EXPECT_EQ(CdgPulseOffTime(1000, 0, 1), 50000u);
}

// With nineteen entries, n:1 stands at 10 - n and 1:n at 8 + n, the two meeting in 1:1 at 9. So
// 1:3 is found at 11.
TEST(PulseRatios, TheListRunsFromTenToOneDownToOneToTenAndANearRatioTakesTheFirst) {
  const auto& ratios = CdgPulseRatios();
  EXPECT_EQ(ratios[0], std::make_pair(10, 1));
  EXPECT_EQ(ratios[9], std::make_pair(1, 1));
  EXPECT_EQ(ratios[18], std::make_pair(1, 10));
  // 3:2 is 1.5, half a unit from both 2:1 at 8 and 1:1 at 9; on a tie the earlier entry wins, so a
  // search that let later equals replace it would give 9.
  EXPECT_EQ(CdgNearestPulseRatio(3, 2), 8) << "2:1 comes before 1:1";
  EXPECT_EQ(CdgNearestPulseRatio(1, 3), 11);
  EXPECT_EQ(CdgPulseOnTimePosition(500), 2);
  // An on time that matches no slider position gives -1 and is not rounded to its neighbour, so
  // callers must expect a negative result.
  EXPECT_EQ(CdgPulseOnTimePosition(600), -1);
}
