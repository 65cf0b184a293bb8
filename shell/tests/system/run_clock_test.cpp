/*
 * Tests the run clock of a system and the order in which a run calls its objects, the application
 * and the board. Time moves only when a test sets VirtualClock::now, so every elapsed value can be
 * worked out by hand. Elapsed time is brought up to date by Step and Pause, which add the interval
 * since the last reading. Other tests compare the shared event log, cleared between phases, with
 * the expected calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "flowchart/module/module.h"
#include "shell/tests/system/system_fakes.h"

namespace {

// The clock gains 2000 at the first step and 500 at the pause. The step at 8500 adds nothing, and
// resuming there starts a new interval, so 9000 adds 500 and gives 3000.
TEST(SystemRunClock, PauseIsExcludedFromRunClock) {
  SystemRig rig;
  VirtualClock::now = 1000;
  rig.system->SetRunMode(1);
  ASSERT_TRUE(rig.system->IsRunning());
  EXPECT_EQ(rig.system->GetElapsed(), 0);
  VirtualClock::now = 3000;
  EXPECT_EQ(rig.system->Step(), 1);
  EXPECT_EQ(rig.system->GetElapsed(), 2000);
  VirtualClock::now = 3500;
  rig.system->Pause();
  EXPECT_EQ(rig.system->GetElapsed(), 2500);
  VirtualClock::now = 8500;
  EXPECT_EQ(rig.system->Step(), 1);
  EXPECT_EQ(rig.system->GetElapsed(), 2500);
  rig.system->Resume();
  VirtualClock::now = 9000;
  rig.system->Step();
  // Five seconds of pause are missing from the clock.
  EXPECT_EQ(rig.system->GetElapsed(), 3000);
}

// Unsigned subtraction carries the interval over the wrap: 0x100 minus 0xFFFFFF00 is 0x200 in 32
// bits. The 0x10 after the resume then makes 0x210.
TEST(SystemRunClock, IntervalAcrossTheCounterWrapIsAdded) {
  SystemRig rig;
  VirtualClock::now = 0xFFFFFF00u;
  rig.system->SetRunMode(1);
  VirtualClock::now = 0x00000100u;
  rig.system->Step();
  EXPECT_EQ(rig.system->GetElapsed(), 0x200);
  rig.system->Pause();
  VirtualClock::now = 0x00001000u;
  rig.system->Resume();
  VirtualClock::now = 0x00001010u;
  rig.system->Step();
  EXPECT_EQ(rig.system->GetElapsed(), 0x210);
}

TEST(SystemRunClock, StepInDesignModeReturnsZeroAndChangesNothing) {
  SystemRig rig;
  rig.Add("switch", 1);
  rig.ClearLog();
  VirtualClock::now = 500;
  EXPECT_EQ(rig.system->Step(), 0);
  EXPECT_EQ(rig.system->GetElapsed(), 0);
  EXPECT_TRUE(rig.log.empty());
}

// A stopped run keeps its mode, so Step answers 1 here and not the 0 of design mode.
TEST(SystemRunClock, StoppedOrPausedStepReturnsOneAndTheClockStands) {
  SystemRig rig;
  rig.Add("switch", 1);
  VirtualClock::now = 100;
  rig.system->SetRunMode(1);
  VirtualClock::now = 400;
  rig.system->Step();
  rig.system->StopRun();
  EXPECT_FALSE(rig.system->IsRunning());
  EXPECT_EQ(rig.system->GetElapsed(), 300);
  rig.ClearLog();
  VirtualClock::now = 900;
  EXPECT_EQ(rig.system->Step(), 1);
  EXPECT_EQ(rig.system->GetElapsed(), 300);
  EXPECT_TRUE(rig.log.empty());
}

// The lamp is added first, yet the switch runs first, so hooks follow the run order and not the
// order of adding. Polling starts after the start hooks and ends before the stop hooks.
TEST(SystemRunClock, RunStartsHooksAndPollingThenStopEndsThem) {
  SystemRig rig;
  rig.Add("lamp", 3);
  rig.Add("switch", 1);
  rig.system->SetRunMode(1);
  EXPECT_EQ(rig.log, (EventLog{"app:SetRunActive", "switch:start", "lamp:start",
                               "app:StartPolling"}));
  rig.ClearLog();
  rig.system->Step();
  EXPECT_EQ(rig.log, (EventLog{"switch:tick", "lamp:tick"}));
  rig.ClearLog();
  rig.system->Pause();
  // Run on a paused run resumes it; no start hook is called again.
  rig.system->Run();
  EXPECT_EQ(rig.log, (EventLog{"switch:pause", "lamp:pause", "switch:resume", "lamp:resume"}));
  rig.ClearLog();
  rig.system->StopRun();
  EXPECT_EQ(rig.log, (EventLog{"app:StopPolling", "switch:stop", "lamp:stop", "app:ClearRunActive"}));
}

TEST(SystemRunClock, ResetOfARunningSystemRunsTheStopHooks) {
  SystemRig rig;
  rig.Add("switch", 1);
  rig.system->SetRunMode(1);
  rig.ClearLog();
  rig.system->Reset();
  EXPECT_FALSE(rig.system->IsRunning());
  EXPECT_EQ(rig.system->GetRunMode(), 0);
  // Entry 0 comes from the application, so the object's stop hook is second.
  EXPECT_EQ(rig.log.at(1), "switch:stop");
  EXPECT_EQ(rig.system->GetEntity().GetObjects().GetSize(), 0);
}

// A pause ends user input in simulation but not in control, where only stopping ends it.
TEST(SystemRunClock, StateAccessorsFollowModeAndRunState) {
  struct Case {
    int32_t mode, running, paused;
    bool simulating, designOrSimulating, acceptsInput;
  };
  const Case cases[] = {
      {0, 0, 0, false, true, true},   {1, 1, 0, true, true, true},
      {1, 1, 1, false, false, false}, {1, 0, 0, false, false, false},
      {2, 1, 0, false, false, false}, {3, 1, 0, false, false, true},
      {3, 1, 1, false, false, true},  {3, 0, 0, false, false, false},
  };
  CscSystem system;
  for (const Case& c : cases) {
    system.SetRunModeRaw(c.mode);
    system.SetRunningRaw(c.running);
    system.SetPausedRaw(c.paused);
    EXPECT_EQ(system.IsSimulating(), c.simulating) << c.mode << c.running << c.paused;
    EXPECT_EQ(system.IsDesignOrSimulating(), c.designOrSimulating) << c.mode << c.running;
    EXPECT_EQ(system.AcceptsUserInput(), c.acceptsInput) << c.mode << c.running << c.paused;
  }
  system.SetRunningRaw(0);
  system.SetRunModeRaw(0);
}

}  // namespace

namespace {

// The pause at 1400 fixes the clock at 400, and stopping at 9000 must not add the 7600 in between.
TEST(SystemRunClock, StoppingAPausedRunKeepsThePauseOutOfTheClock) {
  for (int32_t mode : {1, 3}) {
    SystemRig rig;
    VirtualClock::now = 1000;
    rig.system->SetRunMode(mode);
    VirtualClock::now = 1400;
    rig.system->Pause();
    VirtualClock::now = 9000;
    rig.system->StopRun();
    EXPECT_EQ(rig.system->GetElapsed(), 400) << mode;
    rig.system->SetRunModeRaw(0);
  }
}

TEST(SystemRunClock, ADocumentSavedDuringARunOpensStoppedInItsModeWithoutTheBoard) {
  SystemRig rig;
  rig.Add("switch", 1);
  // Raw setters imitate the state a saved run leaves behind, without touching the board.
  rig.system->SetRunModeRaw(3);
  rig.system->SetRunningRaw(1);
  rig.ClearLog();
  rig.system->AfterLoad();
  EXPECT_FALSE(rig.system->IsRunning());
  EXPECT_EQ(rig.system->GetRunMode(), 3);
  for (const std::string& e : rig.log) {
    EXPECT_NE(e, "face:Shutdown");
    EXPECT_NE(e, "face:Start");
    EXPECT_NE(e, "face:Read");
  }
  // The stop hook still runs, although the board is left alone.
  EXPECT_NE(std::find(rig.log.begin(), rig.log.end(), "switch:stop"), rig.log.end());
  rig.system->SetRunModeRaw(0);
}

// The flag is read after the run has started: the module named in the call settings gets 1, and
// its caller stays 0.
TEST(SystemRunClock, ModulesCalledByAnotherAreMarkedCalledOnlyAtRunStart) {
  SystemRig rig;
  auto* caller = dynamic_cast<CsmModule*>(rig.system->CreateObjectByCode(10));
  auto* called = dynamic_cast<CsmModule*>(rig.system->CreateObjectByCode(1));
  ASSERT_TRUE(caller && called);
  ASSERT_TRUE(caller->SetCallSettings(called, 1));
  rig.system->SetRunMode(1);
  EXPECT_EQ(called->GetCalledOnly(), 1);
  EXPECT_EQ(caller->GetCalledOnly(), 0);
  rig.system->StopRun();
}

}  // namespace
