#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <vector>

namespace {
constexpr char kTempMark[] = ".korvane-";
constexpr size_t kTempMarkLength = sizeof kTempMark - 1;
constexpr size_t kRandomLength = 6;
constexpr char kRandomLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomLetterCount = sizeof kRandomLetters - 1;
constexpr int kTempAttempts = 100;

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

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsRandomLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A temporary of this target exactly: the prefix and six letters or digits, nothing more.
bool IsTempOf(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kRandomLength || entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i)
    if (!IsRandomLetter(entry[i])) return false;
  return true;
}

std::string RandomLetters() {
  unsigned char bytes[kRandomLength];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's generator the names need only differ: O_EXCL settles the rest.
    static std::atomic<uint64_t> counter{0};
    uint64_t mix =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<uint64_t>(::getpid()) << 32) ^ counter++;
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
    }
  }
  std::string letters;
  for (unsigned char b : bytes) letters += kRandomLetters[b % kRandomLetterCount];
  return letters;
}

long NameMaxOf(const std::string& folder) {
  const long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? n : NAME_MAX;
}

// Removes what saves of this target left when they were killed: regular files of this
// user with exactly the temporary pattern, beside the target, that no live save holds.
void RemoveStaleTemps(const std::string& folder, const std::string& prefix) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  DIR* dir = ::fdopendir(folderFd);
  if (!dir) {
    ::close(folderFd);
    return;
  }
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir))
    if (IsTempOf(entry->d_name, prefix)) found.push_back(entry->d_name);
  for (const std::string& name : found) {
    const int fd =
        ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    // A live save holds its temporary locked until it is in the target's place.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(held, named))
      ::unlinkat(folderFd, name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// A new temporary file, locked, with `mode` less the umask; -1 when none can be made.
int CreateTemp(const std::string& stem, mode_t mode, std::string& temp) {
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    temp = stem + RandomLetters();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Where the file system has no locks the save goes on unlocked; another save's
    // clearing cannot lock it either and leaves it alone.
    if (::flock(fd, LOCK_EX) != 0) return fd;
    // Another save's clearing may have taken the file in the moment before it was locked.
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 && SameFile(held, named))
      return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}
}  // namespace

std::string PlatSaveTempPrefix(const std::string& name, long nameMax) {
  const size_t tail = kTempMarkLength + kRandomLength;
  const size_t room = nameMax > static_cast<long>(tail) ? static_cast<size_t>(nameMax) - tail : 0;
  std::string kept = name.substr(0, room);
  // A cut never splits the bytes of one character.
  if (kept.size() < name.size())
    while (!kept.empty() && (static_cast<unsigned char>(name[kept.size()]) & 0xC0) == 0x80)
      kept.pop_back();
  return kept + kTempMark;
}

bool PlatReplaceFile(const std::string& nativePath, const std::function<bool(FILE*)>& write) {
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
  const size_t slash = target.rfind('/');
  const std::string folderPart =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string folder = folderPart.empty() ? "." : folderPart;
  const std::string prefix = PlatSaveTempPrefix(
      slash == std::string::npos ? target : target.substr(slash + 1), NameMaxOf(folder));
  RemoveStaleTemps(folder, prefix);
  std::string temp;
  const int fd = CreateTemp(folderPart + prefix, exists ? 0600 : 0666, temp);
  if (fd < 0) return false;
  // The lock belongs to the open file, so this second handle keeps it after the file is
  // closed, until the temporary has its final name.
  const int lock = ::dup(fd);
  FILE* file = ::fdopen(fd, "wb");
  if (!file || lock < 0) {
    if (file)
      std::fclose(file);
    else
      ::close(fd);
    if (lock >= 0) ::close(lock);
    ::unlink(temp.c_str());
    return false;
  }
  bool ok = !exists || ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && write(file);
  ok = std::fflush(file) == 0 && ok;
  ok = !std::ferror(file) && ok;
  // The rename must not reach the disk before the bytes it names.
  ok = ok && ::fsync(fd) == 0;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  ::close(lock);
  return ok;
}
