// The texts of numbers, times and devices as the interpreter shows them (a message source
// of the LED display, a radio sender's text).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "link/byte_routines.h"
#include "link/image/current_image.h"
#include "link/image/image_block.h"
#include "link/image/image_layout.h"
#include "link/image/image_runner.h"
#include "link/image/runner_state.h"

// The width counts digits only, not the sign: -5 at width 2 gives "-05".
std::string CmbImageRunner::IntText(int64_t value, int32_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (width > 0 && static_cast<int32_t>(digits.size()) < width)
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// Negative decimals mean up to three places with trailing zeros cut. Otherwise the places are
// fixed, at most 9, but a whole result drops them: with 2 places, 2.5 gives "2.50" and 2 gives
// "2". NaN and infinity give an empty text.
std::string CmbImageRunner::NumberText(double value, int32_t decimals) {
  if (std::isnan(value) || std::isinf(value)) return std::string();
  const bool trim = decimals < 0;
  const int32_t places = trim ? 3 : std::min(decimals, 9);
  const double scale = std::pow(10.0, places);
  // Nearest unit of the last decimal, halves upward.
  const double units = std::floor(std::fabs(value) * scale + 0.5);
  // Keeps the conversion to int64_t below in range; larger numbers give an empty text.
  if (units >= 9.2e18) return std::string();
  const auto all = static_cast<int64_t>(units);
  const auto unit = static_cast<int64_t>(scale);
  const int64_t whole = all / unit;
  int64_t fraction = all % unit;
  std::string text = value < 0 ? "-" : "";
  text += IntText(whole, 0);
  if (fraction != 0) {
    // The padding restores zeros after the point: 3.05 becomes 3050 units, fraction 50, then
    // "050", trimmed to "05".
    std::string f = IntText(fraction, places);
    if (trim) f.erase(f.find_last_not_of('0') + 1);
    text += "." + f;
  }
  return text;
}

// Leading units that are zero are left out: 3725500 ms with one decimal gives "01:02:05.5", while
// 5000 ms with none gives "5". Negative decimals keep the milliseconds and cut trailing zeros.
std::string CmbImageRunner::TimeText(int64_t ms, int32_t decimals) {
  int64_t step = 1;
  if (decimals == 0) step = 1000;
  else if (decimals == 1) step = 100;
  else if (decimals == 2) step = 10;
  const bool negative = ms < 0;
  int64_t m = negative ? -ms : ms;
  // Nearest multiple of the resolution, halves away from zero.
  m = (m + step / 2) / step * step;
  const int64_t days = m / 86400000, hours = m / 3600000 % 24, minutes = m / 60000 % 60;
  const int64_t seconds = m / 1000 % 60, thousandths = m % 1000;
  std::string fraction;
  if (decimals != 0) {
    fraction = IntText(thousandths, 3);
    // The digits cut here are already zero after the rounding above.
    if (decimals > 0 && decimals < 3) fraction.resize(static_cast<size_t>(decimals));
    if (decimals < 0) {
      // For "000" find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is erased
      // and no point is added.
      fraction.erase(fraction.find_last_not_of('0') + 1);
    }
    if (!fraction.empty()) fraction.insert(0, ".");
  }
  std::string text;
  if (days > 0)
    text = IntText(days, 2) + ":" + IntText(hours, 2) + ":" + IntText(minutes, 2) + ":" +
           IntText(seconds, 2);
  else if (hours > 0)
    text = IntText(hours, 2) + ":" + IntText(minutes, 2) + ":" + IntText(seconds, 2);
  else if (minutes > 0)
    text = IntText(minutes, 2) + ":" + IntText(seconds, 2);
  else
    text = IntText(seconds, 0);
  return (negative ? "-" : "") + text + fraction;
}

std::string CmbImageRunner::DeviceText(int32_t device) {
  const CmbRunDevice* d = Device(device);
  const uint8_t* r = CmbRunRecord(device);
  if (!d || !r) return std::string();
  const uint8_t code = r[14];
  // Read as signed, so a byte of 255 is -1 and selects the trimmed form.
  const int32_t decimals = static_cast<int8_t>(r[13]);
  switch (CmbRunClassOf(code)) {
    case CmbRunClass::kInteger:
      if (CmbRunCountsUse(code)) return d->intValue > 0 ? "1" : "0";
      // The no-value mark is INT32_MIN and must be caught before the number is formatted, or it
      // would show as a huge negative.
      if (d->intValue == kCmbRunNoInt) return std::string();
      if (code == 5) return TimeText(d->intValue, decimals);
      return IntText(d->intValue, 0);
    case CmbRunClass::kOutPort:
    case CmbRunClass::kInPort:
      return std::string();
    case CmbRunClass::kServo:
    case CmbRunClass::kMotor:
      // Code 95 stores its level shifted by 100: 130 shows "30" and 70 shows "-30".
      return IntText(code == 95 ? d->level - 100 : d->level, 0);
    case CmbRunClass::kRadioTx:
      return d->text;
    case CmbRunClass::kRadioRx:
      // The same mode byte decides in CmbRunRadioReceive whether a frame fills the text or the
      // number.
      if (r[8] == 1) return d->text;
      if (CmbRunIsNoFloat(d->floatBits)) return std::string();
      return NumberText(CmbRunFloat(d->floatBits), decimals);
    case CmbRunClass::kFloat:
      if (CmbRunIsNoFloat(d->floatBits)) return std::string();
      return NumberText(CmbRunFloat(d->floatBits), decimals);
    default:
      if (d->on == 2) return "?";
      return d->on == 1 ? "1" : "0";
  }
}

std::string CmbRunText(uint8_t n) {
  const uint8_t* block = CmbImageCurrent();
  const uint8_t* t = block ? CmbImageView(block).Text(n) : nullptr;
  if (!t) return std::string();
  // Byte 0 is the record's size in words, byte 1 the text length. The length is held to the room
  // behind these two bytes, and the test for more than 2 keeps the unsigned subtraction from
  // wrapping on a tiny record.
  const size_t room = static_cast<size_t>(t[0]) * kCmbImageWordSize;
  const size_t length = std::min<size_t>(t[1], room > 2 ? room - 2 : 0);
  return std::string(reinterpret_cast<const char*>(t + 2), length);
}
