#pragma once
// Numbers and times as the texts that devices, sentences and dialogs show, read back;
// and the wrap-around safe arithmetic of millisecond ticks.
#include <cstdint>

#include "base/text/tstring.h"

class CsdDevice;

// Rounding modes of CsdRoundValue.
enum CsdRoundMode : int32_t {
  CsdRoundNearest = 0,
  CsdRoundAway = 1,
  CsdRoundTowardsZero = 2,
  CsdRoundUp = 3,
  CsdRoundDown = 4,
};

// A whole text (at most its first 255 units) that reads as one number, blanks and tabs
// around it allowed; otherwise CsdNoValue and false.
bool CsdParseNumber(const CxxTString& text, double& number);
// Characters after the last decimal separator; 0 without one.
int32_t CsdCountDecimals(const CxxTString& text);
// Empty for CsdNoValue; "%g" without a device or with decimal places -1; else "%.*f".
void CsdFormatNumber(CxxTString& out, double number, const CsdDevice* device);
double CsdRoundValue(double x, int32_t places, int32_t mode);
uint32_t CsdRoundUnsigned(uint32_t ms, int32_t places);
// The clock form ("01:05") or the words form ("1 minute 5 seconds") of a time in ms;
// answers the plural flag of the last part written.
int32_t CsdFormatValueText(int32_t places, CxxTString& out, double ms, bool words);
void CsdFormatTimeText(CxxTString& out, double ms, int32_t places);
void CsdFormatTimeWords(CxxTString& out, double ms, int32_t places);
void CsdFormatInteger(uint32_t ms, CxxTString& out, int32_t places);
void CsdFormatDurationText(uint32_t ms, CxxTString& out, int32_t places);
// "d:h:m:s" read from the right; "?" gives CsdNoValue. Always true.
bool CsdParseTimeText(double& ms, const CxxTString& text);
// False for no value (ms 0) and for a negative time (ms its magnitude).
bool CsdTextToMilliseconds(uint32_t& ms, const CxxTString& text);
// The leading integer and real fields of a time text.
int32_t CsdTakeTimeFieldInt(const CxxTString& field);
double CsdTakeTimeFieldReal(const CxxTString& field);

// Milliseconds from tick a to tick b, and tick a plus an interval, modulo 2^32.
inline constexpr uint32_t AaTickDiff(uint32_t a, uint32_t b) {
  return b - a;
}
inline constexpr uint32_t AaTickAdd(uint32_t a, uint32_t b) {
  return a + b;
}

float CsdFloorFloat(float x);
// The number at the start of the text (after blanks), ignoring what follows; 0 for none.
double CsdTextToDouble(const CxxTString& text);
