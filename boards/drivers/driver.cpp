#include "boards/drivers/driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "base/routines/native_path.h"
#include "boards/drivers/face_spec.h"
#include "boards/drivers/interface_global.h"

namespace {

// Opens the file for loading when it is a regular file, not a link, owned by us or root
// and writable by nobody else; -1 otherwise. The checks are made on the open descriptor,
// and the library is then loaded through that descriptor, so the file cannot be swapped
// between the check and the load.
int OpenTrusted(const std::string& path) {
  if (path.empty() || path[0] != '/') return -1;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  bool trusted = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                 (st.st_uid == ::geteuid() || st.st_uid == 0) &&
                 (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (!trusted) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// The loader knows libraries by name: a descriptor name under which a library is still
// loaded would hand back that library. Such a name is moved to a free descriptor. Every
// name a library was loaded under stays its name until it is unloaded.
struct Held {
  std::set<std::string> names;
  int count = 0;
};
std::mutex gHeldLock;
std::map<PlatLibrary, Held> gHeld;

bool NameHeld(const std::string& name) {
  for (const auto& [library, held] : gHeld)
    if (held.names.count(name)) return true;
  return false;
}

PlatLibrary LoadThroughDescriptor(int& fd) {
  std::lock_guard<std::mutex> guard(gHeldLock);
  while (NameHeld(DescriptorPath(fd))) {
    int other = ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
    if (other < 0) return nullptr;
    ::close(fd);
    fd = other;
  }
  std::string name = DescriptorPath(fd);
  PlatLibrary library = PlatLoadLibrary(name);
  if (library) {
    Held& held = gHeld[library];
    held.names.insert(name);
    ++held.count;
  }
  return library;
}

void FreeHeld(PlatLibrary library) {
  std::lock_guard<std::mutex> guard(gHeldLock);
  auto it = gHeld.find(library);
  if (it != gHeld.end() && --it->second.count == 0) gHeld.erase(it);
  PlatFreeLibrary(library);
}

}  // namespace

CqtaDriverBase::~CqtaDriverBase() {
  Free();
}

void CqtaDriverBase::Free() {
  entry_ = nullptr;
  if (library_) FreeHeld(library_);
  library_ = nullptr;
}

int32_t CqtaDriverBase::Call(int32_t command, void* a, void* b, int32_t n) {
  if (!entry_) return kCqtaResultNotSupported;
  return entry_(command, a, b, n);
}

int32_t CqtaDriverBase::HostCallback(int32_t, void*, void*, int32_t) {
  try {
    CqtuSetLastDriverResult(0);
    return kCqtaResultNotSupported;
  } catch (...) {
    return kCqtaResultException;
  }
}

bool CqtaDriverBase::Load(const CxxFileSpec& file, CqtaQueryResult& query) {
  Free();
  int fd = OpenTrusted(AaNativePath(file.Path()));
  if (fd < 0) return false;
  library_ = LoadThroughDescriptor(fd);
  ::close(fd);
  if (!library_) return false;
  entry_ = reinterpret_cast<CqtaDriverEntry>(PlatGetProc(library_, entryName));
  bool ok = entry_ != nullptr &&
            Call(kCqtaCmdRegister, reinterpret_cast<void*>(&HostCallback), nullptr, 0) == 0 &&
            Call(kCqtaCmdQuery, query.words, nullptr, 0) == 0 && query.words[0] == 0;
  if (!ok) Free();
  return ok;
}

bool CqtaDriver::Command(int32_t command, void* a, void* b, int32_t n) {
  int32_t result = Call(command, a, b, n);
  CqtuSetLastDriverResult(result);
  return result == 0;
}

bool CqtaDriver::DescribeFace(CqtaFaceRecord& face, int32_t index) {
  return Command(kCqtaCmdDescribeFace, &face, nullptr, index);
}

bool CqtaDriver::DescribePort(CqtaFaceRecord& face, CqtuPortRecord& port, int32_t index) {
  return Command(kCqtaCmdDescribePort, &face, &port, index);
}

bool CqtaDriver::OpenFace(CqtaFaceRecord& face, CqtuPortRecord& port) {
  return Command(kCqtaCmdOpen, &face, &port, 0);
}

bool CqtaDriver::OpenFaceWithSetup(CqtaFaceRecord& face, CqtuPortRecord& port) {
  return Command(kCqtaCmdOpenWithSetup, &face, &port, 0);
}

bool CqtaDriver::ShowOptions() {
  return Command(kCqtaCmdOptions, nullptr, nullptr, 0);
}

bool CqtaDriver::Close() {
  return Command(kCqtaCmdClose, nullptr, nullptr, 0);
}

bool CqtaDriver::OpenWith(CqtaFaceSpec& spec, int32_t command) {
  // A driver that cannot be loaded has no entry bound, so the command answers 0x8001.
  Load(spec.driverFile, spec.query);
  if (Command(command, &spec.face, &spec.port, 0)) return true;
  Free();
  return false;
}

bool CqtaDriver::Open(CqtaFaceSpec& spec) {
  return OpenWith(spec, kCqtaCmdOpen);
}

bool CqtaDriver::OpenWithSetup(CqtaFaceSpec& spec) {
  return OpenWith(spec, kCqtaCmdOpenWithSetup);
}
