// The tune player: note timing, tones, the envelope, the tone function and real playback.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "base/persist/memory_archive.h"
#include "media/items/media_services.h"
#include "media/tests/media_test_support.h"
#include "base/routines/timing.h"
#include "media/tune/tune_player.h"

using namespace media_test;

namespace {

// Fills a buffer directly, without a sound device or the worker thread, so the result does not
// depend on timing. Preparing first makes each call begin at the start of the tune.
std::vector<int16_t> Generate(CaaTuneWAV& tune, uint32_t count) {
  std::vector<int16_t> out(count);
  tune.PrepareGenerator();
  tune.Fill16(tune.Player(), out.data(), count);
  return out;
}

// The length code must stay within 0 to 7, or it would spill into the pitch. Pitch 30 is a rest.
uint8_t Note(uint32_t pitch, uint32_t length) {
  return static_cast<uint8_t>(pitch * 8 + length);
}

TEST(TunePlayer, NotesLastTheirLengthAtTheTempo) {
  CaaTuneWAV tune;
  tune.SetNotes({Note(2, 3)}, 100);
  // Four sixteenths are one beat. At tempo 100 a beat lasts 60 / 100 = 0.6 s, which is 26460
  // samples at 44100 per second.
  EXPECT_EQ(tune.SamplesPerNote(3), 26460u) << "4 sixteenths at tempo 100";
  tune.SetNotes({Note(2, 5), Note(2, 5), Note(2, 5)}, 120);
  // Code 5 is 8 sixteenths, two beats, so one second at tempo 120; three such notes last 3000 ms.
  EXPECT_EQ(tune.SamplesPerNote(5), 44100u);
  EXPECT_EQ(tune.GetLengthMs(), 3000u);
  EXPECT_EQ(CaaNoteSixteenths(4), 6u);
}

TEST(TunePlayer, TempoZeroAndLongTunesStayInRange) {
  CaaTuneWAV tune;
  // Tempo 0 gives no usable beat length, so the test asks for some positive length rather than a
  // certain one. A note of no samples could not move the generator forward.
  tune.SetNotes({Note(2, 0)}, 0);
  EXPECT_GT(tune.SamplesPerNote(0), 0u);
  EXPECT_GT(tune.GetLengthMs(), 0u);
  std::vector<int16_t> s = Generate(tune, 1000);
  EXPECT_EQ(s.size(), 1000u);
  std::u16string text;
  // Makes 300 notes, more than a byte can count: 300 - 256 would be 44. The notes beyond 255 are
  // dropped and the call still succeeds.
  for (int i = 0; i < 300; ++i) text += u"C ";
  EXPECT_TRUE(tune.SetTune(CxxTString(text), 100));
  EXPECT_EQ(tune.GetNoteCount(), 255u) << "the count is not wrapped to 44";
}

TEST(TunePlayer, PitchCode2Is220Hz) {
  EXPECT_NEAR(CaaNoteFrequency(2), 220.0, 1e-9);
  // Twelve semitones above code 2 is one octave, which doubles the frequency.
  EXPECT_NEAR(CaaNoteFrequency(14), 440.0, 0.01);
  EXPECT_EQ(CaaNoteFrequency(30), 0.0);
  CaaTuneWAV tune;
  // Code 7 is 16 sixteenths, four beats of one second each, so the 44100 samples below lie within
  // a single note.
  tune.SetNotes({Note(2, 7)}, 60);  // 4 s
  std::vector<int16_t> s = Generate(tune, 44100);
  // Upward zero crossings over the steady middle second count the frequency.
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
  // One cycle more or less may be cut off at the ends of the buffer.
  EXPECT_NEAR(crossings, 220, 1);
}

TEST(TunePlayer, TheEnvelopeRisesAndFallsWithinTheDefaultPeak) {
  CaaTuneWAV tune;
  // A tone, a rest and another tone, each 26460 samples long, so the third starts at sample 2 *
  // 26460.
  tune.SetNotes({Note(14, 3), Note(30, 3), Note(9, 3)}, 100);
  std::vector<int16_t> s = Generate(tune, 3 * 26460);
  EXPECT_EQ(s[0], 0) << "a note starts at silence";
  EXPECT_EQ(s[2 * 26460], 0);
  int16_t peak = 0;
  for (size_t i = 0; i < 26460; ++i) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s[i])));
  // Half of the full scale of 32767, rounded down. The lower bound makes sure that the envelope
  // really opens up to that level.
  EXPECT_LE(peak, 16383);
  EXPECT_GE(peak, 16300);
  // The first tenth is quieter than the middle.
  int16_t early = 0;
  // At 440 Hz one cycle takes about 100 samples, so 200 samples hold two whole cycles. A low peak
  // here comes from the envelope, not from the phase of the wave.
  for (size_t i = 0; i < 200; ++i) early = std::max<int16_t>(early, static_cast<int16_t>(std::abs(s[i])));
  EXPECT_LT(early, peak / 2);
  for (size_t i = 26460; i < 2 * 26460; ++i) ASSERT_EQ(s[i], 0) << "a rest is exact silence";
}

TEST(TunePlayer, VolumeZeroIsSilentAndTheVolumeIsLimited) {
  CaaTuneWAV tune;
  tune.SetNotes({Note(14, 3)}, 100);
  tune.Tone().volume = 0;
  for (int16_t v : Generate(tune, 5000)) ASSERT_EQ(v, 0);
  tune.Tone().volume = 400;
  int16_t peak = 0;
  for (int16_t v : Generate(tune, 26460)) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  EXPECT_GE(peak, 32700) << "400 % is limited to full scale, not wrapped";
}

TEST(TunePlayer, WithoutRepeatTheGeneratorFinishesInSilence) {
  CaaTuneWAV tune;
  tune.SetRepeat(false);
  // One sixteenth at tempo 100 is 0.15 s or 6615 samples; the rest of the second must be silent.
  tune.SetNotes({Note(14, 0)}, 100);  // 0.15 s
  std::vector<int16_t> s = Generate(tune, 44100);
  EXPECT_TRUE(tune.IsFinished());
  for (size_t i = tune.SamplesPerNote(0) + 1; i < s.size(); ++i) ASSERT_EQ(s[i], 0);
}

TEST(TunePlayer, TheCurrentNoteFollowsTheClock) {
  CaaTuneWAV tune;
  tune.SetNotes({Note(2, 3), Note(4, 3)}, 100);  // 600 ms each
  tune.PrepareGenerator();
  // The clock is read once and the start is moved into the past, so no waiting is needed. At 700
  // ms the second note, from 600 to 1200 ms, has 500 ms left, which leaves room for a slow run.
  uint32_t now = AaGetTime();
  tune.SetStartTick(now - 700);
  EXPECT_EQ(tune.GetCurrentNote(), 1u);
  tune.SetStartTick(now - 1300);
  // 1300 ms is 100 ms into the second round of the 1200 ms tune.
  EXPECT_EQ(tune.GetCurrentNote(), 0u) << "with repeat it wraps";
  tune.SetRepeat(false);
  // Without repeat the index stops at the note count, one past the last note, so it must not be
  // used to look up a note unchecked.
  EXPECT_EQ(tune.GetCurrentNote(), 2u);
}

TEST(ToneFunction, WaveformsAndDerivedQuantities) {
  CaaToneSGFunction f;
  f.frequency = 1;
  f.period = 1000;
  // A quarter of the cycle is the crest of the sine.
  EXPECT_NEAR(f.Evaluate(0.25), 1.0, 1e-12);
  f.waveform = 2;
  EXPECT_EQ(f.Evaluate(0.25), 1.0);
  EXPECT_EQ(f.Evaluate(0.75), -1.0);
  f.waveform = 3;
  EXPECT_NEAR(f.Evaluate(0.0), 0.0, 1e-12);
  EXPECT_NEAR(f.Evaluate(0.25), 1.0, 1e-12);
  f.waveform = 4;
  EXPECT_NEAR(f.Evaluate(0.0), 0.0, 1e-12);
  f.waveform = 9;
  // An unknown waveform gives the no-value mark rather than 0, which would pass for a real sample.
  EXPECT_TRUE(CaaIsNoValue(f.Evaluate(0)));
  f.waveform = 1;
  f.amplitude = kCaaNoValue;
  EXPECT_TRUE(CaaIsNoValue(f.Evaluate(0)));
  CaaToneSGFunction none;
  none.frequency = 0;
  none.period = kCaaNoValue;
  // Starts at 1 to show that a failing call still writes 0.
  double w = 1;
  EXPECT_FALSE(none.GetAngularFrequency(w));
  EXPECT_EQ(w, 0.0);
}

class ToneArchive : public Classes {};

TEST_F(ToneArchive, SchemaThreeRoundTripsAndSchemaOneDefaults) {
  CaaToneSGFunction f;
  f.enabled = true;
  f.waveform = 3;
  f.volume = 70;
  f.maximum = 2;
  CxxMemoryArchive out;
  out.SetStoring(true);
  f.Serialize(out);
  CxxMemoryArchive in(out.GetBytes());
  CaaToneSGFunction g;
  g.Serialize(in);
  EXPECT_TRUE(g == f);

  // Builds a schema 1 record by hand: schema number, length of the class name, the name, then the
  // object's own data.
  std::vector<uint8_t> old;
  Put16(old, 1);
  Put16(old, 17);
  const char* name = "CaaToneSGFunction";
  old.insert(old.end(), name, name + 17);
  Put32(old, 0);  // waveform 0
  // The five numbers are 0 to 4, so none of them can be mistaken for the minimum of -1 expected
  // below.
  for (int i = 0; i < 5; ++i) {
    double v = i;
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    old.insert(old.end(), p, p + 8);
  }
  CxxMemoryArchive legacy(old);
  CaaToneSGFunction h;
  // A value other than the default, to show that reading an old record sets the volume to 50
  // instead of leaving it.
  h.volume = 3;
  h.Serialize(legacy);
  EXPECT_FALSE(h.enabled);
  // The stored waveform 0 is read as 1.
  EXPECT_EQ(h.waveform, 1);
  EXPECT_EQ(h.volume, 50);
  EXPECT_EQ(h.minimum, -1.0);
}

// A timer that the test fires by hand.
struct FakeTimer : CaaMediaServices {
  void* context = nullptr;
  uint32_t ms = 0;
  void (*fire)(void*) = nullptr;
  // Just records the request. Time passes for the tune when the test calls the recorded function.
  bool StartTimer(void* c, uint32_t m, void (*f)(void*)) override {
    context = c;
    ms = m;
    fire = f;
    return true;
  }
  // A request from another context must not disarm the timer.
  void StopTimer(void* c) override {
    if (c == context) fire = nullptr;
  }
};

TEST(TunePlayer, ATunePlaysThroughTheStreamUntilItsTimerStopsIt) {
  FakeTimer timer;
  // The former services are put back at the end, because the fake lives on this function's stack.
  // The inner block destroys the tune before that, while its timer still exists.
  CaaMediaServices* before = CaaSetMediaServices(&timer);
  {
    CaaTuneWAV tune;
    tune.SetRepeat(false);
    // Three notes of two sixteenths at tempo 200 last 0.15 s each, 450 ms in all.
    ASSERT_TRUE(tune.SetTune(CxxTString(u"C₄:2 E G"), 200));
    tune.Play();
    EXPECT_TRUE(tune.IsPlaying());
    EXPECT_TRUE(tune.Player().IsPlaying());
    EXPECT_EQ(timer.ms, tune.GetLengthMs());
    // A deadline, so that a worker that hangs fails the test instead of blocking it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(tune.IsFinished() && tune.Player().GetRefillCount() >= 3) &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(tune.Player().GetRefillCount(), 3u) << "the worker refills segments";
    EXPECT_TRUE(tune.IsFinished());
    // The end of the notes alone does not stop playback; the timer is still armed, and firing it
    // ends the playing state and the worker.
    ASSERT_NE(timer.fire, nullptr);
    timer.fire(timer.context);
    EXPECT_FALSE(tune.IsPlaying());
    EXPECT_FALSE(tune.Player().HasWorker());
  }
  CaaSetMediaServices(before);
}

}  // namespace
