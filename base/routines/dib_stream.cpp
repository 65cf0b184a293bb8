/*
 * Moves bytes between memory and POSIX file descriptors behind a pair of function pointers.
 * StreamRead and StreamWrite forward to the pair an init function stored. The context is either
 * the address of the caller's descriptor or the descriptor number itself, so context and functions
 * must be set together. The plain pair accepts a short read at end of file, while the legacy pair
 * works in pieces and gives 0 unless the whole count moved.
 */
#include "base/routines/dib_stream.h"

#include <unistd.h>

#include <cerrno>

namespace {
// Like a file read of the system: as many bytes as there are, up to the count.
long ReadFully(int fd, void* buf, unsigned long bytes) {
  auto* p = static_cast<unsigned char*>(buf);
  unsigned long done = 0;
  // One read may deliver less than asked, so the loop goes on from done: 100 bytes arriving as 60
  // and 40 take two passes.
  while (done < bytes) {
    const ssize_t n = ::read(fd, p + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    // An error discards the count so far, so buf may be partly filled when -1 comes back.
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<unsigned long>(n);
  }
  return static_cast<long>(done);
}

long WriteFully(int fd, const void* buf, unsigned long bytes) {
  const auto* p = static_cast<const unsigned char*>(buf);
  unsigned long done = 0;
  while (done < bytes) {
    const ssize_t n = ::write(fd, p + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that moves nothing counts as a failure too; otherwise the loop could spin without
    // progress.
    if (n <= 0) return -1;
    done += static_cast<unsigned long>(n);
  }
  return static_cast<long>(done);
}

int FileRead(intptr_t context, void* buffer, int bytes) {
  if (bytes <= 0) return 0;
  // The descriptor is fetched through the pointer on each call, so the caller's int must outlive
  // the stream.
  const long n = ReadFully(*reinterpret_cast<int*>(context), buffer, static_cast<unsigned>(bytes));
  // An error and an immediate end of file both come out as 0.
  return n < 0 ? 0 : static_cast<int>(n);
}

int FileWrite(intptr_t context, const void* buffer, int bytes) {
  if (bytes <= 0) return 0;
  const long n = WriteFully(*reinterpret_cast<int*>(context), buffer, static_cast<unsigned>(bytes));
  return n < 0 ? 0 : static_cast<int>(n);
}

int LegacyRead(intptr_t context, void* buffer, int bytes) {
  if (bytes <= 0) return 0;
  return static_cast<int>(
      LegacyFileRead(static_cast<int>(context), buffer, static_cast<unsigned>(bytes)));
}

int LegacyWrite(intptr_t context, const void* buffer, int bytes) {
  if (bytes <= 0) return 0;
  return static_cast<int>(
      LegacyFileWrite(static_cast<int>(context), buffer, static_cast<unsigned>(bytes)));
}
}  // namespace

void StreamInitFile(DibStream* stream, int* file) {
  stream->context = reinterpret_cast<intptr_t>(file);
  stream->write = FileWrite;
  stream->read = FileRead;
}

void StreamInitLegacyFile(DibStream* stream, int file) {
  stream->context = file;
  stream->write = LegacyWrite;
  stream->read = LegacyRead;
}

int StreamWrite(DibStream* stream, const void* buffer, int bytes) {
  return stream && stream->write ? stream->write(stream->context, buffer, bytes) : 0;
}

int StreamRead(DibStream* stream, void* buffer, int bytes) {
  return stream && stream->read ? stream->read(stream->context, buffer, bytes) : 0;
}

unsigned LegacyFileRead(int file, void* buf, unsigned bytes) {
  auto* p = static_cast<unsigned char*>(buf);
  for (unsigned left = bytes; left > 0;) {
    // 70000 bytes go as 32768, 32768 and 4464.
    const unsigned piece = left < kLegacyFilePieceBytes ? left : kLegacyFilePieceBytes;
    if (ReadFully(file, p, piece) != static_cast<long>(piece)) return 0;
    p += piece;
    left -= piece;
  }
  return bytes;
}

unsigned LegacyFileWrite(int file, const void* buf, unsigned bytes) {
  const auto* p = static_cast<const unsigned char*>(buf);
  for (unsigned left = bytes; left > 0;) {
    const unsigned piece = left < kLegacyFilePieceBytes ? left : kLegacyFilePieceBytes;
    // Pieces written before the failing one stay in the file.
    if (WriteFully(file, p, piece) != static_cast<long>(piece)) return 0;
    p += piece;
    left -= piece;
  }
  return bytes;
}
