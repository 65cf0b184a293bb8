/*
 * Holds the decimal point and unit signs in globals and rewrites texts with them.
 * AaNumberSymbolsInit fills the globals from the resources once, so the resource modules should be
 * set before it runs; AaLoadNumberSymbols reads them again on each call. Until then the globals
 * hold the same values as the built-in fallbacks. The code page is read separately, on first
 * request, and then kept. Conversions that can lengthen a text build a new string and store it cut
 * to capacity, while one-for-one replacements work in place.
 */
#include "base/routines/number_symbols.h"

#include <string>

#include "base/routines/modules.h"
#include "base/routines/text_convert.h"

namespace {
constexpr int kMaxProcessed = 255;

std::u16string g_pointText = u".";
// The first character of g_pointText. Number conversions use this one; AaExpandUnitMarks inserts
// the whole text.
char16_t g_point = u'.';
bool g_localPoint = false;
char16_t g_units[3][12] = {{0x00B0}, {0x00B2}, {0x00B3}};
char16_t g_plain[3][12] = {u"degrees ", u"2", u"3"};
bool g_loaded = false;
// Negative means not read yet.
int g_codePage = -1;

// The resource set's own texts, used where the resources lack the id.
constexpr const char16_t* kDefaultUnits[3] = {u"\u00B0", u"\u00B2", u"\u00B3"};
constexpr const char16_t* kDefaultPlain[3] = {u"degrees ", u"2", u"3"};

std::u16string Resource(unsigned id, const char16_t* fallback) {
  std::u16string text;
  // The fallback applies only when the id is missing. An empty resource text counts as found and
  // is returned empty.
  if (!AaFindStringRes(AaGetResourceInstance(), id, &text)) text = fallback;
  return text;
}

std::u16string Head(const char16_t* text) {
  std::u16string s;
  if (text)
    for (int i = 0; i < kMaxProcessed && text[i]; ++i) s += text[i];
  return s;
}

// Copies src into dst unless they are the same buffer.
void CopyIn(char16_t* dst, const char16_t* src, int capacity) {
  if (dst != src) AaStrCopyN(dst, src, capacity - 1);
}

void Store(char16_t* dst, const std::u16string& text, int capacity) {
  AaStrCopyN(dst, text.c_str(), capacity - 1);
}

bool IsOneChar(const char16_t* symbol) {
  return symbol[0] != 0 && symbol[1] == 0;
}
}  // namespace

bool AaLoadNumberSymbols() {
  g_pointText = Resource(26110, u".");
  // With an empty text g_point would be 0, and AaDecimalPointToLocal would then end a number at
  // its dot: "1.5" would become "1".
  if (g_pointText.empty()) g_pointText = u".";
  g_point = g_pointText[0];
  g_localPoint = g_point != u'.';
  for (int i = 0; i < 3; ++i) {
    // Ids 26111 to 26113 hold the signs and 26114 to 26116 their plain forms; 11 characters and
    // the terminator fill each 12-character slot.
    AaStrCopyN(g_units[i], Resource(26111 + i, kDefaultUnits[i]).c_str(), 11);
    AaStrCopyN(g_plain[i], Resource(26114 + i, kDefaultPlain[i]).c_str(), 11);
  }
  return true;
}

bool AaNumberSymbolsInit() {
  if (g_loaded) return true;
  if (!AaLoadNumberSymbols()) return false;
  g_loaded = true;
  return true;
}

void AaNumberSymbolsDone() {}
bool AaNumberSymbolsInit2() {
  return AaNumberSymbolsInit();
}
void AaNumberSymbolsDone2() {}

void AaResetNumberSymbolsForTesting() {
  // The symbols themselves keep their old values until the next load.
  g_loaded = false;
  g_codePage = -1;
}

const char16_t* AaGetDecimalPointText() {
  return g_pointText.c_str();
}
char16_t AaGetDecimalPoint() {
  return g_point;
}
bool AaHasLocalPoint() {
  return g_localPoint;
}
const char16_t* AaGetUnitSymbol(int n) {
  return n >= 1 && n <= 3 ? g_units[n - 1] : u"";
}
const char16_t* AaGetUnitPlain(int n) {
  return n >= 1 && n <= 3 ? g_plain[n - 1] : u"";
}

int AaGetCodePage() {
  if (g_codePage < 0) {
    char16_t text[12];
    AaStrCopyN(text, Resource(26118, u"1252").c_str(), 11);
    unsigned value = 0;
    // Only leading digits count: "1252" builds up as 1, 12, 125, 1252. A text that starts with no
    // digit gives 0, which is kept like any other value.
    for (const char16_t* p = text; *p >= u'0' && *p <= u'9'; ++p) value = value * 10 + (*p - u'0');
    g_codePage = static_cast<int>(value);
  }
  return g_codePage;
}

void AaExpandUnitMarks(char16_t* text, char16_t m1, char16_t m2, char16_t m3, char16_t mPoint,
                       int capacity) {
  if (!text || capacity <= 0) return;
  // Works from a copy, since a mark may expand to several characters and writing in place would
  // overrun unread input. Input past 255 characters is dropped from the result.
  const std::u16string in = Head(text);
  std::u16string out;
  for (char16_t c : in) {
    // A mark passed as 0 matches nothing, which is how a caller switches it off.
    if (c != 0 && c == m1)
      out += g_units[0];
    else if (c != 0 && c == m2)
      out += g_units[1];
    else if (c != 0 && c == m3)
      out += g_units[2];
    else if (c != 0 && c == mPoint)
      out += g_pointText;
    else
      out += c;
  }
  Store(text, out, capacity);
}

void AaMarksToUnitSymbols(char16_t* dst, const char16_t* src, int capacity) {
  if (!dst || capacity <= 0) return;
  CopyIn(dst, src, capacity);
  // The 0 for the point mark leaves decimal points untouched.
  AaExpandUnitMarks(dst, kAaMarkDegree, kAaMarkSquared, kAaMarkCubed, 0, capacity);
}

void AaUnitSymbolsToMarks(char16_t* dst, const char16_t* src, int capacity) {
  if (!dst || capacity <= 0) return;
  CopyIn(dst, src, capacity);
  constexpr char16_t kMarks[3] = {kAaMarkDegree, kAaMarkSquared, kAaMarkCubed};
  for (int i = 0; i < kMaxProcessed && dst[i]; ++i)
    for (int u = 0; u < 3; ++u)
      if (IsOneChar(g_units[u]) && dst[i] == g_units[u][0]) {
        dst[i] = kMarks[u];
        break;
      }
}

void AaUnitSymbolsToPlain(char16_t* text, int capacity) {
  if (!text || capacity <= 0) return;
  const std::u16string in = Head(text);
  std::u16string out;
  for (char16_t c : in) {
    int unit = -1;
    for (int u = 0; u < 3 && unit < 0; ++u)
      if (IsOneChar(g_units[u]) && c == g_units[u][0]) unit = u;
    // With the default symbols "20°C" becomes "20degrees C"; at capacity 5 it is stored as "20de".
    if (unit >= 0)
      out += g_plain[unit];
    else
      out += c;
  }
  Store(text, out, capacity);
}

void AaUnitSymbolsToPlainCopy(char16_t* dst, const char16_t* src, int capacity) {
  if (!dst || capacity <= 0) return;
  CopyIn(dst, src, capacity);
  AaUnitSymbolsToPlain(dst, capacity);
}

void AaReplaceUnitSymbols(char16_t* text, char16_t c1, char16_t c2, char16_t c3, char16_t cPoint) {
  if (!text) return;
  const char16_t replacements[3] = {c1, c2, c3};
  // A point text of several characters cannot be replaced one for one, so it is left alone.
  const bool onePoint = g_pointText.size() == 1;
  for (int i = 0; i < kMaxProcessed && text[i]; ++i) {
    bool done = false;
    for (int u = 0; u < 3 && !done; ++u)
      if (replacements[u] != 0 && IsOneChar(g_units[u]) && text[i] == g_units[u][0]) {
        text[i] = replacements[u];
        done = true;
      }
    // The done flag keeps a character just written for a unit from being taken for the decimal
    // point.
    if (!done && cPoint != 0 && onePoint && text[i] == g_pointText[0]) text[i] = cPoint;
  }
}

void AaDecimalPointToLocal(char16_t* text) {
  if (!text) return;
  for (char16_t* p = text; *p; ++p)
    if (*p == u'.') {
      *p = g_point;
      // Only the first dot is converted; any later one stays.
      return;
    }
}

void AaDecimalPointToDot(char16_t* text) {
  if (!text) return;
  for (char16_t* p = text; *p; ++p)
    if (*p == g_point) {
      *p = u'.';
      return;
    }
}

bool AaLocalNumberToC(const char16_t* text, char16_t* dst) {
  if (!text || !dst) return false;
  int local = -1;
  for (int i = 0; text[i]; ++i)
    if (text[i] == g_point) {
      local = i;
      break;
    }
  if (local < 0) return false;
  // A dot before the local point makes the text ambiguous: with "," as the point, "1.234,5" is
  // refused and dst is not written. The range includes the point itself, so when the point is "."
  // the answer is always false.
  for (int i = 0; i <= local; ++i)
    if (text[i] == u'.') return false;
  AaStrCopyN(dst, text, 19);
  AaDecimalPointToDot(dst);
  return true;
}
