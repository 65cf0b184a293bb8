/*
 * Exercises gates through their public calls: evaluation by kind, timed changes, input links,
 * descriptions and archive round trips. Most tests take a gate and its inputs from a GateBench,
 * link them with AddInput, and then either call Evaluate directly or drive the gate with
 * OnRunStart and OnTick. A test steers an input by writing its state field, where 0 is low, 1 is
 * high and 2 is undefined. Effects outside the gate, such as view hints and re-enabled links, are
 * read back from the services fake in the running system.
 */
#include <gtest/gtest.h>

#include "scene/tests/internal_fakes.h"

namespace {

// Declare the bench before its gates: locals are destroyed in reverse, so the gates then go while
// their inputs and the system still exist. Inside it, inputs stands after run for the same reason.
struct GateBench {
  RunningSystem run;
  std::vector<std::unique_ptr<TestDevice>> inputs;
  std::unique_ptr<CsdGate> Gate(int32_t kind) {
    return MakeObject<CsdGate>(&run.system, CsoTypeGate, kind);
  }
  // The bench keeps ownership. The returned pointer stays valid when the vector grows, because
  // only the unique_ptr moves, not the device.
  TestDevice* Input(int32_t state, const char16_t* title = u"switch") {
    inputs.push_back(MakeInput(&run.system, CsoTypeSwitch, 4, state));
    inputs.back()->SetTitle(CxxTString(title));
    return inputs.back().get();
  }
};

TEST(Gate, EvaluatesItsKindOverItsInputs) {
  struct Case {
    int32_t kind;
    std::vector<int32_t> states;
    int32_t expected;
  };
  // An undefined input counts as not high: AND of {1, 2} gives 0, not 2. XOR is a parity check, so
  // {1, 1, 1} gives 1 while {1, 1} gives 0. The plain kind stays at 2 even with a high input.
  const Case cases[] = {
      {CsdKindAndGate, {}, 2},        {CsdKindAndGate, {1, 1}, 1},  {CsdKindAndGate, {1, 0}, 0},
      {CsdKindAndGate, {1, 2}, 0},    {CsdKindOrGate, {0, 1}, 1},   {CsdKindOrGate, {0, 0}, 0},
      {CsdKindXorGate, {1, 1, 1}, 1}, {CsdKindXorGate, {1, 1}, 0},  {CsdKindNandGate, {1, 1}, 0},
      {CsdKindNandGate, {1, 0}, 1},   {CsdKindNorGate, {0, 0}, 1},  {CsdKindNorGate, {1, 0}, 0},
      {CsdKindXnorGate, {0, 0}, 1},   {CsdKindXnorGate, {1, 0}, 0}, {CsdKindNotGate, {0}, 1},
      {CsdKindNotGate, {1}, 0},       {CsdKindNibGate, {1}, 1},     {CsdKindNibGate, {2}, 0},
      {CsdKindGate, {1}, 2},
  };
  for (const Case& c : cases) {
    // A new bench for each case keeps links and inputs from carrying over.
    GateBench bench;
    auto gate = bench.Gate(c.kind);
    for (int32_t s : c.states) EXPECT_TRUE(gate->AddInput(bench.Input(s))) << c.kind;
    EXPECT_EQ(gate->Evaluate(), c.expected) << c.kind << " with " << c.states.size();
  }
}

TEST(Gate, AnAndGateWithoutInputsIsUndefined) {
  GateBench bench;
  auto gate = bench.Gate(CsdKindAndGate);
  EXPECT_EQ(gate->GetState(), 2);
  gate->OnRunStart();
  EXPECT_FALSE(gate->IsOn());
  EXPECT_FALSE(gate->IsOff());
  CxxTString text;
  gate->GetValueText(text);
  EXPECT_EQ(text.Std(), u"?");
  // Undefined is neither on nor off during the run, but once the run stops the same gate must read
  // as off.
  gate->OnRunStop();
  EXPECT_TRUE(gate->IsOff());
}

TEST(Gate, OnlyChangesBetweenLowAndHighAreTimed) {
  GateBench bench;
  auto gate = bench.Gate(CsdKindNibGate);
  TestDevice* input = bench.Input(1);
  gate->AddInput(input);
  gate->SetDelayLength(50);
  gate->OnRunStart();
  gate->OnTick();  // undefined to high
  EXPECT_TRUE(gate->IsOn());
  EXPECT_EQ(gate->GetTiming(), 0);
  // High to low is a timed change, so this tick only starts the delay; the earlier step to high
  // left GetTiming at 0.
  input->state = 0;
  gate->OnTick();
  EXPECT_EQ(gate->GetTiming(), 1);
  EXPECT_EQ(gate->GetOnRequest(), 1);
  // The clock now equals the delay length of 50, which is enough for the next tick to complete the
  // change.
  bench.run.system.runClock = 50;
  gate->OnTick();
  EXPECT_TRUE(gate->GoesOff());
}

TEST(Gate, ASecondInputOfANotGateReplacesTheFirst) {
  GateBench bench;
  auto gate = bench.Gate(CsdKindNotGate);
  TestDevice* a = bench.Input(1);
  TestDevice* b = bench.Input(0);
  EXPECT_TRUE(gate->AddInput(a));
  // A NOT gate holds one input, so adding b succeeds by dropping a: the link count stays 1 and the
  // target is b.
  EXPECT_TRUE(gate->AddInput(b));
  EXPECT_EQ(gate->GetLinkCount(), 1);
  EXPECT_EQ(gate->GetLinkTarget(0), b);
  ASSERT_FALSE(bench.run.services.hints.empty());
  EXPECT_EQ(bench.run.services.hints.back().first, 24);
  EXPECT_EQ(bench.run.services.linksChanged, 1);
  CsmLink link;
  ASSERT_TRUE(gate->GetLink(0, link));
  EXPECT_EQ(link.GetFirst(), 1);
  EXPECT_EQ(link.GetSecond(), 0);
  EXPECT_EQ(link.GetThird(), 1);
}

TEST(Gate, WhichObjectsMayBeInputs) {
  GateBench bench;
  auto gate = bench.Gate(CsdKindOrGate);
  struct Case {
    int32_t type, kind;
    bool accepted;
  };
  const Case cases[] = {
      {CsoTypeSwitch, 4, true},      {CsoTypeLevel, 19, true},   {CsoTypeFlag, 5, true},
      {CsoTypePiezoTune, 72, true},  {CsoTypeCounter, 14, true}, {CsoTypeSetter, 74, true},
      {CsoTypeMessage, 16, false},   {CsoTypeMusic, 17, false},  {CsoTypeGesture, 80, true},
      {CsoTypeUserSwitch, 94, true}, {CsoTypeOutPort, 59, true}, {CsoTypeBuggy, 40, true},
      {CsoTypeModule, 2, false},     {CsoTypeCaption, 37, false}};
  for (const Case& c : cases) {
    auto d = MakeInput(&bench.run.system, c.type, c.kind);
    EXPECT_EQ(gate->CanAddInput(d.get()), c.accepted) << c.type;
  }
  // A gate refuses itself, null and, below, a device that it is already linked to.
  EXPECT_FALSE(gate->CanAddInput(gate.get()));
  EXPECT_FALSE(gate->CanAddInput(nullptr));
  TestDevice* a = bench.Input(1);
  EXPECT_TRUE(gate->AddInput(a));
  EXPECT_FALSE(gate->AddInput(a));
  auto fed = bench.Gate(CsdKindAndGate);
  auto other = bench.Gate(CsdKindAndGate);
  // Two gates may not feed each other directly, so the reverse link is refused outright. A longer
  // loop is accepted but disabled, as the next test shows.
  fed->AddInput(gate.get());
  EXPECT_FALSE(gate->CanAddInput(fed.get()));  // it has this gate as a direct input
  EXPECT_TRUE(gate->CanAddInput(other.get()));
}

TEST(Gate, ALinkThatClosesALoopIsDisabledAndReenabledWhenTheLoopGoes) {
  GateBench bench;
  auto a = bench.Gate(CsdKindOrGate);
  auto b = bench.Gate(CsdKindOrGate);
  auto c = bench.Gate(CsdKindOrGate);
  // The gates must be in the store because ReenableGateLinks walks its objects; otherwise a's
  // disabled link would not be re-checked later.
  for (CsdGate* g : {a.get(), b.get(), c.get()}) bench.run.system.objects.Add(g);
  ASSERT_TRUE(b->AddInput(a.get()));  // a feeds b
  ASSERT_TRUE(c->AddInput(b.get()));  // b feeds c
  // The path is counted in links: c to b is one, b to a is the second.
  EXPECT_EQ(c->FindInputPath(a.get()), 2);
  EXPECT_FALSE(c->CanAddInput(b.get()));  // linked already
  // AddInput still reports success here; only the cleared link flag shows that the link carries
  // nothing.
  EXPECT_TRUE(a->AddInput(c.get()));      // c feeds a would close a loop
  EXPECT_EQ(a->GetLinkFlags(0), 0);
  EXPECT_EQ(a->FindInputPath(b.get()), 0);  // the search skips disabled links and ends
  // Taking a away from b opens the loop, which triggers one re-check of the stored gates and sets
  // the flag of a's link to c back to 1. A second removal finds no link and returns false.
  EXPECT_TRUE(b->RemoveInput(a.get()));
  EXPECT_EQ(bench.run.services.reenables, 1);
  EXPECT_EQ(a->GetLinkFlags(0), 1);
  EXPECT_FALSE(b->RemoveInput(a.get()));
}

TEST(Gate, AChainSettlesInOneTickInFeedOrder) {
  GateBench bench;
  auto first = bench.Gate(CsdKindNotGate);
  auto second = bench.Gate(CsdKindNotGate);
  TestDevice* in = bench.Input(0);
  first->AddInput(in);
  second->AddInput(first.get());
  first->OnRunStart();
  second->OnRunStart();
  // The start of the run already evaluates the gates: input 0 makes first 1, which makes second 0.
  EXPECT_EQ(first->GetState(), 1);
  EXPECT_EQ(second->GetState(), 0);
  in->state = 1;
  // Ticking first before second lets second see the new 0 and become 1 in the same pass.
  first->OnTick();
  second->OnTick();
  EXPECT_EQ(first->GetState(), 0);
  EXPECT_EQ(second->GetState(), 1);
}

TEST(Gate, DescriptionsTable) {
  struct Case {
    int32_t kind;
    int32_t inputs;
    const char16_t* text;
  };
  // The XOR and XNOR wording depends on the input count: with two inputs odd parity means exactly
  // one, with three it also covers all three being high. A missing input is shown as a question
  // mark.
  const Case cases[] = {
      {CsdKindNotGate, 1, u"The gate output is high when the a is low."},
      {CsdKindNotGate, 0, u"The gate output is high when the ? is low."},
      {CsdKindNibGate, 1, u"The gate output is high when the a is high."},
      {CsdKindAndGate, 2, u"The gate output is high only when ALL the following are high: a, b."},
      {CsdKindOrGate, 2, u"The gate output is high when ANY of the following are high: a, b."},
      {CsdKindOrGate, 0, u"The gate output is high when ANY of the following are high: ?"},
      {CsdKindXorGate, 2, u"The gate output is high when only ONE of the following is high: a, b."},
      {CsdKindXorGate, 3,
       u"The gate output is high when AN ODD NUMBER of the following is high: a, b, c."},
      {CsdKindNandGate, 1, u"The gate output is high except when ALL the following are high: a."},
      {CsdKindNorGate, 1, u"The gate output is high except when ANY of the following are high: a."},
      {CsdKindXnorGate, 2,
       u"The gate output is high except when only ONE of the following is high: a, b."},
      {CsdKindXnorGate, 3,
       u"The gate output is high except when AN ODD NUMBER of the following is high: a, b, c."},
  };
  for (const Case& c : cases) {
    GateBench bench;
    auto gate = bench.Gate(c.kind);
    const char16_t* titles[] = {u"a", u"b", u"c"};
    for (int32_t i = 0; i < c.inputs; ++i) gate->AddInput(bench.Input(0, titles[i]));
    CxxTString text;
    gate->FormatDescription(text);
    EXPECT_EQ(text.Std(), c.text) << c.kind << " " << c.inputs;
  }
  GateBench bench;
  // The plain kind has no description and must leave the caller's text untouched.
  auto plain = bench.Gate(CsdKindGate);
  CxxTString text(u"as it was");
  plain->FormatDescription(text);
  EXPECT_EQ(text.Std(), u"as it was");
}

TEST(Gate, ADeletedInputIsForgotten) {
  GateBench bench;
  auto gate = bench.Gate(CsdKindOrGate);
  auto input = MakeInput(&bench.run.system, CsoTypeSwitch, 4, 1);
  gate->AddInput(input.get());
  EXPECT_TRUE(gate->UsesObject(input.get()));
  // Destroying the device removes its link from the gate, so the OR gate has no inputs left and
  // evaluates to 2.
  input.reset();
  EXPECT_EQ(gate->GetLinkCount(), 0);
  EXPECT_EQ(gate->Evaluate(), 2);
}

TEST(GateArchive, RoundTripsStateAndLinks) {
  // Reading the linked device back needs its class registered, so this must outlive the load.
  InternalClasses classes;
  InternalServices services;
  auto input = MakeInput(nullptr, CsoTypeSwitch, 4);
  auto made = MakeObject<CsdGate>(nullptr, CsoTypeGate, CsdKindAndGate);
  CsdGate& gate = *made;
  gate.AddInput(input.get());
  gate.SetState(1);
  CsdGate copy;
  LoadBytes(copy, StoreBytes(gate));
  EXPECT_EQ(copy.GetState(), 1);
  EXPECT_EQ(copy.GetKind(), CsdKindAndGate);
  ASSERT_EQ(copy.GetLinkCount(), 1);
  CsmLink link;
  copy.GetLink(0, link);
  EXPECT_EQ(link.GetThird(), 1);
  ASSERT_NE(copy.GetLinkTarget(0), nullptr);
  // Loading created a new device for the link, which the gate does not own, so the test frees it;
  // that also drops the link.
  delete copy.GetLinkTarget(0);
  EXPECT_EQ(copy.GetLinkCount(), 0);
}

}  // namespace
