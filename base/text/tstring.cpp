/*
 * Holds a UTF-16 text and does its conversion, search, field splitting, number parsing and
 * formatting. Field access runs in steps: a finder locates the separator outside quotes, a
 * splitter cuts the piece, and the getter trims and then unquotes it. Numbers are written with a
 * point, which the functions not named Plain then localise, and are parsed in the C locale. The
 * decimal separator and the unit symbols are shared by all strings of the process, so a change
 * reaches beyond one object. The line readers at the end fill a string from a stream.
 */
#include "base/text/tstring.h"

#include <iconv.h>
#include <locale.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/text/tstring_format.h"
#include "platform/text_codec.h"

namespace {

char16_t g_decimal[2] = {u'.', 0};
char16_t g_units[CxxTString::kUnitSymbolCount][CxxTString::kUnitSymbolMax + 1] = {
    u"\u00B0", u"\u00B2", u"\u00B3", u"degrees ", u"2", u"3"};

size_t Length16(const char16_t* s) {
  if (!s) return 0;
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// The wide white-space class of the original platform.
bool IsSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool IsControl(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsEol(char16_t c) {
  return c == u'\r' || c == u'\n';
}

char16_t FoldAscii(char16_t c) {
  // Only A to Z are folded, so "É" and "é" stay different in the no-case functions.
  return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

std::u16string Folded(std::u16string s) {
  for (auto& c : s) c = FoldAscii(c);
  return s;
}

locale_t CLocale() {
  // Created once and kept. With the process locale instead, a decimal comma there would stop the
  // parse of "1.5" after the 1.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// ASCII copy for the C library's number parser; other units stop the parse.
std::string NumberChars(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  // One byte for each unit, so reaching the end of the bytes means the whole text was a number. A
  // zero is replaced as well, or it would end the C string early and hide what follows.
  for (char16_t c : s) out.push_back(c < 0x80 && c != 0 ? static_cast<char>(c) : '\x01');
  return out;
}

// Exact powers where a table holds them, the power function beyond.
double Pow10(int p) {
  static const double table[50] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                   1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,
                                   1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39,
                                   1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47, 1e48, 1e49};
  if (p >= 0 && p < 50) return table[p];
  return std::pow(10.0, p);
}

std::u16string Formatted(const char16_t* format, ...) {
  std::u16string out;
  va_list ap;
  va_start(ap, format);
  CxxFormatAppendV(out, CxxTString::kFormatLimit, format, ap);
  va_end(ap);
  return out;
}

bool IconvToUtf16(const char* text, const char* charset, std::u16string& out) {
  iconv_t cd = iconv_open("UTF-16LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  size_t inLeft = std::strlen(text);
  std::string buffer(inLeft * 4 + 4, '\0');
  char* in = const_cast<char*>(text);
  char* outp = buffer.data();
  size_t outLeft = buffer.size();
  size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return false;
  size_t bytes = buffer.size() - outLeft;
  out.clear();
  for (size_t i = 0; i + 1 < bytes; i += 2)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                        (static_cast<unsigned char>(buffer[i + 1]) << 8)));
  return true;
}

}  // namespace

// Construction and assignment

CxxTString::CxxTString() = default;
CxxTString::CxxTString(const char16_t* text) : m_text(text ? text : u"") {}
CxxTString::CxxTString(const CxxTString& other) = default;
CxxTString::CxxTString(CxxTString&& other) noexcept = default;
CxxTString::CxxTString(const std::u16string& text) : m_text(text) {}
CxxTString::CxxTString(std::u16string&& text) noexcept : m_text(std::move(text)) {}
CxxTString::CxxTString(const char* text) {
  AssignMultiByte(text);
}
CxxTString::~CxxTString() = default;

CxxTString& CxxTString::operator=(const char16_t* text) {
  m_text = text ? text : u"";
  return *this;
}
CxxTString& CxxTString::operator=(const CxxTString& other) = default;
CxxTString& CxxTString::operator=(CxxTString&& other) noexcept = default;
void CxxTString::AssignStd(const std::u16string& text) {
  m_text = text;
}

// Null or empty input keeps the present text, where AssignAnsi would clear it.
void CxxTString::AssignMultiByte(const char* text) {
  // Legacy 8-bit texts are Windows-1252 here.
  if (!text || !*text) return;
  m_text = PlatCp1252ToUtf16(text);
}

void CxxTString::AssignAnsi(const char* text) {
  m_text = text ? PlatCp1252ToUtf16(text) : std::u16string();
}

void CxxTString::AssignUtf8(const char* text) {
  m_text = text ? PlatUtf8ToUtf16(text) : std::u16string();
}

void CxxTString::AssignCodePage(const char* text, int32_t codePage) {
  if (!text) {
    m_text.clear();
  } else if (codePage == 0 || codePage == 3 || codePage == 1252) {
    m_text = PlatCp1252ToUtf16(text);
  } else if (codePage == 65001) {
    m_text = PlatUtf8ToUtf16(text);
  } else {
    std::string charset = "CP" + std::to_string(codePage);
    if (!IconvToUtf16(text, charset.c_str(), m_text)) m_text.clear();
  }
}

void CxxTString::Clear() {
  m_text.clear();
}

CxxTString& CxxTString::operator+=(const CxxTString& other) {
  m_text += other.m_text;
  return *this;
}
CxxTString& CxxTString::operator+=(const char16_t* text) {
  if (text) m_text += text;
  return *this;
}
CxxTString& CxxTString::operator+=(char16_t unit) {
  m_text.push_back(unit);
  return *this;
}
CxxTString operator+(const CxxTString& a, const CxxTString& b) {
  return CxxTString(a.m_text + b.m_text);
}
bool operator==(const CxxTString& a, const char16_t* b) {
  return a.m_text == (b ? b : u"");
}

// Conversions out

namespace {
char* CopyOut(char* buffer, size_t size, const std::string& bytes) {
  if (!buffer || size == 0) return buffer;
  // All or nothing: "abc" needs a size of 4, and with 3 the buffer gets an empty string, not a cut
  // one.
  if (bytes.size() + 1 > size) {
    buffer[0] = 0;
  } else {
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = 0;
  }
  return buffer;
}
}  // namespace

char* CxxTString::ToNarrow(char* buffer, size_t size) const {
  return CopyOut(buffer, size, PlatUtf16ToCp1252(m_text));
}

char* CxxTString::ToUtf8(char* buffer, size_t size) const {
  return CopyOut(buffer, size, PlatUtf16ToUtf8(m_text));
}

std::string CxxTString::ToStdString() const {
  return PlatUtf16ToCp1252(m_text);
}

// Converted whole: a fixed buffer of two bytes a unit would drop most non-Latin texts.
std::string CxxTString::ToStdStringUtf8() const {
  return PlatUtf16ToUtf8(m_text);
}

// Comparison and search

int CxxTString::CompareNoCase(const char16_t* text) const {
  if (!text) text = u"";
  size_t i = 0;
  for (;; ++i) {
    // Past the end a zero stands in, so a shorter text sorts first: "ab" against "abc" gives 0 -
    // 99 = -99.
    char16_t a = i < m_text.size() ? FoldAscii(m_text[i]) : 0;
    char16_t b = FoldAscii(text[i]);
    if (a != b) return static_cast<int>(a) - static_cast<int>(b);
    if (a == 0) return 0;
  }
}

bool CxxTString::Contains(const char16_t* text) const {
  return m_text.find(text ? text : u"") != std::u16string::npos;
}

bool CxxTString::ContainsNoCase(const char16_t* text) const {
  return Folded(m_text).find(Folded(text ? text : u"")) != std::u16string::npos;
}

void CxxTString::Replace(const char16_t* search, const char16_t* replacement) {
  size_t searchLen = Length16(search);
  // An empty search text matches everywhere and would keep the loop from ending.
  if (searchLen == 0) return;
  std::u16string with = replacement ? replacement : u"";
  size_t pos = 0;
  while ((pos = m_text.find(search, pos, searchLen)) != std::u16string::npos) {
    m_text.replace(pos, searchLen, with);
    pos += with.size();
  }
}

const char16_t* CxxFindText(const char16_t* text, const char16_t* pattern) {
  if (!text || !pattern) return nullptr;
  std::u16string_view haystack(text);
  size_t at = haystack.find(pattern);
  return at == std::u16string_view::npos ? nullptr : text + at;
}

// Trimming

void CxxTString::TrimLeft() {
  size_t i = 0;
  while (i < m_text.size() && IsSpace(m_text[i])) ++i;
  // A text of nothing but white space is left as it is, here and in the other trim functions.
  if (i < m_text.size()) m_text.erase(0, i);
}

void CxxTString::TrimRight() {
  size_t n = m_text.size();
  while (n > 0 && IsSpace(m_text[n - 1])) --n;
  if (n > 0) m_text.resize(n);
}

void CxxTString::TrimLeftKeepEol() {
  size_t i = 0;
  while (i < m_text.size() && IsSpace(m_text[i]) && !IsEol(m_text[i])) ++i;
  if (i < m_text.size()) m_text.erase(0, i);
}

void CxxTString::TrimRightKeepEol() {
  size_t n = m_text.size();
  while (n > 0 && IsSpace(m_text[n - 1]) && !IsEol(m_text[n - 1])) --n;
  if (n > 0) m_text.resize(n);
}

void CxxTString::ReplaceControlChars() {
  for (auto& c : m_text)
    if (IsControl(c)) c = u' ';
}

// Fields

bool CxxTString::FindDelimiter(char16_t delimiter, size_t& position) const {
  bool quoted = false;
  for (size_t i = position; i < m_text.size(); ++i) {
    if (m_text[i] == u'"') {
      quoted = !quoted;
    } else if (!quoted && m_text[i] == delimiter) {
      position = i;
      return true;
    }
  }
  position = m_text.size();
  return false;
}

bool CxxTString::SplitField(CxxTString& out, char16_t delimiter, int32_t index) const {
  size_t start = 0;
  // Skips one delimiter for each index step. In "a,b" index 1 moves the start to 2 and cuts "b";
  // index 2 fails. Index 0 skips nothing and so succeeds even on an empty text.
  for (int32_t k = 0; k < index; ++k) {
    size_t p = start;
    if (!FindDelimiter(delimiter, p)) {
      out.Clear();
      return false;
    }
    start = p + 1;
  }
  size_t end = start;
  FindDelimiter(delimiter, end);
  out.m_text = m_text.substr(start, end - start);
  return true;
}

bool CxxTString::GetField(CxxTString& out, char16_t delimiter, int32_t index) const {
  bool found = SplitField(out, delimiter, index);
  // Trimming comes before unquoting, so blanks outside the quotes go while those inside them
  // survive.
  out.TrimLeft();
  out.TrimRight();
  out.Unquote(1);
  return found;
}

bool CxxTString::GetFieldKeepEol(CxxTString& out, char16_t delimiter, int32_t index) const {
  bool found = SplitField(out, delimiter, index);
  out.TrimLeftKeepEol();
  out.TrimRightKeepEol();
  out.Unquote(1);
  return found;
}

// Passes over leading white space before looking for the end of the word, so a run of blanks
// separates like a single one. In "a  b" field 1 is cut as " b", and GetFieldWS trims it.
bool CxxTString::FindWhiteSpace(size_t& position) const {
  size_t i = position;
  while (i < m_text.size() && IsSpace(m_text[i])) ++i;
  if (i >= m_text.size()) {
    position = m_text.size();
    return false;
  }
  bool quoted = false;
  for (; i < m_text.size(); ++i) {
    if (m_text[i] == u'"') {
      quoted = !quoted;
    } else if (!quoted && IsSpace(m_text[i])) {
      position = i;
      return true;
    }
  }
  position = m_text.size();
  return false;
}

bool CxxTString::SplitFieldWS(CxxTString& out, int32_t index) const {
  size_t start = 0;
  for (int32_t k = 0; k < index; ++k) {
    size_t p = start;
    if (!FindWhiteSpace(p)) {
      out.Clear();
      return false;
    }
    start = p + 1;
  }
  size_t end = start;
  FindWhiteSpace(end);
  out.m_text = start < end ? m_text.substr(start, end - start) : std::u16string();
  return true;
}

bool CxxTString::GetFieldWS(CxxTString& out, int32_t index) const {
  bool found = SplitFieldWS(out, index);
  out.TrimLeft();
  out.TrimRight();
  out.Unquote(1);
  return found && !out.IsEmpty();
}

// Removes the outermost quotes and then, recursively, inner ones written with one more mark per
// level: `"x ""y"" z"` becomes `x y z`. A lone mark or a level with too few marks gives false,
// while the levels already removed stay removed.
bool CxxTString::Unquote(uint32_t depth) {
  size_t first = m_text.find(u'"');
  if (first == std::u16string::npos) return true;
  size_t last = m_text.rfind(u'"');
  if (last <= first) return false;
  if (depth > 1) {
    if (first + depth > m_text.size() || last + 1 < depth) return false;
    for (size_t i = 0; i < depth; ++i)
      if (m_text[first + i] != u'"' || m_text[last - i] != u'"') return false;
  }
  std::u16string before = m_text.substr(0, first);
  std::u16string after = m_text.substr(last + 1);
  size_t innerStart = first + depth;
  size_t innerEnd = last + 1 - depth;  // exclusive
  CxxTString inner;
  // Opening and closing marks can be the same ones: for `a""b` at depth 2 the inner start is 3 and
  // the end 1, so nothing lies between and the result is `ab`.
  if (innerStart < innerEnd) inner.m_text = m_text.substr(innerStart, innerEnd - innerStart);
  bool result = inner.IsEmpty() ? true : inner.Unquote(depth + 1);
  m_text = before + inner.m_text + after;
  return result;
}

int32_t CxxTString::FindFieldIndex(const char16_t* list, char16_t delimiter,
                                   bool ignoreCase) const {
  CxxTString fields(list);
  size_t start = 0;
  for (int32_t index = 0;; ++index) {
    size_t end = start;
    bool more = fields.FindDelimiter(delimiter, end);
    // List fields are compared raw, blanks and quotes included. A null list counts as one empty
    // field, which an empty text matches at index 0.
    std::u16string field = fields.m_text.substr(start, end - start);
    if (ignoreCase ? CompareNoCase(field.c_str()) == 0 : m_text == field) return index;
    if (!more) return -1;
    start = end + 1;
  }
}

int32_t CxxTString::FindFieldContained(const char16_t* list, char16_t delimiter,
                                       bool ignoreCase) const {
  CxxTString fields(list);
  size_t start = 0;
  for (int32_t index = 0;; ++index) {
    size_t end = start;
    bool more = fields.FindDelimiter(delimiter, end);
    std::u16string field = fields.m_text.substr(start, end - start);
    // The search runs the other way round: the list field is sought inside this text. An empty
    // list field is found in any text, so "abc" against "x,,y" gives 1.
    if (ignoreCase ? ContainsNoCase(field.c_str()) : Contains(field.c_str())) return index;
    if (!more) return -1;
    start = end + 1;
  }
}

// Numbers

bool CxxTString::ToDouble(double& out) const {
  if (m_text.empty()) return false;
  size_t i = 0;
  while (i < m_text.size() && IsSpace(m_text[i])) ++i;
  std::string chars = NumberChars(m_text.substr(i));
  if (chars.empty()) return false;
  char* end = nullptr;
  double value = strtod_l(chars.c_str(), &end, CLocale());
  // The number must reach the end of the text: "1.5 " fails on its trailing blank, and `out` is
  // then left alone.
  if (end != chars.c_str() + chars.size()) return false;
  out = value;
  return true;
}

double CxxTString::GetDouble() const {
  size_t i = 0;
  while (i < m_text.size() && IsSpace(m_text[i])) ++i;
  std::string chars = NumberChars(m_text.substr(i));
  // Takes the leading number and drops the rest: "12 mm" gives 12, and a text without a number
  // gives 0.
  return strtod_l(chars.c_str(), nullptr, CLocale());
}

bool CxxTString::AssignWithPoint(const CxxTString& source) {
  char16_t sep = GetDecimalChar();
  size_t firstSep = source.m_text.find(sep);
  if (firstSep == std::u16string::npos) return false;
  size_t firstPoint = source.m_text.find(u'.');
  // A point before the first separator means no conversion. With a comma, "1,5" becomes "1.5"
  // while "1.234,5" is refused; the test comes before the assignment, so a refusal leaves this
  // text unchanged.
  if (firstPoint != std::u16string::npos && firstPoint <= firstSep) return false;
  m_text = source.m_text;
  if (sep != u'.')
    for (auto& c : m_text)
      if (c == sep) c = u'.';
  return true;
}

bool CxxTString::ToDoubleAnySeparator(double& out) const {
  CxxTString converted;
  if (HasLocalDecimal() && converted.AssignWithPoint(*this)) return converted.ToDouble(out);
  return ToDouble(out);
}

bool CxxTString::ToDoubleLocale(double& out) const {
  CxxTString copy(*this);
  copy.DelocaliseDecimal();
  return copy.ToDoubleAnySeparator(out);
}

double CxxTString::GetDoubleLocale() const {
  CxxTString copy(*this);
  copy.DelocaliseDecimal();
  return copy.GetDouble();
}

void CxxTString::ApplySeparator() {
  LocaliseDecimal();
}

void CxxTString::SetDoublePlain(double value, int32_t decimals) {
  if (decimals >= 0) {
    // Fixed notation is used while 10^p bounds the value, with integer digits and decimals
    // together held to 18 (19 without decimals, one fewer for a negative value). For 123456 and 15
    // decimals p starts at 3; each lost decimal raises it by one until p = 6, leaving 12 decimals.
    int p = decimals == 0 ? 19 : 18 - decimals;
    if (value < 0) --p;
    // Below 10^-400 every power is 0 and nothing fits: skip those steps at once, so that
    // a huge count of decimals (from a damaged document) cannot keep the loop going.
    if (p < -400) {
      // Drops as many decimals as it raises p: 1018 decimals start at p = -1000, so 600 steps are
      // skipped and 418 decimals remain at -400.
      int64_t skip = -400 - static_cast<int64_t>(p);
      if (skip > decimals)
        decimals = -1;
      else
        decimals -= static_cast<int32_t>(skip), p = -400;
    }
    for (; decimals >= 0;) {
      if (p >= 308 || std::fabs(value) < Pow10(p)) {
        m_text = Formatted(u"%.*f", decimals, value);
        return;
      }
      ++p;
      if (--decimals < 0) break;
    }
  }
  // Reached when `decimals` is negative from the start or runs out; a negative value gets one
  // significant digit less to make room for its sign.
  m_text = Formatted(u"%.*g", value < 0 ? 12 : 13, value);
}

void CxxTString::SetDouble(double value, int32_t decimals) {
  SetDoublePlain(value, decimals);
  ApplySeparator();
}

void CxxTString::SetDoubleFixedOrExpPlain(double value, int32_t decimals, double limit) {
  if (std::fabs(value) < limit)
    m_text = Formatted(u"%.*f", decimals, value);
  else
    m_text = Formatted(u"%.*e", decimals, value);
}

void CxxTString::SetDoubleFixedOrExp(double value, int32_t decimals, double limit) {
  SetDoubleFixedOrExpPlain(value, decimals, limit);
  ApplySeparator();
}

void CxxTString::SetIntFitted(int32_t value, int32_t width) {
  // The width includes the terminating zero: 999 fits 4 because it is below 10^3, and -99 fits 4
  // because the sign takes a place. Computed in 64 bits, since subtracting from a very small width
  // could overflow.
  int64_t p = value < 0 ? int64_t{width} - 2 : int64_t{width} - 1;
  // Taken as a double, because the smallest int32_t has no positive counterpart.
  double magnitude = std::fabs(static_cast<double>(value));
  if (p >= 308 || (p > -400 && magnitude < Pow10(static_cast<int>(p)))) {
    m_text = Formatted(u"%ld", value);
    return;
  }
  // Seven places, eight with a sign, are held back for what exponent notation needs beyond its
  // digits: 1234567890 in width 10 is shown with 3. Narrower widths give "#", then an empty text
  // at width 1; at 0 or less a nonzero value leaves the old text.
  int64_t q = value < 0 ? int64_t{width} - 8 : int64_t{width} - 7;
  if (q > 0) {
    m_text = Formatted(u"%.*g", static_cast<int>(q), static_cast<double>(value));
    ApplySeparator();
  } else if (width > 1) {
    m_text = u"#";
  } else if (width == 1) {
    m_text.clear();
  }
}

void CxxTString::LocaliseDecimal() {
  if (HasLocalDecimal()) PointToSeparator();
}

void CxxTString::DelocaliseDecimal() {
  if (HasLocalDecimal()) SeparatorToPoint();
}

void CxxTString::PointToSeparator() {
  char16_t sep = GetDecimalChar();
  // Every point is changed, not just a decimal one: with a comma "1.2.3" becomes "1,2,3".
  for (auto& c : m_text)
    if (c == u'.') c = sep;
}

void CxxTString::SeparatorToPoint() {
  char16_t sep = GetDecimalChar();
  for (auto& c : m_text)
    if (c == sep) c = u'.';
}

// Formatting

void CxxTString::Format(const char16_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  FormatV(format, ap);
  va_end(ap);
}

void CxxTString::AppendFormat(const char16_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  AppendFormatV(format, ap);
  va_end(ap);
}

void CxxTString::FormatV(const char16_t* format, va_list args) {
  // Into a fresh text: the arguments may point into this one.
  std::u16string out;
  CxxFormatAppendV(out, kFormatLimit, format, args);
  m_text = std::move(out);
}

void CxxTString::AppendFormatV(const char16_t* format, va_list args) {
  std::u16string out;
  CxxFormatAppendV(out, kFormatLimit, format, args);
  m_text += out;
}

// Locale symbols

void CxxTString::SetDecimalSeparator(const char16_t* text) {
  // Only the first unit is kept; null or empty text brings back the point.
  g_decimal[0] = text && text[0] ? text[0] : u'.';
  g_decimal[1] = 0;
}

void CxxTString::SetUnitSymbol(int32_t which, const char16_t* text) {
  if (which < 0 || which >= kUnitSymbolCount) return;
  // Longer symbols are cut, so the terminator fits the row's extra place; null empties the symbol.
  size_t n = std::min(Length16(text), kUnitSymbolMax);
  for (size_t i = 0; i < n; ++i) g_units[which][i] = text[i];
  g_units[which][n] = 0;
}

const char16_t* CxxTString::GetDecimalSeparator() {
  return g_decimal;
}
char16_t CxxTString::GetDecimalChar() {
  return g_decimal[0];
}
bool CxxTString::HasLocalDecimal() {
  return g_decimal[0] != u'.';
}

const char16_t* CxxTString::GetUnitSymbol(int32_t which) {
  if (which < 0 || which >= kUnitSymbolCount) return u"";
  return g_units[which];
}

// Streams and lines

CxxTStringStream::CxxTStringStream()
    : std::basic_stringstream<char16_t>(std::ios::in | std::ios::out) {}
CxxTStringStream::CxxTStringStream(const std::u16string& text)
    : std::basic_stringstream<char16_t>(text, std::ios::in | std::ios::out) {}
CxxTStringStream::~CxxTStringStream() = default;

CxxStringStream::CxxStringStream() : std::stringstream(std::ios::in | std::ios::out) {}
CxxStringStream::CxxStringStream(const std::string& text)
    : std::stringstream(text, std::ios::in | std::ios::out) {}
CxxStringStream::~CxxStringStream() = default;

bool CxxStreamReadLine(std::basic_istream<char16_t>& stream, CxxTString& line) {
  line.Clear();
  for (;;) {
    // Raw units: the traits would turn U+FFFF into U+FFFD to keep it from the end value.
    char16_t c = 0;
    // The stream ended without a line end: the answer is false, but the units read so far stay in
    // `line`, and CxxStreamReadLineWhole relies on that.
    if (!stream.read(&c, 1)) return false;
    // The end value of the original's wide streams is U+FFFF, so that unit ends the line.
    if (c == 0xFFFF) return !line.IsEmpty();
    if (c == u'\r') {
      char16_t next = 0;
      // CR LF counts as one line end; after a lone CR the unit that follows goes back for the next
      // line.
      if (stream.read(&next, 1) && next != u'\n') stream.unget();
      // With CR as the very last unit the look-ahead fails. Dropping the fail mark but keeping the
      // end mark lets this line count and makes the next call return false.
      if (stream.eof()) stream.clear(std::ios::eofbit);
      return true;
    }
    if (c == u'\n') return true;
    line += c;
  }
}

bool CxxStreamReadLineNarrow(std::istream& stream, CxxTString& line) {
  using Traits = std::char_traits<char>;
  line.Clear();
  for (;;) {
    Traits::int_type c = stream.get();
    // A last line without a line end gives false as well, with its characters left in `line`.
    if (Traits::eq_int_type(c, Traits::eof())) return false;
    if (c == '\r') {
      if (Traits::eq_int_type(stream.peek(), '\n')) stream.get();
      return true;
    }
    if (c == '\n') return true;
    // Bytes widen unsigned, so 0xE9 is U+00E9 and not a sign-extended unit.
    line += static_cast<char16_t>(static_cast<unsigned char>(stream.widen(static_cast<char>(c))));
  }
}
