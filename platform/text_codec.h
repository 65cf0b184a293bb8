#pragma once
// Conversions between the model's UTF-16 text and the outside world's encodings.
#include <string>
#include <string_view>

// Unpaired surrogates become U+FFFD; never throws.
std::string PlatUtf16ToUtf8(std::u16string_view text);
// Invalid UTF-8 sequences become U+FFFD; never throws.
std::u16string PlatUtf8ToUtf16(std::string_view text);
// Bytes that need not be UTF-8, such as file names, kept exactly: valid UTF-8 is decoded,
// and every other byte b becomes the lone surrogate U+DC00 + b, which the way back turns
// into b again. Other unpaired surrogates become U+FFFD.
std::u16string PlatBytesToUtf16(std::string_view bytes);
std::string PlatUtf16ToBytes(std::u16string_view text);
// Legacy 8-bit texts are Windows-1252 (the "ANSI code page").
std::u16string PlatCp1252ToUtf16(std::string_view text);
// Characters that Windows-1252 cannot hold become '?'.
std::string PlatUtf16ToCp1252(std::u16string_view text);
