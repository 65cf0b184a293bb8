/*
 * Manages a DrawBuffer, a moveable global block with its size and last locked address, and tests
 * whether a memory range can be copied. A buffer is allocated, locked for its pointer, unlocked
 * and freed; extending it may change both handle and pointer, so copies of either go stale.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "riscos/quillon/quillon.h"

namespace {
// Whether [start, start + bytes) lies in mappings that allow `permission` ('r' or 'w').
bool Mapped(const void* start, uint64_t bytes, char permission) {
  uint64_t from = reinterpret_cast<uintptr_t>(start);
  if (bytes == 0) return true;
  // Rejects a null start and a range that wraps past the top of the address space.
  if (!start || from + bytes < from) return false;
  uint64_t to = from + bytes;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  uint64_t covered = from;
  // Mappings are listed in address order; walk them until the range is covered.
  while (covered < to && std::getline(maps, line)) {
    unsigned long long lo = 0, hi = 0;
    char perms[5] = {};
    if (std::sscanf(line.c_str(), "%llx-%llx %4s", &lo, &hi, perms) != 3) continue;
    if (hi <= covered) continue;
    // A gap before the next mapping leaves part of the range unmapped.
    if (lo > covered) return false;
    bool allowed = permission == 'r' ? perms[0] == 'r' : perms[1] == 'w';
    if (!allowed) return false;
    covered = hi;
  }
  return covered >= to;
}
}  // namespace

extern "C" {

BOOL Draw_AllocBuffer(DrawBuffer* buffer, int32_t bytes) {
  if (!buffer) return FALSE;
  buffer->pointer = nullptr;
  // A negative size allocates nothing and ends as a null handle with size 0.
  buffer->handle = bytes >= 0 ? GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(bytes)) : nullptr;
  buffer->size = buffer->handle ? bytes : 0;
  return buffer->handle ? TRUE : FALSE;
}

BOOL Draw_LockBuffer(DrawBuffer* buffer) {
  if (!buffer) return FALSE;
  buffer->pointer = buffer->handle ? GlobalLock(buffer->handle) : nullptr;
  return buffer->pointer ? TRUE : FALSE;
}

void Draw_UnlockBuffer(DrawBuffer* buffer) {
  if (buffer && buffer->pointer && buffer->handle) GlobalUnlock(buffer->handle);
}

HGLOBAL Draw_FreeBuffer(DrawBuffer* buffer) {
  if (!buffer || !buffer->handle) return nullptr;
  HGLOBAL result = GlobalFree(buffer->handle);
  // Clearing the handle makes a second free do nothing.
  buffer->handle = nullptr;
  return result;
}

BOOL Draw_ExtendBuffer(DrawBuffer* buffer, int32_t bytes) {
  if (!buffer || !buffer->handle) return FALSE;
  // The count is added to the present size, so a negative one shrinks the block; 64-bit arithmetic
  // keeps the sum from overflowing.
  int64_t size = static_cast<int64_t>(buffer->size) + bytes;
  if (size < 0 || size > 0x7FFFFFFF) return FALSE;
  HGLOBAL grown = GlobalReAlloc(buffer->handle, static_cast<size_t>(size), GMEM_MOVEABLE);
  // On failure the old block and all three fields stay as they were.
  if (!grown) return FALSE;
  buffer->handle = grown;
  buffer->size = static_cast<int32_t>(size);
  // The lock count moved with the block; refresh the pointer without changing it.
  buffer->pointer = GlobalLock(grown);
  GlobalUnlock(grown);
  return TRUE;
}

BOOL IsValidMemmove(void* destination, const void* source, int32_t bytes) {
  if (bytes < 0) return FALSE;
  uint64_t n = static_cast<uint64_t>(bytes);
  // Zero bytes pass for any pointers, null included.
  return Mapped(source, n, 'r') && Mapped(destination, n, 'w') ? TRUE : FALSE;
}

}  // extern "C"
