// The harness itself: real clicks and keys reach the windows, and the screen reads back as
// the windows painted it.
#include "uikit/testing/window_test.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/dcclient.h>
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
  ASSERT_TRUE(WaitFor([&] { return frame->clicks == 1; }));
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
  EXPECT_TRUE(WaitFor([&] { return frame->opened == 1; }));
  frame->Destroy();
  Pump();
}

// A run's pace timer on a loaded machine: due again before the step it made is painted, so
// something is always pending. Two timers whose handlers outlast their interval do the same.
TEST(WindowHarness, WaitsEndWhileATimerIsAlwaysDue) {
  int ticks = 0;
  wxTimer step, paint;
  for (wxTimer* timer : {&step, &paint}) {
    timer->Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      ++ticks;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    timer->Start(1);
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitFor([] { return false; }, std::chrono::milliseconds(100)));
  Pump(std::chrono::milliseconds(50));
  const auto took = std::chrono::steady_clock::now() - start;
  step.Stop();
  paint.Stop();
  EXPECT_GT(ticks, 10) << "the timer ran meanwhile";
  EXPECT_LT(took, std::chrono::seconds(3));
}

}  // namespace
}  // namespace korvane::testing
