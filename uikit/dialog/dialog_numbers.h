#pragma once
// Numbers in the dialogs' texts: written with "%g" and read back, both with the user's
// decimal separator.
#include "base/text/tstring.h"

// "%g" of the number with the user's decimal separator.
void CaaFormatG(CxxTString& text, double x);
// The whole text, blanks around it allowed, as a finite number written with the user's
// decimal separator; false for an empty text or one that is not wholly a number.
bool CaaReadNumber(const CxxTString& text, double& x);
// The same for a float: false also when the number lies beyond a float's range.
bool CaaReadFloat(const CxxTString& text, float& x);
