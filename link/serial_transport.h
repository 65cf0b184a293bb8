#pragma once
// The serial transport: opens the board's port at 9600 8N1, waits on it from a worker thread
// (30 ms at the longest), takes bytes as they arrive, hands whole frames to the link, repeats its last frame when the board asks,
// and keeps the connection's state and result.
#include <atomic>
#include <mutex>
#include <thread>

#include "link/frame.h"
#include "link/transport.h"

inline constexpr uint32_t kCmbWatchdogMs = 10000;
inline constexpr uint32_t kCmbPollMs = 30;

class CmbioCOM final : public CmbioTransport {
 public:
  static CmbioCOM& Instance();

  void SetDevice(const CmbDeviceVItem& device) override;
  void SetOwnerWindow(CmbStatusSink* owner) override { owner_ = owner; }
  bool Open() override;
  bool Close() override;
  bool IsOpen() override;
  bool IsRunning() override { return state_ == kCmbStateRunning; }
  int32_t GetState() override { return state_; }
  int32_t GetResult() override { return result_; }
  int32_t BurstSize() override { return 1; }
  bool Send(const CmbFrame& frame) override;
  void SetStatus(int32_t result) override;
  void SetRunning() override;
  void SetTransferring() override;
  void NotifyOwner() override;
  void OnWatchdog();
  bool WatchdogRunning();

 private:
  CmbioCOM() = default;
  void Run();
  void StopWatchdog();
  void StartThread();
  void JoinThread();
  bool ResendLast();

  std::mutex deviceLock_;
  CmbDeviceVItem device_;
  std::atomic<int32_t> state_{0};
  std::atomic<int32_t> result_{0};
  std::atomic<uint32_t> watchdog_{0};

  std::mutex lock_;  // opening, closing and the watchdog
  std::mutex sendLock_;
  CmbFrame lastSent_;
  std::atomic<CmbStatusSink*> owner_{nullptr};

  std::thread thread_;
  std::mutex wakeLock_;
  bool run_ = false;
};
