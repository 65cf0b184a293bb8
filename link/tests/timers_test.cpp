/*
 * Checks that timers follow the clock the test moves: a 3000 ms timer repeats until killed, and a
 * due timer can be killed by another due at the same moment.
 */
#include "link/link_timers.h"

#include <gtest/gtest.h>

#include "link/tests/link_test_support.h"

TEST(LinkTimers, RunOnTheInjectedClockAndStopWhenKilled) {
  VirtualClock clock;
  CmbTimers& timers = CmbTimers::Instance();
  int ticks = 0;
  uint32_t id = timers.SetTimer(3000, [&] { ++ticks; });
  clock.Advance(2999, 2999);
  EXPECT_EQ(ticks, 0);
  clock.Advance(1, 1);
  EXPECT_EQ(ticks, 1);
  // Two more periods of 3000 pass, so the count goes from 1 to 3.
  clock.Advance(6000, 3000);
  EXPECT_EQ(ticks, 3);
  timers.KillTimer(id);
  clock.Advance(9000, 3000);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timers.IsActive(id));
}

TEST(LinkTimers, ACallbackMayKillAnotherDueTimer) {
  VirtualClock clock;
  CmbTimers& timers = CmbTimers::Instance();
  int second = 0;
  uint32_t b = 0;
  uint32_t a = timers.SetTimer(100, [&] { timers.KillTimer(b); });
  b = timers.SetTimer(100, [&] { ++second; });
  clock.Advance(100, 100);
  EXPECT_EQ(second, 0);
  timers.KillTimer(a);
}
