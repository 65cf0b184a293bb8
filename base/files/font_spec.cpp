/*
 * Keeps the process-wide default font and turns font specs into one line of text and back. The
 * default is built on first use from fixed values and the default face; InitDefault may then
 * overlay it with the message text, and each new spec copies whatever the default holds at that
 * moment. Text is read by Scanner through ScanValues into a local array, and ApplyFields copies it
 * into the record only when every number was converted. The defaults are plain globals without a
 * lock.
 */
#include "base/files/font_spec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/text/msg.h"
#include "platform/profile.h"

namespace {

constexpr int32_t kFaceMax = LF_FACESIZE - 1;

CxxFontFamilyProbe gProbe = nullptr;
bool gFaceDecided = false;
const char16_t* gFace = u"Arial";
bool gDefaultBuilt = false;
int32_t gDefaultSize = 80;
LOGFONTW gDefaultFont{};
bool gDefaultTextBuilt = false;
CxxTString gDefaultText;

// Cuts the name to 31 units and zeroes the rest, so the array stays terminated and no tail of a
// longer old name remains. A null face gives an empty name.
void SetFace(LOGFONTW& font, const char16_t* face) {
  size_t n = 0;
  for (; face && face[n] && n < static_cast<size_t>(kFaceMax); ++n) font.lfFaceName[n] = face[n];
  for (size_t i = n; i < static_cast<size_t>(LF_FACESIZE); ++i) font.lfFaceName[i] = 0;
}

// A scanner for the "%i,%li,...,%u,%n" forms of the C library: each number may follow
// white space, the commas must follow at once.
class Scanner {
 public:
  explicit Scanner(const char16_t* text) : p_(text ? text : u"") {}

  // %i / %li: optional sign, then 0x hexadecimal, 0 octal or decimal.
  bool Signed(int64_t& out) {
    SkipSpace();
    const char16_t* q = p_;
    bool negative = false;
    if (*q == u'+' || *q == u'-') negative = *q++ == u'-';
    int base = 10;
    // The prefix counts only with a hexadecimal digit behind it: "0x1F" is 31, while "0xZ" reads
    // as octal 0 and stops at the x. The leading 0 of an octal number is left for the digit loop,
    // so a lone "0" still converts.
    if (q[0] == u'0' && (q[1] == u'x' || q[1] == u'X') && Digit(q[2], 16) >= 0) {
      base = 16;
      q += 2;
    } else if (q[0] == u'0') {
      base = 8;
    }
    if (Digit(*q, base) < 0) return false;
    uint64_t value = 0;
    // The cap keeps a long run of digits from overflowing the 64-bit value, while the loop still
    // consumes all of them.
    for (int d; (d = Digit(*q, base)) >= 0; ++q)
      value = std::min<uint64_t>(value * base + d, 1ull << 40);
    int64_t v = static_cast<int64_t>(value);
    out = negative ? -v : v;
    // Moved only on success, so a failed conversion leaves the scanner at the number, past any
    // white space.
    p_ = q;
    return true;
  }
  // %u: optional sign, decimal.
  bool Unsigned(int64_t& out) {
    SkipSpace();
    const char16_t* q = p_;
    bool negative = false;
    if (*q == u'+' || *q == u'-') negative = *q++ == u'-';
    if (Digit(*q, 10) < 0) return false;
    uint64_t value = 0;
    for (int d; (d = Digit(*q, 10)) >= 0; ++q)
      value = std::min<uint64_t>(value * 10 + d, 1ull << 40);
    int64_t v = static_cast<int64_t>(value);
    out = negative ? -v : v;
    p_ = q;
    return true;
  }
  bool Comma() {
    if (*p_ != u',') return false;
    ++p_;
    return true;
  }
  const char16_t* Rest() const { return p_; }

 private:
  static int Digit(char16_t c, int base) {
    int d = -1;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    return d >= 0 && d < base ? d : -1;
  }
  void SkipSpace() {
    while (*p_ == u' ' || (*p_ >= u'\t' && *p_ <= u'\r')) ++p_;
  }
  const char16_t* p_;
};

// Reads `count` values into `values` (first `signedCount` with %i/%li, the rest with %u),
// each followed by a comma; the number of values converted.
int32_t ScanValues(Scanner& scanner, int64_t* values, int count, int signedCount) {
  for (int i = 0; i < count; ++i) {
    bool ok = i < signedCount ? scanner.Signed(values[i]) : scanner.Unsigned(values[i]);
    if (!ok) return i;
    // A missing comma still counts the number before it. After the last value this returns the
    // full count, so a line that ends there is accepted and leaves an empty face.
    if (!scanner.Comma()) return i + 1;
  }
  return count;
}

// Takes the values in the order FormatFieldsWithoutSize writes them, so both must change together.
// The eight byte fields keep the low 8 bits: 256 becomes 0 and -1 becomes 255. The face is all the
// remaining text, so commas within it survive.
void ApplyFields(LOGFONTW& font, const int64_t* v, const char16_t* face) {
  font.lfHeight = static_cast<int32_t>(v[0]);
  font.lfWidth = static_cast<int32_t>(v[1]);
  font.lfEscapement = static_cast<int32_t>(v[2]);
  font.lfOrientation = static_cast<int32_t>(v[3]);
  font.lfWeight = static_cast<int32_t>(v[4]);
  font.lfItalic = static_cast<uint8_t>(v[5]);
  font.lfUnderline = static_cast<uint8_t>(v[6]);
  font.lfStrikeOut = static_cast<uint8_t>(v[7]);
  font.lfCharSet = static_cast<uint8_t>(v[8]);
  font.lfOutPrecision = static_cast<uint8_t>(v[9]);
  font.lfClipPrecision = static_cast<uint8_t>(v[10]);
  font.lfQuality = static_cast<uint8_t>(v[11]);
  font.lfPitchAndFamily = static_cast<uint8_t>(v[12]);
  SetFace(font, face);
}

void FormatFieldsWithoutSize(CxxTString& out, const LOGFONTW& f) {
  out.Format(u"%li,%li,%li,%li,%li,%u,%u,%u,%u,%u,%u,%u,%u,%s", f.lfHeight, f.lfWidth,
             f.lfEscapement, f.lfOrientation, f.lfWeight, unsigned{f.lfItalic},
             unsigned{f.lfUnderline}, unsigned{f.lfStrikeOut}, unsigned{f.lfCharSet},
             unsigned{f.lfOutPrecision}, unsigned{f.lfClipPrecision}, unsigned{f.lfQuality},
             unsigned{f.lfPitchAndFamily}, f.lfFaceName);
}

void BuildDefault() {
  // Builds once, so that later calls do not overwrite what InitDefault parsed into the default.
  if (gDefaultBuilt) return;
  gDefaultBuilt = true;
  CxxFontSpecSetDefaultLogFont(gDefaultFont, &gDefaultSize, 80);
}

}  // namespace

// ---- process-wide defaults

void CxxFontSpecSetFamilyProbe(CxxFontFamilyProbe probe) {
  gProbe = probe;
}

// Clearing the flags is enough, as the next use rebuilds the values. Text that InitDefault had
// applied is then lost until it runs again. The installed probe stays.
void CxxFontSpecResetDefaults() {
  gFaceDecided = false;
  gDefaultBuilt = false;
  gDefaultTextBuilt = false;
  gDefaultText.Clear();
}

const char16_t* CxxFontSpec::DefaultFace() {
  if (!gFaceDecided) {
    gFaceDecided = true;
    CxxFontFamilyProbe probe = gProbe ? gProbe : &CxxFontSpecFamilyInstalled;
    gFace = probe(u"Tahoma") ? u"Tahoma" : u"Arial";
  }
  return gFace;
}

const CxxTString& CxxFontSpec::DefaultText() {
  if (!gDefaultTextBuilt) {
    gDefaultTextBuilt = true;
    CxxTStringLoadMessage(gDefaultText, 27238);
    // Without this, parsing the text would put Tahoma back into the default on a system where
    // DefaultFace chose Arial.
    gDefaultText.Replace(u"Tahoma", DefaultFace());
  }
  return gDefaultText;
}

void CxxFontSpec::InitDefault() {
  BuildDefault();
  // If the text does not parse, the default keeps the values it had. Specs constructed earlier
  // hold their own copies and do not change.
  CxxFontSpecParse(DefaultText().c_str(), gDefaultFont, gDefaultSize);
}

void CxxFontSpecSetDefaultLogFont(LOGFONTW& font, int32_t* sizeOut, int32_t size) {
  font = LOGFONTW{};
  font.lfWeight = 400;
  font.lfOutPrecision = 7;
  font.lfClipPrecision = 32;
  font.lfQuality = 2;
  SetFace(font, CxxFontSpec::DefaultFace());
  if (sizeOut) *sizeOut = size;
}

// ---- the font description

CxxFontSpec::CxxFontSpec() {
  // The non-virtual copy is used because an override of SetDefault in a derived class could not be
  // reached from here.
  SetDefaultCopy();
}

CxxFontSpec::~CxxFontSpec() = default;

void CxxFontSpec::SetDefault() {
  SetDefaultCopy();
}

void CxxFontSpec::SetDefaultCopy() {
  BuildDefault();
  Size = gDefaultSize;
  Font = gDefaultFont;
}

void CxxFontSpec::FormatText(CxxTString& out) const {
  CxxFontSpecFormat(out, Size, Font);
}

int32_t CxxFontSpec::ParseText(const char16_t* text) {
  return CxxFontSpecParse(text, Font, Size);
}

void CxxFontSpecFormat(CxxTString& out, int32_t size, const LOGFONTW& font) {
  CxxTString rest;
  FormatFieldsWithoutSize(rest, font);
  out.Format(u"%i,%s", size, rest.c_str());
}

int32_t CxxFontSpecParse(const char16_t* text, LOGFONTW& font, int32_t& size) {
  Scanner scanner(text);
  int64_t values[14];
  int32_t count = ScanValues(scanner, values, 14, 6);
  // Nothing has been written to the outputs yet, so a short or damaged line leaves them alone. In
  // "80,0,0,0,0,400,0,0,0,0,7,32,2,0,Arial" the first six values are the size and the five signed
  // fields, then come eight bytes and the face.
  if (count < 14) return count;
  size = static_cast<int32_t>(values[0]);
  ApplyFields(font, values + 1, scanner.Rest());
  return count;
}

void CxxFontSpec::WriteProfile(const char16_t* section, const char16_t* key) const {
  CxxTString text;
  FormatText(text);
  PlatProfile::WriteString(section, key, text.Std());
}

void CxxFontSpec::ReadProfile(const char16_t* section, const char16_t* key) {
  CxxTString current;
  FormatText(current);
  CxxTString text(PlatProfile::GetString(section, key, current.Std()));
  // A malformed entry converts fewer than 14 values and leaves the spec as it was.
  ParseText(text.c_str());
}

void CxxFontSpec::ReadProfileSplit(const char16_t* section, const char16_t* sizeKey,
                                   const char16_t* textKey) {
  // The size takes effect by itself, even if the text below turns out to be malformed.
  Size = PlatProfile::GetInt(section, sizeKey, Size);
  CxxTString current;
  FormatFieldsWithoutSize(current, Font);
  CxxTString text(PlatProfile::GetString(section, textKey, current.Std()));
  Scanner scanner(text.c_str());
  int64_t values[13];
  // One value fewer than in the full line, and five signed instead of six, because the size is not
  // part of this text.
  if (ScanValues(scanner, values, 13, 5) == 13) ApplyFields(Font, values, scanner.Rest());
}

void CxxFontSpec::GetDescription(CxxTString& out) const {
  CxxFontSpecDescribe(out, Font, Size);
}

void CxxFontSpecDescribe(CxxTString& out, const LOGFONTW& font, int32_t size) {
  try {
    CxxTString text(font.lfFaceName);
    CxxTString word;
    if (font.lfWeight >= 700) {
      CxxTStringLoadMessage(word, 27191);
      text.AppendFormat(u" %s", word.c_str());
    }
    if (font.lfItalic) {
      CxxTStringLoadMessage(word, 27192);
      text.AppendFormat(u" %s", word.c_str());
    }
    if (size > 0) {
      CxxTStringLoadMessage(word, 27193);
      // Whole points only: 85 tenths show as 8. A size of 0 or less is left out.
      text.AppendFormat(u" %d %s", size / 10, word.c_str());
    }
    out = text;
  } catch (...) {
    out.Clear();
  }
}

int32_t CxxFontSpecScaledHeight(int32_t size, double zoom) {
  // Clamped before the conversion to an integer, which is undefined for a double out of range. A
  // NaN passes through the clamp, hence the test after it. Halves round up: 85 at zoom 0.5 is 42.5
  // and gives 43.
  double h = std::clamp(static_cast<double>(size) * zoom, 1.0, 30000.0);
  if (std::isnan(h)) h = 1.0;
  return std::clamp(static_cast<int32_t>(std::floor(h + 0.5)), 1, 30000);
}
