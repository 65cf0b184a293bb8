/*
 * Drives counters, timers and memories, the numeric devices built on CsdNumberValue. Counts, times
 * and uses requested during a step are collected as pending changes, and OnTick makes them current
 * together. CsdNoValue marks a device that has no value yet, which is neither on nor off. A value
 * at or above the limit is on, and crossing the limit starts the delay behind GoesOn and GoesOff.
 * The remaining tests cover entry texts, archive layouts and clones, including a clone that fails.
 */
#include <gtest/gtest.h>

#include "scene/tests/internal_fakes.h"

namespace {

TEST(Counter, StepsWithinOneStepAddUpAtTheNextTick) {
  RunningSystem run;
  auto c = MakeObject<CsdCounter>(&run.system, CsoTypeCounter, 14);
  c->OnRunStart();
  EXPECT_TRUE(CsdIsNoValue(c->GetCurrent()));
  c->SetCount(-1);  // no current and no pending value: the step itself
  c->OnTick();
  EXPECT_EQ(c->GetCurrent(), -1);
  // Both steps add to the pending value: -1 + 1 + 1 gives 1. If the second replaced the first, the
  // result would be 0.
  c->SetCount(1);
  c->SetCount(1);
  EXPECT_EQ(c->GetCurrent(), -1);  // nothing before the tick
  c->OnTick();
  EXPECT_EQ(c->GetCurrent(), 1);
  c->SetCount(CsdNoValue);  // only marks pending
  c->OnTick();
  EXPECT_EQ(c->GetCurrent(), 1);
}

TEST(Counter, ReachingTheLimitIsOnAndLeavingItTimesTheGoesOff) {
  RunningSystem run;
  auto c = MakeObject<CsdCounter>(&run.system, CsoTypeCounter, 14);
  c->SetDelayLength(100);
  c->OnRunStart();
  c->SetLimit(5);
  c->SetCurrent(5);  // from no value: no transition
  EXPECT_TRUE(c->IsOn());
  EXPECT_FALSE(c->IsOff());
  EXPECT_EQ(c->GetTiming(), 0);
  // 4 is below the limit of 5, so the counter is off at once, while GoesOff has to wait for the
  // delay.
  c->SetCurrent(4);
  EXPECT_TRUE(c->IsOff());
  EXPECT_EQ(c->GetTiming(), 1);
  EXPECT_FALSE(c->GoesOff());
  // Steps of 60 against a delay of 100: after 60 it still runs, after 120 it has elapsed, and one
  // step later the hold is over.
  run.Step(60, {c.get()});
  EXPECT_FALSE(c->GoesOff());
  run.Step(60, {c.get()});
  EXPECT_TRUE(c->GoesOff());
  run.Step(60, {c.get()});
  EXPECT_FALSE(c->GoesOff());  // held for one step only
}

TEST(Counter, ALimitChangeWhileRunningIsTimedLikeAValueChange) {
  RunningSystem run;
  auto c = MakeObject<CsdCounter>(&run.system, CsoTypeCounter, 14);
  c->SetLimit(5);
  c->OnRunStart();
  // After the tick the count is 3, below the limit of 5, so the counter is determined and off.
  // Without a value there would be no transition to time when the limit moves.
  c->SetPendingCount(3);
  c->OnTick();
  c->UpdateFromValue(CsdDeviceValue(3.0));  // 3 >= 3 now: the off-to-on request
  EXPECT_TRUE(c->IsOn());
  EXPECT_TRUE(c->GoesOn());
  EXPECT_EQ(c->GetLimit(), 3);
}

TEST(Counter, TestsAndTextsTable) {
  RunningSystem run;
  auto c = MakeObject<CsdCounter>(&run.system, CsoTypeCounter, 14);
  c->OnRunStart();
  // SetPending gives the new value outright, where SetCount adds a step to it.
  c->SetPending(7.0);
  c->OnTick();
  struct Case {
    double operand;
    bool greater, less, equal, notEqual;
  };
  // The last row has no operand value: all four tests are false, not-equal included, so a false
  // IsEqual does not imply a true IsNotEqual.
  const Case cases[] = {{6, true, false, false, true},
                        {7, false, false, true, false},
                        {8, false, true, false, true},
                        {CsdNoValue, false, false, false, false}};
  for (const Case& k : cases) {
    const CsdDeviceValue op(k.operand);
    EXPECT_EQ(c->IsGreater(op), k.greater) << k.operand;
    EXPECT_EQ(c->IsLess(op), k.less) << k.operand;
    EXPECT_EQ(c->IsEqual(op), k.equal) << k.operand;
    EXPECT_EQ(c->IsNotEqual(op), k.notEqual) << k.operand;
  }
  CxxTString text(u"4");
  c->StepEntryText(text, 1);
  EXPECT_EQ(text.Std(), u"5");
  // A text that is not a number becomes 0, without the step added to it.
  text = u"apples";
  c->StepEntryText(text, 1);
  EXPECT_EQ(text.Std(), u"0");
  CsdDeviceValue v;
  EXPECT_FALSE(c->TextToValue(v, CxxTString(u"x1")));
  CsdEntryFormat format;
  // The counter answers through the return value alone and must leave the caller's character list
  // as it found it.
  format.allowedChars = u"keep";
  EXPECT_EQ(c->GetEntryChars(format), 1u);
  EXPECT_EQ(format.allowedChars.Std(), u"keep");
}

TEST(Timer, TestsCompareSecondsAndValuesAreMilliseconds) {
  RunningSystem run;
  auto t = MakeObject<CsdTimer>(&run.system, CsoTypeTimer, 13);
  t->OnRunStart();
  // 2500 is in milliseconds, while the operands below are in seconds: 2.5 lies between 2.0 and
  // 3.0.
  t->BeginUse(false, 2500);
  t->OnTick();
  EXPECT_TRUE(t->IsGreater(CsdDeviceValue(2.0)));
  EXPECT_TRUE(t->IsLess(CsdDeviceValue(3.0)));
  // One time, two units: GetValue gives 2500 and GetReferenceValue 2.5. Taking one for the other
  // is wrong by a factor of 1000.
  CsdDeviceValue v;
  t->GetValue(v);
  EXPECT_EQ(v.GetNumberField(), 2500);
  CsdDeviceValue r;
  t->GetReferenceValue(r);
  EXPECT_EQ(r.GetNumberField(), 2.5);
  CxxTString text;
  t->GetValueText(text);
  EXPECT_EQ(text.Std(), u"2.5");  // the system's default places: as many as needed
  t->SetDecimalPlaces(0);
  t->GetValueText(text);
  EXPECT_EQ(text.Std(), u"3");  // whole seconds, nearest
  t->SetDecimalPlaces(1);
  t->GetValueText(text);
  EXPECT_EQ(text.Std(), u"2.5");
}

TEST(Timer, EntryTextStepsRoundToTheShownPrecision) {
  CsdTimer t;
  struct Case {
    const char16_t* text;
    int32_t step;
    const char16_t* expected;
  };
  // From 12.7 a step lands on the neighbouring whole second, 13 or 12, and not on 13.7 or 11.7. At
  // the minute the form changes too: 59 goes up to "01:00", and "1:00" goes down to "59".
  const Case cases[] = {
      {u"12.7", 1, u"13"}, {u"12.7", -1, u"12"}, {u"59", 1, u"01:00"}, {u"1:00", -1, u"59"}};
  for (const Case& c : cases) {
    CxxTString text(c.text);
    t.StepEntryText(text, c.step);
    EXPECT_EQ(text.Std(), c.expected) << Narrow(c.text) << " " << c.step;
  }
  CsdEntryFormat format;
  EXPECT_EQ(t.GetEntryChars(format), 0x8001u);
  // Unlike the counter, the timer fills in the list: signs, the decimal point and the colon of the
  // clock form.
  EXPECT_EQ(format.allowedChars.Std(), u"+-.:");
}

// A fixed time of day, 14:03:05, in milliseconds since midnight: 843 minutes and 5 seconds are
// 50585 seconds, hence the 50585000 expected below.
uint32_t AtThreePastTwo() {
  return ((14 * 60 + 3) * 60 + 5) * 1000;
}

TEST(Timer, AClockSentenceSetsTheTimeOfDayAtEveryTick) {
  RunningSystem run;
  // The source is shared by all timers, so the old one is kept and put back at the end. The checks
  // in between are EXPECTs, which carry on after a failure; an ASSERT would return before the
  // restore.
  auto previous = CsdTimer::SetTimeOfDaySource(&AtThreePastTwo);
  auto t = MakeObject<CsdTimer>(&run.system, CsoTypeTimer, 13);
  t->OnRunStart();
  t->BeginUse(true, 0);
  EXPECT_EQ(t->GetClockUsers(), 0);
  t->OnTick();
  EXPECT_EQ(t->GetClockUsers(), 1);
  EXPECT_EQ(t->GetCurrent(), 50585000);
  t->SetPendingTime(true, 1234, 1234);  // the clock wins over the time given
  t->OnTick();
  EXPECT_EQ(t->GetCurrent(), 50585000);
  // The clock use ends at the same tick that takes the new time, so from then on the time given
  // counts again.
  t->EndUse(true);
  t->SetPendingTime(false, 1234, 1234);
  t->OnTick();
  EXPECT_EQ(t->GetClockUsers(), 0);
  EXPECT_EQ(t->GetCurrent(), 1234);
  t->OnRunStop();
  EXPECT_TRUE(CsdIsNoValue(t->GetCurrent()));
  CsdTimer::SetTimeOfDaySource(previous);
}

TEST(Memory, BeginUseForgetsAndRememberSetsOn) {
  RunningSystem run;
  auto m = MakeObject<CsdMemory>(&run.system, CsoTypeMemory, 15);
  EXPECT_EQ(m->GetLimit(), 1);
  m->OnRunStart();
  EXPECT_FALSE(m->IsOn());
  EXPECT_FALSE(m->IsOff());
  // Before this the memory has no value and is neither on nor off. Beginning its use gives it a
  // value below the limit of 1, which is off.
  m->BeginUse();
  m->OnTick();
  EXPECT_TRUE(m->IsOff());
  m->Remember();
  EXPECT_TRUE(m->IsOff());
  m->OnTick();
  EXPECT_TRUE(m->IsOn());
  EXPECT_TRUE(m->GoesOn());
  // A reset goes back to having no value, which is not the same as forgetting: the memory is then
  // neither on nor off.
  m->ResetValue();
  m->OnTick();
  EXPECT_TRUE(CsdIsNoValue(m->GetCurrent()));
}

TEST(ValueDevice, UseCountChangesOnlyAtTicks) {
  RunningSystem run;
  auto c = MakeObject<CsdCounter>(&run.system, CsoTypeCounter, 14);
  c->SetShownWhileUsed(1);
  c->OnRunStart();
  // One use begun and ended within a step cancel out before the tick, so the count goes from 0 to
  // 0.
  c->BeginUse(0);
  c->EndUse();
  c->OnTick();
  EXPECT_EQ(c->GetUseCount(), 0);
  // With a use count of 0 the viewer is hidden unless the argument is true.
  EXPECT_FALSE(c->IsViewerShown(false));
  EXPECT_TRUE(c->IsViewerShown(true));
  c->BeginUse(0);
  EXPECT_EQ(c->GetUseCount(), 0);
  c->OnTick();
  EXPECT_EQ(c->GetUseCount(), 1);
  EXPECT_TRUE(c->IsViewerShown(false));
  // Switching the viewer off outright wins over a use count of 1.
  c->SetShown(0);
  EXPECT_FALSE(c->IsViewerShown(false));
  c->OnRunStop();
  EXPECT_EQ(c->GetUseCount(), 0);
  EXPECT_TRUE(CsdIsNoValue(c->GetCurrent()));
}

// Every numeric kind: a value set during a step takes effect at the next tick, and of
// several sets within one step the last wins.
TEST(ValueDevice, TheLastValueSetInAStepTakesEffectAtTheNextTick) {
  RunningSystem run;
  auto timer = MakeObject<CsdTimer>(&run.system, CsoTypeTimer, 13);
  auto counter = MakeObject<CsdCounter>(&run.system, CsoTypeCounter, 14);
  auto memory = MakeObject<CsdMemory>(&run.system, CsoTypeMemory, 15);
  // Borrowed pointers to the common base; the objects stay owned by the three variables above.
  CsdNumberValue* devices[] = {timer.get(), counter.get(), memory.get()};
  for (CsdNumberValue* d : devices) {
    d->OnRunStart();
    d->SetPending(1.0);
    d->SetPending(0.0);
    EXPECT_TRUE(CsdIsNoValue(d->GetCurrent())) << d->GetObjectType();
    d->OnTick();
    EXPECT_EQ(d->GetCurrent(), 0.0) << d->GetObjectType();
    EXPECT_EQ(d->GetPending(), 0);
  }
}

TEST(ValueDeviceArchive, NumericKindsRoundTrip) {
  InternalClasses classes;
  InternalServices services;
  CsdTimer t;
  t.SetShownWhileUsed(1);
  t.SetDecimalPlaces(2);
  t.SetLimit(5000);
  t.SetCurrent(1250);
  // No tick follows, so the use and its clock exist just as pending changes, and the archive has
  // to carry those as well.
  t.BeginUse(true, 0);
  CsdTimer tc;
  LoadBytes(tc, StoreBytes(t));
  EXPECT_EQ(tc.GetShownWhileUsed(), 1);
  EXPECT_EQ(tc.GetDecimalPlaces(), 2);
  EXPECT_EQ(tc.GetLimit(), 5000);
  EXPECT_EQ(tc.GetCurrent(), 1250);
  EXPECT_EQ(tc.GetPendingClockChange(), 1);
  EXPECT_EQ(tc.GetPendingUseChange(), 1);
  EXPECT_EQ(tc.GetPending(), 1);

  CsdCounter c;
  c.SetLimit(9);
  // The count is pending and the current value still missing; both facts must come back unchanged.
  c.SetPendingCount(4);
  CsdCounter cc;
  LoadBytes(cc, StoreBytes(c));
  EXPECT_EQ(cc.GetLimit(), 9);
  EXPECT_EQ(cc.GetPendingValue(), 4);
  EXPECT_TRUE(CsdIsNoValue(cc.GetCurrent()));

  CsdMemory m;
  m.Remember();
  CsdMemory mc;
  LoadBytes(mc, StoreBytes(m));
  EXPECT_EQ(mc.GetPendingValue(), 1);
  EXPECT_EQ(mc.GetLimit(), 1);
}

TEST(ValueDeviceArchive, ACounterOfAnOlderDocumentReadsItsLayout) {
  InternalClasses classes;
  InternalServices services;
  Bytes b = ValuePart(120, CsoTypeCounter, 14, u"counter");
  // Three doubles follow the common part in this layout; the first two are the current value and
  // the limit.
  b.f64(3).f64(10).f64(CsdNoValue);
  CsdCounter c;
  LoadFixture(c, b, 120);
  EXPECT_EQ(c.GetCurrent(), 3);
  EXPECT_EQ(c.GetLimit(), 10);
  EXPECT_EQ(c.GetDelayLength(), 250u);
  EXPECT_EQ(c.GetKindName().Std(), u"counter");
}

TEST(ValueDevice, CloneCopiesIntoTheSameSystem) {
  RunningSystem run;
  NamedVisuals visuals;
  auto c = MakeObject<CsdCounter>(&run.system, CsoTypeCounter, 14);
  // The original needs a scene visual for the copy check below to mean anything.
  ASSERT_NE(c->GetSceneVisual(), nullptr);
  c->SetLimit(12);
  c->SetShown(0);
  std::unique_ptr<CsoObject> copy(c->Clone());
  auto* cc = dynamic_cast<CsdCounter*>(copy.get());
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->GetOwner(), &run.system);
  EXPECT_EQ(cc->GetKind(), 14);
  EXPECT_EQ(cc->GetLimit(), 12);
  EXPECT_EQ(cc->GetShown(), 0);
  auto* scene = static_cast<NamedVisuals::Visual*>(cc->GetSceneVisual());
  EXPECT_EQ(scene->visualClass, "CsvValue");
  EXPECT_EQ(scene->copiedFrom, c->GetSceneVisual());
  EXPECT_EQ(cc->GetConnectVisual(), nullptr);
}

TEST(ValueDevice, AFailedCloneYieldsNoObject) {
  RunningSystem run;
  NamedVisuals visuals;
  auto t = MakeObject<CsdTimer>(&run.system, CsoTypeTimer, 13);
  // Set after the timer was built, so the failure hits just the visual of the clone.
  visuals.failFor = "CsvValue";
  const int32_t before = run.services.registrations;
  EXPECT_EQ(t->Clone(), nullptr);
  EXPECT_EQ(run.services.registrations, before);  // the half-made copy never joined
  EXPECT_EQ(run.services.unregistrations, 1);     // and was detached
}

}  // namespace
