/*
 * Exercises a device value that can hold several parts at once, with a bit mask telling which are
 * present: 1 number, 2 text, 4 state, 8 second integer, 16 first integer, 128 reference, 256 LED
 * content, while 32 and 64 go with bits and base. The earlier tests send values through
 * comparison, arithmetic, formatting and parsing, where a missing number shows up as CsdNoValue. A
 * value that refers to a device takes its number from a TestDevice. The archive tests at the end
 * store and load values or feed in hand-built bytes of older schemas, so they pin the byte layout
 * too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/tests/scene_fakes.h"

namespace {

CsdDeviceValue Number(double x) {
  return CsdDeviceValue(x);
}
CsdDeviceValue Text(const char16_t* t) {
  CsdDeviceValue v;
  v.SetText(t);
  return v;
}

TEST(DeviceValue, DefaultIsEmpty) {
  CsdDeviceValue v;
  EXPECT_EQ(v.GetKinds(), 0u);
  // State 1 and base 10 are readable although no kind bit is set, so a getter's result alone does
  // not tell whether the part is present.
  EXPECT_EQ(v.GetState(), 1);
  EXPECT_EQ(v.GetBase(), 10);
  EXPECT_TRUE(CsdIsNoValue(v.GetNumberField()));
  // The target starts as "x" so that an empty result proves FormatText replaces the old text.
  CxxTString out(u"x");
  v.FormatText(out, nullptr);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(DeviceValue, ConstructorsSetTheirBits) {
  EXPECT_EQ(Number(2).GetKinds(), 1u);
  // 6 is text 2 plus state 4: a state of 0 still counts as present.
  EXPECT_EQ(CsdDeviceValue(0, CxxTString(u"t")).GetKinds(), 6u);
  EXPECT_EQ(CsdDeviceValue::FromState(0).GetKinds(), 4u);
  const CsdDeviceValue triple(1, 2, 75);
  EXPECT_EQ(triple.GetKinds(), 28u);
  EXPECT_TRUE(CsdIsNoValue(triple.GetNumberField()));
}

TEST(DeviceValue, NumbersByKinds) {
  struct Case {
    CsdDeviceValue value;
    bool ok;
    double number;
  };
  CsdDeviceValue bits;
  bits.SetBits(200);
  CsdDeviceValue boolean;
  boolean.SetBool(true);
  CsdDeviceValue second;
  second.SetSecondInt(42);
  CsdDeviceValue three;
  // The state passed first gets no bit, so the kinds are 3, number and text together. GetNumber
  // refuses that mix even though the number 5 is there.
  three.SetNumberAndText(1, 5, u"x");
  // Text must be numeric as a whole, so "12.5 kg" fails instead of giving 12.5. The triple (1, 2,
  // 75) answers with its second integer, 75, and a true boolean counts as 1.
  const Case cases[] = {
      {Number(3.5), true, 3.5},
      {Text(u"12.5"), true, 12.5},
      {Text(u"12.5 kg"), false, 0},
      {CsdDeviceValue::FromState(0), true, 0},
      {second, true, 42},
      {CsdDeviceValue(1, 2, 75), true, 75},
      {bits, true, 200},
      {boolean, true, 1},
      {three, false, 0},
      {CsdDeviceValue(), false, 0},
  };
  for (const Case& c : cases) {
    double x = 0;
    // A failed call overwrites x with CsdNoValue, so a caller cannot keep a fallback in x across
    // the call.
    EXPECT_EQ(c.value.GetNumber(x), c.ok) << c.value.GetKinds();
    if (c.ok)
      EXPECT_EQ(x, c.number);
    else
      EXPECT_TRUE(CsdIsNoValue(x));
  }
}

TEST(DeviceValue, ComparisonsAreExactAndFalseWithoutAValue) {
  struct Case {
    CsdDeviceValue a, b;
    bool ge, gt, lt, eq, ne;
  };
  // When either side has no number, all five answers are false, so IsNotEqualTo is not the
  // negation of IsEqualTo. NaN is a different case: it is a present number that follows the usual
  // floating-point rules, hence the single true for not-equal. There is no tolerance, so 2 and
  // 2.0000000001 differ.
  const Case cases[] = {
      {Number(2), Number(2), true, false, false, true, false},
      {Number(2), Number(2.0000000001), false, false, true, false, true},
      {Number(3), Number(2), true, true, false, false, true},
      {Number(2), CsdDeviceValue(), false, false, false, false, false},
      {CsdDeviceValue(), Number(2), false, false, false, false, false},
      {Number(CsdNoValue), Number(2), false, false, false, false, false},
      {Text(u"5 cm"), Number(5), false, false, false, false, false},
      {Text(u"5"), Number(5), true, false, false, true, false},
      {Number(NAN), Number(1), false, false, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.IsGreaterOrEqual(c.b), c.ge);
    EXPECT_EQ(c.a.IsGreaterThan(c.b), c.gt);
    EXPECT_EQ(c.a.IsLessThan(c.b), c.lt);
    EXPECT_EQ(c.a.IsEqualTo(c.b), c.eq);
    EXPECT_EQ(c.a.IsNotEqualTo(c.b), c.ne);
  }
}

TEST(DeviceValue, ReferencesResolveThroughTheDevice) {
  FakeSystemServices services;
  TestDevice source;
  source.SetCodesForTest(CsoTypeTimer, 13);
  const double seven = 7;
  // The device holds the address of the local, so seven must outlive the reads made through ref.
  source.referenceNumber = &seven;
  CsdDeviceValue ref;
  ref.SetReference(&source);
  EXPECT_TRUE(ref.IsEqualTo(Number(7)));
  EXPECT_TRUE(Number(8).IsGreaterThan(ref));
  double x = 0;
  EXPECT_TRUE(ref.GetNumber(x));
  EXPECT_EQ(x, 7);

  CsoObject notADevice;
  CsdDeviceValue dangling;
  dangling.SetReference(&notADevice);
  EXPECT_FALSE(dangling.GetNumber(x));
  // Comparing with 0 shows that a reference without a number is not quietly treated as 0.
  EXPECT_FALSE(dangling.IsEqualTo(Number(0)));
}

TEST(DeviceValue, TheTenOperators) {
  struct Case {
    int32_t op;
    double a, b, result;
  };
  // Abs, floor and round work on the right operand: 9 and -4 give 4. Round takes halves upwards,
  // as floor(x + 0.5) would, so 2.5 becomes 3 but -2.5 becomes -2. A zero divisor or a missing
  // operand gives CsdNoValue.
  const Case cases[] = {
      {CsdOpAdd, 2, 3, 5},
      {CsdOpSubtract, 2, 3, -1},
      {CsdOpMultiply, 2, 3, 6},
      {CsdOpDivide, 3, 2, 1.5},
      {CsdOpDivide, 3, 0, CsdNoValue},
      {CsdOpAbs, 9, -4, 4},
      {CsdOpMin, 2, 3, 2},
      {CsdOpMax, 2, 3, 3},
      {CsdOpMod, 7, 3, 1},
      {CsdOpMod, 7, 0, CsdNoValue},
      {CsdOpFloor, 0, -2.5, -3},
      {CsdOpRound, 0, 2.5, 3},
      {CsdOpRound, 0, -2.5, -2},
      {CsdOpAdd, CsdNoValue, 1, CsdNoValue},
      {CsdOpAbs, 1, CsdNoValue, CsdNoValue},
  };
  for (const Case& c : cases) {
    CsdDeviceValue result;
    Number(c.a).ApplyOperator(result, Number(c.b), c.op);
    // The number bit is set even when the outcome is CsdNoValue, so the bit does not prove that
    // the calculation worked.
    EXPECT_EQ(result.GetKinds() & CsdValueNumber, CsdValueNumber) << c.op;
    EXPECT_EQ(result.GetNumberField(), c.result) << c.op << " " << c.a << " " << c.b;
  }
  // The result starts out holding a number, so kinds of 0 prove that an unknown operator code
  // clears the target.
  CsdDeviceValue result = Number(1);
  Number(1).ApplyOperator(result, Number(1), 10);
  EXPECT_EQ(result.GetKinds(), 0u);
}

TEST(DeviceValue, DifferenceLooksAtThePresentParts) {
  CsdDeviceValue a = Number(1), b = Number(1);
  EXPECT_FALSE(a.IsDifferent(b));
  b.SetNumber(2);
  EXPECT_TRUE(a != b);
  CsdDeviceValue s0 = CsdDeviceValue::FromState(0), s0b = CsdDeviceValue::FromState(0);
  s0b.SetText(u"x");
  EXPECT_TRUE(s0.IsDifferent(s0b));  // different kinds
  CsdDeviceValue t1 = Text(u"A"), t2 = Text(u"a");
  EXPECT_TRUE(t1.IsDifferent(t2));  // case-sensitive
  CsdDeviceValue p = CsdDeviceValue::FromState(1), q = CsdDeviceValue::FromState(1);
  p.SetBits(3);  // not present in q's kinds
  q.SetBits(3);
  EXPECT_FALSE(p.IsDifferent(q));
}

TEST(DeviceValue, LEDContentIsOwnedAndCopiedDeeply) {
  CsdDeviceValueLEDs pattern;
  pattern.m_image = 0x1F;
  CsdDeviceValue v;
  // SetLEDsState copies the pattern, which stays with the caller, whereas SetLEDs takes over the
  // pointer it is given.
  v.SetLEDsState(1, &pattern);
  EXPECT_EQ(v.GetKinds(), 260u);
  ASSERT_NE(v.GetLEDs(), nullptr);
  EXPECT_NE(v.GetLEDs(), &pattern);
  CsdDeviceValue copy(v);
  EXPECT_NE(copy.GetLEDs(), v.GetLEDs());
  EXPECT_FALSE(copy.IsDifferent(v));
  // This writes to the copy's own content. The two compared equal before at different addresses,
  // so IsDifferent looks at the contents and not at the pointers.
  copy.GetLEDs()->m_image = 0x3;
  EXPECT_TRUE(copy.IsDifferent(v));
  // A null removes the content together with its bit: 260 minus 256 leaves 4, the state.
  v.SetLEDs(nullptr);
  EXPECT_EQ(v.GetKinds(), 4u);
  copy.Clear();
  EXPECT_EQ(copy.GetLEDs(), nullptr);
}

TEST(DeviceValue, ReferenceTextParts) {
  CsoObject target;
  CsdDeviceValue v;
  // The parts are cut to 12 and 19 characters and joined by a bar, 32 characters in all. What is
  // cut is lost, so GetTextParts returns the shortened parts.
  v.SetReferenceTextParts(&target, CxxTString(u"abcdefghijklmnop"),
                          CxxTString(u"0123456789012345678901"));
  EXPECT_EQ(v.GetKinds(), 130u);
  EXPECT_EQ(v.GetText().Std(), u"abcdefghijkl|0123456789012345678");
  CsoObject* object = nullptr;
  CxxTString one, two;
  v.GetTextParts(object, one, two);
  EXPECT_EQ(object, &target);
  EXPECT_EQ(one.Std(), u"abcdefghijkl");
  EXPECT_EQ(two.Std(), u"0123456789012345678");

  CsdDeviceValue state;
  // Takes over the reference and text of v and adds the state bit: 130 + 4 = 134.
  state.SetReferenceState(0, v);
  EXPECT_EQ(state.GetKinds(), 134u);
  EXPECT_EQ(state.GetReference(), &target);
  EXPECT_EQ(state.GetText(), v.GetText());
}

TEST(DeviceValue, TextForms) {
  FakeSystemServices services;
  TestDevice port;
  port.SetCodesForTest(CsoTypeOutPort, 59);
  struct Case {
    uint32_t bits;
    int32_t base, links;
    bool prefix;
    const char16_t* text;
  };
  // In base 2 the link count is the least number of digits: 5 with four links is padded to 0101,
  // but with two links it stays 101 and is not cut. The last row sets the top bit of 32, which
  // must print as a digit and not as a sign.
  const Case cases[] = {
      {5, 2, 4, true, u"%0101"},
      {5, 2, 2, true, u"%101"},
      {0, 2, 0, true, u"%0"},
      {255, 16, 0, true, u"&FF"},
      {255, 16, 0, false, u"FF"},
      {255, 10, 0, true, u"255"},
      {0x80000000u, 2, 0, false, u"10000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    // The base is set on the port and not on v, so the port decides how the bits are written.
    port.portBase = c.base;
    port.links = c.links;
    CsdDeviceValue v;
    v.SetBits(c.bits);
    CxxTString out;
    v.FormatPortText(out, &port, false, c.prefix);
    EXPECT_EQ(out.Std(), c.text) << c.bits << " base " << c.base;
  }
  CxxTString out;
  // The last part is capped at 100, so 150 prints as 100. A state or comparison code without a
  // symbol prints as a question mark.
  CsdDeviceValue(1, 2, 150).FormatText(out, nullptr);
  EXPECT_EQ(out.Std(), u"1,>,100");
  CsdDeviceValue(7, 9, 40).FormatText(out, nullptr);
  EXPECT_EQ(out.Std(), u"?,?,40");
  CsdDeviceValue::FromState(2).FormatText(out, nullptr);
  EXPECT_EQ(out.Std(), u"?");
  CsdDeviceValue boolean;
  boolean.SetBool(false);
  boolean.FormatText(out, nullptr);
  EXPECT_EQ(out.Std(), u"false");
  Number(2.5).FormatText(out, nullptr);
  EXPECT_EQ(out.Std(), u"2.5");
}

TEST(DeviceValue, ServoUnits) {
  FakeSystemServices services;
  TestDevice servo;
  servo.SetCodesForTest(CsoTypeServo, 76);
  CsdDeviceValue v;
  // Kind 76 stores tenths of the displayed unit: 900 shows as 90, and "45" is stored as 450.
  v.SetSecondInt(900);
  CxxTString out;
  v.FormatSecondInt(out, &servo);
  EXPECT_EQ(out.Std(), u"90");
  EXPECT_TRUE(v.SetServoFromText(CxxTString(u"45"), &servo));
  EXPECT_EQ(v.GetSecondInt(), 450);
  // Kind 77 spreads the same stored range of 0 to 1800 over -100 to 100, so -100 is stored as 0
  // and 1800 shows as 100.
  servo.SetCodesForTest(CsoTypeServo, 77);
  EXPECT_TRUE(v.SetServoFromText(CxxTString(u"-100"), &servo));
  EXPECT_EQ(v.GetSecondInt(), 0);
  EXPECT_EQ(CsdValueScale::ToDisplay(77, 1800), 100);
  EXPECT_EQ(CsdValueScale::ToDisplay(76, 1800), 180);
  // The marker has to pass through unscaled, or it would turn into an ordinary-looking number.
  EXPECT_TRUE(CsdIsNoValue(CsdValueScale::ToDisplay(76, CsdNoValue)));
  EXPECT_FALSE(v.SetServoFromText(CxxTString(u"fast"), &servo));
}

TEST(DeviceValue, Parsing) {
  CsdDeviceValue v;
  EXPECT_TRUE(v.SetNumberFromText(CxxTString(u" 4.5 ")));
  EXPECT_EQ(v.GetNumberField(), 4.5);
  // One trailing character fails the whole text, and the 4.5 read before is replaced by
  // CsdNoValue.
  EXPECT_FALSE(v.SetNumberFromText(CxxTString(u"4.5x")));
  EXPECT_TRUE(CsdIsNoValue(v.GetNumberField()));
  // Minutes and seconds become milliseconds: (1 * 60 + 30) * 1000 = 90000.
  EXPECT_TRUE(v.SetTimeFromText(CxxTString(u"1:30")));
  EXPECT_EQ(v.GetNumberField(), 90000);

  CsdDeviceValue s;
  s.SetStateFromText(CxxTString(u"1"));
  EXPECT_EQ(s.GetState(), 1);
  s.SetStateFromText(CxxTString(u"?"));
  EXPECT_EQ(s.GetState(), 2);

  CsdDeviceValue b;
  EXPECT_FALSE(b.SetBitsFromText(CxxTString(u"%0101"), nullptr));  // "%u" reads nothing
  EXPECT_EQ(b.GetBits(), 0u);
  EXPECT_TRUE(b.SetBitsFromText(CxxTString(u" 0101"), nullptr));
  EXPECT_EQ(b.GetBits(), 101u);
  // With no device given, the value's own base steers the parsing: the digits 0101 gave 101 in
  // base 10 and give 5 in base 2.
  b.SetBase(2);
  EXPECT_TRUE(b.SetBitsFromText(CxxTString(u"%0101"), nullptr));
  EXPECT_EQ(b.GetBits(), 5u);
  b.SetBase(16);
  EXPECT_TRUE(b.SetBitsFromText(CxxTString(u"ff"), nullptr));
  EXPECT_EQ(b.GetBits(), 255u);

  CsdDeviceValue t;
  EXPECT_TRUE(t.SetStateTripleFromText(CxxTString(u"1,<,60")));
  EXPECT_EQ(t.GetState(), 1);
  EXPECT_EQ(t.GetFirstInt(), 3);
  EXPECT_EQ(t.GetSecondInt(), 60);
  // A failed parse does not keep the earlier triple. The state becomes 2 while the three kind bits
  // stay set, so the return value has to be checked.
  EXPECT_FALSE(t.SetStateTripleFromText(CxxTString(u"1,<")));
  EXPECT_EQ(t.GetState(), 2);
  EXPECT_EQ(t.GetKinds() & 28u, 28u);

  CsdDeviceValue f;
  f.SetFromText(CxxTString(u"12"), nullptr);
  EXPECT_EQ(f.GetKinds(), 1u);
  CsdDeviceValue g;
  g.SetFromText(CxxTString(u"hello"), nullptr);
  EXPECT_EQ(g.GetKinds(), 2u);
}

TEST(DeviceValue, Scaling) {
  FakeSystemServices services;
  TestDevice level;
  level.SetCodesForTest(CsoTypeLevel, 19);
  const double v150 = 150;
  level.referenceNumber = &v150;
  // The device reads 150, which is 50 percent of 300, or 900 of 1800. A maximum of 0 gives 100,
  // and without a device the first argument comes back unchanged.
  EXPECT_EQ(CsdScaleToPercent(33, &level, 0), 100);
  EXPECT_EQ(CsdScaleToPercent(33, &level, 300), 50);
  EXPECT_EQ(CsdScaleTo1800(33, &level, 300), 900);
  EXPECT_EQ(CsdScaleToPercent(33, nullptr, 300), 33);
  CsdDeviceValue v;
  v.SetReference(&level);
  v.SetNumber(600);  // the maximum
  v.SetReference(&level);
  v.SetSecondInt(12);
  // 150 of 600 is 25: the device's number is used, not the 12 stored as the second integer.
  EXPECT_EQ(v.GetScaledPercent(), 25);
}

TEST(DeviceValue, ForgettingAndRemappingReachTheLEDSources) {
  CsoObject a, b;
  CsdDeviceValueLEDs pattern;
  // The object sits both here and in the reference below, so remapping or forgetting must reach
  // both places, or one would keep a pointer to the old object.
  pattern.m_traceSources[2] = &a;
  CsdDeviceValue v;
  v.SetLEDsState(1, &pattern);
  v.SetReference(&a);
  EXPECT_TRUE(v.UsesObject(&a));
  CsoObjectArray olds, news;
  // The two arrays are matched by index: an object found in olds is replaced by the entry at the
  // same position in news.
  olds.Add(&a);
  news.Add(&b);
  EXPECT_TRUE(v.RemapObjects(olds, news));
  EXPECT_EQ(v.GetReference(), &b);
  EXPECT_EQ(v.GetLEDs()->m_traceSources[2], &b);
  v.ForgetObject(&b);
  EXPECT_EQ(v.GetReference(), nullptr);
  EXPECT_FALSE(v.UsesObject(&b));
}

TEST(DeviceValueArchive, RoundTripsEveryField) {
  SceneClasses classes;
  CsdDeviceValue v;
  v.SetNumberAndText(0, 2.25, u"hello");
  v.SetState(0);  // kinds 3 alone would not store the state
  v.SetFirstInt(3);
  v.SetSecondInt(-40);
  v.SetBase(16);
  v.SetBits(0xBEEF);
  v.SetBool(true);
  CsdDeviceValueLEDs pattern;
  pattern.m_image = 0x155;
  // The value will delete this content, so it needs a heap copy; the address of the local pattern
  // must not be handed over.
  v.SetLEDs(new CsdDeviceValueLEDs(pattern));
  CsdDeviceValue copy;
  LoadBytes(copy, StoreBytes(v));
  EXPECT_FALSE(copy.IsDifferent(v));
  EXPECT_EQ(copy.GetKinds(), v.GetKinds());
  EXPECT_EQ(copy.GetFirstInt(), 3);
  EXPECT_EQ(copy.GetBits(), 0xBEEFu);
  EXPECT_TRUE(copy.GetBool());
  ASSERT_NE(copy.GetLEDs(), nullptr);
  EXPECT_EQ(copy.GetLEDs()->m_image, 0x155u);
}

TEST(DeviceValueArchive, AnLEDContentHandedToTwoValuesEndsTheLoad) {
  SceneClasses classes;
  CsdDeviceValue first;
  first.SetLEDsState(1, nullptr);
  first.SetLEDs(new CsdDeviceValueLEDs);
  CxxMemoryArchive out;
  first.Serialize(out);
  // Starts a second record by hand: kinds of 0, so that no other part comes before the LED object,
  // and one closing byte after it.
  CsoPutU16(out, 0);
  CsoWriteObject(out, first.GetLEDs());  // a back-reference to the first value's content
  CsoPutU8(out, 0);
  CsdDeviceValue a, b;
  CxxMemoryArchive in(out.GetBytes());
  a.Serialize(in);
  ASSERT_NE(a.GetLEDs(), nullptr);
  // The back-reference resolves to the object that a already owns. Accepting it would give the
  // content two owners, so the load must throw before b keeps the pointer.
  EXPECT_THROW(b.Serialize(in), CxxArchiveException);
  EXPECT_EQ(b.GetLEDs(), nullptr);  // the sanitizer catches a second delete at the end
}

TEST(DeviceValueArchive, AStateWithoutItsBitIsNotStored) {
  SceneClasses classes;
  CsdDeviceValue v;
  v.SetNumberAndText(0, 1.0, u"x");
  CsdDeviceValue copy;
  LoadBytes(copy, StoreBytes(v));
  // The state 0 passed above set no bit and was not written, so the copy still has the default 1.
  EXPECT_EQ(copy.GetState(), 1);
  EXPECT_EQ(copy.GetText().Std(), u"x");
}

TEST(DeviceValueArchive, Version115TurnsTheSecondIntIntoBits) {
  SceneClasses classes;
  FixedSchema schema(115);
  CsdDeviceValue v;
  // The single integer after the kinds word is 7, and it ends up as the bits. The base, which
  // these bytes lack, comes out as 10.
  LoadBytes(v, Bytes().u16(8).u32(7).b);
  EXPECT_EQ(v.GetKinds(), 8u | 32u | 64u);
  EXPECT_EQ(v.GetBits(), 7u);
  EXPECT_EQ(v.GetBase(), 10);
}

TEST(DeviceValueArchive, Version114AddsABaseAndEmptyBits) {
  SceneClasses classes;
  FixedSchema schema(114);
  CsdDeviceValue v;
  // Unlike in schema 115, the stored 7 does not become the bits, which start at 0.
  LoadBytes(v, Bytes().u16(8 | 4).u32(1).u32(7).b);
  EXPECT_EQ(v.GetKinds(), 8u | 4u | 32u | 64u);
  EXPECT_EQ(v.GetBits(), 0u);
  EXPECT_EQ(v.GetState(), 1);
}

TEST(DeviceValueArchive, Version123HasNoLEDContentAndNoBoolean) {
  SceneClasses classes;
  FixedSchema schema(123);
  CsdDeviceValue v;
  // Bit 256 in an old file names no content: it is cleared.
  LoadBytes(v, Bytes().u16(1 | 256).f64(3.0).b);
  EXPECT_EQ(v.GetKinds(), 1u);
  EXPECT_EQ(v.GetNumberField(), 3.0);
  EXPECT_FALSE(v.GetBool());
}

TEST(DeviceValueArchive, Version128ReadsLEDContentButNoBoolean) {
  SceneClasses classes;
  FixedSchema schema(128);
  CsdDeviceValue v;
  // The bytes are the kinds word, a 16-bit first integer and a null LED object, with nothing after
  // them for a boolean. Read with a sign, 0xFFFF would come back as -1.
  LoadBytes(v, Bytes().u16(16).u16(0xFFFF).null().b);
  EXPECT_EQ(v.GetFirstInt(), 0xFFFF);  // 16 bits without sign
  EXPECT_EQ(v.GetLEDs(), nullptr);
}

}  // namespace
