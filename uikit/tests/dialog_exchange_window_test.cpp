// The dialog base's choice lists, data exchange and item routines on real controls, with the
// user's own choosing and typing through the X server: numbers carried by entries both ways,
// texts, numbers with the user's separator and with places, a bad number or too long a text
// refused with the focus kept on the field, and a dialog whose OK waits for a good number.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "uikit/app/app_base.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// The separator is shared by all texts, so a test that changes it must put it back, even when an
// assertion returns early. The destructor sets a point, not the separator that was there before.
struct SeparatorGuard {
  explicit SeparatorGuard(const char16_t* separator) {
    CxxTString::SetDecimalSeparator(separator);
  }
  ~SeparatorGuard() { CxxTString::SetDecimalSeparator(u"."); }
};

// The message boxes the exchange shows, answered at once.
struct Boxes {
  // Answering in the hook keeps a modal box from opening and stopping the test. The hook holds
  // this object's address, so the destructor has to remove it before the object goes.
  Boxes() {
    CaaApp::Get()->SetMessageBoxHook([this](const std::u16string& text, uint32_t style) {
      texts.push_back(text);
      styles.push_back(style);
      return IDOK;
    });
  }
  ~Boxes() { CaaApp::Get()->SetMessageBoxHook({}); }
  // Both lists grow together, so the same index in each belongs to the same box.
  std::vector<std::u16string> texts;
  std::vector<uint32_t> styles;
};

struct Fields : TestMainWindow {
  Fields() : TestMainWindow(wxSize(500, 400), wxPoint(100, 100), true) {
    panel = new wxPanel(frame);
    choice = new wxChoice(panel, 901, wxPoint(10, 10), wxSize(150, -1));
    list = new wxComboBox(panel, 902, "", wxPoint(10, 60), wxSize(150, -1), 0, nullptr,
                          wxCB_READONLY);
    box = new wxListBox(panel, 903, wxPoint(200, 10), wxSize(150, 100));
    combo = new wxComboBox(panel, 904, "", wxPoint(10, 110), wxSize(150, -1));
    edit = new wxTextCtrl(panel, 905, "", wxPoint(10, 160), wxSize(150, -1));
    label = new wxStaticText(panel, 906, "Motor", wxPoint(200, 160), wxSize(100, 20));
    frame->Layout();
    EXPECT_TRUE(ShowAndWait(frame));
  }
  // 0 here means success and not the new entry's index, since the second and third entries give 0
  // too. A missing list gives -1.
  void Fill(int id) {
    EXPECT_EQ(CaaDialog::ComboAddStringData(panel, id, "Motor A", 10), 0);
    EXPECT_EQ(CaaDialog::ComboAddStringData(panel, id, "Motor B", 20), 0);
    EXPECT_EQ(CaaDialog::ComboAddStringData(panel, id, "Lamp", 30), 0);
  }
  void FocusEdit() {
    // The click lands near the right end of the field, past a short text, and goes through the X
    // server as a user's would, so the focus has to be waited for.
    ClickAt(edit, wxPoint(edit->GetSize().x - 10, edit->GetSize().y / 2));
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; }));
  }
  // Clears the field first, then waits until the whole text has arrived, because the typed keys
  // are handled later than they are sent.
  void TypeInto(const char* text) {
    edit->Clear();
    FocusEdit();
    TypeText(text);
    EXPECT_TRUE(WaitFor([&] { return edit->GetValue() == text; })) << edit->GetValue();
  }
  wxPanel* panel;
  wxChoice* choice;
  wxComboBox* list;
  wxListBox* box;
  wxComboBox* combo;
  wxTextCtrl* edit;
  wxStaticText* label;
};

// Reads the property of the GTK combo box behind the control, so it is meant only for the choice
// and the combo boxes, not for the list box or the edit.
bool ListShown(wxWindow* window) {
  gboolean shown = FALSE;
  g_object_get(window->GetHandle(), "popup-shown", &shown, nullptr);
  return shown;
}

TEST(DialogExchange, EntriesCarryNumbersBothWaysInEveryKindOfList) {
  Fields f;
  enum class Kind : uint8_t { kNone = 0, kMotorB = 20 };
  // The same steps run on a choice, a read-only combo box and a list box, so all three must give
  // the same answers.
  for (int id : {901, 902, 903}) {
    f.Fill(id);
    EXPECT_EQ(CaaDialog::ComboGetCount(f.panel, id), 3) << id;
    EXPECT_EQ(CaaDialog::GetComboSelData(f.panel, id), -1) << "nothing selected";
    EXPECT_EQ(CaaDialog::SelectComboByData(f.panel, id, 30), 2) << id;
    EXPECT_EQ(CaaDialog::ComboGetCurSel(f.panel, id), 2) << id;
    // With no match this one returns the count, 3, and keeps the selection, while
    // SelectComboByData below returns -1 and clears it. Which one is called decides what the user
    // still sees selected.
    EXPECT_EQ(CaaDialog::ComboSelectByDataOrCount(f.panel, id, 99), 3) << "the count";
    EXPECT_EQ(CaaDialog::ComboGetCurSel(f.panel, id), 2) << "and nothing changed";
    EXPECT_EQ(CaaDialog::SelectComboByData(f.panel, id, 99), -1) << id;
    EXPECT_EQ(CaaDialog::ComboGetCurSel(f.panel, id), -1) << "no entry has it: none selected";

    int data = 5;
    EXPECT_TRUE(CaaDialog::DDX_ComboData(true, f.panel, id, data));
    EXPECT_EQ(data, 5) << "saving without a selection leaves the number";
    data = 20;
    EXPECT_TRUE(CaaDialog::DDX_ComboData(false, f.panel, id, data));
    EXPECT_EQ(CaaDialog::ComboGetCurSel(f.panel, id), 1) << id;
    // Set to a number no entry carries, so the 20 that follows can only have come from the list.
    data = 0;
    CaaDialog::DDX_ComboData(true, f.panel, id, data);
    EXPECT_EQ(data, 20) << id;
    // Loading a number that no entry has clears the selection. A save straight afterwards would
    // leave the variable as it is.
    data = 77;
    CaaDialog::DDX_ComboData(false, f.panel, id, data);
    EXPECT_EQ(CaaDialog::ComboGetCurSel(f.panel, id), -1) << "loading a number no entry has";

    // The copying exchange takes types other than int: here an enum of one byte when loading and a
    // plain byte when saving.
    Kind kind = Kind::kMotorB;
    uint8_t byte = 0;
    EXPECT_TRUE(CaaDialog::DDX_ComboDataCopy(false, f.panel, id, kind));
    EXPECT_EQ(CaaDialog::GetComboSelData(f.panel, id), 20) << id;
    CaaDialog::ComboSetCurSel(f.panel, id, 2);
    EXPECT_TRUE(CaaDialog::DDX_ComboDataCopy(true, f.panel, id, byte));
    EXPECT_EQ(byte, 30) << id;
    kind = Kind::kNone;
    CaaDialog::ComboSetCurSel(f.panel, id, -1);
    CaaDialog::DDX_ComboDataCopy(true, f.panel, id, kind);
    EXPECT_EQ(kind, Kind::kNone) << "a copy without a selection stays too";

    int index = 0;
    CaaDialog::DDX_ComboIndex(false, f.panel, id, index);
    EXPECT_EQ(CaaDialog::GetComboSelData(f.panel, id), 10) << id;
    CaaDialog::ComboSetCurSel(f.panel, id, -1);
    // Saving an index writes -1 when nothing is selected, unlike the exchanges of the entries'
    // numbers, which leave the variable alone.
    CaaDialog::DDX_ComboIndex(true, f.panel, id, index);
    EXPECT_EQ(index, -1) << id;

    // Deleting the first entry moves "Lamp" from index 2 to 1, and its number 30 must move with
    // it.
    CaaDialog::ComboDeleteString(f.panel, id, 0);
    EXPECT_EQ(CaaDialog::SelectComboByData(f.panel, id, 30), 1) << "numbers move with entries";
    CaaDialog::ComboReset(f.panel, id);
    EXPECT_EQ(CaaDialog::ComboGetCount(f.panel, id), 0) << id;
  }
  EXPECT_EQ(CaaDialog::ComboAddStringData(f.panel, 999, "none", 1), -1) << "no such list";
}

TEST(DialogExchange, TheUsersChoiceInAnOpenedListIsWhatSavingReads) {
  Fields f;
  f.Fill(901);
  int data = 10;
  // Selects the first entry, so that two presses of Down further on end at index 2, "Lamp".
  CaaDialog::DDX_ComboData(false, f.panel, 901, data);
  CaaDialog::ComboShowDropDown(f.panel, 901, true);
  ASSERT_TRUE(WaitFor([&] { return ListShown(f.choice); })) << "the list opens";
  ASSERT_TRUE(WaitUntilHandled());
  // Opening is a request for a state and not a toggle: a second call must not close the list. The
  // queue is emptied after each call so that a late close would be seen.
  CaaDialog::ComboShowDropDown(f.panel, 901, true);
  ASSERT_TRUE(WaitUntilHandled());
  EXPECT_TRUE(ListShown(f.choice)) << "asking again leaves it open";
  PressKey(WXK_DOWN);
  PressKey(WXK_DOWN);
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return !ListShown(f.choice); }));
  EXPECT_TRUE(WaitFor([&] { return f.choice->GetSelection() == 2; })) << f.choice->GetSelection();
  // The variable still holds 10 from the load, so the 30 shows that saving read the user's choice.
  CaaDialog::DDX_ComboData(true, f.panel, 901, data);
  EXPECT_EQ(data, 30);
  CxxTString text;
  CaaDialog::DDX_Text(true, f.panel, 901, text);
  EXPECT_EQ(text.Std(), u"Lamp") << "a choice's text is its selected entry";
  text = u"Motor B";
  // For a choice, loading a text selects the entry with that text, "Motor B", which carries 20.
  CaaDialog::DDX_Text(false, f.panel, 901, text);
  EXPECT_EQ(CaaDialog::GetComboSelData(f.panel, 901), 20);

  f.Fill(902);
  CaaDialog::ComboShowDropDown(f.panel, 902, true);
  ASSERT_TRUE(WaitFor([&] { return ListShown(f.list); }));
  CaaDialog::ComboShowDropDown(f.panel, 902, false);
  EXPECT_TRUE(WaitFor([&] { return !ListShown(f.list); })) << "and closes";
  CaaDialog::ComboShowDropDown(f.panel, 905, true);  // no list: nothing
}

TEST(DialogExchange, TextsGoBothWaysAndAnEditablesComboTextIsWhatWasTyped) {
  Fields f;
  CxxTString text;
  ClickAt(f.combo, wxPoint(20, f.combo->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return f.combo->HasFocus() || wxWindow::FindFocus() != nullptr; }));
  TypeText("Buzzer");
  ASSERT_TRUE(WaitFor([&] { return f.combo->GetValue() == "Buzzer"; })) << f.combo->GetValue();
  CaaDialog::DDX_Text(true, f.panel, 904, text);
  EXPECT_EQ(text.Std(), u"Buzzer");
  text = u"Lamp 2";
  // "Lamp 2" is no entry of the list; an editable combo box takes it as plain text, where a choice
  // could only select.
  CaaDialog::DDX_Text(false, f.panel, 904, text);
  EXPECT_EQ(f.combo->GetValue(), "Lamp 2");
  CaaDialog::SetItemText(f.panel, 906, u"Motor \u00b0");
  EXPECT_EQ(f.label->GetLabel(), wxString::FromUTF8("Motor \u00b0"));
  CaaDialog::GetItemText(f.panel, 906, text);
  EXPECT_EQ(text.Std(), u"Motor \u00b0");
  int changes = 0;
  // Counts the change events, which is how a dialog learns that a field has changed.
  f.edit->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });
  CaaDialog::SetItemText(f.panel, 905, u"5");
  EXPECT_EQ(changes, 1) << "setting an edit's text tells the dialog, as typing does";
  // The present text is compared first, so an equal text raises no event. Code that refreshes a
  // field from its own change handler relies on this to come to an end.
  CaaDialog::SetWindowTextIfChanged(f.edit, "5");
  EXPECT_EQ(changes, 1) << "the same text is not set again";
  CaaDialog::SetWindowTextIfChanged(f.edit, "6");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f.edit->GetValue(), "6");
}

TEST(DialogExchange, NumbersGoBothWaysWithTheUsersSeparatorAndTheirPlaces) {
  Fields f;
  // From here to the end of the test numbers are written and read with a comma.
  SeparatorGuard comma(u",");
  double d = 0.5;
  float x = 0.25f;
  EXPECT_TRUE(CaaDialog::DDX_Double(false, f.panel, 905, d));
  EXPECT_EQ(f.edit->GetValue(), "0,5");
  EXPECT_TRUE(CaaDialog::DDX_Float(false, f.panel, 905, x));
  EXPECT_EQ(f.edit->GetValue(), "0,25");
  d = 3.14159;
  // Given places round the number, 3.14159 to "3,14", and pad a shorter one, as 2.5 with three
  // places becomes "2,500". Without them no zeros are added.
  EXPECT_TRUE(CaaDialog::DDX_DoublePlaces(false, f.panel, 905, d, 2));
  EXPECT_EQ(f.edit->GetValue(), "3,14");
  x = 2.5f;
  EXPECT_TRUE(CaaDialog::DDX_FloatPlaces(false, f.panel, 905, x, 3));
  EXPECT_EQ(f.edit->GetValue(), "2,500");
  // Large numbers go over to an exponent, which is written with three digits.
  d = 1e20;
  CaaDialog::DDX_Double(false, f.panel, 905, d);
  EXPECT_EQ(f.edit->GetValue(), "1e+020");

  // Declared before the first save, so that a refusal would be recorded here and not open a box
  // that waits for an answer.
  Boxes boxes;
  f.TypeInto(" 2,75");
  EXPECT_TRUE(CaaDialog::DDX_Double(true, f.panel, 905, d));
  EXPECT_DOUBLE_EQ(d, 2.75);
  f.TypeInto("-1,5e2");
  // The places count only when loading: saving with one place reads the typed "-1,5e2" in full, as
  // -150.
  EXPECT_TRUE(CaaDialog::DDX_FloatPlaces(true, f.panel, 905, x, 1));
  EXPECT_FLOAT_EQ(x, -150.0f);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(DialogExchange, ABadNumberIsRefusedWithTheFocusKeptOnTheField) {
  Fields f;
  Boxes boxes;
  struct Case {
    const char* typed;
    bool isFloat;
  };
  // Each case fails in its own way: text after the number, nothing at all, no number, a value
  // above the largest float of about 3.4e38, and a comma while the separator is a point.
  const Case cases[] = {{"2.5x", false}, {"", false}, {"abc", true}, {"1e39", true},
                        {"1,5", false}};
  for (const Case& c : cases) {
    boxes.texts.clear();
    if (*c.typed) {
      f.TypeInto(c.typed);
    } else {
      f.edit->Clear();
    }
    // The focus is moved away first, so that finding it on the edit afterwards shows that the
    // refusal brought it back.
    f.choice->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == f.choice; }));
    // Both start at 7 and only one is passed on, so each check covers the variable in use as well
    // as the idle one.
    double d = 7;
    float x = 7;
    const bool done = c.isFloat ? CaaDialog::DDX_Float(true, f.panel, 905, x)
                                : CaaDialog::DDX_Double(true, f.panel, 905, d);
    EXPECT_FALSE(done) << c.typed;
    EXPECT_EQ(d, 7) << "the value stays: " << c.typed;
    EXPECT_EQ(x, 7) << c.typed;
    ASSERT_EQ(boxes.texts.size(), 1u) << c.typed;
    EXPECT_EQ(boxes.texts[0], u"Please enter a number.");
    // The style also carries the box's buttons, so the icon bits are masked out before comparing.
    EXPECT_EQ(boxes.styles[0] & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == f.edit; })) << c.typed;
    EXPECT_EQ(f.edit->GetStringSelection(), wxString(c.typed)) << "selected, ready to type over";
  }
  // Loading never complains.
  double d = 1;
  EXPECT_TRUE(CaaDialog::DDX_Double(false, f.panel, 905, d));
  // The one box counted is the last case's; loading has added none.
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(DialogExchange, ATextLongerThanItsLimitIsRefusedOnSavingAndCannotBeTypedAfterLoading) {
  Fields f;
  Boxes boxes;
  CxxTString text;
  f.TypeInto("abcdefg");
  f.choice->SetFocus();
  // A refusal for length differs from one for a bad number: the variable has already taken the
  // whole text when the length is checked, so a caller must heed the false and not use the text.
  EXPECT_FALSE(CaaDialog::DDX_TextMax(true, f.panel, 905, text, 4));
  EXPECT_EQ(text.Std(), u"abcdefg");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], u"Please enter no more than 4 characters.");
  EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == f.edit; }));
  EXPECT_EQ(f.edit->GetStringSelection(), "abcdefg");
  // The check is on the text passed in and not on the field, which still holds seven characters:
  // five are refused and exactly four are allowed.
  EXPECT_FALSE(CaaDialog::DDV_MaxChars(true, f.panel, 905, u"12345", 4));
  EXPECT_TRUE(CaaDialog::DDV_MaxChars(true, f.panel, 905, u"1234", 4));
  boxes.texts.clear();

  text = u"ab";
  // Loading also puts the limit on the control. "ab" leaves room for two more, so of "cdef" only
  // "cd" is taken.
  EXPECT_TRUE(CaaDialog::DDX_TextMax(false, f.panel, 905, text, 4));
  EXPECT_EQ(f.edit->GetValue(), "ab");
  f.FocusEdit();
  // The click may leave the caret inside the text; typing has to go on after "ab" for the result
  // to be "abcd".
  f.edit->SetInsertionPointEnd();
  TypeText("cdef");
  EXPECT_EQ(f.edit->GetValue(), "abcd") << "the limit holds";
  EXPECT_TRUE(CaaDialog::DDX_TextMax(true, f.panel, 905, text, 4));
  EXPECT_EQ(text.Std(), u"abcd");
  // When loading, the check passes whatever the text and sets the control's limit, so the 2
  // replaces the 4 and "xyz" stops at "xy".
  EXPECT_TRUE(CaaDialog::DDV_MaxChars(false, f.panel, 905, u"", 2));
  f.edit->Clear();
  f.FocusEdit();
  TypeText("xyz");
  EXPECT_TRUE(WaitFor([&] { return f.edit->GetValue() == "xy"; })) << "the new limit";
  EXPECT_TRUE(boxes.texts.empty());
}

// A dialog whose OK takes a number: the base's exchange in DoDataExchangeEx.
class NumberDialog : public CaaDialog {
 public:
  explicit NumberDialog(wxWindow* parent) {
    Create(parent, wxID_ANY, "Number", wxDefaultPosition, wxDefaultSize);
    edit = new wxTextCtrl(this, 950, "");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(edit, 0, wxEXPAND | wxALL, 12);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(sizer);
  }
  // One function serves both directions. Returning false when saving is what keeps the dialog
  // open, so the exchange's result has to be passed on.
  bool DoDataExchangeEx(bool save) override { return DDX_Double(save, this, 950, value); }
  wxTextCtrl* edit;
  double value = 1.5;
};

TEST(DialogExchange, OKWaitsForAGoodNumber) {
  TestMainWindow main(wxSize(500, 400), wxPoint(100, 100), true);
  Boxes boxes;
  NumberDialog dialog(main.frame);
  // Loads the starting value through DoDataExchangeEx, which writes 1.5 as "1.5".
  dialog.TransferDataToWindow();
  EXPECT_EQ(dialog.edit->GetValue(), "1.5");
  ASSERT_TRUE(BringToFront(&dialog));
  ClickAt(dialog.edit, wxPoint(dialog.edit->GetSize().x - 10, dialog.edit->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == dialog.edit; }));
  // Selecting all makes the typed word replace "1.5"; otherwise the field would hold both.
  dialog.edit->SelectAll();
  TypeText("four");
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return !boxes.texts.empty(); })) << "Enter is OK, which checks";
  EXPECT_TRUE(dialog.IsShown()) << "the dialog stays open";
  EXPECT_EQ(dialog.value, 1.5);
  EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == dialog.edit; }));
  EXPECT_EQ(dialog.edit->GetStringSelection(), "four");
  // Nothing is cleared before typing: the refused text was left selected, so the new number
  // replaces it.
  TypeText("4.25");
  ASSERT_TRUE(WaitFor([&] { return dialog.edit->GetValue() == "4.25"; })) << "typed over";
  PressKey(WXK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return !dialog.IsShown(); }));
  EXPECT_EQ(dialog.value, 4.25);
  // One box in all, from "four"; the accepted number raised none.
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(DialogExchange, ItemsAndTheDialogMoveAndStayOnTheScreen) {
  TestMainWindow main(wxSize(500, 400), wxPoint(100, 100), true);
  NumberDialog dialog(main.frame);
  EXPECT_EQ(CaaDialog::GetItemRect(&dialog, 950), dialog.edit->GetRect());
  // An id that is not there gives an empty rectangle, not an error.
  EXPECT_EQ(CaaDialog::GetItemRect(&dialog, 999), wxRect());
  CaaDialog::MoveItem(&dialog, 950, wxRect(5, 6, 70, 30));
  EXPECT_EQ(dialog.edit->GetRect(), wxRect(5, 6, 70, 30));
  CaaDialog::MoveWindowRect(&dialog, wxRect(150, 160, 300, 200), true);
  EXPECT_TRUE(WaitFor([&] { return dialog.GetSize() == wxSize(300, 200); }));
  ASSERT_TRUE(ShowAndWait(&dialog));
  ASSERT_TRUE(WaitUntilSettled(&dialog));
  const wxRect work = wxDisplay(0u).GetClientArea();
  // The target lies 500 pixels beyond the work area's right and bottom, so the dialog has to be
  // pulled back whole, not only its corner.
  dialog.MoveWindowTo(work.GetRight() + 500, work.GetBottom() + 500);
  EXPECT_TRUE(WaitFor([&] { return work.Contains(dialog.GetScreenRect()); }))
      << "kept inside the work area";
  dialog.CentreOn();
  // The centre is worked out from the frame's screen rectangle. Halving odd sizes can lose a
  // pixel, so the check below allows a difference of 1.
  const wxPoint mainCentre = main.frame->GetScreenRect().GetPosition() +
                             wxPoint(main.frame->GetSize().x / 2, main.frame->GetSize().y / 2);
  EXPECT_TRUE(WaitFor([&] {
    const wxRect r = dialog.GetScreenRect();
    return std::abs(r.x + r.width / 2 - mainCentre.x) <= 1 &&
           std::abs(r.y + r.height / 2 - mainCentre.y) <= 1;
  })) << "centred on the main window";
  MoveTo(main.frame, wxPoint(40, 50));
  dialog.MoveToCursor();
  const wxPoint mouse = main.frame->ClientToScreen(wxPoint(40, 50));
  EXPECT_TRUE(WaitFor([&] { return dialog.GetScreenPosition() == mouse; }))
      << "its corner at the mouse";
}

TEST(DialogExchange, ADialogFitsItsVisibleChildrenWithTheirMargins) {
  TestMainWindow main(wxSize(500, 400), wxPoint(100, 100), true);
  CaaDialog dialog;
  dialog.Create(main.frame, wxID_ANY, "Fit", wxDefaultPosition, wxSize(600, 500));
  new wxButton(&dialog, 961, "A", wxPoint(12, 10), wxSize(100, 30));
  new wxButton(&dialog, 962, "B", wxPoint(12, 50), wxSize(200, 30));
  auto* hidden = new wxButton(&dialog, 963, "C", wxPoint(300, 200), wxSize(50, 50));
  hidden->Hide();
  wxRect all, visible;
  dialog.GetChildrenBounds(&all, &visible);
  // All children together reach from (12, 10) to the hidden button's far corner (350, 250), which
  // makes 338 by 240. Without it the far corner is (212, 80), which makes 200 by 70.
  EXPECT_EQ(all, wxRect(12, 10, 338, 240));
  EXPECT_EQ(visible, wxRect(12, 10, 200, 70));
  ASSERT_TRUE(ShowAndWait(&dialog));
  // The margin at the left and top is repeated at the right and bottom: 212 + 12 = 224 and 80 + 10
  // = 90.
  dialog.FitToAllChildren();
  EXPECT_TRUE(WaitFor([&] { return dialog.GetClientSize() == wxSize(224, 90); }))
      << "the hidden button reaches further but does not count: " << dialog.GetClientSize().x
      << " by " << dialog.GetClientSize().y;
  // Hidden and now at -50, the button would give a negative left margin if it were counted; the
  // margin stays the visible buttons' 12.
  hidden->Move(-50, 200);
  dialog.FitToAllChildren();
  EXPECT_TRUE(WaitFor([&] { return dialog.GetClientSize() == wxSize(224, 90); }))
      << "a child left of the area gives way to the visible ones' margin";
  // Given margins are added to the visible children's far edges: 212 + 20 = 232 and 80 + 30 = 110.
  dialog.FitToChildren(20, 30);
  EXPECT_TRUE(WaitFor([&] { return dialog.GetClientSize() == wxSize(232, 110); }));
  // The first id sets the width and the second the height: A's right edge 112 + 5 = 117, B's
  // bottom edge 80 + 6 = 86. B is wider and is cut off, since only its bottom counts.
  dialog.FitToItems(961, 962, 5, 6);
  EXPECT_TRUE(WaitFor([&] { return dialog.GetClientSize() == wxSize(117, 86); }));
  // The dialog has the frame as its parent but is a window of its own on the screen, so it adds
  // nothing to the bounds.
  CaaChildBounds(main.frame, &all, &visible);
  EXPECT_EQ(all, wxRect()) << "the main window's dialog is no child of its area";
}

}  // namespace
