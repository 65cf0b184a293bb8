#pragma once
// Runs the current program image on the PC, as a board that runs an image does: every
// step commits the device changes of the previous step, advances every module that is
// not called-only by one sentence step (two when it passed a repeat sentence), and keeps
// its own run clock. Single-threaded: the caller's thread does everything.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CmbImageView;
struct CmbImageSource;

// What a LED display shows: the LED output record it follows, brightness, image and text.
struct CmbRunLedState {
  uint8_t ledOutput = 255;
  uint8_t brightness = 10;
  uint32_t image = 0;
  std::string text;
  bool operator==(const CmbRunLedState&) const = default;
};

// One device record's run state.
struct CmbRunDevice {
  uint32_t lastChange = 0;
  int32_t intValue = 0;
  int32_t pendingInt = 0;
  uint32_t floatBits = 0;
  uint32_t pendingFloatBits = 0;
  uint8_t on = 2;
  uint8_t pendingOn = 2;
  uint8_t direction = 2;
  uint8_t pendingDirection = 2;
  int32_t level = 100;
  int32_t pendingLevel = 100;
  uint32_t bits = 0;
  uint32_t pendingBits = 0;
  uint8_t reference = 255;
  uint8_t tune = 255;
  uint8_t pendingTune = 255;
  uint8_t flags = 0;
  // Radio devices: the last sent or received text, and the time of the last receipt.
  std::string text;
  std::string pendingText;
  uint32_t lastReceipt = 0;
  // LED displays: the shown and the gathered content.
  CmbRunLedState led;
  CmbRunLedState pendingLed;
};

// Device flag bits.
inline constexpr uint8_t kCmbRunChanged = 1;
inline constexpr uint8_t kCmbRunDelaying = 2;
inline constexpr uint8_t kCmbRunHeld = 4;
inline constexpr uint8_t kCmbRunPending = 8;
inline constexpr uint8_t kCmbRunCrossed2000 = 16;

// A module's run state; also the frame of a module that a Call sentence runs.
struct CmbRunModule {
  std::unique_ptr<CmbRunModule> frame;
  int32_t repeatCount = 0;
  uint32_t loopStart = 0;
  uint32_t sentenceStart = 0;
  uint32_t timerStart = 0;
  uint32_t pulseStart = 0;
  uint32_t nextToggle = 0;
  uint32_t lastCount = 0;
  int32_t pulsePhase = 0;
  uint8_t phase = 0;
  uint8_t current = 255;
  uint8_t finished = 0;
  uint8_t blockStart = 255;
  uint8_t blockEnd = 255;
  uint8_t edgeFlags = 0;
  uint32_t edgeTime = 0;
  // How many calls deep this frame runs (0 for a module's own state).
  int32_t depth = 0;
};

using CmbRunClock = uint32_t (*)();

class CmbImageRunner {
 public:
  // Compiles, allocates the run state, resets, rewinds, reads the inputs, sets the
  // devices from them and starts the modules.
  static bool CompileAndRun(const CmbImageSource& source);
  static bool Step();
  static void Stop();

  static bool AllocState();
  static void FreeState();
  static void Reset();
  static void Rewind();
  static void InitDevices();
  static void StartModules();
  static void Pause();
  static bool RunStep();
  static uint32_t UpdateClock();

  // The milliseconds source (timeGetTime unless a test installs its own).
  static CmbRunClock SetClock(CmbRunClock clock);
  static uint32_t Now();

  // A whole number from 0 to n - 1 by the sentences' 15-bit generator.
  static uint32_t Random(uint32_t n);
  // Time brought to the resolution of 0, 1 or 2 decimal places.
  static int32_t QuantiseTime(int32_t ms, int32_t decimals, bool countingDown);

  // Texts that devices show: numbers with their decimals (negative: up to 3, trailing
  // zeros dropped), whole numbers at a least width, times as [[[dd:]hh:]mm:]ss.fff.
  static std::string NumberText(double value, int32_t decimals);
  static std::string IntText(int64_t value, int32_t width);
  static std::string TimeText(int64_t ms, int32_t decimals);
  static std::string DeviceText(int32_t device);
  // The level 0-5 that source slot i of a LED output record shows.
  static int32_t SlotLevel(const uint8_t* ledOutput, int32_t slot);
  // The pattern of a graph or image array; trace graphs move the module's trace column.
  static uint32_t GraphPattern(const uint8_t* ledOutput, uint8_t traceIndex, bool first);

  // The run state, for the device side and the tests.
  static CmbRunDevice* Device(int32_t n);
  static CmbRunModule* Module(int32_t n);
  static bool IsOn(int32_t device);
  static bool IsOff(int32_t device);
  static float DeviceValue(int32_t device);
};
