#include "shell/document/document_paths.h"

#include <cstdlib>

#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"
#include "platform/folders.h"

namespace {
char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `path` is `folder` itself or lies below it; a longer name that merely starts like the
// folder ("~/.config2") is not inside.
bool IsInside(const std::string& path, std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || path.size() < folder.size()) return false;
  for (size_t i = 0; i < folder.size(); ++i)
    if (FoldAscii(path[i]) != FoldAscii(folder[i])) return false;
  return path.size() == folder.size() || path[folder.size()] == '/' || folder == "/";
}
}  // namespace

std::string CcdAppDataFolder() {
  return PlatDataHome();
}

std::string CcdAppConfigFolder() {
  return PlatConfigHome();
}

std::string CcdAppCacheFolder() {
  const char* v = std::getenv("XDG_CACHE_HOME");
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.cache";
}

bool CcdIsInAppDataFolder(const std::u16string& path) {
  const std::string native = AaNativePath(path);
  return IsInside(native, CcdAppDataFolder()) || IsInside(native, CcdAppConfigFolder()) ||
         IsInside(native, CcdAppCacheFolder());
}

bool CcdIsInProgramFolder(const std::u16string& path) {
  const std::u16string system = AaSystemPath(AaNativePath(path));
  // A buffer of the path's own size: the relative form is never longer.
  std::u16string relative(system.size() + 1, u'\0');
  AaMakeModuleRelative(relative.data(), system.c_str());
  relative.resize(std::char_traits<char16_t>::length(relative.c_str()));
  return relative != system;
}
