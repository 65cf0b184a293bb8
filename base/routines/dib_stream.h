#pragma once
// Byte streams for the DIB readers and writers: a context and a read and a write function.
#include <cstdint>

struct DibStream {
  intptr_t context = 0;
  // Each returns the bytes moved, 0 on failure.
  int (*write)(intptr_t context, const void* buffer, int bytes) = nullptr;
  int (*read)(intptr_t context, void* buffer, int bytes) = nullptr;
};

// Over an open file descriptor held by the caller (the stream keeps its address).
void StreamInitFile(DibStream* stream, int* file);
// Over a file descriptor moved in pieces of 32768 bytes.
void StreamInitLegacyFile(DibStream* stream, int file);
int StreamWrite(DibStream* stream, const void* buffer, int bytes);
int StreamRead(DibStream* stream, void* buffer, int bytes);

// The whole count on success, 0 as soon as a piece falls short.
unsigned LegacyFileRead(int file, void* buf, unsigned bytes);
unsigned LegacyFileWrite(int file, const void* buf, unsigned bytes);

inline constexpr unsigned kLegacyFilePieceBytes = 32768;
