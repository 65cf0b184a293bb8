/*
 * Splits tokens and paths by plain byte scans. The token walk keeps its place in the caller's
 * cursor, so the same buffer and length go in again until null comes back; a folder part ends at
 * '/', ':' or '\\'.
 */
#include <cstring>

#include "riscos/hestle/hestle_internal.h"

namespace {
bool IsSeparator(char c) { return c == '/' || c == ':' || c == '\\'; }
}

extern "C" {

char* NextToken(const char* buffer, int32_t length, char** cursor, const char* separators) {
  if (!buffer || !cursor || !*cursor || length < 0) return nullptr;
  char* start = *cursor;
  const char* end = buffer + length;
  if (start < buffer || start >= end || *start == 0) return nullptr;
  size_t remaining = strnlen(start, static_cast<size_t>(end - start));
  // Separators rank by their place in the list, not in the text: with ",;" the text "a;b,c" gives
  // "a;b", then "c".
  if (separators) {
    for (const char* s = separators; *s; ++s) {
      void* hit = std::memchr(start, *s, remaining);
      if (hit) {
        char* at = static_cast<char*>(hit);
        *at = 0;
        *cursor = at + 1;
        return start;
      }
    }
  }
  *cursor = start + remaining;
  return start;
}

BOOL GetParentDir(const char* path, char* out, int32_t size) {
  if (!path || !out || size <= 0) return FALSE;
  size_t length = std::strlen(path);
  if (length + 1 > static_cast<size_t>(size)) return FALSE;
  if (out != path) std::memmove(out, path, length + 1);
  if (length > 0 && (out[length - 1] == '/' || out[length - 1] == '\\')) out[--length] = 0;
  for (size_t i = length; i > 0; --i) {
    if (IsSeparator(out[i - 1])) {
      out[i] = 0;
      // A lone leading separator is no parent: "/file" leaves "/" in out but returns FALSE.
      return i - 1 > 0 ? TRUE : FALSE;
    }
  }
  return FALSE;
}

const char* GetLeafName(const char* path) {
  if (!path) return path;
  const char* leaf = path;
  for (const char* p = path; *p; ++p)
    if (IsSeparator(*p)) leaf = p + 1;
  return leaf;
}

}  // extern "C"
