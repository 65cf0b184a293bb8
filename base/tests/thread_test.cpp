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
  // Well short of the bounded stop wait, with room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - before,
            std::chrono::milliseconds(CxxThreadMFC::kStopWaitMs / 2));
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
  // Ticks fall on a grid anchored when the timer was made. A round says something only
  // when no tick can have fallen between the two looks; a loaded machine can stall the
  // thread across one, so such a round is recognised and run again. A timer that kept
  // the missed ticks answers the second look true in every round.
  using std::chrono::steady_clock;
  constexpr auto kPeriod = 20ms;
  int measured = 0;
  for (int round = 0; round < 20 && measured < 3; ++round) {
    const auto start = steady_clock::now();
    CxxThreadTimer timer(1ms, kPeriod);
    const auto made = steady_clock::now();
    std::this_thread::sleep_until(made + 1ms + kPeriod * 10 + kPeriod / 2);
    const auto before = steady_clock::now();
    EXPECT_TRUE(timer.Wait(0ms));  // the missed ticks signal once
    const bool again = timer.Wait(0ms);
    const auto after = steady_clock::now();
    // Offsets of the two looks from any possible anchor lie in [lo, hi].
    const auto lo = (before - made - 1ms).count(), hi = (after - start - 1ms).count();
    const auto period = std::chrono::duration_cast<steady_clock::duration>(kPeriod).count();
    if (lo <= 0 || lo / period != hi / period || lo % period == 0) continue;
    ++measured;
    EXPECT_FALSE(again);  // and the next one is not yet due
    EXPECT_TRUE(timer.Wait(kPeriod * 5));
  }
  EXPECT_GT(measured, 0);
}
