// The PC interpreter of the image on a clock of the test's own: sentences start and end,
// repeat blocks run their passes, set and reset take their steps, pulses, counters and
// calculations behave as the board does.
#include <gtest/gtest.h>

#include <cmath>

#include "flowchart/sentences/line_parts.h"
#include "link/image/current_image.h"
#include "link/image/image_runner.h"
#include "link/image/runner_state.h"
#include "link/image/tests/image_test_support.h"
#include "scene/devices/gates.h"
#include "scene/devices/led_display.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/radio.h"
#include "scene/devices/results_variables.h"
#include "scene/devices/timers_counters_memories.h"

namespace {

// Starts at 1000 rather than 0, so the clock of the test and the run time, which counts from the
// start of a run, can't be mistaken for each other.
uint32_t gNow = 1000;
uint32_t TestClock() {
  return gNow;
}

class ImageRunner : public ::testing::Test {
 protected:
  ImageRunner() : previous_(CmbImageRunner::SetClock(&TestClock)) { gNow = 1000; }
  ~ImageRunner() override {
    // The run ends while the test clock is still in place; after that the former clock returns.
    CmbImageRunner::Stop();
    CmbImageRunner::SetClock(previous_);
  }

  // Compiles the program as it stands now. A test may change p, call Stop and run again in order
  // to try several cases with one program.
  void Run() { ASSERT_TRUE(CmbImageRunner::CompileAndRun(p.Source())) << p.error.ToStdStringUtf8(); }
  void Step(uint32_t ms) {
    // A step of 0 ms is allowed: it lets the interpreter work without moving time, which starts a
    // sentence at run time 0.
    gNow += ms;
    ASSERT_TRUE(CmbImageRunner::Step());
  }
  // Such a sentence still takes two steps: it starts in one and its end condition is looked at in
  // the next.
  static void EndsAtOnce(CsmLine* line) {
    line->StartCondition().SetOp(CsmOpAlways);
    line->EndCondition().SetOp(CsmOpAlways);
  }
  // Holds the module at this sentence, so that nothing after it runs and its outputs stay in
  // force.
  static void NeverEnds(CsmLine* line) {
    line->StartCondition().SetOp(CsmOpAlways);
    line->EndCondition().SetOp(CsmOpNever);
  }
  // The set sentence starts at once and gives the target the value of the mode.
  static CsmLineSetter& Assigns(CsmLine* line, CsdValue* target, int32_t mode, double number) {
    line->StartCondition().SetOp(CsmOpAlways);
    CsmLineSetter& set = line->SetterPart();
    // Mode 1 takes the number and mode 3 the text, which the caller fills in through the returned
    // reference.
    set.m_valueMode = mode;
    set.m_number = number;
    set.m_operand.SetDevice(target);
    return set;
  }

  Program p;

 private:
  CmbRunClock previous_;
};

}  // namespace

TEST_F(ImageRunner, TwoPlainSentencesTakeTurnsAndTheModuleWraps) {
  auto* flag = p.Add<CsdFlag>(CsoTypeFlag, 7);
  CsmModule* m = p.Module(1);
  m->GetLineAt(0)->Outputs().AddTarget(flag);
  EndsAtOnce(m->GetLineAt(0));
  EndsAtOnce(Program::Sentence(m, 1));
  Run();
  const CmbRunModule* s = CmbImageRunner::Module(0);
  ASSERT_NE(s, nullptr);
  // An output set in one step is seen at the commit of the next, so the flag goes on one step
  // after its sentence starts and off one step after it ends.
  Step(10);  // the first sentence starts and switches the flag on
  EXPECT_EQ(s->current, 0);
  EXPECT_EQ(s->phase, 2);
  Step(10);  // the switch takes effect; the first sentence ends
  EXPECT_TRUE(CmbImageRunner::IsOn(0));
  EXPECT_EQ(s->current, 1);
  EXPECT_EQ(s->finished, 0);
  Step(10);
  EXPECT_TRUE(CmbImageRunner::IsOff(0));
  Step(10);
  // The fourth step ends the second sentence: current goes back to the first one, and finished
  // turns from 0 to 1 at this wrap and not before.
  EXPECT_EQ(s->current, 0);
  EXPECT_EQ(s->finished, 1);
}

TEST_F(ImageRunner, RepeatThreeTimesRunsItsBlockThreeTimesThenStops) {
  auto* flag = p.Add<CsdFlag>(CsoTypeFlag, 7);
  CsmModule* m = p.Module(13);
  CsmLine* repeat = m->GetLineAt(0);
  repeat->StartCondition().SetOp(CsmOpAlways);
  repeat->EndCondition().SetOp(CsmOpRepeat);
  repeat->EndCondition().SetRepeatCount(3);
  // The sentence added after the repeat is the block it runs.
  CsmLine* body = Program::Sentence(m, 1);
  body->Outputs().AddTarget(flag);
  EndsAtOnce(body);
  Run();
  int32_t starts = 0;
  bool wasOn = false;
  for (int32_t t = 0; t < 60; ++t) {
    Step(10);
    const bool on = CmbImageRunner::IsOn(0);
    // Counts changes from off to on, so a flag that stays on for several steps counts once. The
    // passes can be told apart only because the flag goes off between them.
    if (on && !wasOn) ++starts;
    wasOn = on;
  }
  // Three passes need far fewer than the 60 steps, so a fourth would have been counted.
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(CmbImageRunner::Module(0)->finished, 1);
}

TEST_F(ImageRunner, SetTakesTwoStepsAndResetOne) {
  auto* variable = p.Add<CsdSetter>(CsoTypeSetter, 74);
  auto* counter = p.Add<CsdCounter>(CsoTypeCounter, 14);
  CsmModule* m = p.Module(15);
  Assigns(m->GetLineAt(0), variable, 1, 5.0);
  CsmLine* reset = Program::Sentence(m, 11);
  reset->StartCondition().SetOp(CsmOpAlways);
  reset->ResetPart().m_target = counter;
  Run();
  const CmbRunModule* s = CmbImageRunner::Module(0);
  Step(10);
  // After one step the set has started but not ended; the second step ends it and shows the 5. The
  // reset then starts and ends within the third step, which also wraps the module.
  EXPECT_EQ(s->current, 0);
  Step(10);
  EXPECT_EQ(s->current, 1);
  EXPECT_FLOAT_EQ(CmbImageRunner::DeviceValue(0), 5.0f);
  Step(10);
  EXPECT_EQ(s->current, 0);
  EXPECT_EQ(s->finished, 1);
}

TEST_F(ImageRunner, PulseOfHalfASecondAtOneToTwoIsOnForHalfASecondAndOffForOne) {
  auto* flag = p.Add<CsdFlag>(CsoTypeFlag, 7);
  CsmModule* m = p.Module(3);
  CsmLine* pulse = m->GetLineAt(0);
  pulse->Outputs().AddTarget(flag);
  pulse->PulsePart().SetOnTime(500);
  // The shares give the ratio of on to off: 500 ms on at 1 to 2 means 1000 ms off, a period of
  // 1500.
  pulse->PulsePart().SetShares(1, 2);
  NeverEnds(pulse);
  Run();
  // Without this step the pulse would start at 50 and move the whole series of changes.
  Step(0);  // starts at run time 0
  std::vector<int32_t> changes;
  bool wasOn = false;
  for (uint32_t t = 50; t <= 3200; t += 50) {
    Step(50);
    const bool on = CmbImageRunner::IsOn(0);
    // The run time is recorded, not gNow, which is 1000 ahead. The toggles fall at 0, 500, 1500,
    // 2000 and 3000, and each is seen 50 ms later.
    if (on != wasOn) changes.push_back(static_cast<int32_t>(CmbRun().clock));
    wasOn = on;
  }
  // Changes show at the commit one step after the toggle.
  EXPECT_EQ(changes, (std::vector<int32_t>{50, 550, 1550, 2050, 3050}));
}

TEST_F(ImageRunner, CounterCountingDownByTimeLosesOneEverySecond) {
  auto* counter = p.Add<CsdCounter>(CsoTypeCounter, 14);
  CsmModule* m = p.Module(5);
  CsmLineCounter& c = m->GetLineAt(0)->CounterPart();
  c.m_mode = 1;
  // The interval is a text in seconds.
  c.m_interval = u"1";
  c.m_countDown = 1;
  c.m_startValue = 10;
  c.m_operand.SetDevice(counter);
  NeverEnds(m->GetLineAt(0));
  Run();
  Step(0);
  std::vector<int32_t> values;
  // Each count shows at the commit of the step after the one that counted it.
  for (int32_t t = 1; t <= 32; ++t) {
    Step(100);
    // Samples at run times 100, 1100, 2100 and 3100, one step after a full second. The count made
    // at 1000 is thus already in the second sample, which reads 9.
    if (t % 10 == 1) values.push_back(CmbImageRunner::Device(0)->intValue);
  }
  EXPECT_EQ(values, (std::vector<int32_t>{10, 9, 8, 7}));
}

TEST_F(ImageRunner, CalculationDividingByZeroGivesNoValue) {
  auto* result = p.Add<CsdResult>(CsoTypeResult, 61);
  CsmModule* m = p.Module(14);
  CsmLineResult& r = m->GetLineAt(0)->ResultPart();
  r.m_firstNumber = 5.0;
  r.m_secondNumber = 0.0;
  r.m_operator = 3;
  r.m_operand.SetDevice(result);
  NeverEnds(m->GetLineAt(0));
  Run();
  Step(10);
  Step(10);
  // Having no value is a mark in the stored bits, so it is looked up there and not by comparing
  // numbers.
  EXPECT_TRUE(CmbRunIsNoFloat(CmbImageRunner::Device(0)->floatBits));
  // r refers to the sentence in the program, not to the running image, so the new divisor counts
  // only after the program has been compiled again. 5 / 2 then gives 2.5, which also shows that
  // the mark doesn't stick.
  r.m_secondNumber = 2.0;
  CmbImageRunner::Stop();
  Run();
  Step(10);
  Step(10);
  EXPECT_FLOAT_EQ(CmbImageRunner::DeviceValue(0), 2.5f);
}

TEST_F(ImageRunner, CalculationOperatorsComputeAsTheSimulationDoes) {
  auto* result = p.Add<CsdResult>(CsoTypeResult, 61);
  CsmModule* m = p.Module(14);
  CsmLineResult& r = m->GetLineAt(0)->ResultPart();
  r.m_operand.SetDevice(result);
  NeverEnds(m->GetLineAt(0));
  struct Case {
    int16_t op;
    double a, b;
    double expected;  // NAN: no value
  };
  // The one-operand operators (4, 8, 9) work on the second operand.
  const Case cases[] = {
      {0, 7, -2.5, 4.5}, {1, 7, -2.5, 9.5},     {2, 7, -2.5, -17.5}, {3, 7, -2.5, -2.8},
      {4, 7, -2.5, 2.5}, {5, 7, -2.5, -2.5},    {6, 7, -2.5, 7},     {7, 7, -2.5, 2},
      {8, 7, -2.5, -3},  {9, 7, -2.5, -2},      {9, 7, 2.5, 3},      {7, 7, 0, NAN},
      {10, 7, 2, NAN},   {2, 3e38, -3e38, NAN},
  };
  // The signs are chosen to tell similar rules apart. The remainder of 7 by -2.5 is 2, with the
  // sign of the first operand. Operator 8 rounds down, -2.5 to -3, while 9 rounds halves upwards,
  // -2.5 to -2 and 2.5 to 3. A remainder by zero, the unknown operator 10 and a product too large
  // for a float give no value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    r.m_operator = c.op;
    r.m_firstNumber = c.a;
    r.m_secondNumber = c.b;
    Run();
    Step(10);
    Step(10);
    // NAN is not equal even to itself, so the cases without a value need a check of their own.
    if (std::isnan(c.expected))
      EXPECT_TRUE(CmbRunIsNoFloat(CmbImageRunner::Device(0)->floatBits));
    else
      EXPECT_FLOAT_EQ(CmbImageRunner::DeviceValue(0), static_cast<float>(c.expected));
    CmbImageRunner::Stop();
  }
}

TEST_F(ImageRunner, TextAssignmentTakesTheNumberTheTextReads) {
  auto* variable = p.Add<CsdSetter>(CsoTypeSetter, 74);
  auto* counter = p.Add<CsdCounter>(CsoTypeCounter, 14);
  CsmModule* m = p.Module(15);
  CsmLineSetter& text = Assigns(m->GetLineAt(0), variable, 3, 0.0);
  CsmModule* c = p.Module(15);
  // Gives the counter a known count of 3 first, so that a text which is no number can be seen to
  // leave it alone.
  Assigns(c->GetLineAt(0), counter, 1, 3.0);
  CsmLineSetter& word = Assigns(Program::Sentence(c, 15), counter, 3, 0.0);
  struct Case {
    const char16_t* text;
    double variable;  // NAN: no value
    int32_t counter;
  };
  // A counter keeps its count when the text is no number.
  const Case cases[] = {{u"42.5", 42.5, 42}, {u"-3", -3, -3}, {u"abc", NAN, 3}, {u"", NAN, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(CxxTString(k.text).ToStdStringUtf8());
    text.m_text = k.text;
    word.m_text = k.text;
    Run();
    // The module of the counter needs four steps, two for each set. The variable keeps the
    // fraction of 42.5, while the counter drops it and holds 42.
    for (int32_t t = 0; t < 5; ++t) Step(10);
    if (std::isnan(k.variable))
      EXPECT_TRUE(CmbRunIsNoFloat(CmbImageRunner::Device(0)->floatBits));
    else
      EXPECT_FLOAT_EQ(CmbImageRunner::DeviceValue(0), static_cast<float>(k.variable));
    EXPECT_EQ(CmbImageRunner::Device(1)->intValue, k.counter);
    CmbImageRunner::Stop();
  }
}

TEST_F(ImageRunner, OutputsStartOffAndVariablesFromTheirSetting) {
  p.Add<CsdFlag>(CsoTypeFlag, 7);
  p.Add<CsdLEDs>(CsoTypeLEDs, 67);
  p.Add<CsdPiezoTune>(CsoTypePiezoTune, 72);
  p.Add<CsdMRadioTX>(CsoTypeRadioTX, 91);
  auto* variable = p.Add<CsdSetter>(CsoTypeSetter, 74);
  auto* result = p.Add<CsdResult>(CsoTypeResult, 61);
  variable->SetSetting(CsdDeviceValue(4.0));
  // What a former run left behind is not where the next one starts.
  variable->SetCurrentValue(CsdDeviceValue(9.0));
  result->SetCurrentValue(CsdDeviceValue(9.0));
  Run();
  // The first pass looks at the state right after the start, before a step has run, and the second
  // looks after one step, so a start value that the first commit would wipe out is noticed too.
  for (int32_t step = 0; step < 2; ++step) {
    // Devices 0 to 3 are the four outputs in the order they were added; 4 is the variable, which
    // starts from its setting of 4 and not from the 9, and 5 is the result, which starts at 0.
    for (int32_t n = 0; n < 4; ++n) {
      SCOPED_TRACE(n);
      EXPECT_TRUE(CmbImageRunner::IsOff(n));
      EXPECT_FALSE(CmbImageRunner::IsOn(n));
    }
    EXPECT_FLOAT_EQ(CmbImageRunner::DeviceValue(4), 4.0f);
    EXPECT_FLOAT_EQ(CmbImageRunner::DeviceValue(5), 0.0f);
    Step(10);
  }
}

TEST_F(ImageRunner, CountingFromNoValueStartsAtTheStep) {
  p.Add<CsdCounter>(CsoTypeCounter, 14);
  Run();
  ASSERT_EQ(CmbImageRunner::Device(0)->intValue, kCmbRunNoInt);
  // The mark for no value is itself an int, so it must not be added to. The count starts as if
  // from 0, which makes -1 here.
  CmbRunAddPendingInt(0, -1);
  Step(10);
  EXPECT_EQ(CmbImageRunner::Device(0)->intValue, -1);
  // Two counts within one step add up instead of replacing each other: -1 + 1 + 1 = 1.
  CmbRunAddPendingInt(0, 1);
  CmbRunAddPendingInt(0, 1);
  Step(10);
  EXPECT_EQ(CmbImageRunner::Device(0)->intValue, 1);
}

TEST_F(ImageRunner, LedDisplayGoesOffWhenItsSentenceEnds) {
  auto* leds = p.Add<CsdLEDs>(CsoTypeLEDs, 67);
  CsmModule* m = p.Module(1);
  CsmLine* show = m->GetLineAt(0);
  show->Outputs().AddTarget(leds);
  show->StartCondition().SetOp(CsmOpAlways);
  show->EndCondition().SetOp(CsmOpFirst);
  show->EndCondition().GetCondition(0)->SetKind(CsmKindTime);
  show->EndCondition().GetCondition(0)->SetTime(30);
  // The module stays in this second sentence, so it does not come back to the first and show the
  // display again.
  NeverEnds(Program::Sentence(m, 1));
  Run();
  std::vector<bool> on;
  for (int32_t t = 0; t < 8; ++t) {
    Step(10);
    on.push_back(CmbImageRunner::IsOn(0));
  }
  // The entries stand for run times 10 to 80. The sentence starts at 10 and ends 30 ms later at
  // 40; seen one step late, the display is on at 20, 30 and 40 and off from 50.
  EXPECT_EQ(on, (std::vector<bool>{false, true, true, true, false, false, false, false}));
}

TEST_F(ImageRunner, LedDisplayInAPulseIsOnForTheOnPhase) {
  auto* leds = p.Add<CsdLEDs>(CsoTypeLEDs, 67);
  CsmModule* m = p.Module(3);
  CsmLine* pulse = m->GetLineAt(0);
  pulse->Outputs().AddTarget(leds);
  pulse->PulsePart().SetOnTime(30);
  pulse->PulsePart().SetShares(1, 1);
  NeverEnds(pulse);
  Run();
  std::vector<bool> on;
  for (int32_t t = 0; t < 8; ++t) {
    Step(10);
    on.push_back(CmbImageRunner::IsOn(0));
  }
  // The pulse starts at 10 and toggles at 40 and 70. One step late, that is on at 20 to 40, off at
  // 50 to 70 and on again at 80.
  EXPECT_EQ(on, (std::vector<bool>{false, true, true, true, false, false, false, true}));
}

TEST_F(ImageRunner, CallRunsTheCalledModuleOnceThroughThenGoesOn) {
  auto* flag = p.Add<CsdFlag>(CsoTypeFlag, 7);
  CsmModule* caller = p.Module(6);
  CsmModule* called = p.Module(1);
  caller->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
  caller->GetLineAt(0)->CallPart().m_target = called;
  EndsAtOnce(Program::Sentence(caller, 1));
  called->GetLineAt(0)->Outputs().AddTarget(flag);
  EndsAtOnce(called->GetLineAt(0));
  EndsAtOnce(Program::Sentence(called, 1));
  Run();
  const CmbRunModule* s = CmbImageRunner::Module(0);
  Step(10);  // the call starts its frame
  // While the call runs, the state of the called module lives in a frame that hangs on the caller,
  // whose own current stays at the call.
  ASSERT_NE(s->frame, nullptr);
  int32_t steps = 1;
  // The limit of 20 keeps a call that does not end from hanging the test; the count of steps then
  // fails below.
  while (s->current == 0 && steps < 20) {
    Step(10);
    ++steps;
  }
  // Two steps a sentence of the called module, then the call ends in the step of its wrap.
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(s->current, 1);
  // The frame is gone once the call has ended. The flag that the called module switched on is off
  // by then too, because its sentence ended two steps earlier.
  EXPECT_EQ(s->frame, nullptr);
  EXPECT_TRUE(CmbImageRunner::IsOff(0));
}

TEST_F(ImageRunner, RepeatUntilRunsItsBlockUntilItsEndConditionHolds) {
  auto* counter = p.Add<CsdCounter>(CsoTypeCounter, 14);
  counter->SetLimit(3);
  CsmModule* m = p.Module(15);
  // Stands before the repeat and outside its block, so the counter is set to 0 once and not in
  // each pass.
  Assigns(m->GetLineAt(0), counter, 1, 0.0);
  CsmLine* repeat = Program::Sentence(m, 13);
  repeat->StartCondition().SetOp(CsmOpAlways);
  repeat->EndCondition().SetOp(CsmOpFirst);
  repeat->EndCondition().GetCondition(0)->SetKind(CsmKindValue);
  repeat->EndCondition().GetCondition(0)->SetDevice(counter);
  repeat->EndCondition().GetCondition(0)->SetTestKind(1);  // the counter reaches 3
  // Operation 1 adds the number to the counter instead of replacing its value, so the passes count
  // 1, 2, 3.
  Assigns(Program::Sentence(m, 15), counter, 1, 1.0).m_operation = 1;
  Run();
  ASSERT_EQ(CmbGetU32(CmbImageView(CmbImageCurrent()).Sentence(1)), 0xFFFFFFFFu);  // until
  const CmbRunModule* s = CmbImageRunner::Module(0);
  // Stops at the first finish. If the condition is missed, the 40 steps run out and the ASSERT
  // below reports it. An end value of 3 shows that no further pass ran after the condition held.
  for (int32_t t = 0; t < 40 && !s->finished; ++t) Step(10);
  ASSERT_EQ(s->finished, 1);
  EXPECT_EQ(CmbImageRunner::Device(0)->intValue, 3);
}

TEST_F(ImageRunner, GateWithoutLinksIsNeitherOnNorOff) {
  p.Add<CsdGate>(CsoTypeGate, 44);
  Run();
  Step(10);
  // On and off are not opposites: a device without a known state fails both tests, so a false IsOn
  // must not be read as off.
  EXPECT_FALSE(CmbImageRunner::IsOn(0));
  EXPECT_FALSE(CmbImageRunner::IsOff(0));
  EXPECT_EQ(CmbImageRunner::DeviceText(0), "?");
}

TEST_F(ImageRunner, CounterAtItsOnValueIsOnAndWithoutAValueNeither) {
  auto* counter = p.Add<CsdCounter>(CsoTypeCounter, 14);
  // The limit is the count at which the counter goes on.
  counter->SetLimit(5);
  CsmModule* m = p.Module(15);
  Assigns(m->GetLineAt(0), counter, 1, 5.0);
  Run();
  // The set has started, but its 5 isn't committed yet, so the counter still has no value and is
  // neither on nor off.
  Step(10);
  EXPECT_FALSE(CmbImageRunner::IsOn(0));
  EXPECT_FALSE(CmbImageRunner::IsOff(0));
  Step(10);
  EXPECT_TRUE(CmbImageRunner::IsOn(0));
  EXPECT_EQ(CmbImageRunner::DeviceText(0), "5");
}

TEST(ImageRunnerArithmetic, TimesAreBroughtToTheResolutionOfTheirDecimals) {
  struct Case {
    int32_t ms, decimals;
    bool down;
    int32_t expected;
  };
  // No decimals means whole seconds, one means 100 ms and two means 10 ms; -1 and 3 leave the time
  // as it is. With down false the time goes to the lower step, also below zero: -1234 gives -2000.
  // With down true it goes to the higher one, -1000. A time already on a step stays there.
  const Case cases[] = {
      {1234, 0, false, 1000}, {1234, 0, true, 2000}, {2000, 0, true, 2000},
      {-1234, 0, false, -2000}, {-1234, 0, true, -1000}, {1234, 1, false, 1200},
      {1234, 2, true, 1240}, {1234, -1, false, 1234}, {1234, 3, true, 1234},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CmbImageRunner::QuantiseTime(c.ms, c.decimals, c.down), c.expected)
        << c.ms << " " << c.decimals << " " << c.down;
}

TEST(ImageRunnerArithmetic, RandomNumbersStayBelowTheirRange) {
  // The ranges lie on both sides of 32768 and go up to the largest uint32_t. With a range of 1 the
  // only result allowed is 0.
  for (uint32_t n : {1u, 6u, 32767u, 32768u, 40000u, 1000000u, 0xFFFFFFFFu}) {
    for (int32_t k = 0; k < 200; ++k) EXPECT_LT(CmbImageRunner::Random(n), n) << n;
  }
  // No number lies below a range of 0, so this case is set apart and gives 0.
  EXPECT_EQ(CmbImageRunner::Random(0), 0u);
}

TEST(ImageRunnerTexts, NumbersKeepTheirSignAndDropAZeroFraction) {
  struct Case {
    double value;
    int32_t decimals;
    const char* text;
  };
  // With -1 the text takes up to three decimals and drops the zeros at the end. The sign of -0.25
  // must survive although its whole part is 0. Halves go up here: 1.125 gives 1.13.
  const Case cases[] = {
      {-0.25, 2, "-0.25"}, {2.0, 2, "2"}, {1.125, 2, "1.13"}, {3.14159, -1, "3.142"},
      {2.5, -1, "2.5"}, {-12.0, 0, "-12"}, {0.05, 1, "0.1"}, {7.0, -1, "7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CmbImageRunner::NumberText(c.value, c.decimals), c.text) << c.value;
  // The second argument is the least number of digits, filled with zeros at the front; 0 asks for
  // no filling.
  EXPECT_EQ(CmbImageRunner::IntText(7, 3), "007");
  EXPECT_EQ(CmbImageRunner::IntText(-42, 0), "-42");
}

TEST(ImageRunnerTexts, TimesStartAtTheirLargestPart) {
  struct Case {
    int64_t ms;
    int32_t decimals;
    const char* text;
  };
  // 3725500 ms are 1 hour, 2 minutes and 5.5 seconds, and 90061000 ms are one of each part from
  // the day down. Seconds standing alone get no leading zero. Rounding can reach the parts: 65.5
  // seconds without decimals become 66, shown as 01:06.
  const Case cases[] = {
      {3725500, 1, "01:02:05.5"}, {5500, 1, "5.5"},       {5500, -1, "5.5"},
      {5000, -1, "5"},            {65500, 0, "01:06"},    {90061000, 0, "01:01:01:01"},
      {-1500, 1, "-1.5"},         {1234, 3, "1.234"},     {1234, 2, "1.23"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CmbImageRunner::TimeText(c.ms, c.decimals), c.text) << c.ms;
}

TEST_F(ImageRunner, ModuleCallingItselfNestsNoDeeperThanTheModules) {
  CsmModule* top = p.Module(6);
  CsmModule* m = p.Module(6);
  top->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
  top->GetLineAt(0)->CallPart().m_target = m;
  m->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
  m->GetLineAt(0)->CallPart().m_target = m;  // a cycle the editor would refuse
  Run();
  // With 50 steps there is time for many more levels than two, so the depth found below is a limit
  // and not just how far the calls had got.
  for (int32_t t = 0; t < 50; ++t) Step(10);
  int32_t depth = 0;
  // Follows the frames from the first module downwards and counts them. The program has two
  // modules, and the chain ends at two frames although the second module keeps calling itself.
  for (const CmbRunModule* s = CmbImageRunner::Module(0); s->frame; s = s->frame.get()) ++depth;
  EXPECT_EQ(depth, 2);
}
