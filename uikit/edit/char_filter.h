#pragma once
// Which typed characters a filtered edit lets through. A character belongs to classes: a
// digit, a letter, any other printable character, and one of the edit's extra characters;
// a character that is not printable (Backspace, Ctrl+V) belongs to every class, so that any
// edit with an accept mask at all takes the editing keys, and an edit with none takes nothing.
// The classes follow Unicode, whatever the process's C locale.
#include <cstdint>

#include "base/text/tstring.h"

inline constexpr uint16_t CaaCharDigit = 0x0001;
inline constexpr uint16_t CaaCharLetter = 0x0002;
inline constexpr uint16_t CaaCharOther = 0x0004;
inline constexpr uint16_t CaaCharExtra = 0x8000;
inline constexpr uint16_t CaaCharControl = 0xFFFF;

// The class bits of `ch` for an edit whose extra characters are `extraChars`.
uint16_t CaaCharClass(char32_t ch, const CxxTString& extraChars);
// True when the class bits of `ch` share a bit with `acceptMask`.
bool CaaCharAccepted(uint16_t acceptMask, const CxxTString& extraChars, char32_t ch);
