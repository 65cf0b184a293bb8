#pragma once
// The Bluetooth LE transport: frames travel through the board firmware's UART service, written
// without response to one characteristic and brought back as notifications of another. BlueZ
// does the GATT work; a worker thread runs the bus's signals (the notifications and the
// device's own disconnection) and feeds the link's dispatcher.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/threads/thread.h"
#include "link/frame.h"
#include "link/transport.h"

inline constexpr uint32_t kCmbBleWatchdogMs = 10000;
inline constexpr int kCmbGattServices = 15;
inline constexpr int kCmbGattCharacteristics = 10;

class CmbioBLE;

// Runs a main context of its own, on which the bus delivers the transport's signals.
class CmbioBLEThread final : public CxxThread {
 public:
  explicit CmbioBLEThread(CmbioBLE& owner) : owner_(owner) {}
  ~CmbioBLEThread() override { Stop(); }
  // Starts the thread and waits until its signals are subscribed.
  bool Begin(const std::string& devicePath, const std::string& notifyPath);
  void Stop();

 protected:
  uint32_t Run() override;

 private:
  CmbioBLE& owner_;
  std::string devicePath_, notifyPath_;
  std::mutex lock_;
  void* context_ = nullptr;  // the GMainContext while the thread runs
  std::atomic<int> ready_{0};  // 1 subscribed, -1 failed
};

class CmbioBLE final : public CmbioTransport {
 public:
  static CmbioBLE& Instance();

  void SetDevice(const CmbDeviceVItem& device) override;
  void SetOwnerWindow(CmbStatusSink* owner) override { owner_ = owner; }
  bool Open() override;
  bool Close() override;
  bool IsOpen() override { return open_; }
  bool IsRunning() override { return state_ == kCmbStateRunning; }
  int32_t GetState() override { return state_; }
  int32_t GetResult() override { return result_; }
  int32_t BurstSize() override { return 5; }
  bool Send(const CmbFrame& frame) override;
  void SetStatus(int32_t result) override;
  void SetRunning() override;
  void SetTransferring() override;
  void NotifyOwner() override;

  void OnWatchdog();
  // A value of the notify characteristic (on the worker thread).
  void OnNotify(const uint8_t* value, size_t length);
  // The device dropped the connection (on the worker thread).
  void OnDisconnected();
  bool WatchdogRunning();
  // Values of the notify characteristic handled so far, of any length.
  uint32_t NotificationsSeen() const { return notifications_; }
  // The last open failed because no BlueZ answered.
  bool Unavailable() const { return unavailable_; }

 private:
  CmbioBLE() = default;
  struct Characteristic {
    std::string uuid, path;
    bool subscribed = false;
  };
  struct Service {
    std::string uuid, path;
    Characteristic characteristics[kCmbGattCharacteristics];
    int count = 0;
  };

  bool OpenDevice(const std::string& path);
  bool ReadGattTables(const std::string& devicePath);
  Characteristic* FindCharacteristic(const char16_t* service, const char16_t* characteristic);
  bool Subscribe(Characteristic& c);
  void CloseDevice();
  void StopWatchdog();
  void StartWatchdog();

  std::mutex deviceLock_;
  CmbDeviceVItem device_;
  std::atomic<int32_t> state_{0};
  std::atomic<int32_t> result_{0};
  std::atomic<uint32_t> watchdog_{0};
  std::atomic<bool> unavailable_{false};
  std::atomic<uint32_t> notifications_{0};
  std::atomic<CmbStatusSink*> owner_{nullptr};

  std::mutex lock_;  // the transport lock: the device and its GATT tables
  std::atomic<bool> open_{false};
  std::string devicePath_;
  std::string writePath_;
  Service services_[kCmbGattServices];
  int serviceCount_ = 0;

  CmbioBLEThread thread_{*this};
};
