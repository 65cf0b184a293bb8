#pragma once
// Players of sound media and the one sound device they share. A WAV player holds one
// static buffer with the item's samples; fire-and-forget players stay in the device's
// list until they have finished and are then deleted.
#include <cstdint>
#include <vector>

class CaaAudioBuffer;
class CaaMedia;

class CaaSoundPlayer {
 public:
  CaaSoundPlayer() = default;
  CaaSoundPlayer(const CaaSoundPlayer&) = delete;
  CaaSoundPlayer& operator=(const CaaSoundPlayer&) = delete;
  virtual ~CaaSoundPlayer();

  virtual bool Attach(CaaMedia* media, bool deleteWhenFinished);
  virtual void Detach();
  virtual bool Play(bool loop) { return false; }
  virtual void Stop() {}
  virtual bool IsPlaying() { return false; }
  virtual bool Pause(bool pause) { return false; }
  virtual bool SetAudible(bool on) { return false; }

  CaaMedia* GetMedia() const { return m_media; }
  bool GetDeleteWhenFinished() const { return m_deleteWhenFinished; }

 protected:
  CaaMedia* m_media = nullptr;
  bool m_deleteWhenFinished = false;
};

class CaaSoundWAVPlayer final : public CaaSoundPlayer {
 public:
  ~CaaSoundWAVPlayer() override;

  bool Attach(CaaMedia* media, bool deleteWhenFinished) override;
  void Detach() override;
  bool Play(bool loop) override;
  void Stop() override;
  bool IsPlaying() override;
  bool Pause(bool pause) override;
  bool SetAudible(bool on) override;

  bool HasBuffer() const { return m_buffer != nullptr; }
  bool IsPaused() const { return m_paused; }

 private:
  bool CreateBuffer();
  void ReleaseBuffer();

  CaaAudioBuffer* m_buffer = nullptr;
  bool m_looping = false;
  bool m_paused = false;
  int32_t m_volume = 0;
};

class CaaSoundDevice {
 public:
  CaaSoundDevice() = default;
  CaaSoundDevice(const CaaSoundDevice&) = delete;
  CaaSoundDevice& operator=(const CaaSoundDevice&) = delete;
  virtual ~CaaSoundDevice();

  static CaaSoundDevice& Get();

  // One more use; true when the sound output is there. A first use that failed is tried
  // again by the next use rather than remembered until every use is gone.
  bool AddRef();
  void Release();
  void Register(CaaSoundPlayer* player);
  void Unregister(CaaSoundPlayer* player);
  void ReleaseFinished();
  void StopAll();
  void PauseAll(bool pause);
  void SetAllAudible(bool on);

  int32_t GetUseCount() const { return m_useCount; }
  bool HasOutput() const { return m_open; }
  const std::vector<CaaSoundPlayer*>& GetPlayers() const { return m_players; }

 private:
  int32_t m_useCount = 0;
  bool m_open = false;
  std::vector<CaaSoundPlayer*> m_players;
};
