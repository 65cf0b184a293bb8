#pragma once
// What the router asks of a transport (serial or Bluetooth LE), and the owner that hears
// about every change of state or result.
#include <cstdint>

#include "link/device_list.h"
#include "link/frame.h"

// The connection dialog's side: receives the posted command 33105 (on any thread; the
// window posts it on to its own thread).
class CmbStatusSink {
 public:
  virtual ~CmbStatusSink() = default;
  virtual void PostCommand(int32_t command) = 0;
};

class CmbioTransport {
 public:
  virtual ~CmbioTransport() = default;

  virtual void SetDevice(const CmbDeviceVItem& device) = 0;
  virtual void SetOwnerWindow(CmbStatusSink* owner) = 0;
  virtual bool Open() = 0;
  virtual bool Close() = 0;
  virtual bool IsOpen() = 0;
  virtual bool IsRunning() = 0;
  virtual int32_t GetState() = 0;
  virtual int32_t GetResult() = 0;
  virtual int32_t BurstSize() = 0;
  virtual bool Send(const CmbFrame& frame) = 0;
  virtual void SetStatus(int32_t result) = 0;
  virtual void SetRunning() = 0;
  virtual void SetTransferring() = 0;
  virtual void NotifyOwner() = 0;
};
