/*
 * Stands in for the link's surroundings in a test: outgoing frames are kept for inspection, time
 * moves only when told to, and status notifications are counted. The transport's state changes
 * post the notify command to its owner, a role the recorder can take. The clock is installed in
 * the CmbTimers singleton, so it governs the link's timers for the whole process until it is
 * destroyed.
 */
#pragma once
// Fakes shared by the link tests: a transport that records frames, a virtual clock for the
// link's timers and a recorder of the status command.
#include <atomic>
#include <mutex>
#include <vector>

#include "link/byte_routines.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/link_timers.h"
#include "link/router.h"
#include "link/transport.h"

class FakeTransport final : public CmbioTransport {
 public:
  void SetDevice(const CmbDeviceVItem&) override {}
  void SetOwnerWindow(CmbStatusSink* owner) override { owner_ = owner; }
  bool Open() override {
    open = true;
    state = kCmbStateConnecting;
    result = kCmbResultNone;
    CmbLink::Instance().SendConnect();
    Post();
    return true;
  }
  bool Close() override {
    open = false;
    result = kCmbResultNone;
    Post();
    return true;
  }
  bool IsOpen() override { return open; }
  bool IsRunning() override { return state == kCmbStateRunning; }
  int32_t GetState() override { return state; }
  int32_t GetResult() override { return result; }
  int32_t BurstSize() override { return burst; }
  // The frame is recorded even when writeOk is false, so a test can see what a failed write tried
  // to send.
  bool Send(const CmbFrame& frame) override {
    std::lock_guard guard(lock);
    sent.push_back(frame);
    return writeOk;
  }
  void SetStatus(int32_t r) override {
    open = false;
    result = r;
    Post();
  }
  void SetRunning() override {
    state = kCmbStateRunning;
    result = kCmbResultReady;
    Post();
  }
  void SetTransferring() override {
    state = kCmbStateTransferring;
    result = kCmbResultTransferring;
    Post();
  }
  void NotifyOwner() override { Post(); }

  std::vector<CmbFrame> Sent() {
    std::lock_guard guard(lock);
    return sent;
  }
  std::vector<CmbFrame> SentOfType(uint8_t type) {
    // Sent() takes the lock and returns a copy; holding the lock here too would deadlock, as
    // std::mutex is not recursive.
    std::vector<CmbFrame> out;
    for (const auto& f : Sent())
      if (f.Type() == type) out.push_back(f);
    return out;
  }
  void ClearSent() {
    std::lock_guard guard(lock);
    sent.clear();
  }

  std::atomic<bool> open{false};
  std::atomic<int32_t> state{0}, result{0}, burst{5};
  std::atomic<bool> writeOk{true};
  std::atomic<int> posts{0};

 private:
  void Post() {
    ++posts;
    if (CmbStatusSink* o = owner_) o->PostCommand(ID_CmbioBLE_NotifyConnect);
  }
  std::mutex lock;
  std::vector<CmbFrame> sent;
  CmbStatusSink* owner_ = nullptr;
};

class StatusRecorder final : public CmbStatusSink {
 public:
  void PostCommand(int32_t command) override {
    if (command == ID_CmbioBLE_NotifyConnect) ++count;
  }
  std::atomic<int> count{0};
};

// The link's timers run on this clock while a test holds it.
class VirtualClock {
 public:
  VirtualClock() {
    now_ = 1000;
    CmbTimers::Instance().SetClock([] { return now_.load(); });
  }
  ~VirtualClock() { CmbTimers::Instance().SetClock(nullptr); }
  // Moves the clock on and runs every timer that came due on the way.
  void Advance(uint32_t ms, uint32_t step = 100) {
    // Advance(250) moves 100, 100 and 50 ms and calls RunDue after each. The step must not be
    // zero, or the loop would never end.
    for (uint32_t done = 0; done < ms; done += step) {
      now_ += std::min(step, ms - done);
      CmbTimers::Instance().RunDue();
    }
  }

 private:
  // Static because the clock callback captures nothing and can reach no instance.
  static inline std::atomic<uint32_t> now_{0};
};

inline CmbFrame MakeFrame(std::initializer_list<uint8_t> bytes) {
  CmbFrame f;
  size_t i = 0;
  for (uint8_t b : bytes) f.b[i++] = b;
  return f;
}

// A whole program image of devices alone: the board runs only an image that validates.
inline std::vector<uint8_t> MakeImage(size_t size, bool good) {
  std::vector<uint8_t> image(size);
  // Header 16 bytes, 16 per device, tail 4: size 52 gives (52 - 20) / 16 = 2 devices. Below 20 the
  // unsigned subtraction would wrap.
  const size_t devices = (size - 20) / 16;
  image[7] = static_cast<uint8_t>(devices);
  for (size_t n = 0; n < devices; ++n) {
    for (size_t i = 0; i < 4; ++i) image[16 + 16 * n + i] = static_cast<uint8_t>((16 * n + i) * 13);
    image[16 + 16 * n + 15] = static_cast<uint8_t>(n);
  }
  // The length goes in first because it lies within the size - 4 bytes handed to the check
  // routine.
  CmbPutU32(image.data(), static_cast<uint32_t>(size));
  CmbFletcherCheckBytes(image.data(), size - 4);
  image[size - 2] = 0x51;
  image[size - 1] = 0x56;
  if (!good) image[10] ^= 0xFF;
  return image;
}
