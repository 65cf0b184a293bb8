#include "link/serial_transport.h"

#include <cstring>

#include "link/link.h"
#include "link/link_timers.h"
#include "link/serial_port.h"

CmbioCOM& CmbioCOM::Instance() {
  static CmbioCOM* transport = new CmbioCOM;  // lives until the program ends
  return *transport;
}

void CmbioCOM::SetDevice(const CmbDeviceVItem& device) {
  std::lock_guard guard(deviceLock_);
  device_ = device;
}

bool CmbioCOM::IsOpen() {
  return AaSerialIsOpen();
}

void CmbioCOM::NotifyOwner() {
  if (CmbStatusSink* owner = owner_.load()) owner->PostCommand(ID_CmbioBLE_NotifyConnect);
}

void CmbioCOM::StopWatchdog() {
  CmbTimers::Instance().KillTimer(watchdog_.exchange(0));
}

bool CmbioCOM::WatchdogRunning() {
  uint32_t id = watchdog_;
  return id != 0 && CmbTimers::Instance().IsActive(id);
}

void CmbioCOM::StartThread() {
  JoinThread();
  {
    std::lock_guard guard(wakeLock_);
    run_ = true;
  }
  thread_ = std::thread([this] { Run(); });
}

void CmbioCOM::JoinThread() {
  {
    std::lock_guard guard(wakeLock_);
    run_ = false;
  }
  AaSerialWakeWaiters();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool CmbioCOM::Open() {
  bool opened = false;
  // A worker left from a failed connection may be waiting for the transport lock.
  JoinThread();
  {
    std::lock_guard guard(lock_);
    std::u16string path;
    {
      std::lock_guard dguard(deviceLock_);
      path = device_.path;
    }
    AaSerialLines lines;  // RTS and DTR off, no flow control
    if (AaSerialSetPortName({path, 0}) && AaSerialOpen() &&
        AaSerialSetupHandshake(lines, 9600, 'N', 8, 1)) {
      AaSerialSetDefaultTimeout(500);
      AaSerialPurge(3, 50, 3000);
      AaSerialUseDefaultTimeout();
      try {
        StartThread();
        opened = true;
      } catch (const std::system_error&) {
        AaSerialClose();
      }
    } else {
      StopWatchdog();
      AaSerialClose();
    }
    if (opened) {
      // State and watchdog before the connect frame: the answer may come at once.
      state_ = kCmbStateConnecting;
      result_ = kCmbResultNone;
      StopWatchdog();
      watchdog_ = CmbTimers::Instance().SetTimer(kCmbWatchdogMs, [this] { OnWatchdog(); });
    }
  }
  if (opened && CmbLink::Instance().SendConnect() && AaSerialIsOpen()) {
    NotifyOwner();
    return true;
  }
  SetStatus(kCmbResultFailed);
  return false;
}

bool CmbioCOM::Close() {
  // Whatever was written last (the stop frame) leaves before the port goes.
  AaSerialWaitOutputEmpty(500);
  {
    std::lock_guard guard(lock_);
    StopWatchdog();
    AaSerialClose();
    state_ = kCmbStateClosed;
  }
  JoinThread();
  result_ = kCmbResultNone;
  NotifyOwner();
  return true;
}

bool CmbioCOM::Send(const CmbFrame& frame) {
  bool wasOpen, written;
  {
    std::lock_guard guard(sendLock_);
    lastSent_ = frame;
    wasOpen = AaSerialIsOpen();
    written = wasOpen && AaSerialWriteTimeout(frame.data(), kCmbFrameSize);
  }
  // A write that fails on an open port ends the connection at once; the link would
  // otherwise wait for an acknowledgement that can never come.
  if (wasOpen && !written) SetStatus(kCmbResultFailed);
  return written;
}

bool CmbioCOM::ResendLast() {
  std::lock_guard guard(sendLock_);
  return AaSerialWriteTimeout(lastSent_.data(), kCmbFrameSize);
}

void CmbioCOM::SetStatus(int32_t result) {
  {
    std::lock_guard guard(lock_);
    StopWatchdog();
    AaSerialClose();
    // The port is gone, and with it the connection: a link left "connecting" on a closed
    // port would wait for a board that can no longer answer.
    state_ = kCmbStateClosed;
    result_ = result;
  }
  NotifyOwner();
}

void CmbioCOM::SetRunning() {
  StopWatchdog();
  state_ = kCmbStateRunning;
  result_ = kCmbResultReady;
  NotifyOwner();
}

void CmbioCOM::SetTransferring() {
  StopWatchdog();
  state_ = kCmbStateTransferring;
  result_ = kCmbResultTransferring;
  NotifyOwner();
}

void CmbioCOM::OnWatchdog() {
  if (CmbLink::Instance().HelloAwaited()) {
    SetStatus(kCmbResultNoHello);
    return;
  }
  {
    std::lock_guard guard(lock_);
    StopWatchdog();
    AaSerialClose();
    state_ = kCmbStateClosed;
    result_ = kCmbResultNoFrames;
  }
  NotifyOwner();
}

void CmbioCOM::Run() {
  CmbLink& link = CmbLink::Instance();
  // Bytes are taken as they arrive; frames are consecutive 20-byte blocks of the stream, so
  // the start of the next frame waits here for the rest.
  uint8_t held[kCmbFrameSize + 256];
  size_t count = 0;
  for (;;) {
    AaSerialWaitInput(kCmbPollMs);
    {
      std::lock_guard guard(wakeLock_);
      if (!run_) break;
    }
    for (;;) {
      const size_t got = AaSerialReadAvailable(held + count, sizeof held - count);
      count += got;
      size_t at = 0;
      for (; count - at >= kCmbFrameSize; at += kCmbFrameSize) {
        // A frame of a type the link does not act on is still a frame: the link ignores it.
        if (held[at] == kCmbRepeatRequest)
          ResendLast();
        else
          link.Receive(held + at);
      }
      std::memmove(held, held + at, count - at);
      count -= at;
      if (got == 0) break;
    }
    link.DrainReceive();
  }
}
