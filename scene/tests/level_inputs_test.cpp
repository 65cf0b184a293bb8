/*
 * Tests inputs that measure a number and count as on or off by a threshold, together with the
 * acceleration input derived from them. A new reading waits as the pending level and is taken over
 * by the next tick, while run start and hardware start set the level directly. The shake detector
 * builds on the same ticks by comparing one level with the next. A level or threshold may also be
 * "no value", and several tests pin down that this is neither on nor off. The archive tests cover
 * the current layout and two older ones.
 */
#include <gtest/gtest.h>

#include "scene/devices/level_inputs.h"
#include "scene/tests/io_device_support.h"

namespace {

constexpr int32_t kLight = 19;

// Reaching the threshold exactly counts as on. If either number is missing, both answers are
// false, so IsOff must not be replaced by !IsOn.
TEST(LevelInputs, OnAtOrAboveTheThreshold) {
  struct Case {
    double level;
    double threshold;
    bool on;
    bool off;
  };
  const Case cases[] = {{10.0, 10.0, true, false},
                        {9.999, 10.0, false, true},
                        {50.0, 10.0, true, false},
                        {CsdNoValue, 10.0, false, false},
                        {5.0, CsdNoValue, false, false}};
  for (const auto& c : cases) {
    CsdLevel l;
    l.StoreThreshold(c.threshold);
    l.SetLevel(c.level);
    EXPECT_EQ(l.IsOn(), c.on) << c.level << " " << c.threshold;
    EXPECT_EQ(l.IsOff(), c.off) << c.level << " " << c.threshold;
  }
}

TEST(LevelInputs, ANewInputIsNeitherOnNorOffUntilTheRunStarts) {
  FakeSystemServices services;
  CscSystem system;
  auto l = MakeIoDevice<CsdLevel>(&system, CsoTypeLevel, kLight);
  EXPECT_FALSE(l->IsOn());
  EXPECT_FALSE(l->IsOff());
  CxxTString text;
  l->GetValueText(text);
  EXPECT_TRUE(text.IsEmpty());
  // The run starts from the initial level, which lies below the threshold, so the input has a
  // state from here on. Stopping takes the level away again.
  l->OnRunStart();
  EXPECT_TRUE(l->IsOff());
  l->OnRunStop();
  EXPECT_TRUE(CsdIsNoValue(l->GetLevel()));
}

TEST(LevelInputs, OnlyCrossingTheThresholdRestartsTheDelay) {
  FakeSystemServices services;
  CscSystem system;
  auto l = MakeIoDevice<CsdLevel>(&system, CsoTypeLevel, kLight);
  l->StoreThreshold(10.0);
  l->SetLevel(5.0);  // from no value: no restart
  EXPECT_EQ(l->GetOnRequest(), 0);
  // 5 and 7 are both below 10, so the state stays the same and nothing is requested; only 7 to 12
  // crosses.
  l->SetLevel(7.0);
  EXPECT_EQ(l->GetOnRequest(), 0);
  EXPECT_FALSE(l->GoesOn());
  l->SetLevel(12.0);
  EXPECT_EQ(l->GetOnRequest(), 1);
  EXPECT_TRUE(l->GoesOn());
  l->SetLevel(12.0);
  // GoesOn tells of the last change alone, so setting the same level again ends it.
  EXPECT_FALSE(l->GoesOn());
}

TEST(LevelInputs, LoweringTheThresholdTurnsTheInputOn) {
  FakeSystemServices services;
  CscSystem system;
  auto l = MakeIoDevice<CsdLevel>(&system, CsoTypeLevel, kLight);
  l->StoreThreshold(10.0);
  l->SetLevel(5.0);
  // Clears the mark left by the setup, so the 1 at the end comes from the new threshold.
  l->SetChanged(0);
  // The number goes into the threshold and not into the level. The level stays at 5, but 5 is
  // below 10 and above 4, so the input turns on without a new reading.
  l->UpdateFromValue(CsdDeviceValue(4.0));
  EXPECT_EQ(l->GetThreshold(), 4.0);
  EXPECT_EQ(l->GetLevel(), 5.0);
  EXPECT_EQ(l->GetOnRequest(), 1);
  EXPECT_TRUE(l->GoesOn());
  EXPECT_EQ(l->GetChanged(), 1);
}

TEST(LevelInputs, AValueSetDuringAStepTakesEffectAtTheNextTickAndTheLastWins) {
  FakeSystemServices services;
  CscSystem system;
  auto l = MakeIoDevice<CsdLevel>(&system, CsoTypeLevel, kLight);
  auto a = MakeIoDevice<CsdAcceleration>(&system, CsoTypeAcceleration, 65);
  // Both devices are driven through the base class, so the acceleration input has to keep the same
  // rules in whatever it overrides.
  for (CsdLevel* d : {l.get(), static_cast<CsdLevel*>(a.get())}) {
    d->OnRunStart();
    d->SetValue(CsdDeviceValue(30.0));
    // Both ways of setting write the same pending number, so 30 and 40 are lost and 20 remains.
    d->SetPendingLevel(40.0);
    d->SetValue(CsdDeviceValue(20.0));
    EXPECT_EQ(d->GetLevel(), 0.0);
    d->OnTick();
    EXPECT_EQ(d->GetLevel(), 20.0);
    EXPECT_EQ(d->GetPending(), 0);
    // With nothing pending, a tick leaves the level as it is.
    d->OnTick();
    EXPECT_EQ(d->GetLevel(), 20.0);
  }
}

TEST(LevelInputs, RunHooks) {
  FakeSystemServices services;
  CscSystem system;
  auto l = MakeIoDevice<CsdLevel>(&system, CsoTypeLevel, kLight);
  // The setting is the level a run starts from, not the current level or the threshold.
  l->SetSetting(CsdDeviceValue(33.0));
  CsdDeviceValue v;
  l->GetSetting(v);
  EXPECT_EQ(v.GetNumberField(), 33.0);
  l->OnRunStart();
  EXPECT_EQ(l->GetLevel(), 33.0);
  l->SetPendingLevel(61.0);
  // Takes the pending level at once, without waiting for a tick.
  l->OnHardwareStart();
  EXPECT_EQ(l->GetLevel(), 61.0);
  l->GetReferenceValue(v);
  EXPECT_EQ(v.GetNumberField(), 61.0);
  l->GetOnValue(v);
  EXPECT_EQ(v.GetNumberField(), l->GetThreshold());
}

TEST(LevelInputs, RangesByKindAndAxis) {
  FakeSystemServices services;
  struct Case {
    int32_t kind;
    double min;
    double max;
  };
  const Case kinds[] = {{22, -10, 10}, {CsdKindCompass, 0, 360}, {kLight, 0, 100}, {18, 0, 100}};
  for (const auto& c : kinds) {
    // No system is needed, as the range depends on the kind alone.
    auto l = MakeIoDevice<CsdLevel>(nullptr, CsoTypeLevel, c.kind);
    EXPECT_EQ(l->GetMinimum(), c.min) << c.kind;
    EXPECT_EQ(l->GetMaximum(), c.max) << c.kind;
  }
  // The same struct is used again, with the axis number in the field named kind.
  const Case axes[] = {{0, -2000, 2000}, {1, -2000, 2000}, {2, -2000, 2000}, {3, 0, 2000},
                       {4, -90, 90},     {5, -180, 180},   {9, 0, 100}};
  for (const auto& c : axes) {
    CsdAcceleration a;
    a.SetAxis(c.kind);
    EXPECT_EQ(a.GetMinimum(), c.min) << c.kind;
    EXPECT_EQ(a.GetMaximum(), c.max) << c.kind;
    EXPECT_EQ(a.IsAlternate(), c.kind <= 3) << c.kind;
  }
  // Initialising picks the axis from the kind: 66 measures pitch and 65 the total.
  auto pitch = MakeIoDevice<CsdAcceleration>(nullptr, CsoTypeAcceleration, 66);
  EXPECT_EQ(pitch->GetAxis(), CsdAxisPitch);
  auto total = MakeIoDevice<CsdAcceleration>(nullptr, CsoTypeAcceleration, 65);
  EXPECT_EQ(total->GetAxis(), CsdAxisTotal);
}

TEST(LevelInputs, EntryTexts) {
  CsdLevel l;
  l.SetDecimalPlaces(1);
  CsdEntryFormat format;
  EXPECT_EQ(l.GetEntryChars(format), 0x8001u);
  EXPECT_EQ(format.allowedChars.Std(), u"+-.");
  struct Case {
    const char16_t* text;
    int32_t step;
    const char16_t* result;
  };
  // Blanks around a number are ignored, so " 4 " less 1 gives 3.0. A text that is no number
  // becomes 0.0 and the step is not added: "abc" with step 5 does not give 5.0.
  const Case cases[] = {
      {u"2.5", 1, u"3.5"}, {u" 4 ", -1, u"3.0"}, {u"abc", 5, u"0.0"}, {u"", 1, u"0.0"}};
  for (const auto& c : cases) {
    CxxTString text(c.text);
    l.StepEntryText(text, c.step);
    EXPECT_EQ(text.Std(), c.result) << c.step;
  }
  EXPECT_EQ(l.EntryTextToNumber(CxxTString(u"7.25")), 7.25);
  // Reading alone reports bad text as no value, where stepping falls back to 0.
  EXPECT_TRUE(CsdIsNoValue(l.EntryTextToNumber(CxxTString(u"x"))));
  CxxTString text;
  l.NumberToEntryText(text, 2.0);
  EXPECT_EQ(text.Std(), u"2.0");
}

TEST(LevelInputs, ComparisonsUseTheLevel) {
  CsdLevel l;
  // Without a level both comparisons are false, so one is not the negation of the other.
  EXPECT_FALSE(l.IsEqual(CsdDeviceValue(0.0)));  // no level yet
  EXPECT_FALSE(l.IsNotEqual(CsdDeviceValue(0.0)));
  l.SetLevel(25.0);
  EXPECT_TRUE(l.IsGreater(CsdDeviceValue(20.0)));
  EXPECT_TRUE(l.IsLess(CsdDeviceValue(30.0)));
  EXPECT_TRUE(l.IsEqual(CsdDeviceValue(25.0)));
  EXPECT_TRUE(l.IsNotEqual(CsdDeviceValue(25.5)));
  EXPECT_FALSE(l.IsGreater(CsdDeviceValue()));
}

TEST(Acceleration, ShakeDetectorFiresOnRisingCrossingsOf2000) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeIoDevice<CsdAcceleration>(&system, CsoTypeAcceleration, 65);
  // Starts below 2000, so the first reading of 2100 is a crossing.
  a->SetSetting(CsdDeviceValue(1500.0));
  a->OnRunStart();
  struct Step {
    double level;  // CsdNoValue: a tick without a reading
    bool shake;
  };
  // A shake is a rise from below 2000 to 2000 or more and lasts for one tick. 2500 after 2100 is
  // no new crossing; 1000 and 1999 each make the next rise count again. A tick without a reading
  // clears the shake but keeps the level.
  const Step steps[] = {{2100, true},  {CsdNoValue, false}, {2500, false},
                        {1000, false}, {2000, true},        {2000, false},
                        {1999, false}, {3000, true},        {CsdNoValue, false}};
  int32_t i = 0;
  for (const auto& s : steps) {
    system.runClock += 100;
    // No pending level is set for such a step, so the tick has nothing to take over.
    if (!CsdIsNoValue(s.level)) a->SetPendingLevel(s.level);
    a->OnTick();
    EXPECT_EQ(a->IndicatesShake(), s.shake) << "step " << i;
    ++i;
  }
}

TEST(Acceleration, ShakeWordsClearAtRunStart) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeIoDevice<CsdAcceleration>(&system, CsoTypeAcceleration, 65);
  a->OnRunStart();
  a->SetPendingLevel(2500);
  a->OnTick();
  ASSERT_TRUE(a->IndicatesShake());
  // Starting again must forget the shake of the previous run, which would otherwise show before
  // the first tick.
  a->OnRunStart();
  EXPECT_FALSE(a->IndicatesShake());
  EXPECT_EQ(a->GetShakeHeld(), 0);
}

TEST(Acceleration, TheShakeTextOnlyForTheTotalAxisUnderItsOwnName) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeIoDevice<CsdAcceleration>(&system, CsoTypeAcceleration, 65);
  CxxTString text;
  // The special sentence needs the last argument to be false, the title to be unchanged and the
  // axis to be the total. Each of the following checks breaks one of these.
  a->DescribeTest(text, CsdTestShake, CsdDeviceValue(), false);
  EXPECT_EQ(text.Std(), u"micro:bit is shaken");
  a->DescribeTest(text, CsdTestShake, CsdDeviceValue(), true);
  EXPECT_NE(text.Std(), u"micro:bit is shaken");
  a->SetTitle(CxxTString(u"tilt"));
  a->DescribeTest(text, CsdTestShake, CsdDeviceValue(), false);
  EXPECT_NE(text.Std(), u"micro:bit is shaken");
  auto x = MakeIoDevice<CsdAcceleration>(&system, CsoTypeAcceleration, 65);
  x->SetAxis(CsdAxisX);
  x->DescribeTest(text, CsdTestShake, CsdDeviceValue(), false);
  EXPECT_NE(text.Std(), u"micro:bit is shaken");
}

TEST(LevelInputsArchive, RoundTrips) {
  SceneClasses classes;
  FakeSystemServices services;
  CsdLevel l;
  // Each field gets a different number, so fields read in the wrong order would show.
  l.SetLevel(12.5);
  l.StoreThreshold(20.0);
  l.SetPendingLevel(7.0);
  l.SetInitialLevel(3.0);
  l.SetDecimalPlaces(2);
  CsdLevel l2;
  LoadBytes(l2, StoreBytes(l));
  EXPECT_EQ(l2.GetLevel(), 12.5);
  EXPECT_EQ(l2.GetThreshold(), 20.0);
  EXPECT_EQ(l2.GetPendingLevel(), 7.0);
  EXPECT_EQ(l2.GetInitialLevel(), 3.0);
  EXPECT_EQ(l2.GetDecimalPlaces(), 2);

  CsdAcceleration a;
  a.SetAxis(CsdAxisRoll);
  // No value has to come back as no value and not as an ordinary number.
  a.SetLevel(CsdNoValue);
  CsdAcceleration a2;
  LoadBytes(a2, StoreBytes(a));
  EXPECT_EQ(a2.GetAxis(), CsdAxisRoll);
  EXPECT_TRUE(CsdIsNoValue(a2.GetLevel()));
}

TEST(LevelInputsArchive, Version124HasNoAxisByte) {
  SceneClasses classes;
  FixedSchema schema(124);
  Bytes b = LegacyDevicePart(124, CsoTypeAcceleration, 66, u"pitch");
  // The level comes first, the pending level third and the decimal places last, with nothing after
  // them in this version.
  b.f64(1.0).f64(10.0).f64(2.0).f64(0.0).u32(1);
  CsdAcceleration a;
  a.SetAxis(CsdAxisX);
  a.SetAxis(CsdAxisTotal);  // the constructed axis
  LoadBytes(a, b.b);
  // A pitch device gets the pitch axis when it is initialised, but loading a record without the
  // axis byte does not derive it from kind 66.
  EXPECT_EQ(a.GetAxis(), CsdAxisTotal);  // whatever its kind
  EXPECT_EQ(a.GetKind(), 66);
  EXPECT_EQ(a.GetLevel(), 1.0);
  EXPECT_EQ(a.GetPendingLevel(), 2.0);
  EXPECT_EQ(a.GetDecimalPlaces(), 1);

  // Takes over from the first schema for the rest of the test.
  FixedSchema newer(125);
  Bytes c = LegacyDevicePart(125, CsoTypeAcceleration, 65, u"acceleration");
  // From this version on the axis follows the decimal places as a single byte.
  c.f64(1.0).f64(10.0).f64(2.0).f64(0.0).u32(1).u8(CsdAxisY);
  CsdAcceleration y;
  LoadBytes(y, c.b);
  EXPECT_EQ(y.GetAxis(), CsdAxisY);
}

TEST(LevelInputs, ClonesCopyLevelsAndAxis) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeIoDevice<CsdAcceleration>(&system, CsoTypeAcceleration, 65);
  a->SetAxis(CsdAxisZ);
  a->StoreThreshold(300.0);
  a->SetDecimalPlaces(2);
  // Held by the same deleter as a made device, and declared after the system so that it detaches
  // before the system goes.
  IoDevicePtr<CsoObject> copy(a->Clone());
  auto* c = dynamic_cast<CsdAcceleration*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetAxis(), CsdAxisZ);
  EXPECT_EQ(c->GetThreshold(), 300.0);
  EXPECT_EQ(c->GetDecimalPlaces(), 2);
}

}  // namespace
