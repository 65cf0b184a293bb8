/*
 * Checks how a result or setter holds its value through a run, turns it into text and back, and
 * loads it from the archive. Tests of a run call OnRunStart to take the setting as the current
 * value, queue changes with SetOperand and apply them with OnTick before reading the outcome.
 * Conversion tests use a bare device without a system. The archive test feeds hand-built bytes to
 * pin down where the layout changes between schemas.
 */
#include <gtest/gtest.h>

#include "scene/tests/internal_fakes.h"

namespace {

CsdDeviceValue Text(const char16_t* text) {
  CsdDeviceValue v;
  v.SetText(text);
  return v;
}

CsdDeviceValue Bool(bool b) {
  CsdDeviceValue v;
  v.SetBool(b);
  return v;
}

TEST(Result, StartsEachRunFromItsSettingAndIsEmptyAfter) {
  RunningSystem run;
  auto r = MakeObject<CsdResult>(&run.system, CsoTypeResult, 61);
  EXPECT_EQ(r->GetLimit().GetNumberField(), 0.0);
  r->SetSetting(CsdDeviceValue(5.0));
  r->OnRunStart();
  CxxTString text;
  r->SetDecimalPlaces(-1);
  r->GetValueText(text);
  EXPECT_EQ(text.Std(), u"5");
  EXPECT_TRUE(r->IsOn());
  r->OnRunStop();
  EXPECT_EQ(r->GetCurrent().GetKinds(), 0u);
  r->GetValueText(text);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(Result, TheLastOperandOfAStepTakesEffectAtTheNextTick) {
  RunningSystem run;
  auto r = MakeObject<CsdResult>(&run.system, CsoTypeResult, 61);
  auto v = MakeObject<CsdSetter>(&run.system, CsoTypeSetter, 74);
  CsdGeneralValue* devices[] = {r.get(), v.get()};
  for (CsdGeneralValue* d : devices) {
    d->OnRunStart();
    // The later call wins: 1 is replaced by 3 before the tick and never becomes current. Until
    // OnTick the current number stays 0.
    d->BeginUse(CsdDeviceValue(1.0));
    d->SetOperand(CsdDeviceValue(3.0));
    EXPECT_EQ(d->GetCurrent().GetNumberField(), 0.0);
    d->OnTick();
    EXPECT_EQ(d->GetCurrent().GetNumberField(), 3.0) << d->GetObjectType();
    EXPECT_EQ(d->GetUseCount(), 1);
  }
  r->SetSetting(CsdDeviceValue(8.0));
  // RestoreOperand queues the setting and ResetValue an empty value; both take effect only at the
  // next OnTick.
  r->RestoreOperand();
  r->OnTick();
  EXPECT_EQ(r->GetCurrent().GetNumberField(), 8.0);
  r->ResetValue();
  r->OnTick();
  EXPECT_EQ(r->GetCurrent().GetKinds(), 0u);
}

TEST(Result, ValueTextsByKindTable) {
  CsdResult r;
  CsdDeviceValue third(1.0 / 3.0);
  CsdDeviceValue state = CsdDeviceValue::FromState(1);
  struct Case {
    const CsdDeviceValue* value;
    int32_t places;
    const char16_t* text;
  };
  const CsdDeviceValue empty;
  const CsdDeviceValue hello = Text(u"hello");
  const CsdDeviceValue yes = Bool(true);
  const CsdDeviceValue none(CsdNoValue);
  // Places apply to numbers and states, not to texts or booleans. With -1 there is no fixed count,
  // so a third gets six digits. An empty value and CsdNoValue both give an empty text.
  const Case cases[] = {{&third, 2, u"0.33"},  {&third, -1, u"0.333333"}, {&empty, 2, u""},
                        {&hello, 2, u"hello"}, {&yes, 2, u"true"},        {&none, 2, u""},
                        {&state, 1, u"1.0"}};
  for (const Case& c : cases) {
    r.SetDecimalPlaces(c.places);
    CxxTString text;
    r.ValueToText(text, *c.value);
    EXPECT_EQ(text.Std(), c.text) << Narrow(c.text);
  }
}

TEST(Result, TypedTextsBecomeNumbersBooleansOrTexts) {
  CsdSetter s;
  struct Case {
    const char16_t* text;
    uint32_t kinds;
    double number;
  };
  // Only the exact lower-case words become booleans, and a number must fill the whole text, so "2
  // apples" stays a text. An empty text has number kind but holds CsdNoValue.
  const Case cases[] = {{u"", CsdValueNumber, CsdNoValue}, {u"2.5", CsdValueNumber, 2.5},
                        {u"true", CsdValueBool, 0},        {u"false", CsdValueBool, 0},
                        {u"True", CsdValueText, 0},        {u"2 apples", CsdValueText, 0}};
  for (const Case& c : cases) {
    CsdDeviceValue v;
    EXPECT_TRUE(s.TextToValue(v, CxxTString(c.text)));
    EXPECT_EQ(v.GetKinds(), c.kinds) << Narrow(c.text);
    if (c.kinds == CsdValueNumber) {
      EXPECT_EQ(v.GetNumberField(), c.number) << Narrow(c.text);
    }
  }
  CsdDeviceValue v;
  s.TextToValue(v, CxxTString(u"true"));
  EXPECT_TRUE(v.GetBool());
  CxxTString text;
  s.ValueToText(text, v);
  EXPECT_EQ(text.Std(), u"true");
}

TEST(Result, BooleansCountAsOneAndZeroAndTextsFailEveryTest) {
  RunningSystem run;
  auto v = MakeObject<CsdSetter>(&run.system, CsoTypeSetter, 74);
  EXPECT_EQ(v->GetLimit().GetNumberField(), 1.0);
  v->SetSetting(Bool(true));
  v->OnRunStart();
  // True counts as 1 and the limit is 1: a value equal to the limit is on.
  EXPECT_TRUE(v->IsOn());
  EXPECT_TRUE(v->IsEqual(CsdDeviceValue(1.0)));
  v->SetOperand(Bool(false));
  v->OnTick();
  EXPECT_TRUE(v->IsOff());
  EXPECT_TRUE(v->GoesOff());
  v->SetOperand(Text(u"banana"));
  v->OnTick();
  // A text is neither on nor off and fails both comparisons, even equality with the same text. A
  // false IsOn therefore does not imply IsOff.
  EXPECT_FALSE(v->IsOn());
  EXPECT_FALSE(v->IsOff());
  EXPECT_FALSE(v->IsEqual(Text(u"banana")));
  EXPECT_FALSE(v->IsNotEqual(CsdDeviceValue(1.0)));
  CxxTString text;
  v->GetValueText(text);
  EXPECT_EQ(text.Std(), u"banana");
}

TEST(Result, ALimitChangeWhileRunningIsTimed) {
  RunningSystem run;
  auto r = MakeObject<CsdResult>(&run.system, CsoTypeResult, 61);
  r->SetSetting(CsdDeviceValue(2.0));
  r->OnRunStart();
  EXPECT_TRUE(r->IsOn());
  // This replaces the limit and leaves the value alone: 2 reached the old limit of 0 but is below
  // 3, so the device goes off at once, without a tick.
  r->UpdateFromValue(CsdDeviceValue(3.0));
  EXPECT_TRUE(r->IsOff());
  EXPECT_TRUE(r->GoesOff());
  CsdDeviceValue on;
  r->GetOnValue(on);
  EXPECT_EQ(on.GetNumberField(), 3.0);
}

TEST(Result, EntryTextsStepTheNumber) {
  CsdResult r;
  struct Case {
    const char16_t* text;
    int32_t step;
    const char16_t* expected;
  };
  // The step is added to the parsed number, so 2.5 and -2 give 0.50. A text that is no number
  // gives 0.00, and the step is not added.
  const Case cases[] = {
      {u"2.5", 1, u"3.50"}, {u"2.5", -2, u"0.50"}, {u"pear", 1, u"0.00"}, {u"", 1, u"0.00"}};
  for (const Case& c : cases) {
    CxxTString text(c.text);
    r.StepEntryText(text, c.step);
    EXPECT_EQ(text.Std(), c.expected) << Narrow(c.text);
  }
  CsdEntryFormat format;
  EXPECT_EQ(r.GetEntryChars(format), 0x8001u);
  EXPECT_EQ(format.allowedChars.Std(), u"+-.");
}

// Gives one settable answer for whatever object it is asked about and is installed as the
// classifier for its own lifetime. The destructor puts back the previous one, so nested instances
// must end in reverse order.
class Classifier final : public CsdSetterClassifier {
 public:
  Classifier() : previous_(CsdSetSetterClassifier(this)) {}
  ~Classifier() override { CsdSetSetterClassifier(previous_); }
  int32_t ClassifySetters(const CsoObject*) override { return answer; }
  int32_t answer = 1;

 private:
  CsdSetterClassifier* previous_;
};

TEST(Variable, PhrasesComeFromTheVariableRowOnlyWhenEverySetterIsPlain) {
  CsdSetter v;
  CsoCreateInfo info;
  info.objectType = CsoTypeSetter;
  info.kind = 74;
  v.Initialise(info);
  // Read before the classifier below is installed, to have the text used when the variable row
  // does not apply.
  const CxxTString fallback1 = v.GetPhrase(1);
  EXPECT_NE(fallback1.Std(), u"the %u is true");
  Classifier classifier;
  struct Case {
    int32_t n;
    const char16_t* phrase;
  };
  const Case cases[] = {{1, u"the %u is true"},
                        {4, u"the %u becomes false"},
                        {5, u"the %u stays true for a while"},
                        {18, u"the %u is not equal to %v"},
                        {19, u"the %u indicates shake"},
                        {20, u"the %u becomes equal to %v"},
                        {0, u"the %u condition?"},
                        {33, u"the %u condition?"}};
  for (const Case& c : cases) EXPECT_EQ(v.GetPhrase(c.n).Std(), c.phrase) << c.n;
  // The earlier answer is not cached, so changing it switches the same setter back to the fallback
  // text.
  classifier.answer = 4;
  EXPECT_EQ(v.GetPhrase(1), fallback1);
  v.SetTitle(CxxTString(u"flag"));
  classifier.answer = 1;
  CxxTString text;
  v.DescribeTest(text, CsdTestIsOn, CsdDeviceValue(), false);
  EXPECT_EQ(text.Std(), u"the flag is true");
}

TEST(ResultArchive, RoundTripsAndReadsEveryOlderLayout) {
  InternalClasses classes;
  InternalServices services;
  CsdResult r;
  r.SetSetting(Text(u"start"));
  r.SetCurrentValue(CsdDeviceValue(4.0));
  r.SetPendingValue(Bool(true));
  r.SetDecimalPlaces(3);
  CsdResult copy;
  LoadBytes(copy, StoreBytes(r));
  EXPECT_EQ(copy.GetCurrent().GetNumberField(), 4.0);
  EXPECT_TRUE(copy.GetPendingValue().GetBool());
  EXPECT_EQ(copy.GetDecimalPlaces(), 3);
  EXPECT_EQ(copy.GetInitial().GetText().Std(), u"start");

  struct Case {
    uint32_t schema;
    int32_t places;
  };
  // Schema 116 carries no decimal places, so the device ends up with 2; 125 carries them but still
  // has bare doubles; 131 stores each value with its kind.
  for (const Case c : {Case{116, 2}, Case{125, 4}, Case{131, 4}}) {
    Bytes b = ValuePart(c.schema, CsoTypeResult, 61, u"result");
    if (c.schema >= 129) {
      b.u16(CsdValueNumber).f64(6);  // current
      if (c.schema >= 124) b.null();
      b.u8(0);
      b.u16(CsdValueNumber).f64(1).null().u8(0);  // limit
      b.u16(0).null().u8(0);                      // pending
    } else {
      // Below 129 the three fields are bare doubles: current 6, limit 1 and a pending value of
      // CsdNoValue. Even that last one loads with number kind, not as an empty value.
      b.f64(6).f64(1).f64(CsdNoValue);
    }
    if (c.schema >= 118) b.u32(4);
    CsdSetter s;
    LoadFixture(s, b, c.schema);
    EXPECT_EQ(s.GetCurrent().GetNumberField(), 6) << c.schema;
    EXPECT_EQ(s.GetLimit().GetNumberField(), 1) << c.schema;
    EXPECT_EQ(s.GetDecimalPlaces(), c.places) << c.schema;
    EXPECT_EQ(s.GetInitial().GetKinds(), uint32_t{CsdValueNumber}) << c.schema;
    EXPECT_TRUE(CsdIsNoValue(s.GetInitial().GetNumberField())) << c.schema;
    if (c.schema < 129) {
      EXPECT_EQ(s.GetPendingValue().GetKinds(), uint32_t{CsdValueNumber});
    }
  }
  CsdResult none;
  LoadFixture(none, Bytes{}, 114);  // such documents hold no results: nothing is read
  EXPECT_TRUE(CsdIsNoValue(none.GetInitial().GetNumberField()));
}

}  // namespace
