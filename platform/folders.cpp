/*
 * Builds folder paths from environment variables, with fallbacks under the home folder or /tmp,
 * and adds a name lookup that ignores case and a recursive folder maker. Nothing is cached: the
 * path getters read the environment at each call and don't check that the folder they name exists.
 * The documents folder is looked up in a file inside the configuration folder, so moving the one
 * affects the other.
 */
#include "platform/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as unset.
  return v && *v ? std::string(v) : std::string();
}

std::string Home() {
  std::string home = Env("HOME");
  return home.empty() ? std::string("/tmp") : home;
}

std::string StripSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

std::string PlatProgramDir() {
  std::string env = Env("KORVANE_PROGRAM_DIR");
  if (!env.empty()) return StripSlash(env);
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string exe(buf, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string PlatConfigHome() {
  std::string v = Env("XDG_CONFIG_HOME");
  // XDG ignores relative values, so one without a leading '/' falls back as an unset one does.
  return StripSlash(v.empty() || v[0] != '/' ? Home() + "/.config" : v);
}

std::string PlatCacheHome() {
  std::string v = Env("XDG_CACHE_HOME");
  return StripSlash(v.empty() || v[0] != '/' ? Home() + "/.cache" : v);
}

std::string PlatDataHome() {
  std::string v = Env("XDG_DATA_HOME");
  return StripSlash(v.empty() || v[0] != '/' ? Home() + "/.local/share" : v);
}

std::string PlatDocumentsDir() {
  // user-dirs.dirs holds lines like XDG_DOCUMENTS_DIR="$HOME/Documents"
  std::ifstream in(PlatConfigHome() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    // An empty line fails the compare first, so back() is not called on one.
    if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.compare(0, 5, "$HOME") == 0) value = Home() + value.substr(5);
    if (!value.empty() && value[0] == '/') return StripSlash(value);
  }
  return Home() + "/Documents";
}

std::string PlatTempDir() {
  std::string v = Env("TMPDIR");
  return StripSlash(v.empty() ? std::string("/tmp") : v);
}

std::string PlatFindNoCase(const std::string& dir, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  std::string exact = dir + "/" + name;
  struct stat st;
  // The exact spelling wins; otherwise the first match in readdir's unspecified order is taken.
  if (stat(exact.c_str(), &st) == 0) return exact;
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (EqualNoCase(e->d_name, name)) {
      found = dir + "/" + e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

bool PlatMakeDirs(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  // Parents come first; slash > 0 ends the recursion below the root, so "/a" goes straight to
  // mkdir.
  if (slash != std::string::npos && slash > 0 && !PlatMakeDirs(path.substr(0, slash))) return false;
  // EEXIST may mean that another process was quicker, or that a plain file has the name; the
  // second stat tells them apart.
  if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  return false;
}
