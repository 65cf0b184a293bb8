/*
 * Copies and converts zero-terminated texts into caller buffers under two different rules. The
 * plain copies cut a text at the limit they are given, while the conversions build the whole
 * result in a string first and deliver all of it or nothing. The ANSI and UTF-8 functions only fix
 * the code page.
 */
#include "base/routines/text_convert.h"

#include <string>
#include <string_view>

#include "platform/text_codec.h"

int AaStrLen(const char16_t* text) {
  if (!text) return 0;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// The limit n leaves out the terminator, so dst needs room for n + 1 units. A null src gives an
// empty text.
char16_t* AaStrCopyN(char16_t* dst, const char16_t* src, int n) {
  if (!dst) return dst;
  int i = 0;
  if (src)
    for (; i < n && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

char* AaStrCopyNA(char* dst, const char* src, int n) {
  if (!dst) return dst;
  int i = 0;
  if (src)
    for (; i < n && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

namespace {
bool Decode(std::string_view text, int codePage, std::u16string& out) {
  switch (codePage) {
    case kAaCodePageAnsi:
    case kAaCodePageThreadAnsi:
    case 1252:
      out = PlatCp1252ToUtf16(text);
      return true;
    case 28591:
      out.assign(text.begin(), text.end());
      // Where char is signed, the byte 0xE9 arrives as 0xFFE9; the cast brings it back to 0x00E9.
      for (auto& c : out) c = static_cast<unsigned char>(c);
      return true;
    case kAaCodePageUtf8:
      out = PlatUtf8ToUtf16(text);
      return true;
    default:
      return false;
  }
}

bool Encode(std::u16string_view text, int codePage, std::string& out) {
  switch (codePage) {
    case kAaCodePageAnsi:
    case kAaCodePageThreadAnsi:
    case 1252:
      out = PlatUtf16ToCp1252(text);
      return true;
    case 28591:
      out.clear();
      // This code page ends at 0xFF; each unit above it becomes a question mark.
      for (char16_t c : text) out += c < 0x100 ? static_cast<char>(c) : '?';
      return true;
    case kAaCodePageUtf8:
      out = PlatUtf16ToUtf8(text);
      return true;
    default:
      return false;
  }
}
}  // namespace

int AaFromCodePage(char16_t* dst, const char* src, int capacity, int codePage) {
  if (!dst || capacity <= 0) return 0;
  // Emptied before any check that can fail, so a result of 0 leaves a terminated text. It also
  // means src must not overlap dst.
  dst[0] = 0;
  if (!src) return 0;
  std::u16string wide;
  // "abc" needs a capacity of 4 and gives 4.
  if (!Decode(src, codePage, wide) || wide.size() + 1 > static_cast<size_t>(capacity)) return 0;
  wide.copy(dst, wide.size());
  dst[wide.size()] = 0;
  return static_cast<int>(wide.size()) + 1;
}

int AaToCodePage(char* dst, const char16_t* src, int capacity, int codePage) {
  if (!dst || capacity <= 0) return 0;
  dst[0] = 0;
  if (!src) return 0;
  std::string narrow;
  if (!Encode(std::u16string_view(src, AaStrLen(src)), codePage, narrow) ||
      narrow.size() + 1 > static_cast<size_t>(capacity))
    return 0;
  narrow.copy(dst, narrow.size());
  dst[narrow.size()] = 0;
  return static_cast<int>(narrow.size()) + 1;
}

int AaFromAnsi(char16_t* dst, const char* src, int capacity) {
  return AaFromCodePage(dst, src, capacity, kAaCodePageAnsi);
}
int AaToAnsi(char* dst, const char16_t* src, int capacity) {
  return AaToCodePage(dst, src, capacity, kAaCodePageAnsi);
}
int AaFromUtf8(char16_t* dst, const char* src, int capacity) {
  return AaFromCodePage(dst, src, capacity, kAaCodePageUtf8);
}
int AaToUtf8(char* dst, const char16_t* src, int capacity) {
  return AaToCodePage(dst, src, capacity, kAaCodePageUtf8);
}
