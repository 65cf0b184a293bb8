/*
 * Declares the state and operations of one HID link: settings, device handles, queues, worker
 * thread and connection flags, plus a function that hands out one shared instance. The inline
 * setters just store a value for other methods to use; they neither open nor close anything.
 * Received data has two ways out, a callback with two context words and the pair ReceivedCount and
 * Read.
 */
#pragma once
// Moves bytes to and from a HID device through two byte queues and a worker thread. The
// serial module sends every operation here when its USB mode word is 1.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "link/byte_queue.h"
#include "link/hid_layer.h"

class AaUsbChannel {
 public:
  using ReceiveFn = void (*)(const uint8_t* report, size_t size, uintptr_t context1,
                             uintptr_t context2);
  using WriteFn = bool (*)(const uint8_t* data, size_t size, uintptr_t context);

  ~AaUsbChannel();

  // The callbacks are plain function pointers and can't capture anything, so whatever state they
  // need must travel in the context words. Init takes one receive context; the second is stored
  // separately by SetReceiveContext.
  void Init(uint16_t vendor, uint16_t productMin, uint16_t productMax, ReceiveFn receive,
            uintptr_t receiveContext, WriteFn write, uintptr_t writeContext);
  void SetSecondProductRange(uint16_t productMin, uint16_t productMax);
  void SetOverlapped(bool flag) { overlapped_ = flag; }
  // Takes the overlapped flag too, the same setting that SetOverlapped stores on its own.
  void SetOptions(bool overlapped, bool shared, bool separate, bool withReportId);
  void SetDevicePath(const std::string& path);
  void SetReceiveContext(uintptr_t context) { receiveContext2_ = context; }
  void SetDeliveredReportSize(size_t size) { deliveredSize_ = size; }
  void SetUseOutputReport(bool flag) { useOutputReport_ = flag; }
  void SetOutputReportLength(size_t length) { outputLength_ = length; }
  void SetInputReportLength(size_t length) { inputLength_ = length; }
  void SetTimerPeriod(uint32_t ms) { timerPeriod_ = ms; }

  bool IsOpen();
  // 0 on success, else an errno; failure leaves the channel closed.
  int32_t Open();
  bool Close();
  bool PrepareSend();
  void ClearSend();
  bool IsConnected() const { return connected_; }
  // Changes the flag alone; it has no effect on the device handles or the worker.
  void SetConnected(bool flag) { connected_ = flag; }

  bool SendQueued(const uint8_t* data, size_t n);
  bool WriteReport(uint8_t reportId, const uint8_t* data, size_t n);
  bool WriteReportNoWait(uint8_t reportId, const uint8_t* data, size_t n);
  bool SetFeatureReport(uint8_t reportId, const uint8_t* data, size_t n);
  bool WriteRaw(const uint8_t* data, size_t n);
  bool Write(const uint8_t* data, size_t n);
  bool Read(uint8_t* out, size_t n);
  size_t ReceivedCount();
  void Purge(uint32_t flags, uint32_t perByteMs, uint32_t totalMs);
  void FoundIds(uint16_t& vendor, uint16_t& product, uint16_t& version) const;

  // What the worker does with the bytes of one input report.
  void Deliver(const uint8_t* data, size_t n);

 private:
  void StopWorker();
  void Worker();
  bool WaitSendBelow(size_t bytes, uint32_t ms);

  bool initialised_ = false;
  std::string path_;
  uint16_t vendor_ = 0, productMin_ = 0, productMax_ = 0;
  uint16_t product2Min_ = 0, product2Max_ = 0;
  ReceiveFn receive_ = nullptr;
  uintptr_t receiveContext1_ = 0, receiveContext2_ = 0;
  WriteFn write_ = nullptr;
  uintptr_t writeContext_ = 0;
  AaByteQueue receiveQueue_, sendQueue_;
  bool queuesMade_ = false;
  AaHidDeviceInfo found_;
  bool overlapped_ = false, shared_ = false, separate_ = false, withReportId_ = false;
  // The three lengths start equal at 9 but are independent: each has its own setter, and changing
  // one leaves the other two as they are.
  size_t outputLength_ = 9, inputLength_ = 9, deliveredSize_ = 9;
  bool useOutputReport_ = false;
  AaHidHandle writeHandle_ = nullptr, readHandle_ = nullptr;
  bool same_ = false;
  // A std::thread that is still joinable when destroyed ends the program, so the worker has to be
  // joined before this member goes away.
  std::thread worker_;
  uint32_t timerPeriod_ = 0;
  // Atomic, so a thread can test or change these flags without holding lock_, as IsConnected and
  // SetConnected do.
  std::atomic<bool> run_{false}, connected_{false};
  std::atomic<bool> writeError_{false};
  std::vector<uint8_t> assembly_;
  std::mutex lock_;
};

// The one channel the serial module uses in USB mode.
AaUsbChannel& AaUsbGlobalChannel();
