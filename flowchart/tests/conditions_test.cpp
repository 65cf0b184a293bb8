/*
 * Checks how conditions and pairs of them are evaluated, worded, measured and edited. Tests that
 * depend on time use a fixture whose clock is a plain field, so they step through milliseconds by
 * hand and call StartTiming or Track before they evaluate. State that must last between
 * evaluations, such as held equality waits, edge counts and the repeat counter, sits in the
 * workspace and is set or counted there. The remaining tests work on conditions directly, many of
 * them from tables of small cases.
 */
#include <gtest/gtest.h>

#include "flowchart/conditions/conditions.h"
#include "flowchart/module/text_context.h"
#include "flowchart/module/workspace.h"
#include "flowchart/tests/run_harness.h"

namespace {

// A device whose equality with any operand the test sets.
class EqualDevice : public TestDevice {
 public:
  bool IsEqual(const CsdDeviceValue&) const override { return equal; }
  bool equal = false;
};

struct ConditionFixture : ::testing::Test {
  FakeSystemServices services;
  // Declared ahead of the workspace, which is built with a pointer to it; members are constructed
  // in the order of declaration.
  CscSystem system;
  CsmWorkspace w{&system};
  void At(uint32_t ms) { system.runClock = ms; }
};

// Describes a condition on its own. A which of 0 asks for the start wording and 1 for the end
// wording; a flag of 1 asks for the form used inside another phrase.
std::u16string Text(const CsmConditionBase& c, int32_t which, int32_t flag) {
  CsmGenerateTextContext context;
  context.whichCondition = which;
  context.instructionFlag = flag;
  CxxTString text;
  c.Describe(text, context);
  return text.Std();
}

}  // namespace

TEST_F(ConditionFixture, TimeConditionHoldsFromItsThreshold) {
  CsmConditionTime zero;
  zero.SetTime(0);
  zero.StartTiming(w);
  EXPECT_TRUE(zero.Evaluate(w));

  // Left at its default of 2000 ms. Started at 1000, it has run for 1999 ms at 2999 and is still
  // false, and at 3000 it reaches the threshold exactly.
  CsmConditionTime two;
  At(1000);
  two.StartTiming(w);
  At(2999);
  EXPECT_FALSE(two.Evaluate(w));
  At(3000);
  EXPECT_TRUE(two.Evaluate(w));
}

TEST_F(ConditionFixture, TimeConditionSurvivesClockWrap) {
  CsmConditionTime c;
  c.SetTime(100);
  // Sixteen ms before the 32-bit clock wraps. At 0x40 the unsigned difference is 0x50, or 80 ms;
  // at 0x54 it is 0x64, exactly the 100 ms asked for. Comparing absolute times instead would break
  // here.
  At(0xFFFFFFF0u);
  c.StartTiming(w);
  At(0x40);
  EXPECT_FALSE(c.Evaluate(w));
  At(0x54);
  EXPECT_TRUE(c.Evaluate(w));
}

TEST_F(ConditionFixture, PulseConditionWaitsForTheNthOffPhaseToEnd) {
  CsmConditionPulse c;
  c.SetPulseCount(1);
  w.SetPulseStart(0);
  w.SetEdgeCount(1);
  w.SetNextEdge(500);
  At(600);
  EXPECT_FALSE(c.Evaluate(w));  // first on phase ended, off phase running
  // Two edges are now past, which is what one complete pulse needs, but the condition still has to
  // wait for the next edge at 2000, when the off phase ends.
  w.SetEdgeCount(2);
  w.SetNextEdge(2000);
  At(1999);
  EXPECT_FALSE(c.Evaluate(w));
  At(2000);
  EXPECT_TRUE(c.Evaluate(w));
}

TEST_F(ConditionFixture, HeldEqualityIsTrueOnceAfterTheDelay) {
  EqualDevice d;
  d.SetDelayLength(100);
  CsmConditionDevice c;
  c.SetDevice(&d);
  c.SetTestKind(20);
  At(0);
  // Notes the unequal state to start from. The change is then seen at 10, so the delay of 100 is
  // over at 110; in the second round it is seen at 520 and over at 620.
  c.Track(w);
  d.equal = true;
  At(10);
  EXPECT_FALSE(c.Evaluate(w));  // the change starts the wait
  At(50);
  EXPECT_FALSE(c.Evaluate(w));
  At(110);
  EXPECT_TRUE(c.Evaluate(w));
  At(120);
  EXPECT_FALSE(c.Evaluate(w));  // only once
  At(500);
  EXPECT_FALSE(c.Evaluate(w));
  d.equal = false;
  At(510);
  EXPECT_FALSE(c.Evaluate(w));
  d.equal = true;
  At(520);
  EXPECT_FALSE(c.Evaluate(w));
  At(620);
  EXPECT_TRUE(c.Evaluate(w));  // changed and held again
}

TEST_F(ConditionFixture, TwoHeldEqualityTestsInOneWorkspaceKeepTheirOwnState) {
  EqualDevice a, b;
  a.SetDelayLength(100);
  b.SetDelayLength(100);
  CsmConditionDevice ca, cb;
  ca.SetDevice(&a);
  ca.SetTestKind(20);
  cb.SetDevice(&b);
  cb.SetTestKind(20);
  At(0);
  ca.Track(w);
  cb.Track(w);
  a.equal = true;
  At(10);
  EXPECT_FALSE(ca.Evaluate(w));
  EXPECT_FALSE(cb.Evaluate(w));  // b unchanged: must not reset a's wait
  At(110);
  // The order of the two is swapped here, so the result cannot depend on which condition was
  // evaluated last.
  EXPECT_FALSE(cb.Evaluate(w));
  EXPECT_TRUE(ca.Evaluate(w));
  EXPECT_EQ(w.HeldEqualityCount(), 2u);
}

TEST_F(ConditionFixture, AndPairWithFalseFirstNeverEvaluatesTheSecond) {
  EqualDevice d;
  CsmBiCondition pair;
  pair.SetOp(CsmOpAnd);
  pair.GetCondition(0)->SetKind(CsmKindNever);
  pair.GetCondition(1)->SetKind(CsmKindValue);
  pair.GetCondition(1)->SetDevice(&d);
  pair.GetCondition(1)->SetTestKind(20);
  EXPECT_FALSE(pair.Evaluate(w));
  // Test 20 keeps its state in the workspace, so a count of 0 shows that the second condition was
  // not reached.
  EXPECT_EQ(w.HeldEqualityCount(), 0u);
}

TEST_F(ConditionFixture, OperatorsEvaluateAsTheirTableSays) {
  struct Case {
    int32_t op, first, second, counter;
    bool expected;
  };
  // Kinds 1 and 0 serve as constant true and false. Operator 3 follows the first condition alone,
  // 4 needs both, 5 needs either, and 6 is true once the repeat counter is 0. The unknown operator
  // 9 gives false.
  const Case cases[] = {
      {0, 1, 1, 0, false}, {1, 0, 0, 0, true},  {3, 1, 0, 0, true},
      {3, 0, 1, 0, false}, {4, 1, 0, 0, false}, {4, 1, 1, 0, true},  {5, 0, 1, 0, true},
      {5, 0, 0, 0, false}, {6, 1, 1, 1, false}, {6, 1, 1, 0, true},  {9, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    CsmBiCondition pair;
    pair.GetCondition(0)->SetKind(c.first);
    pair.GetCondition(1)->SetKind(c.second);
    pair.SetOp(c.op);
    // The kinds are set again because SetOp can change them, as when choosing "or" turns constant
    // conditions into device tests.
    pair.GetCondition(0)->SetKind(c.first);
    pair.GetCondition(1)->SetKind(c.second);
    w.SetRepeatCounter(c.counter);
    EXPECT_EQ(pair.Evaluate(w), c.expected) << c.op << " " << c.first << " " << c.second;
  }
}

TEST_F(ConditionFixture, KindWordsSelectTheirInstances) {
  CsmCondition c;
  EXPECT_TRUE(dynamic_cast<CsmConditionTrue*>(c.GetActive()));
  c.SetKind(7);
  EXPECT_EQ(c.GetActive(), &c.InputInstance());
  c.SetKind(4);
  EXPECT_EQ(c.GetActive(), &c.TimeInstance());
  c.SetKind(42);
  EXPECT_TRUE(dynamic_cast<CsmConditionFalse*>(c.GetActive()));
}

TEST(ConditionTests, DeviceTestsAreKeptOnlyWhereTheDeviceSupportsThem) {
  struct Case {
    int32_t type, kind, test, expected;
  };
  // A test the device does not support falls back to 0: test 7 on type 1 becomes 0, while type 2
  // keeps it. Type 3 with kind 77 shows that the kind does not matter for test 11 there.
  const Case cases[] = {
      {1, 0, 7, 0},   {2, 0, 7, 7},    {2, 0, 10, 0},  {17, 0, 14, 14}, {4, 0, 10, 10},
      {4, 0, 14, 0},  {19, 0, 9, 9},   {1, 0, 5, 0},   {1, 0, 3, 3},    {6, 0, 20, 20},
      {18, 0, 9, 0},  {3, 77, 11, 11}, {23, 0, 19, 0}, {1, 0, 21, 0},   {37, 0, 18, 18},
  };
  for (const Case& c : cases) {
    TestDevice d;
    d.SetCodesForTest(c.type, c.kind);
    EXPECT_EQ(CsmConditionDevice::ValidTestFor(&d, c.test), c.expected)
        << c.type << "/" << c.kind << " test " << c.test;
  }
}

TEST(ConditionTests, SettingASwitchResetsAComparisonAndALevelKeepsIt) {
  FakeSystemServices services;
  TestDevice sw, level;
  sw.SetCodesForTest(1, 0);
  level.SetCodesForTest(2, 0);
  CsmConditionInput a, b;
  a.SetTestKind(7);
  a.SetDevice(&sw);
  EXPECT_EQ(a.GetTestKind(), 0);
  b.SetTestKind(7);
  b.SetDevice(&level);
  EXPECT_EQ(b.GetTestKind(), 7);
}

TEST(ConditionTests, TextsOfTimePulseAndPairs) {
  CsmConditionTime t;
  EXPECT_EQ(Text(t, 1, 0), u"for 2 seconds");
  EXPECT_EQ(Text(t, 0, 0), u"after 2 seconds");
  EXPECT_EQ(Text(t, 1, 1), u"2 seconds have elapsed");
  t.SetTime(1000);
  EXPECT_EQ(Text(t, 1, 1), u"1 second has elapsed");

  struct Case {
    uint32_t n;
    const char16_t* plain;
    const char16_t* inner;
  };
  const Case cases[] = {{1, u"once", u"1 pulse has been completed"},
                        {2, u"twice", u"2 pulses have been completed"},
                        {5, u"5 times", u"5 pulses have been completed"}};
  for (const Case& c : cases) {
    CsmConditionPulse p;
    p.SetPulseCount(c.n);
    EXPECT_EQ(Text(p, 1, 0), c.plain);
    EXPECT_EQ(Text(p, 1, 1), c.inner);
  }

  CsmBiCondition pair;
  pair.SetOp(CsmOpAnd);
  pair.GetCondition(0)->SetKind(CsmKindTime);
  pair.GetCondition(1)->SetKind(CsmKindPulse);
  pair.GetCondition(1)->SetPulseCount(1);
  // Inside the pair both conditions use their inner forms, so neither "for 2 seconds" nor "once"
  // appears; the pair itself supplies the single "until".
  EXPECT_EQ(Text(pair, 1, 0), u"until 2 seconds have elapsed and 1 pulse has been completed");
  pair.SetOp(CsmOpRepeat);
  pair.SetRepeatCount(3);
  EXPECT_EQ(Text(pair, 1, 0), u"3 times");
  pair.SetOp(CsmOpNever);
  EXPECT_EQ(Text(pair, 1, 0), u"until exit");
  pair.SetOp(CsmOpAlways);
  EXPECT_EQ(Text(pair, 1, 0), u"");
}

TEST(ConditionTests, DeviceConditionsLeadWithWhenOrUntil) {
  CsmConditionInput c;
  // Searching backwards from position 0 can match just at the start, which makes this a prefix
  // test.
  EXPECT_EQ(Text(c, 0, 0).rfind(u"when ", 0), 0u);
  EXPECT_EQ(Text(c, 1, 0).rfind(u"until ", 0), 0u);
  EXPECT_NE(Text(c, 1, 1).rfind(u"until ", 0), 0u);
}

TEST(ConditionTests, DurationsFitPulseTiming) {
  CsmConditionTime t;
  double d = 0, p = 0;
  // The first argument is the length of one pulse in seconds: the default 2 seconds hold 4 pulses
  // of 0.5. A length of 0 allows no such division, and -1 reports that there is no duration.
  t.GetDuration(0.5, d, p);
  EXPECT_DOUBLE_EQ(d, 2.0);
  EXPECT_DOUBLE_EQ(p, 4.0);
  t.GetDuration(0, d, p);
  EXPECT_EQ(d, -1.0);

  CsmBiCondition pair;  // operator 1: no duration
  pair.GetDuration(1.0, d, p);
  EXPECT_EQ(d, -1.0);
  pair.SetOp(CsmOpFirst);
  pair.GetCondition(0)->SetKind(CsmKindPulse);
  pair.GetCondition(0)->SetPulseCount(4);
  // Four pulses of 2 seconds give 8 seconds. Set against a time of 3 seconds, this lets the later
  // checks tell the sooner end from the later one.
  pair.GetDuration(2.0, d, p);
  EXPECT_DOUBLE_EQ(d, 8.0);
  EXPECT_DOUBLE_EQ(p, 4.0);
  pair.SetOp(CsmOpOr);
  pair.GetCondition(1)->SetKind(CsmKindTime);
  pair.GetCondition(1)->SetTime(3000);
  pair.GetDuration(2.0, d, p);
  EXPECT_DOUBLE_EQ(d, 3.0);  // the sooner of the two
  pair.SetOp(CsmOpAnd);
  pair.GetDuration(2.0, d, p);
  EXPECT_DOUBLE_EQ(d, 8.0);  // the later of the two
}

TEST(ConditionTests, ResolvingEmptyDeviceConditions) {
  TestDevice sw;
  sw.SetCodesForTest(1, 0);
  {
    CsmBiCondition pair;  // second has no device
    pair.SetOp(CsmOpAnd);
    pair.GetCondition(0)->SetDevice(&sw);
    EXPECT_TRUE(pair.ResolveEmpty(nullptr, 1));
    EXPECT_EQ(pair.GetOp(), CsmOpFirst);
    EXPECT_EQ(pair.GetCondition(0)->GetDevice(), &sw);
  }
  {
    CsmBiCondition pair;  // only the first has no device
    pair.SetOp(CsmOpAnd);
    pair.GetCondition(1)->SetDevice(&sw);
    EXPECT_TRUE(pair.ResolveEmpty(nullptr, 1));
    EXPECT_EQ(pair.GetOp(), CsmOpFirst);
    // The surviving second device has moved to the first place, since CsmOpFirst looks at nothing
    // else.
    EXPECT_EQ(pair.GetCondition(0)->GetDevice(), &sw);
  }
  {
    CsmBiCondition pair;  // neither
    pair.SetOp(CsmOpAnd);
    EXPECT_TRUE(pair.ResolveEmpty(nullptr, 1));
    EXPECT_EQ(pair.GetOp(), CsmOpAlways);
  }
  {
    CsmBiCondition pair;
    pair.SetOp(CsmOpFirst);
    // The last argument decides what remains when no device is left: 1 gave CsmOpAlways above, 0
    // gives CsmOpNever.
    EXPECT_TRUE(pair.ResolveEmpty(nullptr, 0));
    EXPECT_EQ(pair.GetOp(), CsmOpNever);
  }
}

TEST(ConditionTests, PlacingObjectsPicksTheInstanceThatSuitsThem) {
  struct Case {
    int32_t type, kind, expectedKind;
  };
  const Case cases[] = {{1, 0, 2}, {3, 0, 3}, {7, 0, 5}, {21, 0, 2}, {18, 0, 2}, {37, 0, 2},
                        {36, 0, 3}, {17, 0, 3}, {11, 0, -1}};
  for (const Case& c : cases) {
    TestDevice d;
    d.SetCodesForTest(c.type, c.kind);
    CsmCondition cond;
    CsmLink link(&d, 1, 0, 0);
    // The same number 4 is passed for all devices, yet the kind found afterwards varies with the
    // device type, so the object decides. Type 11 suits no instance and is refused.
    const bool placed = cond.PlaceObject(&link, 4);
    EXPECT_EQ(placed, c.expectedKind >= 0) << c.type;
    if (!placed) continue;
    EXPECT_EQ(cond.GetKind(), c.expectedKind) << c.type;
    EXPECT_TRUE(cond.HoldsObject(&link, 4)) << c.type;
  }
  CsmCondition time;
  EXPECT_TRUE(time.PlaceObject(nullptr, CsmKindTime));
  EXPECT_EQ(time.GetKind(), CsmKindTime);
  EXPECT_TRUE(time.HoldsObject(nullptr, CsmKindTime));
}

TEST(ConditionTests, OperatorEditsKeepKindsConsistent) {
  CsmBiCondition pair;
  pair.SetPrevious(CsmOpFirst, 0);
  pair.SetOp(CsmOpOr);
  EXPECT_EQ(pair.GetCondition(0)->GetKind(), CsmKindInput);
  EXPECT_EQ(pair.GetCondition(1)->GetKind(), CsmKindInput);
  // Goes back to the operator handed to SetPrevious above.
  pair.SetOp(CsmOpPrevious);
  EXPECT_EQ(pair.GetOp(), CsmOpFirst);

  CsmBiCondition constant;
  constant.Normalise();  // always becomes the first condition, made a device test
  EXPECT_EQ(constant.GetOp(), CsmOpFirst);
  EXPECT_EQ(constant.GetCondition(0)->GetKind(), CsmKindInput);
  EXPECT_FALSE(constant.IsConstant());

  CsmBiCondition never;
  never.SetOp(CsmOpOr);
  never.GetCondition(1)->SetKind(CsmKindNever);
  EXPECT_TRUE(never.IsNeverTrue());
  never.GetCondition(1)->SetKind(CsmKindAlways);
  EXPECT_TRUE(never.IsConstant());
}

TEST(ConditionTests, RemovingAndRemappingObjects) {
  TestDevice a, b;
  a.SetCodesForTest(1, 0);
  b.SetCodesForTest(1, 0);
  CsmBiCondition pair;
  pair.SetOp(CsmOpAnd);
  pair.GetCondition(0)->SetDevice(&a);
  pair.GetCondition(1)->SetDevice(&a);
  EXPECT_TRUE(pair.Uses(&a));
  EXPECT_TRUE(pair.RefersTo(&a, 1));
  EXPECT_FALSE(pair.RefersTo(&a, 3));  // no comparison
  // The arrays run in parallel: an object in olds is replaced by the one at the same index in
  // news.
  CsoObjectArray olds, news;
  olds.Add(&a);
  news.Add(&b);
  EXPECT_TRUE(pair.ReplaceObject(olds, news));
  EXPECT_EQ(pair.GetCondition(1)->GetDevice(), &b);
  pair.RemoveObject(&b);
  EXPECT_EQ(pair.GetCondition(0)->GetDevice(), nullptr);
  // Nothing refers to the old device any more, so the same call that succeeded above now reports
  // no change.
  EXPECT_FALSE(pair.ReplaceObject(olds, news));
}
