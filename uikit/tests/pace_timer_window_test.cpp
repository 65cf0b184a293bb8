// The pace timer in the running loop: its ticks come on the clock's milliseconds without an
// idle pass for each and not inside a yield, it stops when a tick says so or stops it, and a
// tick's exception comes out of the loop.
#include "uikit/app/pace_timer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <stdexcept>

#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// Runs a loop of its own for `ms`, counting the idle passes the application gets.
size_t RunLoopFor(int ms) {
  wxGUIEventLoop loop;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  size_t passes = 0;
  auto count = [&passes](wxIdleEvent& event) {
    ++passes;
    event.Skip();
  };
  wxTheApp->Bind(wxEVT_IDLE, count);
  end.StartOnce(ms);
  loop.Run();
  wxTheApp->Unbind(wxEVT_IDLE, count);
  return passes;
}

TEST(PaceTimer, TicksEachMillisecondWithoutAnIdlePassForEach) {
  int ticks = 0;
  CaaPaceTimer timer([&ticks] {
    ++ticks;
    return true;
  });
  timer.Start(1);
  timer.Start(50);  // a running timer keeps its period
  const auto start = std::chrono::steady_clock::now();
  const size_t passes = RunLoopFor(300);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(timer.IsRunning());
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_GE(ticks, ms / 3) << ms << " ms";
  EXPECT_LE(ticks, ms + 1) << ms << " ms";
  EXPECT_LT(passes * 10, static_cast<size_t>(ticks)) << passes << " idle passes";
  const int before = ticks;
  RunLoopFor(20);
  EXPECT_EQ(ticks, before) << "a stopped timer does not tick";
}

TEST(PaceTimer, StopsWhenATickSaysSoOrStopsIt) {
  struct Case {
    const char* what;
    bool answer;
    bool stopInTick;
    bool restartInTick;
    bool runningAfter;
  };
  const Case cases[] = {{"the tick answers false", false, false, false, false},
                        {"the tick stops the timer", true, true, false, false},
                        {"the tick stops and starts it again", false, true, true, true}};
  for (const Case& c : cases) {
    int ticks = 0;
    CaaPaceTimer* self = nullptr;
    CaaPaceTimer timer([&] {
      if (++ticks > 1) return true;  // only the first tick acts
      if (c.stopInTick) self->Stop();
      if (c.restartInTick) self->Start(1);
      return c.answer;
    });
    self = &timer;
    timer.Start(1);
    RunLoopFor(50);
    EXPECT_EQ(timer.IsRunning(), c.runningAfter) << c.what;
    EXPECT_EQ(ticks > 1, c.runningAfter) << c.what << ": " << ticks << " ticks";
  }
}

// A handler that yields for its own events only (as a clipboard read does) gets no tick in
// the middle of it.
TEST(PaceTimer, WaitsWhileTheLoopYields) {
  int ticks = 0;
  CaaPaceTimer timer([&ticks] {
    ++ticks;
    return true;
  });
  timer.Start(1);
  int during = -1;
  wxGUIEventLoop loop;
  wxTimer yield;
  yield.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const int before = ticks;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    while (std::chrono::steady_clock::now() < end) loop.YieldFor(wxEVT_CATEGORY_UI);
    during = ticks - before;
    loop.Exit();
  });
  yield.StartOnce(20);
  loop.Run();
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(during, 0);
}

TEST(PaceTimer, ATicksExceptionComesOutOfTheLoop) {
  CaaPaceTimer timer([]() -> bool { throw std::runtime_error("tick"); });
  timer.Start(1);
  wxGUIEventLoop loop;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  end.StartOnce(2000);
  EXPECT_THROW(loop.Run(), std::runtime_error);
  EXPECT_TRUE(end.IsRunning()) << "the loop ended on the exception, not on the time";
  EXPECT_FALSE(timer.IsRunning());
}

}  // namespace
