// The three idle paths against a clock the test moves.
#include "app/logic/idle_steps.h"

#include <gtest/gtest.h>

#include "platform/mmtime.h"

namespace {

uint32_t g_now = 0;
uint32_t TestClock() { return g_now; }

class IdleStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 0xFFFFFF00u;  // close to the wrap, so every rule is checked across it
    PlatSetTickSource(TestClock);
  }
  void TearDown() override { PlatSetTickSource(nullptr); }

  CWrenIdleSteps MakeSteps() {
    return CWrenIdleSteps({[this] { ++polls; }, [this] { ++steps; }, [this] { ++released; },
                           [this] { ++memoryChecks; }});
  }

  int polls = 0, steps = 0, released = 0, memoryChecks = 0;
};

TEST_F(IdleStepsTest, AMessageStepsOnlyMoreThan99MsAfterTheLastStep) {
  struct Case {
    uint32_t after;
    bool steps;
  };
  const Case cases[] = {{0, false}, {99, false}, {100, true}, {5000, true}};
  for (const Case& c : cases) {
    CWrenIdleSteps idle = MakeSteps();
    steps = polls = 0;
    g_now += c.after;
    idle.IsIdleMessage();
    EXPECT_EQ(steps, c.steps ? 1 : 0) << c.after;
    EXPECT_EQ(polls, 1) << "the poll hook runs for every message";
  }
}

TEST_F(IdleStepsTest, IdlePassesWithoutARunStepOnceASecond) {
  struct Case {
    uint32_t after;
    int32_t count;
    bool steps;
  };
  // The first pass (count 0) only polls and tidies the sound players.
  const Case cases[] = {{999, 1, false}, {1000, 1, true}, {5000, 0, false}, {1000, 3, true}};
  for (const Case& c : cases) {
    CWrenIdleSteps idle = MakeSteps();
    steps = released = 0;
    g_now += c.after;
    const bool more = idle.OnIdle(c.count, false, true, true);
    EXPECT_EQ(steps, c.steps ? 1 : 0) << c.after << " ms, pass " << c.count;
    EXPECT_EQ(released, c.count == 0 ? 1 : 0);
    // Without a run the loop asks for one more pass only after the first.
    EXPECT_EQ(more, c.count < 1);
  }
}

TEST_F(IdleStepsTest, DuringARunEveryPassStepsAndAsksForMore) {
  CWrenIdleSteps idle = MakeSteps();
  for (int32_t count = 1; count <= 5; ++count) EXPECT_TRUE(idle.OnIdle(count, true, true, true));
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(memoryChecks, 5) << "every pass past the framework's own wants the memory check";
}

// A run's more waits for the clock; the framework's first pass and a frame without its timer
// still idle at once.
TEST_F(IdleStepsTest, OnlyTheRunsMoreWaitsForTheClock) {
  struct Case {
    int32_t count;
    bool runActive, mainWindow, frameTimerRunning, paced;
  };
  const Case cases[] = {{1, true, true, true, true},    {7, true, false, false, true},
                        {0, true, true, true, false},   {1, true, true, false, false},
                        {1, false, true, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(CWrenIdleSteps::PacedByTheClock(c.count, c.runActive, c.mainWindow,
                                               c.frameTimerRunning),
              c.paced)
        << c.count << c.runActive << c.mainWindow << c.frameTimerRunning;
}

// A pace tick is an idle pass past the first while only the run wants more; otherwise it
// does nothing and the pace ends.
TEST_F(IdleStepsTest, APaceTickStepsAsAPassOnlyWhileTheRunPacesTheLoop) {
  struct Case {
    bool runActive, mainWindow, frameTimerRunning, ticks;
  };
  const Case cases[] = {{true, true, true, true},
                        {true, false, false, true},
                        {true, true, false, false},
                        {false, true, true, false}};
  for (const Case& c : cases) {
    CWrenIdleSteps idle = MakeSteps();
    polls = steps = released = memoryChecks = 0;
    g_now += 5000;  // long enough that a pass without a run would step too
    EXPECT_EQ(idle.OnRunPace(c.runActive, c.mainWindow, c.frameTimerRunning), c.ticks)
        << c.runActive << c.mainWindow << c.frameTimerRunning;
    const int n = c.ticks ? 1 : 0;
    EXPECT_EQ(steps, n);
    EXPECT_EQ(polls, n);
    EXPECT_EQ(memoryChecks, n);
    EXPECT_EQ(released, 0) << "the sound players are tidied on the first pass after a message";
    EXPECT_EQ(idle.GetLastIdle(), c.ticks ? g_now : g_now - 5000) << "a pass stamps the time";
  }
}

TEST_F(IdleStepsTest, WithoutTheFrameTimerTheLoopKeepsIdling) {
  CWrenIdleSteps idle = MakeSteps();
  EXPECT_TRUE(idle.OnIdle(4, false, true, false));
  EXPECT_FALSE(idle.OnIdle(4, false, true, true));
  EXPECT_FALSE(idle.OnIdle(4, false, false, false));
}

TEST_F(IdleStepsTest, TheFrameTimerAndModalLoopsStepAlways) {
  CWrenIdleSteps idle = MakeSteps();
  idle.OnFrameTimer();
  idle.OnEnterIdle();
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(polls, 2);
  // Each step renews the stamp: a message straight after does not step again.
  idle.IsIdleMessage();
  EXPECT_EQ(steps, 2);
  g_now += 100;
  idle.IsIdleMessage();
  EXPECT_EQ(steps, 3);
}

TEST_F(IdleStepsTest, ADocumentsOwnStepRenewsTheStamp) {
  CWrenIdleSteps idle = MakeSteps();
  g_now += 150;
  idle.StampTemplateIdle();
  g_now += 50;
  idle.IsIdleMessage();
  EXPECT_EQ(steps, 0);
}

}  // namespace
