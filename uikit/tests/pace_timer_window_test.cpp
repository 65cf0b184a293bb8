// The pace timer in the running loop: its ticks come on the clock's milliseconds without an
// idle pass for each and not inside a yield, it stops when a tick says so or stops it, and a
// tick's exception comes out of the loop.
#include "uikit/app/pace_timer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

using Clock = std::chrono::steady_clock;  // the monotonic clock the main loop's timeouts run on
using namespace std::chrono_literals;

void ExitLoop() {
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->Exit();
}

// Runs a loop of its own until something calls ExitLoop, counting the idle passes the
// application gets. A minute ends it all the same, should nothing ever do.
size_t RunLoop() {
  wxGUIEventLoop loop;
  wxTimer hang;
  hang.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ADD_FAILURE() << "the loop was never ended";
    loop.Exit();
  });
  size_t passes = 0;
  auto count = [&passes](wxIdleEvent& event) {
    ++passes;
    event.Skip();
  };
  wxTheApp->Bind(wxEVT_IDLE, count);
  hang.StartOnce(60000);
  loop.Run();
  wxTheApp->Unbind(wxEVT_IDLE, count);
  return passes;
}

// Runs the loop until a second pace timer of a millisecond has ticked `n` times once
// `from` holds: whatever else ticked on the millisecond would have ticked as often.
void RunWhileAnotherTicks(
    int n, const std::function<bool()>& from = [] { return true; }) {
  int after = 0;
  CaaPaceTimer other([&] {
    if (from() && ++after >= n) ExitLoop();
    return true;
  });
  other.Start(1);
  RunLoop();
}

// The time the calling thread spent asleep since `start`: the clock's time less the time it
// ran on a processor and the time it waited in the run queue for one, as the scheduler counts
// them. A busy machine holds a thread back only in the queue, so that a timer due in the
// thread's sleep wakes it at once, however busy the machine.
class SleepClock {
 public:
  SleepClock() : m_start(Clock::now()), m_startBusy(BusyTime()) {}
  std::chrono::nanoseconds Asleep() const {
    return (Clock::now() - m_start) - (BusyTime() - m_startBusy);
  }

 private:
  static std::chrono::nanoseconds BusyTime() {
    std::ifstream in("/proc/thread-self/schedstat");
    long long running = 0, waiting = 0;
    in >> running >> waiting;
    EXPECT_TRUE(in) << "the scheduler's counts of the thread";
    return std::chrono::nanoseconds(running + waiting);
  }
  Clock::time_point m_start;
  std::chrono::nanoseconds m_startBusy;
};

double Ms(std::chrono::nanoseconds d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A tick a millisecond after the last, against the time the thread slept: the poll that
// waits for the next one sleeps a period rounded up to the next millisecond, two at most.
TEST(PaceTimer, TicksEachMillisecondWithoutAnIdlePassForEach) {
  const SleepClock clock;
  const auto start = Clock::now();
  int ticks = 0;
  std::chrono::nanoseconds asleep{};
  CaaPaceTimer timer([&] {
    ++ticks;
    asleep = clock.Asleep();
    if (asleep >= 300ms) ExitLoop();
    return true;
  });
  timer.Start(1);
  timer.Start(50);  // a running timer keeps its period
  const size_t passes = RunLoop();
  const double ms = Ms(Clock::now() - start);
  EXPECT_TRUE(timer.IsRunning());
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_GE(ticks, Ms(asleep) / 3) << Ms(asleep) << " ms asleep in " << ms << " ms";
  // Never more often than the period, however the time went.
  EXPECT_LE(ticks, ms + 1) << ms << " ms";
  EXPECT_LT(passes * 10, static_cast<size_t>(ticks)) << passes << " idle passes";
  const int before = ticks;
  RunWhileAnotherTicks(20);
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
    RunWhileAnotherTicks(20, [&] { return ticks > 0; });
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
  wxTimer yield;
  yield.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // Once the timer has been seen to tick at all.
    if (ticks == 0) return;
    yield.Stop();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const int before = ticks;
    // The timer is due thirty times over meanwhile.
    const auto end = Clock::now() + 30ms;
    while (Clock::now() < end) loop->YieldFor(wxEVT_CATEGORY_UI);
    during = ticks - before;
    loop->Exit();
  });
  yield.Start(5);
  RunLoop();
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(during, 0);
}

TEST(PaceTimer, ATicksExceptionComesOutOfTheLoop) {
  CaaPaceTimer timer([]() -> bool { throw std::runtime_error("tick"); });
  timer.Start(1);
  wxGUIEventLoop loop;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  end.StartOnce(60000);  // a guard against a hang
  EXPECT_THROW(loop.Run(), std::runtime_error);
  EXPECT_TRUE(end.IsRunning()) << "the loop ended on the exception, not on the time";
  EXPECT_FALSE(timer.IsRunning());
}

}  // namespace
