// The spin buttons on the screen, clicked on their arrows and stepped with the Up and Down
// keys through the X server: the power edit's tens and ends, a value edit stepped and
// filtered by its partner, the thumb message and line step that reach a buddy, the dialog
// hearing every click, and a spin that never stops at an end of its own.
#include <gtest/gtest.h>
#include <wx/panel.h>

#include <string>
#include <vector>

#include "uikit/edit/edit_rules.h"
#include "uikit/edit/power_edit.h"
#include "uikit/edit/scroll_events.h"
#include "uikit/edit/spin_control.h"
#include "uikit/edit/value_edit.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

int g_beeps = 0;

// A partner like an on/off device: only 0 and 1 can be typed, and a step counts the text
// up or down as a number.
class CountingPartner : public CucValuePartner {
 public:
  void GetEntryChars(CxEdit* edit) override {
    edit->SetAcceptChars(u"01");
    edit->SetAcceptMask(0x8000);
  }
  void StepEntryText(CxxTString& text, int step) override {
    const int n = static_cast<int>(text.GetDouble()) + step;
    text.Format(u"%d", n > 0 ? n : 0);
    ++steps;
  }
  int steps = 0;
};

template <typename Edit>
struct SpinWindow : TestMainWindow {
  SpinWindow() : TestMainWindow(wxSize(400, 200), wxPoint(100, 100), true) {
    panel = new wxPanel(frame);
    edit = new Edit;
    EXPECT_TRUE(edit->Create(wxBORDER_DEFAULT, wxRect(10, 20, 120, -1), panel, 801));
    // The template's spin button, which the spin control takes over.
    new wxSpinButton(panel, 802, wxPoint(140, 10), wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    spin = new CxSpinControl;
    EXPECT_TRUE(spin->SubclassItem(802, panel));
    spin->SetBuddy(edit);
    frame->Layout();
    EXPECT_TRUE(ShowAndWait(frame));
  }
  // The toolkit's spin button lies across, "-" on the left and "+" on the right, or
  // upright with "+" on top.
  void ClickUp() {
    const wxSize s = spin->GetSize();
    ClickAt(spin, s.x > s.y ? wxPoint(s.x * 3 / 4, s.y / 2) : wxPoint(s.x / 2, s.y / 6));
  }
  void ClickDown() {
    const wxSize s = spin->GetSize();
    ClickAt(spin, s.x > s.y ? wxPoint(s.x / 4, s.y / 2) : wxPoint(s.x / 2, s.y * 5 / 6));
  }
  bool Shows(const char* text) {
    return WaitFor([&] { return edit->GetValue() == text; });
  }
  std::string Text() const { return edit->GetValue().utf8_string(); }
  wxPanel* panel;
  Edit* edit;
  CxSpinControl* spin;
};

TEST(SpinControl, ClicksOnTheArrowsStepAPowerEditByTensUpToTheEnds) {
  SpinWindow<CucPowerEdit> w;
  SaveScreenshot(Screenshot(w.frame), "spin_control_power");
  w.edit->SetText(u"37");
  w.ClickUp();
  EXPECT_TRUE(w.Shows("40")) << w.Text();
  EXPECT_EQ(wxWindow::FindFocus(), w.edit) << "the edit takes the focus";
  EXPECT_EQ(w.edit->GetStringSelection(), "40") << "with its text selected";
  w.edit->SetText(u"95");
  w.ClickUp();
  EXPECT_TRUE(w.Shows("100")) << w.Text();
  w.ClickUp();
  EXPECT_EQ(w.Text(), "100") << "the top stays";
  w.edit->SetText(u"5");
  w.ClickDown();
  EXPECT_TRUE(w.Shows("0")) << w.Text();
  w.ClickDown();
  EXPECT_EQ(w.Text(), "0") << "the bottom stays";
}

TEST(SpinControl, TheSpinNeverStopsAtAnEndOfItsOwn) {
  SpinWindow<CucPowerEdit> w;
  w.edit->SetText(u"0");
  for (const char* step : {"10", "20", "30", "40"}) {
    w.ClickUp();
    EXPECT_TRUE(w.Shows(step)) << w.Text();
  }
  for (const char* step : {"30", "20", "10", "0"}) {
    w.ClickDown();
    EXPECT_TRUE(w.Shows(step)) << w.Text();
  }
}

TEST(SpinControl, UpAndDownInTheBuddyStepItAsTheArrowsDo) {
  SpinWindow<CucPowerEdit> w;
  w.edit->SetText(u"50");
  ClickAt(w.edit, wxPoint(10, w.edit->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == w.edit; }));
  PressKey(WXK_UP);
  EXPECT_TRUE(w.Shows("60")) << w.Text();
  PressKey(WXK_DOWN);
  PressKey(WXK_DOWN);
  EXPECT_TRUE(w.Shows("40")) << w.Text();
}

TEST(SpinControl, AValueEditTakesItsCharactersAndItsStepsFromItsPartner) {
  SpinWindow<CucValueEdit> w;
  CountingPartner partner;
  const CucValueEdit::BeepHook before = CaaEdit::SetBeepHook([] { ++g_beeps; });
  g_beeps = 0;
  ClickAt(w.edit, wxPoint(10, w.edit->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == w.edit; }));
  TypeText("-7.e");
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "-7."; })) << "without a partner: " << w.Text();
  EXPECT_EQ(g_beeps, 1);
  w.edit->SetText(u"");
  w.edit->SetBuddy(&partner);
  EXPECT_EQ(w.edit->GetBuddy(), &partner);
  TypeText("1720");
  EXPECT_TRUE(WaitFor([&] { return w.Text() == "10"; }))
      << "the partner's characters: " << w.Text();
  EXPECT_EQ(g_beeps, 3);
  w.ClickUp();
  EXPECT_TRUE(w.Shows("11")) << w.Text();
  w.ClickDown();
  w.ClickDown();
  EXPECT_TRUE(w.Shows("9")) << w.Text();
  EXPECT_EQ(partner.steps, 3) << "one step a click";
  w.edit->SetBuddy(nullptr);
  w.ClickUp();
  EXPECT_EQ(w.Text(), "9") << "without a partner the text stays";
  CaaEdit::SetBeepHook(before);
}

TEST(SpinControl, ABuddyGetsTheThumbMessageAndThenALineAndTheDialogHearsFirst) {
  SpinWindow<CucPowerEdit> w;
  auto* buddy = new wxTextCtrl(w.panel, 803, "", wxPoint(10, 80), wxSize(120, -1));
  std::vector<std::string> heard;
  CaaBindScroll(buddy, [&](int code, int) {
    heard.push_back(code == SB_THUMBPOSITION ? "thumb"
                    : code == SB_LINEUP      ? "line up"
                    : code == SB_LINEDOWN    ? "line down"
                                             : "other");
  });
  w.panel->Bind(wxEVT_SPIN_UP, [&](wxSpinEvent& e) {
    if (e.GetId() == 802) heard.push_back("dialog up");
  });
  w.panel->Bind(wxEVT_SPIN_DOWN, [&](wxSpinEvent& e) {
    if (e.GetId() == 802) heard.push_back("dialog down");
  });
  w.spin->SetBuddy(buddy);
  w.ClickUp();
  ASSERT_TRUE(WaitFor([&] { return heard.size() >= 3; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"dialog up", "thumb", "line up"}));
  EXPECT_EQ(CaaSpinControl::lastDelta.delta, -1);
  EXPECT_EQ(CaaSpinControl::lastDelta.sender, w.spin);
  EXPECT_EQ(CaaSpinControl::lastDelta.id, 802);
  EXPECT_EQ(CaaSpinControl::lastDelta.code, UDN_DELTAPOS);
  heard.clear();
  w.ClickDown();
  ASSERT_TRUE(WaitFor([&] { return heard.size() >= 3; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"dialog down", "thumb", "line down"}));
  EXPECT_EQ(CxSpinControl::lastDelta.delta, 1) << "one record for both names";
  EXPECT_EQ(w.Text(), "") << "the edit is no buddy now";

  // A thumb message relayed by hand follows the last delta, whichever spin it came from.
  heard.clear();
  CaaSpinControl::lastDelta.delta = -1;
  EXPECT_TRUE(w.spin->OnScrollMessage(SB_THUMBPOSITION, 0));
  EXPECT_EQ(heard, (std::vector<std::string>{"thumb", "line up"}));

  // Without a buddy only the dialog hears the clicks.
  heard.clear();
  w.spin->SetBuddy(nullptr);
  EXPECT_FALSE(w.spin->OnScrollMessage(SB_THUMBPOSITION, 0));
  w.ClickUp();
  ASSERT_TRUE(WaitFor([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, (std::vector<std::string>{"dialog up"}));
  buddy->Destroy();
  Pump();
}

TEST(SpinControl, ABuddyThatGoesIsForgotten) {
  SpinWindow<CucPowerEdit> w;
  w.edit->Destroy();
  Pump();
  EXPECT_EQ(w.spin->GetBuddy(), nullptr);
  w.ClickUp();
  EXPECT_TRUE(WaitFor([&] { return CaaSpinControl::lastDelta.sender == w.spin; }))
      << "the click still counts";
}

}  // namespace
