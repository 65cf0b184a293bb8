/*
 * Plays endless sound from a looping buffer cut into equal segments, which a filler supplies while
 * it plays. Start creates the buffer, its notifications and a worker thread, fills segment 0 and
 * begins playing. Each notification sets a flag that wakes the worker, which then fills the
 * segment after the one just entered. Flags are guarded by m_eventLock, and one extra flag behind
 * the segments' own tells the worker to end. Stop undoes all this and also cleans up after a Start
 * that got only part of the way.
 */
#include "media/sound/wav_stream.h"

#include <cstdlib>
#include <cstring>

#include "media/sound/audio_buffer.h"

void CaaWAVFiller::Fill16(CaaWAVPlayer&, int16_t* samples, uint32_t count) {
  // The mask keeps the noise between 0 and 32767, so it is never negative.
  for (uint32_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::rand() & 0x7FFF);
}

void CaaWAVFiller::Fill8(CaaWAVPlayer&, uint8_t* samples, uint32_t count) {
  std::memset(samples, 0, count);
}

CaaWAVPlayer::~CaaWAVPlayer() {
  Stop();
}

uint32_t CaaWAVPlayer::Open(void* window, CaaWAVFiller* filler, uint16_t channels, uint32_t rate,
                            uint16_t bits, uint32_t segments, uint32_t samplesPerSegment) {
  m_window = window;
  m_filler = filler;
  return SetFormat(channels, rate, bits, segments, samplesPerSegment);
}

// One channel at 22050 Hz with 16 bits, 4 segments and 2205 samples each gives 100 ms and 4410
// bytes a segment, 17640 bytes in all. To be called only while stopped, since the worker reads
// these fields without a lock.
uint32_t CaaWAVPlayer::SetFormat(uint16_t channels, uint32_t rate, uint16_t bits,
                                 uint32_t segments, uint32_t samplesPerSegment) {
  m_format.formatTag = 1;
  m_format.channels = channels;
  m_format.samplesPerSec = rate;
  m_format.bitsPerSample = bits;
  m_format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  m_format.avgBytesPerSec = rate * channels * bits / 8;
  m_format.cbSize = 0;
  m_segments = segments;
  m_samplesPerSegment = samplesPerSegment;
  m_segmentMs = rate ? samplesPerSegment * 1000.0 / rate : 0;
  m_segmentBytes = samplesPerSegment * bits / 8;
  m_totalBytes = segments * m_segmentBytes;
  return m_totalBytes;
}

// Each mark lies a twentieth into its segment, so play has just entered segment i when i is
// signalled. Segments of 4410 bytes put the first marks at 220 and 4630.
std::vector<uint32_t> CaaWAVPlayer::GetNotificationOffsets() const {
  std::vector<uint32_t> offsets;
  for (uint32_t i = 0; i < m_segments; ++i)
    offsets.push_back(i * m_segmentBytes + m_segmentBytes / 20);
  return offsets;
}

bool CaaWAVPlayer::CreateDirectSound() {
  m_hasDevice = CaaAudioAcquire();
  return m_hasDevice;
}

bool CaaWAVPlayer::CreateStreamBuffer(uint32_t bytes, uint32_t) {
  uint8_t record[18];
  const CaaWaveFormat& f = m_format;
  auto put16 = [&](int at, uint32_t v) {
    record[at] = static_cast<uint8_t>(v);
    record[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0, f.formatTag);
  put16(2, f.channels);
  put16(4, f.samplesPerSec & 0xFFFF);
  put16(6, f.samplesPerSec >> 16);
  put16(8, f.avgBytesPerSec & 0xFFFF);
  put16(10, f.avgBytesPerSec >> 16);
  put16(12, f.blockAlign);
  put16(14, f.bitsPerSample);
  put16(16, 0);
  m_buffer = CaaAudioBuffer::Create(record, sizeof record, bytes);
  return m_buffer != nullptr;
}

bool CaaWAVPlayer::CreateNotifications() {
  std::lock_guard<std::mutex> hold(m_eventLock);
  // One flag for each segment and a last one for stopping. Must come before SetNotifications,
  // because Signal drops an index that has no flag.
  m_signalled.assign(m_segments + 1, false);
  return true;
}

bool CaaWAVPlayer::SetNotifications() {
  if (!m_buffer) return false;
  m_buffer->SetNotifications(GetNotificationOffsets(), [this](uint32_t i) { Signal(i); });
  return true;
}

void CaaWAVPlayer::Signal(uint32_t index) {
  {
    std::lock_guard<std::mutex> hold(m_eventLock);
    // A flag, not a counter: a segment signalled twice before the worker wakes is served once.
    if (index < m_signalled.size()) m_signalled[index] = true;
  }
  m_eventWake.notify_one();
}

void CaaWAVPlayer::WorkerLoop() {
  for (;;) {
    uint32_t index = 0;
    {
      std::unique_lock<std::mutex> hold(m_eventLock);
      // The lowest signalled event wins, as with the platform's wait on several events,
      // so segment events signalled before the stop event are served first.
      auto first = [this] {
        for (uint32_t i = 0; i < m_signalled.size(); ++i)
          if (m_signalled[i]) return i;
        return static_cast<uint32_t>(m_signalled.size());
      };
      m_eventWake.wait(hold, [&] { return first() < m_signalled.size(); });
      index = first();
      m_signalled[index] = false;
    }
    if (index >= m_segments) return;
    // With 4 segments, signal 0 fills segment 1 and signal 3 wraps round to segment 0.
    FillSegment((index + 1) % m_segments);
    m_refills.fetch_add(1);
  }
}

bool CaaWAVPlayer::StartThread() {
  try {
    m_worker = std::thread([this] { WorkerLoop(); });
  } catch (...) {
    return false;
  }
  return true;
}

// Does nothing when no thread runs, so Stop may be repeated. Must not run on the worker itself,
// for instance from a filler, as the join would wait for its own thread.
void CaaWAVPlayer::StopThread() {
  if (!m_worker.joinable()) return;
  Signal(m_segments);
  m_worker.join();
}

void CaaWAVPlayer::CloseNotifications() {
  // The callback holds this player's address, so it is taken out of the buffer before the flags
  // go.
  if (m_buffer) m_buffer->SetNotifications({}, nullptr);
  std::lock_guard<std::mutex> hold(m_eventLock);
  m_signalled.clear();
}

void CaaWAVPlayer::ReleaseDirectSound() {
  delete m_buffer;
  m_buffer = nullptr;
  if (m_hasDevice) CaaAudioRelease();
  m_hasDevice = false;
}

bool CaaWAVPlayer::FillSegment(uint32_t index) {
  // The scratch block has the right size only after Start has allocated it, so a stopped player
  // fills nothing.
  if (!m_filler || m_segment.size() != m_segmentBytes || m_segmentBytes == 0) return false;
  if (m_format.bitsPerSample == 16)
    m_filler->Fill16(*this, reinterpret_cast<int16_t*>(m_segment.data()), m_samplesPerSegment);
  else if (m_format.bitsPerSample == 8)
    m_filler->Fill8(*this, m_segment.data(), m_samplesPerSegment);
  return WriteSegment(index * m_segmentBytes, m_segment.data(), m_segmentBytes);
}

bool CaaWAVPlayer::WriteSegment(uint32_t offset, const uint8_t* bytes, uint32_t count) {
  return m_buffer && m_buffer->Write(offset, bytes, count);
}

bool CaaWAVPlayer::Start() {
  bool ok = m_segments >= 1 && m_segments <= kMaxSegments && m_segmentBytes > 0;
  if (ok) {
    try {
      m_segment.assign(m_segmentBytes, 0);
    } catch (...) {
      ok = false;
    }
  }
  m_refills.store(0);
  ok = ok && CreateDirectSound() && CreateStreamBuffer(m_totalBytes, 0x4100) &&
       CreateNotifications() && SetNotifications() && StartThread();
  // Filled before Play, so the first segment heard already has its samples; the worker supplies
  // the later ones as the marks are passed.
  ok = ok && FillSegment(0);
  if (ok && !m_buffer->IsPlaying()) ok = m_buffer->Play(true);
  if (!ok) Stop();
  return ok;
}

void CaaWAVPlayer::Stop() {
  if (m_buffer && m_buffer->IsPlaying()) m_buffer->Stop();
  // The flags must still exist here: without them Signal would drop the stop request and the join
  // would never return.
  StopThread();  // before anything the worker uses goes
  CloseNotifications();
  ReleaseDirectSound();
  m_segment.clear();
  m_segment.shrink_to_fit();
}

bool CaaWAVPlayer::IsPlaying() const {
  return m_buffer && m_buffer->IsPlaying();
}

bool CaaWAVPlayer::Resume() {
  if (!m_buffer) return false;
  return m_buffer->IsPlaying() || m_buffer->Play(true);
}

// Halts the sound but keeps buffer, flags and worker, so Resume only has to play the buffer again.
bool CaaWAVPlayer::PauseBuffer() {
  if (!m_buffer) return false;
  if (m_buffer->IsPlaying()) m_buffer->Stop();
  return true;
}
