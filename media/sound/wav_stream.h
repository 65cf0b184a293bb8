#pragma once
// Generated sound as an endless stream: a looping buffer cut into equal segments and a
// worker thread that refills the segment ahead of the play position each time the
// position passes a segment, with samples from a filler the caller derives from.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CaaAudioBuffer;
class CaaWAVPlayer;

class CaaWAVFiller {
 public:
  virtual ~CaaWAVFiller() = default;
  virtual void Reset() { m_position = 0; }
  virtual void Fill16(CaaWAVPlayer& player, int16_t* samples, uint32_t count);
  virtual void Fill8(CaaWAVPlayer& player, uint8_t* samples, uint32_t count);

  int32_t GetPosition() const { return m_position.load(); }

 protected:
  std::atomic<int32_t> m_position{0};
};

struct CaaWaveFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;
};

class CaaWAVPlayer {
 public:
  static constexpr uint32_t kMaxSegments = 63;

  CaaWAVPlayer() = default;
  CaaWAVPlayer(const CaaWAVPlayer&) = delete;
  CaaWAVPlayer& operator=(const CaaWAVPlayer&) = delete;
  virtual ~CaaWAVPlayer();

  uint32_t Open(void* window, CaaWAVFiller* filler, uint16_t channels, uint32_t rate,
                uint16_t bits, uint32_t segments, uint32_t samplesPerSegment);
  uint32_t SetFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t segments,
                     uint32_t samplesPerSegment);
  void SetWindow(void* window) { m_window = window; }
  void SetFiller(CaaWAVFiller* filler) { m_filler = filler; }

  bool Start();
  void Stop();
  bool IsPlaying() const;
  bool Resume();
  bool PauseBuffer();
  bool FillSegment(uint32_t index);

  const CaaWaveFormat& GetFormat() const { return m_format; }
  uint32_t GetSegmentCount() const { return m_segments; }
  uint32_t GetSegmentBytes() const { return m_segmentBytes; }
  uint32_t GetTotalBytes() const { return m_totalBytes; }
  double GetSegmentDuration() const { return m_segmentMs; }
  // Byte offsets at which the segment events fire.
  std::vector<uint32_t> GetNotificationOffsets() const;
  // Segments refilled by the worker since Start.
  uint32_t GetRefillCount() const { return m_refills.load(); }
  bool HasWorker() const { return m_worker.joinable(); }

 private:
  bool CreateDirectSound();
  bool CreateStreamBuffer(uint32_t bytes, uint32_t flags);
  bool CreateNotifications();
  bool SetNotifications();
  bool StartThread();
  void StopThread();
  void CloseNotifications();
  void ReleaseDirectSound();
  bool WriteSegment(uint32_t offset, const uint8_t* bytes, uint32_t count);
  void WorkerLoop();
  void Signal(uint32_t index);

  CaaWAVFiller* m_filler = nullptr;
  void* m_window = nullptr;
  CaaWaveFormat m_format;
  uint32_t m_segments = 0;
  uint32_t m_samplesPerSegment = 0;
  double m_segmentMs = 0;
  uint32_t m_segmentBytes = 0;
  uint32_t m_totalBytes = 0;
  std::vector<uint8_t> m_segment;
  bool m_hasDevice = false;
  CaaAudioBuffer* m_buffer = nullptr;

  // Events: one per segment, then the stop event; auto-reset.
  std::mutex m_eventLock;
  std::condition_variable m_eventWake;
  std::vector<bool> m_signalled;
  std::thread m_worker;
  std::atomic<uint32_t> m_refills{0};
};
