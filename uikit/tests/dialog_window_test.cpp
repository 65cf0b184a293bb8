// The dialog base with real windows: modal loops, their failures, placement and timers.
#include "uikit/dialog/dialog_base.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <stdexcept>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "uikit/app/app_base.h"
#include "uikit/app/wnd_timer.h"
#include "resources/strings/string_table.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// Runs dialogs through their own modal loops and timers through the event loop. A hook set before
// DoModal receives the dialog and starts a timer that clicks the button from inside the loop, and
// the button's handler then ends the loop or throws. The modal hook belongs to the class and the
// message box hook to the application, not to one dialog, and both capture locals of the test, so
// each test clears what it set once DoModal returns.
class TestApp : public CaaApp {};

class ButtonDialog : public CaaDialog {
 public:
  explicit ButtonDialog(wxWindow* parent) {
    Create(parent, wxID_ANY, "test dialog", wxDefaultPosition, wxSize(300, 200));
    button = new wxButton(this, wxID_ANY, "Go");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(button, 0, wxALL, 20);
    SetSizer(sizer);
    // Skipping the event lets the remaining handlers see it too, before OnInitDialog runs.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
      e.Skip();
      OnInitDialog();
    });
  }
  wxButton* button = nullptr;
};

// Clicks the button once the dialog is on the screen, from inside its own modal loop: no
// nested loop may run there, or ending the dialog would end the nested loop instead.
class ClickWhenShown : public wxTimer {
 public:
  ClickWhenShown(CaaDialog& dialog, wxWindow* button) : m_dialog(dialog), m_button(button) {
    Start(20);
  }
  // Runs every 20 ms. Ticks do nothing until the dialog is on the screen and the server agrees
  // about it; from then on each tick clicks, until the timer is destroyed.
  void Notify() override {
    // Placed where the window manager lets it stand before it is measured or clicked.
    if (!m_dialog.IsShownOnScreen() || !ServerAgrees(&m_dialog)) return;
    // Measures once, on the first settled tick, though the clicks repeat.
    if (!m_moved) {
      onShown();
      m_moved = true;
    }
    // Until the click lands: the first may come before the button takes the pointer.
    const wxRect r = m_button->GetScreenRect();
    m_simulator.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    m_simulator.MouseClick();
  }
  // Does nothing by default, because calling an empty std::function would throw.
  std::function<void()> onShown = [] {};

 private:
  CaaDialog& m_dialog;
  wxWindow* m_button;
  wxUIActionSimulator m_simulator;
  bool m_moved = false;
};

TEST(DialogBase, AButtonEndsTheModalLoopWithItsAnswerCentredOnTheMainWindow) {
  TestMainWindow main(wxSize(500, 400));
  ButtonDialog dialog(main.frame);
  dialog.button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { dialog.EndModal(wxID_OK); });
  wxPoint centre, mainCentre;
  // Lives outside the hook, since a timer destroyed when the hook returns would stop ticking.
  // Declared after the dialog, it is destroyed before the dialog it refers to.
  std::unique_ptr<ClickWhenShown> clicker;
  CaaDialog::SetModalHook([&](CaaDialog& shown) {
    clicker = std::make_unique<ClickWhenShown>(shown, dialog.button);
    clicker->onShown = [&] {
      const wxRect r = shown.GetScreenRect();
      centre = wxPoint(r.x + r.width / 2, r.y + r.height / 2);
      const wxRect m = main.frame->GetScreenRect();
      mainCentre = wxPoint(m.x + m.width / 2, m.y + m.height / 2);
    };
  });
  // The handler ends the loop with wxID_OK, and DoModal answers with IDOK.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  CaaDialog::SetModalHook({});
  EXPECT_NEAR(centre.x, mainCentre.x, 30);
  EXPECT_NEAR(centre.y, mainCentre.y, 30);
}

TEST(DialogBase, ALoopThatThrowsEndsAsCancelAndSaysWhy) {
  TestMainWindow main(wxSize(500, 400));
  ButtonDialog dialog(main.frame);
  dialog.button->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { throw std::runtime_error("disk gone"); });
  std::vector<std::u16string> boxes;
  // Answers in place of a user and keeps the text, so no second window waits for a press.
  CaaApp::Get()->SetMessageBoxHook([&](const std::u16string& text, uint32_t) {
    boxes.push_back(text);
    return IDOK;
  });
  std::unique_ptr<ClickWhenShown> clicker;
  CaaDialog::SetModalHook([&](CaaDialog& shown) {
    clicker = std::make_unique<ClickWhenShown>(shown, dialog.button);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  CaaDialog::SetModalHook({});
  CaaApp::Get()->SetMessageBoxHook({});
  EXPECT_FALSE(dialog.IsShown());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"The window closed because of an error: disk gone");
  // The main window must take input again even when the loop ended by an exception.
  EXPECT_TRUE(main.frame->IsEnabled());
}

TEST(WndTimer, CallbackTimersTickAndStoppedOnesLeaveTheTable) {
  TestMainWindow main(wxSize(500, 400));
  // Static, so the callbacks can count without capturing. It is reset because a static keeps its
  // value if the test runs again in the same process.
  static int ticks = 0;
  ticks = 0;
  const int before = CaaWndTimer::ContextsInUse();
  {
    std::vector<std::unique_ptr<CaaWndTimer>> timers;
    // More timers than the table holds, each started and stopped in turn.
    for (int i = 0; i < CaaWndTimer::kContextCapacity + 20; ++i) {
      timers.push_back(std::make_unique<CaaWndTimer>());
      ASSERT_TRUE(timers.back()->StartWithCallback(main.frame, 1000, [](int) {}, i)) << i;
      timers.back()->Stop();
    }
    CaaWndTimer ticking;
    ASSERT_TRUE(ticking.StartWithCallback(main.frame, 20, [](int id) {
      if (CaaWndTimer::LookupContext(id) == 77) ++ticks;
    }, 77));
    const int id = ticking.GetRunningId();
    // Each callback counts only under its own number, 77 or 78, so the ticks awaited below show
    // that the callback and its number were replaced together.
    ASSERT_TRUE(ticking.StartWithCallback(main.frame, 20, [](int id) {
      if (CaaWndTimer::LookupContext(id) == 78) ++ticks;
    }, 78));
    EXPECT_EQ(ticking.GetRunningId(), id) << "a restart keeps its entry";
    EXPECT_TRUE(WaitFor([] { return ticks >= 3; }));
  }
  EXPECT_EQ(CaaWndTimer::ContextsInUse(), before) << "destroyed timers free their entries";
}

}  // namespace

int main(int argc, char** argv) {
  // Installed before the application and the tests start.
  KorvaneInstallStringTable();
  return WindowTestMain(argc, argv, [] { return new TestApp; });
}
