#pragma once
// The one place that knows the chosen board and its transport; keeps the keep-alive timer
// and the known boards.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "link/device_list.h"
#include "link/transport.h"

inline constexpr uint32_t kCmbKeepAliveMs = 3000;

class CmbioPort {
 public:
  static CmbioPort& Instance();

  void SetDevice(const CmbDeviceVItem& device);
  void GetDevice(CmbDeviceVItem& out);
  bool IsBluetooth();
  void SetOwnerWindow(CmbStatusSink* owner);

  bool Open();
  bool Close();
  bool IsOpen();
  bool IsRunning();
  int32_t GetState();
  int32_t GetResult();
  int32_t BurstSize();
  bool Send(const CmbFrame& frame);
  void SetStatus(int32_t result);
  void SetRunning();
  void SetTransferring();
  void NotifyOwner();
  void ClearKeepAlive() { keepAlive_ = false; }
  bool KeepAlivePending() const { return keepAlive_; }
  void KeepAliveTick();

  void FindDevices(CmbDeviceV& found);
  void SaveDevices();
  void LoadDevices();
  const CmbDeviceV& KnownDevices() const { return known_; }

  // Another Bluetooth LE transport in place of the one over BlueZ (null: BlueZ's again).
  void SetBluetoothTransport(CmbioTransport* transport);

 private:
  CmbioPort() = default;
  CmbioTransport& Transport();

  std::atomic<bool> keepAlive_{false};
  std::atomic<uint32_t> keepAliveTimer_{0};
  std::mutex deviceLock_;
  CmbDeviceVItem current_;
  std::atomic<bool> serial_{false};
  CmbDeviceV known_;
  std::atomic<CmbioTransport*> bluetooth_{nullptr};
};

// The application's profile string (section, value name, default).
std::u16string CmbGetProfileString(const std::u16string& section, const std::u16string& name,
                                   const std::u16string& fallback);
