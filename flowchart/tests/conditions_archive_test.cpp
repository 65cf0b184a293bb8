// Conditions of every kind through the archive, and the older layouts they read.
#include <gtest/gtest.h>

#include <memory>

#include "flowchart/conditions/conditions.h"
#include "flowchart/tests/run_harness.h"

namespace {

// Each test here declares one of these before loading, so the class creators live as long as the
// test's archives do.
struct ConditionClasses {
  SceneClasses scene;
  CxxDynamicCreator<CsmCondition> condition{"CsmCondition", 1, 1};
  CxxDynamicCreator<CsmBiCondition> pair{"CsmBiCondition", 1, 1};
};

// A device-condition record of an older layout: no device, the test, an empty old value.
void OldDeviceRecord(Bytes& b, uint16_t test) {
  b.u16(0).u16(test).u16(0);
}

void OldCondition(Bytes& b, uint16_t kind, uint16_t inputTest, uint32_t ms, uint32_t pulses) {
  // The record holds the data of the input, output, time, value and pulse instances whichever kind
  // is active; the kind word just picks one. That lets a test give the inactive instances values
  // too.
  b.u16(1).u16(kind);
  OldDeviceRecord(b, inputTest);  // input
  OldDeviceRecord(b, 0);          // output
  b.u32(ms);
  OldDeviceRecord(b, 0);  // value
  b.u32(pulses);
}

}  // namespace

TEST(ConditionArchiveTests, EveryKindRoundTrips) {
  FakeSystemServices services;
  ConditionClasses classes;
  for (int32_t kind = 0; kind <= 7; ++kind) {
    TestDevice device;
    device.SetCodesForTest(CsoTypeLevel, 0);
    CsmBiCondition pair;
    pair.SetOp(CsmOpAnd);
    pair.SetRepeatCount(5);
    CsmCondition* first = pair.GetCondition(0);
    first->SetKind(kind);
    // A fixed previous kind, different from the current one in all rounds but kind 3, shows that
    // the two are stored separately.
    first->SetPreviousKind(3);
    if (kind == 2 || kind == 3 || kind == 5 || kind == 7) {
      first->SetDevice(&device);
      first->SetTestKind(7);
      first->SetOperand(nullptr, CxxTString(u"42"));
    }
    if (kind == 4) first->SetTime(1500);
    if (kind == 6) first->SetPulseCount(3);
    pair.GetCondition(1)->SetKind(CsmKindTime);
    pair.GetCondition(1)->SetTime(1234);

    CsmBiCondition back;
    LoadBytes(back, StoreBytes(pair));
    const CsmCondition* b = back.GetCondition(0);
    EXPECT_EQ(back.GetOp(), CsmOpAnd) << kind;
    EXPECT_EQ(back.GetRepeatCount(), 5) << kind;
    EXPECT_EQ(b->GetKind(), kind) << kind;
    EXPECT_EQ(b->GetPreviousKind(), 3) << kind;
    EXPECT_EQ(back.GetCondition(1)->GetTime(), 1234u) << kind;
    if (kind == 4) {
      EXPECT_EQ(b->GetTime(), 1500u);
    }
    if (kind == 6) {
      EXPECT_EQ(b->GetPulseCount(), 3u);
    }
    if (kind == 2 || kind == 3 || kind == 5 || kind == 7) {
      // Loading makes a new device that the condition merely points to, so the test takes
      // ownership and frees it at the end of the round.
      std::unique_ptr<CsdDevice> loaded(b->GetDevice());
      ASSERT_NE(loaded, nullptr) << kind;
      EXPECT_EQ(loaded->GetObjectType(), CsoTypeLevel);
      EXPECT_EQ(b->GetTestKind(), 7) << kind;
      // Starts as a non-null pointer, so the null expected below proves that GetOperand wrote to
      // it.
      CsoObject* reference = &device;
      CxxTString text;
      b->GetOperand(reference, text);
      EXPECT_EQ(reference, nullptr);
      EXPECT_EQ(text.Std(), u"42") << kind;
    }
  }
}

TEST(ConditionArchiveTests, OlderPairsHaveNoRepeatCountAndLoseOperands) {
  FakeSystemServices services;
  ConditionClasses classes;
  // Schema 116 pairs carry no repeat count. The 9 set beforehand must therefore give way to 2 on
  // loading, and the operand of a device test comes back as "10".
  FixedSchema schema(116);
  Bytes b;
  b.u16(CsmOpAnd);
  OldCondition(b, CsmKindInput, 1, 3000, 4);
  OldCondition(b, CsmKindTime, 0, 2500, 2);
  CsmBiCondition pair;
  pair.SetRepeatCount(9);
  LoadBytes(pair, b.b);
  EXPECT_EQ(pair.GetOp(), CsmOpAnd);
  EXPECT_EQ(pair.GetRepeatCount(), 2);
  EXPECT_EQ(pair.GetCondition(0)->GetKind(), CsmKindInput);
  EXPECT_EQ(pair.GetCondition(0)->GetTestKind(), 1);
  CsoObject* reference = nullptr;
  CxxTString text;
  pair.GetCondition(0)->GetOperand(reference, text);
  EXPECT_EQ(text.Std(), u"10");
  EXPECT_EQ(pair.GetCondition(1)->GetTime(), 2500u);
  // The first condition is an input test, yet the 3000 ms of its inactive time instance must be
  // loaded as well.
  EXPECT_EQ(pair.GetCondition(0)->TimeInstance().GetTime(), 3000u);
}

TEST(ConditionArchiveTests, LayoutsWithTheExtraGateRecordMoveItIntoTheInput) {
  FakeSystemServices services;
  ConditionClasses classes;
  FixedSchema schema(111);
  Bytes b;
  OldCondition(b, CsmKindInputAlias, 0, 2000, 2);
  // The input's own record says test 0 and this one says 3. Finding 3 in the input afterwards
  // shows which record wins, while the alias kind becomes the plain input kind.
  OldDeviceRecord(b, 3);  // the gate record of these layouts
  CsmCondition c;
  LoadBytes(c, b.b);
  EXPECT_EQ(c.GetKind(), CsmKindInput);
  EXPECT_EQ(c.GetTestKind(), 3);
  EXPECT_EQ(c.GetActive(), &c.InputInstance());
}

TEST(ConditionArchiveTests, ACutRecordEndsTheLoad) {
  FakeSystemServices services;
  ConditionClasses classes;
  CsmBiCondition pair;
  pair.SetOp(CsmOpFirst);
  std::vector<uint8_t> bytes = StoreBytes(pair);
  // Half of the bytes leaves the pair's record incomplete, whatever its exact length.
  bytes.resize(bytes.size() / 2);
  CsmBiCondition back;
  EXPECT_ANY_THROW(LoadBytes(back, bytes));
}
