#pragma once
// Two-way conversions between the text of a dialog control and a variable, used by the
// data exchange of the object and instruction dialogs and by the condition editing.
// Each takes the direction (true: variable to text; false: text to variable), the
// control's text and the variable, and answers false when the text could not be read.
#include <cstdint>

#include "base/text/tstring.h"

class CsdDevice;
class CsdDeviceValue;

bool CsoExchangeTime(bool toText, CxxTString& text, double& ms);
bool CsoExchangeByte(bool toText, CxxTString& text, uint8_t& value);
bool CsoExchangeInt(bool toText, CxxTString& text, int32_t& value);
bool CsoExchangeUInt(bool toText, CxxTString& text, uint32_t& value);
bool CsoExchangeLong(bool toText, CxxTString& text, int32_t& value);
bool CsoExchangeULong(bool toText, CxxTString& text, uint32_t& value);
bool CsoExchangeDouble(bool toText, CxxTString& text, double& value);
bool CsoExchangeFloat(bool toText, CxxTString& text, float& value);
// Whole numbers written as integers, others rounded to thousandths.
bool CsoExchangeNumber(bool toText, CxxTString& text, double& value);
// The number x 1000 written as the time text of that many milliseconds.
bool CsoExchangeThousandths(bool toText, CxxTString& text, double& value);
// With a device, the device's own texts; a retyped text that means the same value is
// kept as the user typed it.
bool CsoExchangeValue(bool toText, CxxTString& text, CsdDeviceValue& value, CsdDevice* device);
