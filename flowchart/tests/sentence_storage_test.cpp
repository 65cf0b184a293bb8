// Sentences through the archive: every kind and every part, active or not, and the
// layouts of older documents from hand-made fixtures.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "base/persist/archive_error.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "scene/tests/internal_fakes.h"

namespace {

// Stores sentences in an archive, loads them again and compares them, and also loads records laid
// out as in older schemas. For the round trip, Fill gives the parts of a sentence distinct values
// and Check looks for the same values in the loaded one. For older layouts, LegacyLine assembles
// the bytes for a schema number, LoadFixture reads them into a sentence, and the test checks
// converted values and defaults. The creators registered here have to be in place before an
// archive is read, because loading makes its objects through them. The final test follows who owns
// a sentence when a load fails.
struct SentenceClasses {
  InternalClasses internal;
  CxxDynamicCreator<CsmLine> line{"CsmLine", 1, 1};
  CxxDynamicCreator<CsmLineArray> lines{"CsmLineArray", 1, 1};
  CxxDynamicCreator<CsmLineOutput> output{"CsmLineOutput", 1, 1};
};

// Loading makes new device objects, so addresses cannot be compared and the title stands in for
// identity. A null pointer is allowed and gives "(none)".
CxxTString DisplayOf(const CsoObject* object) {
  auto* entity = dynamic_cast<const CsoEntity*>(object);
  return entity ? entity->GetDisplayName() : CxxTString(u"(none)");
}

class SentenceStorage : public ::testing::Test {
 protected:
  template <class T>
  T* Make(int32_t type, int32_t kind, const char16_t* title) {
    auto d = MakeObject<T>(&system_, type, kind);
    d->SetTitle(title);
    T* raw = d.get();
    owned_.push_back(std::move(d));
    return raw;
  }

  // Different settings in every part of the sentence, whatever its kind.
  void Fill(CsmLine& line, int32_t k) {
    line.SetKind(k, true);
    // Adding k makes sentences differ from one another, so values loaded into the wrong sentence
    // are noticed: for k = 3 the on time is 103 and the shares are 5 and 6.
    line.PulsePart().SetOnTime(100 + k);
    line.PulsePart().SetShares(2 + k, 3 + k);
    line.TimerPart().m_mode = k % 2;
    line.TimerPart().m_countDown = 1;
    line.TimerPart().m_startValue = 1500.0 + k;
    line.TimerPart().m_operand.SetDevice(timer_);
    line.CounterPart().m_mode = 1;
    line.CounterPart().m_interval = u"0.5";
    line.CounterPart().m_countDown = 1;
    line.CounterPart().m_startValue = 7 + k;
    line.CounterPart().m_condition.SetKind(CsmKindTime);
    line.CounterPart().m_condition.SetTime(300 + k);
    line.MemoryPart().m_condition.SetKind(CsmKindInput);
    line.MemoryPart().m_condition.SetDevice(source_);
    line.LoggerPart().m_source = source_;
    line.MessagePart().m_text = u"note";
    line.MusicPart().m_play = 0;
    line.ResetPart().m_target = counter_;
    // Bit 31 marks the flags as set; the schema 143 fixture below shows a value without it being
    // replaced by the default. The low bits differ from the default 0x80000003, so a reset would
    // show.
    line.RepeatPart().m_linkFlags = 0x80000001u;
    line.ResultPart().m_firstNumber = 1.5;
    line.ResultPart().m_secondNumber = -2.25;
    // Only the first source is set. The second stays null, so both a reference and a null go
    // through the archive.
    line.ResultPart().m_first = source_;
    line.ResultPart().m_operator = 5;
    line.SetterPart().m_operation = 2;
    line.SetterPart().m_valueMode = 2;
    line.SetterPart().m_randomFrom = -3;
    line.SetterPart().m_randomTo = 9 + k;
    line.SetterPart().m_number = 4.5;
    line.SetterPart().m_text = u"six";
    line.SetterPart().m_source = source_;
    line.SetterPart().m_operand.SetDevice(variable_);
    line.Outputs().AddTarget(lamp_)->SetPercent(40 + k);
    line.StartCondition().SetOp(CsmOpFirst);
    line.StartCondition().GetCondition(0)->SetKind(CsmKindTime);
    line.StartCondition().GetCondition(0)->SetTime(50 + k);
    // Comes last because the text is built from the settings above.
    line.UpdateText();
  }

  void Check(const CsmLine& l, int32_t k) {
    // The parts are reached through the non-const accessors, but nothing is changed through them.
    CsmLine& line = const_cast<CsmLine&>(l);
    SCOPED_TRACE(k);
    EXPECT_EQ(line.GetKind(), k);
    // The active part has to be the loaded sentence's own part for its kind, not merely one with
    // equal values.
    EXPECT_EQ(line.GetActive(), line.PartOfKind(k));
    EXPECT_EQ(line.GetEnteredCount(), 0);
    EXPECT_EQ(line.GetEndEdited(), 1);
    EXPECT_EQ(line.PulsePart().GetOnTime(), 100 + k);
    EXPECT_EQ(line.PulsePart().GetOnShare(), 2 + k);
    EXPECT_EQ(line.PulsePart().GetOffShare(), 3 + k);
    EXPECT_EQ(line.TimerPart().m_mode, k % 2);
    EXPECT_EQ(line.TimerPart().m_countDown, 1);
    EXPECT_EQ(line.TimerPart().m_startValue, 1500.0 + k);
    EXPECT_EQ(DisplayOf(line.TimerPart().m_operand.GetDevice()), CxxTString(u"clock"));
    EXPECT_EQ(line.CounterPart().m_mode, 1);
    EXPECT_EQ(line.CounterPart().m_interval, CxxTString(u"0.5"));
    EXPECT_EQ(line.CounterPart().m_countDown, 1);
    EXPECT_EQ(line.CounterPart().m_startValue, 7 + k);
    EXPECT_EQ(line.CounterPart().m_condition.GetKind(), CsmKindTime);
    EXPECT_EQ(line.CounterPart().m_condition.GetTime(), static_cast<uint32_t>(300 + k));
    EXPECT_EQ(DisplayOf(line.MemoryPart().m_condition.GetDevice()), CxxTString(u"probe"));
    EXPECT_EQ(DisplayOf(line.LoggerPart().m_source), CxxTString(u"probe"));
    // Fill sets only the source pointer; the class 2 comes with it.
    EXPECT_EQ(line.LoggerPart().m_sourceClass, 2);
    EXPECT_EQ(line.MessagePart().m_text, CxxTString(u"note"));
    EXPECT_EQ(line.MusicPart().m_play, 0);
    EXPECT_EQ(DisplayOf(line.ResetPart().m_target), CxxTString(u"tally"));
    EXPECT_EQ(line.RepeatPart().m_linkFlags, 0x80000001u);
    EXPECT_EQ(line.ResultPart().m_firstNumber, 1.5);
    EXPECT_EQ(line.ResultPart().m_secondNumber, -2.25);
    EXPECT_EQ(DisplayOf(line.ResultPart().m_first), CxxTString(u"probe"));
    EXPECT_EQ(line.ResultPart().m_second, nullptr);
    EXPECT_EQ(line.ResultPart().m_operator, 5);
    EXPECT_EQ(line.SetterPart().m_operation, 2);
    EXPECT_EQ(line.SetterPart().m_valueMode, 2);
    EXPECT_EQ(line.SetterPart().m_randomFrom, -3);
    EXPECT_EQ(line.SetterPart().m_randomTo, 9 + k);
    EXPECT_EQ(line.SetterPart().m_number, 4.5);
    EXPECT_EQ(line.SetterPart().m_text, CxxTString(u"six"));
    EXPECT_EQ(DisplayOf(line.SetterPart().m_source), CxxTString(u"probe"));
    EXPECT_EQ(DisplayOf(line.SetterPart().m_operand.GetDevice()), CxxTString(u"x"));
    ASSERT_EQ(line.Outputs().GetCount(), 1);
    EXPECT_EQ(DisplayOf(line.Outputs().OutputAt(0)->GetTarget()), CxxTString(u"lamp"));
    // The percent given in Fill is held as the second integer of the output's value.
    EXPECT_EQ(line.Outputs().OutputAt(0)->GetValue().GetSecondInt(), 40 + k);
    EXPECT_EQ(line.StartCondition().GetOp(), CsmOpFirst);
    EXPECT_EQ(line.StartCondition().GetCondition(0)->GetTime(), static_cast<uint32_t>(50 + k));
  }

  InternalServices services_;
  SentenceClasses classes_;
  CscSystem system_;
  std::vector<std::unique_ptr<CsoObject>> owned_;
  // These initialisers run in declaration order and call Make, which uses system_ and fills
  // owned_, so both must stay declared above them.
  TestDevice* lamp_ = Make<TestDevice>(CsoTypeFlag, 7, u"lamp");
  TestDevice* source_ = Make<TestDevice>(CsoTypeSwitch, 1, u"probe");
  CsdTimer* timer_ = Make<CsdTimer>(CsoTypeTimer, 13, u"clock");
  CsdCounter* counter_ = Make<CsdCounter>(CsoTypeCounter, 14, u"tally");
  CsdSetter* variable_ = Make<CsdSetter>(CsoTypeSetter, 74, u"x");
};

TEST_F(SentenceStorage, SentenceOfEveryKindRoundTripsWithItsInactiveParts) {
  CsmLineArray list;
  // Kinds are appended in rising order, so the index of a sentence in the list is also its kind,
  // and Check can be given k for both.
  for (int32_t k = 0; k <= 15; ++k) {
    CsmLineCreate request;
    request.kind = k;
    Fill(*list.AppendLine(request), k);
  }
  // Makes the display text differ from the text, so the comparison after writing proves that it
  // was rebuilt.
  list.LineAt(3)->SetDisplayText(u"edited by hand");

  CxxMemoryArchive out;
  out.SetStoring(true);
  ASSERT_TRUE(out.WriteObject(&list, typeid(CsmLineArray).name()));
  // Writing rebuilds the texts, the hand-made display text included.
  EXPECT_EQ(list.LineAt(3)->GetDisplayText(), list.LineAt(3)->GetText());

  CxxMemoryArchive in(out.GetBytes());
  void* object = nullptr;
  ASSERT_TRUE(in.ReadObject(object));
  std::unique_ptr<CsmLineArray> loaded(static_cast<CsmLineArray*>(object));
  ASSERT_EQ(loaded->GetCount(), 16);
  for (int32_t k = 0; k <= 15; ++k) {
    CsmLine* line = loaded->LineAt(k);
    EXPECT_EQ(line->GetOwner(), loaded.get());
    Check(*line, k);
    EXPECT_EQ(line->GetText(), list.LineAt(k)->GetText()) << k;
    EXPECT_EQ(line->GetDisplayText(), line->GetText()) << k;
  }

  // The devices came back as objects of their own; nothing owns them but the test.
  std::vector<CsoObject*> devices;
  // The load table holds class entries as well as objects. Class entries are skipped, and the cast
  // drops loaded objects that are not devices.
  for (const CxxArchive::LoadEntry& entry : *in.GetLoadTable())
    if (!entry.isClass && entry.creator)
      if (auto* o = dynamic_cast<CsoObject*>(entry.creator->ToCxObject(entry.object)))
        devices.push_back(o);
  // The sentences go only after the table has been walked, because the cast above reads loaded
  // objects and needs them alive. The devices are deleted last, since the sentences point to them.
  loaded->DeleteAll();
  for (CsoObject* o : devices) delete o;
  list.DeleteAll();
}

// Hand-made records of older layouts.
class LegacyLine {
 public:
  explicit LegacyLine(uint32_t schema) : s(schema) {}

  // The tail depends on the schema. From 133 on it is a null and the text "10"; before that it is
  // a 16-bit zero, followed by a null from 124 and a zero byte from 129. Schema 129 therefore
  // writes both extras, and schema 100 neither.
  LegacyLine& DeviceCondition() {
    b.null().u16(0);
    if (s >= 133) {
      b.null().str(u"10");
    } else {
      b.u16(0);
      if (s >= 124) b.null();
      if (s >= 129) b.u8(0);
    }
    return *this;
  }
  LegacyLine& Condition(uint16_t kind, uint32_t ms = 2000) {
    b.u16(1).u16(kind);
    DeviceCondition().DeviceCondition();
    b.u32(ms);
    DeviceCondition();
    b.u32(2);
    // Only schemas 110 to 112 have a fourth device condition, so the 110 fixture writes it and the
    // 100 and 129 fixtures do not.
    if (s >= 110 && s <= 112) DeviceCondition();
    return *this;
  }
  // The time goes to the first condition only; the second is of kind 1 and keeps 2000. The 32-bit
  // word after the operator exists from schema 117.
  LegacyLine& Pair(uint16_t op, uint16_t firstKind, uint32_t ms = 2000) {
    b.u16(op);
    if (s >= 117) b.u32(2);
    Condition(firstKind, ms).Condition(1);
    return *this;
  }
  // The sentence up to and including the reset part.
  LegacyLine& Head(uint16_t kind, int32_t onShare = 1) {
    b.u16(kind).null().str(u"old").str(u"old");
    // The start condition comes first and the end condition second. The 2500 given here is what
    // the schema 100 test finds in the end condition.
    Pair(1, 1).Pair(3, 4, 2500);
    // The field grew from 16 to 32 bits with schema 122; the wrong width would shift whatever
    // follows.
    if (s >= 122)
      b.u32(0);
    else
      b.u16(0);
    b.u32(700).u32(static_cast<uint32_t>(onShare)).u32(1);  // pulse
    b.u16(0).u32(0).f64(0.0).null();                        // timer
    Condition(2);                                           // counter
    // These are the count-down flag and the start value 4. Mode and interval follow only from
    // schema 130, so the 129 test expects defaults for them and the 134 test expects 1 and "3".
    b.u32(1).u32(4);
    if (s >= 130) b.u8(1).str(u"3");
    b.null();
    b.null();      // call
    Condition(2);  // memory
    b.null();
    b.null().null();         // logger
    b.str(u"msg").null();    // message
    b.null().u32(1).null();  // music
    b.null();                // reset
    return *this;
  }

  uint32_t s;
  Bytes b;
};

TEST_F(SentenceStorage, RepeatOfSchema110TakesItsCountIntoTheEndCondition) {
  LegacyLine f(110);
  // In this layout a single word follows the head, the repeat count. The 5 moves into the end
  // condition, and the link flags, which have no place in the record, take their default.
  f.Head(13).b.u32(5);
  CsmLine line;
  LoadFixture(line, f.b, 110);
  EXPECT_EQ(line.GetKind(), 13);
  EXPECT_EQ(line.EndCondition().GetOp(), CsmOpRepeat);
  EXPECT_EQ(line.EndCondition().GetRepeatCount(), 5);
  EXPECT_EQ(line.RepeatPart().m_linkFlags, CsmLineRepeet::kLinkFlagsDefault);
  EXPECT_EQ(line.GetEndEdited(), 1);
  // The message text lies well into the record, so reading it correctly shows that the fields
  // before it were taken at their right widths.
  EXPECT_EQ(line.MessagePart().m_text, CxxTString(u"msg"));
}

TEST_F(SentenceStorage, LinkFlagsWithoutTheSetBitBecomeTheDefault) {
  LegacyLine f(143);
  // The stored 1 lacks bit 31, so it is not kept, not even its low bit, and the default 0x80000003
  // takes its place.
  f.Head(13).b.u32(1);
  f.b.f64(0).f64(0).null().null().u16(0).null();                 // result
  // This schema has two bytes before the random range, the operation and the value mode. The
  // fixtures for 129 and 134 have one.
  f.b.u8(0).u8(1).u32(1).u32(5).f64(0).str(u"0").null().null();  // setter
  CsmLine line;
  LoadFixture(line, f.b, 143);
  EXPECT_EQ(line.RepeatPart().m_linkFlags, 0x80000003u);
  EXPECT_EQ(line.RepeatPart().m_count, 2);
}

TEST_F(SentenceStorage, CounterOfSchema129CountsByItsCondition) {
  LegacyLine f(129);
  // Bit 31 is set and the others are clear, so the value counts as set and is kept instead of
  // becoming the default.
  f.Head(5).b.u32(0x80000000u);
  f.b.f64(0).f64(0).null().null().u16(0).null();
  // The single byte 2 is the value mode, and the operation stays 0. The range 3 to 9 follows.
  f.b.u8(2).u32(3).u32(9).f64(0).str(u"0").null().null();
  CsmLine line;
  LoadFixture(line, f.b, 129);
  // Mode 0 and interval "1" are not in the record; they are what a counter without these fields is
  // given.
  EXPECT_EQ(line.CounterPart().m_mode, 0);
  EXPECT_EQ(line.CounterPart().m_interval, CxxTString(u"1"));
  EXPECT_EQ(line.CounterPart().m_countDown, 1);
  EXPECT_EQ(line.CounterPart().m_startValue, 4);
  EXPECT_EQ(line.RepeatPart().m_linkFlags, 0x80000000u);
  EXPECT_EQ(line.SetterPart().m_operation, 0);
  EXPECT_EQ(line.SetterPart().m_valueMode, 2);
  EXPECT_EQ(line.SetterPart().m_randomFrom, 3);
  EXPECT_EQ(line.SetterPart().m_randomTo, 9);
}

TEST_F(SentenceStorage, SetterOfSchema134Sets) {
  LegacyLine f(134);
  f.Head(15).b.u32(0x80000003u);
  f.b.f64(7).f64(2).null().null().u16(3).null();
  // The byte 1 must land in the value mode and not in the operation, which this layout does not
  // store.
  f.b.u8(1).u32(1).u32(6).f64(2.5).str(u"t").null().null();
  CsmLine line;
  LoadFixture(line, f.b, 134);
  EXPECT_EQ(line.SetterPart().m_operation, 0);
  EXPECT_EQ(line.SetterPart().m_valueMode, 1);
  EXPECT_EQ(line.SetterPart().m_number, 2.5);
  EXPECT_EQ(line.ResultPart().m_firstNumber, 7.0);
  EXPECT_EQ(line.ResultPart().m_operator, 3);
  EXPECT_EQ(line.CounterPart().m_mode, 1);
  EXPECT_EQ(line.CounterPart().m_interval, CxxTString(u"3"));
}

TEST_F(SentenceStorage, OldestLayoutHasNoRepeatResultOrSetterPart) {
  LegacyLine f(100);
  // The record ends with the reset part, so the load must not read on. The later parts keep their
  // defaults, such as link flags 0x80000003 and value mode 1.
  f.Head(3);
  CsmLine line;
  LoadFixture(line, f.b, 100);
  EXPECT_EQ(line.GetKind(), 3);
  EXPECT_EQ(line.GetActive(), &line.PulsePart());
  EXPECT_EQ(line.PulsePart().GetOnTime(), 700);
  EXPECT_EQ(line.EndCondition().GetCondition(0)->GetTime(), 2500u);
  EXPECT_EQ(line.RepeatPart().m_linkFlags, 0x80000003u);
  EXPECT_EQ(line.SetterPart().m_valueMode, 1);
  // A sentence loaded on its own, outside a list, has no owner.
  EXPECT_EQ(line.GetOwner(), nullptr);
}

TEST_F(SentenceStorage, StoredPulseShareOfZeroIsReadAsOne) {
  LegacyLine f(100);
  f.Head(3, 0);
  CsmLine line;
  LoadFixture(line, f.b, 100);
  // A stored on share of 0 is raised to 1. With shares of 1 and 1 the off time equals the on time,
  // 700.
  EXPECT_EQ(line.PulsePart().GetOnShare(), 1);
  EXPECT_EQ(line.PulsePart().GetOffTime(), 700u);
}

TEST_F(SentenceStorage, OutputActionLayoutsOfOlderDocuments) {
  {
    Bytes b;
    // Schema 114 has no word for the kinds of value: the numbers 40 and 3 are always the second
    // and first integer, and both are marked as present.
    b.null().u32(40).u16(3);
    CsmLineOutput action;
    LoadFixture(action, b, 114);
    EXPECT_EQ(action.GetValue().GetSecondInt(), 40);
    EXPECT_EQ(action.GetValue().GetFirstInt(), 3);
    EXPECT_TRUE(action.GetValue().Has(CsdValueSecondInt | CsdValueFirstInt));
  }
  {
    Bytes b;
    // Here a word after the leading null says which value follows, and only that kind may be
    // marked.
    b.null().u16(CsdValueState).u32(1).null().u8(0);
    CsmLineOutput action;
    LoadFixture(action, b, 130);
    EXPECT_EQ(action.GetValue().GetKinds(), static_cast<uint32_t>(CsdValueState));
    EXPECT_EQ(action.GetTarget(), nullptr);
  }
  {
    Bytes b;
    // Schema 140 starts with the kinds word, with no null before it, and ends with one more null
    // than the layout of 130.
    b.u16(CsdValueSecondInt).u32(25).null().u8(0).null();
    CsmLineOutput action;
    LoadFixture(action, b, 140);
    EXPECT_EQ(action.GetValue().GetSecondInt(), 25);
  }
}

TEST(SentenceClassesOffer, EverySentenceClassIsOfferedUnderItsName) {
  CxxClassOffers offers;
  CsmOfferSentenceClasses(offers);
  // The count is exact, so a class added to or taken from the offer needs a change here too; the
  // names below are only a sample.
  EXPECT_EQ(offers.GetCount(), 21u);
  for (const char* name : {"CsmLine", "CsmLineArray", "CsmLineOutput", "CsmLineRepeet",
                           "CsmLineSetter", "CsmLineValue"})
    EXPECT_NE(offers.Find(name), nullptr) << name;
}

// A list that a load drops frees the sentences it took, and a sentence met before stays
// with the list that took it first.
TEST_F(SentenceStorage, ADroppedListFreesItsSentencesAndNoSentenceHasTwoLists) {
  CsmLineArray list;
  for (int32_t kind : {1, 4}) {
    CsmLineCreate request;
    request.kind = kind;
    list.AppendLine(request);
  }
  CsmLineArray sharing;
  // The first sentence now stands in two lists, while list remains the one that deletes it.
  sharing.Add(list.LineAt(0));
  CxxMemoryArchive out;
  out.SetStoring(true);
  ASSERT_TRUE(out.WriteObject(&list, typeid(CsmLineArray).name()));
  // Marks where the record of the first list ends, so that the first block below can cut the bytes
  // just before it.
  const size_t oneList = out.GetBytes().size();
  ASSERT_TRUE(out.WriteObject(&sharing, typeid(CsmLineArray).name()));
  // Empties the second list without deleting the shared sentence, which list.DeleteAll still has
  // to free at the end.
  sharing.RemoveAll();
  const std::vector<uint8_t> bytes(out.GetBytes().begin(), out.GetBytes().end());
  {
    // Cut inside the second sentence.
    CxxMemoryArchive in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + oneList - 3));
    void* object = nullptr;
    // The bytes stop three short of the first list's end. The pointer stays null after the throw,
    // so the caller has nothing to free and what was read so far is left to the loader.
    EXPECT_ANY_THROW(in.ReadObject(object));
    EXPECT_EQ(object, nullptr);
  }
  {
    // Where an object of the CxObject root is wanted.
    CxxMemoryArchive in(bytes);
    CxObject* object = nullptr;
    // A list is not an object of that root. This call answers false and leaves an error code,
    // where ReadObject throws in the other two blocks.
    EXPECT_FALSE(in.ReadCxObject(object));
    EXPECT_EQ(in.GetError(), kArchiveBadClass);
  }
  {
    CxxMemoryArchive in(bytes);
    void* first = nullptr;
    ASSERT_TRUE(in.ReadObject(first));
    std::unique_ptr<CsmLineArray> owner(static_cast<CsmLineArray*>(first));
    void* second = nullptr;
    // The second list names a sentence that the first has already taken, so the load fails. The
    // first list must come out of it untouched, still with its two sentences.
    EXPECT_ANY_THROW(in.ReadObject(second));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(owner->GetCount(), 2);
  }
  list.DeleteAll();
}

}  // namespace
