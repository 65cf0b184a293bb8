/*
 * Converts values to edit text and back, the direction chosen by toText, with the source argument
 * left for the other to be filled. Integer parsing is lenient: it saturates, ignores what follows
 * the digits and reports success even for text without digits. The floating-point and time readers
 * instead return the parser's verdict. CsoExchangeValue hands the work to the device where there
 * is one.
 */
#include "scene/objects/value_exchange.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "scene/devices/device.h"
#include "scene/values/device_value.h"
#include "scene/values/no_value.h"
#include "scene/values/value_texts.h"

namespace {

size_t SkipBlanks(const std::u16string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  return i;
}

// Base-10 digits from position i, saturating at `limit`; 0 when no digit comes first.
uint64_t ReadDigits(const std::u16string& s, size_t i, uint64_t limit) {
  uint64_t n = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    n = n * 10 + static_cast<uint64_t>(s[i] - u'0');
    // Clamping at each digit keeps the product far below 64 bits, and a clamped number stays
    // clamped: with limit 255, "2560" runs 2, 25, 255, 255.
    if (n > limit) n = limit;
  }
  return n;
}

uint64_t ReadUnsigned(const CxxTString& text, uint64_t limit) {
  const std::u16string& s = text.Std();
  size_t i = SkipBlanks(s);
  // Only a plus is skipped, so "-5" meets no digit and reads as 0.
  if (i < s.size() && s[i] == u'+') ++i;
  return ReadDigits(s, i, limit);
}

int32_t ReadSigned(const CxxTString& text) {
  const std::u16string& s = text.Std();
  size_t i = SkipBlanks(s);
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  // The negative side reaches one further, to 2147483648. Negating in 64 bits makes that value
  // possible: "-3000000000" becomes -2147483648.
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  const uint64_t n = ReadDigits(s, i, limit);
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(n)) : static_cast<int32_t>(n);
}

}  // namespace

bool CsoExchangeTime(bool toText, CxxTString& text, double& ms) {
  if (toText) {
    CsdFormatTimeText(text, ms, -1);
    return true;
  }
  return CsdParseTimeText(ms, text);
}

bool CsoExchangeByte(bool toText, CxxTString& text, uint8_t& value) {
  if (toText) {
    text.Format(u"%u", static_cast<uint32_t>(value));
    return true;
  }
  value = static_cast<uint8_t>(ReadUnsigned(text, 255));
  return true;
}

bool CsoExchangeInt(bool toText, CxxTString& text, int32_t& value) {
  if (toText) {
    text.Format(u"%d", value);
    return true;
  }
  value = ReadSigned(text);
  return true;
}

bool CsoExchangeUInt(bool toText, CxxTString& text, uint32_t& value) {
  if (toText) {
    text.Format(u"%u", value);
    return true;
  }
  value = static_cast<uint32_t>(ReadUnsigned(text, 0xFFFFFFFFu));
  return true;
}

bool CsoExchangeLong(bool toText, CxxTString& text, int32_t& value) {
  return CsoExchangeInt(toText, text, value);
}

bool CsoExchangeULong(bool toText, CxxTString& text, uint32_t& value) {
  return CsoExchangeUInt(toText, text, value);
}

bool CsoExchangeDouble(bool toText, CxxTString& text, double& value) {
  if (toText) {
    if (CsdIsNoValue(value))
      text.Clear();
    else
      text.Format(u"%g", value);
    return true;
  }
  return CsdParseNumber(text, value);
}

bool CsoExchangeFloat(bool toText, CxxTString& text, float& value) {
  double d = value;
  if (toText) return CsoExchangeDouble(true, text, d);
  const bool ok = CsoExchangeDouble(false, text, d);
  // Held to the float range before narrowing, because converting a double outside it is undefined.
  // The value is written back even when parsing failed.
  if (d > FLT_MAX)
    d = FLT_MAX;
  else if (d < -FLT_MAX)
    d = -FLT_MAX;
  value = static_cast<float>(d);
  return ok;
}

bool CsoExchangeNumber(bool toText, CxxTString& text, double& value) {
  if (!toText) return CsoExchangeDouble(false, text, value);
  if (CsdIsNoValue(value)) {
    text.Clear();
    return true;
  }
  const double whole = std::floor(value + 0.5);
  // Whole numbers within 32 bits take the integer format, so 1234567 is shown in full and not with
  // an exponent.
  if (whole == value && whole >= std::numeric_limits<int32_t>::min() &&
      whole <= std::numeric_limits<int32_t>::max()) {
    int32_t n = static_cast<int32_t>(whole);
    return CsoExchangeLong(true, text, n);
  }
  // Other fractions are rounded to thousandths: 1.23456 becomes 1235 / 1000, shown as 1.235.
  double rounded = whole == value ? value : std::floor(value * 1000.0 + 0.5) / 1000.0;
  return CsoExchangeDouble(true, text, rounded);
}

bool CsoExchangeThousandths(bool toText, CxxTString& text, double& value) {
  if (!toText) return CsoExchangeDouble(false, text, value);
  uint32_t ms = 0;
  // No value leaves the count at 0.
  if (!CsdIsNoValue(value)) {
    // Negative times and times beyond the 32-bit count are held at its ends.
    const double scaled = std::floor(value * 1000.0 + 0.5);
    // The range is checked as a double, before the cast: 1.5 gives 1500, 5000000 is held at
    // 4294967295 and -2 gives 0.
    if (scaled >= 4294967295.0)
      ms = 0xFFFFFFFFu;
    else if (scaled > 0)
      ms = static_cast<uint32_t>(scaled);
  }
  CsdFormatInteger(ms, text, -1);
  return true;
}

bool CsoExchangeValue(bool toText, CxxTString& text, CsdDeviceValue& value, CsdDevice* device) {
  if (!toText) return value.SetFromText(text, device);
  if (!device) {
    value.FormatText(text, nullptr);
    return true;
  }
  // ValueToText overwrites the text, so what the user typed is copied first.
  const CxxTString typed = text;
  CsdDeviceValue typedValue;
  device->TextToValue(typedValue, typed);
  device->ValueToText(text, value);
  // Typed text that means the same value is put back, which keeps the user's spelling. If just one
  // of the two texts is empty, the device's text stands.
  if (!typedValue.IsDifferent(value) && typed.IsEmpty() == text.IsEmpty()) text = typed;
  return true;
}
