/*
 * Exchanges reports with a HID device through one worker thread. Init sets the ids, callbacks and
 * defaults, the setters adjust them, and Open finds the device and starts the worker. The worker
 * sends whole reports from the send queue and passes what it reads to Deliver, which calls the
 * receive callback or fills the receive queue for Read. The flags run_ and connected_ steer the
 * worker, and Close joins it before the handles and queues go away.
 */
#include "link/usb_channel.h"

#include <cerrno>
#include <chrono>

#include "platform/mmtime.h"

AaUsbChannel& AaUsbGlobalChannel() {
  // Never deleted, so its destructor does not run during static destruction at exit.
  static AaUsbChannel* channel = new AaUsbChannel;  // lives until the program ends
  return *channel;
}

AaUsbChannel::~AaUsbChannel() {
  Close();
}

// Closes first, so no worker sees the fields change. It resets the path, the options and both
// product ranges; SetDevicePath, SetOptions and SetSecondProductRange therefore have to come after
// it and before Open.
void AaUsbChannel::Init(uint16_t vendor, uint16_t productMin, uint16_t productMax,
                        ReceiveFn receive, uintptr_t receiveContext, WriteFn write,
                        uintptr_t writeContext) {
  Close();
  if (!queuesMade_) {
    receiveQueue_.Init(1024);
    sendQueue_.Init(1024);
    queuesMade_ = true;
  }
  receiveQueue_.Clear();
  initialised_ = true;
  path_.clear();
  vendor_ = vendor;
  productMin_ = product2Min_ = productMin;
  productMax_ = product2Max_ = productMax;
  receive_ = receive;
  receiveContext1_ = receiveContext;
  receiveContext2_ = 0;
  write_ = write;
  writeContext_ = writeContext;
  overlapped_ = shared_ = separate_ = withReportId_ = false;
  outputLength_ = 9;
  inputLength_ = deliveredSize_ = 9;
  useOutputReport_ = false;
  timerPeriod_ = 0;
}

void AaUsbChannel::SetSecondProductRange(uint16_t productMin, uint16_t productMax) {
  product2Min_ = productMin;
  product2Max_ = productMax;
}

void AaUsbChannel::SetOptions(bool overlapped, bool shared, bool separate, bool withReportId) {
  overlapped_ = overlapped;
  shared_ = shared;
  separate_ = separate;
  withReportId_ = withReportId;
}

void AaUsbChannel::SetDevicePath(const std::string& path) {
  path_ = path;
}

bool AaUsbChannel::IsOpen() {
  return initialised_ && writeHandle_ && readHandle_ && worker_.joinable();
}

int32_t AaUsbChannel::Open() {
  Close();
  if (!initialised_) Init(0, 0, 0, nullptr, 0, nullptr, 0);
  if (!AaHidIsLoaded() || !receiveQueue_.Open() || !receiveQueue_.Reserve(1024)) return ENODEV;
  std::string path = path_;
  int32_t r;
  if (!path.empty()) {
    // With a path given, the search only fills found_ for FoundIds; its result is ignored and the
    // given path is opened.
    AaHidFindDevice(vendor_, productMin_, productMax_, found_, nullptr);
  } else {
    // The second range has priority and the first is the fallback. After Init both are the same
    // until SetSecondProductRange is called.
    r = AaHidFindDevice(vendor_, product2Min_, product2Max_, found_, nullptr);
    if (r != 0) r = AaHidFindDevice(vendor_, productMin_, productMax_, found_, nullptr);
    if (r != 0) {
      Close();
      return r;
    }
    path = found_.path;
  }
  bool opened = overlapped_ ? AaHidOpenPairOverlapped(path, shared_, separate_, writeHandle_,
                                                      readHandle_, same_)
                            : AaHidOpenPair(path, writeHandle_, readHandle_, same_);
  if (!opened) {
    Close();
    return errno ? errno : EIO;
  }
  // run_ must be true before the thread starts, or its loop would end at once. connected_ stays
  // false until worker_ is assigned, so the worker idles and leaves the handles alone until then.
  run_ = true;
  connected_ = false;
  assembly_.clear();
  try {
    worker_ = std::thread([this] { Worker(); });
  } catch (const std::system_error& e) {
    Close();
    return e.code().value();
  }
  connected_ = true;
  return 0;
}

void AaUsbChannel::StopWorker() {
  run_ = false;
  connected_ = false;
  // The join also makes it possible to assign a new thread to worker_ in the next Open; assigning
  // over a joinable one would terminate the program.
  if (worker_.joinable()) worker_.join();
}

bool AaUsbChannel::Close() {
  // The worker uses the handles and both queues, so it has to be finished before they are closed.
  StopWorker();
  AaHidClosePair(writeHandle_, readHandle_, same_);
  receiveQueue_.Reset();
  receiveQueue_.Close();
  sendQueue_.Reset();
  sendQueue_.Close();
  writeError_ = false;
  return true;
}

// Open starts by closing the send queue and does not reopen it, so call this after Open to have
// reports queued; otherwise WriteReportNoWait writes straight to the handle.
bool AaUsbChannel::PrepareSend() {
  return sendQueue_.Open() && sendQueue_.Reserve(1024);
}
void AaUsbChannel::ClearSend() {
  sendQueue_.Clear();
}

// Polls each millisecond until fewer than the given number of bytes are queued. It gives up after
// ms milliseconds or when the worker is told to stop. The unsigned subtraction stays right when
// the millisecond counter wraps.
bool AaUsbChannel::WaitSendBelow(size_t bytes, uint32_t ms) {
  uint32_t since = timeGetTime();
  while (sendQueue_.Count() >= bytes) {
    if (timeGetTime() - since > ms || !run_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool AaUsbChannel::SendQueued(const uint8_t* data, size_t n) {
  if (!sendQueue_.Put(data, n)) return false;
  // Waits for less than one report, not for an empty queue: with a length of 9, up to 8 leftover
  // bytes stay queued because the worker sends only whole reports.
  return WaitSendBelow(outputLength_, 1001) && !writeError_;
}

bool AaUsbChannel::WriteReportNoWait(uint8_t reportId, const uint8_t* data, size_t n) {
  std::vector<uint8_t> report(1 + n);
  // The report id goes in front of the data, so 8 data bytes make a 9-byte report.
  report[0] = reportId;
  std::copy(data, data + n, report.begin() + 1);
  if (sendQueue_.IsReady()) return sendQueue_.Put(report.data(), report.size());
  bool wasConnected = connected_;
  // When reading and writing share one handle, clearing connected_ makes the worker skip new reads
  // and writes during this one; the former value is restored afterwards.
  if (same_) connected_ = false;
  bool ok =
      AaHidWrite(writeHandle_, report.data(), report.size()) == static_cast<int32_t>(report.size());
  if (same_) connected_ = wasConnected;
  return ok;
}

bool AaUsbChannel::WriteReport(uint8_t reportId, const uint8_t* data, size_t n) {
  bool queued = sendQueue_.IsReady();
  if (!WriteReportNoWait(reportId, data, n)) return false;
  // A direct write has already finished by now; only a queued one has to wait for the worker to
  // take it.
  return !queued || WaitSendBelow(9, 1001);
}

bool AaUsbChannel::SetFeatureReport(uint8_t reportId, const uint8_t* data, size_t n) {
  std::vector<uint8_t> report(1 + n);
  report[0] = reportId;
  std::copy(data, data + n, report.begin() + 1);
  bool wasConnected = connected_;
  if (same_) connected_ = false;
  bool ok = AaHidSetFeature(writeHandle_, report.data(), report.size());
  if (same_) connected_ = wasConnected;
  return ok;
}

bool AaUsbChannel::WriteRaw(const uint8_t* data, size_t n) {
  return AaHidWrite(writeHandle_, data, n) == static_cast<int32_t>(n);
}

// The write callback given to Init, if there is one, replaces the direct write.
bool AaUsbChannel::Write(const uint8_t* data, size_t n) {
  if (write_) return write_(data, n, writeContext_);
  return WriteRaw(data, n);
}

bool AaUsbChannel::Read(uint8_t* out, size_t n) {
  return receiveQueue_.Get(out, n);
}
size_t AaUsbChannel::ReceivedCount() {
  return receiveQueue_.Count();
}

// Bit 2 empties the send queue and bit 1 the receive queue. For receiving it also swallows late
// bytes until none comes for perByteMs or totalMs has passed. With 20 and 100, a silent device
// costs about 20 ms and a chattering one about 100.
void AaUsbChannel::Purge(uint32_t flags, uint32_t perByteMs, uint32_t totalMs) {
  if (!IsOpen()) return;
  if (flags & 2) sendQueue_.Clear();
  if (flags & 1) {
    receiveQueue_.Clear();
    uint32_t since = timeGetTime();
    while (timeGetTime() - since < totalMs) {
      uint32_t waited = timeGetTime();
      bool got = false;
      while (timeGetTime() - waited < perByteMs) {
        uint8_t byte;
        if (receiveQueue_.Get(&byte, 1)) {
          got = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!got) break;
    }
    receiveQueue_.Clear();
  }
}

void AaUsbChannel::FoundIds(uint16_t& vendor, uint16_t& product, uint16_t& version) const {
  vendor = found_.vendor;
  product = found_.product;
  version = found_.version;
}

void AaUsbChannel::Deliver(const uint8_t* data, size_t n) {
  if (!receive_) {
    receiveQueue_.Put(data, n);
    return;
  }
  // Bytes are gathered into blocks of deliveredSize_, and a partial block waits in assembly_ for
  // the next read. With 9, reads of 5 and 13 bytes give two callbacks. Unless withReportId_ is
  // set, the first byte is dropped and the callback gets 8.
  size_t size = deliveredSize_ ? deliveredSize_ : 1;
  for (size_t i = 0; i < n; ++i) {
    assembly_.push_back(data[i]);
    if (assembly_.size() < size) continue;
    if (withReportId_)
      receive_(assembly_.data(), assembly_.size(), receiveContext1_, receiveContext2_);
    else if (assembly_.size() > 1)
      receive_(assembly_.data() + 1, assembly_.size() - 1, receiveContext1_, receiveContext2_);
    assembly_.clear();
  }
}

void AaUsbChannel::Worker() {
  std::vector<uint8_t> buffer(inputLength_ ? inputLength_ : 1);
  while (run_) {
    if (timerPeriod_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timerPeriod_));
    // True once at least one whole report is queued: with a length of 9, from 9 bytes on.
    if (connected_ && sendQueue_.Count() > outputLength_ - 1) {
      if (!sendQueue_.WriteReports(writeHandle_, outputLength_)) writeError_ = true;
    }
    if (connected_ && readHandle_ && inputLength_ > 0) {
      int32_t n = AaHidRead(readHandle_, buffer.data(), buffer.size(), 50);
      if (n > 0) Deliver(buffer.data(), static_cast<size_t>(n));
      // A failing read may return at once, so the pause keeps the loop from spinning.
      if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}
