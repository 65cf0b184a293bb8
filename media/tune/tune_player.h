#pragma once
// Plays a tune of note bytes (pitch code x 8 + length code) as generated tones: the
// sample source of a streaming player, filled on the player's worker thread.
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/text/tstring.h"
#include "media/sound/wav_stream.h"
#include "media/tune/tone_function.h"

// 220 x 1.0594631^(code - 2) Hz; 0 for a rest (code 30) and codes outside 0..29.
double CaaNoteFrequency(uint32_t pitchCode);
// Sixteenths of a length code 0..7: 1, 2, 3, 4, 6, 8, 12, 16.
uint32_t CaaNoteSixteenths(uint32_t lengthCode);

class CaaTuneWAV : public CaaWAVFiller {
 public:
  static constexpr uint32_t kRate = 44100;
  static constexpr uint32_t kSegments = 3;
  static constexpr uint32_t kSamplesPerSegment = 14700;

  CaaTuneWAV();
  ~CaaTuneWAV() override;

  // Tunes of more than 255 notes keep their first 255; tempo 0 plays as tempo 1.
  bool SetTune(const CxxTString& text, uint8_t tempo);
  void SetNotes(std::vector<uint8_t> notes, uint8_t tempo);
  void Play();
  int32_t Stop();
  void FadeOut();
  uint32_t GetCurrentNote() const;
  uint32_t GetLengthMs() const;
  void Reset() override;
  void Fill16(CaaWAVPlayer& player, int16_t* samples, uint32_t count) override;

  // The generator's state at the start of a tune, as Play sets it (no sound started).
  void PrepareGenerator();

  CaaToneSGFunction& Tone() { return m_tone; }
  CaaWAVPlayer& Player() { return m_player; }
  void SetRepeat(bool repeat) { m_repeat.store(repeat); }
  bool GetRepeat() const { return m_repeat.load(); }
  bool IsPlaying() const { return m_playing.load(); }
  bool IsFinished() const { return m_finished.load(); }
  uint32_t GetNoteCount() const { return m_noteCount; }
  uint8_t GetTempo() const { return m_tempo; }
  // Samples of one note of that length code at this tempo.
  uint32_t SamplesPerNote(uint32_t lengthCode) const;
  // For tests: the tick Play took its time from.
  void SetStartTick(uint32_t tick) { m_startTick = tick; }

 private:
  static void OnTimer(void* self);
  double NoteSeconds(uint8_t note) const;
  void OpenPlayer();

  CaaWAVPlayer m_player;
  CaaToneSGFunction m_tone;
  std::vector<uint8_t> m_notes;
  uint8_t m_noteCount = 0;
  uint8_t m_tempo = 100;
  std::atomic<bool> m_repeat{true};
  std::atomic<bool> m_fading{false};
  std::atomic<bool> m_finished{false};
  std::atomic<bool> m_playing{false};
  uint32_t m_startTick = 0;
  std::atomic<uint32_t> m_noteIndex{0};
  std::atomic<uint32_t> m_samplePos{0};
  std::atomic<uint32_t> m_samplesPerNote{0};
  std::atomic<uint32_t> m_fadeStart{0};
};
