#pragma once
// What Hestle's own files share: the last error, the string table and the message sink.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "riscos/hestle/hestle.h"

// The errno-or-loader reason of the last failing call, as GetLastError's text would be.
void HestleSetLastError(int32_t number, const std::string& text);
int32_t HestleLastErrorNumber();
std::string HestleLastErrorText();

// Hestle's message texts by id (0 to 6).
extern const HestleStringTable kHestleStrings;
const char* HestleString(int32_t id);

// Formats into the 1024-byte message buffer the original used (cut there, never overrun).
std::string HestleFormatV(const char* format, va_list args);
int32_t HestleShow(int32_t kind, const char* caption, const std::string& text);

// The folder Hestle was loaded from, without a trailing slash.
std::string HestleOwnFolder();
