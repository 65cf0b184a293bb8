/*
 * Sorts a character into class bits with GLib's Unicode tests, then compares them with an edit's
 * accept mask.
 */
#include "uikit/edit/char_filter.h"

#include <glib.h>

namespace {

bool IsExtra(char32_t ch, const CxxTString& extraChars) {
  char16_t units[2];
  size_t count = 0;
  // The extra characters are UTF-16, so a character above U+FFFF is searched for as its surrogate
  // pair: U+1F600 becomes D83D DE00.
  if (ch >= 0x10000) {
    units[count++] = static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
    units[count++] = static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
  } else {
    units[count++] = static_cast<char16_t>(ch);
  }
  return extraChars.Std().find(std::u16string_view(units, count)) != std::u16string::npos;
}

}  // namespace

uint16_t CaaCharClass(char32_t ch, const CxxTString& extraChars) {
  const gunichar c = static_cast<gunichar>(ch);
  uint16_t bits;
  if (!g_unichar_isprint(c))
    bits = CaaCharControl;
  else if (g_unichar_isdigit(c))
    bits = CaaCharDigit;
  else if (g_unichar_isalpha(c))
    bits = CaaCharLetter;
  else
    bits = CaaCharOther;
  // Added to the first class: a listed point gets 0x8004, which passes a mask of 0x8001.
  if (IsExtra(ch, extraChars)) bits |= CaaCharExtra;
  return bits;
}

bool CaaCharAccepted(uint16_t acceptMask, const CxxTString& extraChars, char32_t ch) {
  return (CaaCharClass(ch, extraChars) & acceptMask) != 0;
}
