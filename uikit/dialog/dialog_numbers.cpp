/*
 * Writes numbers with %g and reads them back in the user's locale; a failed read leaves the
 * caller's number as it was.
 */
#include "uikit/dialog/dialog_numbers.h"

#include <cfloat>
#include <cmath>

void CaaFormatG(CxxTString& text, double x) {
  text.Format(u"%g", x);
  text.LocaliseDecimal();
}

bool CaaReadNumber(const CxxTString& text, double& x) {
  CxxTString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  double value = 0.0;
  if (trimmed.IsEmpty() || !trimmed.ToDoubleLocale(value) || !std::isfinite(value)) return false;
  x = value;
  return true;
}

bool CaaReadFloat(const CxxTString& text, float& x) {
  double value = 0.0;
  // Tested before the cast, since a double beyond FLT_MAX may have no float value.
  if (!CaaReadNumber(text, value) || std::fabs(value) > FLT_MAX) return false;
  x = static_cast<float>(value);
  return true;
}
