// Random bytes from the board: cut into 20-byte frames as the serial reader does, then run
// through the link's dispatcher. The first byte picks a plain connection or a transfer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "link/byte_routines.h"
#include "link/link.h"
#include "link/router.h"
#include "link/transport.h"

namespace {

// Plays the port without hardware: Open enters the connecting state and has the link send its
// connect message, while Send drops the frame and reports success as long as the port is open.
// Later states arrive through SetRunning, SetTransferring and SetStatus, the last of which also
// marks the port closed.
class RecordingTransport final : public CmbioTransport {
 public:
  void SetDevice(const CmbDeviceVItem&) override {}
  void SetOwnerWindow(CmbStatusSink*) override {}
  bool Open() override {
    open_ = true;
    state_ = kCmbStateConnecting;
    result_ = kCmbResultNone;
    // Comes after the fields are set, since a Send made during this call answers from open_.
    CmbLink::Instance().SendConnect();
    return true;
  }
  bool Close() override {
    open_ = false;
    result_ = kCmbResultNone;
    return true;
  }
  bool IsOpen() override { return open_; }
  bool IsRunning() override { return state_ == kCmbStateRunning; }
  int32_t GetState() override { return state_; }
  int32_t GetResult() override { return result_; }
  int32_t BurstSize() override { return 5; }
  bool Send(const CmbFrame&) override { return open_; }
  void SetStatus(int32_t result) override {
    open_ = false;
    result_ = result;
  }
  void SetRunning() override {
    state_ = kCmbStateRunning;
    result_ = kCmbResultReady;
  }
  void SetTransferring() override {
    state_ = kCmbStateTransferring;
    result_ = kCmbResultTransferring;
  }
  void NotifyOwner() override {}

 private:
  bool open_ = false;
  int32_t state_ = 0, result_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static because the port is given its address once, on the first input, and later inputs run
  // against the same port.
  static RecordingTransport transport;
  static bool installed = [] {
    CmbioPort::Instance().SetBluetoothTransport(&transport);
    CmbDeviceVItem device;
    device.serial = 0;
    CmbioPort::Instance().SetDevice(device);
    return true;
  }();
  (void)installed;
  if (size == 0) return 0;
  CmbLink& link = CmbLink::Instance();
  CmbStateData config;
  // The modes run from 0 to 12 and then repeat.
  for (int pin = 0; pin < kCmbPinCount; ++pin)
    config.SetPinMode(pin, static_cast<uint8_t>(pin % 13));
  link.SetFaceConfig(config);

  // A small image of its own for the transfer runs.
  std::vector<uint8_t> image(18 * 20 + 3, 0x5A);
  // The leading word states the image's own length, 18 * 20 + 3 = 363 bytes.
  CmbPutU32(image.data(), static_cast<uint32_t>(image.size()));
  if (data[0] & 1)
    link.OpenForTransfer(image.data(), image.size());
  else
    link.Open();

  // Byte 0 chose the kind of connection, so frames start at 1. An incomplete tail is dropped: 50
  // bytes give frames at 1 and 21.
  for (size_t at = 1; at + kCmbFrameSize <= size; at += kCmbFrameSize) {
    uint8_t frame[kCmbFrameSize];
    std::memcpy(frame, data + at, kCmbFrameSize);
    if (frame[0] == kCmbRepeatRequest) continue;
    link.Receive(frame);
    // Drained after each frame, so that the state read below already reflects it.
    link.DrainReceive();
    CmbStateData state;
    link.GetState(state);
    if (state.Value(kCmbCodePitch) > 1e9) return 0;  // keeps the arithmetic in play
  }
  link.TransferPercent();
  link.Reset();
  return 0;
}
