/*
 * Compares event logs to fix the order in which a hardware run talks to the board, the objects,
 * the application and the document. A test starts a run with SetRunMode, clears the log of the
 * start events and calls Step once, or looks at the start itself. The fake board in
 * rig.application.face fails on demand through startAnswer and readsLeft.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/tests/system/system_fakes.h"

namespace {

// A switch, a lamp and a module-like object: devices sort before modules.
struct HardwareRig : SystemRig {
  // Added in the reverse of the run order, so the logs show the sorted order and not the order of
  // creation.
  HardwareRig() {
    Add("module", 11);
    Add("lamp", 3);
    Add("switch", 1);
  }
};

TEST(SystemHardwareModes, CheckModeWritesOutputsThenReadsInputsThenTicksDevicesOnly) {
  HardwareRig rig;
  rig.system->SetRunMode(2);
  ASSERT_TRUE(rig.system->IsRunning());
  rig.ClearLog();
  rig.system->Step();
  // Mode 2 writes before it reads, and the module does not tick although it is in the system.
  EXPECT_EQ(rig.log, (EventLog{"face:Write", "face:Read", "switch:tick", "lamp:tick"}));
}

TEST(SystemHardwareModes, ControlModeReadsThenRunsThenWrites) {
  HardwareRig rig;
  rig.system->SetRunMode(3);
  ASSERT_TRUE(rig.system->IsRunning());
  rig.ClearLog();
  rig.system->Step();
  // Mode 3 reads first and writes last, so the objects tick on fresh inputs and their results go
  // out in the same step.
  EXPECT_EQ(rig.log,
            (EventLog{"face:Read", "switch:tick", "lamp:tick", "module:tick", "face:Write"}));
}

TEST(SystemHardwareModes, StartReadsTheBoardTwiceAroundTheStartHooks) {
  HardwareRig rig;
  rig.system->SetRunMode(3);
  // The first read comes before the start hooks; the second lies between them and the hardware
  // hooks. Polling begins only after all of this has succeeded.
  EXPECT_EQ(rig.log, (EventLog{"face:Start", "face:Read", "app:SetRunActive", "switch:start", "lamp:start",
                               "module:start", "face:Read", "switch:hardware", "lamp:hardware",
                               "module:hardware", "app:StartPolling"}));
}

TEST(SystemHardwareModes, AFailedReadEndsInDesignModeThroughTheBoardLostSequence) {
  HardwareRig rig;
  rig.system->SetRunMode(3);
  // With no reads left, the next read in Step fails.
  rig.application.face.readsLeft = 0;
  rig.ClearLog();
  EXPECT_EQ(rig.system->Step(), 1);
  EXPECT_EQ(rig.system->GetRunMode(), 0);
  EXPECT_FALSE(rig.system->IsRunning());
  EventLog sequence;
  // rfind with position 0 tests only the beginning, so this keeps the document's events and the
  // link report and drops the rest.
  for (const std::string& e : rig.log)
    if (e.rfind("doc:", 0) == 0 || e == "app:ReportLinkLost") sequence.push_back(e);
  EXPECT_EQ(sequence,
            (EventLog{"doc:StopRun", "app:ReportLinkLost", "doc:OnStop", "doc:SetModeDesign"}));
  // The stop hooks ran and the face was shut down once.
  EXPECT_NE(std::find(rig.log.begin(), rig.log.end(), "module:stop"), rig.log.end());
  EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "face:Shutdown"), 1);
}

TEST(SystemHardwareModes, ABoardThatRefusesToStartLeavesTheSystemStopped) {
  HardwareRig rig;
  rig.application.face.startAnswer = false;
  EXPECT_FALSE(rig.system->StartRun(true));
  EXPECT_FALSE(rig.system->IsRunning());
  // The log ends after the refused start: no object was started, so none has to be stopped.
  EXPECT_EQ(rig.log, (EventLog{"face:Start"}));
}

TEST(SystemHardwareModes, ASecondReadFailingAtStartStopsTheStartedObjects) {
  HardwareRig rig;
  // One read succeeds and the second fails, so the objects already had their start hooks and need
  // stop hooks, but never reach the hardware hooks.
  rig.application.face.readsLeft = 1;
  rig.system->SetRunModeRaw(3);
  EXPECT_FALSE(rig.system->StartRun(true));
  EXPECT_FALSE(rig.system->IsRunning());
  EXPECT_NE(std::find(rig.log.begin(), rig.log.end(), "switch:stop"), rig.log.end());
  EXPECT_EQ(std::find(rig.log.begin(), rig.log.end(), "switch:hardware"), rig.log.end());
  EXPECT_NE(std::find(rig.log.begin(), rig.log.end(), "app:ClearRunActive"), rig.log.end());
  EXPECT_NE(std::find(rig.log.begin(), rig.log.end(), "doc:SetModeDesign"), rig.log.end());
}

TEST(SystemHardwareModes, StoppingAHardwareRunShutsTheFaceDown) {
  HardwareRig rig;
  rig.system->SetRunMode(2);
  rig.ClearLog();
  rig.system->StopRun();
  EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "face:Shutdown"), 1);
  EXPECT_FALSE(rig.system->IsRunning());
  // An ordinary stop keeps the mode at 2, whereas losing the board sets it to 0.
  EXPECT_EQ(rig.system->GetRunMode(), 2);
}

TEST(SystemHardwareModes, ACopyOfARunningSystemEndsWithoutTouchingTheRealRun) {
  SystemRig rig;
  ASSERT_TRUE(rig.system->CreateObjectByCode(14));
  ASSERT_TRUE(rig.system->CreateObjectByCode(27));
  rig.system->SetRunMode(3);
  std::unique_ptr<CscSystem> copy(rig.system->Clone());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsRunning());
  rig.ClearLog();
  // The copy says it is running too, but its end must not reach the board, the application or the
  // document, which belong to the original's run.
  copy.reset();
  EXPECT_TRUE(rig.log.empty());
  EXPECT_TRUE(rig.system->IsRunning());
}

}  // namespace
