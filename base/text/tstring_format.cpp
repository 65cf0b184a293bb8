/*
 * Expands printf-style UTF-16 format strings and appends the result to the caller's string, cut at
 * a limit. CxxFormatAppendV copies plain text and hands each directive to ReadSpec, which fills a
 * Spec; EmitConversion then picks an emitter by the conversion letter. Numbers and text go through
 * EmitField for padding, and output reaches the string through one Sink that counts it. The
 * argument list is passed by pointer, so a star width, a star precision and the value are taken
 * from it in that order, and each must have the type its directive names.
 */
#include "base/text/tstring_format.h"

#include <locale.h>
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/text_codec.h"

namespace {

// The limit counts only units written through this sink, not text already in the string. m_written
// never passes m_limit, so the subtraction in Room cannot wrap.
class Sink {
 public:
  Sink(std::u16string& out, size_t limit) : m_out(out), m_limit(limit) {}
  size_t Room() const { return m_limit - m_written; }
  size_t Written() const { return m_written; }
  void Put(char16_t c) {
    if (m_written < m_limit) {
      m_out.push_back(c);
      ++m_written;
    }
  }
  void Repeat(char16_t c, size_t n) {
    n = std::min(n, Room());
    m_out.append(n, c);
    m_written += n;
  }
  void Append(const char16_t* s, size_t n) {
    n = std::min(n, Room());
    m_out.append(s, n);
    m_written += n;
  }
  void AppendAscii(const char* s, size_t n) {
    for (size_t i = 0; i < n && m_written < m_limit; ++i) Put(static_cast<unsigned char>(s[i]));
  }

 private:
  std::u16string& m_out;
  size_t m_limit;
  size_t m_written = 0;
};

struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  int precision = -1;  // -1: none
  // For text, kShort selects narrow and kWide wide characters; for integers kWide is read as a
  // plain 32-bit int.
  enum Size { kDefault, kChar, kShort, kLong64, kSizeT, kNarrow, kWide } size = kDefault;
};

// Places `body` (already signed) in the field: prefix is the sign and any 0x, kept in
// front of zero padding.
void EmitField(Sink& sink, const Spec& spec, const std::u16string& prefix,
               const std::u16string& body, bool zeroPadAllowed) {
  size_t len = prefix.size() + body.size();
  // Comparing first keeps the unsigned subtraction from wrapping when the content is wider than
  // the field.
  size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > len ? spec.width - len : 0;
  // Left alignment wins over the zero flag, since zeros after a number would change its value.
  if (spec.left) {
    sink.Append(prefix.data(), prefix.size());
    sink.Append(body.data(), body.size());
    sink.Repeat(u' ', pad);
  } else if (spec.zero && zeroPadAllowed) {
    // Width 8 with prefix "-" and body "42" gives five zeros in between: "-0000042".
    sink.Append(prefix.data(), prefix.size());
    sink.Repeat(u'0', pad);
    sink.Append(body.data(), body.size());
  } else {
    sink.Repeat(u' ', pad);
    sink.Append(prefix.data(), prefix.size());
    sink.Append(body.data(), body.size());
  }
}

void EmitInteger(Sink& sink, const Spec& spec, char conv, uint64_t magnitude, bool negative,
                 size_t precisionCap) {
  unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X') ? 16 : 10;
  const char* digits = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string body;
  // Digits come out lowest first and are reversed below. Zero yields no digits here; the default
  // precision of 1 supplies its "0", while an explicit precision of 0 leaves the body empty.
  for (uint64_t v = magnitude; v != 0; v /= base) body.push_back(digits[v % base]);
  size_t precision = spec.precision < 0 ? 1 : std::min<size_t>(spec.precision, precisionCap);
  while (body.size() < precision) body.push_back(u'0');
  // The body is still reversed, so back() is the leading digit. Octal 8 becomes "010", but no zero
  // is added where the precision already put one in front.
  if (conv == 'o' && spec.alt && (body.empty() || body.back() != u'0')) body.push_back(u'0');
  std::reverse(body.begin(), body.end());
  std::u16string prefix;
  if (conv == 'd' || conv == 'i') {
    if (negative)
      prefix = u"-";
    else if (spec.plus)
      prefix = u"+";
    else if (spec.space)
      prefix = u" ";
  }
  if ((conv == 'x' || conv == 'X') && spec.alt && magnitude != 0)
    prefix = conv == 'x' ? u"0x" : u"0X";
  // A written precision turns zero padding off: "%08.3d" with 5 gives five spaces and "005".
  EmitField(sink, spec, prefix, body, spec.precision < 0);
}

locale_t CLocale() {
  // Created on first use and kept for the life of the process, so callers must not free it.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Windows writes at least three exponent digits.
std::string WidenExponent(std::string s) {
  size_t e = s.find_first_of("eE");
  if (e == std::string::npos || e + 1 >= s.size()) return s;
  size_t digitsAt = e + 1;
  if (s[digitsAt] == '+' || s[digitsAt] == '-') ++digitsAt;
  size_t count = s.size() - digitsAt;
  // "1e+05" has two digits after the sign, so one zero goes in: "1e+005". Longer exponents stay as
  // they are.
  if (count < 3) s.insert(digitsAt, 3 - count, '0');
  return s;
}

void EmitFloat(Sink& sink, const Spec& spec, char conv, double value, size_t precisionCap) {
  // Only the alternate form, sign and precision go to snprintf. Width, alignment and zero padding
  // are left to EmitField, which sees the text after its exponent has been widened.
  char fmt[16];
  int n = 0;
  fmt[n++] = '%';
  if (spec.alt) fmt[n++] = '#';
  if (spec.plus)
    fmt[n++] = '+';
  else if (spec.space)
    fmt[n++] = ' ';
  fmt[n++] = '.';
  fmt[n++] = '*';
  fmt[n++] = conv;
  fmt[n] = 0;
  int precision =
      spec.precision < 0 ? 6 : static_cast<int>(std::min<size_t>(spec.precision, precisionCap));
  // A negative star precision counts as omitted, which lets snprintf pick enough hex digits to
  // show the value exactly.
  if (spec.precision < 0 && (conv == 'a' || conv == 'A')) precision = -1;
  // uselocale changes the calling thread only. The C locale guarantees a point as decimal
  // separator, and the previous locale must be restored before returning.
  locale_t previous = uselocale(CLocale());
  // The first call only measures. If it fails, the one-byte zeroed buffer gives an empty text.
  int needed = std::snprintf(nullptr, 0, fmt, precision, value);
  std::vector<char> buffer(needed > 0 ? needed + 1 : 1);
  if (needed > 0) std::snprintf(buffer.data(), buffer.size(), fmt, precision, value);
  uselocale(previous);
  std::string text(buffer.data());
  // NaN differs from itself, and infinity minus infinity is NaN, so both tests hold for finite
  // values only.
  bool finite = value == value && value - value == 0;
  // Hex floats are left out because "e" can be one of their digits.
  if (finite && conv != 'a' && conv != 'A') text = WidenExponent(text);
  std::u16string prefix;
  size_t start = 0;
  // The sign and any 0x move to the prefix so that padding zeros land behind them.
  if (!text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ')) {
    prefix.push_back(static_cast<char16_t>(text[0]));
    start = 1;
  }
  if (text.size() > start + 1 && text[start] == '0' &&
      (text[start + 1] == 'x' || text[start + 1] == 'X')) {
    prefix.push_back(u'0');
    prefix.push_back(static_cast<char16_t>(text[start + 1]));
    start += 2;
  }
  std::u16string body(text.begin() + start, text.end());
  // Infinity and NaN are padded with spaces even under the zero flag.
  EmitField(sink, spec, prefix, body, finite);
}

void EmitText(Sink& sink, const Spec& spec, const std::u16string& text) {
  size_t len = text.size();
  // Precision is a maximum length here, counted in UTF-16 units of the converted text.
  if (spec.precision >= 0) len = std::min<size_t>(len, spec.precision);
  Spec plain = spec;
  plain.zero = false;
  EmitField(sink, plain, std::u16string(), text.substr(0, len), false);
}

// The length modifiers, longest spelling first; "l" is 32 bits as on the original platform.
struct LengthModifier {
  const char16_t* spelling;
  Spec::Size size;
};
// The first match wins, so longer spellings must precede their own beginnings. With "I" ahead of
// "I64", "%I64d" would take "6" as its conversion letter.
constexpr LengthModifier kLengthModifiers[] = {
    {u"hh", Spec::kChar}, {u"h", Spec::kShort},    {u"ll", Spec::kLong64},   {u"l", Spec::kWide},
    {u"w", Spec::kWide},  {u"L", Spec::kDefault},  {u"j", Spec::kLong64},    {u"z", Spec::kSizeT},
    {u"t", Spec::kSizeT}, {u"I64", Spec::kLong64}, {u"I32", Spec::kDefault}, {u"I", Spec::kSizeT},
};

bool StartsWith(const char16_t* p, const char16_t* prefix) {
  for (; *prefix; ++p, ++prefix)
    if (*p != *prefix) return false;
  return true;
}

// A width or precision written as digits, capped so that it cannot overflow.
int ReadCount(const char16_t*& p) {
  int n = 0;
  while (*p >= u'0' && *p <= u'9') {
    // The capped value times ten plus nine is 1000000009, which still fits an int. Without digits
    // the result is 0, so "%.f" means precision 0.
    n = std::min(n * 10 + (*p - u'0'), 100000000);
    ++p;
  }
  return n;
}

// Reads the flags, width, precision and length of one conversion (p is just past the
// "%"); "*" takes its value from the arguments. Answers where the conversion letter is.
const char16_t* ReadSpec(const char16_t* p, Spec& spec, va_list* ap) {
  // Flags may come in any order and repeat. A leading zero is taken here as a flag, so "%08d" has
  // width 8.
  for (;; ++p) {
    if (*p == u'-')
      spec.left = true;
    else if (*p == u'+')
      spec.plus = true;
    else if (*p == u' ')
      spec.space = true;
    else if (*p == u'0')
      spec.zero = true;
    else if (*p == u'#')
      spec.alt = true;
    else
      break;
  }
  if (*p == u'*') {
    int w = va_arg(*ap, int);
    if (w < 0) {
      spec.left = true;
      // The smallest int has no positive counterpart, so it is replaced by the largest one.
      w = w == INT32_MIN ? INT32_MAX : -w;
    }
    spec.width = w;
    ++p;
  } else {
    spec.width = ReadCount(p);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      int pr = va_arg(*ap, int);
      spec.precision = pr < 0 ? -1 : pr;
      ++p;
    } else {
      spec.precision = ReadCount(p);
    }
  }
  for (const LengthModifier& m : kLengthModifiers) {
    if (StartsWith(p, m.spelling)) {
      spec.size = m.size;
      p += std::char_traits<char16_t>::length(m.spelling);
      break;
    }
  }
  return p;
}

void EmitSigned(Sink& sink, const Spec& spec, char conv, va_list* ap, size_t precisionCap) {
  // Short and char arguments arrive promoted to int and are narrowed after reading: 70000 under
  // "%hd" prints 4464.
  int64_t v;
  if (spec.size == Spec::kLong64)
    v = va_arg(*ap, long long);
  else if (spec.size == Spec::kSizeT)
    v = va_arg(*ap, ptrdiff_t);
  else if (spec.size == Spec::kShort)
    v = static_cast<short>(va_arg(*ap, int));
  else if (spec.size == Spec::kChar)
    v = static_cast<signed char>(va_arg(*ap, int));
  else
    v = va_arg(*ap, int);
  // Negating in unsigned arithmetic also gives the right magnitude for the smallest 64-bit value,
  // where signed negation would overflow.
  uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  EmitInteger(sink, spec, conv, magnitude, v < 0, precisionCap);
}

void EmitUnsigned(Sink& sink, const Spec& spec, char conv, va_list* ap, size_t precisionCap) {
  uint64_t v;
  if (spec.size == Spec::kLong64)
    v = va_arg(*ap, unsigned long long);
  else if (spec.size == Spec::kSizeT)
    v = va_arg(*ap, size_t);
  else if (spec.size == Spec::kShort)
    v = static_cast<unsigned short>(va_arg(*ap, unsigned));
  else if (spec.size == Spec::kChar)
    v = static_cast<unsigned char>(va_arg(*ap, unsigned));
  else
    v = va_arg(*ap, unsigned);
  EmitInteger(sink, spec, conv, v, false, precisionCap);
}

// %c takes the system's text type, %C the other one, unless the length says which.
void EmitCharacter(Sink& sink, const Spec& spec, char16_t conv, va_list* ap) {
  unsigned v = va_arg(*ap, unsigned);
  bool narrow = conv == u'C' ? spec.size != Spec::kWide : spec.size == Spec::kShort;
  std::u16string one;
  if (narrow) {
    char c = static_cast<char>(v);
    one = PlatCp1252ToUtf16(std::string_view(&c, 1));
  } else {
    one.push_back(static_cast<char16_t>(v));
  }
  Spec plain = spec;
  // A precision would act as a maximum length in EmitText, and "%.0c" would lose its character.
  plain.precision = -1;
  EmitText(sink, plain, one);
}

// %s takes the system's text type, %S the other one; only as much as the precision asks
// is read.
void EmitString(Sink& sink, const Spec& spec, char16_t conv, va_list* ap) {
  bool narrow = conv == u's' ? spec.size == Spec::kShort : spec.size != Spec::kWide;
  auto within = [&spec](size_t n) {
    return spec.precision < 0 || n < static_cast<size_t>(spec.precision);
  };
  if (narrow) {
    const char* s = va_arg(*ap, const char*);
    if (!s) s = "(null)";
    size_t n = 0;
    while (s[n] && within(n)) ++n;
    EmitText(sink, spec, PlatCp1252ToUtf16(std::string_view(s, n)));
  } else {
    const char16_t* s = va_arg(*ap, const char16_t*);
    if (!s) s = u"(null)";
    size_t n = 0;
    while (s[n] && within(n)) ++n;
    EmitText(sink, spec, std::u16string(s, n));
  }
}

void EmitPointer(Sink& sink, const Spec& spec, va_list* ap, size_t precisionCap) {
  uintptr_t v = reinterpret_cast<uintptr_t>(va_arg(*ap, void*));
  Spec hex = spec;
  // Two digits per byte give a fixed-length upper-case address, whatever precision was written; no
  // 0x is added.
  hex.precision = 2 * sizeof(void*);
  hex.alt = false;
  EmitInteger(sink, hex, 'X', v, false, precisionCap);
}

// One conversion; false when the letter is none we know (the caller copies the directive as written).
bool EmitConversion(Sink& sink, const Spec& spec, char16_t conv, va_list* ap, size_t precisionCap) {
  switch (conv) {
    case u'd':
    case u'i':
      EmitSigned(sink, spec, static_cast<char>(conv), ap, precisionCap);
      return true;
    case u'u':
    case u'o':
    case u'x':
    case u'X':
      EmitUnsigned(sink, spec, static_cast<char>(conv), ap, precisionCap);
      return true;
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
      EmitFloat(sink, spec, static_cast<char>(conv), va_arg(*ap, double), precisionCap);
      return true;
    case u'c':
    case u'C':
      EmitCharacter(sink, spec, conv, ap);
      return true;
    case u's':
    case u'S':
      EmitString(sink, spec, conv, ap);
      return true;
    case u'p':
      EmitPointer(sink, spec, ap, precisionCap);
      return true;
    case u'n':
      // Writing through an argument is never honoured.
      (void)va_arg(*ap, void*);
      // The argument is still consumed, so later directives read their own values.
      return true;
    default:
      return false;
  }
}

}  // namespace

// Returns the number of units appended, not the length the full text would have needed. A null
// format appends nothing.
size_t CxxFormatAppendV(std::u16string& out, size_t limit, const char16_t* format, va_list args) {
  Sink sink(out, limit);
  if (!format) return 0;
  // Beyond the limit more digits cannot change what is kept.
  const size_t precisionCap = limit + 64;
  va_list ap;
  // Working on a copy gives the helpers a true va_list to point to and leaves the caller's list to
  // be ended by the caller.
  va_copy(ap, args);
  const char16_t* p = format;
  while (*p && sink.Room() > 0) {
    if (*p != u'%') {
      sink.Put(*p++);
      continue;
    }
    const char16_t* specStart = p++;
    if (*p == u'%') {
      sink.Put(u'%');
      ++p;
      continue;
    }
    Spec spec;
    p = ReadSpec(p, spec, &ap);
    const char16_t conv = *p;
    // The format ended inside a directive, so its beginning is kept as text: "50%" stays "50%".
    if (!conv) {
      sink.Append(specStart, p - specStart);
      break;
    }
    // Stepping past the letter first makes an unknown directive copy out whole, as in "%y".
    ++p;
    if (!EmitConversion(sink, spec, conv, &ap, precisionCap)) sink.Append(specStart, p - specStart);
  }
  va_end(ap);
  return sink.Written();
}

size_t CxxFormatAppend(std::u16string& out, size_t limit, const char16_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  size_t n = CxxFormatAppendV(out, limit, format, ap);
  va_end(ap);
  return n;
}
