/*
 * Implements a byte block that owns its memory and fills it from files, resources, a URL fetcher
 * or an archive. Throughout, position_ <= length_ <= capacity_ holds; Read relies on it for its
 * subtraction. Growth goes through Reserve, which may move the block, so pointers from Data() do
 * not outlive a call that grows or frees it. The file and URL loaders empty the block before they
 * try, while the resource and archive loaders first make sure that there is something to load.
 */
#include "base/files/mem_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files/class_version.h"
#include "base/files/file_spec.h"
#include "base/persist/archive.h"
#include "base/routines/file_replace.h"
#include "base/routines/memory_reserve.h"
#include "base/routines/native_path.h"

namespace {

// Archived bodies are read in pieces, so a length that the stream does not hold never
// allocates more than it delivers.
constexpr uint32_t kArchivePiece = 64 * 1024;

CxxUrlFetcher gFetcher = nullptr;

bool ReadAll(int fd, uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, buffer + done, count - done);
    // A signal may interrupt the call before any byte arrives; that is retried. An end of file
    // before `count` bytes counts as failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes also ends the loop, which otherwise might not finish.
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace

CxxMemFile::~CxxMemFile() {
  Free();
}

void CxxMemFile::Free() {
  // AaFree takes the address of a void pointer, so a local one stands in for the typed member.
  void* block = data_;
  AaFree(&block);
  data_ = nullptr;
  capacity_ = length_ = position_ = 0;
}

void CxxMemFile::Clear() {
  Free();
}

void CxxMemFile::Swap(CxxMemFile& other) {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(length_, other.length_);
  std::swap(position_, other.position_);
}

bool CxxMemFile::Reserve(uint32_t size) {
  if (size == capacity_) return true;
  if (size == 0) {
    Free();
    return true;
  }
  // AaAlloc takes an int, so larger sizes are refused. This also keeps every length within the
  // int32 that the archive stores.
  if (size > static_cast<uint32_t>(INT32_MAX)) return false;
  void* block = nullptr;
  // The new block is obtained before the old one is touched, so a failure changes nothing.
  if (!AaAlloc(&block, static_cast<int>(size))) return false;
  uint32_t keep = std::min(length_, size);
  if (keep) std::memcpy(block, data_, keep);
  void* old = data_;
  AaFree(&old);
  data_ = static_cast<uint8_t*>(block);
  capacity_ = size;
  // A smaller size cuts the contents, and the position moves back with them.
  length_ = std::min(length_, size);
  position_ = std::min(position_, size);
  return true;
}

bool CxxMemFile::EnsureCapacity(uint32_t size) {
  return capacity_ >= size || Reserve(size);
}

void CxxMemFile::Seek(uint32_t position) {
  position_ = std::min(position, length_);
}

bool CxxMemFile::SetLength(uint32_t size) {
  if (size == 0) {
    // Length 0 gives up the memory as well, so capacity from an earlier Reserve is lost here.
    Free();
    return true;
  }
  if (!EnsureCapacity(size)) return false;
  position_ = std::min(position_, size);
  // Bytes added by growing are not set here; the caller must fill them.
  length_ = size;
  return true;
}

uint32_t CxxMemFile::Write(const void* bytes, uint32_t count) {
  if (count == 0) return 0;
  // Added in 64 bits, because a 32-bit sum could wrap and pass the capacity test.
  uint64_t end = static_cast<uint64_t>(position_) + count;
  if (end > UINT32_MAX) return 0;
  // Grows to exactly the end of the write, so many small appends copy the block each time unless
  // the caller reserves room first.
  if (end > capacity_ && !Reserve(static_cast<uint32_t>(end))) return 0;
  std::memcpy(data_ + position_, bytes, count);
  position_ += count;
  // Overwriting inside the block keeps the length: 4 bytes at position 2 of 10 move the position
  // to 6 and leave the length at 10.
  length_ = std::max(length_, position_);
  return count;
}

uint32_t CxxMemFile::Read(void* buffer, uint32_t count) {
  // Cut to what is left: with length 12 and position 8, a request for 10 returns 4. At the end it
  // returns 0.
  uint32_t n = std::min(count, length_ - position_);
  if (n) std::memcpy(buffer, data_ + position_, n);
  position_ += n;
  return n;
}

bool CxxMemFile::SaveToFile(const CxxFileSpec& spec) const {
  if (spec.IsEmpty()) return false;
  // Writes straight to the descriptor and not through the FILE's buffer. An empty block succeeds
  // without writing a byte.
  return AaReplaceFile(AaNativePath(spec.Path()),
                       [this](FILE* file) { return WriteAll(::fileno(file), data_, length_); });
}

bool CxxMemFile::LoadFromFile(const CxxFileSpec& spec) {
  SetLength(0);
  if (spec.IsEmpty()) return false;
  int fd = ::open(AaNativePath(spec.Path()).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // Opening a directory for reading can succeed, so it is refused here. An empty file is a success
  // and leaves the block empty.
  bool ok = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode) &&
            info.st_size <= static_cast<off_t>(INT32_MAX);
  uint32_t size = ok ? static_cast<uint32_t>(info.st_size) : 0;
  if (ok && size > 0) {
    ok = SetLength(size) && ReadAll(fd, data_, size);
    position_ = 0;
  }
  ::close(fd);
  // A partly read file is dropped, so after a failure the block is empty.
  if (!ok) SetLength(0);
  return ok;
}

bool CxxMemFile::LoadFromMsgPath(uint32_t id) {
  CxxFileSpec spec;
  spec.SetModuleFileFromMsg(id);
  return LoadFromFile(spec);
}

bool CxxMemFile::LoadFromResource(HMODULE module, const char16_t* name, const char16_t* type) {
  HGLOBAL handle = nullptr;
  int32_t size = 0;
  const void* data = CxxMemFileLoadResourceData(module, name, type, &handle, &size);
  // A resource that is not found leaves the old contents in place; they are dropped only after
  // this point.
  if (!data) return false;
  SetLength(0);
  bool ok = size <= 0 || SetLength(static_cast<uint32_t>(size));
  if (ok && size > 0) std::memcpy(data_, data, static_cast<size_t>(size));
  // Released on success and failure alike, after the bytes were copied.
  CxxMemFileFreeResource(handle);
  return ok;
}

bool CxxMemFile::LoadFromUrl(const char16_t* url, CxxCancelFlag cancel) {
  // The old contents go even when no fetcher is installed or the URL is null.
  SetLength(0);
  if (!gFetcher || !url) return false;
  return gFetcher(url, *this, cancel);
}

void CxxMemFileSetUrlFetcher(CxxUrlFetcher fetcher) {
  gFetcher = fetcher;
}

bool CxxMemFileHasUrlFetcher() { return gFetcher != nullptr; }

uint32_t CxxMemFile::VersionRecord(CxxArchive& archive) {
  return CxxSerializeClassVersion(archive, "CxxMemFile");
}

void CxxMemFile::Serialize(CxxArchive& archive) {
  VersionRecord(archive);
  if (archive.GetError() != kArchiveOk) return;
  if (archive.IsStoring()) {
    archive.PutInt(static_cast<int32_t>(length_));
    // A body that did not go out whole would leave a document that cannot be read back.
    if (length_ && archive.TryWrite(data_, 1, length_) != length_) {
      archive.SetError(kArchiveTransfer);
      archive.Fail(kArchiveTransfer);
    }
    return;
  }
  int32_t length = 0;
  archive.GetInt(length);
  if (archive.GetError() != kArchiveOk) return;
  // Up to here a failed load has kept the old contents; from here on they are gone.
  SetLength(0);
  if (length == 0) return;
  // A negative length or one the stream cannot hold is a damaged stream.
  if (length < 0 || static_cast<uint64_t>(length) > archive.BytesLeft()) {
    archive.SetError(kArchiveTransfer);
    archive.Fail(kArchiveTransfer);
    return;
  }
  uint32_t total = static_cast<uint32_t>(length);
  uint32_t done = 0;
  while (done < total) {
    uint32_t piece = std::min(kArchivePiece, total - done);
    // With the stream's size known the whole block comes at once; otherwise it doubles as
    // the bytes arrive.
    uint32_t room = archive.BytesLeft() != CxxArchive::kUnknownSize
                        ? total
                        : static_cast<uint32_t>(std::min<uint64_t>(
                              total, std::max<uint64_t>(done + piece, 2ull * capacity_)));
    if (!EnsureCapacity(room) || !SetLength(done + piece)) {
      SetLength(0);
      archive.SetError(kArchiveNoMemory);
      archive.Fail(kArchiveNoMemory);
      return;
    }
    // The address is taken after the growth above, which may have moved the block.
    size_t got = archive.TryRead(data_ + done, 1, piece);
    if (got != piece) {
      SetLength(0);
      archive.SetError(kArchiveTransfer);
      archive.Fail(kArchiveTransfer);
      return;
    }
    done += piece;
  }
  position_ = 0;
}

const void* CxxMemFileLoadResourceData(HMODULE module, const char16_t* name, const char16_t* type,
                                       HGLOBAL* handle, int32_t* size) {
  HGLOBAL h = nullptr;
  int n = 0;
  const void* data = AaLoadResourceData(module, name, type, &h, &n);
  if (!data) {
    // Callers see either data with its handle and size, or null with both cleared, so a handle
    // without data is released here. Both output pointers may be null.
    if (h) AaFreeResource(h);
    h = nullptr;
    n = 0;
  }
  if (handle) *handle = h;
  if (size) *size = n;
  return data;
}

void CxxMemFileFreeResource(HGLOBAL handle) {
  if (handle) AaFreeResource(handle);
}

int32_t CxxMemFileSizeofResource(HMODULE module, const char16_t* name, const char16_t* type) {
  return AaResourceSize(module, name, type);
}
