// The LED dialog opened by the edit controller on a sentence that shows something on the
// 5 x 5 display, in real views: a face drawn by clicking LEDs, frames and speed set with
// the mouse and keys, the sentence's text, the display in Run and the saved document
// following, and the whole edit one undo step.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "dialogs/instruction/leds_dialog.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "drawing/draw/led_grid.h"
#include "drawing/visuals/device_visuals.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/device.h"
#include "scene/devices/led_display.h"
#include "scene/values/device_value.h"
#include "uikit/testing/dialog_layout.h"

namespace {

using namespace sentence_dialog_test;

constexpr int32_t kLedDisplayCode = 'G';
constexpr int32_t kLightSensorCode = 23;

// Bit (column + 5 row) of each LED.
constexpr uint32_t Led(int column, int row) { return 1u << (column + 5 * row); }
// Eyes at bits 6 and 8, the corners of the mouth at 15 and 19, its lower edge at 21 to 23:
// 0xE88140 in all.
constexpr uint32_t kHappy = Led(1, 1) | Led(3, 1) | Led(0, 3) | Led(4, 3) | Led(1, 4) |
                            Led(2, 4) | Led(3, 4);
// Without the eye in column 3, bit 8, the pattern is 0xE88040. One click on that LED is the whole
// difference between the two frames.
constexpr uint32_t kWink = kHappy & ~Led(3, 1);

// Adds an LED display to the fixture's document and makes the module's sentence act on it. Tests
// open the dialog on that action with Open, drive it with real clicks and keys, and read the
// result back through Content, which looks into the live document and not into the dialog.
class LedsDialog : public SentenceDialogs {
 protected:
  void SetUp() override {
    // A failed ASSERT in the base SetUp leaves just that function, so it has to be checked here
    // before doc and module are used.
    ASSERT_NO_FATAL_FAILURE(SentenceDialogs::SetUp());
    leds = dynamic_cast<CsdLEDs*>(doc.GetSystem()->CreateObjectByCode(kLedDisplayCode));
    ASSERT_NE(leds, nullptr);
    doc.ApplyChange(nullptr, 1);
    // AddOutputToLine takes the display's visual, not the object, and the visual appears some time
    // after the change is applied. Hence the wait between the two.
    ASSERT_TRUE(WaitFor([&] { return Visual(leds) != nullptr; }));
    bool added = false;
    ASSERT_NE(module->AddOutputToLine(Visual(leds), added), nullptr);
    doc.ApplyChange(nullptr, 1);
  }

  // Looked up anew on each call and not kept in a member, so it follows whatever the line holds
  // now. It may be null when the line has no LED output.
  CsmLineOutput* Action() { return Line().Outputs().FindLEDs(); }
  // Goes through Action without a check, so it is for use once Open has returned a dialog, which
  // proves that the action is there. Being read afresh, it suits the conditions polled by WaitFor.
  const CsdDeviceValueLEDs& Content() { return *Action()->GetValue().GetLEDs(); }

  CdgILEDs* Open() {
    CsmLineOutput* action = Action();
    // ASSERT_NE needs a function returning void, so the check is an EXPECT followed by a return of
    // null, and each test asserts the returned dialog.
    EXPECT_NE(action, nullptr);
    if (!action) return nullptr;
    CcdEditController::Instance().OpenOutput(Visual(module), action, Visual(leds));
    return WaitForDialog<CdgILEDs>();
  }

  // A click in the middle of an LED of the pattern editor.
  static void ClickLed(wxWindow* editor, int column, int row) {
    const wxSize size = editor->GetClientSize();
    // The box comes from the led grid functions for the editor's present client size, so the
    // clicks stay on their LEDs when the dialog is laid out at another size.
    const RECT box = CdwLedBox(CdwLedEditorGrid(RECT{0, 0, size.x, size.y}), column, row);
    ClickAt(editor, wxPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
  }
  // A click toggles its LED, so this yields the pattern only on a blank frame. On one that has
  // LEDs lit already, those the pattern shares would go out.
  static void Draw(wxWindow* editor, uint32_t pattern) {
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column)
        if (pattern & Led(column, row)) ClickLed(editor, column, row);
  }
  // The spin's arrows stand side by side: down on the left, up on the right.
  static wxPoint Up(wxWindow* spin) { return wxPoint(spin->GetSize().x * 3 / 4, spin->GetSize().y / 2); }
  static wxPoint Down(wxWindow* spin) { return wxPoint(spin->GetSize().x / 4, spin->GetSize().y / 2); }
  // The list once the dialog has settled where its new size put it.
  static void StepRowsOf(CdgILEDs* dialog, int id, int rows) {
    // A new display type moves and resizes the controls. Without this wait the input could go to
    // where the list stood before.
    WaitUntilSettled(dialog);
    StepRows(dialog->FindWindow(id), rows);
  }
  // An id that is no static text gives an empty string, so a comparison with a real label fails
  // without a null pointer being used. GetLabelText leaves out the mnemonic marks, so the "&" in a
  // header compares as it is seen.
  static std::string Label(wxWindow* dialog, int id) {
    auto* text = wxDynamicCast(dialog->FindWindow(id), wxStaticText);
    return text ? text->GetLabelText().ToStdString() : std::string();
  }
  // Tells of the control's own flag, not of its parents; the tests use IsShownOnScreen where being
  // really visible matters. A missing id counts as not shown.
  static bool Shown(wxWindow* dialog, int id) {
    wxWindow* w = dialog->FindWindow(id);
    return w && w->IsShown();
  }

  // Owned by the document's system. An undo puts another system in its place, so the pointer is
  // not for use after one.
  CsdLEDs* leds = nullptr;
};

TEST_F(LedsDialog, ANewImageShowsTheEditorWithoutFrameStepsAndClickedLedsLightTheImage) {
  const std::string before = Text();
  CdgILEDs* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Content().m_mode, CsdLedsImage);
  EXPECT_EQ(Label(dialog, CdgILEDs::kIdHeader), "Brightness & Fade");
  EXPECT_FALSE(Shown(dialog, CdgILEDs::kIdFrameLabel)) << "an image has no frames to step";
  EXPECT_FALSE(Shown(dialog, CdgILEDs::kIdRepeat));
  EXPECT_TRUE(Shown(dialog, CdgILEDs::kIdClear));
  EXPECT_FALSE(Shown(dialog, CdgILEDs::kIdBrightness)) << "collapsed at first";
  wxWindow* editor = dialog->FindWindow(CdgILEDs::kIdPattern);
  ASSERT_NE(editor, nullptr);
  ClickLed(editor, 2, 2);
  // Column 2 of row 2 is bit 12, so the image is 4096.
  ASSERT_TRUE(WaitFor([&] { return Content().m_image == Led(2, 2); })) << Content().m_image;
  ClickLed(editor, 2, 2);
  ASSERT_TRUE(WaitFor([&] { return Content().m_image == 0u; })) << "a second click puts it out";
  // The grey margin round the grid is no LED.
  ClickAt(editor, wxPoint(2, 2));
  // This click also settles the one on the margin. Had that lit an LED, the image would hold a
  // second bit and never equal bit 4 alone.
  ClickLed(editor, 4, 0);
  ASSERT_TRUE(WaitFor([&] { return Content().m_image == Led(4, 0); })) << Content().m_image;
  auto* invert = dialog->FindWindow(CdgILEDs::kIdInvert);
  ClickAt(invert, Middle(invert));
  // All 25 bits but bit 4 are lit: 0x1FFFFEF. Bits above the LEDs must stay zero for the values to
  // be equal.
  ASSERT_TRUE(WaitFor([&] { return Content().m_image == (0x1FFFFFFu & ~Led(4, 0)); }));
  Shot(dialog, "leds_dialog_641");
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  auto* clear = dialog->FindWindow(CdgILEDs::kIdClear);
  ClickAt(clear, Middle(clear));
  ASSERT_TRUE(WaitFor([&] { return Content().m_image == 0u; }));
  CloseWithEscape();
  EXPECT_EQ(Text(), before) << "the image leaves the words as they were";
}

// The pupil's animation: a happy face, then a wink, two frames a second.
TEST_F(LedsDialog, AHappyFaceAndAWinkAtTwoFramesASecondShowInTheTextTheRunAndTheSavedFile) {
  const std::string before = Text();
  CdgILEDs* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  auto* display = wxDynamicCast(dialog->FindWindow(CdgILEDs::kIdDisplay), wxComboBox);
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(display->GetString(1), "Animation");
  // The new sentence starts on the image in row 0, so one row down is the animation checked just
  // above.
  StepRows(display, 1);
  ASSERT_TRUE(WaitFor([&] { return Content().m_mode == CsdLedsAnimation; }));
  // The document and the controls are waited for separately, since the checks that follow read
  // labels of the new layout.
  ASSERT_TRUE(WaitFor([&] { return Shown(dialog, CdgILEDs::kIdFrameLabel); }));
  EXPECT_EQ(Label(dialog, CdgILEDs::kIdFrameCount), "1 of 5");
  EXPECT_EQ(Label(dialog, CdgILEDs::kIdHeader), "Brightness & Speed");
  EXPECT_FALSE(dialog->FindWindow(CdgILEDs::kIdRepeat)->IsEnabled()) << "nothing before frame 1";

  wxWindow* editor = dialog->FindWindow(CdgILEDs::kIdPattern);
  Draw(editor, kHappy);
  // Waits for the whole face before the frame changes, so that no click still on its way draws on
  // frame 2.
  ASSERT_TRUE(WaitFor([&] { return Content().m_frames[0] == kHappy; })) << Content().m_frames[0];

  // On to frame 2 by the spin's upper arrow; Repeat copies the face, a click shuts an eye.
  wxWindow* spin = dialog->FindWindow(CdgILEDs::kIdFrameSpin);
  ClickAt(spin, Up(spin));
  ASSERT_TRUE(WaitFor([&] { return Label(dialog, CdgILEDs::kIdFrameCount) == "2 of 5"; }))
      << Label(dialog, CdgILEDs::kIdFrameCount);
  wxWindow* repeat = dialog->FindWindow(CdgILEDs::kIdRepeat);
  ASSERT_TRUE(repeat->IsEnabled());
  ClickAt(repeat, Middle(repeat));
  // The copy has to be there before the next click. On a frame still blank, the click on column 3
  // of row 1 would light the eye, not shut it.
  ASSERT_TRUE(WaitFor([&] { return Content().m_frames[1] == kHappy; }));
  ClickLed(editor, 3, 1);
  ASSERT_TRUE(WaitFor([&] { return Content().m_frames[1] == kWink; })) << Content().m_frames[1];

  auto* name = wxDynamicCast(dialog->FindWindow(CdgILEDs::kIdName), wxTextCtrl);
  ASSERT_NE(name, nullptr);
  ClickAt(name, Middle(name));
  // The "!" is typed to be refused: the name must end up as "smile" without it.
  TypeText("smile!");
  ASSERT_TRUE(WaitFor([&] { return Content().m_name.ToStdStringUtf8() == "smile"; }))
      << "a name takes letters, digits and spaces: " << Content().m_name.ToStdStringUtf8();

  // The speed under the unfolded header: two frames a second.
  wxWindow* expand = dialog->FindWindow(CdgILEDs::kIdExpand);
  ClickAt(expand, Middle(expand));
  auto* speed = wxDynamicCast(dialog->FindWindow(CdgILEDs::kIdSpeedSlider), wxSlider);
  ASSERT_NE(speed, nullptr);
  ASSERT_TRUE(WaitFor([&] { return speed->IsShownOnScreen(); }));
  EXPECT_FALSE(Shown(dialog, CdgILEDs::kIdHeader));
  EXPECT_EQ(Label(dialog, CdgILEDs::kIdSpeedUnit), "(frames/second)");
  // Clicked once the unfolded dialog has its new size, and the keys pressed once the slider
  // has the keyboard.
  ASSERT_TRUE(WaitUntilSettled(dialog));
  // The click is there to give the slider the keyboard. Whatever speed it sets is undone by Home,
  // which goes to the lowest, 1, and Right adds one step to reach 2.
  ClickAt(speed, Middle(speed));
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == speed; }));
  PressKey(WXK_HOME);
  PressKey(WXK_RIGHT);
  ASSERT_TRUE(WaitFor([&] { return Content().m_speed == 2; })) << Content().m_speed;
  CxxTString speedText;
  CaaDialog::GetItemText(dialog, CdgILEDs::kIdSpeed, speedText);
  EXPECT_EQ(speedText.ToStdStringUtf8(), "2");
  Shot(dialog, "leds_dialog_641_animation");
  EXPECT_TRUE(DialogLayoutHolds(dialog));

  // Two frames at two a second: the sentence lasts one second.
  EXPECT_NE(Text().find("the LED animation (smile)"), std::string::npos) << Text();
  EXPECT_NE(Text().find("1 second"), std::string::npos) << Text();
  // Kept to show after the run that running and coming back to design leave the sentence alone.
  const std::string edited = Text();
  CloseWithEscape();

  // The saved document brings the animation back.
  const std::u16string path = folder.System("face.wqs");
  ASSERT_TRUE(doc.OnSaveDocument(path));
  {
    // The second document lives in this block, and content points into it, so both are done with
    // before the first document is run.
    CWrenDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    const CsdDeviceValueLEDs* content = nullptr;
    const CsoObjectArray& objects = reopened.GetSystem()->GetEntity().GetObjects();
    // Pointers from the first document mean nothing in the reopened one, so the action is found by
    // type: the first module whose first line has an LED output ends the search.
    for (int32_t i = 0; i < objects.GetSize() && !content; ++i)
      if (auto* m = dynamic_cast<CsmModule*>(objects.GetAt(i)))
        if (CsmLineOutput* action = m->GetLineAt(0)->Outputs().FindLEDs())
          content = action->GetValue().GetLEDs();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->m_mode, CsdLedsAnimation);
    EXPECT_EQ(content->m_frames[0], kHappy);
    EXPECT_EQ(content->m_frames[1], kWink);
    EXPECT_EQ(content->m_speed, 2);
    EXPECT_EQ(content->m_name.ToStdStringUtf8(), "smile");
  }

  // Run: the display in the view shows the face and then the wink.
  doc.SetModeRun();
  // Each poll calls OnIdle itself, so the run moves on while the test waits. A missing visual
  // gives frame -1, and the bounds are tested before the frame is used as an index, so the order
  // of the conditions matters.
  auto shows = [&](uint32_t pattern) {
    return WaitFor([&] {
      doc.OnIdle();
      auto* visual = dynamic_cast<CsvDeviceVisual*>(Visual(leds));
      const int32_t frame = visual ? visual->Media().currentFrame : -1;
      return leds->IsOn() && frame >= 0 && frame < 2 && leds->GetContent().m_frames[frame] == pattern;
    });
  };
  // The two frames alternate, so each pattern has to be met once within its wait, and the second
  // wait proves that the frame really moves on.
  EXPECT_TRUE(shows(kHappy));
  EXPECT_TRUE(shows(kWink));
  // The text and the undo are checked back in design mode.
  doc.SetModeDesign();
  EXPECT_EQ(Text(), edited);
  // Display type, drawing, copy, name and speed were all changed in one stay of the dialog, and
  // one undo must take all of them back.
  ExpectOneUndoBringsBack(before);
}

TEST_F(LedsDialog, FromFrameOneTheSpinsLowerArrowGoesBackToFrameTwentyThree) {
  CdgILEDs* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  StepRowsOf(dialog, CdgILEDs::kIdDisplay, 1);
  ASSERT_TRUE(WaitFor([&] { return Shown(dialog, CdgILEDs::kIdFrameLabel); }));
  wxWindow* spin = dialog->FindWindow(CdgILEDs::kIdFrameSpin);
  ClickAt(spin, Down(spin));
  ASSERT_TRUE(WaitFor([&] { return Label(dialog, CdgILEDs::kIdFrameCount) == "23 of 23"; }))
      << Label(dialog, CdgILEDs::kIdFrameCount);
  // CurrentFrame counts from 0 and the label from 1, so the label's 23 is index 22.
  EXPECT_EQ(dialog->CurrentFrame(), 22);
  // Drawing must reach the frame the spin moved to, not frame 1: LED 0, 0 is bit 0 of
  // m_frames[22].
  ClickLed(dialog->FindWindow(CdgILEDs::kIdPattern), 0, 0);
  ASSERT_TRUE(WaitFor([&] { return Content().m_frames[22] == Led(0, 0); }));
  // A new display type folds the brightness away again.
  ClickAt(dialog->FindWindow(CdgILEDs::kIdExpand), Middle(dialog->FindWindow(CdgILEDs::kIdExpand)));
  // The dialog has to be seen unfolded first, or the check that it is folded after the new choice
  // would hold without anything having happened.
  ASSERT_TRUE(WaitFor([&] { return dialog->IsExpanded() && Shown(dialog, CdgILEDs::kIdBrightness); }));
  // The rows are image 0, animation 1, message 2, graph 3 and image array 4. The list stands on 1
  // here, so two rows down is the graph; the tests that start from the image step the full row
  // number.
  StepRowsOf(dialog, CdgILEDs::kIdDisplay, 2);
  ASSERT_TRUE(WaitFor([&] { return Content().m_mode == CsdLedsGraph; })) << Content().m_mode;
  EXPECT_FALSE(dialog->IsExpanded());
  EXPECT_EQ(Label(dialog, CdgILEDs::kIdHeader), "Brightness");
  CloseWithEscape();
}

TEST_F(LedsDialog, TwoBarsShowTwoTraceRowsBetweenThreeLinesWithValuesOneToFive) {
  CdgILEDs* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  StepRowsOf(dialog, CdgILEDs::kIdDisplay, 3);
  ASSERT_TRUE(WaitFor([&] { return Content().m_mode == CsdLedsGraph; })) << Content().m_mode;
  auto* graph = wxDynamicCast(dialog->FindWindow(CdgILEDs::kIdGraph), wxComboBox);
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->GetString(2), "2 Bars");
  // Each choice lays the dialog out anew: one row at a time.
  StepRowsOf(dialog, CdgILEDs::kIdGraph, 1);
  ASSERT_TRUE(WaitFor([&] { return Content().m_graphType == CsdLedsBarGraph; }));
  EXPECT_EQ(Label(dialog, 1837), "Bar 1");
  StepRowsOf(dialog, CdgILEDs::kIdGraph, 1);
  ASSERT_TRUE(WaitFor([&] { return Content().m_graphType == CsdLedsTwoBars; }));
  // The second bar's own control is waited for, since the content can change before the rows are
  // laid out, and the checks below read the layout.
  ASSERT_TRUE(WaitFor([&] { return Shown(dialog, 1740); }));
  EXPECT_EQ(Label(dialog, 1837), "Bar 1");
  EXPECT_EQ(Label(dialog, 1850), "Bar 2");
  EXPECT_FALSE(Shown(dialog, 1741)) << "no third bar";
  // Lines stand above, between and below the rows, so two bars need three of the four lines and
  // the next one, 1871, stays hidden.
  for (int line : {1868, 1869, 1870}) EXPECT_TRUE(Shown(dialog, line)) << line;
  EXPECT_FALSE(Shown(dialog, 1871));
  EXPECT_TRUE(Shown(dialog, 1836)) << "a number shows its value";
  EXPECT_FALSE(Shown(dialog, 1835)) << "without its label";
  EXPECT_FALSE(Shown(dialog, 1849)) << "and no maximum";
  Shot(dialog, "leds_dialog_641_bars");
  EXPECT_TRUE(DialogLayoutHolds(dialog));

  // The value keeps to 1..5 through its spin.
  wxWindow* spin = dialog->FindWindow(1833);
  // Five clicks would carry even the lowest value, 1, to 6, so ending on 5 shows the upper limit
  // at work. Seven down from 5 would give -2, and the lower limit holds at 1.
  for (int i = 0; i < 5; ++i) ClickAt(spin, Up(spin));
  ASSERT_TRUE(WaitFor([&] { return Content().m_traceValues[0] == 5.0; })) << Content().m_traceValues[0];
  CxxTString value;
  CaaDialog::GetItemText(dialog, 1836, value);
  EXPECT_EQ(value.ToStdStringUtf8(), "5");
  for (int i = 0; i < 7; ++i) ClickAt(spin, Down(spin));
  ASSERT_TRUE(WaitFor([&] { return Content().m_traceValues[0] == 1.0; })) << Content().m_traceValues[0];
  // The first value is the 1 the spin was just brought down to; the second bar was not touched and
  // has its initial 2.
  EXPECT_NE(Text().find("the LED bar graphs (1, 2)"), std::string::npos) << Text();
  CloseWithEscape();
}

TEST_F(LedsDialog, ALightSensorAsBrightnessShowsItsMaximumOverItsRangeInPlaceOfTheLevel) {
  auto* light = dynamic_cast<CsdDevice*>(doc.GetSystem()->CreateObjectByCode(kLightSensorCode));
  ASSERT_NE(light, nullptr);
  // The sensor is applied and has its visual before the dialog opens, so the brightness list can
  // offer it.
  doc.ApplyChange(nullptr, 1);
  ASSERT_TRUE(WaitFor([&] { return Visual(light) != nullptr; }));
  CdgILEDs* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  wxWindow* expand = dialog->FindWindow(CdgILEDs::kIdExpand);
  ClickAt(expand, Middle(expand));
  auto* brightness = wxDynamicCast(dialog->FindWindow(CdgILEDs::kIdBrightness), wxComboBox);
  ASSERT_NE(brightness, nullptr);
  ASSERT_TRUE(WaitFor([&] { return brightness->IsShownOnScreen(); }));
  EXPECT_TRUE(Shown(dialog, CdgILEDs::kIdLevel));
  EXPECT_TRUE(Shown(dialog, CdgILEDs::kIdFade));
  EXPECT_EQ(brightness->GetStringSelection(), "10") << "the level is the last entry";
  // FindString ignores case unless told otherwise, so the object's name finds its entry even when
  // the list writes it with a capital. A name not in the list gives -1, which the next line
  // catches.
  const int sensor = brightness->FindString(light->GetName().ToStdStringUtf8());
  ASSERT_GE(sensor, 0);
  // The step is relative to the present row. The level is the last entry, so the difference is
  // negative and the list moves up: from row 12 to a sensor on row 2 would be -10.
  StepRowsOf(dialog, CdgILEDs::kIdBrightness, sensor - brightness->GetSelection());
  ASSERT_TRUE(WaitFor([&] { return Content().m_brightnessSource == light; }));
  ASSERT_TRUE(WaitFor([&] { return Shown(dialog, CdgILEDs::kIdMaximum); }));
  EXPECT_FALSE(Shown(dialog, CdgILEDs::kIdLevel));
  EXPECT_FALSE(Shown(dialog, CdgILEDs::kIdFade)) << "a controlled brightness does not fade";
  // The level and fade controls go while the list is in use. If the focus went with them, further
  // keys would miss the list.
  EXPECT_EQ(wxWindow::FindFocus(), brightness) << "the list keeps the focus as the rows change";
  auto* slider = wxDynamicCast(dialog->FindWindow(CdgILEDs::kIdMaximumSlider), wxSlider);
  ASSERT_NE(slider, nullptr);
  const CdgLedsRange range = CdgLedsRangeOf(light, 0);
  EXPECT_EQ(range.minimum, light->GetMinimum());
  // The slider works in whole steps from 0, so the device's maximum is turned into a position
  // before it is compared.
  EXPECT_EQ(slider->GetMax(), range.Position(light->GetMaximum()));
  // The brightness maximum starts at 5.0, and the slider must stand at the step for that value
  // within the sensor's range.
  EXPECT_EQ(slider->GetValue(), range.Position(5.0));
  Shot(dialog, "leds_dialog_641_brightness");
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  EXPECT_NE(Text().find("at " + light->GetName().ToStdStringUtf8() + " brightness"), std::string::npos)
      << Text();
  CloseWithEscape();
}

TEST_F(LedsDialog, AnImageArrayHasTwentyThreeFramesAndTakesItsIndexFromTheChosenObject) {
  auto* light = dynamic_cast<CsdDevice*>(doc.GetSystem()->CreateObjectByCode(kLightSensorCode));
  ASSERT_NE(light, nullptr);
  doc.ApplyChange(nullptr, 1);
  ASSERT_TRUE(WaitFor([&] { return Visual(light) != nullptr; }));
  CdgILEDs* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  StepRowsOf(dialog, CdgILEDs::kIdDisplay, 4);
  ASSERT_TRUE(WaitFor([&] { return Content().m_mode == CsdLedsImageArray; })) << Content().m_mode;
  auto* index = wxDynamicCast(dialog->FindWindow(CdgILEDs::kIdIndex), wxComboBox);
  ASSERT_NE(index, nullptr);
  ASSERT_TRUE(WaitFor([&] { return index->IsShownOnScreen(); }));
  // An array shows all 23 frames with nothing drawn, where a blank animation shows 5.
  EXPECT_EQ(Label(dialog, CdgILEDs::kIdFrameCount), "1 of 23");
  // With no index chosen, the sentence holds a placeholder, which the object's name replaces
  // below.
  EXPECT_NE(Text().find("the LED array image (index?)"), std::string::npos) << Text();
  const int sensor = index->FindString(light->GetName().ToStdStringUtf8());
  ASSERT_GE(sensor, 0);
  // One more than the row number, which is sensor - (-1), the distance from a list with nothing
  // selected: an entry on row 0 takes one step.
  StepRowsOf(dialog, CdgILEDs::kIdIndex, sensor + 1);
  // The index has no field of its own here: it is kept as the first trace source.
  ASSERT_TRUE(WaitFor([&] { return Content().m_traceSources[0] == light; }));
  EXPECT_NE(Text().find("the LED array image (" + light->GetName().ToStdStringUtf8() + ")"),
            std::string::npos)
      << Text();
  Shot(dialog, "leds_dialog_641_array");
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  CloseWithEscape();
}

TEST_F(LedsDialog, AMessageTypedIntoTheListIsTheSentencesMessage) {
  CdgILEDs* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  StepRowsOf(dialog, CdgILEDs::kIdDisplay, 2);
  ASSERT_TRUE(WaitFor([&] { return Content().m_mode == CsdLedsMessage; })) << Content().m_mode;
  auto* message = wxDynamicCast(dialog->FindWindow(CdgILEDs::kIdMessage), wxComboBox);
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(WaitFor([&] { return message->IsShownOnScreen(); }));
  EXPECT_FALSE(Shown(dialog, CdgILEDs::kIdPattern)) << "a message has no pattern to draw";
  EXPECT_FALSE(Shown(dialog, CdgILEDs::kIdName));
  WaitUntilSettled(dialog);
  // 20 pixels from the left is in the text part of the list, away from the arrow at its right end,
  // so the click places the caret and does not open the list.
  ClickAt(message, wxPoint(20, message->GetSize().y / 2));
  // Selects what the field holds, so the typed words replace it and are not added to it.
  PressKey('a', wxMOD_CONTROL);
  TypeText("Hi there");
  ASSERT_TRUE(WaitFor([&] { return Content().m_message.ToStdStringUtf8() == "Hi there"; }))
      << Content().m_message.ToStdStringUtf8();
  // Typed words are the message itself, so no object may be stored as its source.
  EXPECT_EQ(Content().m_messageSource, nullptr);
  EXPECT_NE(Text().find("the LED message \"Hi there\""), std::string::npos) << Text();
  Shot(dialog, "leds_dialog_641_message");
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  CloseWithEscape();
}

}  // namespace
