/*
 * Turns a list of note bytes into 16-bit samples and controls their playback. SetTune or SetNotes
 * stores the notes, Play rewinds the generator and starts the streaming player, and the player's
 * worker thread then calls Fill16 for block after block. The place in the tune and the flags are
 * atomics shared by both threads, but the note list is plain data, so playback is stopped before
 * it is replaced. A tune that does not repeat is ended by a timer, while Fill16 only falls silent.
 */
#include "media/tune/tune_player.h"

#include <algorithm>
#include <cmath>

#include "base/routines/timing.h"
#include "media/items/media_services.h"
#include "media/tune/tune_notation.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr uint32_t kRestCode = 30;
}  // namespace

// Each code step is one semitone: code 2 gives 220 Hz and code 14, an octave higher, about 440 Hz.
double CaaNoteFrequency(uint32_t code) {
  if (code >= kRestCode) return 0;
  return 220.0 * std::pow(1.0594631, static_cast<double>(code) - 2.0);
}

uint32_t CaaNoteSixteenths(uint32_t lengthCode) {
  static const uint32_t kLengths[8] = {1, 2, 3, 4, 6, 8, 12, 16};
  return kLengths[lengthCode & 7];
}

CaaTuneWAV::CaaTuneWAV() {
  OpenPlayer();
}

CaaTuneWAV::~CaaTuneWAV() {
  Stop();
  CaaMediaApp().StopTimer(this);
  m_player.Stop();
}

void CaaTuneWAV::OpenPlayer() {
  m_player.Open(CaaMediaApp().GetMainWindow(), this, 1, kRate, 16, kSegments, kSamplesPerSegment);
}

double CaaTuneWAV::NoteSeconds(uint8_t note) const {
  // Tempo 0 would divide by zero: it plays as the slowest tempo there is.
  double tempo = std::max<uint8_t>(m_tempo, 1);
  // A quarter note lasts 60 / tempo seconds, so a sixteenth lasts 15 / tempo: four sixteenths at
  // tempo 100 take 0.6 s.
  return CaaNoteSixteenths(note & 7) * 15.0 / tempo;
}

uint32_t CaaTuneWAV::SamplesPerNote(uint32_t lengthCode) const {
  double tempo = std::max<uint8_t>(m_tempo, 1);
  double n = std::floor(CaaNoteSixteenths(lengthCode) * 15.0 / tempo * kRate + 0.5);
  return std::max<uint32_t>(static_cast<uint32_t>(n), 1);
}

bool CaaTuneWAV::SetTune(const CxxTString& text, uint8_t tempo) {
  Stop();
  m_notes.clear();
  m_noteCount = 0;
  std::vector<uint8_t> bytes;
  size_t n = CdwTuneNotation::TextToNoteBytes(bytes, text);
  // The count is 8 bits wide; longer tunes keep their first 255 notes instead of wrapping.
  if (n > 255) bytes.resize(255);
  m_notes = std::move(bytes);
  m_noteCount = static_cast<uint8_t>(m_notes.size());
  m_tempo = tempo;
  return !m_notes.empty();
}

void CaaTuneWAV::SetNotes(std::vector<uint8_t> notes, uint8_t tempo) {
  Stop();
  if (notes.size() > 255) notes.resize(255);
  m_notes = std::move(notes);
  m_noteCount = static_cast<uint8_t>(m_notes.size());
  m_tempo = tempo;
}

void CaaTuneWAV::Reset() {
  // Only the sample count goes back to zero here; PrepareGenerator rewinds the place in the tune.
  m_position.store(0);
}

void CaaTuneWAV::PrepareGenerator() {
  m_fading.store(false);
  m_finished.store(false);
  m_startTick = AaGetTime();
  m_noteIndex.store(0);
  m_samplePos.store(0);
  m_samplesPerNote.store(m_noteCount ? SamplesPerNote(m_notes[0] & 7) : 0);
}

void CaaTuneWAV::Play() {
  if (m_noteCount == 0) return;
  // The old worker must be gone before the generator's state is rewound.
  Stop();
  PrepareGenerator();
  m_playing.store(true);
  if (!m_player.IsPlaying()) {
    OpenPlayer();
    m_player.Start();
  }
  if (!m_repeat.load()) CaaMediaApp().StartTimer(this, GetLengthMs(), &CaaTuneWAV::OnTimer);
}

void CaaTuneWAV::OnTimer(void* self) {
  auto* tune = static_cast<CaaTuneWAV*>(self);
  // Stop drops the timer only while a tune is playing, so it is dropped here first.
  CaaMediaApp().StopTimer(tune);
  tune->Stop();
}

int32_t CaaTuneWAV::Stop() {
  if (!m_playing.load()) return 0;
  m_playing.store(false);
  CaaMediaApp().StopTimer(this);
  // Stopping joins the worker thread, so nothing fills while the notes change after this.
  m_player.Stop();
  OpenPlayer();
  return 1;
}

void CaaTuneWAV::FadeOut() {
  // The start is stored before the flag, so a worker that sees the flag also sees where the fade
  // begins.
  m_fadeStart.store(m_samplePos.load());
  m_fading.store(true);
  CaaMediaApp().StartTimer(this, 500, &CaaTuneWAV::OnTimer);
}

uint32_t CaaTuneWAV::GetLengthMs() const {
  if (m_noteCount == 0) return 0;
  double total = 0;
  for (uint32_t i = 0; i < m_noteCount; ++i) total += NoteSeconds(m_notes[i]) * 1000.0;
  // The tiny subtraction keeps a rounding error in the sum from adding a whole millisecond.
  return static_cast<uint32_t>(std::ceil(total - 1e-9));
}

// Works from the clock, not from the generator's place. A tune that has ended without repeat gives
// the note count, one past the last index.
uint32_t CaaTuneWAV::GetCurrentNote() const {
  if (m_noteCount == 0) return 0;
  uint32_t start = m_startTick;
  double elapsed = AaTimeDiff(start, AaGetTime());
  uint32_t length = GetLengthMs();
  for (int pass = 0; pass < 2; ++pass) {
    double end = 0;
    for (uint32_t i = 0; i < m_noteCount; ++i) {
      end += NoteSeconds(m_notes[i]) * 1000.0;
      if (end > elapsed) return i;
    }
    if (!m_repeat.load() || length == 0) return m_noteCount;
    // Past the end with repeat: whole tunes are taken off until the time falls inside.
    elapsed = std::fmod(elapsed, static_cast<double>(length));
  }
  // Reached when the remainder falls between the exact total and the rounded-up length: that
  // counts as the first note.
  return 0;
}

void CaaTuneWAV::Fill16(CaaWAVPlayer& player, int16_t* samples, uint32_t count) {
  int32_t volume = static_cast<int32_t>(std::min<double>(m_tone.volume * 32767.0 / 100.0, 32767));
  if (m_noteCount == 0 || volume <= 0) {
    std::fill(samples, samples + count, int16_t{0});
    m_position.fetch_add(static_cast<int32_t>(count));
    return;
  }
  double rate = player.GetFormat().samplesPerSec ? player.GetFormat().samplesPerSec : kRate;
  auto setTone = [this](uint8_t note) {
    uint32_t code = note >> 3;
    if (code == kRestCode) return;
    m_tone.frequency = CaaNoteFrequency(code);
    if (m_tone.frequency > 0) m_tone.period = 1000.0 / m_tone.frequency;
  };
  uint32_t index = std::min<uint32_t>(m_noteIndex.load(), m_noteCount - 1u);
  uint32_t pos = m_samplePos.load();
  uint32_t perNote = std::max<uint32_t>(m_samplesPerNote.load(), 1);
  setTone(m_notes[index]);
  for (uint32_t k = 0; k < count; ++k) {
    if (pos >= perNote) {
      if (++index >= m_noteCount) {
        index = 0;
        if (!m_repeat.load()) m_finished.store(true);
      }
      // A fade ends with its note at the latest, since the position restarts there and could no
      // longer be measured from the fade's start.
      if (m_fading.load()) m_finished.store(true);
      pos -= perNote;
      perNote = SamplesPerNote(m_notes[index] & 7);
      setTone(m_notes[index]);
    }
    int16_t sample = 0;
    if (!m_finished.load() && (m_notes[index] >> 3) != kRestCode) {
      double x = static_cast<double>(pos) / perNote;
      // Sine ramps over the first and last tenth of the note soften its edges: the factor is 0 at
      // x = 0, 1 from 0.1 to 0.9, and 0 again at 1.
      double e = x < 0.1 ? std::sin(5 * kPi * x) : x <= 0.9 ? 1.0 : std::sin(5 * kPi * (x - 0.8));
      if (m_fading.load()) {
        uint32_t since = pos - m_fadeStart.load();
        // Falls linearly to zero in a twentieth of a second: at 44100 Hz, 441 of 2205 samples
        // leave 0.8.
        e *= std::max(0.0, 1.0 - since / (rate / 20.0));
      }
      double v = m_tone.Evaluate(pos / rate);
      if (!CaaIsNoValue(v)) {
        v *= e;
        double lo = m_tone.minimum, hi = m_tone.maximum;
        // Maps the tone's range onto the volume: with limits -1 and 1 and volume 16000, 0.5
        // becomes 8000. Equal limits would divide by zero.
        double mapped = hi == lo ? -volume : -volume + (v - lo) * (2.0 * volume) / (hi - lo);
        sample = static_cast<int16_t>(std::clamp(mapped, -32767.0, 32767.0));
      }
    }
    samples[k] = sample;
    ++pos;
  }
  m_noteIndex.store(index);
  m_samplePos.store(pos);
  m_samplesPerNote.store(perNote);
}
