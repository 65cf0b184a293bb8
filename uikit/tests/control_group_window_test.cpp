// Control groups on real controls: hiding blanks labels and buttons and not edits, showing
// brings every text back; texts set while hidden; members by ids in either order or by a
// rectangle, a frame round the group left alone; the held-back control; moves home, to a
// point, to a control, beside another and into a tab's page.
#include "uikit/dialog/control_group.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

#include "uikit/dialog/saved_text.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// Two runs of controls at known places, in this z-order:
//   601 label "&Motor A", 602 edit, 603 button "&Start": a plain run;
//   611 label, 610 a box strictly round the rectangle below, 612 a label partly outside
//   it, 613 button "Go"; then 620 a label far away.
struct Dialog : TestMainWindow {
  // Creation order counts: the frame box is made after "Inside" and before "Partly", so a run from
  // 611 to 613 passes over it. The constructor uses EXPECT because the ASSERT macros return from
  // the function and cannot stand in a constructor.
  Dialog() : TestMainWindow(wxSize(700, 600)), panel(new wxPanel(frame)) {
    label = new wxStaticText(panel, 601, "&Motor A", wxPoint(20, 20), wxSize(100, 20));
    edit = new wxTextCtrl(panel, 602, "typed", wxPoint(20, 50), wxSize(100, 30));
    button = new wxButton(panel, 603, "&Start", wxPoint(20, 90), wxSize(100, 30));
    inside = new wxStaticText(panel, 611, "Inside", wxPoint(220, 30), wxSize(100, 20));
    box = new wxStaticBox(panel, 610, "Frame", wxPoint(200, 10), wxSize(220, 150));
    // Runs from x 220 to 470, past the box's right edge at 420, so the tests can tell lying wholly
    // inside a rectangle from only reaching into it.
    partly = new wxStaticText(panel, 612, "Partly", wxPoint(220, 70), wxSize(250, 20));
    go = new wxButton(panel, 613, "Go", wxPoint(220, 100), wxSize(80, 30));
    far = new wxStaticText(panel, 620, "Far", wxPoint(500, 400), wxSize(60, 20));
    frame->Layout();
    EXPECT_TRUE(ShowAndWait(frame));
  }
  wxPanel* panel;
  wxStaticText* label;
  wxTextCtrl* edit;
  wxButton* button;
  wxStaticText* inside;
  wxStaticBox* box;
  wxStaticText* partly;
  wxButton* go;
  wxStaticText* far;
};

// Keeps the order in which the group walks its members, so comparing with a written list checks
// the order as well as the membership.
std::vector<wxWindow*> Members(const CaaGroup& group) {
  std::vector<wxWindow*> members;
  CaaGroupForEachMember(group.Record(), [&](wxWindow* w, const wxRect&) { members.push_back(w); });
  return members;
}

TEST(ControlGroup, HidingBlanksLabelsAndButtonsButNotEditsAndShowingRestoresEveryText) {
  Dialog d;
  CaaGroup group;
  group.Init(d.panel, 601, 603);
  EXPECT_EQ(Members(group), (std::vector<wxWindow*>{d.label, d.edit, d.button}));
  // The bounds join the three controls: x from 20 to 120, y from the label's top at 20 to the
  // button's bottom at 90 + 30 = 120.
  EXPECT_EQ(group.Record().rect, wxRect(20, 20, 100, 100));
  group.Show(false);
  EXPECT_EQ(group.Record().visible, 0);
  // The casts give the braced list a single element type; three different control pointers would
  // not compile.
  for (wxWindow* w : {static_cast<wxWindow*>(d.label), static_cast<wxWindow*>(d.edit),
                      static_cast<wxWindow*>(d.button)})
    EXPECT_FALSE(w->IsShown());
  EXPECT_EQ(d.label->GetLabel(), "");
  EXPECT_EQ(d.button->GetLabel(), "") << "no text, so no mnemonic while hidden";
  EXPECT_EQ(d.edit->GetValue(), "typed");
  // "&Start" has six characters with its ampersand. The length comes from the kept text, as the
  // control's own label is empty by now.
  EXPECT_EQ(CaaGroup::GetTextLength(d.button), 6) << "the kept text";
  // Painting happens some time after the call, so the test waits for a picture without text. The
  // rectangles are in the panel's coordinates and the picture is of the frame, so the check relies
  // on the two sharing an origin.
  const wxImage hidden = WaitForScreen(d.frame, [&](const wxImage& s) {
    return CountPixels(s, d.button->GetRect(), wxColour(46, 52, 54), 60) == 0;
  });
  EXPECT_EQ(CountPixels(hidden, wxRect(20, 20, 100, 100), wxColour(46, 52, 54), 60), 0);
  group.Show(true);
  EXPECT_EQ(d.label->GetLabel(), "&Motor A");
  EXPECT_EQ(d.button->GetLabel(), "&Start");
  EXPECT_TRUE(d.edit->IsShown());
  const wxImage shown = WaitForScreen(d.frame, [&](const wxImage& s) {
    return CountPixels(s, d.button->GetRect(), wxColour(46, 52, 54), 60) > 20;
  });
  SaveScreenshot(shown, "control_group_shown_again");
  EXPECT_GT(CountPixels(shown, d.label->GetRect(), wxColour(46, 52, 54), 60), 20)
      << "the label is drawn again";
}

TEST(ControlGroup, ATextSetWhileHiddenIsWhatShowingBrings) {
  Dialog d;
  CaaGroup group;
  group.Init(d.panel, 601, 603);
  group.Show(false);
  // One text is set through the control and one through its id and a string id. Both have to reach
  // the kept text while the group is hidden, or showing would bring the old one back.
  CaaGroup::SetItemText(d.label, "Motor B");
  group.SetItemTextId(603, 25120);
  EXPECT_EQ(d.label->GetLabel(), "") << "still blank";
  wxString text;
  group.GetItemText(601, text);
  EXPECT_EQ(text, "Motor B");
  CxxTString model;
  group.GetItemText(603, model);
  EXPECT_EQ(model.Std(), u"(New)");
  // Room for four characters and the closing zero, so "Motor B" is cut to "Moto"; the length asked
  // for below is still the full 7.
  char16_t buffer[5];
  group.GetItemText(601, buffer, 5);
  EXPECT_EQ(std::u16string(buffer), u"Moto") << "cut to the buffer";
  EXPECT_EQ(group.GetItemTextLength(601), 7);
  group.Show(true);
  EXPECT_EQ(d.label->GetLabel(), "Motor B");
  EXPECT_EQ(d.button->GetLabel(), "(New)");
  CaaGroup::SetWindowTextId(d.button, 999999);
  EXPECT_EQ(d.button->GetLabel(), "") << "a missing string sets the empty text";
  // Showing uses the kept text up. If it stayed, a later read could return it in place of the
  // control's real label.
  EXPECT_FALSE(CaaGroup::HasSavedText(d.label));
}

TEST(ControlGroup, IdsInReverseTabOrderGiveTheSameGroup) {
  Dialog d;
  CaaGroup forward;
  CaaGroup reverse;
  forward.Init(d.panel, 601, 603);
  // The ids come last to first, yet the record must hold the label as first member and the button
  // as last, since the walk runs from first to last.
  reverse.Init(d.panel, 603, 601);
  EXPECT_EQ(reverse.Record().firstMember, d.label);
  EXPECT_EQ(reverse.Record().lastMember, d.button);
  EXPECT_EQ(reverse.Record().rect, forward.Record().rect);
  EXPECT_EQ(Members(reverse), Members(forward));
  // The same id twice is a group of one, whose bounds are that control's own rectangle.
  CaaGroup one;
  one.Init(d.panel, 602, 602);
  EXPECT_EQ(one.Record().rect, d.edit->GetRect());
  CaaGroup none;
  none.Init(d.panel, 699, 603);
  EXPECT_TRUE(Members(none).empty()) << "a missing first control: no members";
  // Hiding and moving an empty group must do nothing. The button was named as the group's other
  // end, so it is the control that would show a stray change.
  none.Show(false);
  none.MoveTo(300, 300);
  EXPECT_TRUE(d.button->IsShown());
  EXPECT_EQ(d.button->GetPosition(), wxPoint(20, 90));
}

TEST(ControlGroup, AFrameRoundTheGroupStaysWhileAControlPartlyOutsideGoesWithIt) {
  Dialog d;
  // A frame given by its own rectangle lies inside it and is a member.
  CaaGroup framed;
  // The box spans x 200 to 420 and y 10 to 160. "Partly" reaches out to 470 and is still a member;
  // "Far" at (500, 400) is not.
  framed.InitFrame(d.panel, 610);
  EXPECT_EQ(framed.Record().rect, d.box->GetRect());
  EXPECT_EQ(Members(framed), (std::vector<wxWindow*>{d.inside, d.box, d.partly, d.go}));

  CaaGroup group;
  // This rectangle spans x 210 to 410 and y 20 to 140, and the box surrounds it on all four sides,
  // so the box is left out although it stands between the first and last members in the order.
  group.InitRect(d.panel, wxRect(210, 20, 200, 120));
  EXPECT_EQ(group.Record().firstMember, d.inside);
  EXPECT_EQ(group.Record().lastMember, d.go);
  EXPECT_EQ(Members(group), (std::vector<wxWindow*>{d.inside, d.partly, d.go}));
  group.Show(false);
  EXPECT_TRUE(d.box->IsShown());
  EXPECT_EQ(d.box->GetLabel(), "Frame");
  EXPECT_FALSE(d.partly->IsShown());
  EXPECT_FALSE(d.go->IsShown());
  // The group goes from (210, 20) to (210, 320), so each member moves down by 300: "Partly" from
  // 70 to 370, "Go" from 100 to 400. Hidden members move too.
  group.MoveTo(210, 320);
  EXPECT_EQ(d.box->GetPosition(), wxPoint(200, 10)) << "the frame stays";
  EXPECT_EQ(d.partly->GetPosition(), wxPoint(220, 370));
  EXPECT_EQ(d.go->GetPosition(), wxPoint(220, 400));
  EXPECT_EQ(d.far->GetPosition(), wxPoint(500, 400)) << "after the last member";

  CaaGroup both;
  both.InitFrame(d.panel, 601, -1);
  EXPECT_EQ(both.Record().rect, d.label->GetRect()) << "-1 adds nothing";
}

TEST(ControlGroup, TheHeldBackControlStaysHiddenWhenTheGroupShows) {
  Dialog d;
  CxcGroup group;
  group.Attach(d.panel, 601, 603);
  EXPECT_EQ(group.GetItem(602), d.edit);
  group.Show(false);
  // No SetHiddenItem call has been made yet, and still the edit stays hidden when the rest of the
  // group is shown.
  group.Show(true);
  EXPECT_TRUE(d.label->IsShown());
  EXPECT_TRUE(d.button->IsShown());
  EXPECT_FALSE(d.edit->IsShown());
  // Naming another control releases the one held back before: the next Show brings the edit and
  // hides the button, blanking its label like any hidden member's.
  group.SetHiddenItem(603);
  group.Show(true);
  EXPECT_TRUE(d.edit->IsShown());
  EXPECT_FALSE(d.button->IsShown());
  EXPECT_EQ(d.button->GetLabel(), "");
  group.ClearSavedTexts();
  group.Show(true);
  EXPECT_EQ(d.button->GetLabel(), "") << "a forgotten text does not come back";
  // Clearing drops the window and sets the record back to visible, although controls may still be
  // hidden on the screen.
  group.Clear();
  EXPECT_EQ(group.Record().window, nullptr);
  EXPECT_EQ(group.Record().visible, 1);
}

TEST(ControlGroup, MovesKeepTheMembersPlacesAndGoHomeAgain) {
  Dialog d;
  CaaGroup group;
  group.Init(d.panel, 601, 603);
  // By hand, out of its place: a move to where the group already is moves nothing.
  d.edit->Move(40, 55);
  // The offset is taken from the group's recorded corner, not from where each member stands. From
  // (20, 20) to (20, 20) it is zero, so the displaced edit is not put back.
  group.MoveTo(20, 20);
  EXPECT_EQ(d.edit->GetPosition(), wxPoint(40, 55));
  d.edit->Move(20, 50);
  // The offset is (280, 180), added to each member: the edit's top goes from 50 to 230 and the
  // button's from 90 to 270.
  group.MoveTo(300, 200);
  EXPECT_EQ(d.label->GetPosition(), wxPoint(300, 200));
  EXPECT_EQ(d.edit->GetPosition(), wxPoint(300, 230));
  EXPECT_EQ(d.button->GetPosition(), wxPoint(300, 270));
  EXPECT_EQ(d.edit->GetSize(), wxSize(100, 30)) << "sizes kept";
  EXPECT_EQ(group.Record().rect, wxRect(300, 200, 100, 100));
  EXPECT_EQ(group.Record().targetX, 300);
  // A null point means home, the place the group had at Init, however often it has moved since.
  group.MoveToPoint(nullptr);
  EXPECT_EQ(d.label->GetPosition(), wxPoint(20, 20)) << "home";
  group.MoveToItem(620);
  EXPECT_EQ(d.label->GetPosition(), wxPoint(500, 400));
  // -1 and 0 are different requests: -1 puts the corner at the parent's origin, while 0 sends the
  // group home.
  group.MoveToItem(-1);
  EXPECT_EQ(d.label->GetPosition(), wxPoint(0, 0));
  group.MoveToItem(0);
  EXPECT_EQ(d.label->GetPosition(), wxPoint(20, 20));
  // To stand to "Far" as it stands to "Go" now: Go is at (220, 100), the group at (20, 20).
  group.MoveRelative(620, 613);
  EXPECT_EQ(d.label->GetPosition(), wxPoint(300, 320));
  group.MoveRelative(0, 613);
  EXPECT_EQ(d.label->GetPosition(), wxPoint(20, 20));
  group.ShowAtItem(620, true);
  EXPECT_EQ(d.button->GetPosition(), wxPoint(500, 470));
  EXPECT_TRUE(d.button->IsShown());
  // Hiding through ShowAtItem also takes the group home, so the item id only matters when showing.
  group.ShowAtItem(620, false);
  EXPECT_EQ(d.button->GetPosition(), wxPoint(20, 90));
  EXPECT_FALSE(d.button->IsShown());
  // The box lies in this run and is part of its bounds, which start at its corner.
  CxcGroup framework;
  // The bounds run from the box's corner (200, 10) to the right edge of "Partly" at 470 and the
  // box's bottom at 160, which gives 270 by 150.
  framework.Attach(d.panel, 611, 613);
  EXPECT_EQ(framework.Record().rect, wxRect(200, 10, 270, 150));
  const wxPoint to(250, 300);
  // The box's corner is the group's corner, so the offset is (50, 290) and "Inside" goes from
  // (220, 30) to (270, 320).
  framework.MoveTo(&to);
  EXPECT_EQ(d.inside->GetPosition(), wxPoint(270, 320));
  EXPECT_EQ(d.box->GetPosition(), wxPoint(250, 300));
  framework.MoveTo(nullptr);
  EXPECT_EQ(d.inside->GetPosition(), wxPoint(220, 30));
}

TEST(ControlGroup, AGroupCentresInATabsPageOrKeepsToItsEdgeWhenTooBig) {
  TestMainWindow main(wxSize(700, 600));
  auto* panel = new wxPanel(main.frame);
  auto* book = new wxNotebook(panel, 630, wxPoint(10, 10), wxSize(400, 300));
  book->AddPage(new wxPanel(book), "Page");
  new wxStaticText(panel, 631, "Small", wxPoint(450, 20), wxSize(100, 40));
  new wxStaticText(panel, 632, "Wide", wxPoint(450, 100), wxSize(600, 40));
  main.frame->Layout();
  ASSERT_TRUE(ShowAndWait(main.frame));
  wxWindow* page = book->GetPage(0);
  // The page's position is turned into the panel's coordinates, because the group's controls are
  // the panel's children and not the page's. It is read after showing, when the notebook has laid
  // out its page.
  const wxRect area(panel->ScreenToClient(page->GetScreenPosition()), page->GetSize());
  ASSERT_GT(area.width, 100);
  CaaGroup small;
  small.InitFrame(panel, 631);
  small.CentreInTab(630);
  EXPECT_EQ(panel->FindWindow(631)->GetPosition(),
            wxPoint(area.x + (area.width - 100) / 2, area.y + (area.height - 40) / 2));
  CaaGroup wide;
  wide.InitFrame(panel, 632);
  // The control is 600 wide and the whole notebook 400, so plain centring would give a negative
  // offset and start left of the page. The left edge wins instead.
  wide.CentreInTab(630);
  EXPECT_EQ(panel->FindWindow(632)->GetPosition().x, area.x) << "the display area's left edge";
  small.CentreInTab(0);
  EXPECT_EQ(panel->FindWindow(631)->GetPosition(), wxPoint(450, 20)) << "home";
}

}  // namespace
