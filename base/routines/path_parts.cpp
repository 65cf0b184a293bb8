/*
 * Splits, joins and shortens wide paths held in fixed-size buffers. GetModuleRelativePath takes a
 * module's file name, splits it with AaSplitPath and rebuilds it from the parts, while the
 * file-name routines scan for the last separator themselves.
 */
#include "base/routines/path_parts.h"

#include "base/routines/text_convert.h"

namespace {
bool IsNameSeparator(char16_t c) {
  return c == u'\\' || c == u'/' || c == u':';
}

const char16_t* FileNameStart(const char16_t* path) {
  const char16_t* start = path;
  for (const char16_t* p = path; *p; ++p)
    if (IsNameSeparator(*p)) start = p + 1;
  return start;
}
}  // namespace

AaPathSplit AaSplitPath(std::u16string_view path) {
  AaPathSplit s;
  if (path.size() >= 2 && path[1] == u':') {
    s.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  // The folder is taken off before the dot is sought, so dots in folder names do not count.
  // "C:\a.b\x.tar.gz" gives "C:", "\a.b\", "x.tar" and ".gz".
  const size_t sep = path.find_last_of(u"\\/");
  if (sep != std::u16string_view::npos) {
    s.folder = path.substr(0, sep + 1);
    path.remove_prefix(sep + 1);
  }
  const size_t dot = path.find_last_of(u'.');
  if (dot != std::u16string_view::npos) {
    s.extension = path.substr(dot);
    path = path.substr(0, dot);
  }
  s.name = path;
  return s;
}

char16_t* PathConcat(const char16_t* a, const char16_t* b, char16_t* dst) {
  AaStrCopyN(dst, a, kAaMaxPath - 1);
  const int used = AaStrLen(dst);
  // The first copy leaves at most 1023 characters, so the room passed here never falls below 0.
  AaStrCopyN(dst + used, b, kAaMaxPath - 1 - used);
  return dst;
}

bool GetModuleRelativePath(HMODULE module, const char16_t* name, char16_t* dst) {
  if (!dst) return false;
  std::u16string path = AaModuleFileName(module);
  if (path.empty()) return false;
  if (path.size() > 2048) path.resize(2048);
  const AaPathSplit s = AaSplitPath(path);
  std::u16string out = s.drive + s.folder;
  if (!name)
    out += s.name + u"\\";
  else if (*name)
    out += std::u16string(name) + u"\\";
  AaStrCopyN(dst, out.c_str(), kAaMaxPath - 1);
  return true;
}

int GetFileNamePart(const char16_t* path, char16_t* dst, int max) {
  const char16_t* part = path ? FileNameStart(path) : u"";
  // Without a buffer the answer is the size needed, terminator included: 6 for "C:\a\b.txt".
  if (!dst) return AaStrLen(part) + 1;
  if (max > 0) AaStrCopyN(dst, part, max - 1);
  return 0;
}

int GetFileTitleText(const char16_t* path, char16_t* dst, int max) {
  // The title is the name part; a path ending in a separator has none, and then the name
  // part (empty) is the answer as well.
  return GetFileNamePart(path, dst, max);
}

void ShortenPathTail(char16_t* dst, const char16_t* path, int n) {
  if (!dst) return;
  if (n <= 0) return;
  const int len = AaStrLen(path);
  if (len < n - 1) {
    AaStrCopyN(dst, path, len);
    return;
  }
  // Keeps the last n - 1 characters. For a 30-character path and n = 17 the copy starts at index
  // 14, and the dots then cover the first three of its 16 characters.
  AaStrCopyN(dst, path + (len - (n - 1)), n - 1);
  if (n >= 17) dst[0] = dst[1] = dst[2] = u'.';
}

void ClearText(char16_t* text) {
  if (text) text[0] = 0;
}
