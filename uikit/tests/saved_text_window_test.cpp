// Hidden controls without captions, on the screen: hiding blanks a button's caption and
// keeps it, the text routines see and change the kept caption, showing brings it back.
#include "uikit/dialog/saved_text.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "uikit/dialog/dialog_items.h"
#include "uikit/edit/filtered_edit.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// Checks the kept text of hidden controls by comparing two views of it: what the toolkit's control
// holds, through GetLabel or GetValue, and what the Xc routines report. Each test starts with a
// fresh window whose button, label and edit are already shown, so that hiding them is a real
// change. While a button or label is hidden its own label is blank and the Xc routines read and
// write the kept text; once it is shown, the text is back in the control and nothing is kept.
// Edits and choices are hidden without any of this.
struct Controls : TestMainWindow {
  Controls() : TestMainWindow(wxSize(400, 200)), panel(new wxPanel(frame)) {
    button = new wxButton(panel, 201, "Start", wxPoint(10, 10), wxSize(120, 40));
    label = new wxStaticText(panel, 202, "Motor A", wxPoint(10, 70));
    edit = new wxTextCtrl(panel, 203, "typed", wxPoint(10, 110), wxSize(150, -1));
    frame->Layout();
    EXPECT_TRUE(ShowAndWait(frame));
  }
  wxPanel* panel;
  wxButton* button;
  wxStaticText* label;
  wxTextCtrl* edit;
};

TEST(SavedText, AHiddenButtonHasNoCaptionYetItsTextIsKeptAndCanChange) {
  Controls c;
  XcShowWindow(c.button, false);
  EXPECT_FALSE(c.button->IsShown());
  EXPECT_EQ(c.button->GetLabel(), "");
  EXPECT_TRUE(XcHasSavedText(c.button));
  EXPECT_EQ(XcGetWindowText(c.button), "Start");
  EXPECT_EQ(XcGetWindowTextLength(c.button), 5);
  XcSetWindowText(c.button, "Stop");
  EXPECT_EQ(c.button->GetLabel(), "") << "still hidden, still blank";
  XcShowWindow(c.button, false);  // hiding again keeps the kept text
  EXPECT_EQ(XcGetWindowText(c.button), "Stop");
  XcShowWindow(c.button, true);
  EXPECT_TRUE(c.button->IsShown());
  // Showing hands the text back and ends the keeping, so a later change goes straight to the
  // control.
  EXPECT_FALSE(XcHasSavedText(c.button));
  EXPECT_EQ(c.button->GetLabel(), "Stop");
  const wxImage shot = WaitForScreen(c.frame, [&](const wxImage& s) {
    return CountPixels(s, c.button->GetRect(), wxColour(46, 52, 54), 60) > 20;
  });
  SaveScreenshot(shot, "saved_text_shown_again");
  EXPECT_GT(CountPixels(shot, c.button->GetRect(), wxColour(46, 52, 54), 60), 20)
      << "the caption is drawn again";
}

TEST(SavedText, ItemsByIdAndAnEditKeepsItsText) {
  Controls c;
  // Three answers to tell apart: -1 for the id -1, 0 for an id no child has, 1 when the item was
  // found.
  EXPECT_EQ(XcShowDlgItem(c.panel, -1, false), -1);
  EXPECT_EQ(XcShowDlgItem(c.panel, 999, false), 0);
  EXPECT_EQ(XcShowDlgItem(c.panel, 202, false), 1);
  EXPECT_EQ(c.label->GetLabel(), "");
  EXPECT_EQ(XcGetDlgItemText(c.panel, 202), "Motor A");
  XcSetDlgItemText(c.panel, 202, "Motor B");
  EXPECT_EQ(XcShowDlgItem(c.panel, 202, true), 1);
  EXPECT_EQ(c.label->GetLabel(), "Motor B");
  // An edit's content is left in place when it is hidden, so there is nothing to keep.
  XcShowWindow(c.edit, false);
  EXPECT_EQ(c.edit->GetValue(), "typed");
  EXPECT_FALSE(XcHasSavedText(c.edit));
  XcShowWindow(nullptr, false);
  EXPECT_EQ(XcGetWindowText(nullptr), "");
}

TEST(SavedText, DiscardedTextsAreNotBroughtBack) {
  Controls c;
  XcShowWindow(c.button, false);
  XcShowWindow(c.label, false);
  // The caption was blanked on hiding, so once the kept text is dropped nothing is left to restore
  // and the button comes back empty.
  EXPECT_EQ(XcDiscardDlgItemSavedText(c.panel, 201), 1);
  EXPECT_EQ(XcDiscardDlgItemSavedText(c.panel, -1), -1);
  XcShowWindow(c.button, true);
  EXPECT_EQ(c.button->GetLabel(), "");
  // The label is still hidden here, so its text is gone through the discard and not through being
  // shown.
  XcDiscardAllSavedTexts(c.panel);
  EXPECT_FALSE(XcHasSavedText(c.label));
  // A control that goes takes its kept text with it.
  c.button->SetLabel("Start");
  XcShowWindow(c.button, false);
  EXPECT_TRUE(XcHasSavedText(c.button));
  wxWindow* gone = c.button;
  delete c.button;
  EXPECT_FALSE(XcHasSavedText(gone));
}

TEST(SavedText, StringTextsBuffersAndLengthsSeeTheKeptText) {
  Controls c;
  XcShowWindow(c.label, false);
  // The label is hidden and the button below is not: the same kind of call changes the kept text
  // for one and the visible caption for the other.
  XcSetDlgItemTextId(c.panel, 202, 25120);
  EXPECT_EQ(c.label->GetLabel(), "") << "hidden, so still blank";
  EXPECT_EQ(XcGetDlgItemText(c.panel, 202), "(New)");
  XcSetWindowTextId(c.button, 61705);
  EXPECT_EQ(c.button->GetLabel(), "Command failed.");
  XcSetWindowTextId(c.button, 999999);
  EXPECT_EQ(c.button->GetLabel(), "") << "a missing string sets the empty text";
  // Filled with x so that a missing terminator or an untouched buffer would show. The size 4
  // includes the terminator, so "(New)" is cut to three characters.
  char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
  XcGetDlgItemTextBuf(c.panel, 202, buffer, 4);
  EXPECT_EQ(std::u16string(buffer), u"(Ne");
  XcGetWndTextBuf(nullptr, buffer, 4);
  EXPECT_EQ(std::u16string(buffer), u"");
  XcSetWndText(c.label, wxString::FromUTF8("Dial \U0001F600"));
  // "Dial " is five units and the emoji a surrogate pair, 5 + 2 = 7, where counting code points
  // would give 6.
  EXPECT_EQ(XcGetDlgItemTextLength(c.panel, 202), 7) << "UTF-16 units, as the model counts";
  XcShowDlgItem(c.panel, 202, true);
  EXPECT_EQ(XcGetWndText(c.label), wxString::FromUTF8("Dial \U0001F600"));
  EXPECT_EQ(XcGetWndTextLength(c.edit), 5) << "an edit's text is what it holds";
  XcSetWindowText(c.edit, "new");
  EXPECT_EQ(c.edit->GetValue(), "new");
}

TEST(SavedText, ListsKeepTheirTextsAndChildrenAreVisitedInOrder) {
  Controls c;
  auto* choice = new wxChoice(c.panel, 204, wxPoint(200, 10));
  choice->Append("Lamp");
  choice->SetSelection(0);
  XcShowWindow(choice, false);
  EXPECT_FALSE(XcHasSavedText(choice));
  EXPECT_EQ(XcGetWindowText(choice), "Lamp") << "a choice's text is its selection";
  // The callback captures nothing, so its list must be static; it is cleared because it outlives
  // one run of the test.
  static std::vector<std::pair<wxWindow*, int>> visited;
  visited.clear();
  XcForEachChild(c.panel, [](wxWindow* w, int user) { visited.emplace_back(w, user); }, 42);
  // The order in which the children were created, the choice last, each with the 42 passed
  // through.
  const std::vector<std::pair<wxWindow*, int>> expected = {
      {c.button, 42}, {c.label, 42}, {c.edit, 42}, {choice, 42}};
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(XcGetDlgItemHandle(c.panel, 203), c.edit);
  EXPECT_EQ(XcGetDlgItemHandle(c.panel, 299), nullptr);
  // The new edit takes over the id and the text of the old one; from here on 203 finds this object
  // and no longer c.edit.
  auto* edit = new CaaEdit;
  XcSubclassItem(c.panel, 203, edit);
  EXPECT_EQ(XcGetDlgItemHandle(c.panel, 203), edit);
  EXPECT_EQ(edit->GetValue(), "typed");
}

}  // namespace
