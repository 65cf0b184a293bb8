#pragma once
// Printf-style formatting into UTF-16 with the Windows wide-printf conventions:
// "%s" takes const char16_t*, "%hs"/"%S" a narrow (Windows-1252) text, "%c" a UTF-16
// unit, "%d"/"%ld"/"%i" int32, "%u"/"%lu" uint32, "%lld"/"%I64d" int64, "%zu" size_t,
// and floating-point exponents have at least three digits ("1.5e+009").
// Independent of the process locale: the decimal point is always ".".
#include <cstdarg>
#include <cstddef>
#include <string>

// Appends the formatting to `out`, at most `limit` code units of it; answers how many
// units were appended. Widths and precisions are honoured only up to the limit.
size_t CxxFormatAppendV(std::u16string& out, size_t limit, const char16_t* format, va_list args);
size_t CxxFormatAppend(std::u16string& out, size_t limit, const char16_t* format, ...);
