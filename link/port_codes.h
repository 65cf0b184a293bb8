#pragma once
// Port codes of pins, buttons, sensors, display and motor ports; the pin group table by
// which pin values travel in frames; the pin mode classes.
#include <cstdint>

// A scene device's port (`CmbInputCode`): 0-18 are the state's pin indices.
enum CmbInputCode : int32_t {
  kCmbPinCount = 19,
  kCmbCodeButtonA = 23,
  kCmbCodeButtonB = 24,
  kCmbCodeStrength = 25,
  kCmbCodeAccelX = 26,
  kCmbCodeAccelY = 27,
  kCmbCodeAccelZ = 28,
  kCmbCodePitch = 29,
  kCmbCodeRoll = 30,
  kCmbCodeMagX = 31,
  kCmbCodeMagY = 32,
  kCmbCodeMagZ = 33,
  kCmbCodeCompass = 34,
  kCmbCodeTemperature = 35,
  kCmbCodeDisplay = 36,
  kCmbCodeFirstMotor = 39,
  kCmbCodeLastMotor = 43,
  kCmbCodeNone = 47,
  kCmbCodeCount = 48,
};

// The short name the user sees ("0".."16", "19", "20", "17", "18", ..., "?"); "?" out of range.
const char16_t* CmbInputCodeName(int32_t code);

// Pins of a motor port (codes 39-43); 47 for any other code.
int32_t CmbMotorPinA(int32_t code);
int32_t CmbMotorPinB(int32_t code);

// The pin group table: pin of group g slot s, or -1.
int32_t CmbPinOfGroupSlot(int32_t group, int32_t slot);
int32_t CmbGroupOfPin(int32_t pin);
int32_t CmbSlotOfPin(int32_t pin);

// Mode classes over the 19-byte mode array.
bool CmbIsInputMode(const uint8_t* modes, int32_t pin);
bool CmbIsOutputMode(const uint8_t* modes, int32_t pin);
bool CmbIsInputModeValue(uint8_t mode);
bool CmbIsOutputModeValue(uint8_t mode);
inline constexpr uint8_t kCmbTextPinMode = 6;
