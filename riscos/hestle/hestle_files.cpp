/*
 * Loads whole files into Hestle heap blocks or global memory, saves memory to a file, and finds
 * unused numbered file names. Both loaders go through ReadWhole, which takes its destination from
 * a callback once the size is known. File system failures are recorded with HestleSetLastError;
 * the loaders and FileExists stay silent, while SaveMem and MakeUniqueFileName also show a
 * message.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "riscos/hestle/hestle_internal.h"

namespace {
constexpr int32_t kErrorFileNotFound = 2;
constexpr off_t kLargestFile = off_t{1} << 30;

// MakeUniqueFileName compares the stored number with kErrorFileNotFound, so a missing file must be
// recorded under exactly that code.
void SetErrno(int error) {
  HestleSetLastError(error == ENOENT ? kErrorFileNotFound : error, std::strerror(error));
}

// Reads the whole file into `into(size)`; false and the reason on any failure.
template <typename Allocate>
bool ReadWhole(const char* name, Allocate into) {
  if (!name) return false;
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetErrno(errno);
    return false;
  }
  struct stat st {};
  // Only regular files up to 1 GiB are read, which also keeps the size within int32_t for the
  // casts in both loaders.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestFile) {
    SetErrno(errno ? errno : EFBIG);
    ::close(fd);
    return false;
  }
  size_t size = static_cast<size_t>(st.st_size);
  unsigned char* data = into(size);
  // A null destination is a failure only when there are bytes to store.
  if (!data && size > 0) {
    SetErrno(ENOMEM);
    ::close(fd);
    return false;
  }
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A read of zero here means the file ended before the size fstat gave; it is reported as EIO
    // so that a partly filled block is never returned as a success.
    if (n <= 0) {
      SetErrno(n < 0 ? errno : EIO);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return true;
}

bool IsSeparator(char c) { return c == '/' || c == ':' || c == '\\'; }
}  // namespace

extern "C" {

BOOL FileExists(const char* name) {
  if (!name) return FALSE;
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetErrno(errno);
    return FALSE;
  }
  ::close(fd);
  return TRUE;
}

void* AllocLoad(const char* name) {
  void* block = nullptr;
  bool ok = ReadWhole(name, [&](size_t size) {
    block = Alloc(static_cast<int32_t>(size));
    return static_cast<unsigned char*>(block);
  });
  // The block may already exist when reading fails, and Free accepts null, so this one line covers
  // both cases and leaves null to return.
  if (!ok) block = Free(block);
  return block;
}

HGLOBAL GlobalAllocLoad(const char* name, int32_t* size) {
  if (size) *size = 0;
  HGLOBAL handle = nullptr;
  unsigned char* data = nullptr;
  int32_t bytes = 0;
  bool ok = ReadWhole(name, [&](size_t n) {
    handle = GlobalAlloc(GMEM_MOVEABLE, n);
    data = static_cast<unsigned char*>(GlobalLock(handle));
    bytes = static_cast<int32_t>(n);
    return data;
  });
  // Undoes the lock taken in the callback before the handle is either freed or given to the
  // caller, who then owns it.
  if (handle) GlobalUnlock(handle);
  if (!ok) {
    GlobalFree0(&handle);
    return nullptr;
  }
  if (size) *size = bytes;
  return handle;
}

BOOL SaveMem(const void* data, int32_t bytes, const char* name) {
  if (!name || bytes < 0 || (!data && bytes > 0)) return FALSE;
  // Written beside the target and renamed over it, so a failed save leaves the old file.
  std::string temp = std::string(name) + ".XXXXXX";
  // mkstemp writes the chosen name back into temp, so the later rename and unlink act on the file
  // really created.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    SetErrno(errno);
    ReportLastError(HestleString(4), "%s", name);
    return FALSE;
  }
  const auto* p = static_cast<const unsigned char*>(data);
  size_t done = 0, size = static_cast<size_t>(bytes);
  bool ok = true;
  while (done < size) {
    ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetErrno(n < 0 ? errno : EIO);
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  ::fchmod(fd, 0644);
  // A write error may surface only at close, so its result counts too; testing ok keeps the reason
  // of an earlier failure from being replaced.
  if (::close(fd) != 0 && ok) {
    SetErrno(errno);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), name) != 0) {
    SetErrno(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    ReportLastError(HestleString(3), "%s", name);
    return FALSE;
  }
  return TRUE;
}

BOOL MakeUniqueFileName(const char* folder, const char* stem, const char* extension, char* out,
                        int32_t size) {
  const char* dir = folder ? folder : "";
  const char* base = stem ? stem : "";
  const char* ext = extension ? extension : "";
  // Room for a separator, four digits, the dot and the terminator: "/tmp", "a" and "txt" need
  // 4+1+1+4+1+3+1 = 15 bytes, which "/tmp/a0001.txt" fills exactly.
  size_t need = std::strlen(dir) + 1 + std::strlen(base) + 4 + 1 + std::strlen(ext) + 1;
  if (!out || size <= 0 || need > static_cast<size_t>(size)) {
    ReportError("Hestle.DLL:MakeUniqueFileName", "%s", HestleString(5));
    return FALSE;
  }
  size_t dir_length = std::strlen(dir);
  // '/' rather than '\': the name goes straight to this file system.
  const char* separator = dir_length > 0 && !IsSeparator(dir[dir_length - 1]) ? "/" : "";
  for (int i = 1; i <= 9999; ++i) {
    std::snprintf(out, static_cast<size_t>(size), "%s%s%s%04d.%s", dir, separator, base, i, ext);
    if (!FileExists(out)) {
      // Only "not found" shows that the name is free. Another failure, such as a denied folder,
      // would probably repeat for every number, so the search ends there.
      if (HestleLastErrorNumber() == kErrorFileNotFound) return TRUE;
      break;
    }
  }
  ReportLastError("Hestle:MakeUniqueFileName()", HestleString(6), out);
  return FALSE;
}

}  // extern "C"
