/*
 * Drives switches, on-screen switches and gestures through the steps of a run. A value handed to a
 * device by SetValue or SetPendingState waits until OnTick moves it into the state that GetState,
 * IsOn and IsOff report. The run hooks load or reset those states, and a clock on the system, set
 * by hand, decides when a delayed GoesOn holds. The other tests use the same devices for texts,
 * comparisons, names, kind changes, archives and clones.
 */
#include <gtest/gtest.h>

#include "scene/devices/switch_inputs.h"
#include "scene/kinds/device_kind_table.h"
#include "scene/tests/io_device_support.h"

namespace {

CsdDeviceValue State(int32_t s) {
  return CsdDeviceValue::FromState(s);
}

// A value set during a step shows at the device's next tick; the last of several wins.
void ExpectLastSetWinsAtNextTick(CsdDevice& d, int32_t (*state)(const CsdDevice&)) {
  // The run start gives the device its first state. It is captured rather than assumed, since the
  // helper serves three classes.
  d.OnRunStart();
  const int32_t before = state(d);
  d.SetValue(State(1));
  d.SetValue(State(0));
  d.SetValue(State(1));
  EXPECT_EQ(state(d), before);
  d.OnTick();
  EXPECT_EQ(state(d), 1);
  // The tick uses up the request as well as applying it, so nothing is left pending for the
  // following step.
  EXPECT_EQ(d.GetPending(), 0);
  // Going back to 0 shows that a tick applies the value it was given and does not merely turn the
  // device on.
  d.SetValue(State(0));
  d.OnTick();
  EXPECT_EQ(state(d), 0);
}

TEST(SwitchInputs, ANewSwitchIsUndetermined) {
  // Declared before the system and the device because locals are destroyed in reverse order, so
  // the fake services outlive both.
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdSwitch>(&system, CsoTypeSwitch, 4);
  // A new switch holds state 2, which is neither on nor off, so IsOff is not the opposite of IsOn.
  EXPECT_FALSE(s->IsOn());
  EXPECT_FALSE(s->IsOff());
  CxxTString text;
  s->GetValueText(text);
  EXPECT_EQ(text.Std(), u"?");
}

TEST(SwitchInputs, StateTexts) {
  struct Case {
    const char16_t* text;
    int32_t state;
  };
  // The match is exact: " 1" with its blank gives 2, just like "on" or an empty text. No text is
  // refused, so TextToValue returns true for unknown words too.
  const Case cases[] = {{u"0", 0}, {u"1", 1}, {u"2", 2}, {u"on", 2}, {u"", 2}, {u" 1", 2}};
  CsdSwitch s;
  for (const auto& c : cases) {
    CsdDeviceValue v;
    EXPECT_TRUE(s.TextToValue(v, CxxTString(c.text)));
    EXPECT_EQ(v.GetState(), c.state);
    EXPECT_TRUE(v.Has(CsdValueState));
  }
  // A state outside the known range, such as 7, is shown like the undetermined state 2.
  const std::pair<int32_t, const char16_t*> shown[] = {{0, u"0"}, {1, u"1"}, {2, u"?"}, {7, u"?"}};
  for (const auto& [state, text] : shown) {
    CxxTString out;
    s.ValueToText(out, State(state));
    EXPECT_EQ(out.Std(), text) << state;
  }
}

TEST(SwitchInputs, MomentaryKindsDoNotToggle) {
  FakeSystemServices services;
  // Each pair is a kind and its expected toggle flag: 0 for a contact that springs back, 1 for one
  // that keeps its position.
  const std::pair<int32_t, int32_t> cases[] = {{3, 0},  {6, 0}, {24, 0}, {68, 0},
                                               {69, 0}, {4, 1}, {5, 1},  {7, 1}};
  for (const auto& [kind, toggles] : cases) {
    auto s = MakeIoDevice<CsdSwitch>(nullptr, CsoTypeSwitch, kind);
    EXPECT_EQ(s->GetToggles(), toggles) << kind;
  }
  auto button = MakeIoDevice<CsdUserSwitch>(nullptr, CsoTypeUserSwitch, CsdKindScreenButton);
  auto sw = MakeIoDevice<CsdUserSwitch>(nullptr, CsoTypeUserSwitch, CsdKindScreenSwitch);
  EXPECT_EQ(button->GetToggles(), 0);
  EXPECT_EQ(sw->GetToggles(), 1);
}

TEST(SwitchInputs, AValueSetDuringAStepTakesEffectAtTheNextTickAndTheLastWins) {
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdSwitch>(&system, CsoTypeSwitch, 4);
  // GetState belongs to the concrete class, so each call brings its own reader. A lambda without
  // captures converts to the plain function pointer the helper takes, and the cast holds because
  // the helper passes back the very device it was given.
  ExpectLastSetWinsAtNextTick(
      *s, [](const CsdDevice& d) { return static_cast<const CsdSwitch&>(d).GetState(); });
  auto u = MakeIoDevice<CsdUserSwitch>(&system, CsoTypeUserSwitch, CsdKindScreenSwitch);
  ExpectLastSetWinsAtNextTick(
      *u, [](const CsdDevice& d) { return static_cast<const CsdUserSwitch&>(d).GetState(); });
  auto g = MakeIoDevice<CsdGesture>(&system, CsoTypeGesture, 79);
  ExpectLastSetWinsAtNextTick(
      *g, [](const CsdDevice& d) { return static_cast<const CsdGesture&>(d).GetState(); });
}

TEST(SwitchInputs, TheBoardsStateIsCommittedAtTheNextTick) {
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdSwitch>(&system, CsoTypeSwitch, 4);
  s->OnRunStart();
  // The board's route skips SetValue but obeys the same rule: the switch is not on before the
  // tick.
  s->SetPendingState(1);
  EXPECT_FALSE(s->IsOn());
  s->OnTick();
  EXPECT_TRUE(s->IsOn());
}

TEST(SwitchInputs, LeavingTheUndeterminedStateDoesNotRestartTheDelay) {
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdSwitch>(&system, CsoTypeSwitch, 4);
  s->SetState(1);  // from 2
  EXPECT_TRUE(s->IsOn());
  EXPECT_FALSE(s->GoesOn());
  EXPECT_EQ(s->GetTiming(), 0);
  // From 1 to 0 both ends are determined, so this counts as a transition, unlike the move from 2
  // above.
  s->SetState(0);
  EXPECT_TRUE(s->GoesOff());  // delay 0: held at once
  s->SetState(0);
  EXPECT_FALSE(s->GoesOff());  // held for that one step only
}

TEST(SwitchInputs, TheDelayHoldsForOneStepOnceItHasElapsed) {
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdSwitch>(&system, CsoTypeSwitch, 4);
  s->SetDelayLength(300);
  s->OnRunStart();  // 2 -> 0, no timing
  // The tick below turns the switch on and starts the delay. At clock 299 it is one short of 300,
  // and at exactly 300 it counts as elapsed, so the bound is inclusive.
  s->SetValue(State(1));
  s->OnTick();
  EXPECT_FALSE(s->GoesOn());
  system.runClock = 299;
  s->OnTick();
  EXPECT_FALSE(s->GoesOn());
  system.runClock = 300;
  s->OnTick();
  EXPECT_TRUE(s->GoesOn());
  EXPECT_TRUE(s->StaysOn());
  system.runClock = 400;
  s->OnTick();
  EXPECT_FALSE(s->GoesOn());
}

TEST(SwitchInputs, RunHooksSetTheStates) {
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdSwitch>(&system, CsoTypeSwitch, 4);
  // The setting is the state a run begins with: it reads back as 1 before the run and becomes the
  // live state at OnRunStart.
  s->SetSetting(State(1));
  CsdDeviceValue setting;
  s->GetSetting(setting);
  EXPECT_EQ(setting.GetState(), 1);
  s->OnRunStart();
  EXPECT_TRUE(s->IsOn());
  s->SetPendingState(0);
  s->OnHardwareStart();  // a board run begins with the state last delivered
  EXPECT_TRUE(s->IsOff());
  EXPECT_EQ(s->GetPending(), 0);
  // A set still waiting when the run stops is dropped: the switch stays off and no request is
  // carried into a later run.
  s->SetValue(State(1));
  s->OnRunStop();
  EXPECT_TRUE(s->IsOff());
  EXPECT_EQ(s->GetPending(), 0);

  auto u = MakeIoDevice<CsdUserSwitch>(&system, CsoTypeUserSwitch, CsdKindScreenSwitch);
  u->SetInitialState(1);
  u->OnRunStart();
  u->OnHardwareStart();  // not fed by the board: keeps its initial state
  EXPECT_TRUE(u->IsOn());
}

TEST(SwitchInputs, ComparisonsUseTheStateAsAValue) {
  CsdSwitch s;
  s.SetState(1);
  // State 1 takes part as the number 1.0, so it is above 0.0 and differs from 0.5.
  EXPECT_TRUE(s.IsGreater(CsdDeviceValue(0.0)));
  EXPECT_FALSE(s.IsLess(CsdDeviceValue(0.0)));
  EXPECT_TRUE(s.IsEqual(CsdDeviceValue(1.0)));
  EXPECT_TRUE(s.IsNotEqual(CsdDeviceValue(0.5)));
  EXPECT_FALSE(s.IsEqual(CsdDeviceValue()));  // an empty operand is never true
  EXPECT_FALSE(s.IsNotEqual(CsdDeviceValue()));
  FakeSystemServices services;
  auto other = MakeIoDevice<CsdSwitch>(nullptr, CsoTypeSwitch, 4);
  other->SetState(1);
  CsdDeviceValue ref;
  // The operand holds nothing but a reference, which stands for the value of the other switch: 1
  // meets 1.
  ref.SetReference(other.get());
  EXPECT_TRUE(s.IsEqual(ref));
}

TEST(SwitchInputs, DisplayNamesShowThePinOfButtonsAndNamesakes) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeIoDevice<CsdSwitch>(&system, CsoTypeSwitch, CsdKindButton);
  a->SetPin(1, CxxTString(u"A"), 0);
  EXPECT_EQ(a->GetDisplayName().Std(), u"button A");
  auto s = MakeIoDevice<CsdSwitch>(&system, CsoTypeSwitch, 3);
  s->SetPin(1, CxxTString(u"1"), 0);
  EXPECT_EQ(s->GetDisplayName().Std(), u"push button");
  // With a namesake the bare kind name is no longer enough, so the longer stored name is shown.
  // The button above shows its pin even without one.
  s->SetNamesakes(2);
  EXPECT_EQ(s->GetDisplayName().Std(), s->GetStoredDisplayName().Std());
  EXPECT_NE(s->GetDisplayName().Std(), u"push button");
}

TEST(SwitchInputs, ScreenButtonBecomesAScreenSwitchByName) {
  FakeSystemServices services;
  CscSystem system;
  auto u = MakeIoDevice<CsdUserSwitch>(&system, CsoTypeUserSwitch, CsdKindScreenButton);
  ASSERT_EQ(u->GetKindName().Std(), u"screen button");
  // The title contains the word of the old kind. The change swaps that word and keeps the rest, so
  // "My Button" becomes "My Switch".
  u->SetTitle(CxxTString(u"My Button"));
  EXPECT_TRUE(u->SetKind(true));
  EXPECT_EQ(u->GetKind(), CsdKindScreenSwitch);
  EXPECT_EQ(u->GetToggles(), 1);
  EXPECT_EQ(u->GetKindName().Std(), u"screen switch");
  EXPECT_EQ(u->GetTitle().Std(), u"My Switch");
  // Asking for the kind the device already has returns false, which tells the caller that nothing
  // changed.
  EXPECT_FALSE(u->SetKind(true));
  EXPECT_TRUE(u->SetKind(false));
  EXPECT_EQ(u->GetKindName().Std(), u"screen button");
  EXPECT_EQ(u->GetToggles(), 0);
  ASSERT_FALSE(services.refreshedFor.empty());
  EXPECT_EQ(services.refreshedFor.back(), u.get());
}

TEST(SwitchInputs, AGestureSpeaksOfTheMicrobit) {
  FakeSystemServices services;
  CscSystem system;
  auto g = MakeIoDevice<CsdGesture>(&system, CsoTypeGesture, 79);
  EXPECT_EQ(g->GetSubjectName().Std(), u"micro:bit");
  EXPECT_FALSE(g->IndicatesShake());
  g->SetKind(85);
  EXPECT_EQ(g->GetKind(), 85);
  EXPECT_EQ(g->GetKindName().Std(), CsdKindTable::KindName(85));
  EXPECT_EQ(g->GetTitle().Std(), CsdKindTable::KindName(85));  // the title followed the name
  // A title that no longer equals the kind name is the user's own, so the next kind change renames
  // the kind and leaves the title alone.
  g->SetTitle(CxxTString(u"wobble"));
  g->SetKind(80);
  EXPECT_EQ(g->GetKindName().Std(), CsdKindTable::KindName(80));
  EXPECT_EQ(g->GetTitle().Std(), u"wobble");
  EXPECT_EQ(g->GetSubjectName().Std(), u"micro:bit");
}

TEST(SwitchInputsArchive, EachClassRoundTrips) {
  SceneClasses classes;
  FakeSystemServices services;
  CsdSwitch s;
  s.SetState(1);
  // The pending state differs from the state and the initial state, so a swap with either in the
  // archive would show.
  s.SetPendingState(0);
  s.SetInitialState(1);
  CsdSwitch s2;
  LoadBytes(s2, StoreBytes(s));
  EXPECT_EQ(s2.GetState(), 1);
  EXPECT_EQ(s2.GetToggles(), 1);
  EXPECT_EQ(s2.GetPendingState(), 0);
  EXPECT_EQ(s2.GetInitialState(), 1);
  EXPECT_EQ(s2.GetPending(), 1);

  auto u = MakeIoDevice<CsdUserSwitch>(nullptr, CsoTypeUserSwitch, CsdKindScreenButton);
  u->SetStyle(3);
  u->SetInitialState(1);
  CsdUserSwitch u2;
  LoadBytes(u2, StoreBytes(*u));
  EXPECT_EQ(u2.GetStyle(), 3);
  EXPECT_EQ(u2.GetToggles(), 0);
  EXPECT_EQ(u2.GetInitialState(), 1);
  EXPECT_EQ(u2.GetKind(), CsdKindScreenButton);

  CsdGesture g;
  g.SetState(0);
  g.SetInitialState(1);
  CsdGesture g2;
  const auto bytes = StoreBytes(g);
  LoadBytes(g2, bytes);
  EXPECT_EQ(g2.GetState(), 0);
  EXPECT_EQ(g2.GetReserved(), 1);
  EXPECT_EQ(g2.GetInitialState(), 1);
  // State, reserved, pending state, initial state close the record.
  ASSERT_GE(bytes.size(), 16u);
  // The last 16 bytes are four 32-bit fields with the low byte first, so offsets 0, 4, 8 and 12
  // hold their small values. The 2 is the pending state of a gesture that was never given one.
  const uint8_t* tail = bytes.data() + bytes.size() - 16;
  EXPECT_EQ(tail[0], 0);
  EXPECT_EQ(tail[4], 1);
  EXPECT_EQ(tail[8], 2);
  EXPECT_EQ(tail[12], 1);
}

TEST(SwitchInputs, ClonesCopyTheStates) {
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdSwitch>(&system, CsoTypeSwitch, 3);
  s->SetState(1);
  s->SetInitialState(1);
  IoDevicePtr<CsoObject> copy(s->Clone());
  auto* c = dynamic_cast<CsdSwitch*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetState(), 1);
  EXPECT_EQ(c->GetInitialState(), 1);
  // A plain CsdSwitch has the toggle flag 1, so the 0 here shows that the clone took over the flag
  // of kind 3.
  EXPECT_EQ(c->GetToggles(), 0);
  EXPECT_EQ(c->GetKind(), 3);
  EXPECT_EQ(c->GetOwner(), &system);

  auto g = MakeIoDevice<CsdGesture>(&system, CsoTypeGesture, 81);
  g->SetInitialState(1);
  IoDevicePtr<CsoObject> gc(g->Clone());
  auto* gg = dynamic_cast<CsdGesture*>(gc.get());
  ASSERT_NE(gg, nullptr);
  EXPECT_EQ(gg->GetInitialState(), 1);
  EXPECT_EQ(gg->GetKind(), 81);
}

}  // namespace
