/*
 * Keeps one picture of the board's inputs and outputs, answers readings from it by code and writes
 * outputs into it. Codes below kCmbPinCount index the pin arrays directly, while other input codes
 * go through kInputCodes to an accelerometer calculation or a body field. The output setters for
 * pins and motors end in SetPinValue, which stores the value and marks its bit, so marks pile up
 * in the masks. ComputeChangeMasks instead replaces the masks with the real differences between
 * two bodies. The display setters merge content into the body and leave the masks alone.
 */
#include "link/state_data.h"

#include <cmath>
#include <cstring>

#include "link/byte_routines.h"
#include "link/tune_notes.h"
#include "platform/text_codec.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Guards the pin arrays and the 1u << code shifts, so a code must pass here before it is used as
// an index.
bool IsPin(int32_t code) {
  return code >= 0 && code < kCmbPinCount;
}
// Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
double Round(double v) {
  return std::floor(v + 0.5);
}
// A raw reading of 1024 is 1000 and one of 512 is 500.
double MilliG(int32_t raw) {
  return raw * 1000.0 / 1024.0;
}

// The fraction is dropped: 50 percent is 511.5 and gives 511, 100 percent gives 1023. The percent
// is not limited here.
int32_t Duty(int32_t percent) {
  return static_cast<int32_t>(percent * 1023.0 / 100.0);
}

}  // namespace

std::string CmbUtf8Limited(std::u16string_view text, size_t limit) {
  std::string utf8 = PlatUtf16ToUtf8(text);
  if (utf8.size() <= limit) return utf8;
  // utf8[cut] is the first byte to be dropped. If it continues a character, that character began
  // before the cut and goes as a whole: with limit 55 and a three-byte character at bytes 54 to
  // 56, the cut moves back to 54.
  size_t cut = limit;
  // Step back over continuation bytes so that no character is split.
  while (cut > 0 && (static_cast<uint8_t>(utf8[cut]) & 0xC0) == 0x80) --cut;
  utf8.resize(cut);
  return utf8;
}

bool CmbStateData::IsOn(int32_t code) const {
  if (IsPin(code)) return body.pinValues[code] != 0;
  if (code == kCmbCodeButtonA) return body.buttonA != 0;
  if (code == kCmbCodeButtonB) return body.buttonB != 0;
  return false;
}

double CmbStateData::Motion(int kind) const {
  double x = MilliG(body.accelX), y = MilliG(body.accelY), z = MilliG(body.accelZ);
  switch (kind) {
    case 0:
      return Round(x);
    case 1:
      // The sign changes after rounding, which matters for halves: raw 64 is 62.5, rounds to 63
      // and answers -63, while rounding -62.5 would answer -62.
      return -Round(y);
    case 2:
      return Round(z);
    case 3: {
      // The strength is built from the rounded axes, so it agrees with what kinds 0 to 2 report:
      // axes of 300, 400 and 0 give 500.
      double rx = Round(x), ry = Round(y), rz = Round(z);
      double sum = rx * rx + ry * ry + rz * rz;
      return sum == 0 ? 0 : Round(std::sqrt(sum));
    }
    case 4: {
      double a = (x == 0 && z == 0) ? 0 : std::atan2(x, -z);
      // With a taken from the same x and z, r is the length of the (x, z) vector and never
      // meaningfully negative, so the pitch stays within -90 to 90. For x = 0, y = 1000, z =
      // -1000, r is 1000 and the pitch 45.
      double r = std::sin(a) * x + std::cos(a) * (-z);
      double pitch = r == 0 ? 0 : std::atan(y / r) * 180.0 / kPi;
      if (std::fabs(pitch) < 1e-9) pitch = 0;
      return Round(pitch);
    }
    case 5: {
      // Without this test a zero reading would give 180, because -z is then negative zero and
      // atan2(0, -0.0) is pi.
      if (x == 0 && z == 0) return 0;
      return Round(std::atan2(x, -z) * 180.0 / kPi);
    }
    default:
      return 0;
  }
}

namespace {

constexpr uint32_t kAccelBits = kCmbChangedAccelX | kCmbChangedAccelY | kCmbChangedAccelZ;
// Lies outside the motion kinds because 0 is itself a kind, the x axis.
constexpr int kNoMotion = -1;

// Every input code that is no pin: the sensor bits a change of it marks (a reading worked
// out from several axes marks every axis it reads), and where its value comes from: a
// motion of the accelerometer (0-2 the axes, 3 strength, 4 pitch, 5 roll) or a field of
// the body. A code with neither reads 0.
struct InputCodeRow {
  int32_t code;
  uint32_t changed;
  int motion;
  int32_t CmbStateBody::*field;
};
constexpr InputCodeRow kInputCodes[] = {
    {kCmbCodeButtonA, kCmbChangedButtonA, kNoMotion, nullptr},
    {kCmbCodeButtonB, kCmbChangedButtonB, kNoMotion, nullptr},
    {kCmbCodeStrength, kAccelBits, 3, nullptr},
    {kCmbCodeAccelX, kCmbChangedAccelX, 0, nullptr},
    {kCmbCodeAccelY, kCmbChangedAccelY, 1, nullptr},
    {kCmbCodeAccelZ, kCmbChangedAccelZ, 2, nullptr},
    {kCmbCodePitch, kAccelBits, 4, nullptr},
    {kCmbCodeRoll, kCmbChangedAccelX | kCmbChangedAccelZ, 5, nullptr},
    {kCmbCodeMagX, kCmbChangedMagX, kNoMotion, &CmbStateBody::magX},
    {kCmbCodeMagY, kCmbChangedMagY, kNoMotion, &CmbStateBody::magY},
    {kCmbCodeMagZ, kCmbChangedMagZ, kNoMotion, &CmbStateBody::magZ},
    {kCmbCodeCompass, kCmbChangedHeading, kNoMotion, &CmbStateBody::heading},
    {kCmbCodeTemperature, kCmbChangedTemperature, kNoMotion, &CmbStateBody::temperature},
    {kCmbCodeDisplay, kCmbChangedDisplay, kNoMotion, nullptr},
};

const InputCodeRow* FindInputCode(int32_t code) {
  for (const InputCodeRow& row : kInputCodes)
    if (row.code == code) return &row;
  return nullptr;
}

}  // namespace

// Buttons are in the table without a source, so they read 0 here even while pressed; IsOn answers
// for them.
double CmbStateData::Value(int32_t code) const {
  if (IsPin(code)) return body.pinValues[code];
  const InputCodeRow* row = FindInputCode(code);
  if (!row) return 0;
  if (row->motion != kNoMotion) return Motion(row->motion);
  return row->field ? body.*(row->field) : 0;
}

// Adds bits and clears none. Pin 3 sets 0x8 in the pin value mask, the pitch sets 0xE in the
// sensor mask, and an unknown code changes nothing.
void CmbStateData::MarkChanged(int32_t code) {
  if (IsPin(code)) {
    body.pinValueMask |= 1u << code;
    return;
  }
  if (const InputCodeRow* row = FindInputCode(code)) body.sensorMask |= row->changed;
}

// The pin is not checked here, so callers pass only a tested code or a motor port's pins. The bit
// is marked even when the value stays the same.
void CmbStateData::SetPinValue(int32_t pin, int32_t value) {
  body.pinValues[pin] = value;
  MarkChanged(pin);
}

void CmbStateData::SetDigital(int32_t code, bool on) {
  if (IsPin(code)) SetPinValue(code, on ? 1023 : 0);
}

void CmbStateData::SetCurve(int32_t code, bool on, bool, int32_t percent) {
  if (!IsPin(code)) return;
  double x = static_cast<float>(percent);
  // A cubic curve that is gentle at the low end: 50 percent gives 127, 100 percent gives 1023.
  SetPinValue(code, on ? static_cast<int32_t>(1023.0 * x * x * x / 1000000.0) : 0);
}

void CmbStateData::SetAnalog(int32_t code, bool on, int32_t value) {
  if (IsPin(code)) SetPinValue(code, on ? value : 0);
}

void CmbStateData::SetMotor(int32_t code, bool on, bool direction, int32_t percent) {
  DriveMotor(code, on, direction, percent, MotorWiring::kForward);
}

void CmbStateData::SetMotorSwapped(int32_t code, bool on, bool direction, int32_t percent) {
  DriveMotor(code, on, direction, percent, MotorWiring::kSwapped);
}

void CmbStateData::SetMotorPWM(int32_t code, bool on, bool direction, int32_t percent) {
  DriveMotor(code, on, direction, percent, MotorWiring::kDirectionPin);
}

// A plain pin code simply gets the duty, and direction and wiring have no effect. A motor port
// sets both of its pins on each call, so a reversal also clears the pin that drove before.
void CmbStateData::DriveMotor(int32_t code, bool on, bool direction, int32_t percent,
                              MotorWiring wiring) {
  const int32_t duty = Duty(percent);
  if (IsPin(code)) {
    SetPinValue(code, on ? duty : 0);
    return;
  }
  const int32_t a = CmbMotorPinA(code), b = CmbMotorPinB(code);
  if (a == kCmbCodeNone) return;
  if (wiring == MotorWiring::kDirectionPin) {
    // Pin B carries the direction; with it set, pin A carries the duty inverted.
    SetPinValue(b, on && direction ? 1 : 0);
    // At 25 percent the duty is 255: pin A gets 255 without direction and 768 with it.
    SetPinValue(a, on ? (direction ? 1023 - duty : duty) : 0);
    return;
  }
  // At 50 percent with direction set, forward wiring gives A 511 and B 0, and swapped wiring gives
  // A 0 and B 511.
  const bool aDrives = wiring == MotorWiring::kSwapped ? !direction : direction;
  SetPinValue(a, on && aDrives ? duty : 0);
  SetPinValue(b, on && !aDrives ? duty : 0);
}

// SetDisplay only adds dots to the single image, so this is how old ones go. With displayOn at 0,
// the next SetDisplay call also brings its own settings.
void CmbStateData::ClearDisplay() {
  body.displayOn = 0;
  std::memset(body.singleImage, 0, sizeof body.singleImage);
}

// Several calls can build one picture: single images are combined, while a text or a sequence
// replaces the one before. A call with on false leaves the display as it was.
void CmbStateData::SetDisplay(int32_t code, bool on, const CmbLedContent& leds, bool takeSettings,
                              bool secondForm) {
  if (code != kCmbCodeDisplay || !on) return;
  uint8_t image[4];
  CmbPutU32(image, leds.image);
  switch (leds.mode) {
    case 1:
    case 6:
      CmbDisplayOr(body.singleImage, image);
      break;
    case 4:
      body.graphType = leds.graphType;
      CmbDisplayOr(body.singleImage, image);
      break;
    case 2:
      for (int i = 0; i < 24; ++i) CmbPutU32(body.imageSequence[i], leds.frames[i]);
      break;
    case 3: {
      std::string utf8 =
          CmbUtf8Limited(secondForm ? leds.secondText : leds.text, kCmbDisplayTextBytes - 1);
      // Zeroing the whole field removes the rest of a longer old text and, as at most 55 of the 56
      // bytes are filled, leaves a closing zero.
      std::memset(body.displayText, 0, sizeof body.displayText);
      std::memcpy(body.displayText, utf8.data(), utf8.size());
      break;
    }
    default:
      break;
  }
  // The first content after a clear decides the settings, and later content changes them only with
  // takeSettings. The test must come before displayOn is set below.
  if (body.displayOn == 0 || takeSettings) {
    // Only the low byte is replaced: 0x300 with level 0x80 becomes 0x380.
    body.brightness = (body.brightness & ~0xFFu) | leds.brightnessLevel;
    body.fade = leds.fade;
    body.speed = leds.speed;
    body.displayKind =
        (leds.mode == 3 && secondForm) ? kCmbDisplayText2Kind : static_cast<uint32_t>(leds.mode);
  }
  body.displayOn = 1;
}

void CmbStateData::SetDisplayFromDevice(int32_t code, bool on, const CmbLedContent& leds,
                                        bool takeSettings) {
  SetDisplay(code, on, leds, takeSettings, leds.secondForm);
}

void CmbStateData::SetPinText(int32_t code, bool on, std::u16string_view tuneText,
                              uint8_t parameter) {
  const std::vector<uint8_t> notes =
      IsPin(code) ? CmbTextToNoteBytes(tuneText) : std::vector<uint8_t>();
  // Called for a code that is no pin as well, since that still drops the previous pin text.
  SetPinTextBytes(code, on, notes.data(), notes.size(), parameter);
}

// The old block is cleared before the new bytes are copied, so bytes must not point into this
// object's own pin text.
void CmbStateData::SetPinTextBytes(int32_t code, bool on, const uint8_t* bytes, size_t count,
                                   uint8_t parameter) {
  pinText_.clear();
  body.pinTextParameter = parameter;
  body.pinTextLength = 0;
  if (!IsPin(code)) return;
  // Both values lie just above 1023, the full level SetDigital writes, which keeps them apart from
  // it.
  SetPinValue(code, on ? 1024 : 1025);
  if (bytes && count) {
    // The length travels in one byte.
    pinText_.assign(bytes, bytes + (count > 255 ? 255 : count));
    body.pinTextLength = static_cast<uint8_t>(pinText_.size());
  }
}

void CmbStateData::SetPinMode(int32_t pin, uint8_t mode) {
  if (!IsPin(pin)) return;
  body.pinModes[pin] = mode;
  body.pinModeMask |= 1u << pin;
}

// Leaves pinModeMask as it is; the cleared modes show there only after ComputeChangeMasks.
void CmbStateData::ClearPinModes() {
  std::memset(body.pinModes, 0, sizeof body.pinModes);
}

bool CmbStateData::UsesDisplayPins() const {
  for (int pin : {3, 4, 6, 7, 9, 10})
    if (body.pinModes[pin] != 0) return true;
  return false;
}

namespace {

// Taking the field as a template argument gives signed and unsigned fields the same function
// signature, so one table can hold them all.
template <auto Field>
bool Differs(const CmbStateBody& a, const CmbStateBody& b) {
  return a.*Field != b.*Field;
}

// The reading behind each sensor bit but the display's, in bit order.
struct FieldBit {
  bool (*differs)(const CmbStateBody&, const CmbStateBody&);
  uint32_t bit;
};
constexpr FieldBit kFieldBits[] = {
    {Differs<&CmbStateBody::accelInterval>, kCmbChangedAccelInterval},
    {Differs<&CmbStateBody::accelX>, kCmbChangedAccelX},
    {Differs<&CmbStateBody::accelY>, kCmbChangedAccelY},
    {Differs<&CmbStateBody::accelZ>, kCmbChangedAccelZ},
    {Differs<&CmbStateBody::compassInterval>, kCmbChangedCompassInterval},
    {Differs<&CmbStateBody::magX>, kCmbChangedMagX},
    {Differs<&CmbStateBody::magY>, kCmbChangedMagY},
    {Differs<&CmbStateBody::magZ>, kCmbChangedMagZ},
    {Differs<&CmbStateBody::heading>, kCmbChangedHeading},
    {Differs<&CmbStateBody::features>, kCmbChangedFeatures},
    {Differs<&CmbStateBody::buttonA>, kCmbChangedButtonA},
    {Differs<&CmbStateBody::buttonB>, kCmbChangedButtonB},
    {Differs<&CmbStateBody::temperatureInterval>, kCmbChangedTempInterval},
    {Differs<&CmbStateBody::temperature>, kCmbChangedTemperature},
};

}  // namespace

// Marks made by MarkChanged are lost here: a pin written with the value it already had in p no
// longer counts as changed. If only pin 2 has a new value, pinValueMask becomes 0x4.
void CmbStateData::ComputeChangeMasks(CmbStateBody& b, const CmbStateBody& p) {
  uint32_t m = 0;
  for (const FieldBit& row : kFieldBits)
    if (row.differs(b, p)) m |= row.bit;
  if (b.displayOn != p.displayOn || b.displayKind != p.displayKind ||
      (b.brightness & 0xFF) != (p.brightness & 0xFF) || (b.speed & 0xFF) != (p.speed & 0xFF) ||
      b.fade != p.fade || std::memcmp(b.singleImage, p.singleImage, 4) != 0)
    m |= kCmbChangedDisplay;
  uint32_t values = 0, modes = 0;
  for (int i = 0; i < kCmbPinCount; ++i) {
    if (b.pinValues[i] != p.pinValues[i]) values |= 1u << i;
    if (b.pinModes[i] != p.pinModes[i]) modes |= 1u << i;
  }
  b.sensorMask = m;
  b.pinValueMask = values;
  b.pinModeMask = modes;
  b.reservedMask = 0;
}
