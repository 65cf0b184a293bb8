#pragma once
// One complete picture of the board's I/O: values, pin modes, display content, pin text,
// the last radio frame and the change masks.
#include <cstdint>
#include <string_view>
#include <vector>

#include "link/led_content.h"
#include "link/port_codes.h"

// Sensor change mask bits.
enum CmbSensorBits : uint32_t {
  kCmbChangedAccelInterval = 0x1,
  kCmbChangedAccelX = 0x2,
  kCmbChangedAccelY = 0x4,
  kCmbChangedAccelZ = 0x8,
  kCmbChangedCompassInterval = 0x10,
  kCmbChangedMagX = 0x20,
  kCmbChangedMagY = 0x40,
  kCmbChangedMagZ = 0x80,
  kCmbChangedHeading = 0x100,
  kCmbChangedFeatures = 0x200,
  kCmbChangedButtonA = 0x400,
  kCmbChangedButtonB = 0x800,
  kCmbChangedTempInterval = 0x1000,
  kCmbChangedTemperature = 0x2000,
  kCmbChangedDisplay = 0x4000,
  kCmbChangedDisplaySettings = 0x8000,
};

// `CmbDisplayKind`
enum CmbDisplayKind : uint32_t {
  kCmbDisplayKindOff = 0,
  kCmbDisplayOneImage = 1,
  kCmbDisplaySequence = 2,
  kCmbDisplayTextKind = 3,
  kCmbDisplayGraph = 4,
  kCmbDisplayText2Kind = 5,
  kCmbDisplayImageArray = 6,
};

inline constexpr int kCmbDisplayTextBytes = 56;

// The body that the link, its snapshots and the faces copy as one block. It holds no
// owned memory, so a copy is always safe.
struct CmbStateBody {
  uint32_t sensorMask = 0;
  uint32_t pinValueMask = 0;
  uint32_t pinModeMask = 0;
  uint32_t reservedMask = 0;
  int32_t temperature = 0;
  uint32_t temperatureInterval = 20;
  int32_t accelX = 0, accelY = 0, accelZ = 0;
  uint32_t accelInterval = 20;
  int32_t heading = 0;
  int32_t magX = 0, magY = 0, magZ = 0;
  uint32_t compassInterval = 20;
  uint32_t features = 0;
  uint32_t buttonA = 0, buttonB = 0;
  int32_t pinValues[kCmbPinCount] = {};
  uint8_t pinModes[kCmbPinCount] = {};
  uint32_t displayOn = 0;
  uint32_t displayKind = 0;
  int32_t graphType = 0;
  uint32_t brightness = 0;
  uint32_t fade = 0;
  uint32_t speed = 0;
  uint8_t singleImage[4] = {};
  uint8_t imageSequence[24][4] = {};
  char displayText[kCmbDisplayTextBytes] = {};
  uint8_t pinTextParameter = 100;
  uint8_t pinTextLength = 0;
  uint32_t gesture = 0;
  uint8_t radioFlag = 0;
  uint8_t radioFrame[20] = {};
  uint32_t radioGroup = 0;
  uint32_t radioSender = 1;
};

class CmbStateData {
 public:
  CmbStateData() = default;
  explicit CmbStateData(const CmbStateBody& b) : body(b) {}
  virtual ~CmbStateData() = default;

  bool IsOn(int32_t code) const;
  double Motion(int kind) const;
  double Value(int32_t code) const;
  void MarkChanged(int32_t code);

  void SetDigital(int32_t code, bool on);
  void SetCurve(int32_t code, bool on, bool direction, int32_t percent);
  void SetAnalog(int32_t code, bool on, int32_t value);
  void SetMotor(int32_t code, bool on, bool direction, int32_t percent);
  void SetMotorPWM(int32_t code, bool on, bool direction, int32_t percent);
  void SetMotorSwapped(int32_t code, bool on, bool direction, int32_t percent);

  void ClearDisplay();
  void SetDisplay(int32_t code, bool on, const CmbLedContent& leds, bool takeSettings,
                  bool secondForm);
  void SetDisplayFromDevice(int32_t code, bool on, const CmbLedContent& leds, bool takeSettings);

  void SetPinText(int32_t code, bool on, std::u16string_view tuneText, uint8_t parameter);
  void SetPinTextBytes(int32_t code, bool on, const uint8_t* bytes, size_t count,
                       uint8_t parameter);
  void SetPinMode(int32_t pin, uint8_t mode);
  void ClearPinModes();
  bool UsesDisplayPins() const;

  // Replaces the four mask words of this body by its differences from `previous`.
  static void ComputeChangeMasks(CmbStateBody& body, const CmbStateBody& previous);

  // The pin text block; the link reads it while sending and never copies it.
  const std::vector<uint8_t>& PinText() const { return pinText_; }

  CmbStateBody body;

 private:
  // How a motor port's two pins carry the drive: the duty on pin A with `direction` set
  // and on pin B without, the other way round, or the direction on pin B and the duty on A.
  enum class MotorWiring { kForward, kSwapped, kDirectionPin };

  void DriveMotor(int32_t code, bool on, bool direction, int32_t percent, MotorWiring wiring);
  void SetPinValue(int32_t pin, int32_t value);
  std::vector<uint8_t> pinText_;
};

// The display text as UTF-8 of at most `limit` bytes, cut on a character boundary.
std::string CmbUtf8Limited(std::u16string_view text, size_t limit);
