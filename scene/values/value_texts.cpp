/*
 * Converts numbers and durations in milliseconds to text and back. ReadLeading finds the decimal
 * number at the front of a text; CsdParseNumber accepts nothing but blanks after it, while
 * CsdTextToDouble ignores the rest. The duration formatters share CsdFormatValueText, which
 * rounds, splits into units and joins them with colons or words. CsdParseTimeText reads the colon
 * form back, not the words. CsdNoValue stands for an empty number: durations show it as "?",
 * CsdFormatNumber as an empty text.
 */
#include "scene/values/value_texts.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "scene/devices/device.h"
#include "scene/values/no_value.h"

namespace {

constexpr size_t kReadLimit = 255;

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// The length of the decimal number that starts at `from` (sign, digits, point, exponent),
// 0 when none starts there. Hexadecimal, "inf" and "nan" are no numbers here.
size_t ScanNumber(const std::u16string& s, size_t from) {
  size_t i = from;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  // A sign or a point without digits is no number.
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && IsDigit(s[j])) ++j, ++expDigits;
    // An exponent counts only with digits: in "2e" the number ends after the 2.
    if (expDigits > 0) i = j;
  }
  return i - from;
}

double ToDouble(const std::u16string& s, size_t from, size_t length) {
  std::string narrow;
  narrow.reserve(length);
  // ScanNumber has let through just digits, signs, point and e, so narrowing loses nothing.
  for (size_t i = from; i < from + length; ++i) narrow.push_back(static_cast<char>(s[i]));
  return std::strtod(narrow.c_str(), nullptr);
}

// The leading number after blanks and tabs: its value and where it ended.
bool ReadLeading(const std::u16string& s, double& value, size_t& start, size_t& end) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  start = i;
  const size_t n = ScanNumber(s, i);
  end = i + n;
  if (n == 0) {
    value = 0.0;
    return false;
  }
  value = ToDouble(s, i, n);
  return true;
}

std::u16string Head(const CxxTString& text) {
  return text.Std().substr(0, kReadLimit);
}

CxxTString Formatted(const char16_t* format, auto... args) {
  CxxTString t;
  t.Format(format, args...);
  return t;
}

uint32_t WholeMs(double x) {
  const double m = std::trunc(std::fabs(x));
  // Casting a double beyond the uint32_t range is undefined, so larger magnitudes are first
  // reduced modulo 2^32.
  if (!(m < 4294967296.0)) return static_cast<uint32_t>(std::fmod(m, 4294967296.0));
  return static_cast<uint32_t>(m);
}

void AppendPart(CxxTString& out, const CxxTString& part) {
  if (!out.IsEmpty()) out += u" ";
  out += part;
}

}  // namespace

bool CsdParseNumber(const CxxTString& text, double& number) {
  const std::u16string s = Head(text);
  double value = 0.0;
  size_t start = 0, end = 0;
  // A result of zero counts only if the number begins with the digit 0: "0.0" passes, while "-0"
  // and ".0" do not.
  if (ReadLeading(s, value, start, end) && (value != 0.0 || s[start] == u'0')) {
    size_t i = end;
    while (i < s.size() && IsBlank(s[i])) ++i;
    // Trailing blanks are fine, anything else fails: "12 " is a number, "12 cm" is not.
    if (i == s.size()) {
      number = value;
      return true;
    }
  }
  number = CsdNoValue;
  return false;
}

int32_t CsdCountDecimals(const CxxTString& text) {
  const char16_t separator = CxxTString::GetDecimalChar();
  const size_t at = text.Std().rfind(separator);
  if (at == std::u16string::npos) return 0;
  // Counts whatever follows the last separator: with a point as separator, "3.25" gives 2.
  return static_cast<int32_t>(text.GetLength() - at - 1);
}

void CsdFormatNumber(CxxTString& out, double number, const CsdDevice* device) {
  if (CsdIsNoValue(number)) {
    out.Clear();
    return;
  }
  // Without a device, or with -1 places, %g picks the digits.
  const int32_t places = device ? device->GetDecimalPlaces() : -1;
  if (places == -1)
    out.Format(u"%g", number);
  else
    out.Format(u"%.*f", places, number);
}

// x is in milliseconds and places are decimals of a second, so 1 place rounds to 100 ms. Other
// places leave x unchanged.
double CsdRoundValue(double x, int32_t places, int32_t mode) {
  if (x == 0.0) return 0.0;
  double step;
  switch (places) {
    case 0:
      step = 1000.0;
      break;
    case 1:
      step = 100.0;
      break;
    case 2:
      step = 10.0;
      break;
    default:
      return x;
  }
  const double half = step / 2.0;
  // The remainder has the sign of x, so t is x cut towards zero: 1250 at 1 place gives r = 50 and
  // t = 1200, and -1250 gives -50 and -1200.
  const double r = std::fmod(x, step);
  const double t = x - r;
  // An exact multiple returns here, or the directed modes would push it a step further.
  if (r == 0.0) return x;
  const bool positive = x >= 0.0;
  switch (mode) {
    case CsdRoundNearest:
      // Halves go away from zero: 1250 becomes 1300 and -1250 becomes -1300.
      if (positive) return r >= half ? t + step : t;
      return -r >= half ? t - step : t;
    case CsdRoundAway:
      return positive ? t + step : t - step;
    case CsdRoundTowardsZero:
      return t;
    case CsdRoundUp:
      return positive ? t + step : t;
    case CsdRoundDown:
      return positive ? t : t - step;
    default:
      return t;
  }
}

uint32_t CsdRoundUnsigned(uint32_t ms, int32_t places) {
  uint64_t step;
  switch (places) {
    case 0:
      step = 1000;
      break;
    case 1:
      step = 100;
      break;
    case 2:
      step = 10;
      break;
    default:
      return ms;
  }
  uint64_t rounded = (uint64_t{ms} + step / 2) / step * step;
  // Rounding up past the largest count would wrap; keep the multiple below instead.
  if (rounded > UINT32_MAX) rounded -= step;
  return static_cast<uint32_t>(rounded);
}

// The result tells the caller whether a noun after the text is plural (1) or singular (0); "?"
// gives 0.
int32_t CsdFormatValueText(int32_t places, CxxTString& out, double x, bool words) {
  if (CsdIsNoValue(x)) {
    out = u"?";
    return 0;
  }
  // Rounding comes before the split so that it carries: 59960 at 1 place becomes 60000 and shows
  // as "01:00.0", not as 60.0 seconds.
  x = CsdRoundValue(x, places, CsdRoundNearest);
  const uint32_t n = WholeMs(x);
  const uint32_t ms = n % 1000;
  const uint32_t s = (n / 1000) % 60;
  const uint32_t m = (n / 60000) % 60;
  const uint32_t h = (n / 3600000) % 24;
  const uint32_t d = n / 86400000;
  const double seconds = (s * 1000.0 + ms) / 1000.0;

  // The plain form stands alone or before a word, the padded one after a colon: 5.25 and 05.25.
  CxxTString plain, padded;
  if (places == 0) {
    plain = Formatted(u"%u", s);
    padded = Formatted(u"%02.2u", s);
  } else if (places > 0) {
    plain = Formatted(u"%.*f", places, seconds);
    // The width is two digits, the point and the decimals.
    padded = Formatted(u"%0*.*f", places + 3, places, seconds);
  } else if (ms == 0) {
    plain = Formatted(u"%u", s);
    padded = Formatted(u"%02.2u", s);
  } else if (ms % 100 == 0) {
    plain = Formatted(u"%.1f", seconds);
    padded = Formatted(u"%04.1f", seconds);
  } else if (ms % 10 != 0) {
    plain = Formatted(u"%.3f", seconds);
    padded = Formatted(u"%06.3f", seconds);
  } else {
    plain = Formatted(u"%.2f", seconds);
    padded = Formatted(u"%05.2f", seconds);
  }

  int32_t plural = 1;
  CxxTString text;
  if (words) {
    // Zero units are left out, and the last unit written decides the plural: 1 hour 2 minutes
    // gives 1.
    auto unit = [&](uint32_t count, const char16_t* one, const char16_t* many) {
      if (count == 0) return;
      if (count == 1) {
        AppendPart(text, Formatted(u"1 %s", one));
        plural = 0;
      } else {
        AppendPart(text, Formatted(u"%u %s", count, many));
        plural = 1;
      }
    };
    unit(d, u"day", u"days");
    unit(h, u"hour", u"hours");
    unit(m, u"minute", u"minutes");
    // The test for zero makes an empty duration read "0 seconds" instead of nothing.
    if (s != 0 || ms != 0 || x == 0.0) {
      if (s == 1 && ms == 0) {
        AppendPart(text, Formatted(u"1 %s", u"second"));
        plural = 0;
      } else {
        AppendPart(text, Formatted(u"%s %s", plain.c_str(), u"seconds"));
        plural = 1;
      }
    }
  } else if (d >= 1) {
    text = Formatted(u"%2.2u:%2.2u:%2.2u:%s", d, h, m, padded.c_str());
  } else if (h >= 1) {
    text = Formatted(u"%2.2u:%2.2u:%s", h, m, padded.c_str());
  } else if (m >= 1) {
    text = Formatted(u"%2.2u:%s", m, padded.c_str());
  } else {
    text = plain;
    if (plain == u"1") plural = 0;
  }
  // WholeMs dropped the sign, so it is put back in front of the whole text.
  if (x < 0.0) text = CxxTString(u"-") + text;
  out = text;
  return plural;
}

void CsdFormatTimeText(CxxTString& out, double ms, int32_t places) {
  CsdFormatValueText(places, out, ms, false);
}

void CsdFormatTimeWords(CxxTString& out, double ms, int32_t places) {
  CsdFormatValueText(places, out, ms, true);
}

void CsdFormatInteger(uint32_t ms, CxxTString& out, int32_t places) {
  CsdFormatValueText(places, out, static_cast<double>(ms), false);
}

void CsdFormatDurationText(uint32_t ms, CxxTString& out, int32_t places) {
  CsdFormatValueText(places, out, static_cast<double>(ms), true);
}

int32_t CsdTakeTimeFieldInt(const CxxTString& field) {
  const std::u16string& s = field.Std();
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int64_t value = 0;
  // Reading stops at the first character that is no digit; a field without digits gives 0.
  while (i < s.size() && IsDigit(s[i])) {
    value = value * 10 + (s[i++] - u'0');
    if (value > INT32_MAX) value = INT32_MAX;  // saturate rather than overflow
  }
  return static_cast<int32_t>(negative ? -value : value);
}

double CsdTakeTimeFieldReal(const CxxTString& field) {
  return CsdTextToDouble(field);
}

bool CsdParseTimeText(double& ms, const CxxTString& text) {
  if (text == u"?") {
    ms = CsdNoValue;
    return true;
  }
  std::u16string rest = Head(text);
  // Takes the field after the last ":" (the whole rest when there is none) off the end.
  auto take = [&rest]() {
    const size_t colon = rest.rfind(u':');
    CxxTString field;
    if (colon == std::u16string::npos) {
      field = rest;
      rest.clear();
    } else {
      field = rest.substr(colon + 1);
      rest.erase(colon);
    }
    return field;
  };
  // A missing or empty field counts 0.
  const double seconds = CsdTakeTimeFieldReal(take());
  // Fields come off the end, so the order of these calls is the order of units: "2:30" is 30
  // seconds, then 2 minutes.
  const double minutes = CsdTakeTimeFieldInt(take());
  const double hours = CsdTakeTimeFieldInt(take());
  const double days = CsdTakeTimeFieldInt(take());
  double total = std::fabs(minutes) * 60000.0 + std::fabs(seconds) * 1000.0 +
                 std::fabs(hours) * 3600000.0 + std::fabs(days) * 86400000.0;
  // A negative field makes the whole time negative, which is why magnitudes are added: "-1:30"
  // gives -90000, not -30000.
  if (minutes < 0 || seconds < 0 || hours < 0 || days < 0) total = -total;
  ms = total;
  return true;
}

bool CsdTextToMilliseconds(uint32_t& ms, const CxxTString& text) {
  double x = 0.0;
  CsdParseTimeText(x, text);
  if (CsdIsNoValue(x)) {
    ms = 0;
    return false;
  }
  const double m = std::trunc(std::fabs(x));
  // Too long a time is held at the largest count.
  ms = m < 4294967295.0 ? static_cast<uint32_t>(m) : UINT32_MAX;
  // A negative time gives false, but ms still holds its magnitude.
  return x >= 0.0;
}

float CsdFloorFloat(float x) {
  return std::floor(x);
}

double CsdTextToDouble(const CxxTString& text) {
  double value = 0.0;
  size_t start = 0, end = 0;
  // The answer can be ignored, because ReadLeading sets the value to 0 when no number leads.
  ReadLeading(text.Std(), value, start, end);
  return value;
}
