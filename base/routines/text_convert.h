#pragma once
// Copies and code-page conversions of zero-terminated texts into caller buffers.
// Capacities count units of the destination, terminator included.

char16_t* AaStrCopyN(char16_t* dst, const char16_t* src, int n);
char* AaStrCopyNA(char* dst, const char* src, int n);

// The code page numbers the routines accept: 0 and 3 the ANSI code page (Windows-1252 here),
// 1252, 28591 (ISO-8859-1) and 65001 (UTF-8). Others fail.
inline constexpr int kAaCodePageAnsi = 0;
inline constexpr int kAaCodePageThreadAnsi = 3;
inline constexpr int kAaCodePageUtf8 = 65001;

// Each converts `src` with its terminator; the result is the units written, terminator
// included, or 0 with `dst` emptied when the text does not fit or the code page is unknown.
int AaFromCodePage(char16_t* dst, const char* src, int capacity, int codePage);
int AaToCodePage(char* dst, const char16_t* src, int capacity, int codePage);
int AaFromAnsi(char16_t* dst, const char* src, int capacity);
int AaToAnsi(char* dst, const char16_t* src, int capacity);
int AaFromUtf8(char16_t* dst, const char* src, int capacity);
int AaToUtf8(char* dst, const char16_t* src, int capacity);

// Length of a zero-terminated wide text.
int AaStrLen(const char16_t* text);
