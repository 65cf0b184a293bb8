/*
 * Allocates, copies and compares moveable blocks on top of the GlobalAlloc family.
 * AaGlobalAllocLock returns its block still locked so that the caller can fill it, and
 * AaGlobalUnlockFree undoes both steps; the copying functions return unlocked blocks instead.
 */
#include "base/routines/global_memory.h"

#include <cstring>

void* AaGlobalAllocLock(HGLOBAL* out, int bytes) {
  if (out) *out = nullptr;
  if (!out || bytes < 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(bytes));
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    // Without a pointer the block is of no use to the caller, so it is freed and *out stays null.
    GlobalFree(block);
    return nullptr;
  }
  *out = block;
  return p;
}

void AaGlobalUnlockFree(HGLOBAL block) {
  if (!block) return;
  GlobalUnlock(block);
  GlobalFree(block);
}

unsigned AaGlobalSize(HGLOBAL block) {
  return static_cast<unsigned>(GlobalSize(block));
}

HGLOBAL AaGlobalFromBytes(const void* src, int n) {
  if (n < 0 || (n > 0 && !src)) return nullptr;
  HGLOBAL block = nullptr;
  void* p = AaGlobalAllocLock(&block, n);
  if (!p) return nullptr;
  // src may be null when n is 0, and memcpy must not be given a null pointer even for no bytes.
  if (n > 0) std::memcpy(p, src, static_cast<size_t>(n));
  GlobalUnlock(block);
  return block;
}

HGLOBAL AaGlobalDuplicate(HGLOBAL block) {
  const size_t size = GlobalSize(block);
  const void* p = GlobalLock(block);
  if (!p) return nullptr;
  HGLOBAL copy = AaGlobalFromBytes(p, static_cast<int>(size));
  GlobalUnlock(block);
  return copy;
}

bool AaGlobalEqual(HGLOBAL a, HGLOBAL b, int n) {
  // Tested before the null check, so two null handles are equal for any n.
  if (n == 0 || a == b) return true;
  if (!a || !b || n < 0) return false;
  // A count beyond either block cannot compare equal without reading past it.
  const size_t bytes = static_cast<size_t>(n);
  if (bytes > GlobalSize(a) || bytes > GlobalSize(b)) return false;
  const void* pa = GlobalLock(a);
  const void* pb = GlobalLock(b);
  const bool same = pa && pb && std::memcmp(pa, pb, bytes) == 0;
  GlobalUnlock(a);
  GlobalUnlock(b);
  return same;
}

bool AaGlobalCompare(HGLOBAL a, HGLOBAL b, int n) {
  return AaGlobalEqual(a, b, n);
}
