/*
 * Builds backslash-style paths from two anchors. The program folder is asked for anew on each use,
 * while the base folder sits in one shared buffer that is filled on first need and can be
 * replaced. Link resolution and absolute paths work on the native form and convert the result
 * back. Copies into fixed-size buffers pass the size less one, leaving room for the terminator.
 */
#include "base/routines/program_paths.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/routines/native_path.h"
#include "base/routines/path_parts.h"
#include "base/routines/text_convert.h"

namespace {
char16_t g_baseFolder[kAaMaxPath];
bool g_baseFolderValid = false;

bool IsSeparator(char16_t c) {
  return c == u'/' || c == u':' || c == u'\\';
}

// Folds a to z alone, so other letters, accented ones included, must match exactly.
char16_t FoldAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c;
}

std::u16string ProgramFolder() {
  char16_t buf[kAaMaxPath];
  GetModuleRelativePath(AaGetProgramInstance(), u"", buf);
  return buf;
}

// A failed start is ignored here: the flag stays false and the next caller tries again.
void EnsureBaseFolder() {
  if (!g_baseFolderValid) AaInitBaseFolder();
}
}  // namespace

// Cuts after the last separator, so "C:\dir\a.txt" becomes "C:\dir\" and a bare name becomes
// empty.
void AaPathKeepFolder(char16_t* path) {
  if (!path) return;
  char16_t* cut = path;
  for (char16_t* p = path; *p; ++p)
    if (IsSeparator(*p)) cut = p + 1;
  *cut = 0;
}

// Cuts at the last separator and drops it too: "C:\dir\a.txt" becomes "C:\dir".
void AaPathRemoveFileName(char16_t* path) {
  if (!path) return;
  char16_t* cut = path;
  for (char16_t* p = path; *p; ++p)
    if (IsSeparator(*p)) cut = p;
  *cut = 0;
}

void AaGetModuleFolder(char16_t* dst) {
  if (dst) AaStrCopyN(dst, ProgramFolder().c_str(), kAaMaxPath - 1);
}

int AaMakeModulePath(char16_t* dst, const char16_t* name) {
  std::u16string path = ProgramFolder();
  if (name) path += name;
  if (!dst) return static_cast<int>(path.size()) + 1;
  AaStrCopyN(dst, path.c_str(), kAaMaxPath - 1);
  return 0;
}

// With the folder "C:\App\", the path "c:\app\data\x.txt" leaves "data\x.txt" and gives 11. The
// copy is bounded by the rest's own length alone, so dst must hold as many characters as a call
// with a null dst returns.
int AaMakeModuleRelative(char16_t* dst, const char16_t* path) {
  if (!path) path = u"";
  const std::u16string folder = ProgramFolder();
  const int len = AaStrLen(path);
  const char16_t* rest = path;
  if (!folder.empty() && static_cast<size_t>(len) >= folder.size()) {
    bool same = true;
    for (size_t i = 0; i < folder.size() && same; ++i)
      same = FoldAscii(path[i]) == FoldAscii(folder[i]);
    if (same) rest = path + folder.size();
  }
  const int restLen = AaStrLen(rest);
  if (dst) AaStrCopyN(dst, rest, restLen);
  return restLen + 1;
}

// Puts a single backslash at the joint, whichever side brought one. An empty part still adds it:
// "C:\a" becomes "C:\a\".
void AaPathAppend(char16_t* path, const char16_t* part) {
  if (!path || !part) return;
  std::u16string out = path;
  std::u16string_view tail = part;
  if (out.empty()) {
    if (!tail.empty() && tail[0] == u'\\') tail.remove_prefix(1);
  } else {
    const bool pathHas = out.back() == u'\\';
    const bool partHas = !tail.empty() && tail[0] == u'\\';
    if (pathHas && partHas)
      tail.remove_prefix(1);
    else if (!pathHas && !partHas)
      out += u'\\';
  }
  out += tail;
  AaStrCopyN(path, out.c_str(), kAaMaxPath - 1);
}

bool AaResolveShortcut(const char16_t* path, char16_t* dst, int capacity) {
  if (!path || !dst || capacity <= 0) return false;
  const std::string native = AaNativePath(path);
  char target[PATH_MAX];
  const ssize_t n = readlink(native.c_str(), target, sizeof target - 1);
  if (n <= 0) {
    AaStrCopyN(dst, path, capacity - 1);
    return false;
  }
  // readlink writes no terminator, so its count sets the length.
  std::string resolved(target, static_cast<size_t>(n));
  // A relative target counts from the link's own folder: "/home/u/link" pointing to "docs/a" gives
  // "/home/u/docs/a".
  if (resolved[0] != '/') resolved = native.substr(0, native.find_last_of('/') + 1) + resolved;
  AaStrCopyN(dst, AaSystemPath(resolved).c_str(), capacity - 1);
  return true;
}

// Works on the text alone and follows no links: "/a/b/../c/" gives "/a/c/", closing slash kept. On
// failure dst stays untouched.
bool AaFullPath(char16_t* dst, const char16_t* path) {
  if (!dst || !path) return false;
  std::string native = AaNativePath(path);
  if (native.empty() || native[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return false;
    native = std::string(cwd) + "/" + native;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= native.size()) {
    size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    std::string part = native.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string full;
  for (auto& p : parts) full += "/" + p;
  if (full.empty() || native.back() == '/') full += "/";
  const std::u16string out = AaSystemPath(full);
  if (out.size() > kAaMaxPath - 1) return false;
  AaStrCopyN(dst, out.c_str(), kAaMaxPath - 1);
  return true;
}

const char16_t* AaNextChar(const char16_t* p) {
  return p + 1;
}

bool AaInitBaseFolder() {
  if (!GetModuleRelativePath(AaGetProgramInstance(), nullptr, g_baseFolder)) return false;
  g_baseFolderValid = true;
  return true;
}

bool AaSetBaseFolderName(const char16_t* name) {
  // This must come first: it sets the valid flag, without which the next reader would load the
  // default over the folder set below.
  EnsureBaseFolder();
  return GetModuleRelativePath(AaGetProgramInstance(), name ? name : u"", g_baseFolder);
}

void AaSetBaseFolder(const char16_t* path) {
  EnsureBaseFolder();
  // Up to the terminator only: the source need not be a whole 1024-character buffer.
  AaStrCopyN(g_baseFolder, path, kAaMaxPath - 1);
}

void AaMakeBasePath(const char16_t* relative, char16_t* dst) {
  EnsureBaseFolder();
  PathConcat(g_baseFolder, relative, dst);
}

// Gives the shared buffer itself, so a later change of the base folder shows through the pointer.
const char16_t* AaGetBaseFolder() {
  EnsureBaseFolder();
  return g_baseFolder;
}
