#pragma once
// The rules behind the edits and spins of the dialogs, apart from any window: the scroll
// codes a spin hands its buddy, the direction of a line step, the tens of a power edit, and
// the numbers an edit reads from its text.
#include <cstdint>

#include "base/text/tstring.h"

// Scroll codes, with the platform's values.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

// +1 for SB_LINEUP, -1 for SB_LINEDOWN, 0 for any other code.
int CaaLineStep(int scrollCode);
// The line code that follows a spin's thumb message: SB_LINEDOWN when the last delta was
// 0 or more, else SB_LINEUP.
int CaaSpinLineCode(int lastDelta);

// One step of a power edit: a value between tens goes to the ten above (step > 0) or below
// (step < 0); a ten moves by 10 x step; the result stays within 0-100.
int CucStepPower(int value, int step);

// The text read as a decimal integer: leading blanks and a sign, then digits up to the
// first other character; 0 when no digit comes; held to the int range.
int CaaTextToInt(const CxxTString& text);
// The text read as a number written with the user's decimal separator; 0 unless the whole
// text is a number.
double CaaTextToDoubleLocale(const CxxTString& text);
