/*
 * Exercises devices whose on state is set by hand, while fake services supply the clock and
 * defaults and count the calls made to them. The delay tests move the run clock and call
 * UpdateDelay between checks, since a held switch-on lasts only until the next update. The archive
 * tests load records built by hand under a fixed schema, and the sound tests drive OnTick against
 * a media fake. Devices made with a system are detached before their test ends.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/services/media_services.h"
#include "scene/tests/scene_fakes.h"

namespace {

class RecordingDevice final : public TestDevice {
 public:
  void SetDecimalPlaces(int32_t places) override { placesSet = places; }
  // Starts at -99 because -1 is itself an answer for decimal places, so a call that passed -1 can
  // be told from no call.
  int32_t placesSet = -99;
};

// Creation takes two steps: the constructor makes an empty device, and Initialise gives it its
// system, type and kind. The system may be null, as in several tests below.
std::unique_ptr<RecordingDevice> MakeDevice(CscSystem* system, int32_t type, int32_t kind) {
  auto d = std::make_unique<RecordingDevice>();
  CsoCreateInfo info;
  info.system = system;
  info.objectType = type;
  info.kind = kind;
  d->Initialise(info);
  return d;
}

class FakeBoard final : public CsoBoardServices {
 public:
  FakeBoard() : previous_(CsoSetBoardServices(this)) {}
  ~FakeBoard() override { CsoSetBoardServices(previous_); }
  const char16_t* GetTestPhrase(const CsdDevice*, int32_t n) override {
    // Only test 1 has board wording; the null for the others sends the device back to its own
    // phrases.
    return n == 1 ? u"the %u detects white" : nullptr;
  }

 private:
  CsoBoardServices* previous_;
};

TEST(Device, NewDevicesTakeTheSystemDefaults) {
  FakeSystemServices services;
  CscSystem system;
  system.defaultOnDelay = 250;
  system.defaultPlaces = 2;
  auto d = MakeDevice(&system, CsoTypeSwitch, 3);
  EXPECT_EQ(d->GetDelayLength(), 250u);
  // The default arrives through the virtual SetDecimalPlaces, so a derived device decides for
  // itself where to keep it.
  EXPECT_EQ(d->placesSet, 2);
  // All 21 phrase slots start empty; default wordings are looked up when a text is asked for and
  // are not copied into the device.
  for (int32_t n = 0; n <= 20; ++n) EXPECT_TRUE(d->StoredPhrase(n).IsEmpty());
  EXPECT_TRUE(d->HasProperties());
  EXPECT_TRUE(d->IsOperable());
  d->Detach();
  EXPECT_EQ(services.dialogCloses, 1);
}

TEST(Device, ADelayOfZeroHoldsForTheStepOfTheChangeOnly) {
  FakeSystemServices services;
  CscSystem system;
  auto d = MakeDevice(&system, CsoTypeSwitch, 3);
  d->state = 1;
  // With a delay of 0 the held and request words are set inside this call, without waiting for an
  // update.
  d->StartDelay(true);
  EXPECT_EQ(d->GetHeld(), 1);
  EXPECT_EQ(d->GetOnRequest(), 1);
  EXPECT_TRUE(d->GoesOn());
  EXPECT_TRUE(d->StaysOn());
  EXPECT_FALSE(d->GoesOff());
  // The next update ends the step: both words fall back to 0, and GoesOn is false although the
  // state is still 1.
  d->UpdateDelay();
  EXPECT_EQ(d->GetHeld(), 0);
  EXPECT_EQ(d->GetOnRequest(), 0);
  EXPECT_FALSE(d->GoesOn());
  d->Detach();
}

TEST(Device, TheOnDelayRunsOnTheRunClock) {
  FakeSystemServices services;
  CscSystem system;
  system.defaultOnDelay = 500;
  system.runClock = 0xFFFFFF00u;  // the delay also spans the wrap of the clock
  auto d = MakeDevice(&system, CsoTypeSwitch, 3);
  d->StartDelay(true);
  EXPECT_EQ(d->GetTiming(), 1);
  EXPECT_EQ(d->GetHeld(), 0);
  // The clock starts 256 ms before its wrap, so adding 499 leaves it at 243. The elapsed time must
  // still come out as 499, one short of the delay of 500.
  system.runClock += 499;
  d->UpdateDelay();
  EXPECT_EQ(d->GetHeld(), 0);
  // Exactly 500 ms have now passed, and the limit itself counts as reached. Timing ends in the
  // same update that sets the held word.
  system.runClock += 1;
  d->UpdateDelay();
  EXPECT_EQ(d->GetHeld(), 1);
  EXPECT_EQ(d->GetTiming(), 0);
  // After a real delay too, the held word lasts for one update only.
  d->UpdateDelay();
  EXPECT_EQ(d->GetHeld(), 0);
  d->StartDelay(false);  // a change that does not count as switching on
  EXPECT_EQ(d->GetHeld(), 0);
  EXPECT_EQ(d->GetOnRequest(), 0);
  d->Detach();
}

TEST(Device, RunStartAndStopClearTheRunWords) {
  FakeSystemServices services;
  auto d = MakeDevice(nullptr, CsoTypeSwitch, 3);
  d->StartDelay(true);
  // Pending is set and the changed word cleared beforehand, so the 0 and the 1 read below must
  // come from OnRunStart.
  d->SetPending(1);
  d->SetChanged(0);
  d->OnRunStart();
  EXPECT_EQ(d->GetHeld(), 0);
  EXPECT_EQ(d->GetPending(), 0);
  EXPECT_EQ(d->GetOnRequest(), 0);
  EXPECT_EQ(d->GetChanged(), 1);
  d->StartDelay(true);
  d->OnRunStop();
  EXPECT_EQ(d->GetHeld(), 0);
}

TEST(Device, PhrasesFallBackToTheKindThenToRowZero) {
  FakeSystemServices services;
  auto d = MakeDevice(nullptr, CsoTypeSwitch, 3);
  // Nothing is stored in the device yet, so this wording comes from the defaults of kind 3.
  EXPECT_EQ(d->GetPhraseText(1).Std(), u"the %u is pressed");
  EXPECT_EQ(d->GetPhraseText(7).Std(), u"the %u is greater than %v");  // row 0
  EXPECT_EQ(d->GetPhraseText(0).Std(), u"the %u condition?");
  // A number outside the table is answered like 0, with the general condition text.
  EXPECT_EQ(d->GetPhraseText(99).Std(), u"the %u condition?");
  // A phrase stored in the device comes before every default.
  d->SetPhrase(1, CxxTString(u"the %u is down"));
  EXPECT_EQ(d->GetPhraseText(1).Std(), u"the %u is down");
  // The plain lookup shows the gap, an empty text for test 7 of kind 3. The variant with the base
  // falls through to row 0, even for a kind such as 200.
  EXPECT_EQ(CsdDevice::DefaultPhrase(7, 3).Std(), u"");
  EXPECT_EQ(CsdDevice::DefaultPhraseOrBase(7, 200).Std(), u"the %u is greater than %v");
}

TEST(Device, TheBoardFaceWordsTestsFirst) {
  FakeSystemServices services;
  FakeBoard board;
  auto d = MakeDevice(nullptr, CsoTypeSwitch, 23);
  // The board is asked before the defaults. It answers null for test 2, so that text comes from
  // the device's kind.
  EXPECT_EQ(d->GetPhraseText(1).Std(), u"the %u detects white");
  EXPECT_EQ(d->GetPhraseText(2).Std(), u"it is dark %w");
}

TEST(Device, ExpandingPlaceholders) {
  struct Case {
    const char16_t* phrase;
    const char16_t* name;
    // Compared with the name to choose the article: for the base button, the name button A loses
    // its leading the.
    const char16_t* base;
    const char16_t* pin;
    const char16_t* value;
    // The short form leaves out the subject and the value, for places that show those separately.
    bool shortForm;
    const char16_t* text;
  };
  // The rows cover one rule or exception each. A full text drops the blank that an empty pin would
  // leave at its end, and push button is shortened to button whether it comes from the name or
  // from the phrase. In the short form a pin directly after the subject stays, as in at 3 is, but
  // a later one goes, as in reading is.
  const Case cases[] = {
      {u"it is darker than %v %w", u"light level", u"light level", u"at input 1", u"5", true,
       u"is darker than"},
      {u"the %u angle is equal to %v", u"servo", u"servo", u"", u"90", true, u"angle is equal to"},
      {u"the %u is pressed", u"switch", u"switch", u"", u"", true, u"is pressed"},
      {u"the %u is pressed", u"switch", u"switch", u"", u"", false, u"the switch is pressed"},
      {u"the %u is %v", u"temperature", u"temperature", u"", u"20", false,
       u"the temperature is 20"},
      {u"it is darker than %v %w", u"light level", u"light level", u"at input 1", u"5", false,
       u"it is darker than 5 at input 1"},
      {u"it is hot %w", u"temperature", u"temperature", u"", u"", false, u"it is hot"},
      {u"the %u is pressed", u"button A", u"button", u"", u"", false, u"button A is pressed"},
      {u"the %u is pressed", u"push button at 1", u"push button", u"", u"", false,
       u"the button at 1 is pressed"},
      {u"when the %u push button is on", u"x", u"x", u"", u"", false, u"when the x button is on"},
      {u"the %u reading %w is %v", u"meter", u"meter", u"at 3", u"1", true, u"reading is"},
      {u"the %u %w is %v", u"switch", u"switch", u"at 3", u"1", true, u"at 3 is"},
      {u"the micro:bit is shaken", u"shaken", u"shaken", u"", u"", true, u"is shaken"},
  };
  for (const Case& c : cases) {
    CxxTString out;
    CsdDevice::ExpandPhrase(out, CxxTString(c.phrase), CxxTString(c.name), CxxTString(c.base),
                            CxxTString(c.pin), CxxTString(c.value), c.shortForm);
    // The phrase is printed on failure, because several rows share the same names and values.
    EXPECT_EQ(out.Std(), c.text) << CxxTString(c.phrase).ToStdString();
  }
}

TEST(Device, DescribeTestNamesThePinOnlyWhenAnotherDeviceSaysTheSame) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeDevice(&system, CsoTypeSwitch, 23);
  a->SetPin(1, CxxTString(u"1"), 0);
  CxxTString out;
  // Only one device of this kind exists yet, so the wording is unique and the pin is left out.
  a->DescribeTest(out, 1, CsdDeviceValue(), false);
  EXPECT_EQ(out.Std(), u"it is light");
  // A second device with the same wording makes the text ambiguous. The description of the first
  // one gains its pin although nothing in that device was changed.
  auto b = MakeDevice(&system, CsoTypeSwitch, 23);
  b->SetPin(2, CxxTString(u"2"), 0);
  a->DescribeTest(out, 1, CsdDeviceValue(), false);
  EXPECT_EQ(out.Std(), u"it is light at input 1");
  // The short form leaves the pin out even while the wordings collide.
  a->DescribeTest(out, 1, CsdDeviceValue(), true);
  EXPECT_EQ(out.Std(), u"is light");
  a->Detach();
  b->Detach();
}

TEST(Device, DescribeTestWritesOperands) {
  FakeSystemServices services;
  CscSystem system;
  auto level = MakeDevice(&system, CsoTypeLevel, 18);
  auto timer = MakeDevice(&system, CsoTypeTimer, 13);
  CxxTString out;
  CsdDeviceValue ref;
  // An operand that refers to another device is written as that device's name in brackets.
  ref.SetReference(timer.get());
  level->DescribeTest(out, 9, ref, false);
  EXPECT_EQ(out.Std(), u"the temperature is (timer)");
  // An object that is no device has no name to offer here, so a question mark takes its place in
  // the brackets.
  CsoObject plain;
  ref.SetReference(&plain);
  level->DescribeTest(out, 9, ref, false);
  EXPECT_EQ(out.Std(), u"the temperature is (?)");
  level->DescribeTest(out, 9, CsdDeviceValue(21.5), false);
  EXPECT_EQ(out.Std(), u"the temperature is 21.5");

  auto gate = MakeDevice(&system, CsoTypeGate, 44);
  gate->DescribeTest(out, 1, CsdDeviceValue(), false);
  EXPECT_EQ(out.Std(), u"the AND gate output is high");
  // The title replaces the whole default subject, including the word output.
  gate->SetTitle(CxxTString(u"safety"));
  gate->DescribeTest(out, 1, CsdDeviceValue(), false);
  EXPECT_EQ(out.Std(), u"the safety is high");

  auto port = MakeDevice(&system, CsoTypeOutPort, 59);
  // Base 16 makes the port write its bits in hexadecimal with a leading ampersand: 255 becomes
  // &FF.
  port->portBase = 16;
  CsdDeviceValue bits;
  bits.SetBits(255);
  port->DescribeTest(out, 9, bits, false);
  EXPECT_EQ(out.Std(), u"the OUT port is equal to &FF");
  for (auto* d : {level.get(), timer.get(), gate.get(), port.get()}) d->Detach();
}

TEST(Device, ChangingAPhraseToItsOwnTextStillRefreshesTheModules) {
  FakeSystemServices services;
  CscSystem system;
  auto d = MakeDevice(&system, CsoTypeSwitch, 3);
  d->SetPhrase(1, CxxTString(u"the %u is down"));
  d->SetChanged(0);
  // SetPhrase may already have caused refreshes; emptying the list lets the count below show
  // ChangePhrase alone.
  services.refreshedFor.clear();
  d->ChangePhrase(1, u"the %u is down");
  EXPECT_EQ(d->GetChanged(), 1);
  EXPECT_EQ(services.refreshedFor.size(), 1u);
  // Neither the old nor the new text holds the pin placeholder, so other devices need not compare
  // their phrases.
  EXPECT_EQ(services.deviceFanOuts, 0);
  d->ChangePhrase(1, u"the %u is down %w");
  EXPECT_EQ(d->StoredPhrase(1).Std(), u"the %u is down %w");
  EXPECT_EQ(services.deviceFanOuts, 1);  // a pin phrase came in: others may now collide
  // Null empties the stored phrase, which hands the wording back to the defaults.
  d->ChangePhrase(1, nullptr);
  EXPECT_TRUE(d->StoredPhrase(1).IsEmpty());
  EXPECT_EQ(services.deviceFanOuts, 2);  // and went again
  d->Detach();
}

TEST(Device, SamePhrasesFindsPinPhrasesWordedAlike) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeDevice(&system, CsoTypeSwitch, 23);
  auto b = MakeDevice(&system, CsoTypeSwitch, 23);
  auto c = MakeDevice(&system, CsoTypeSwitch, 3);
  a->SetChanged(0);
  // A device compared with itself answers true but is not marked changed, so a fan-out over all
  // devices leaves its sender alone.
  EXPECT_TRUE(a->SamePhrases(a.get(), 1));
  EXPECT_EQ(a->GetChanged(), 0);
  EXPECT_TRUE(a->SamePhrases(b.get(), 1));
  // Another device with the same pin phrase has to be marked, because its texts may now need the
  // pin to stay distinct.
  EXPECT_EQ(a->GetChanged(), 1);
  // With all phrases compared, one match would be enough for true; kinds 23 and 3 have none.
  EXPECT_FALSE(a->SamePhrases(c.get(), CsdAllPhrases));
  EXPECT_TRUE(a->SamePhrases(b.get(), CsdAllPhrases));
  for (auto* d : {a.get(), b.get(), c.get()}) d->Detach();
}

TEST(Device, DefaultsOfTheValueInterface) {
  FakeSystemServices services;
  CsdDevice d;
  CxxTString text(u"0");
  // The plain device knows only the entries 0 and 1, so a step up from 1 returns to 0. An empty
  // text starts at 0 and is not stepped further.
  d.StepEntryText(text, 1);
  EXPECT_EQ(text.Std(), u"1");
  d.StepEntryText(text, 1);
  EXPECT_EQ(text.Std(), u"0");
  text.Clear();
  d.StepEntryText(text, 1);
  EXPECT_EQ(text.Std(), u"0");
  CsdEntryFormat format;
  EXPECT_EQ(d.GetEntryChars(format), 0x8000u);
  EXPECT_EQ(format.allowedChars.Std(), u"01");
  // A number counts as different from the plain device's value, while an empty value does not.
  EXPECT_TRUE(d.DiffersFromValue(CsdDeviceValue(1.0)));
  EXPECT_FALSE(d.DiffersFromValue(CsdDeviceValue()));
  CsdDeviceValue ref;
  d.GetReferenceValue(ref);
  EXPECT_EQ(ref.GetKinds(), 1u);
  EXPECT_EQ(ref.GetNumberField(), 0.0);
  // The on value is a state and the reference value above a number, which is why their kinds words
  // differ, 4 against 1.
  CsdDeviceValue on;
  EXPECT_EQ(d.GetOnValue(on).GetState(), 1);
  EXPECT_EQ(on.GetKinds(), 4u);
  CsdDeviceValue cleared(2.0);
  // The call answers true but takes nothing over: the earlier 2.0 is cleared and the 5 is not
  // stored.
  EXPECT_TRUE(d.TextToValue(cleared, CxxTString(u"5")));
  EXPECT_EQ(cleared.GetKinds(), 0u);
  EXPECT_FALSE(d.IsOn());
  EXPECT_FALSE(d.RunsForwards());
  EXPECT_EQ(d.GetMaximum(), 1.0);
  EXPECT_EQ(d.GetDecimalPlaces(), -1);
}

TEST(Device, EditingPhrasesRecordsTheEditOnOk) {
  FakeSystemServices services;
  CscSystem system;
  auto d = MakeDevice(&system, CsoTypeSwitch, 3);
  d->EditPhrases();
  EXPECT_EQ(services.editsNoted, 1);
  // From here the dialog answers as if it had been cancelled, so the number of noted edits has to
  // stay at 1.
  services.editAnswer = false;
  d->EditPhrases();
  EXPECT_EQ(services.editsNoted, 1);
  d->Detach();
}

TEST(DeviceArchive, RoundTripsWordsPhrasesAndSounds) {
  SceneClasses classes;
  FakeSystemServices services;
  auto d = MakeDevice(nullptr, CsoTypeSwitch, 4);
  d->SetTitle(CxxTString(u"door"));
  d->SetDelayLength(1500);
  d->SetPending(1);
  // Each phrase gets its own number as text, so one that is stored or read in the wrong order
  // fails under that number.
  for (int32_t n = 0; n <= 20; ++n) {
    const std::string s = "phrase " + std::to_string(n);
    d->SetPhrase(n, CxxTString(std::u16string(s.begin(), s.end())));
  }
  // The last sound entry is used, so an error in any entry before it would also shift this
  // operand.
  d->StateSounds().Entry(17).Operand().SetNumber(42);
  RecordingDevice copy;
  LoadBytes(copy, StoreBytes(*d));
  EXPECT_EQ(copy.GetTitle().Std(), u"door");
  EXPECT_EQ(copy.GetDelayLength(), 1500u);
  EXPECT_EQ(copy.GetPending(), 1);
  for (int32_t n = 0; n <= 20; ++n) EXPECT_EQ(copy.StoredPhrase(n), d->StoredPhrase(n)) << n;
  EXPECT_EQ(copy.StateSounds().Entry(17).Operand().GetNumberField(), 42);
  EXPECT_EQ(copy.StateSounds().Entry(17).GetTestKind(), 20);
}

// A device record of an older document: entity part, state sounds, words, phrases.
Bytes OldDevice(int32_t soundEntries, int32_t phraseTexts, bool valueTail, bool shortCount) {
  // The parameters choose how many sounds and phrases follow and which layout variant is written,
  // so each schema test can describe its own record.
  Bytes b;
  b.null().u16(1).u16(3).u32(1).u32(0).null().null().null();  // object part
  if (shortCount)
    b.u16(0);  // reference array, counted in 16 bits up to 121
  else
    b.u32(0);
  b.u32(0xFFFFFFFF).str(u"").u32(0).str(u"push button").str(u"go").u32(1).str(u"go");
  for (int32_t i = 0; i < soundEntries; ++i) {
    // The eighth stored entry is marked with test kind 30 and the others with 1. A test can then
    // see in which slot of the device that entry landed.
    b.u16(i == 7 ? 30 : 1).null().u16(1).f64(7.5);
    if (valueTail) b.null().u8(0);  // the operand's LED content and boolean (129+)
  }
  // The third of these six words is the delay length, which the schema 130 test reads back as 100.
  b.u32(0).u32(0).u32(100).u32(0).u32(0).u32(0);
  // The texts run pa, pb, pc in stream order, so the letter tells the position a phrase was read
  // from: the 20th is pt.
  for (int32_t i = 0; i < phraseTexts; ++i) b.str(u"p" + std::u16string(1, char16_t(u'a' + i)));
  return b;
}

TEST(DeviceArchive, Schema130LeavesPhrases19And20Empty) {
  SceneClasses classes;
  FixedSchema schema(130);
  RecordingDevice d;
  // Put there before loading: a phrase that the record does not hold must be emptied, not left
  // over from earlier use.
  d.SetPhrase(19, CxxTString(u"stale"));
  // Sounds 0-6, 7, 8-15; phrases: fallback, 1-9, 18, 10, 11, 12-17.
  LoadBytes(d, OldDevice(16, 19, true, false).b);
  EXPECT_EQ(d.GetTitle().Std(), u"go");
  EXPECT_EQ(d.GetDelayLength(), 100u);
  EXPECT_EQ(d.StoredPhrase(0).Std(), u"pa");
  EXPECT_EQ(d.StoredPhrase(9).Std(), u"pj");
  // Phrase 18 is stored between 9 and 10, so it gets the eleventh text, pk. Phrase 10 follows with
  // pl, and phrase 17 ends the record with ps.
  EXPECT_EQ(d.StoredPhrase(18).Std(), u"pk");
  EXPECT_EQ(d.StoredPhrase(10).Std(), u"pl");
  EXPECT_EQ(d.StoredPhrase(17).Std(), u"ps");
  EXPECT_TRUE(d.StoredPhrase(19).IsEmpty());
  EXPECT_TRUE(d.StoredPhrase(20).IsEmpty());
  // The stored phrase is empty after loading, so the text shown is the default wording of test 19.
  EXPECT_EQ(d.GetPhraseText(19).Std(), u"the %u indicates shake");
  EXPECT_EQ(d.StateSounds().Entry(7).GetTestKind(), 30);
}

TEST(DeviceArchive, Schema133ReadsPhrase19AndSeventeenSounds) {
  SceneClasses classes;
  FixedSchema schema(133);
  RecordingDevice d;
  // This record ends at phrase 19, so 20 is the one that loading has to clear.
  d.SetPhrase(20, CxxTString(u"stale"));
  // Sounds 0-6, 7, 8-15, 16; phrases: fallback, 1-9, 18, 10-17, 19.
  LoadBytes(d, OldDevice(17, 20, true, false).b);
  EXPECT_EQ(d.StoredPhrase(19).Std(), u"pt");
  EXPECT_TRUE(d.StoredPhrase(20).IsEmpty());
  EXPECT_EQ(d.StateSounds().Entry(16).GetTestKind(), 1);   // read from the file
  EXPECT_EQ(d.StateSounds().Entry(17).GetTestKind(), 20);  // not in it
}

TEST(DeviceArchive, Schema120ReadsFifteenSoundEntries) {
  SceneClasses classes;
  FixedSchema schema(120);
  RecordingDevice d;
  // Sounds 0-6, 8-15; phrases: fallback, 1-9, 10, 11, 12-17.
  LoadBytes(d, OldDevice(15, 18, false, true).b);
  // Slot 7 belongs to test kind 18, as the table of shared entries below shows, and keeps that
  // kind when the record skips it.
  EXPECT_EQ(d.StateSounds().Entry(7).GetTestKind(), 18);  // not in the file
  EXPECT_EQ(d.StateSounds().Entry(8).GetTestKind(), 30);  // the 8th stored entry
  EXPECT_EQ(d.StateSounds().Entry(16).GetTestKind(), 19);
  EXPECT_EQ(d.StateSounds().Entry(17).GetTestKind(), 20);
  // This record has no phrase 18 in the middle, so 10 to 17 come one place earlier than under
  // schema 130 and phrase 17 gets the 18th text, pr.
  EXPECT_EQ(d.StoredPhrase(17).Std(), u"pr");
  EXPECT_TRUE(d.StoredPhrase(18).IsEmpty());
}

TEST(DeviceArchive, Schema108ReadsNineSoundEntriesAndElevenPhrases) {
  SceneClasses classes;
  FixedSchema schema(108);
  // Written out here because OldDevice always puts in a count for the reference array, which this
  // layout lacks.
  Bytes b;
  b.null().u16(1).u16(3).u32(1).u32(0).null().null().null();  // no reference array
  b.u32(0xFFFFFFFF).str(u"").u32(0).str(u"push button").str(u"").u32(1).str(u"");
  // The ninth and last entry is marked 33, so the slot it is read into can be recognised.
  for (int32_t i = 0; i < 9; ++i) b.u16(i == 8 ? 33 : 1).null().u16(0);  // empty operands
  b.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
  // Twelve texts are the fallback and the phrases 1 to 11, which makes the last one, ql, phrase
  // 11.
  for (int32_t i = 0; i < 12; ++i) b.str(u"q" + std::u16string(1, char16_t(u'a' + i)));
  RecordingDevice d;
  d.SetPhrase(12, CxxTString(u"stale"));
  LoadBytes(d, b.b);
  EXPECT_EQ(d.StateSounds().Entry(9).GetTestKind(), 33);  // entries 0-6, 8, 9
  EXPECT_EQ(d.StateSounds().Entry(7).GetTestKind(), 18);
  EXPECT_EQ(d.StoredPhrase(11).Std(), u"ql");
  EXPECT_TRUE(d.StoredPhrase(12).IsEmpty());
}

// Media items and players that record how they are used.
class FakeMedia final : public CsoMediaServices {
 public:
  FakeMedia() : previous_(CsoSetMediaServices(this)) {}
  ~FakeMedia() override {
    CsoSetMediaServices(previous_);
    // Frees the players that were not deleted through DeletePlayer.
    for (auto* p : players) delete reinterpret_cast<Player*>(p);
  }
  // Lives behind a CaaSoundPlayer pointer. The casts back are valid only for pointers that
  // CreateSoundPlayer of this fake has returned.
  struct Player {
    CaaMedia* item;
    int plays = 0, loops = 0, stops = 0, pauses = 0;
  };
  // The map lookup adds an unknown item with a count of 0, so asking for one that was not set up
  // gives 0.
  int32_t GetUseCount(const CaaMedia* item) override { return counts[item]; }
  void SetUseCount(CaaMedia* item, int32_t count) override { counts[item] = count; }
  void ReleaseMedia(CaaMedia*& item) override {
    ++releases;
    item = nullptr;
  }
  CaaSoundPlayer* CreateSoundPlayer(CaaMedia* item) override {
    auto* p = reinterpret_cast<CaaSoundPlayer*>(new Player{item});
    players.push_back(p);
    return p;
  }
  CaaMedia* GetPlayerMedia(const CaaSoundPlayer* p) override {
    return reinterpret_cast<const Player*>(p)->item;
  }
  void Play(CaaSoundPlayer* p, bool loop) override {
    auto* player = reinterpret_cast<Player*>(p);
    // A looped start is counted in both plays and loops, so a single play shows as one play and no
    // loop.
    ++player->plays;
    if (loop) ++player->loops;
  }
  void Stop(CaaSoundPlayer* p) override { ++reinterpret_cast<Player*>(p)->stops; }
  void Pause(CaaSoundPlayer* p, bool pause) override {
    // Only pausing is counted; a call that resumes the sound leaves the number as it is.
    if (pause) ++reinterpret_cast<Player*>(p)->pauses;
  }
  void DeletePlayer(CaaSoundPlayer* p) override {
    // The player has to be in the list still, because the end iterator must not be erased. Its
    // counters are copied before the object is freed, so they can be read afterwards.
    players.erase(std::find(players.begin(), players.end(), p));
    deleted.push_back(*reinterpret_cast<Player*>(p));
    delete reinterpret_cast<Player*>(p);
  }
  // Needs at least one living player. The reference ends with that player, so it must not be used
  // once the player is deleted.
  Player& Last() { return *reinterpret_cast<Player*>(players.back()); }

  std::map<const CaaMedia*, int32_t> counts;
  std::vector<CaaSoundPlayer*> players;
  std::vector<Player> deleted;
  int releases = 0;

 private:
  CsoMediaServices* previous_;
};

TEST(StateSounds, AnIsOnSoundLoopsExactlyWhileTheDeviceIsOn) {
  FakeSystemServices services;
  FakeMedia media;
  int item;
  auto* sound = reinterpret_cast<CaaMedia*>(&item);
  // Starts at 2 so that a binding which raised or reset the count would be noticed.
  media.counts[sound] = 2;
  auto d = MakeDevice(nullptr, CsoTypeSwitch, 4);
  d->StateSounds().SoundForTest(CsdTestStaysOn).SetSound(sound);
  EXPECT_EQ(media.counts[sound], 2);  // binding leaves the count as it was
  EXPECT_EQ(d->StateSounds().Entry(0).GetSound(), sound);
  // The device is on before the run starts, so the first tick already has to start the sound.
  d->state = 1;
  d->OnRunStart();
  d->OnTick();
  FakeMedia::Player& player = media.Last();
  EXPECT_EQ(player.loops, 1);
  // A tick while the device stays on must not start the sound again: plays remains 1.
  d->OnTick();
  EXPECT_EQ(player.plays, 1);
  d->state = 0;
  // Switching off stops the loop but keeps the player; the next switching on plays through the
  // same one, bringing plays to 2.
  d->OnTick();
  EXPECT_EQ(player.stops, 1);
  d->state = 1;
  d->OnTick();
  EXPECT_EQ(player.plays, 2);
  d->OnRunPause();
  EXPECT_EQ(player.pauses, 1);
  // Ending the run deletes the player, so the reference taken above is no longer valid from here
  // on.
  d->OnRunStop();
  EXPECT_TRUE(media.players.empty());
  EXPECT_FALSE(d->StateSounds().Entry(0).IsPlaying());
}

TEST(StateSounds, AGoesOnSoundPlaysOnceAndIsNotCutOff) {
  FakeSystemServices services;
  FakeMedia media;
  int item;
  auto* sound = reinterpret_cast<CaaMedia*>(&item);
  auto d = MakeDevice(nullptr, CsoTypeSwitch, 3);
  d->StateSounds().SoundForTest(CsdTestGoesOn).SetSound(sound);
  d->OnRunStart();
  d->state = 1;
  // With no delay the device is held at once, so the tick below finds it going on and plays the
  // sound a single time.
  d->StartDelay(true);
  d->OnTick();
  FakeMedia::Player& player = media.Last();
  EXPECT_EQ(player.plays, 1);
  EXPECT_EQ(player.loops, 0);
  // This ends the step in which the device goes on. The next tick finds the test false, yet a
  // sound played once runs to its end and gets no stop.
  d->UpdateDelay();
  d->OnTick();
  EXPECT_EQ(player.stops, 0);
  // Detaching gives up the sounds: the entry's pointer is cleared and the item released through
  // the media services.
  d->Detach();
  EXPECT_EQ(d->StateSounds().Entry(2).GetSound(), nullptr);
  EXPECT_GE(media.releases, 1);
}

TEST(StateSounds, AnEntryWithoutASoundNeverPlays) {
  FakeSystemServices services;
  FakeMedia media;
  auto d = MakeDevice(nullptr, CsoTypeSwitch, 3);
  d->state = 1;
  d->OnRunStart();
  d->OnTick();
  // The device is on and ticking, yet without a bound sound not even a player is created.
  EXPECT_TRUE(media.players.empty());
}

TEST(StateSounds, TestKindsShareEntries) {
  struct Case {
    int32_t test, entry;
  };
  // Tests 1, 5 and 6 share entry 0, which also serves an unknown number such as 99. Test 18 sits
  // in entry 7, between those of 9 and 10, which is the slot missing from the older records above;
  // 19 and 20 take the two last entries.
  const Case cases[] = {{1, 0}, {5, 0},  {6, 0},  {2, 1},   {3, 2},   {4, 3},   {7, 4},
                        {9, 6}, {18, 7}, {10, 8}, {17, 15}, {19, 16}, {20, 17}, {99, 0}};
  for (const Case& c : cases) EXPECT_EQ(CsdStateSounds::EntryForTest(c.test), c.entry) << c.test;
}

}  // namespace

namespace {

// Every cut of a stored device either loads or ends with an archive error; none reads
// past the bytes (the sanitizers would tell).
TEST(DeviceArchive, ATruncatedRecordEndsWithAnArchiveError) {
  SceneClasses classes;
  FakeSystemServices services;
  auto d = MakeDevice(nullptr, CsoTypeSwitch, 4);
  d->SetTitle(CxxTString(u"door"));
  // A text operand puts a string into the sound part too, so some of the cuts fall inside it.
  d->StateSounds().Entry(3).Operand().SetText(u"operand");
  const std::vector<uint8_t> bytes = StoreBytes(*d);
  // The loop ends before the full size, so each part lacks at least the last byte and loading it
  // has to throw. The first part is empty.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // A new device for each cut, so that nothing from a load that broke off is carried into the
    // next.
    RecordingDevice copy;
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
    EXPECT_THROW(LoadBytes(copy, part), CxxArchiveException) << cut;
  }
}

}  // namespace
