/*
 * Reads UUID texts into four-part GUID values, prints such values as text and compares a BlueZ
 * UUID with a wanted one. Digits go through one reader that refuses anything else, and short forms
 * are first widened onto the Bluetooth base UUID, so a comparison is between values and not
 * spellings. Nothing is kept between calls.
 */
#include "link/ble/guid_text.h"

#include <cstdio>

namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads `n` hex digits at `at`; false on anything else.
bool ReadHex(const std::u16string& s, size_t at, size_t n, uint32_t& out) {
  // The range is checked first, since `s` is indexed without checks below; 8 digits are the most
  // that fit in `out`.
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    int d = HexDigit(s[at + i]);
    if (d < 0) return false;
    out = out * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

// The Bluetooth base UUID 00000000-0000-1000-8000-00805F9B34FB.
CmbGuid BaseGuid(uint32_t shortValue) {
  // data2 stays 0, so 0x2A00 becomes 00002A00-0000-1000-8000-00805F9B34FB.
  CmbGuid g;
  g.data1 = shortValue;
  g.data3 = 0x1000;
  const uint8_t tail[8] = {0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};
  for (int i = 0; i < 8; ++i) g.data4[i] = tail[i];
  return g;
}

}  // namespace

bool CmbTextToGuid(const std::u16string& text, CmbGuid& out) {
  out = CmbGuid{};
  std::u16string s = text;
  if (s.size() >= 2 && s.front() == u'{' && s.back() == u'}') s = s.substr(1, s.size() - 2);
  uint32_t v = 0;
  if ((s.size() == 4 || s.size() == 8) && ReadHex(s, 0, s.size(), v)) {
    out = BaseGuid(v);
    return true;
  }
  if (s.size() != 36 || s[8] != u'-' || s[13] != u'-' || s[18] != u'-' || s[23] != u'-')
    return false;
  // Built aside, so a bad digit halfway leaves `out` cleared.
  CmbGuid g;
  uint32_t a, b, c;
  if (!ReadHex(s, 0, 8, a) || !ReadHex(s, 9, 4, b) || !ReadHex(s, 14, 4, c)) return false;
  g.data1 = a;
  g.data2 = static_cast<uint16_t>(b);
  g.data3 = static_cast<uint16_t>(c);
  // Offsets of the last eight digit pairs; the jump from 21 to 24 steps over the dash at 23.
  const size_t at[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(s, at[i], 2, v)) return false;
    g.data4[i] = static_cast<uint8_t>(v);
  }
  out = g;
  return true;
}

std::u16string CmbGuidToText(const CmbGuid& g) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                g.data1, g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  std::u16string out;
  for (const char* p = buffer; *p; ++p) out += static_cast<char16_t>(*p);
  return out;
}

// Both texts must parse, so two unreadable ones do not match although both give a zero GUID.
bool CmbUuidIs(const std::string& uuid, const char16_t* guidText) {
  CmbGuid have, want;
  std::u16string wide(uuid.begin(), uuid.end());
  return CmbTextToGuid(wide, have) && CmbTextToGuid(guidText, want) && have == want;
}
