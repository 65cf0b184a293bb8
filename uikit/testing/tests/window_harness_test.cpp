// The harness itself: real clicks and keys reach the windows, and the screen reads back as
// the windows painted it.
#include "uikit/testing/window_test.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/dcclient.h>
#include <wx/event.h>
#include <wx/sizer.h>

#include <wx/timer.h>

#include <chrono>
#include <thread>

namespace korvane::testing {
namespace {

class HarnessFrame : public wxFrame {
 public:
  HarnessFrame() : wxFrame(nullptr, wxID_ANY, "harness", wxPoint(50, 50), wxSize(400, 300)) {
    auto* menu = new wxMenu;
    menu->Append(wxID_OPEN, "&Open...\tCtrl+O");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&File");
    SetMenuBar(bar);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++opened; }, wxID_OPEN);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    button = new wxButton(this, wxID_ANY, "Turn green");
    swatch = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(200, 150));
    swatch->SetBackgroundStyle(wxBG_STYLE_PAINT);
    swatch->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(swatch);
      dc.SetBackground(wxBrush(colour));
      dc.Clear();
    });
    sizer->Add(button, 0, wxALL, 8);
    sizer->Add(swatch, 1, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      ++clicks;
      colour = wxColour(0, 180, 0);
      swatch->Refresh();
    });
  }
  wxButton* button = nullptr;
  wxWindow* swatch = nullptr;
  wxColour colour{200, 0, 0};
  int clicks = 0;
  int opened = 0;
};

TEST(WindowHarness, ClickChangesWhatTheScreenShows) {
  auto* frame = new HarnessFrame;
  ASSERT_TRUE(ShowAndWait(frame));
  const wxSize swatch = frame->swatch->GetClientSize();
  const wxRect all(0, 0, swatch.x, swatch.y);
  wxImage before = Screenshot(frame->swatch);
  EXPECT_GT(CountPixels(before, all, wxColour(200, 0, 0)), swatch.x * swatch.y * 9 / 10);

  ClickAt(frame->button, wxPoint(frame->button->GetSize().x / 2, frame->button->GetSize().y / 2));
  ASSERT_EQ(frame->clicks, 1);
  wxImage after = WaitForScreen(frame->swatch, [&](const wxImage& shot) {
    return CountPixels(shot, all, wxColour(0, 180, 0)) > 0;
  });
  SaveScreenshot(after, "harness_after_click");
  EXPECT_GT(CountPixels(after, all, wxColour(0, 180, 0)), swatch.x * swatch.y * 9 / 10);
  EXPECT_EQ(CountPixels(after, all, wxColour(200, 0, 0)), 0);
  frame->Destroy();
  Pump();
}

TEST(WindowHarness, AcceleratorKeyReachesTheMenuCommand) {
  auto* frame = new HarnessFrame;
  ASSERT_TRUE(ShowAndWait(frame));
  ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }));
  PressKey('O', wxMOD_CONTROL);
  EXPECT_EQ(frame->opened, 1);
  frame->Destroy();
  Pump();
}

// Counts what reaches a plain window: presses, double clicks, and the work a press posts.
class ClickCounter : public wxFrame {
 public:
  explicit ClickCounter(wxPoint at)
      : wxFrame(nullptr, wxID_ANY, "clicks", at, wxSize(300, 200)) {
    pad = new wxWindow(this, wxID_ANY);
    pad->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      ++downs;
      CallAfter([this] { ++posted; });
      event.Skip();
    });
    pad->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
      ++doubles;
      event.Skip();
    });
  }
  wxWindow* pad = nullptr;
  int downs = 0;
  int doubles = 0;
  int posted = 0;
};

// The input calls return once the window has handled the input, so the counts are read
// straight after them; two clicks on one spot stay two clicks; a click on a window that is
// not active first goes to the window manager (which focuses and raises on a press) and
// still arrives before ClickAt returns.
TEST(WindowHarness, InputHasBeenHandledWhenTheCallReturns) {
  auto* front = new ClickCounter(wxPoint(40, 40));
  auto* back = new ClickCounter(wxPoint(420, 40));
  ASSERT_TRUE(ShowAndWait(back));
  ASSERT_TRUE(BringToFront(front));
  const wxPoint middle(150, 100);

  ClickAt(front->pad, middle);
  EXPECT_EQ(front->downs, 1);
  EXPECT_EQ(front->posted, 1) << "the work the press posted ran";
  ClickAt(front->pad, middle);
  EXPECT_EQ(front->downs, 2);
  EXPECT_EQ(front->doubles, 0) << "two single clicks on one spot made a double click";

  // A double click's first press is a press of its own; its second, the double click. A press
  // soon after a double click's first would be GTK's triple click.
  DoubleClickAt(front->pad, middle);
  EXPECT_EQ(front->downs, 3);
  EXPECT_EQ(front->doubles, 1);
  DoubleClickAt(front->pad, middle);
  EXPECT_EQ(front->downs, 4);
  EXPECT_EQ(front->doubles, 2) << "a double click straight after another was none";
  ClickAt(front->pad, middle);
  EXPECT_EQ(front->downs, 5);
  EXPECT_EQ(front->doubles, 2) << "a click after a double click made another";

  ClickAt(back->pad, middle);
  EXPECT_EQ(back->downs, 1) << "the press the window manager took first did not arrive";
  EXPECT_TRUE(WaitFor([&] { return back->IsActive(); }));
  front->Destroy();
  back->Destroy();
  Pump();
}

// A run's pace timer on a loaded machine: due again before the step it made is painted, so
// something is always pending. Two timers whose handlers outlast their interval do the same.
TEST(WindowHarness, WaitsEndWhileATimerIsAlwaysDue) {
  // The timers stop themselves after `last` ticks: a wait that only ended once nothing was
  // due would end then, a wait that ends on its state ends long before.
  constexpr int last = 5000;
  int ticks = 0;
  wxTimer step, paint;
  for (wxTimer* timer : {&step, &paint}) {
    timer->Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (++ticks >= last) {
        step.Stop();
        paint.Stop();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    timer->Start(1);
  }
  EXPECT_TRUE(WaitFor([&] { return ticks >= 10; })) << "the timer ran meanwhile";
  EXPECT_LT(ticks, last) << "the wait went on until nothing was due";
  EXPECT_FALSE(WaitFor([] { return false; }, std::chrono::milliseconds(100)));
  EXPECT_LT(ticks, last);
  EXPECT_TRUE(WaitUntilHandled());
  EXPECT_LT(ticks, last);
  step.Stop();
  paint.Stop();
}

}  // namespace
}  // namespace korvane::testing
