/*
 * Checks three outputs that are switched on and off: a flag, a sign with a text and a piezo
 * sounder with a tune. They share a two-step scheme in which SetValue records a request and OnTick
 * makes it current, so the tests set, tick and then read. OnRunStart takes a new flag from
 * undetermined to off. A fake tune player counts the calls the sounder makes, and the archive and
 * clone tests check that stored and copied devices keep their fields.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/devices/onoff_outputs.h"
#include "scene/tests/io_device_support.h"

namespace {

constexpr int32_t kLight = 7;

// A tune player that records what the sounder asks of it.
class FakeTunes final : public CsoTuneServices {
 public:
  // Installs itself for the length of the test and keeps the earlier services, which the
  // destructor puts back. A sounder that may still call the player has to be destroyed before this
  // object.
  FakeTunes() : previous_(CsoSetTuneServices(this)) {}
  ~FakeTunes() override { CsoSetTuneServices(previous_); }
  CaaTuneWAV* CreateTunePlayer() override {
    ++created;
    // The player is only a handle: the address of token_ cast to the expected type. No override
    // here looks through the pointer, and it must not be dereferenced.
    return reinterpret_cast<CaaTuneWAV*>(&token_);
  }
  void DeleteTunePlayer(CaaTuneWAV*) override { ++deleted; }
  bool SetTune(CaaTuneWAV*, const CxxTString& tune, int32_t tempo) override {
    tunes.push_back(tune.Std());
    tempos.push_back(tempo);
    return true;
  }
  void Play(CaaTuneWAV*) override { ++plays; }
  int32_t Stop(CaaTuneWAV*) override {
    ++stops;
    return 1;
  }
  int32_t created = 0, deleted = 0, plays = 0, stops = 0;
  std::vector<std::u16string> tunes;
  std::vector<int32_t> tempos;

 private:
  CsoTuneServices* previous_;
  int token_ = 0;
};

CsdDeviceValue Tune(int32_t state, double tempo, const char16_t* tune) {
  CsdDeviceValue v;
  v.SetNumberAndText(state, tempo, tune);
  return v;
}

TEST(OnOffOutputs, ANewFlagIsUndeterminedUntilTheRunStarts) {
  FakeSystemServices services;
  CscSystem system;
  auto f = MakeIoDevice<CsdFlag>(&system, CsoTypeFlag, kLight);
  // Neither on nor off: the state is a third, undetermined one until OnRunStart makes it off.
  EXPECT_FALSE(f->IsOn());
  EXPECT_FALSE(f->IsOff());
  f->OnRunStart();
  EXPECT_TRUE(f->IsOff());
  f->SetValue(CsdDeviceValue::FromState(1));
  f->OnTick();
  f->OnRunStop();
  EXPECT_TRUE(f->IsOff());
}

TEST(OnOffOutputs, AValueSetDuringAStepTakesEffectAtTheNextTickAndTheLastWins) {
  FakeSystemServices services;
  CscSystem system;
  auto f = MakeIoDevice<CsdFlag>(&system, CsoTypeFlag, kLight);
  auto s = MakeIoDevice<CsdSign>(&system, CsoTypeSign, 27);
  auto t = MakeIoDevice<CsdPiezoTune>(&system, CsoTypePiezoTune, CsdKindPiezoSounder);
  for (CsdOutput* o : {static_cast<CsdOutput*>(f.get()), static_cast<CsdOutput*>(s.get()),
                       static_cast<CsdOutput*>(t.get())}) {
    o->OnRunStart();
    o->SetValue(Tune(0, 100, u"C"));
    // Both requests fall between two ticks. The state stays 0 until OnTick, which applies the
    // second one and clears the pending mark; the pair 1 then 0 further down ends at 0 for the
    // same reason.
    o->SetValue(Tune(1, 100, u"C"));
    EXPECT_EQ(o->GetState(), 0) << o->GetKind();
    o->OnTick();
    EXPECT_EQ(o->GetState(), 1) << o->GetKind();
    EXPECT_EQ(o->GetPending(), 0) << o->GetKind();
    o->SetValue(Tune(1, 100, u"C"));
    o->SetValue(Tune(0, 100, u"C"));
    o->OnTick();
    EXPECT_EQ(o->GetState(), 0) << o->GetKind();
  }
}

TEST(OnOffOutputs, SwitchingOnTwiceInAStepGoesOnOnce) {
  FakeSystemServices services;
  CscSystem system;
  auto f = MakeIoDevice<CsdFlag>(&system, CsoTypeFlag, kLight);
  f->OnRunStart();
  f->SetValue(CsdDeviceValue::FromState(1));
  f->SetValue(CsdDeviceValue::FromState(1));
  f->OnTick();
  // GoesOn marks only the tick of the change: true here, false at the next tick although the flag
  // stays on.
  EXPECT_TRUE(f->GoesOn());
  f->OnTick();
  EXPECT_FALSE(f->GoesOn());
  f->SetValue(CsdDeviceValue::FromState(1));  // already on
  f->OnTick();
  EXPECT_FALSE(f->GoesOn());
}

TEST(OnOffOutputs, AFlagHasNoSettingOfItsOwn) {
  CsdFlag f;
  f.SetState(1);
  // The request for state 0 has no effect, since the state read back is still 1.
  f.SetSetting(CsdDeviceValue::FromState(0));
  CsdDeviceValue v;
  f.GetSetting(v);
  EXPECT_EQ(v.GetKinds(), uint32_t{CsdValueState});
  EXPECT_EQ(v.GetState(), 1);
  CsdDeviceValue t;
  f.GetValueTemplate(t);
  EXPECT_EQ(t.GetKinds(), uint32_t{CsdValueState});
  EXPECT_TRUE(f.IsEqual(CsdDeviceValue(1.0)));
  EXPECT_TRUE(f.IsGreater(CsdDeviceValue(0.0)));
}

TEST(OnOffOutputs, ANewSignSaysText) {
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdSign>(&system, CsoTypeSign, 27);
  EXPECT_EQ(s->GetText().Std(), u"Text");
  s->SetText(CxxTString());
  CsdSign loaded;
  LoadBytes(loaded, StoreBytes(*s));
  EXPECT_TRUE(loaded.GetText().IsEmpty());  // only creation fills it in
}

TEST(OnOffOutputs, ATuneValueCarriesTempoTuneAndState) {
  FakeSystemServices services;
  CscSystem system;
  auto t = MakeIoDevice<CsdPiezoTune>(&system, CsoTypePiezoTune, CsdKindPiezoSounder);
  t->OnRunStart();
  t->SetValue(Tune(1, 120.7, u"CDE"));
  t->OnTick();
  CsdDeviceValue v;
  t->GetValue(v);
  EXPECT_EQ(v.GetKinds(), uint32_t{CsdValueNumber | CsdValueText});
  // The kinds name number and text only, yet the state travels in the value too. It is the state,
  // not the tune, that ValueToText prints.
  EXPECT_EQ(v.GetState(), 1);
  EXPECT_EQ(v.GetNumberField(), 120.0);  // the tempo is truncated
  EXPECT_EQ(v.GetText().Std(), u"CDE");
  CxxTString text;
  t->ValueToText(text, v);
  EXPECT_EQ(text.Std(), u"1");
}

TEST(OnOffOutputs, ATunesTemplateIsATuneValueNotAnLedValue) {
  CsdPiezoTune t;
  CsdDeviceValue v = Tune(1, 90, u"G");
  v.SetLEDsState(1, nullptr);  // whatever the value held before
  v.SetState(0);
  t.GetValueTemplate(v);
  EXPECT_EQ(v.GetKinds(), uint32_t{CsdValueNumber | CsdValueText});
  EXPECT_EQ(v.GetLEDs(), nullptr);
  EXPECT_EQ(v.GetState(), 0);
}

TEST(OnOffOutputs, AMissingTempoKeepsTheDefault) {
  CsdPiezoTune t;
  t.SetValue(Tune(1, CsdNoValue, u"C"));
  EXPECT_EQ(t.GetPendingTempo(), 100);
  // 1e300 does not fit a 32-bit integer, and a plain conversion would be undefined in C++. The
  // check asks only for a positive result, not for a particular number.
  t.SetValue(Tune(1, 1e300, u"C"));
  EXPECT_GT(t.GetPendingTempo(), 0);
}

TEST(OnOffOutputs, TheTunePlaysOnlyInARunOnTheScreenAndOnlyWhenItChanges) {
  FakeSystemServices services;
  FakeTunes tunes;
  CscSystem system;
  system.runMode = 1;
  {
    // Made in an inner block so that the sounder is gone, and its player deleted, before created
    // and deleted are compared at the end.
    auto t = MakeIoDevice<CsdPiezoTune>(&system, CsoTypePiezoTune, CsdKindPiezoSounder);
    t->OnRunStart();
    t->SetValue(Tune(1, 100, u"CDE"));
    t->OnTick();
    EXPECT_EQ(tunes.plays, 1);
    ASSERT_EQ(tunes.tunes.size(), 1u);
    EXPECT_EQ(tunes.tunes[0], u"CDE");
    EXPECT_EQ(tunes.tempos[0], 100);
    t->SetValue(Tune(1, 100, u"CDE"));  // the same again: no restart
    t->OnTick();
    EXPECT_EQ(tunes.plays, 1);
    EXPECT_EQ(t->GetPending(), 0);
    t->SetValue(Tune(1, 140, u"CDE"));
    t->OnTick();
    EXPECT_EQ(tunes.plays, 2);
    t->SetValue(Tune(0, 140, u"CDE"));  // same tune, state 0: stops
    t->OnTick();
    EXPECT_EQ(tunes.stops, 1);
    EXPECT_TRUE(t->IsOff());
    t->OnRunStop();
    // Ending the run stops the player again, even though the sounder is already off.
    EXPECT_EQ(tunes.stops, 2);

    system.runMode = 2;  // a board plays it itself
    t->OnRunStart();
    t->SetValue(Tune(1, 100, u"FGA"));
    t->OnTick();
    EXPECT_EQ(tunes.plays, 2);
    EXPECT_TRUE(t->IsOn());
  }
  EXPECT_EQ(tunes.deleted, tunes.created);
}

TEST(OnOffOutputsArchive, EachClassRoundTrips) {
  SceneClasses classes;
  FakeSystemServices services;
  CsdFlag f;
  f.SetState(1);
  f.SetPendingState(0);
  CsdFlag f2;
  LoadBytes(f2, StoreBytes(f));
  EXPECT_EQ(f2.GetState(), 1);
  EXPECT_EQ(f2.GetPendingState(), 0);
  EXPECT_EQ(f2.GetPending(), 1);

  CsdSign s;
  s.SetText(CxxTString(u"Open"));
  CsdSign s2;
  LoadBytes(s2, StoreBytes(s));
  EXPECT_EQ(s2.GetText().Std(), u"Open");

  CsdPiezoTune t;
  t.SetValue(Tune(1, 80, u"A:4"));
  t.OnTick();
  // No tick follows, so the second tune is still pending. Both halves have to survive the load:
  // A:4 at 80 with state 1 as current, B at 60 as pending.
  t.SetValue(Tune(0, 60, u"B"));
  CsdPiezoTune t2;
  LoadBytes(t2, StoreBytes(t));
  EXPECT_EQ(t2.GetTune().Std(), u"A:4");
  EXPECT_EQ(t2.GetTempo(), 80);
  EXPECT_EQ(t2.GetPendingTune().Std(), u"B");
  EXPECT_EQ(t2.GetPendingTempo(), 60);
  EXPECT_EQ(t2.GetState(), 1);
}

TEST(OnOffOutputs, ClonesCopyStateTextAndTune) {
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdSign>(&system, CsoTypeSign, 27);
  s->SetText(CxxTString(u"Exit"));
  s->SetState(1);
  IoDevicePtr<CsoObject> sc(s->Clone());
  auto* sign = dynamic_cast<CsdSign*>(sc.get());
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->GetText().Std(), u"Exit");
  EXPECT_TRUE(sign->IsOn());

  auto t = MakeIoDevice<CsdPiezoTune>(&system, CsoTypePiezoTune, CsdKindPiezoSounder);
  t->SetValue(Tune(1, 90, u"E"));
  // Moves the tune from pending to current, which is what GetTune and GetTempo read from the
  // clone.
  t->OnTick();
  IoDevicePtr<CsoObject> tc(t->Clone());
  auto* tune = dynamic_cast<CsdPiezoTune*>(tc.get());
  ASSERT_NE(tune, nullptr);
  EXPECT_EQ(tune->GetTune().Std(), u"E");
  EXPECT_EQ(tune->GetTempo(), 90);
}

}  // namespace
