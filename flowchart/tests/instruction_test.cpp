// The instruction kinds at run time, stepped on a virtual clock: pulses, timers,
// counters, setters with their random numbers, results, resets, repeats and the guards
// against shares of zero and empty ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_random.h"
#include "scene/services/media_services.h"
#include "scene/tests/internal_fakes.h"

namespace {

// An output that records every value handed to it, with the clock at that moment.
class RecordingOutput final : public TestDevice {
 public:
  // Each call appends an entry, even when the value is unchanged, so a test that compares the
  // whole vector also notices an output that is set more often than needed.
  void SetValue(const CsdDeviceValue& value) override {
    changes.emplace_back(RunClock(), value.GetState());
  }
  std::vector<std::pair<uint32_t, int32_t>> changes;
};

// workspace_ takes the address of system_, so system_ has to stay declared before it. owned_ is
// declared last and therefore destroyed first, while the system its objects were made with still
// exists. Time moves only where Run or a test writes system_.runClock.
class Instructions : public ::testing::Test {
 protected:
  // The fixture keeps the ownership, and the returned pointer stays valid until the test is over.
  // A CsmLine local to a test body is destroyed before that, so it does not outlive the objects
  // attached to it.
  template <class T>
  T* Make(int32_t type, int32_t kind) {
    auto d = MakeObject<T>(&system_, type, kind);
    T* raw = d.get();
    owned_.push_back(std::move(d));
    return raw;
  }
  // Enters the sentence at the current clock and steps it every `step` ms until the
  // clock reaches `until`; answers the clock at which it said it was done (or 0).
  uint32_t Run(CsmLine& line, uint32_t step, uint32_t until) {
    line.Enter(workspace_);
    for (;;) {
      // Ready is asked before the limit is looked at, so both the entry clock and `until` get a
      // step: from clock 0, Run(line, 500, 1000) steps at 0, 500 and 1000. A sentence done at
      // clock 0 would also answer 0, so the result tells an end from no end only at later clocks.
      if (line.Ready(workspace_)) return system_.runClock;
      if (system_.runClock >= until) return 0;
      system_.runClock += step;
    }
  }

  InternalServices services_;
  CscSystem system_;
  CsmWorkspace workspace_{&system_};
  std::vector<std::unique_ptr<CsoObject>> owned_;
};

// An on time of 500 with shares 1 to 3 gives an off time of 1500 and a cycle of 2000. The edges
// fall at 0, 500, 2000 and 2500; the next would come at 4000, past the limit of 3000. The 61 steps
// leave just four entries, so the output is set at the edges and not at every step.
TEST_F(Instructions, PulseSwitchesAtItsEdgesMeasuredFromItsStart) {
  auto* lamp = Make<RecordingOutput>(CsoTypeFlag, 7);
  CsmLine line;
  line.SetKind(CsmLineKindPulse, true);
  // An end condition that never holds keeps the sentence running, so Run reaches its limit and
  // answers 0.
  line.EndCondition().SetOp(CsmOpNever);
  line.Outputs().AddTarget(lamp);
  line.PulsePart().SetOnTime(500);
  line.PulsePart().SetShares(1, 3);
  EXPECT_EQ(Run(line, 50, 3000), 0u);
  const std::vector<std::pair<uint32_t, int32_t>> expected = {
      {0, 1}, {500, 0}, {2000, 1}, {2500, 0}};
  EXPECT_EQ(lamp->changes, expected);
  EXPECT_EQ(workspace_.GetEdgeCount(), 4);
}

TEST_F(Instructions, PulseWithPulseCountEndEndsAfterItsLastOffPhase) {
  auto* lamp = Make<RecordingOutput>(CsoTypeFlag, 7);
  CsmLine line;
  line.SetKind(CsmLineKindPulse, true);
  line.EndCondition().SetOp(CsmOpFirst);
  line.EndCondition().GetCondition(0)->SetKind(CsmKindPulse);
  line.EndCondition().GetCondition(0)->SetPulseCount(2);
  line.Outputs().AddTarget(lamp);
  // Neither on time nor shares are set, so this figure rests on the defaults of the pulse part:
  // two pulses ending at 4000 means 2000 ms a cycle. The end waits for the second off phase to run
  // out instead of coming at the last switch-off, which is why the last recorded state is 0.
  EXPECT_EQ(Run(line, 100, 10000), 4000u);
  EXPECT_EQ(workspace_.GetEdgeCount(), 4);
  ASSERT_FALSE(lamp->changes.empty());
  EXPECT_EQ(lamp->changes.back().second, 0);
}

// Zero and negative shares both become 1, so 400 ms on gives 400 ms off and a cycle of 0.8 s. With
// shares 1 and 3 the off time is 400 * 3 = 1200 ms and the cycle 1600 ms.
TEST_F(Instructions, PulseSharesOfZeroCountAsOne) {
  CsmLinePulse pulse;
  pulse.SetOnTime(400);
  pulse.SetShares(0, -2);
  EXPECT_EQ(pulse.GetOnShare(), 1);
  EXPECT_EQ(pulse.GetOffShare(), 1);
  EXPECT_EQ(pulse.GetOffTime(), 400u);
  EXPECT_DOUBLE_EQ(pulse.GetCycleSeconds(), 0.8);
  pulse.SetShares(1, 3);
  EXPECT_EQ(pulse.GetOffTime(), 1200u);
  EXPECT_DOUBLE_EQ(pulse.GetCycleSeconds(), 1.6);
  // A long on time with a large share stays exact instead of wrapping.
  pulse.SetOnTime(2000000);
  // 2000000 * 2000 = 4000000000 is above the signed 32-bit limit of 2147483647 but still fits an
  // unsigned 32-bit value.
  pulse.SetShares(1, 2000);
  EXPECT_EQ(pulse.GetOffTime(), 4000000000u);
}

// Values are in milliseconds and zero decimal places means whole seconds. At 300 the remaining
// 9700 is rounded up to 10000, at 1300 the remaining 8700 to 9000, so the display leaves a second
// only once it has fully passed.
TEST_F(Instructions, TimerCountingDownRoundsUpToItsPlaces) {
  auto* timer = Make<CsdTimer>(CsoTypeTimer, 13);
  timer->SetDecimalPlaces(0);
  CsmLine line;
  line.SetKind(CsmLineKindTimer, true);
  line.EndCondition().SetOp(CsmOpNever);
  line.AttachObject(timer);
  line.TimerPart().m_countDown = 1;
  line.TimerPart().m_startValue = 10000;
  line.Enter(workspace_);
  // The step at clock 0 starts the timer; the elapsed time in the later steps is measured from
  // here.
  line.Ready(workspace_);
  system_.runClock = 300;
  line.Ready(workspace_);
  EXPECT_EQ(timer->GetPendingValue(), 10000.0);
  system_.runClock = 1300;
  line.Ready(workspace_);
  EXPECT_EQ(timer->GetPendingValue(), 9000.0);
}

// Counting up is the default direction and starts from 0 here. Elapsed time is cut down to whole
// seconds, the opposite of counting down: 700 gives 0 and 1300 gives 1000.
TEST_F(Instructions, TimerCountingUpRoundsDown) {
  auto* timer = Make<CsdTimer>(CsoTypeTimer, 13);
  timer->SetDecimalPlaces(0);
  CsmLine line;
  line.SetKind(CsmLineKindTimer, true);
  line.EndCondition().SetOp(CsmOpNever);
  line.AttachObject(timer);
  line.Enter(workspace_);
  line.Ready(workspace_);
  system_.runClock = 700;
  line.Ready(workspace_);
  EXPECT_EQ(timer->GetPendingValue(), 0.0);
  system_.runClock = 1300;
  line.Ready(workspace_);
  EXPECT_EQ(timer->GetPendingValue(), 1000.0);
}

TEST_F(Instructions, CounterEveryIntervalCountsOncePerInterval) {
  struct Case {
    const char16_t* interval;
    int32_t ms;
    double after2000;
  };
  // The interval is text in seconds: "0.5" becomes 500 ms, and "walk", which is no number, falls
  // back to 1000 ms. Up to and including clock 2000, an interval of 500 is completed four times
  // (500, 1000, 1500, 2000) and one of 1000 twice; the start itself does not count.
  const Case cases[] = {{u"0.5", 500, 4}, {u"walk", 1000, 2}, {u"1", 1000, 2}};
  for (const Case& c : cases) {
    auto* counter = Make<CsdCounter>(CsoTypeCounter, 14);
    CsmLine line;
    line.SetKind(CsmLineKindCounter, true);
    line.EndCondition().SetOp(CsmOpNever);
    line.AttachObject(counter);
    line.CounterPart().m_mode = 1;
    line.CounterPart().m_interval = c.interval;
    EXPECT_EQ(line.CounterPart().GetIntervalMs(), c.ms);
    // The loop below leaves the clock at 2100, so it has to go back to 0 before Enter or the next
    // case would start late and count nothing.
    system_.runClock = 0;
    line.Enter(workspace_);
    while (system_.runClock <= 2000) {
      line.Ready(workspace_);
      // The tick follows each step because GetCurrent shows a count only after the counter has
      // taken over its pending value.
      counter->OnTick();
      system_.runClock += 100;
    }
    EXPECT_EQ(counter->GetCurrent(), c.after2000);
  }
}

// Seed and Draw are static and share one state, so a test that expects certain numbers must seed
// first. Changing the generator's arithmetic or its order of draws breaks the fixed sequence
// below.
TEST_F(Instructions, RandomGeneratorIsFifteenBitsWide) {
  CsmRandom15::Seed(1);
  // The sequence the program's random numbers always had from seed 1.
  const int32_t first[] = {41, 18467, 6334, 26500, 19169};
  for (int32_t expected : first) EXPECT_EQ(CsmRandom15::Draw(), expected);
  CsmRandom15::Seed(7);
  for (int32_t i = 0; i < 1000; ++i) {
    const int32_t v = CsmRandom15::Draw();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

TEST_F(Instructions, RandomIsUniformAndSafeForEveryCount) {
  CsmRandom15::Seed(12345);
  std::map<int64_t, int32_t> seen;
  // 60000 draws over six values should give about 10000 each. The standard deviation is about 91,
  // so the tolerance of 500 is wide, and the fixed seed makes the outcome the same on each run.
  for (int32_t i = 0; i < 60000; ++i) ++seen[CsmLineSetter::Random(6)];
  ASSERT_EQ(seen.size(), 6u);
  for (auto& [value, count] : seen) {
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 6);
    EXPECT_NEAR(count, 10000, 500) << value;
  }
  // A count of zero or less leaves nothing to choose from and must answer 0 instead of dividing by
  // the count; a count of 1 has 0 as its only value.
  EXPECT_EQ(CsmLineSetter::Random(0), 0);
  EXPECT_EQ(CsmLineSetter::Random(-4), 0);
  EXPECT_EQ(CsmLineSetter::Random(1), 0);
  bool wide = false;
  for (int32_t i = 0; i < 100; ++i) {
    const int64_t v = CsmLineSetter::Random(1000000);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 1000000);
    // One draw ends at 32767, so a larger value shows that Random puts more than one draw together
    // for large counts.
    wide = wide || v > 32767;
  }
  EXPECT_TRUE(wide);
}

// Both ends belong to the range and may come in either order: 6 to 1 means the same as 1 to 6, and
// 5 to 5 yields 5. The full int range holds 4294967296 values, one more than 32 bits can express,
// so the width has to be computed in 64 bits. The generator is not seeded here, so only the bounds
// are checked.
TEST_F(Instructions, SetterRandomRangeInEitherOrderStaysInside) {
  struct Case {
    int32_t from, to;
    int64_t lo, hi;
  };
  const Case cases[] = {
      {1, 6, 1, 6}, {6, 1, 1, 6}, {5, 5, 5, 5}, {INT_MIN, INT_MAX, INT_MIN, INT_MAX}};
  for (const Case& c : cases) {
    CsmLineSetter setter;
    setter.m_valueMode = 2;
    setter.m_randomFrom = c.from;
    setter.m_randomTo = c.to;
    for (int32_t i = 0; i < 200; ++i) {
      CsdDeviceValue v;
      setter.ComputeValue(v);
      double n = 0;
      ASSERT_TRUE(v.GetNumber(n));
      ASSERT_GE(n, static_cast<double>(c.lo)) << c.from << ".." << c.to;
      ASSERT_LE(n, static_cast<double>(c.hi)) << c.from << ".." << c.to;
    }
  }
}

// Operation 1 adds: 5 + 1 = 6. The first step leaves the sum pending and answers false; the second
// only reports the end. Adding again there would give a wrong sum whenever a tick had come between
// the two steps.
TEST_F(Instructions, SetterAddsOnceAndIsDoneInTheNextStep) {
  auto* x = Make<CsdSetter>(CsoTypeSetter, 74);
  x->SetCurrentValue(CsdDeviceValue(5.0));
  CsmLine line;
  line.SetKind(CsmLineKindSetter, true);
  line.AttachObject(x);
  line.SetterPart().m_operation = 1;
  line.SetterPart().m_number = 1.0;
  line.Enter(workspace_);
  EXPECT_FALSE(line.Ready(workspace_));
  double n = 0;
  ASSERT_TRUE(x->GetPendingValue().GetNumber(n));
  EXPECT_EQ(n, 6.0);
  EXPECT_TRUE(line.Ready(workspace_));
}

// A missing number stays missing through the addition and is not treated as 0, so the pending
// value carries the CsdNoValue marker.
TEST_F(Instructions, SetterAddingToNoNumberGivesNoNumber) {
  auto* x = Make<CsdSetter>(CsoTypeSetter, 74);
  x->ClearValue();
  CsmLine line;
  line.SetKind(CsmLineKindSetter, true);
  line.AttachObject(x);
  line.SetterPart().m_operation = 1;
  line.Enter(workspace_);
  line.Ready(workspace_);
  EXPECT_EQ(x->GetPendingValue().GetNumberField(), CsdNoValue);
}

// Value mode 4 reads from m_source. Without a source the value has no kinds at all, which differs
// from holding the number 0. RemoveObject clears the pointer and sets the mode back to 1 together,
// so no setter is left in mode 4 pointing at a removed object.
TEST_F(Instructions, SetterWithoutSourceGivesAnEmptyValueAndLosingItsSourceFallsBack) {
  CsmLineSetter setter;
  setter.m_valueMode = 4;
  CsdDeviceValue v;
  setter.ComputeValue(v);
  EXPECT_EQ(v.GetKinds(), 0u);
  auto* probe = Make<TestDevice>(CsoTypeLevel, 3);
  setter.m_source = probe;
  setter.RemoveObject(probe);
  EXPECT_EQ(setter.m_source, nullptr);
  EXPECT_EQ(setter.m_valueMode, 1);
}

// Operator 3 divides: 7 / 2 = 3.5, and after the operand changes, 7 / 4 = 1.75. The second step
// answers false, since the sentence goes on computing while it runs.
TEST_F(Instructions, ResultDividesItsOperandsAtStartAndAtEveryStep) {
  auto* r = Make<CsdResult>(CsoTypeResult, 61);
  CsmLine line;
  line.SetKind(CsmLineKindResult, true);
  line.AttachObject(r);
  line.ResultPart().m_operator = 3;
  line.ResultPart().m_firstNumber = 7;
  line.ResultPart().m_secondNumber = 2;
  line.Enter(workspace_);
  line.Ready(workspace_);
  EXPECT_EQ(r->GetPendingValue().GetNumberField(), 3.5);
  // The tick takes over the first result, so the pending value checked next must come from the
  // second step.
  r->OnTick();
  line.ResultPart().m_secondNumber = 4;
  EXPECT_FALSE(line.Ready(workspace_));
  EXPECT_EQ(r->GetPendingValue().GetNumberField(), 1.75);
}

// With itself as an operand, a result computed at every step would feed on its own last value and
// drift with the number of steps. After the start value is taken over by the tick, a further step
// must therefore leave nothing pending.
TEST_F(Instructions, ResultReferringToItselfIsComputedOnlyAtStart) {
  auto* r = Make<CsdResult>(CsoTypeResult, 61);
  CsmLine line;
  line.SetKind(CsmLineKindResult, true);
  line.AttachObject(r);
  line.ResultPart().m_first = r;
  EXPECT_TRUE(line.ResultPart().IsSelfReferring());
  line.Enter(workspace_);
  line.Ready(workspace_);
  r->OnTick();
  line.Ready(workspace_);
  EXPECT_FALSE(r->GetPending());
}

// Unlike a setter, a reset needs no second step: the first Ready both acts and answers true. The
// counter still has to tick before its value moves away from 4.
TEST_F(Instructions, ResetActsAndIsDoneInTheStepItsConditionHolds) {
  auto* counter = Make<CsdCounter>(CsoTypeCounter, 14);
  counter->SetCurrent(4);
  CsmLine line;
  line.SetKind(CsmLineKindReset, true);
  line.AttachObject(counter);
  line.Enter(workspace_);
  EXPECT_TRUE(line.Ready(workspace_));
  counter->OnTick();
  EXPECT_NE(counter->GetCurrent(), 4.0);
}

// A line with no kind set goes straight to phase 3, the phase of a finished sentence, without
// stopping in phase 2.
TEST_F(Instructions, NullSentenceIsPassedInOneStep) {
  CsmLine line;
  line.Enter(workspace_);
  EXPECT_TRUE(line.Ready(workspace_));
  EXPECT_EQ(workspace_.GetPhase(), 3);
  EXPECT_EQ(line.Execute(workspace_), 0);
}

// The end condition holds from the outset, yet the starting step only brings the sentence to phase
// 2; the end is accepted in the next step, with phase 3. Execute may be called again afterwards
// and gives the same answer.
TEST_F(Instructions, SentenceStartsInTheStepItIsReachedAndEndsNoEarlierThanTheNext) {
  CsmLine line;
  line.SetKind(CsmLineKindPause, true);
  line.EndCondition().SetOp(CsmOpAlways);
  line.Enter(workspace_);
  EXPECT_EQ(line.GetEnteredCount(), 1);
  EXPECT_FALSE(line.Ready(workspace_));
  EXPECT_EQ(workspace_.GetPhase(), 2);
  EXPECT_TRUE(line.Ready(workspace_));
  EXPECT_EQ(workspace_.GetPhase(), 3);
  EXPECT_EQ(line.Execute(workspace_), 0);
  EXPECT_EQ(line.Execute(workspace_), 0);
}

// Ready loads the counter with 3. The call with false asks without using up a pass; those with
// true count 3 to 2, 2 to 1 and 1 to 0, and the last answers false. The block thus runs three
// times in all: once, then two repeats.
TEST_F(Instructions, RepeatBlockCountsItsPasses) {
  CsmLine line;
  line.SetKind(CsmLineKindRepeat, true);
  line.EndCondition().SetRepeatCount(3);
  line.Enter(workspace_);
  EXPECT_TRUE(line.Ready(workspace_));
  EXPECT_EQ(workspace_.GetRepeatCounter(), 3);
  // The workspace keeps the address of the line's own end condition, not a copy, so the line must
  // live as long as the repeat is under way.
  EXPECT_EQ(workspace_.GetRepeatCondition(), &line.EndCondition());
  const CsmLineRepeet& repeat = line.RepeatPart();
  EXPECT_TRUE(repeat.ShouldRepeat(workspace_, false));
  EXPECT_TRUE(repeat.ShouldRepeat(workspace_, true));
  EXPECT_TRUE(repeat.ShouldRepeat(workspace_, true));
  EXPECT_FALSE(repeat.ShouldRepeat(workspace_, true));
  EXPECT_EQ(workspace_.GetRepeatCounter(), 0);
}

// With a time in place of a count the counter is just 1 while the block is active. At 9999 another
// pass is allowed; at exactly 10000 it is refused and the counter is cleared.
TEST_F(Instructions, TimedRepeatBlockStopsOnceItsTimeHasPassed) {
  CsmLine line;
  line.SetKind(CsmLineKindRepeat, true);
  line.EndCondition().SetOp(CsmOpFirst);
  line.EndCondition().GetCondition(0)->SetKind(CsmKindTime);
  line.EndCondition().GetCondition(0)->SetTime(10000);
  line.Enter(workspace_);
  EXPECT_TRUE(line.Ready(workspace_));
  EXPECT_EQ(workspace_.GetRepeatCounter(), 1);
  system_.runClock = 9999;
  EXPECT_TRUE(line.RepeatPart().ShouldRepeat(workspace_, false));
  system_.runClock = 10000;
  EXPECT_FALSE(line.RepeatPart().ShouldRepeat(workspace_, false));
  EXPECT_EQ(workspace_.GetRepeatCounter(), 0);
}

// Each kind has its own part in the line, so going from timer to counter and back overwrites
// nothing, and a part can be read while another kind is set.
TEST_F(Instructions, SwitchingKindsKeepsTheOtherKindsSettings) {
  CsmLine line;
  line.SetKind(CsmLineKindTimer, true);
  line.TimerPart().m_startValue = 1234;
  line.TimerPart().m_mode = 1;
  line.SetKind(CsmLineKindCounter, false);
  line.CounterPart().m_interval = u"9";
  line.SetKind(CsmLineKindTimer, false);
  EXPECT_EQ(line.TimerPart().m_startValue, 1234);
  EXPECT_EQ(line.TimerPart().m_mode, 1);
  EXPECT_EQ(line.CounterPart().m_interval, CxxTString(u"9"));
}

// Becoming a repeat forces the operator to CsmOpRepeat. On leaving, the operator handed to
// SetPrevious comes back; without that the new kind would be stuck with an operator meant for
// repeats.
TEST_F(Instructions, LeavingARepeatGivesTheEndConditionItsOperatorBack) {
  CsmLine line;
  line.SetKind(CsmLineKindSwitch, true);
  line.EndCondition().SetPrevious(CsmOpFirst, CsmKindTime);
  line.SetKind(CsmLineKindRepeat, false);
  EXPECT_EQ(line.EndCondition().GetOp(), CsmOpRepeat);
  line.SetKind(CsmLineKindSwitchWhen, false);
  EXPECT_EQ(line.EndCondition().GetOp(), CsmOpFirst);
}

// The kind is derived from the start condition: waiting for an input makes it
// CsmLineKindSwitchWhen, starting always makes it CsmLineKindSwitch. The answer is true in both
// calls, each of which changes the kind.
TEST_F(Instructions, SwitchKindFollowsItsStartCondition) {
  auto* button = Make<TestDevice>(CsoTypeSwitch, 68);
  CsmLine line;
  line.SetKind(CsmLineKindSwitch, true);
  line.StartCondition().SetOp(CsmOpFirst);
  line.StartCondition().GetCondition(0)->SetKind(CsmKindInput);
  line.StartCondition().GetCondition(0)->SetDevice(button);
  EXPECT_TRUE(line.NormaliseSwitchKind());
  EXPECT_EQ(line.GetKind(), CsmLineKindSwitchWhen);
  line.StartCondition().SetOp(CsmOpAlways);
  EXPECT_TRUE(line.NormaliseSwitchKind());
  EXPECT_EQ(line.GetKind(), CsmLineKindSwitch);
}

// Sound items and players as the media library would hand them out, recording what the
// music instruction asks of them.
class FakeMedia final : public CsoMediaServices {
 public:
  // The constructor installs the fake as the global media services and the destructor puts the
  // earlier ones back, so copying is ruled out. Tests declare the fake before the line, which lets
  // the line be destroyed while the fake is still installed.
  FakeMedia() : previous_(CsoSetMediaServices(this)) {}
  ~FakeMedia() override { CsoSetMediaServices(previous_); }
  FakeMedia(const FakeMedia&) = delete;
  FakeMedia& operator=(const FakeMedia&) = delete;

  // The addresses of plain ints serve as distinct handles and must not be dereferenced as media.
  // Valid numbers are 0 to 3.
  CaaMedia* Item(int n) { return reinterpret_cast<CaaMedia*>(&items_[n]); }
  int32_t GetUseCount(const CaaMedia* item) override { return uses[item]; }
  void SetUseCount(CaaMedia* item, int32_t count) override { uses[item] = count; }
  // The pointer comes by reference and is cleared, so the caller keeps no handle to a released
  // item.
  void ReleaseMedia(CaaMedia*& item) override {
    ++releases;
    item = nullptr;
  }
  CaaSoundPlayer* CreateSoundPlayer(CaaMedia* item) override {
    log.push_back("create");
    // Player handles are reused after four: the fifth player gets the address of the first and
    // replaces its entry in `media`.
    auto* player = reinterpret_cast<CaaSoundPlayer*>(&players_[made_++ % 4]);
    media[player] = item;
    return player;
  }
  CaaMedia* GetPlayerMedia(const CaaSoundPlayer* player) override { return media[player]; }
  void Play(CaaSoundPlayer*, bool loop) override { log.push_back(loop ? "loop" : "play"); }
  void Stop(CaaSoundPlayer*) override { log.push_back("stop"); }
  void Pause(CaaSoundPlayer*, bool pause) override { log.push_back(pause ? "pause" : "resume"); }
  void DeletePlayer(CaaSoundPlayer*) override { log.push_back("delete"); }

  std::map<const CaaMedia*, int32_t> uses;
  std::map<const CaaSoundPlayer*, CaaMedia*> media;
  std::vector<std::string> log;
  int32_t releases = 0;

 private:
  CsoMediaServices* previous_;
  int items_[4] = {};
  int players_[4] = {};
  int made_ = 0;
};

// Setting a sound outside a dialog adds no use. Run steps at 0, 500 and 1000; pause and resume
// happen at the same clock, so no time is lost, and the steps at 1500 and 2000 follow. No time is
// set, so the end at 2000 comes from the condition's default. The player must be stopped before it
// is deleted.
TEST_F(Instructions, MusicPlaysFromStartToEndAndFollowsPauses) {
  FakeMedia fake;
  auto* music = Make<CsdMusic>(CsoTypeMusic, 17);
  CsmLine line;
  line.SetKind(CsmLineKindMusic, true);
  line.EndCondition().SetOp(CsmOpFirst);
  line.EndCondition().GetCondition(0)->SetKind(CsmKindTime);
  line.AttachObject(music);
  line.MusicPart().SetSound(fake.Item(0));
  EXPECT_EQ(fake.uses[fake.Item(0)], 0);
  EXPECT_EQ(Run(line, 500, 1000), 0u);
  line.Pause(workspace_);
  line.Resume(workspace_);
  uint32_t done = 0;
  while (!done && system_.runClock < 5000) {
    system_.runClock += 500;
    if (line.Ready(workspace_)) done = system_.runClock;
  }
  EXPECT_EQ(done, 2000u);
  const std::vector<std::string> expected = {"create", "loop", "pause", "resume", "stop", "delete"};
  EXPECT_EQ(fake.log, expected);
  EXPECT_EQ(workspace_.GetSoundPlayer(), nullptr);
}

// The line has a sound but no attached music object. Execute must leave the workspace without a
// player in this case too.
TEST_F(Instructions, MusicWithoutADevicePlaysNothing) {
  FakeMedia fake;
  CsmLine line;
  line.SetKind(CsmLineKindMusic, true);
  line.EndCondition().SetOp(CsmOpNever);
  line.MusicPart().SetSound(fake.Item(1));
  line.Enter(workspace_);
  line.Ready(workspace_);
  line.Ready(workspace_);
  EXPECT_EQ(std::count(fake.log.begin(), fake.log.end(), "play"), 0);
  line.Execute(workspace_);
  EXPECT_EQ(workspace_.GetSoundPlayer(), nullptr);
}

// SaveDeviceState adds a use to the current sound. Choosing another while it is held moves that
// use along, from item 0 to item 1, and RestoreDeviceState gives it back, so each count returns to
// 0.
TEST_F(Instructions, HeldSoundCountsOneMoreUseUntilTheDialogLetsGo) {
  FakeMedia fake;
  CsmLine line;
  line.SetKind(CsmLineKindMusic, true);
  line.MusicPart().SetSound(fake.Item(0));
  line.SaveDeviceState();
  EXPECT_EQ(fake.uses[fake.Item(0)], 1);
  line.MusicPart().SetSound(fake.Item(1));
  EXPECT_EQ(fake.uses[fake.Item(0)], 0);
  EXPECT_EQ(fake.uses[fake.Item(1)], 1);
  line.RestoreDeviceState(false);
  EXPECT_EQ(fake.uses[fake.Item(1)], 0);
  EXPECT_EQ(line.MusicPart().m_held, 0);
  EXPECT_EQ(fake.releases, 1);
}

TEST_F(Instructions, MessageShowsItsTextWhileItRuns) {
  auto* message = Make<CsdMessage>(CsoTypeMessage, 16);
  CsmLine line;
  line.SetKind(CsmLineKindMessage, true);
  line.EndCondition().SetOp(CsmOpNever);
  line.AttachObject(message);
  line.MessagePart().m_text = u"hello";
  line.Enter(workspace_);
  line.Ready(workspace_);
  message->OnTick();
  EXPECT_EQ(message->GetUseCount(), 1);
  EXPECT_EQ(message->GetShownText(), CxxTString(u"hello"));
}

// The end condition never holds, so the sentence keeps testing the button at every step. Steps
// with the button off must not set the memory; the first step with it on does, visible after the
// tick.
TEST_F(Instructions, MemoryRemembersWhenItsConditionHolds) {
  auto* memory = Make<CsdMemory>(CsoTypeMemory, 15);
  auto* button = Make<TestDevice>(CsoTypeSwitch, 68);
  button->state = 0;
  CsmLine line;
  line.SetKind(CsmLineKindMemory, true);
  line.EndCondition().SetOp(CsmOpNever);
  line.AttachObject(memory);
  line.MemoryPart().m_condition.SetDevice(button);
  line.MemoryPart().m_condition.SetTestKind(CsdTestIsOn);
  line.Enter(workspace_);
  line.Ready(workspace_);
  line.Ready(workspace_);
  memory->OnTick();
  EXPECT_NE(memory->GetCurrent(), 1.0);
  button->state = 1;
  line.Ready(workspace_);
  memory->OnTick();
  EXPECT_EQ(memory->GetCurrent(), 1.0);
}

// With no module to enter, nothing is nested in the workspace, and the call ends like any sentence
// in its second step instead of waiting for a return.
TEST_F(Instructions, CallWithoutTargetEndsInTheStepAfterItStarted) {
  CsmLine line;
  line.SetKind(CsmLineKindCall, true);
  line.Enter(workspace_);
  EXPECT_FALSE(line.Ready(workspace_));
  EXPECT_TRUE(line.Ready(workspace_));
  EXPECT_EQ(workspace_.PeekNested(), nullptr);
}

}  // namespace
