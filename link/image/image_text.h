#pragma once
// The records of the text table: a text (word count, byte length, the characters in the
// ANSI code page and a 0) and a tune (word count, tempo, note count, one byte a note).
// Both start on a word and fill whole words.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/text/tstring.h"

inline constexpr size_t kCmbImageTextMax = 255;

// The text in the ANSI code page, cut to size - 1 characters, zero-terminated; answers its
// length.
size_t CmbImageNarrowText(const CxxTString& text, char* out, size_t size);
std::vector<uint8_t> CmbImageTextRecord(const CxxTString& text);
// Notes of the tune text (at most 255); the tempo is the number truncated, 100 without one.
std::vector<uint8_t> CmbImageTuneRecord(const CxxTString& tune, double tempo);
