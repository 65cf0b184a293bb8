#pragma once
// The tune notation belongs to the media library above the link. The application installs
// its parser here; without one a tune text yields no note bytes.
#include <cstdint>
#include <string_view>
#include <vector>

using CmbTuneParser = std::vector<uint8_t> (*)(std::u16string_view tuneText);

// Installs the parser (null restores the default); answers the previous one.
CmbTuneParser CmbSetTuneParser(CmbTuneParser parser);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CmbTuneParserInstalled();
// One byte per note of the text (`CdwTuneNotation::TextToNoteBytes`).
std::vector<uint8_t> CmbTextToNoteBytes(std::u16string_view tuneText);
