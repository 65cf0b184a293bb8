// The filtered edits on the screen, typed into through the X server: what each takes and
// refuses (and beeps at), what paste and code put in, the parent told of a refusal, the
// numbers read and written, the hidden caret of a read-only field, and an edit taking the
// place of a template's text control.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "uikit/dialog/dialog_items.h"
#include "uikit/edit/dialog_edit.h"
#include "uikit/edit/filtered_edit.h"
#include "uikit/edit/power_edit.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// Types into edits in a real window and counts the keys they refuse by their beeps. The window
// template holds an edit with a button after it; a test sets the edit's mode, puts a beep counter
// in place, clicks into the edit and types, then waits for the expected text because keys come
// through the event loop. The count is global, and each new counter starts it again from zero. The
// later tests cover reading and writing numbers, the caret, and an edit that replaces an existing
// control.
int g_beeps = 0;

struct BeepCounter {
  // SetBeepHook returns the hook it replaces, which is kept so that the destructor can put it
  // back.
  BeepCounter() : before(CaaEdit::SetBeepHook([] { ++g_beeps; })) { g_beeps = 0; }
  ~BeepCounter() { CaaEdit::SetBeepHook(before); }
  CaaEdit::BeepHook before;
};

struct SeparatorGuard {
  explicit SeparatorGuard(const char16_t* separator) {
    CxxTString::SetDecimalSeparator(separator);
  }
  // The separator is static, so a comma left behind would change how later tests read and write
  // numbers.
  ~SeparatorGuard() { CxxTString::SetDecimalSeparator(u"."); }
};

// A main window with a panel holding the edit under test and a button after it.
template <typename Edit>
struct EditWindow : TestMainWindow {
  EditWindow() : TestMainWindow(wxSize(400, 200), wxPoint(100, 100), true) {
    panel = new wxPanel(frame);
    edit = new Edit;
    // The edit is constructed first and gets its window here. The panel is its parent and deletes
    // it, so no test does.
    EXPECT_TRUE(edit->Create(wxBORDER_DEFAULT, wxRect(10, 10, 200, -1), panel, 701));
    next = new wxButton(panel, 702, "Next", wxPoint(10, 60));
    frame->Layout();
    EXPECT_TRUE(ShowAndWait(frame));
  }
  // Clicks into the edit, as a user does before typing.
  void Focus() {
    // Clicks near the right end, beyond a short text, so the caret lands after the last character.
    ClickAt(edit, wxPoint(edit->GetSize().x - 10, edit->GetSize().y / 2));
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; }));
  }
  std::string Text() const { return edit->GetValue().utf8_string(); }
  wxPanel* panel;
  Edit* edit;
  wxButton* next;
};

TEST(FilteredEdit, SignedRealModeTakesNumbersAndBeepsAtEveryOtherKey) {
  EditWindow<CaaEdit> w;
  w.edit->SetSignedRealMode();
  BeepCounter beeps;
  w.Focus();
  TypeText("1.5e-3");
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "1.5e-3"; })) << w.Text();
  TypeText("x, ");
  EXPECT_EQ(w.Text(), "1.5e-3");
  EXPECT_EQ(g_beeps, 3) << "the letter x, the comma and the space";
  PressKey(WXK_BACK);
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "1.5e-"; })) << "Backspace works";
  PressKey(WXK_BACK);
  PressKey(WXK_BACK);
  PressKey(WXK_BACK);
  TypeText("+2E");
  // Three more Backspaces left "1.", and the new keys follow it. Each character is judged by
  // itself, so a text that is no number can still be typed.
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "1.+2E"; })) << w.Text();
  EXPECT_EQ(g_beeps, 3);
  PressKey(WXK_TAB);
  EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == w.next; }))
      << "Tab still moves on";
}

TEST(FilteredEdit, UnsignedRealModeRefusesTheSign) {
  EditWindow<CaaEdit> w;
  w.edit->SetUnsignedRealMode();
  BeepCounter beeps;
  w.Focus();
  TypeText("-2.5e+1");
  // Both signs are dropped, the exponent's too, which makes the two beeps.
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "2.5e1"; })) << w.Text();
  EXPECT_EQ(g_beeps, 2);
}

TEST(FilteredEdit, ANewEditRefusesEveryKeyBackspaceIncluded) {
  EditWindow<CaaEdit> w;
  w.edit->SetText(u"ab");
  BeepCounter beeps;
  w.Focus();
  TypeText("7q+");
  PressKey(WXK_BACK);
  EXPECT_EQ(w.Text(), "ab") << "text set by code goes in unfiltered, typing nothing";
  // The digit, the letter, the plus and Backspace make four; Tab below is not filtered.
  EXPECT_EQ(g_beeps, 4);
  PressKey(WXK_TAB);
  EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == w.next; }))
      << "the dialog's keys still work";
}

TEST(FilteredEdit, OtherCharactersAloneTakeAPlusAndRefuseADigit) {
  EditWindow<CaaEdit> w;
  w.edit->SetAcceptMask(0x0004);
  BeepCounter beeps;
  w.Focus();
  TypeText("+7#");
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "+#"; })) << w.Text();
  EXPECT_EQ(g_beeps, 1);
}

TEST(FilteredEdit, PastedTextGoesInUnfiltered) {
  EditWindow<CaaEdit> w;
  w.edit->SetSignedRealMode();
  ASSERT_TRUE(wxTheClipboard->Open());
  // The clipboard takes ownership of the data object, so it is not deleted here.
  wxTheClipboard->SetData(new wxTextDataObject("x,y"));
  wxTheClipboard->Close();
  BeepCounter beeps;
  w.Focus();
  PressKey('V', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "x,y"; })) << w.Text();
  EXPECT_EQ(g_beeps, 0) << "Ctrl+V is an editing key";
}

TEST(FilteredEdit, TheFrameworksEditTellsItsParentOfARefusalWhichMaySilenceTheBeep) {
  EditWindow<CxEdit> w;
  w.edit->SetAcceptMask(0x0001);
  BeepCounter beeps;
  int notices = 0;
  int noticeId = 0;
  bool silence = false;
  w.panel->Bind(CX_EVT_EDIT_REJECT, [&](wxCommandEvent& event) {
    ++notices;
    noticeId = event.GetId();
    // The handler answers through the event itself, so the edit can look at its number once the
    // parent has been told and decide whether to beep.
    if (silence) event.SetInt(CxEditRejectSilenced);
  });
  w.Focus();
  TypeText("4a");
  EXPECT_TRUE(WaitFor([&] { return notices == 1; }));
  EXPECT_EQ(noticeId, 701);
  EXPECT_EQ(g_beeps, 1);
  silence = true;
  TypeText("b2");
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "42"; })) << w.Text();
  // The refused b still sends its notice; silencing takes away only the sound.
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(g_beeps, 1) << "the parent silenced the second";
}

TEST(FilteredEdit, NumbersAreReadAndWrittenInTheUsersOrTheFrameworksWay) {
  EditWindow<CaaEdit> w;
  CxEdit* plain = new CxEdit;
  ASSERT_TRUE(plain->Create(wxBORDER_DEFAULT, wxRect(220, 10, 150, -1), w.panel, 703));
  // Starting from -1, which none of the reads should give, shows a read that leaves its variable
  // alone.
  int i = -1;
  double d = -1;
  float f = -1;
  w.edit->SetText(u"12abc");
  EXPECT_TRUE(w.edit->GetInt(&i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(w.edit->GetDouble(&d));
  EXPECT_EQ(d, 0.0) << "a malformed number gives 0";
  w.edit->SetText(u"");
  // An empty text also counts as read, so the true returned here does not tell an empty field from
  // a typed 0.
  EXPECT_TRUE(w.edit->GetInt(&i));
  EXPECT_EQ(i, 0);
  w.edit->SetDouble(1e20);
  EXPECT_EQ(w.Text(), "1e+020");
  w.edit->SetFloat(0.25f);
  EXPECT_EQ(w.Text(), "0.25");
  w.edit->SetInt(-42);
  EXPECT_EQ(w.Text(), "-42");

  // The comma holds from here to the end of the test, so the checks that expect a point come
  // before it.
  SeparatorGuard comma(u",");
  w.edit->SetDouble(0.5);
  EXPECT_EQ(w.Text(), "0,5");
  EXPECT_TRUE(w.edit->GetFloat(&f));
  EXPECT_FLOAT_EQ(f, 0.5f);
  plain->SetDouble(0.5);
  EXPECT_EQ(plain->GetValue(), "0.5") << "the framework's edit writes a point";
  plain->SetText(u"2.5x");
  EXPECT_TRUE(plain->GetDouble(&d));
  // The two edits differ here: "2.5x" gives 2.5 in this one, while the other gave 0 for "12abc".
  EXPECT_DOUBLE_EQ(d, 2.5) << "and reads the number its text begins with";

  // The comma that SetDouble writes cannot be typed in signed real mode.
  w.edit->SetSignedRealMode();
  w.edit->SetText(u"");
  BeepCounter beeps;
  w.Focus();
  TypeText("0,5");
  // The mode's extra characters hold a point and no comma, whatever the separator is, so the comma
  // is refused and the digits close up.
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "05"; })) << w.Text();
  EXPECT_EQ(g_beeps, 1);
}

// Whether the entry paints its caret: the toolkit's caret colour for it.
bool CaretShown(wxWindow* edit) {
  GtkStyleContext* context = gtk_widget_get_style_context(edit->GetHandle());
  GdkRGBA* colour = nullptr;
  // GTK hands back a copy of the colour, freed below; the final null ends the list of properties.
  gtk_style_context_get(context, gtk_style_context_get_state(context), "caret-color", &colour,
                        nullptr);
  // A caret colour that is fully transparent counts as hidden.
  const bool shown = colour && colour->alpha > 0;
  if (colour) gdk_rgba_free(colour);
  return shown;
}

TEST(FilteredEdit, OnlyAReadOnlyEditAskedToHidesItsCaretWhenItTakesTheFocus) {
  EditWindow<CaaEdit> w;
  auto* power = new CucPowerEdit;
  ASSERT_TRUE(power->Create(wxTE_READONLY, wxRect(220, 10, 100, -1), w.panel, 704));
  power->hideCaretWhenReadOnly = true;
  w.edit->hideCaretWhenReadOnly = true;
  w.Focus();
  EXPECT_TRUE(CaretShown(w.edit)) << "an editable edit keeps its caret";
  // The caret is settled when the edit takes the focus, so the focus has to leave before each
  // change can be seen on its return.
  w.next->SetFocus();
  w.edit->SetEditable(false);
  w.Focus();
  EXPECT_TRUE(WaitFor([&] { return !CaretShown(w.edit); })) << "read-only with the flag";
  w.next->SetFocus();
  w.edit->hideCaretWhenReadOnly = false;
  w.Focus();
  EXPECT_TRUE(WaitFor([&] { return CaretShown(w.edit); })) << "read-only without the flag";
  ClickAt(power, wxPoint(power->GetSize().x - 10, power->GetSize().y / 2));
  EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == power; }));
  EXPECT_TRUE(CaretShown(power)) << "a power edit never hides its caret";
}

TEST(FilteredEdit, AnEditTakesTheTemplatesControlsPlaceWithItsText) {
  TestMainWindow main(wxSize(400, 200), wxPoint(100, 100), true);
  auto* panel = new wxPanel(main.frame);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* label = new wxStaticText(panel, 710, "&Value:");
  auto* item = new wxTextCtrl(panel, 711, "37", wxDefaultPosition, wxSize(120, -1));
  item->SetToolTip("percent");
  auto* after = new wxButton(panel, 712, "After");
  sizer->Add(label, 0, wxALL, 6);
  sizer->Add(item, 0, wxALL, 6);
  sizer->Add(after, 0, wxALL, 6);
  panel->SetSizer(sizer);
  main.frame->Layout();
  ASSERT_TRUE(ShowAndWait(main.frame));
  // Noted while the template's control is still there, to compare with its replacement.
  const wxRect place = item->GetRect();

  auto* edit = new CucPowerEdit;
  EXPECT_FALSE(edit->SubclassItem(799, panel)) << "no such control";
  XcSubclassDlgItem(edit, 799, panel);
  EXPECT_FALSE(edit->GetHandle()) << "the dialog items' form leaves a missing item alone";
  // The two failed attempts must leave the edit without a window, or this call could not succeed.
  ASSERT_TRUE(edit->SubclassItem(711, panel));
  EXPECT_EQ(panel->FindWindow(711), edit);
  EXPECT_EQ(edit->GetValue(), "37");
  EXPECT_EQ(edit->GetToolTipText(), "percent");
  EXPECT_EQ(edit->GetContainingSizer(), sizer);
  // The edit now has a window, and control 711 is the edit itself.
  EXPECT_FALSE(edit->SubclassItem(711, panel)) << "once only";
  Pump();
  std::vector<wxWindow*> order(panel->GetChildren().begin(), panel->GetChildren().end());
  // A new child window normally goes to the end of its parent's list, which would put the edit
  // after the button in the tab order. It has to be moved to the old control's place.
  EXPECT_EQ(order, (std::vector<wxWindow*>{label, edit, after})) << "its place in the tab order";
  ASSERT_EQ(sizer->GetItemCount(), 3u);
  EXPECT_EQ(sizer->GetItem(size_t{1})->GetWindow(), edit) << "and in the layout";
  panel->Layout();
  EXPECT_EQ(edit->GetRect().GetLeftTop(), place.GetLeftTop());
  EXPECT_EQ(edit->GetSize().x, place.width) << "the width the template asked for";
  EXPECT_EQ(edit->GetSize().y, place.height) << "and the template's height, level with its other edits";

  BeepCounter beeps;
  ClickAt(edit, wxPoint(edit->GetSize().x - 10, edit->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; }));
  // Makes sure that what is typed follows "37", wherever the click put the caret.
  edit->SetInsertionPointEnd();
  TypeText("a5");
  // The letter is refused with one beep and the 5 is added. The filter looks at characters and not
  // at the value, so 375 can stand here although stepping stays within 100.
  EXPECT_TRUE(WaitFor([&] { return edit->GetValue() == "375"; })) << edit->GetValue();
  EXPECT_EQ(g_beeps, 1) << "and it filters what is typed";
}

}  // namespace
