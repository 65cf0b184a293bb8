#pragma once
// The byte layout of a program image: one little-endian block of a 16-byte header, six
// tables of fixed-size records (devices, modules, outputs, sentences, LED outputs) and
// text words, and a 4-byte trailer of two check bytes and "QV". Records refer to each
// other by one-byte indices in which 255 means none, so no table holds more than 255.
#include <cstddef>
#include <cstdint>

inline constexpr uint8_t kCmbImageNone = 255;
inline constexpr int32_t kCmbImageMaxRecords = 255;

inline constexpr size_t kCmbImageHeaderSize = 16;
inline constexpr size_t kCmbImageTrailerSize = 4;
inline constexpr size_t kCmbImageDeviceSize = 16;
inline constexpr size_t kCmbImageModuleSize = 4;
inline constexpr size_t kCmbImageOutputSize = 8;
inline constexpr size_t kCmbImageSentenceSize = 60;
inline constexpr size_t kCmbImageLedOutputSize = 232;
inline constexpr size_t kCmbImageConditionSize = 8;
inline constexpr size_t kCmbImageWordSize = 4;
inline constexpr size_t kCmbImageEmptySize = kCmbImageHeaderSize + kCmbImageTrailerSize;

// Header bytes.
enum CmbImageHeaderByte : size_t {
  kCmbHdrSize = 0,  // u32
  kCmbHdrOutputs = 4,
  kCmbHdrSentences = 5,
  kCmbHdrModules = 6,
  kCmbHdrDevices = 7,
  kCmbHdrLedOutputs = 8,
  kCmbHdrTextWords = 9,
  kCmbHdrLedDisplays = 10,
  kCmbHdrTraceModules = 11,
  kCmbHdrRadioGroup = 12,
  kCmbHdrRadioDevices = 13,
  kCmbHdrFlags = 14,
  kCmbHdrRadioModules = 15,
};

inline constexpr uint8_t kCmbFlagUsesRadio = 1;
inline constexpr uint8_t kCmbFlagSendSerialId = 2;

// Sentence record: the two condition pairs and the trailing kind and target.
inline constexpr size_t kCmbSentStartOp = 18;
inline constexpr size_t kCmbSentStartTimed = 19;
inline constexpr size_t kCmbSentStartFirst = 20;
inline constexpr size_t kCmbSentStartSecond = 28;
inline constexpr size_t kCmbSentEndOp = 38;
inline constexpr size_t kCmbSentEndTimed = 39;
inline constexpr size_t kCmbSentEndFirst = 40;
inline constexpr size_t kCmbSentEndSecond = 48;
inline constexpr size_t kCmbSentKind = 56;
inline constexpr size_t kCmbSentTarget = 57;
// Counter and memory sentences carry one more condition here.
inline constexpr size_t kCmbSentOwnCondition = 4;

// LED output record.
inline constexpr size_t kCmbLedFrames = 8;
inline constexpr size_t kCmbLedImage = 100;
inline constexpr size_t kCmbLedMessage = 104;
inline constexpr size_t kCmbLedMessageBytes = 56;
inline constexpr size_t kCmbLedBrightnessMax = 160;
inline constexpr size_t kCmbLedSources = 164;
inline constexpr size_t kCmbLedTraceMinimums = 172;
inline constexpr size_t kCmbLedTraceMaximums = 192;
inline constexpr size_t kCmbLedTraceValues = 212;

// f32 3.4e38: the number that stands for no value.
inline constexpr uint32_t kCmbImageNoFloat = 0x7F7FC99Eu;
// i32 0x80000000: the integer that stands for no value.
inline constexpr uint32_t kCmbImageNoInt = 0x80000000u;

// The ten counts of the header.
struct CmbImageCounts {
  int32_t outputs = 0;
  int32_t sentences = 0;
  int32_t modules = 0;
  int32_t devices = 0;
  int32_t ledOutputs = 0;
  int32_t textWords = 0;
  int32_t ledDisplays = 0;  // two per LED display device
  int32_t traceModules = 0;
  int32_t radioDevices = 0;
  int32_t radioModules = 0;
};

// Where each table starts, and the total size: 4 (c + 15b + 4d + 58e + 2a + f) + 20.
struct CmbImageOffsets {
  size_t devices = 0;
  size_t modules = 0;
  size_t outputs = 0;
  size_t sentences = 0;
  size_t ledOutputs = 0;
  size_t texts = 0;
  size_t trailer = 0;
  size_t size = 0;
};

inline constexpr CmbImageOffsets CmbImageLayout(int32_t devices, int32_t modules, int32_t outputs,
                                                int32_t sentences, int32_t ledOutputs,
                                                int32_t textWords) {
  CmbImageOffsets o;
  o.devices = kCmbImageHeaderSize;
  o.modules = o.devices + kCmbImageDeviceSize * static_cast<size_t>(devices);
  o.outputs = o.modules + kCmbImageModuleSize * static_cast<size_t>(modules);
  o.sentences = o.outputs + kCmbImageOutputSize * static_cast<size_t>(outputs);
  o.ledOutputs = o.sentences + kCmbImageSentenceSize * static_cast<size_t>(sentences);
  o.texts = o.ledOutputs + kCmbImageLedOutputSize * static_cast<size_t>(ledOutputs);
  o.trailer = o.texts + kCmbImageWordSize * static_cast<size_t>(textWords);
  o.size = o.trailer + kCmbImageTrailerSize;
  return o;
}

inline constexpr CmbImageOffsets CmbImageLayout(const CmbImageCounts& c) {
  return CmbImageLayout(c.devices, c.modules, c.outputs, c.sentences, c.ledOutputs, c.textWords);
}

static_assert(CmbImageLayout(0, 0, 0, 0, 0, 0).size == 20);
static_assert(CmbImageLayout(1, 1, 1, 1, 1, 1).size == 4 * (1 + 15 + 4 + 58 + 2 + 1) + 20);
static_assert(kCmbSentEndSecond + kCmbImageConditionSize == kCmbSentKind);
static_assert(kCmbLedTraceValues + 5 * 4 == kCmbImageLedOutputSize);
static_assert(kCmbLedMessage + kCmbLedMessageBytes == kCmbLedBrightnessMax);
