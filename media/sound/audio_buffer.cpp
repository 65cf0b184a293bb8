/*
 * Plays blocks of samples through one shared SDL device. Creating a buffer sets up a converter to
 * 44100 Hz 16-bit stereo and lists the buffer with the mixer, which opens the device for the first
 * buffer and closes it after the last. SDL's audio thread calls the mixer, and each listed buffer
 * feeds its converter and adds the result to the output. On that path the mixer's lock is taken
 * before a buffer's own, so code holding a buffer's lock must not add or remove buffers.
 * CaaAudioAcquire must have succeeded before a buffer is created.
 */
#include "media/sound/audio_buffer.h"

#include "media/sound/sdl_calls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr int kOutRate = 44100;
constexpr SDL_AudioFormat kOutFormat = AUDIO_S16LSB;
constexpr Uint8 kOutChannels = 2;

// Integer PCM of 8 or 16 bits is what the sounds of the system use; an extensible record
// counts when its sub-format is PCM.
bool SdlFormatOf(const uint8_t* format, uint32_t size, SDL_AudioFormat& out) {
  // The reads reach offset 15, so the caller must have checked for at least 16 bytes.
  uint16_t tag = Le16(format), bits = Le16(format + 14);
  if (tag == kTagExtensible) {
    // An extensible record is 18 bytes plus a 22-byte extension, 40 in all. The first two bytes of
    // its sub-format, at offset 24, carry the plain format tag.
    if (size < 18 + 22 || Le16(format + 16) < 22 || Le16(format + 24) != kTagPcm) return false;
    tag = kTagPcm;
  }
  if (tag != kTagPcm) return false;
  if (bits == 8)
    out = AUDIO_U8;
  else if (bits == 16)
    out = AUDIO_S16LSB;
  else
    return false;
  return true;
}

}  // namespace

// The one output device and the buffers mixed into it.
class CaaAudioMixer {
 public:
  // Never destroyed: players still held at exit let go of their buffers from the sound
  // device's destructor, which may run after a static mixer's.
  static CaaAudioMixer& Get() {
    static CaaAudioMixer* mixer = new CaaAudioMixer;
    return *mixer;
  }

  bool Add(CaaAudioBuffer* buffer) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_device == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = kOutRate;
      want.format = kOutFormat;
      want.channels = kOutChannels;
      want.samples = 1024;
      want.callback = &CaaAudioMixer::Callback;
      want.userdata = this;
      // The final 0 allows no changes to the wanted format, so SDL converts for the hardware
      // itself and the callback can rely on kOutFormat.
      m_device = CaaSdl()->OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (m_device == 0) return false;
      // SDL opens devices paused; without this call the callback would not run.
      CaaSdl()->PauseAudioDevice(m_device, 0);
    }
    m_buffers.push_back(buffer);
    return true;
  }

  void Remove(CaaAudioBuffer* buffer) {
    SDL_AudioDeviceID closing = 0;
    {
      // The callback holds this lock for a whole mixing pass, so once the lock is gained no pass
      // is still using the buffer.
      std::lock_guard<std::mutex> hold(m_lock);
      m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
      if (m_buffers.empty()) {
        closing = m_device;
        // Cleared under the lock, so an Add that comes in while the old device closes opens a new
        // one.
        m_device = 0;
      }
    }
    // Closing waits for the audio thread; outside the lock, which the callback takes.
    if (closing) CaaSdl()->CloseAudioDevice(closing);
  }

 private:
  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    auto* mixer = static_cast<CaaAudioMixer*>(self);
    // SDL does not clear the stream, and the buffers add to what is there; zero is silence for
    // signed samples.
    std::memset(stream, 0, static_cast<size_t>(len));
    std::lock_guard<std::mutex> hold(mixer->m_lock);
    for (CaaAudioBuffer* b : mixer->m_buffers) b->MixInto(stream, len, kOutFormat);
  }

  std::mutex m_lock;
  SDL_AudioDeviceID m_device = 0;
  std::vector<CaaAudioBuffer*> m_buffers;
};

bool CaaAudioAcquire() {
  const CaaSdlCalls* sdl = CaaSdl();
  if (!sdl) return false;
  // SDL would take SIGINT and SIGTERM for a quit event that nothing here reads, so the
  // program could no longer be stopped from outside; the signals keep their own meaning.
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL counts these starts, so each successful call needs its own CaaAudioRelease.
  return sdl->InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void CaaAudioRelease() {
  if (const CaaSdlCalls* sdl = CaaSdl()) sdl->QuitSubSystem(SDL_INIT_AUDIO);
}

CaaAudioBuffer* CaaAudioBuffer::Create(const uint8_t* format, uint32_t formatSize,
                                       uint32_t bytes) {
  if (!format || formatSize < 16 || bytes == 0 || !CaaSdl()) return nullptr;
  uint16_t channels = Le16(format + 2);
  uint32_t rate = Le32(format + 4);
  SDL_AudioFormat sdlFormat = 0;
  if (!SdlFormatOf(format, formatSize, sdlFormat) || channels == 0 || channels > 8 || rate == 0 ||
      rate > 384000)
    return nullptr;
  auto* buffer = new (std::nothrow) CaaAudioBuffer;
  if (!buffer) return nullptr;
  try {
    // Fills the block with silence, which is the midpoint 0x80 for unsigned 8-bit samples and 0
    // for signed 16-bit ones.
    buffer->m_data.assign(bytes, sdlFormat == AUDIO_U8 ? 0x80 : 0);
  } catch (...) {
    delete buffer;
    return nullptr;
  }
  // One frame is a sample for every channel: 16-bit stereo gives 2 * (16 / 8) = 4 bytes.
  buffer->m_frameBytes = channels * (SDL_AUDIO_BITSIZE(sdlFormat) / 8);
  buffer->m_stream = CaaSdl()->NewAudioStream(sdlFormat, static_cast<Uint8>(channels),
                                        static_cast<int>(rate), kOutFormat, kOutChannels, kOutRate);
  // From Add on, the audio thread may use the buffer, so its samples, frame size and converter are
  // set before.
  if (!buffer->m_stream || !CaaAudioMixer::Get().Add(buffer)) {
    if (buffer->m_stream) CaaSdl()->FreeAudioStream(buffer->m_stream);
    // A null stream makes the destructor skip the mixer and the converter, which is already freed
    // here.
    buffer->m_stream = nullptr;
    delete buffer;
    return nullptr;
  }
  return buffer;
}

CaaAudioBuffer::~CaaAudioBuffer() {
  if (!m_stream) return;
  CaaAudioMixer::Get().Remove(this);  // no mixing of this buffer after this
  CaaSdl()->FreeAudioStream(m_stream);
}

bool CaaAudioBuffer::Write(uint32_t offset, const void* bytes, uint32_t count) {
  std::lock_guard<std::mutex> hold(m_lock);
  uint32_t size = GetSize();
  if (size == 0 || offset >= size || count > size) return false;
  const auto* src = static_cast<const uint8_t*>(bytes);
  // With a size of 1000, an offset of 900 and a count of 300, the first copy fills the last 100
  // bytes and the second puts 200 at the start.
  uint32_t first = std::min(count, size - offset);
  std::memcpy(m_data.data() + offset, src, first);
  if (count > first) std::memcpy(m_data.data(), src + first, count - first);
  return true;
}

bool CaaAudioBuffer::Play(bool loop) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Playing goes on from the current position; a caller wanting the beginning sets position 0
  // first.
  m_loop = loop;
  m_playing.store(true);
  return true;
}

void CaaAudioBuffer::Stop() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_playing.store(false);
  // Drops sound converted but not yet heard, so the next Play does not begin with it. The position
  // stays where feeding had got to.
  if (m_stream) CaaSdl()->AudioStreamClear(m_stream);
}

uint32_t CaaAudioBuffer::GetPosition() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_position;
}

void CaaAudioBuffer::SetPosition(uint32_t position) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Positions past the end wrap: 2500 in a buffer of 1000 bytes becomes 500.
  m_position = GetSize() ? position % GetSize() : 0;
}

void CaaAudioBuffer::SetNotifications(std::vector<uint32_t> offsets, Notify notify) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_offsets = std::move(offsets);
  m_notify = std::move(notify);
}

// Runs with m_lock held by MixInto, and so do the notifications: a handler must not call a method
// of this buffer that takes the lock, nor delete the buffer. For example, with size 1000, position
// 900 and want 256, a looping buffer moves 100 bytes, wraps and moves 156 more; a non-looping one
// stops after 100.
uint32_t CaaAudioBuffer::Feed(uint32_t want) {
  uint32_t size = GetSize(), done = 0;
  while (done < want && m_playing.load()) {
    uint32_t from = m_position;
    uint32_t n = std::min(want - done, size - from);
    CaaSdl()->AudioStreamPut(m_stream, m_data.data() + from, static_cast<int>(n));
    done += n;
    uint32_t to = from + n;
    // Offsets passed in [from, to) fire in table order, as the platform signals them.
    if (m_notify)
      for (uint32_t i = 0; i < m_offsets.size(); ++i)
        if (m_offsets[i] >= from && m_offsets[i] < to) m_notify(i);
    // Wrapping here keeps the position below the size, so the next piece is never empty. An offset
    // equal to the size never fires.
    if (to >= size) {
      m_position = 0;
      if (!m_loop) m_playing.store(false);
    } else {
      m_position = to;
    }
  }
  return done;
}

void CaaAudioBuffer::MixInto(Uint8* out, int len, SDL_AudioFormat outFormat) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_stream) return;
  if (m_playing.load()) {
    // Small whole-frame pieces, so the position runs little ahead of what is heard.
    uint32_t chunk = std::max<uint32_t>(256 - 256 % m_frameBytes, m_frameBytes);
    // The converter's output per source byte depends on the formats, so the loop asks what is
    // ready instead of computing the need.
    while (CaaSdl()->AudioStreamAvailable(m_stream) < len && m_playing.load())
      if (Feed(chunk) == 0) break;
  }
  // Also runs once playing has ended, so converted sound still waiting is heard; when less than
  // len is ready, the rest of the output is left as it was.
  int available = CaaSdl()->AudioStreamAvailable(m_stream);
  if (available <= 0) return;
  int take = std::min(available, len);
  std::vector<Uint8> converted(static_cast<size_t>(take));
  int got = CaaSdl()->AudioStreamGet(m_stream, converted.data(), take);
  if (got <= 0) return;
  int32_t volume = m_volume.load();
  // Checked after the sound is taken from the converter, so a silent buffer still advances and
  // fires its notifications.
  if (volume <= kVolumeSilent) return;
  // Turns hundredths of a decibel into SDL's linear scale: 0 gives 128, and -2000 (-20 dB) gives
  // 128 * 0.1, rounded to 13. The clamp keeps positive volumes at 128.
  int mix = static_cast<int>(std::lround(SDL_MIX_MAXVOLUME * std::pow(10.0, volume / 2000.0)));
  CaaSdl()->MixAudioFormat(out, converted.data(), outFormat, static_cast<Uint32>(got),
                     std::clamp(mix, 0, SDL_MIX_MAXVOLUME));
}
