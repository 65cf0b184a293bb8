// The sentence list: making, placing, copying and deleting sentences, and the questions
// asked of all of them at once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "scene/tests/internal_fakes.h"

namespace {

// Builds small sentence lists and checks how CsmLineArray places, copies, removes and searches its
// sentences. Append hands the list a request with a kind, and the list makes the sentence and
// records itself as its owner. The tests then attach devices to outputs, conditions or operands
// and ask the list about them. Devices belong to the test, while sentences stay with the list
// until they are removed or freed.
class SentenceList : public ::testing::Test {
 protected:
  // This body runs before the members are destroyed, so the sentences are deleted while the system
  // and services still exist.
  ~SentenceList() override { list_.DeleteAll(); }

  CsmLine* Append(int32_t kind) {
    CsmLineCreate request;
    request.kind = kind;
    return list_.AppendLine(request);
  }

  InternalServices services_;
  CscSystem system_;
  CsmLineArray list_;
};

TEST_F(SentenceList, InsertingBeyondTheEndAppendsAndBeforeTheStartPrepends) {
  CsmLine* a = Append(1);
  CsmLine* b = Append(12);
  CsmLineCreate late;
  late.kind = 4;
  // With two sentences present, position 5 is cut back to the end. The request also carries
  // results out: the sentence made and the list that owns it.
  CsmLine* c = list_.InsertLine(5, late);
  EXPECT_EQ(late.created, c);
  EXPECT_EQ(late.owner, &list_);
  CsmLineCreate early;
  early.kind = 5;
  // Position -1 is taken as 0 and moves the others up, which gives the order d, a, b, c.
  CsmLine* d = list_.InsertLine(-1, early);
  ASSERT_EQ(list_.GetCount(), 4);
  EXPECT_EQ(list_.LineAt(0), d);
  EXPECT_EQ(list_.LineAt(1), a);
  EXPECT_EQ(list_.LineAt(2), b);
  EXPECT_EQ(list_.LineAt(3), c);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(list_.LineAt(i)->GetOwner(), &list_);
  EXPECT_EQ(c->GetKind(), 4);
}

TEST_F(SentenceList, AnEmptySentenceRefersToEveryObjectInKind) {
  auto lamp = MakeObject<TestDevice>(&system_, CsoTypeFlag, 7);
  Append(12);
  EXPECT_FALSE(list_.RefersToInKind(lamp.get()));
  // A sentence of kind 0 answers yes for a lamp that was never attached to it, while kind 12 above
  // answers no.
  Append(0);
  EXPECT_TRUE(list_.RefersToInKind(lamp.get()));
}

TEST_F(SentenceList, CopyGivesNewSentencesOwnedByTheCopy) {
  auto lamp = MakeObject<TestDevice>(&system_, CsoTypeFlag, 7);
  lamp->SetTitle(u"lamp");
  lamp->SetNamesakes(1);
  Append(1)->Outputs().AddTarget(lamp.get());
  // The text is rebuilt after the target is added, so the texts compared below are made from the
  // finished sentence.
  list_.LineAt(0)->UpdateText();
  Append(12);
  Append(13);
  std::unique_ptr<CsmLineArray> copy(CsmLineArray::NewCopy(&list_));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NE(copy->LineAt(i), list_.LineAt(i));
    EXPECT_EQ(copy->LineAt(i)->GetOwner(), copy.get());
    EXPECT_EQ(copy->LineAt(i)->GetText(), list_.LineAt(i)->GetText());
    EXPECT_EQ(copy->LineAt(i)->GetKind(), list_.LineAt(i)->GetKind());
  }
  // The copy goes down to the outputs, which are new objects, but their targets are shared: the
  // copied output still refers to the same lamp.
  EXPECT_NE(copy->LineAt(0)->Outputs().OutputAt(0), list_.LineAt(0)->Outputs().OutputAt(0));
  EXPECT_TRUE(copy->AnyRefersTo(lamp.get()));
  copy->DeleteAll();
}

TEST_F(SentenceList, RemovingALineKeepsItAndFreeingDeletesIt) {
  CsmLine* a = Append(1);
  CsmLine* b = Append(1);
  // Removing only takes the sentence out of the list and leaves the caller to delete it. FreeLine
  // does both, so b must not be used after it.
  list_.RemoveLine(a);
  EXPECT_EQ(list_.GetCount(), 1);
  EXPECT_EQ(list_.LineAt(0), b);
  delete a;
  list_.FreeLine(b);
  EXPECT_EQ(list_.GetCount(), 0);
}

TEST_F(SentenceList, ObjectQueriesAskEverySentence) {
  auto lamp = MakeObject<TestDevice>(&system_, CsoTypeFlag, 7);
  auto button = MakeObject<TestDevice>(&system_, CsoTypeSwitch, 68);
  auto counter = MakeObject<CsdCounter>(&system_, CsoTypeCounter, 14);
  CsmLine* sw = Append(2);
  sw->Outputs().AddTarget(lamp.get());
  sw->StartCondition().SetOp(CsmOpFirst);
  sw->StartCondition().GetCondition(0)->SetKind(CsmKindInput);
  sw->StartCondition().GetCondition(0)->SetDevice(button.get());
  CsmLine* count = Append(5);
  count->AttachObject(counter.get());

  // The lamp is reachable only through an output, the button only through a start condition and
  // the counter only as an attached object, so each query has one device to find and another to
  // pass over.
  EXPECT_TRUE(list_.RefersToInOutputs(lamp.get()));
  EXPECT_FALSE(list_.RefersToInOutputs(button.get()));
  EXPECT_TRUE(list_.RefersToInConditions(button.get()));
  EXPECT_TRUE(list_.AnyInstructionUses(counter.get()));
  EXPECT_FALSE(list_.AnyInstructionUses(lamp.get()));

  // The references are dropped but the sentences stay: the switch sentence ends with no outputs
  // and still refers to the button.
  list_.RemoveObject(lamp.get());
  list_.RemoveObject(counter.get());
  EXPECT_EQ(sw->Outputs().GetCount(), 0);
  EXPECT_FALSE(list_.AnyRefersTo(counter.get()));
  EXPECT_TRUE(list_.AnyRefersTo(button.get()));
}

TEST_F(SentenceList, OperandVisitSeesEveryOperandPartOfEverySentence) {
  Append(4);
  Append(15);
  struct Seen {
    std::vector<int32_t> types;
    int32_t active = 0;
  } seen;
  const bool all = list_.VisitOperands(
      nullptr,
      [](void* data, CsmModule*, void* slot, int32_t type, int32_t, bool active) -> int32_t {
        auto* s = static_cast<Seen*>(data);
        EXPECT_NE(slot, nullptr);
        s->types.push_back(type);
        s->active += active;
        return 1;
      },
      &seen);
  EXPECT_TRUE(all);
  // Two sentences give 16 visits, eight operand parts each whatever their kind. One part in each
  // sentence is reported as active, hence the 2 below.
  ASSERT_EQ(seen.types.size(), 16u);
  const std::vector<int32_t> order = {13, 14, 15, 12, 16, 17, 61, 74};
  EXPECT_EQ(std::vector<int32_t>(seen.types.begin(), seen.types.begin() + 8), order);
  EXPECT_EQ(seen.active, 2);
  // A callback that answers 0 makes the whole visit answer false.
  EXPECT_FALSE(list_.VisitOperands(
      nullptr, [](void*, CsmModule*, void*, int32_t, int32_t, bool) -> int32_t { return 0; },
      nullptr));
}

TEST_F(SentenceList, OperandDeviceGoesToThePartOwningTheSlot) {
  CsmLine* line = Append(4);
  auto timer = MakeObject<CsdTimer>(&system_, CsoTypeTimer, 13);
  // The address of the slot is what identifies the part, so an address that belongs to no part,
  // like the dummy below, is refused.
  void* slot = line->TimerPart().GetDeviceSlot();
  EXPECT_TRUE(list_.SetOperandDevice(slot, timer.get()));
  EXPECT_EQ(line->TimerPart().m_operand.GetDevice(), timer.get());
  int dummy = 0;
  EXPECT_FALSE(list_.SetOperandDevice(&dummy, timer.get()));
}

TEST_F(SentenceList, EmptyConditionsResolveAndSwitchKindsFollow) {
  CsmLine* line = Append(2);
  line->StartCondition().SetOp(CsmOpFirst);
  line->StartCondition().GetCondition(0)->SetKind(CsmKindInput);
  // The input condition has no device and is resolved to a constant. The pass answers true because
  // it changed something; the second pass finds nothing left to do and answers false.
  EXPECT_TRUE(list_.NormaliseSwitchKinds(nullptr));
  EXPECT_EQ(line->GetKind(), CsmLineKindSwitch);
  EXPECT_TRUE(line->StartCondition().IsConstant());
  EXPECT_FALSE(list_.NormaliseSwitchKinds(nullptr));
}

TEST_F(SentenceList, CallsModuleFindsDirectCallsOnly) {
  // Without modules to follow, only the list's own call sentences answer.
  EXPECT_FALSE(list_.CallsModule(nullptr, true));
  Append(6);
  // A sentence of kind 6 with no module set does not count as a call of the null module.
  EXPECT_FALSE(list_.CallsModule(nullptr, false));
}

}  // namespace
