#pragma once
// What the interpreter's module side and device side share: the one run state over the
// current image, and the device operations that sentences and conditions call.
#include <cstdint>
#include <string>
#include <vector>

#include "link/image/image_runner.h"

struct CmbRunState {
  bool allocated = false;
  uint32_t clock = 0;
  uint32_t lastTick = 0;
  std::vector<CmbRunDevice> devices;
  std::vector<CmbRunModule> modules;
  // One moving pattern for each module with trace-graph outputs.
  std::vector<uint32_t> traceColumns;
};

CmbRunState& CmbRun();

// Classes of device type codes.
enum class CmbRunClass {
  kOther,
  kBuggy,
  kInteger,
  kFloat,
  kGate,
  kOutPort,
  kInPort,
  kDigitalInput,
  kOnOff,
  kPiezo,
  kMotor,
  kLedDisplay,
  kServo,
  kGesture,
  kRadioTx,
  kRadioRx,
};

CmbRunClass CmbRunClassOf(uint8_t code);
// Message and sound devices count the sentences that use them, and are on while one does.
bool CmbRunCountsUse(uint8_t code);
// The device record n of the current image (null for none).
const uint8_t* CmbRunRecord(int32_t device);
uint8_t CmbRunCode(int32_t device);

bool CmbRunTestDevice(int32_t device, int32_t test, const uint8_t* condition, CmbRunModule& s);
void CmbRunSetPendingFloat(int32_t device, float value);
void CmbRunSetPendingInt(int32_t device, int32_t value);
void CmbRunAddPendingInt(int32_t device, int32_t step);
void CmbRunSetNoValue(int32_t device);
void CmbRunSetMotor(int32_t device, bool on, int32_t direction, int32_t level);
void CmbRunCommitAll();
void CmbRunInitDevice(int32_t device);
void CmbRunResetDevice(int32_t device, bool fromReading);
void CmbRunApplyOutputs(const uint8_t* sentence, bool on);
void CmbRunUpdateOutputs(const uint8_t* sentence);
// A LED display output of a sentence: output record index, trace index, first call.
void CmbRunLedUpdate(int32_t display, bool on, uint8_t ledOutput, uint8_t traceIndex, bool first);
// Compares and takes over a display's gathered content at the commit.
void CmbRunLedCommit(int32_t display);

// The text record n of the current image; empty for none.
std::string CmbRunText(uint8_t n);

// The becomes-equal tracking of a sentence starts afresh.
void CmbRunResetEdge(CmbRunModule& s);

// A number held to lo..hi before it becomes an int (NaN gives lo): numbers from an image
// may lie far outside any int.
int32_t CmbRunClamp(double x, int32_t lo, int32_t hi);
// |v| truncated into port bits; no value (or NaN) gives 0.
uint32_t CmbRunMagnitude(float v);

// f32 values and the no-value marks.
float CmbRunFloat(uint32_t bits);
uint32_t CmbRunBits(float value);
bool CmbRunIsNoFloat(uint32_t bits);
inline constexpr int32_t kCmbRunNoInt = INT32_MIN;
// A receiver stays on this long after its last frame.
inline constexpr uint32_t kCmbRunRadioHoldMs = 600;
