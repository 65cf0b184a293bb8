// The step engine on the virtual clock: sentences start, end and wrap, repeat blocks run
// their passes, calls complete on the callee's wrap, and a tick runs at most two steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "flowchart/conditions/conditions.h"
#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_parts.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/tests/run_harness.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/results_variables.h"
#include "scene/devices/timers_counters_memories.h"

namespace {

// Fixture for running modules on a clock that moves only when a test ticks it, so the times
// checked are exact. The harness refers to the system and is declared after it, and the modules,
// declared last, are destroyed before both.
class ModuleRun : public ::testing::Test {
 protected:
  // A module whose first sentence has the kind; more sentences with AddSentence.
  CsmModule* Module(int32_t firstKind) {
    auto m = std::make_unique<CsmModule>();
    CsoCreateInfo info;
    info.system = &system;
    info.objectType = CsoTypeModule;
    info.variant = firstKind;
    m->Initialise(info);
    modules.push_back(std::move(m));
    return modules.back().get();
  }
  // The sentence goes to the end of the module's list, and the module owns it. The returned
  // pointer is for setting it up and must not be deleted.
  static CsmLine* AddSentence(CsmModule* m, int32_t kind) {
    CsmLineCreate create;
    create.module = m;
    create.kind = kind;
    create.noAttach = 1;
    return m->Lines()->AppendLine(create);
  }
  // A sentence that starts at once and ends after `ms`.
  static void Timed(CsmLine* line, uint32_t ms) {
    // Both conditions are needed: the start lets the sentence begin on its first step, and the end
    // uses place 0 alone, as a time.
    line->StartCondition().SetOp(CsmOpAlways);
    line->EndCondition().SetOp(CsmOpFirst);
    line->EndCondition().GetCondition(0)->SetKind(CsmKindTime);
    line->EndCondition().GetCondition(0)->SetTime(ms);
  }

  FakeSystemServices services;
  CscSystem system;
  RunHarness run{system};
  std::vector<std::unique_ptr<CsmModule>> modules;
};

}  // namespace

TEST_F(ModuleRun, OneSentenceModuleWrapsEveryTwoSeconds) {
  CsmModule* m = Module(1);
  Timed(m->GetLineAt(0), 2000);
  run.Start();
  std::vector<uint32_t> wraps;
  int32_t cycle = 0;
  // 50 ticks reach 5000 ms. A third round starts at 4300 and would end at 6300, so two wraps are
  // all that fit.
  for (int32_t t = 0; t < 50; ++t) {
    run.Tick(100);
    // Checked after each tick, so the ticks in which the module wraps are covered too.
    EXPECT_EQ(m->GetChanged(), 0);
    if (m->GetWorkspace()->GetCycle() != cycle) {
      cycle = m->GetWorkspace()->GetCycle();
      wraps.push_back(system.runClock);
    }
  }
  // Started on the first tick (100 ms), ended at 2100, started again on the next tick.
  EXPECT_EQ(wraps, (std::vector<uint32_t>{2100, 4200}));
}

TEST_F(ModuleRun, StepsOfASingleSentenceModuleNeverMarkItChanged) {
  CsmModule* m = Module(1);
  Timed(m->GetLineAt(0), 0);
  run.Start();
  for (int32_t t = 0; t < 5; ++t) {
    // Cleared before each tick, so a mark found afterwards can only come from that tick. The
    // module is ticked directly and the clock moved by hand, which keeps the harness out of the
    // result.
    m->SetChanged(0);
    system.runClock += 10;
    m->Tick();
    EXPECT_EQ(m->GetChanged(), 0);
  }
  // Shows that the module really wrapped; otherwise the checks above would pass for a module that
  // never moved.
  EXPECT_GT(m->GetWorkspace()->GetCycle(), 0);
}

TEST_F(ModuleRun, RepeatAtTheStartRunsItsBlockThreeTimesThenStops) {
  CsmModule* m = Module(13);
  CsmLine* repeat = m->GetLineAt(0);
  repeat->StartCondition().SetOp(CsmOpAlways);
  repeat->EndCondition().SetOp(CsmOpRepeat);
  repeat->EndCondition().SetRepeatCount(3);
  Timed(AddSentence(m, 1), 100);
  Timed(AddSentence(m, 1), 100);
  run.Start();
  int32_t passes = 0, previous = 0;
  // 100 ticks of 50 ms are 5000 ms, while three passes of two 100 ms sentences need far less. The
  // rest of the time shows that no fourth pass begins.
  for (int32_t t = 0; t < 100; ++t) {
    run.Tick(50);
    const int32_t index = m->GetWorkspace()->GetIndex();
    // Counts entries into the first sentence of the block, not ticks spent there, as one sentence
    // lasts several ticks.
    if (index == 1 && previous != 1) ++passes;
    previous = index;
  }
  EXPECT_EQ(passes, 3);
  // The module wrapped once and then stays on its first sentence: a repeat at the very start does
  // not open its block again.
  EXPECT_EQ(m->GetWorkspace()->GetIndex(), 0);
  EXPECT_EQ(m->GetWorkspace()->GetCycle(), 1);
}

TEST_F(ModuleRun, RepeatAfterASentenceStartsItsBlockAgainEachCycle) {
  CsmModule* m = Module(1);
  Timed(m->GetLineAt(0), 100);
  CsmLine* repeat = AddSentence(m, 13);
  repeat->StartCondition().SetOp(CsmOpAlways);
  repeat->EndCondition().SetOp(CsmOpRepeat);
  repeat->EndCondition().SetRepeatCount(3);
  Timed(AddSentence(m, 1), 100);
  run.Start();
  std::vector<int32_t> passesPerCycle;
  int32_t passes = 0, previous = 0, cycle = 0;
  for (int32_t t = 0; t < 200; ++t) {
    run.Tick(50);
    const int32_t index = m->GetWorkspace()->GetIndex();
    // The block is one sentence long, so a new pass is seen only because the index leaves 2
    // between passes.
    if (index == 2 && previous != 2) ++passes;
    previous = index;
    // The cycle number goes up on a wrap, which closes the count for that round and starts the
    // next from zero.
    if (m->GetWorkspace()->GetCycle() != cycle) {
      cycle = m->GetWorkspace()->GetCycle();
      passesPerCycle.push_back(passes);
      passes = 0;
    }
  }
  // Two full rounds at least are needed to show that the repeat starts afresh; one would also pass
  // if it ran only once.
  ASSERT_GE(passesPerCycle.size(), 2u);
  for (int32_t n : passesPerCycle) EXPECT_EQ(n, 3);
}

TEST_F(ModuleRun, RepeatAsTheLastSentenceOpensAnEmptyBlockAndWraps) {
  CsmModule* m = Module(1);
  Timed(m->GetLineAt(0), 100);
  CsmLine* repeat = AddSentence(m, 13);
  repeat->StartCondition().SetOp(CsmOpAlways);
  repeat->EndCondition().SetOp(CsmOpRepeat);
  repeat->EndCondition().SetRepeatCount(3);
  run.Start();
  for (int32_t t = 0; t < 20; ++t) run.Tick(50);
  // With no sentence behind it the repeat has nothing to run three times, so the module goes on to
  // its next round instead of hanging.
  EXPECT_GE(m->GetWorkspace()->GetCycle(), 2);
  // The counter must not carry over, or the next round would begin in the middle of a repeat.
  EXPECT_EQ(m->GetWorkspace()->GetRepeatCounter(), 0);
}

TEST_F(ModuleRun, ACompletedRepeatTriesItsFirstBlockSentenceInTheSameTick) {
  CsmModule* m = Module(13);
  CsmLine* repeat = m->GetLineAt(0);
  repeat->StartCondition().SetOp(CsmOpAlways);
  repeat->EndCondition().SetOp(CsmOpRepeat);
  repeat->EndCondition().SetRepeatCount(2);
  // 1000 ms is far longer than the two ticks of 10 ms, so the sentence cannot have ended when it
  // is looked at.
  Timed(AddSentence(m, 1), 1000);
  run.Start();
  run.Tick(10);  // first step: Begin and Start of the repeat
  run.Tick(10);  // the repeat completes; the second step starts sentence 1 at once
  EXPECT_EQ(m->GetWorkspace()->GetIndex(), 1);
  // Phase 2 is a sentence that has started. With only one step in a tick it would take a third
  // tick to get here.
  EXPECT_EQ(m->GetWorkspace()->GetPhase(), 2);
}

TEST_F(ModuleRun, ACallCompletesWhenTheCalleeWraps) {
  CsmModule* caller = Module(6);
  CsmModule* callee = Module(1);
  Timed(callee->GetLineAt(0), 100);
  Timed(AddSentence(callee, 1), 100);
  Timed(AddSentence(callee, 1), 100);
  CsmLine* call = caller->GetLineAt(0);
  call->StartCondition().SetOp(CsmOpAlways);
  call->CallPart().m_target = callee;
  run.Start();
  // Start marks the modules that are the target of a call. The callee then runs through its
  // caller, while the caller runs by itself.
  EXPECT_EQ(callee->GetCalledOnly(), 1);
  EXPECT_EQ(caller->GetCalledOnly(), 0);
  std::vector<int32_t> calleeIndexes;
  uint32_t completed = 0;
  // Ends as soon as the caller has wrapped, which happens when its only sentence, the call,
  // completes. 40 ticks is just the limit for a call that never does.
  for (int32_t t = 0; t < 40 && !completed; ++t) {
    run.Tick(50);
    const int32_t index = callee->GetWorkspace()->GetIndex();
    // Only changes are kept, so the list shows the path through the sentences and not how long
    // each lasted.
    if (calleeIndexes.empty() || calleeIndexes.back() != index) calleeIndexes.push_back(index);
    if (caller->GetWorkspace()->GetCycle() == 1) completed = system.runClock;
  }
  EXPECT_GT(completed, 0u);
  // The callee's own workspace showed it going through its three sentences and back.
  EXPECT_EQ(calleeIndexes, (std::vector<int32_t>{0, 1, 2, 0}));
  // The callee went round once for one call; it did not go on by itself after the wrap.
  EXPECT_EQ(callee->GetWorkspace()->GetCycle(), 1);
  run.Stop();
}

TEST_F(ModuleRun, CallsThatFormACircleAreFoundWithoutEndlessSearch) {
  CsmModule* a = Module(6);
  CsmModule* b = Module(6);
  CsmModule* c = Module(1);
  // Writing the field directly skips the check in SetCallTarget, which would refuse the second of
  // these calls.
  a->GetLineAt(0)->CallPart().m_target = b;
  b->GetLineAt(0)->CallPart().m_target = a;  // as a damaged file could have it
  EXPECT_TRUE(a->CallsModule(b, false));
  // a reaches itself only by way of b, so this answer needs the search to follow calls and not
  // just look at a's own sentences.
  EXPECT_TRUE(a->CallsModule(a, true));
  // c is not in the circle, so the search can end only by noticing modules it has already visited.
  EXPECT_FALSE(a->CallsModule(c, true));
  // A module calling itself is a circle even when it has no call sentence yet.
  EXPECT_TRUE(c->WouldMakeCallCycle(c));
  EXPECT_TRUE(b->WouldMakeCallCycle(a));
  // a and b call each other but neither leads to c, so a call from c to a adds no new circle,
  // although one exists further on.
  EXPECT_FALSE(c->WouldMakeCallCycle(a));
}

TEST_F(ModuleRun, RunStartAndStopResetTheDefaultWorkspace) {
  CsmModule* m = Module(1);
  AddSentence(m, 1);
  // All three values are moved away from 0 first, so the zeros below show a real reset.
  m->GetWorkspace()->SetIndex(1);
  m->GetWorkspace()->SetCycle(7);
  m->GetWorkspace()->SetRepeatCounter(3);
  m->OnRunStart();
  EXPECT_EQ(m->GetWorkspace()->GetIndex(), 0);
  EXPECT_EQ(m->GetWorkspace()->GetCycle(), 0);
  EXPECT_EQ(m->GetWorkspace()->GetRepeatCounter(), 0);
  // Starting marks the module as changed, unlike the steps of a module with one sentence.
  EXPECT_EQ(m->GetChanged(), 1);
}

TEST_F(ModuleRun, AModuleWithoutSentencesDoesNothing) {
  CsmModule* m = Module(1);
  // Unlike DeleteLine, this removes the last sentence as well, so start, tick, step and stop all
  // have to cope with an empty list.
  m->DeleteLines();
  run.Start();
  run.Tick(100);
  EXPECT_FALSE(m->Step(nullptr));
  EXPECT_EQ(m->GetCurrentLine(), nullptr);
  run.Stop();
}

TEST_F(ModuleRun, APulseAtOneToThreeSwitchesAtItsEdges) {
  CsmModule* m = Module(3);
  CsdFlag lamp;
  CsoCreateInfo info;
  info.system = &system;
  info.objectType = CsoTypeFlag;
  info.kind = 7;
  lamp.Initialise(info);
  CsmLine* pulse = m->GetLineAt(0);
  pulse->StartCondition().SetOp(CsmOpAlways);
  pulse->PulsePart().SetOnTime(500);
  // Shares of 1 to 3 with 500 ms on give 1500 ms off, so a cycle is 2000 ms: on at 0 and 2000, off
  // at 500 and 2500.
  pulse->PulsePart().SetShares(1, 3);
  pulse->EndCondition().SetOp(CsmOpFirst);
  pulse->EndCondition().GetCondition(0)->SetKind(CsmKindPulse);
  pulse->EndCondition().GetCondition(0)->SetPulseCount(2);
  ASSERT_NE(pulse->Outputs().AddTarget(&lamp), nullptr);
  run.Start();
  std::vector<uint32_t> switches;
  bool on = false;
  // A tick of length 0 starts the sentence at clock 0, so the edges can be read as times since the
  // start.
  run.Tick(0);
  // The first pass looks at the state after the tick of length 0 and does not move the clock. The
  // last tick is at 3500, before the two cycles end at 4000.
  for (int32_t t = 0; t <= 35; ++t) {
    if (t > 0) run.Tick(100);
    if (lamp.IsOn() != on) {
      on = lamp.IsOn();
      switches.push_back(system.runClock);
    }
  }
  EXPECT_EQ(switches, (std::vector<uint32_t>{0, 500, 2000, 2500}));
  run.Stop();
}

TEST_F(ModuleRun, ATimerCountingDownShowsWholeSeconds) {
  CsmModule* m = Module(4);
  CsdTimer timer;
  CsoCreateInfo info;
  info.system = &system;
  info.objectType = CsoTypeTimer;
  info.kind = 7;
  timer.Initialise(info);
  timer.SetDecimalPlaces(0);
  CsmLine* line = m->GetLineAt(0);
  line->StartCondition().SetOp(CsmOpAlways);
  line->EndCondition().SetOp(CsmOpNever);
  line->TimerPart().m_countDown = 1;
  // The start value is in milliseconds, while the text shows seconds: 10000 appears as 10.
  line->TimerPart().m_startValue = 10000;
  line->TimerPart().GetOperand()->SetDevice(&timer);
  run.Start();
  run.Tick(0);
  CsdDeviceValue value;
  for (int32_t t = 0; t < 3; ++t) run.Tick(100);
  timer.GetValue(value);
  CxxTString shown;
  timer.GetValueText(shown);
  // 9700 ms are left, but a timer without decimals gives whole seconds, rounded up when counting
  // down: 10000. After 1300 ms, 8700 left gives 9000 in the same way.
  EXPECT_EQ(value.GetNumberField(), 10000.0) << "after 300 ms";
  EXPECT_EQ(shown.ToStdStringUtf8(), "10");
  for (int32_t t = 0; t < 10; ++t) run.Tick(100);
  timer.GetValue(value);
  timer.GetValueText(shown);
  EXPECT_EQ(value.GetNumberField(), 9000.0) << "after 1300 ms";
  EXPECT_EQ(shown.ToStdStringUtf8(), "9");
  run.Stop();
}

// A timer showing whole seconds compares the time its sentence measured, on the run clock in
// steps of 100 ms: "greater than 3", the 3 typed or the value of a variable, holds in the
// step after 3 seconds are over, not once the timer shows 4; counting down from 6, "less
// than 3" holds as soon as less than 3 seconds are left; "equal to 3" holds for the second
// the timer shows 3.
TEST_F(ModuleRun, ATimerComparisonHoldsOnceTheTimeIsOver) {
  struct Case {
    const char* sentence;
    int32_t test;
    bool byVariable;
    bool countDown;
    uint32_t firstMs, lastMs;  // after the timer's start; lastMs 0: holds to the end
  };
  // At exactly 3000 ms neither "greater" nor "less" holds, so both begin one step later, at 3100.
  // "Equal" holds from 3000 to 3900, the last step before the timer shows 4.
  const Case cases[] = {
      {"the timer is greater than (wait)", CsdTestGreater, true, false, 3100, 0},
      {"the timer is greater than 3", CsdTestGreater, false, false, 3100, 0},
      {"the timer (decreasing from 6) is less than 3", CsdTestLess, false, true, 3100, 0},
      {"the timer is equal to 3", CsdTestEqual, false, false, 3000, 3900},
  };
  CsoCreateInfo info;
  info.system = &system;
  info.objectType = CsoTypeSetter;
  CsdSetter wait;
  wait.Initialise(info);
  // The variable has the same value as the typed text, so both forms of "greater than 3" must give
  // the same times.
  wait.SetSetting(CsdDeviceValue(3.0));
  struct Measure {
    // Held by pointer because the sentence and the condition both keep the timer's address, which
    // must not change.
    std::unique_ptr<CsdTimer> timer = std::make_unique<CsdTimer>();
    CsmConditionDevice condition;
    CsmModule* module = nullptr;
    uint32_t start = 0, first = 0, last = 0;
  };
  std::vector<Measure> measures(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    Measure& m = measures[i];
    info.objectType = CsoTypeTimer;
    m.timer->Initialise(info);
    m.timer->SetDecimalPlaces(0);
    m.module = Module(4);
    CsmLine* line = m.module->GetLineAt(0);
    line->StartCondition().SetOp(CsmOpAlways);
    line->EndCondition().SetOp(CsmOpNever);
    line->TimerPart().m_countDown = cases[i].countDown;
    // 60 steps end 5900 ms after the timers start, so the one counting down from 6000 does not run
    // out during the test.
    line->TimerPart().m_startValue = cases[i].countDown ? 6000 : 0;
    line->TimerPart().GetOperand()->SetDevice(m.timer.get());
    m.condition.SetDevice(m.timer.get());
    m.condition.SetTestKind(cases[i].test);
    // With a null device the typed 3 is compared; otherwise the variable is, though the same text
    // is passed along.
    m.condition.SetOperand(cases[i].byVariable ? &wait : nullptr, u"3");
  }
  run.Start();
  for (int32_t step = 0; step < 60; ++step) {
    run.Tick(100);
    for (Measure& m : measures) {
      // 0 serves as "not yet" for start and first. That works because the clock already stands at
      // 100 after the first tick. Times are counted from the step in which the timer first has a
      // value.
      if (!m.start && !CsdIsNoValue(m.timer->GetCurrent())) m.start = system.runClock;
      if (m.condition.Evaluate(*m.module->GetWorkspace())) {
        if (!m.first) m.first = system.runClock;
        // Overwritten in each step in which the condition holds, so it ends as the last such step.
        m.last = system.runClock;
      }
    }
  }
  run.Stop();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Measure& m = measures[i];
    SCOPED_TRACE(cases[i].sentence);
    ASSERT_NE(m.start, 0u);
    // Reported without leaving the loop, so the remaining sentences are still checked and named in
    // the output.
    if (!m.first) {
      ADD_FAILURE() << "never held";
      continue;
    }
    EXPECT_EQ(m.first - m.start, cases[i].firstMs);
    // A lastMs of 0 means that the condition must still hold in the final step, so the expected
    // time is the whole span from the timer's start to the last tick.
    EXPECT_EQ(m.last - m.start, cases[i].lastMs ? cases[i].lastMs : system.runClock - m.start);
  }
}

TEST_F(ModuleRun, ALongChainOfCallsStopsNestingAtTheLimit) {
  std::vector<CsmModule*> chain;
  // Eight more modules than may be nested, so the limit and not the end of the chain is what stops
  // the calls.
  for (int32_t i = 0; i < CsmWorkspace::kMaxNesting + 8; ++i) chain.push_back(Module(6));
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    CsmLine* call = chain[i]->GetLineAt(0);
    call->StartCondition().SetOp(CsmOpAlways);
    call->CallPart().m_target = chain[i + 1];
  }
  run.Start();
  EXPECT_EQ(chain[0]->GetCalledOnly(), 0);
  EXPECT_EQ(chain[1]->GetCalledOnly(), 1);
  int32_t deepest = 0;
  // Four ticks per module leave room for the calls to go as deep as they can, one after another.
  for (int32_t t = 0; t < 4 * static_cast<int32_t>(chain.size()); ++t) {
    run.Tick(10);
    int32_t depth = 0;
    // Counts the workspaces below the first module's own, which is not included. A limit of
    // kMaxNesting levels therefore shows up as kMaxNesting - 1.
    for (CsmWorkspace* w = chain[0]->GetWorkspace()->PeekNested(); w; w = w->PeekNested()) ++depth;
    deepest = std::max(deepest, depth);
  }
  EXPECT_EQ(deepest, CsmWorkspace::kMaxNesting - 1);
  run.Stop();
  // Stopping must also let go of the nested workspaces, or the next run would begin inside old
  // calls.
  EXPECT_EQ(chain[0]->GetWorkspace()->PeekNested(), nullptr);
}
