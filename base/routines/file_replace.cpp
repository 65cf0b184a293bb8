#include "base/routines/file_replace.h"

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Flushes and closes a file written to; false when anything written failed.
bool FinishWritten(FILE* file, bool ok) {
  ok = std::fflush(file) == 0 && ok;
  ok = !std::ferror(file) && ok;
  return std::fclose(file) == 0 && ok;
}

// Follows symbolic links to the path a save writes: the target of the last link, whether
// or not that file exists yet (a link to a file not yet made is saved through, not
// replaced). False for a link loop or an unreadable link.
bool FinalTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    char named[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), named, sizeof named - 1);
    if (n <= 0) return false;
    named[n] = 0;
    if (named[0] == '/') {
      target = named;
    } else {
      // A relative link names its file from the link's own folder.
      const size_t slash = target.rfind('/');
      target = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + named;
    }
  }
  return false;
}
}  // namespace

bool AaReplaceFile(const std::string& nativePath, const std::function<bool(FILE*)>& write) {
  if (nativePath.empty() || nativePath.back() == '/') return false;
  // Through a link, the file it names is replaced and the link stays.
  std::string target;
  if (!FinalTarget(nativePath, target)) return false;
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return false;
  if (exists && !S_ISREG(old.st_mode)) {
    // A device or pipe cannot be replaced by renaming: it is written as it is.
    FILE* file = std::fopen(target.c_str(), "wb");
    if (!file) return false;
    const bool ok = write(file);
    return FinishWritten(file, ok);
  }
  // Same folder, so the rename stays on one file system; a unique name, so two saves
  // of one file never share a temporary.
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  bool ok = ::fchmod(fd, exists ? (old.st_mode & 07777) : 0644) == 0;
  ok = ok && write(file);
  ok = std::fflush(file) == 0 && ok;
  ok = !std::ferror(file) && ok;
  // The rename must not reach the disk before the bytes it names.
  ok = ok && ::fsync(fd) == 0;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}
