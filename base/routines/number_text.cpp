#include "base/routines/number_text.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "base/routines/number_symbols.h"
#include "base/routines/text_convert.h"
#include "base/text/tstring_format.h"

namespace {
constexpr const char16_t* kFormats[3] = {u"%.*f", u"%.*e", u"%.*g"};
// At most `capacity` units: one more than a destination of that capacity can keep, so a
// text that does not fit is seen not to.
std::u16string Format(int capacity, const char16_t* format, int precision, double x) {
  std::u16string out;
  if (capacity > 0) CxxFormatAppend(out, static_cast<size_t>(capacity), format, precision, x);
  return out;
}

void Store(char16_t* buf, int capacity, const std::u16string& text) {
  if (buf && capacity > 0) AaStrCopyN(buf, text.c_str(), capacity - 1);
}

void ToLocal(char16_t* buf) {
  if (buf && AaHasLocalPoint()) AaDecimalPointToLocal(buf);
}

void ToLocal(std::u16string& text) {
  if (!AaHasLocalPoint()) return;
  const size_t dot = text.find(u'.');
  if (dot != std::u16string::npos) text[dot] = AaGetDecimalPoint();
}

double PowerTable(int n) {
  static const auto table = [] {
    struct T {
      double v[50];
    } t;
    double p = 1.0;
    for (int i = 0; i < 50; ++i, p *= 10.0) t.v[i] = p;
    return t;
  }();
  return n >= 0 && n < 50 ? table.v[n] : std::pow(10.0, n);
}

// "#" for a field of two or more, empty for one, nothing without room.
void WriteOverflow(char16_t* buf, int capacity) {
  if (!buf || capacity <= 0) return;
  if (capacity > 1) {
    buf[0] = u'#';
    buf[1] = 0;
  } else {
    buf[0] = 0;
  }
}

bool Fits(const std::u16string& text, int capacity) {
  return text.size() + 1 <= static_cast<size_t>(capacity);
}

// The digits of a text up to the first character a C number cannot hold, in ASCII.
std::string Narrow(const char16_t* text) {
  std::string s;
  for (const char16_t* p = text; *p; ++p) s += *p < 0x80 ? static_cast<char>(*p) : '\x01';
  return s;
}

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// wcstod: the value and the characters it used.
double ParseC(const char16_t* text, size_t* used) {
  const std::string s = Narrow(text);
  char* end = nullptr;
  const double v = strtod_l(s.c_str(), &end, CLocale());
  if (used) *used = static_cast<size_t>(end - s.c_str());
  return v;
}

bool ParseWhole(const std::u16string& text, double* out) {
  if (text.empty()) return false;
  size_t used = 0;
  const double v = ParseC(text.c_str(), &used);
  if (used != text.size()) return false;
  if (out) *out = v;
  return true;
}

// The text with its first local decimal point turned into ".", uncut.
std::u16string WithDot(const char16_t* text) {
  std::u16string s = text;
  if (AaHasLocalPoint()) {
    const size_t at = s.find(AaGetDecimalPoint());
    if (at != std::u16string::npos) s[at] = u'.';
  }
  return s;
}
}  // namespace

void AaFormatNumber(char16_t* buf, int capacity, double x, int formatIndex, int precision) {
  // An index outside the table has no format: the text is empty.
  if (formatIndex < 0 || formatIndex > 2) return Store(buf, capacity, u"");
  Store(buf, capacity, Format(capacity, kFormats[formatIndex], precision, x));
}

void AaFormatNumberLocal(char16_t* buf, int capacity, double x, int formatIndex, int precision) {
  AaFormatNumber(buf, capacity, x, formatIndex, precision);
  ToLocal(buf);
}

void AaFormatG(char16_t* buf, int capacity, double x) {
  std::u16string out;
  if (capacity > 0) CxxFormatAppend(out, static_cast<size_t>(capacity), u"%g", x);
  Store(buf, capacity, out);
}

void AaFormatGLocal(char16_t* buf, int capacity, double x) {
  AaFormatG(buf, capacity, x);
  ToLocal(buf);
}

void AaFormatPrecG(char16_t* buf, int capacity, double x, int precision) {
  Store(buf, capacity, Format(capacity, u"%.*g", precision, x));
}

void AaFormatPrecGLocal(char16_t* buf, int capacity, double x, int precision) {
  AaFormatPrecG(buf, capacity, x, precision);
  ToLocal(buf);
}

void AaFormatPrecE(char16_t* buf, int capacity, double x, int precision) {
  Store(buf, capacity, Format(capacity, u"%.*e", precision, x));
}

void AaFormatPrecELocal(char16_t* buf, int capacity, double x, int precision) {
  AaFormatPrecE(buf, capacity, x, precision);
  ToLocal(buf);
}

void AaFormatFOrE(char16_t* buf, int capacity, double x, int precision, double limit) {
  Store(buf, capacity, Format(capacity, std::fabs(x) < limit ? u"%.*f" : u"%.*e", precision, x));
}

void AaFormatFOrELocal(char16_t* buf, int capacity, double x, int precision, double limit) {
  AaFormatFOrE(buf, capacity, x, precision, limit);
  ToLocal(buf);
}

void AaFormatFit(char16_t* buf, int capacity, double x, int decimals) {
  if (!buf || capacity <= 0) return;
  const int sign = x < 0 ? 1 : 0;
  int room = capacity - sign - 1;
  if (decimals > 0) room -= decimals + 1;
  for (; decimals >= 0; ++room, --decimals) {
    if (room < 308 && !(std::fabs(x) < PowerTable(room))) continue;
    // Rounding can carry into a new digit (9.999 → "10.00") and -0 prints its sign, so
    // the written text itself must fit too.
    const std::u16string text = Format(capacity, u"%.*f", decimals, x);
    if (Fits(text, capacity)) return Store(buf, capacity, text);
  }
  const int digits = capacity - 7 - sign;
  if (digits > 0) {
    const std::u16string text = Format(capacity, u"%.*g", digits, x);
    if (Fits(text, capacity)) return Store(buf, capacity, text);
  }
  WriteOverflow(buf, capacity);
}

void AaFormatFitLocal(char16_t* buf, int capacity, double x, int decimals) {
  AaFormatFit(buf, capacity, x, decimals);
  ToLocal(buf);
}

void AaFormatIntFit(char16_t* buf, int capacity, int value) {
  if (!buf || capacity <= 0) return;
  const int sign = value < 0 ? 1 : 0;
  const int room = capacity - sign - 1;
  const double magnitude = std::fabs(static_cast<double>(value));
  std::u16string text;
  CxxFormatAppend(text, 32, u"%d", value);
  const bool tooWide = (room < 308 && magnitude >= PowerTable(room)) || !Fits(text, capacity);
  if (!tooWide) return Store(buf, capacity, text);
  const int digits = capacity - sign - 7;
  if (digits > 0) {
    text = Format(capacity, u"%.*g", digits, static_cast<double>(value));
    ToLocal(text);
    if (Fits(text, capacity)) return Store(buf, capacity, text);
  }
  WriteOverflow(buf, capacity);
}

double AaParseNumber(const char16_t* text) {
  if (!text) return 0.0;
  return ParseC(text, nullptr);
}

bool AaParseNumberStrict(const char16_t* text, double* out) {
  if (!text) return false;
  char16_t converted[20];
  // The converted copy is cut at 19 characters; a longer text is checked whole so that
  // characters beyond the cut cannot pass unseen.
  if (AaHasLocalPoint() && AaLocalNumberToC(text, converted))
    return ParseWhole(AaStrLen(text) <= 19 ? std::u16string(converted) : WithDot(text), out);
  return ParseWhole(text, out);
}

double AaParseNumberLocal(const char16_t* text) {
  if (!text) return 0.0;
  char16_t copy[20];
  AaStrCopyN(copy, text, 19);
  if (AaHasLocalPoint()) AaDecimalPointToDot(copy);
  return ParseC(copy, nullptr);
}

bool AaParseNumberLocalStrict(const char16_t* text, double* out) {
  if (!text) return false;
  return AaParseNumberStrict(WithDot(text).c_str(), out);
}
