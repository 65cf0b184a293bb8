// "Preferences" and "Components" on the screen, driven by real clicks and keys: the radio
// group that only its spin moves, the old tool bar sizes offered only where one is in use,
// the link colour stored palette-relative, the hidden options kept, and the design levels
// of the components.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/log.h>
#include <wx/spinbutt.h>

#include <string>

#include "dialogs/object/option_dialog.h"
#include "dialogs/object/toolbars_dialog.h"
#include "drawing/draw/root_dc.h"
#include "editing/choice/creation_tables.h"
#include "resources/strings/string_table.h"
#include "uikit/app/wx_text.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/testing/window_test.h"

namespace {

using namespace korvane::testing;

// The point is relative to the window's own top left corner, not to the dialog or the screen.
wxPoint Middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }

template <typename T>
T* Item(wxWindow* dialog, int id) {
  // The result is null both when no child has the id and when the child is of another class, so a
  // wrong T looks the same as a missing control.
  return dynamic_cast<T*>(dialog->FindWindow(id));
}

// Opens the list with a click and moves its selection `rows` rows with the keyboard.
void ChooseBy(wxChoice* choice, int rows) {
  // The target is relative, so the row selected before the click has to be kept: from row 1, a
  // `rows` of -1 waits for row 0. The caller must keep the sum inside the list, or the wait cannot
  // succeed.
  const int before = choice->GetSelection();
  ClickAt(choice, Middle(choice));
  ASSERT_TRUE(WaitForListOpen(choice));
  // The sign only picks the key and the count is the absolute value, so -1 presses Up once and 0
  // presses no arrow at all.
  for (int i = 0; i < (rows < 0 ? -rows : rows); ++i) PressKey(rows < 0 ? WXK_UP : WXK_DOWN);
  PressKey(WXK_RETURN);
  // A fatal assertion returns from this helper only, which is why the tests wrap their calls in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(WaitFor([&] { return choice->GetSelection() == before + rows; }));
}

// Gives each test the string table and at most one open dialog at a time. The fixture holds the
// pointer, so a test that fails halfway still has its dialog destroyed in TearDown.
class OptionDialog : public ::testing::Test {
 protected:
  // A template fault is written out rather than shown in a box that waits for a click.
  void SetUp() override {
    KorvaneInstallStringTable();
    // SetActiveTarget hands back the previous target, which then belongs to the caller, hence the
    // delete.
    delete wxLog::SetActiveTarget(new wxLogStderr);
  }
  void TearDown() override {
    // Destroy only queues a top-level window for deletion, so events are pumped afterwards.
    if (dialog) dialog->Destroy();
    Pump();
  }
  // The options go in after the controls exist but before the dialog is shown, since showing it is
  // what fills the controls from m_options.
  void Open(const CcdOptionData& options) {
    dialog = new CdgOption(nullptr);
    ASSERT_TRUE(dialog->IsLoaded());
    dialog->m_options = options;
    ASSERT_TRUE(ShowAndWait(dialog));
    // Keys go to the active window, so no test may type before this wait has succeeded.
    ASSERT_TRUE(WaitFor([&] { return dialog->IsActive(); }));
  }

  // Null while no dialog is open; a test that destroys its dialog itself must set it back to null.
  CdgOption* dialog = nullptr;
};

// Walks both ends of the range: 254 goes up to 255 and stays there on the next click, then down to
// 254; from 1 it goes down to 0, stays, and comes back up to 1.
TEST_F(OptionDialog, TheRadioGroupMovesOnlyByItsSpinAndStopsAt0And255) {
  CcdOptionData options;
  options.m_radioGroup = 254;
  ASSERT_NO_FATAL_FAILURE(Open(options));
  auto* edit = Item<wxTextCtrl>(dialog, CdgOption::kIdRadioGroup);
  wxWindow* spin = dialog->FindWindow(CdgOption::kIdRadioGroupSpin);
  ASSERT_TRUE(edit && spin);
  EXPECT_EQ(edit->GetValue().ToStdString(), "254");
  ClickAt(edit, Middle(edit));
  ASSERT_TRUE(WaitFor([&] { return edit->HasFocus(); }));
  TypeText("7");
  EXPECT_EQ(edit->GetValue().ToStdString(), "254") << "the group cannot be typed";

  // Each click counted as the dialog hears it, so that a click at an end is seen to do nothing.
  int clicks = 0;
  // Handlers bound later run first, so without Skip this counter would swallow the event and the
  // dialog would not change the group.
  auto count = [&](wxSpinEvent& e) {
    e.Skip();
    ++clicks;
  };
  dialog->Bind(wxEVT_SPIN_UP, count, CdgOption::kIdRadioGroupSpin);
  dialog->Bind(wxEVT_SPIN_DOWN, count, CdgOption::kIdRadioGroupSpin);
  // Clicks one half of the spin and answers whether the option and the text both show `group`. The
  // wait is on the click count, not on the value, because at 0 and 255 the value does not change
  // and waiting for it would prove nothing.
  auto click = [&](bool upper, int32_t group) {
    const int before = clicks;
    // The toolkit draws the spin's minus at the left and its plus at the right.
    ClickAt(spin, wxPoint(spin->GetSize().x * (upper ? 3 : 1) / 4, spin->GetSize().y / 2));
    // The values are compared only once the click has been counted; a click that is not heard
    // gives false.
    return WaitFor([&] { return clicks > before; }) && dialog->m_options.m_radioGroup == group &&
           edit->GetValue().ToStdString() == std::to_string(group);
  };
  EXPECT_TRUE(click(true, 255));
  EXPECT_TRUE(click(true, 255)) << "no further than 255";
  EXPECT_TRUE(click(false, 254));
  // Setting the option and refilling the controls moves the start to 1, which saves clicking all
  // the way down from 254.
  dialog->m_options.m_radioGroup = 1;
  dialog->TransferDataToWindow();
  EXPECT_TRUE(click(false, 0));
  EXPECT_TRUE(click(false, 0)) << "no lower than 0";
  EXPECT_TRUE(click(true, 1));
}

TEST_F(OptionDialog, TheOldToolBarSizesShowOnlyWhileOneIsInUse) {
  struct Case {
    int32_t size;
    int entries;
  };
  // The size doubles as the row of the list: sizes 1 and 3 find four rows, 0 to 3, while 4 and 5
  // need the two extra rows, which makes six.
  for (const Case& c : {Case{1, 4}, Case{3, 4}, Case{4, 6}, Case{5, 6}}) {
    SCOPED_TRACE(c.size);
    CcdOptionData options;
    options.m_toolBarSize = c.size;
    ASSERT_NO_FATAL_FAILURE(Open(options));
    auto* sizes = Item<wxChoice>(dialog, CdgOption::kIdToolBarSize);
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(static_cast<int>(sizes->GetCount()), c.entries);
    EXPECT_EQ(sizes->GetSelection(), c.size);
    // Each case needs a newly opened dialog. The pointer is cleared at once so that neither Open
    // failing nor TearDown meets a window already destroyed.
    dialog->Destroy();
    dialog = nullptr;
    Pump();
  }
}

TEST_F(OptionDialog, TheLinkColourIsStoredPaletteRelativeAndAnyOtherOpensAsWhite) {
  CcdOptionData options;
  // This value is neither of the two colours the test picks from the list, and its top byte is 0;
  // the dialog opens it on row 1, which is white.
  options.m_sceneLinkColour = 0x00123456;
  ASSERT_NO_FATAL_FAILURE(Open(options));
  auto* colour = Item<wxChoice>(dialog, CdgOption::kIdLinkColour);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->GetSelection(), 1);
  // One row up from white is row 0, black.
  ASSERT_NO_FATAL_FAILURE(ChooseBy(colour, -1));
  ASSERT_TRUE(dialog->TransferDataFromWindow());
  EXPECT_EQ(dialog->m_options.m_sceneLinkColour, CdgOption::kLinkBlack);
  ASSERT_NO_FATAL_FAILURE(ChooseBy(colour, 1));
  ASSERT_TRUE(dialog->TransferDataFromWindow());
  // The low three bytes are white and the top byte 2 marks the colour as palette-relative, so the
  // stored value differs from a plain 0x00FFFFFF.
  EXPECT_EQ(dialog->m_options.m_sceneLinkColour, 0x02FFFFFFu);
}

// The four options are given values the test can recognise again, so that the last checks can tell
// a kept value from one reset by the exchange.
TEST_F(OptionDialog, HiddenOptionsKeepTheirValuesAndSenderAndFontsFollowTheirButtons) {
  CcdOptionData options;
  options.m_whileDelta = 1500;
  options.m_signalLanguage = 1;
  options.m_radioSender = 1;
  options.m_captionFont.Size = 140;
  ASSERT_NO_FATAL_FAILURE(Open(options));
  for (int id : {CdgOption::kIdComponents, CdgOption::kIdWhileDelta, CdgOption::kIdSignalLanguage,
                 CdgOption::kIdWhileDeltaLabel, CdgOption::kIdWhileDeltaUnit,
                 CdgOption::kIdSignalLanguageLabel}) {
    // The controls must exist as well as be hidden, since FindWindow finds hidden children too.
    ASSERT_NE(dialog->FindWindow(id), nullptr) << id;
    EXPECT_FALSE(dialog->FindWindow(id)->IsShown()) << id;
  }
  auto* sender = Item<wxCheckBox>(dialog, CdgOption::kIdRadioSender);
  ASSERT_NE(sender, nullptr);
  EXPECT_TRUE(sender->GetValue());
  // Eight pixels from the left edge at half height aims at the tick box itself, whatever the width
  // of the control.
  ClickAt(sender, wxPoint(8, sender->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return dialog->m_options.m_radioSender == 0; }));
  EXPECT_FALSE(sender->GetValue());

  wxWindow* captionDefault = dialog->FindWindow(CdgOption::kIdCaptionDefault);
  ClickAt(captionDefault, Middle(captionDefault));
  // The font started at 140, so a size of 80 can only have come from the click.
  ASSERT_TRUE(WaitFor([&] { return dialog->m_options.m_captionFont.Size == 80; }));
  CxxFontSpec arial8;
  CdwInitFontArial8(arial8);
  CxxTString shown;
  arial8.GetDescription(shown);
  // The expected label is built from a fresh font record instead of a literal, so the test follows
  // the wording of GetDescription.
  EXPECT_EQ(dialog->FindWindow(CdgOption::kIdCaptionFont)->GetLabel(), CaaToWx(shown.Std()));

  ASSERT_TRUE(dialog->TransferDataFromWindow());
  EXPECT_EQ(dialog->m_options.m_whileDelta, 1500);
  EXPECT_EQ(dialog->m_options.m_signalLanguage, 1);
  EXPECT_EQ(dialog->m_options.m_radioSender, 0);
}

// Like the fixture above but without an opening helper: each test makes its own dialog, sets its
// options if it needs any, and then shows it.
class ComponentsDialog : public ::testing::Test {
 protected:
  // A template fault is written out rather than shown in a box that waits for a click.
  void SetUp() override {
    KorvaneInstallStringTable();
    delete wxLog::SetActiveTarget(new wxLogStderr);
  }
  void TearDown() override {
    if (dialog) dialog->Destroy();
    Pump();
  }
  CdgToolbars* dialog = nullptr;
};

TEST_F(ComponentsDialog, EachLevelTicksExactlyItsPresetAndUnknownComponentsAreHidden) {
  dialog = new CdgToolbars(nullptr);
  ASSERT_TRUE(dialog->IsLoaded());
  dialog->m_options.SetPreset1();
  ASSERT_TRUE(ShowAndWait(dialog));
  ASSERT_TRUE(WaitFor([&] { return dialog->IsActive(); }));
  for (const CdgComponentBox& row : CdgToolbars::kBoxes) {
    wxWindow* box = dialog->FindWindow(row.id);
    ASSERT_NE(box, nullptr) << row.id;
    // FlowIsKnownKey is the same question the dialog asks when it hides a box, so the test holds
    // for whatever set of components is known.
    EXPECT_EQ(box->IsShown(), FlowIsKnownKey(row.code)) << row.id;
  }
  // Pairs a level button with the member functions that set and recognise its preset, so that one
  // loop can drive all three.
  struct Level {
    int button;
    void (CcdOptionData::*preset)();
    bool (CcdOptionData::*is)() const;
  };
  // Advanced comes last on purpose: its preset is still in force after the loop, and the check by
  // hand below needs the gates' box ticked.
  for (const Level& level : {Level{CdgToolbars::kIdJunior, &CcdOptionData::SetPreset3, &CcdOptionData::IsPreset3},
                             Level{CdgToolbars::kIdIntermediate, &CcdOptionData::SetPreset2,
                                   &CcdOptionData::IsPreset2},
                             Level{CdgToolbars::kIdAdvanced, &CcdOptionData::SetPreset1,
                                   &CcdOptionData::IsPreset1}}) {
    SCOPED_TRACE(level.button);
    CcdOptionData expected;
    (expected.*level.preset)();
    // Compares the boxes with a separate record given the same preset, hidden boxes included, so a
    // single wrong tick keeps the wait from succeeding.
    auto ticked = [&] {
      for (const CdgComponentBox& row : CdgToolbars::kBoxes)
        if (Item<wxCheckBox>(dialog, row.id)->GetValue() != (expected.GetFlag(row.code) != 0)) return false;
      return true;
    };
    wxWindow* button = dialog->FindWindow(level.button);
    ClickAt(button, Middle(button));
    ASSERT_TRUE(WaitFor(ticked));
    ASSERT_TRUE(dialog->TransferDataFromWindow());
    EXPECT_TRUE((dialog->m_options.*level.is)());
  }
  // One box by hand: its flag follows, the gates' flags with the gates' box.
  auto* gates = Item<wxCheckBox>(dialog, CdgToolbars::BoxOf(45));
  ASSERT_TRUE(gates->GetValue());
  ClickAt(gates, wxPoint(8, gates->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return !gates->GetValue(); }));
  ASSERT_TRUE(dialog->TransferDataFromWindow());
  EXPECT_EQ(dialog->m_options.GetFlag(45), 0);
  // Code 50 has no row in kBoxes, so its flag can only have been cleared along with that of code
  // 45; flag 1 shows that the others stayed.
  EXPECT_EQ(dialog->m_options.GetFlag(50), 0);
  EXPECT_EQ(dialog->m_options.GetFlag(1), 1);
}

TEST_F(ComponentsDialog, BothTemplatesHoldTheirLayout) {
  dialog = new CdgToolbars(nullptr);
  ASSERT_TRUE(ShowAndWait(dialog));
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  SaveScreenshot(WaitForSteadyScreen(dialog, true), "components");
  // This second dialog is not held by the fixture, so the test has to destroy it itself.
  auto* options = new CdgOption(nullptr);
  ASSERT_TRUE(ShowAndWait(options));
  EXPECT_TRUE(DialogLayoutHolds(options));
  SaveScreenshot(WaitForSteadyScreen(options, true), "preferences");
  options->Destroy();
}

}  // namespace
