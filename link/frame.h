#pragma once
// One message of the board protocol: exactly 20 bytes, byte 0 the type, numbers little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "link/byte_routines.h"

inline constexpr int kCmbFrameSize = 20;

struct CmbFrame {
  std::array<uint8_t, kCmbFrameSize> b{};

  CmbFrame() = default;
  explicit CmbFrame(uint8_t type) { b[0] = type; }
  uint8_t Type() const { return b[0]; }
  // The frame read through one of the named layouts below.
  template <class Layout>
  Layout As() const {
    static_assert(sizeof(Layout) == kCmbFrameSize && std::is_trivially_copyable_v<Layout>);
    Layout layout;
    std::memcpy(&layout, b.data(), kCmbFrameSize);
    return layout;
  }
  uint8_t* data() { return b.data(); }
  const uint8_t* data() const { return b.data(); }
  bool operator==(const CmbFrame&) const = default;
};
static_assert(sizeof(CmbFrame) == kCmbFrameSize);

// Frame types of both directions.
enum CmbFrameType : uint8_t {
  kCmbAck = 1,
  kCmbConnect = 2,
  kCmbHello = 3,
  kCmbSensors = 4,
  kCmbPins0 = 5,
  kCmbPins1 = 6,
  kCmbPins2 = 7,
  kCmbPinSetup = 8,
  kCmbReadyForSetup = 9,
  kCmbError = 10,
  kCmbBoardError = 11,
  kCmbInputSetup = 12,
  kCmbStop = 13,
  kCmbStateFrame = 14,
  kCmbPinOut0 = 15,
  kCmbPinOut1 = 16,
  kCmbPinOut2 = 17,
  kCmbDisplayOff = 18,
  kCmbDisplayImage = 19,
  kCmbImageSequence = 20,
  kCmbImageSequenceMore = 21,
  kCmbDisplayText = 22,
  kCmbDisplayTextMore = 23,
  kCmbDisplayText2 = 24,
  kCmbDisplayText2More = 25,
  kCmbDisplaySettings = 26,
  kCmbPinText = 27,
  kCmbPinTextMore = 28,
  kCmbImageStart = 29,
  kCmbImageChunk = 30,
  kCmbError2 = 31,
  kCmbChunkRequest = 32,
  kCmbRunning = 33,
  kCmbRadioText = 35,
  kCmbRadioNameValue = 36,
  kCmbRadioNumber = 37,
  kCmbKeepAlive = 41,
  kCmbRadioLongHead = 42,
  kCmbRadioLongBody = 43,
  kCmbRepeatRequest = 0xFF,
};

inline constexpr uint8_t kCmbProtocolVersion = 106;

// A little-endian signed 16-bit field of a frame.
struct CmbFrameS16 {
  uint8_t low, high;
  int16_t Get() const { return CmbMakeS16(low, high); }
};

// The layouts of the frames the board sends that carry more than their type, byte by byte.
struct CmbHelloLayout {
  uint8_t type;
  uint8_t version;
  uint8_t unused[18];
};

struct CmbSensorsLayout {
  uint8_t type;
  uint8_t buttonA, buttonB;
  int8_t temperature;
  CmbFrameS16 accelX, accelY, accelZ;
  CmbFrameS16 magX, magY, magZ;
  CmbFrameS16 heading;
  uint8_t gesture;
  uint8_t unused;
};

// Pin values (5, 6, 7): one value per slot of the group, in the pin group table's order.
struct CmbPinsLayout {
  uint8_t type;
  CmbFrameS16 values[7];
  uint8_t unused[4];
  uint8_t gesture;
};

struct CmbChunkRequestLayout {
  uint8_t type;
  uint8_t count;
  uint8_t unused[18];
};

static_assert(offsetof(CmbSensorsLayout, accelX) == 4 && offsetof(CmbSensorsLayout, magX) == 10 &&
              offsetof(CmbSensorsLayout, heading) == 16 &&
              offsetof(CmbSensorsLayout, gesture) == 18);
static_assert(offsetof(CmbPinsLayout, gesture) == 19);

// A transport's connection state.
enum CmbLinkState : int32_t {
  kCmbStateClosed = 0,
  kCmbStateConnecting = 1,
  kCmbStateTransferring = 3,
  kCmbStateRunning = 4,
};

// A transport's last result, as the connection dialog reads it.
enum CmbLinkResult : int32_t {
  kCmbResultNone = 0,
  kCmbResultTransferring = 1,
  kCmbResultNoFrames = 2,
  kCmbResultFailed = 4,
  kCmbResultWrongFirmware = 7,
  kCmbResultReady = 8,
  kCmbResultNoHello = 9,
  kCmbResultBoardError = 10,
  kCmbResultSilent = 12,
};

// The command the link posts to its owner after every change of state or result.
inline constexpr int32_t ID_CmbioBLE_NotifyConnect = 33105;
