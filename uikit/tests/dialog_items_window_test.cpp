// A dialog's items by id on real controls: rectangles and places, and choice lists whose
// entries carry numbers, exchanged by selection or by number.
#include "uikit/dialog/dialog_items.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>

#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// Drives the item-by-id functions against real controls on a shown frame: two buttons, a choice
// and a read-only combo box. Each test builds its own set, so moves, hides and deletions in one
// test don't reach the next. Within a test the steps build on each other, since the rectangle or
// selection one call leaves is where the next expectation starts. The list test runs the same
// steps on both list controls, and the last test compares pictures of the screen.
struct Items : TestMainWindow {
  Items() : TestMainWindow(wxSize(400, 300)), panel(new wxPanel(frame)) {
    button = new wxButton(panel, 301, "Go", wxPoint(10, 10), wxSize(80, 30));
    other = new wxButton(panel, 302, "Other", wxPoint(150, 60), wxSize(80, 30));
    choice = new wxChoice(panel, 303, wxPoint(10, 120), wxSize(150, -1));
    combo = new wxComboBox(panel, 304, "", wxPoint(10, 170), wxSize(150, -1), 0, nullptr,
                           wxCB_READONLY);
    frame->Layout();
    EXPECT_TRUE(ShowAndWait(frame));
  }
  wxPanel* panel;
  wxButton* button;
  wxButton* other;
  wxChoice* choice;
  wxComboBox* combo;
};

TEST(DialogItems, RectanglesAndPlacesInTheParentsCoordinates) {
  Items c;
  EXPECT_EQ(XcGetDlgItemRect(c.panel, 301), wxRect(10, 10, 80, 30));
  EXPECT_EQ(XcGetDlgItemRect(c.panel, -1), wxRect());
  EXPECT_EQ(XcGetDlgItemRect(c.panel, 999), wxRect());
  XcSetDlgItemRect(c.panel, 301, wxRect(20, 30, 100, 40));
  EXPECT_EQ(c.button->GetRect(), wxRect(20, 30, 100, 40));
  // The three answers differ: -1 comes back for the id -1, 0 for an id no item has, and 1 for a
  // move that was made.
  EXPECT_EQ(XcMoveDlgItem(c.panel, -1, 5, 5), -1);
  EXPECT_EQ(XcMoveDlgItem(c.panel, 999, 5, 5), 0);
  EXPECT_EQ(XcMoveDlgItem(c.panel, 301, 40, 50), 1);
  EXPECT_EQ(c.button->GetRect(), wxRect(40, 50, 100, 40)) << "a move keeps the size";
  XcOffsetWindow(c.button, -10, 5);
  // The offset is added to the current place: 40 - 10 = 30 and 50 + 5 = 55.
  EXPECT_EQ(c.button->GetPosition(), wxPoint(30, 55));
  XcPlaceDlgItem(c.panel, 301, 302);
  EXPECT_EQ(c.button->GetPosition(), c.other->GetPosition());
  // With -1 in place of a second item the button goes to the parent's origin, still 100 by 40.
  XcPlaceDlgItem(c.panel, 301, -1);
  EXPECT_EQ(XcGetWindowRectInParent(c.button), wxRect(0, 0, 100, 40));
  EXPECT_TRUE(XcIsWindowVisible(c.button));
  c.button->Hide();
  EXPECT_FALSE(XcIsWindowVisible(c.button));
  EXPECT_FALSE(XcIsWindowVisible(nullptr));
}

TEST(DialogItems, EntriesCarryNumbersForSelectionAndExchange) {
  Items c;
  for (int id : {303, 304}) {
    XcComboAddStringData(c.panel, id, "Motor A", 10);
    XcComboAddStringData(c.panel, id, "Motor B", 20);
    XcComboAddStringData(c.panel, id, "Lamp", 30);
    EXPECT_EQ(XcComboGetCount(c.panel, id), 3) << id;
    EXPECT_EQ(XcComboGetCurSel(c.panel, id), -1) << id;
    EXPECT_EQ(XcComboGetSelData(c.panel, id), -1) << id;
    EXPECT_EQ(XcComboSelectByData(c.panel, id, 20), 1) << id;
    EXPECT_EQ(XcComboGetSelData(c.panel, id), 20) << id;
    // A failed search answers the count, one past the last index, and not -1. Compare the result
    // with the count before using it as an index.
    EXPECT_EQ(XcComboSelectByData(c.panel, id, 99), 3) << "none: the count";
    EXPECT_EQ(XcComboGetCurSel(c.panel, id), 1) << "and the selection stays";

    int data = 0;
    // True reads the control into the variable, false writes the variable to the control.
    XcDDXComboData(true, c.panel, id, data);
    EXPECT_EQ(data, 20) << id;
    data = 30;
    XcDDXComboData(false, c.panel, id, data);
    EXPECT_EQ(XcComboGetCurSel(c.panel, id), 2) << id;
    // The exchange clears the selection for an unknown number, whereas XcComboSelectByData above
    // left it alone.
    data = 77;
    XcDDXComboData(false, c.panel, id, data);
    EXPECT_EQ(XcComboGetCurSel(c.panel, id), -1) << "no entry has it";
    data = 5;
    XcDDXComboData(true, c.panel, id, data);
    EXPECT_EQ(data, 5) << "without a selection the number stays";

    int index = 0;
    XcDDXComboSel(false, c.panel, id, index);
    EXPECT_EQ(XcComboGetSelData(c.panel, id), 10) << id;
    XcComboSetCurSel(c.panel, id, 2);
    XcDDXComboSel(true, c.panel, id, index);
    EXPECT_EQ(index, 2) << id;

    // The answer is the index the entry had, 1. The second call finds nothing among the two
    // entries left and so answers 2.
    EXPECT_EQ(XcComboDeleteByData(c.panel, id, 20), 1) << id;
    EXPECT_EQ(XcComboDeleteByData(c.panel, id, 20), 2) << "gone: the count";
    // Only Lamp remains and slides from index 2 to 0 over the two deletions, so its 30 must have
    // moved along.
    XcComboDeleteString(c.panel, id, 0);
    EXPECT_EQ(XcComboGetCount(c.panel, id), 1) << id;
    XcComboSelectByData(c.panel, id, 30);
    EXPECT_EQ(XcComboGetSelData(c.panel, id), 30) << "the numbers moved with their entries";
    XcComboReset(c.panel, id);
    EXPECT_EQ(XcComboGetCount(c.panel, id), 0) << id;
  }
  EXPECT_EQ(XcComboGetCount(c.panel, 301), 0) << "a button is no list";
  EXPECT_EQ(XcComboSelectByData(c.panel, 999, 1), 0);
}

TEST(DialogItems, TheSelectedEntryIsWhatTheChoiceShows) {
  Items c;
  XcComboAddStringData(c.panel, 303, "Motor A", 10);
  XcComboAddStringData(c.panel, 303, "WWWWWWWW", 20);
  XcComboSelectByData(c.panel, 303, 10);
  const wxRect r = c.choice->GetRect();
  const wxImage narrow = WaitForScreen(c.frame, [&](const wxImage& s) {
    return CountPixels(s, r, wxColour(46, 52, 54), 60) > 20;
  });
  const int before = CountPixels(narrow, r, wxColour(46, 52, 54), 60);
  XcComboSelectByData(c.panel, 303, 20);
  const wxImage wide = WaitForScreen(c.frame, [&](const wxImage& s) {
    // Relative to the first picture, so a screen still showing the old entry can't satisfy it:
    // with 60 dark pixels before, more than 80 are needed.
    return CountPixels(s, r, wxColour(46, 52, 54), 60) > before + 20;
  });
  SaveScreenshot(wide, "dialog_items_choice");
  EXPECT_GT(CountPixels(wide, r, wxColour(46, 52, 54), 60), before + 20)
      << "the wider entry's letters are drawn";
}

}  // namespace
