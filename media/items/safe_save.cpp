/*
 * Writes the parts in order to a temporary file in the target's directory and renames it over the
 * target; after a failure it removes the temporary file and answers false.
 */
#include "media/items/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/files/file_spec.h"
#include "base/routines/native_path.h"

namespace {

bool WriteAll(int fd, const void* bytes, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace

bool CaaSaveFileSafely(const CxxFileSpec& spec, std::span<const CaaSavePart> parts) {
  if (spec.IsEmpty()) return false;
  std::string target = AaNativePath(spec.Path());
  std::string temp = target + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (const CaaSavePart& part : parts) {
    if (part.size == 0 || !part.bytes) continue;
    if (!WriteAll(fd, part.bytes, part.size)) {
      ok = false;
      break;
    }
  }
  // mkstemp creates the file with mode 0600, hence the fchmod. fsync comes before the rename so
  // that the new name does not precede its data on disk.
  ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  // close stands first so that it runs after a failure too.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}
