#include "base/threads/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/threads/thread_mfc.h"

using namespace std::chrono_literals;

namespace {

// Records what Run saw and loops until asked to stop.
template <class Base>
class LoopingThread final : public Base {
 public:
  ~LoopingThread() override { this->Join(); }
  std::atomic<int> runs{0};
  std::atomic<int> sawFlagClearAtEntry{0};
  std::atomic<int> running{0};

 protected:
  uint32_t Run() override {
    if (!this->RunFlag) ++sawFlagClearAtEntry;
    ++runs;
    ++running;
    while (this->RunFlag) std::this_thread::sleep_for(100us);
    --running;
    return 42;
  }
};

template <class T>
class WorkerThreads : public ::testing::Test {};
using ThreadKinds = ::testing::Types<CxxThread, CxxThreadCRT>;
TYPED_TEST_SUITE(WorkerThreads, ThreadKinds);

}  // namespace

TYPED_TEST(WorkerThreads, RunSeesTheRunFlagSetFromItsFirstInstruction) {
  LoopingThread<TypeParam> thread;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(thread.Start());
    while (thread.runs == i) std::this_thread::yield();
    thread.Join();
  }
  EXPECT_EQ(thread.runs, 200);
  EXPECT_EQ(thread.sawFlagClearAtEntry, 0);
}

TYPED_TEST(WorkerThreads, JoinClearsTheFlagWaitsAndForgetsTheThread) {
  LoopingThread<TypeParam> thread;
  ASSERT_TRUE(thread.Start());
  EXPECT_TRUE(thread.HasThread());
  EXPECT_EQ(thread.RunFlag, 1);
  thread.Join();
  EXPECT_EQ(thread.RunFlag, 0);
  EXPECT_EQ(thread.Finished, 1);
  EXPECT_FALSE(thread.HasThread());
  EXPECT_EQ(thread.running, 0);
}

TYPED_TEST(WorkerThreads, SecondStartEndsTheFirstThreadBeforeTheNext) {
  LoopingThread<TypeParam> thread;
  ASSERT_TRUE(thread.Start());
  while (thread.runs == 0) std::this_thread::sleep_for(100us);
  uint32_t firstId = thread.GetThreadId();
  ASSERT_TRUE(thread.Start());
  // Never two bodies at once: the first one saw its flag cleared and returned.
  while (thread.runs < 2) {
    EXPECT_LE(thread.running, 1);
    std::this_thread::sleep_for(100us);
  }
  EXPECT_NE(thread.GetThreadId(), firstId);
  EXPECT_EQ(thread.sawFlagClearAtEntry, 0);
  thread.Join();
  EXPECT_EQ(thread.runs, 2);
}

TYPED_TEST(WorkerThreads, BaseRunYieldsUntilTheFlagIsCleared) {
  TypeParam thread;
  ASSERT_TRUE(thread.Start());
  std::this_thread::sleep_for(2ms);
  EXPECT_EQ(thread.Finished, 0);
  thread.Join();
  EXPECT_EQ(thread.Finished, 1);
}

TYPED_TEST(WorkerThreads, FailedStartReportsTheErrorAndLeavesNoThread) {
  LoopingThread<TypeParam> thread;
  CxxThreadFailNextStarts(1, 11);
  EXPECT_FALSE(thread.Start());
  EXPECT_EQ(thread.GetLastError(), 11u);
  EXPECT_FALSE(thread.HasThread());
  EXPECT_EQ(thread.RunFlag, 0);
  EXPECT_EQ(thread.runs, 0);
  // The next start works again.
  EXPECT_TRUE(thread.Start());
  thread.Join();
  EXPECT_EQ(thread.runs, 1);
}

TYPED_TEST(WorkerThreads, DestroyingAnEndedThreadKeepsNothingOpen) {
  auto thread = std::make_unique<LoopingThread<TypeParam>>();
  ASSERT_TRUE(thread->Start());
  thread->RunFlag = 0;
  while (!thread->Finished) std::this_thread::sleep_for(100us);
  thread.reset();  // joins the ended thread; leak and thread checks run under the sanitizers
  SUCCEED();
}

namespace {

class TickingThread final : public CxxThreadMFC {
 public:
  explicit TickingThread(bool obeyStop = true) : obeyStop_(obeyStop) {}
  ~TickingThread() override { Stop(); }
  std::atomic<int> ticks{0};
  std::atomic<bool> release{false};
  std::atomic<bool> returned{false};

 protected:
  uint32_t Run() override {
    while ((obeyStop_ && StopRequest != kStopRequested) || (!obeyStop_ && !release)) {
      if (WaitTimer(50ms)) ++ticks;
    }
    returned = true;
    return 0;
  }

 private:
  bool obeyStop_;
};

}  // namespace

TEST(FrameworkThread, StopOnANeverStartedObjectAnswersFalseAtOnce) {
  CxxThreadMFC thread;
  auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(thread.Stop());
  EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
  EXPECT_EQ(thread.StopRequest, CxxThreadMFC::kStopRequested);
}

TEST(FrameworkThread, RunGetsTimerTicksAndEndsOnTheStopRequest) {
  TickingThread thread;
  ASSERT_TRUE(thread.Start());
  EXPECT_EQ(thread.StopRequest, 0);
  while (thread.ticks < 5) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(thread.Stop());
  EXPECT_TRUE(thread.returned);
  EXPECT_FALSE(thread.IsStarted());
  EXPECT_EQ(thread.StopRequest, CxxThreadMFC::kStopRequested);
}

TEST(FrameworkThread, SecondStartWhileRunningKeepsTheOneThread) {
  TickingThread thread;
  ASSERT_TRUE(thread.Start());
  EXPECT_TRUE(thread.Start());
  EXPECT_TRUE(thread.Stop());
  EXPECT_FALSE(thread.Stop());
}

TEST(FrameworkThread, FailedStartLeavesTheObjectIdle) {
  TickingThread thread;
  CxxThreadMFCFailNextStarts(1);
  EXPECT_FALSE(thread.Start());
  EXPECT_FALSE(thread.IsStarted());
  EXPECT_TRUE(thread.Start());
  EXPECT_TRUE(thread.Stop());
}

TEST(FrameworkThread, ThreadThatOverrunsTheWaitIsKeptAndWaitedForAtDestruction) {
  auto thread = std::make_unique<TickingThread>(false);
  ASSERT_TRUE(thread->Start());
  auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(thread->Stop());
  EXPECT_GE(std::chrono::steady_clock::now() - before, 4900ms);
  EXPECT_TRUE(thread->IsStarted());
  EXPECT_FALSE(thread->returned);
  thread->release = true;
  EXPECT_TRUE(thread->Stop());
  EXPECT_TRUE(thread->returned);
}

TEST(FrameworkThread, ProcWithoutAnObjectAnswersOne) {
  EXPECT_EQ(CxxThreadMFCProc(nullptr), 1u);
}

TEST(FrameworkThread, TimerCollapsesMissedTicksIntoOne) {
  CxxThreadTimer timer(1ms, 1ms);
  std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(timer.Wait(0ms));   // the missed ticks signal once
  EXPECT_FALSE(timer.Wait(0ms));  // and the next one is not yet due
  EXPECT_TRUE(timer.Wait(50ms));
}
