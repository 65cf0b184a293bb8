#pragma once
// A sound buffer in the manner of the platform's secondary buffers, played through SDL
// audio: a block of samples in the wave format's layout, played once or looping from the
// current position, with a volume and with position notifications that fire when the play
// position passes given byte offsets. Every buffer is mixed into one SDL output device
// (some drivers open only one), converted to its format on the way; SDL's audio thread
// runs the notifications.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class CaaAudioBuffer {
 public:
  static constexpr int32_t kVolumeSilent = -10000;  // hundredths of a decibel
  using Notify = std::function<void(uint32_t index)>;

  // The wave format record (at least 16 bytes); null when SDL cannot play that format or
  // no device opens.
  static CaaAudioBuffer* Create(const uint8_t* format, uint32_t formatSize, uint32_t bytes);
  CaaAudioBuffer(const CaaAudioBuffer&) = delete;
  CaaAudioBuffer& operator=(const CaaAudioBuffer&) = delete;
  ~CaaAudioBuffer();

  uint32_t GetSize() const { return static_cast<uint32_t>(m_data.size()); }
  // Copies count bytes from the offset on, continuing at the start when the end is met.
  bool Write(uint32_t offset, const void* bytes, uint32_t count);
  bool Play(bool loop);
  void Stop();
  bool IsPlaying() const { return m_playing.load(); }
  void SetVolume(int32_t volume) { m_volume.store(volume); }
  int32_t GetVolume() const { return m_volume.load(); }
  uint32_t GetPosition();
  void SetPosition(uint32_t position);
  // notify(i) runs when the play position passes offsets[i].
  void SetNotifications(std::vector<uint32_t> offsets, Notify notify);

 private:
  friend class CaaAudioMixer;
  CaaAudioBuffer() = default;
  // Adds `len` bytes of output-format sound to `out`.
  void MixInto(Uint8* out, int len, SDL_AudioFormat outFormat);
  // Moves up to `n` source bytes into the converter; answers the count moved.
  uint32_t Feed(uint32_t n);

  SDL_AudioStream* m_stream = nullptr;
  uint32_t m_frameBytes = 1;
  std::mutex m_lock;  // the samples, the position and the notifications
  std::vector<uint8_t> m_data;
  uint32_t m_position = 0;
  bool m_loop = false;
  std::atomic<bool> m_playing{false};
  std::atomic<int32_t> m_volume{0};
  std::vector<uint32_t> m_offsets;
  Notify m_notify;
};

// SDL's audio subsystem, one use per call; false when it cannot start.
bool CaaAudioAcquire();
void CaaAudioRelease();
