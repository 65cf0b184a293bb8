/*
 * Holds the window-free arithmetic of the edits and spins, with results kept in range.
 */
#include "uikit/edit/edit_rules.h"

#include <algorithm>
#include <climits>

int CaaLineStep(int scrollCode) {
  if (scrollCode == SB_LINEUP) return 1;
  if (scrollCode == SB_LINEDOWN) return -1;
  return 0;
}

int CaaSpinLineCode(int lastDelta) { return lastDelta >= 0 ? SB_LINEDOWN : SB_LINEUP; }

// Between tens only the sign of step counts: 47 goes to 50 or 40, and stays for step 0. From 50, a
// step of 2 gives 70.
int CucStepPower(int value, int step) {
  int64_t result;
  if (value % 10 != 0) {
    const int64_t ten = value - value % 10;
    result = step > 0 ? ten + 10 : (step < 0 ? ten : value);
  } else {
    result = int64_t{value} + int64_t{10} * step;
  }
  return static_cast<int>(std::clamp<int64_t>(result, 0, 100));
}

int CaaTextToInt(const CxxTString& text) {
  const std::u16string& s = text.Std();
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int64_t magnitude = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (s[i] - u'0');
    // Capping at each digit keeps the next multiplication within 64 bits. The cap is one above
    // INT_MAX so that INT_MIN can still be reached.
    if (magnitude > int64_t{INT_MAX} + 1) magnitude = int64_t{INT_MAX} + 1;
  }
  return static_cast<int>(
      std::clamp<int64_t>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
}

double CaaTextToDoubleLocale(const CxxTString& text) {
  double value = 0.0;
  return text.ToDoubleLocale(value) ? value : 0.0;
}
