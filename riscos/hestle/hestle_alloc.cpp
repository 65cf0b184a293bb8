/*
 * Hands out heap blocks that remember their own length in a prefix, so callers can ask for a
 * block's length or end from its address alone. Every allocating path records the length through
 * SetLen, and AllocLen reads it back for AllocEnd. Blocks must be released or resized here,
 * because the address callers hold is not the one malloc returned.
 */
#include <cstdlib>
#include <cstring>

#include "riscos/hestle/hestle_internal.h"

// Blocks carry their length in the 32-bit word just before the address callers see. The
// prefix is padded to 16 bytes so the block stays aligned for any type.
namespace {
constexpr size_t kPrefix = 16;
unsigned char* Base(const void* p) {
  return const_cast<unsigned char*>(static_cast<const unsigned char*>(p)) - kPrefix;
}
// With a 16-byte prefix the length fills bytes 12 to 15, directly below the caller's address.
void SetLen(unsigned char* base, int32_t n) { std::memcpy(base + kPrefix - 4, &n, 4); }
void* User(unsigned char* base) { return base + kPrefix; }
}  // namespace

extern "C" {

void* Alloc(int32_t n) {
  if (n < 0) return nullptr;
  auto* base = static_cast<unsigned char*>(std::malloc(kPrefix + static_cast<size_t>(n)));
  if (!base) return nullptr;
  SetLen(base, n);
  return User(base);
}

void* AllocB(int32_t n) {
  if (n < 0) return nullptr;
  auto* base = static_cast<unsigned char*>(std::calloc(1, kPrefix + static_cast<size_t>(n)));
  if (!base) return nullptr;
  SetLen(base, n);
  return User(base);
}

int32_t AllocLen(const void* p) {
  if (!p) return 0;
  int32_t n;
  std::memcpy(&n, Base(p) + kPrefix - 4, 4);
  return n;
}

void* AllocEnd(void* p) { return p ? static_cast<unsigned char*>(p) + AllocLen(p) : nullptr; }

void* AllocCopy(const void* source, int32_t n) {
  if (!source && n > 0) return nullptr;
  void* p = Alloc(n);
  if (p && n > 0) std::memcpy(p, source, static_cast<size_t>(n));
  return p;
}

void* AllocCopyZS(const char* s) {
  if (!s) return nullptr;
  size_t length = std::strlen(s);
  if (length >= 0x7FFFFFFF) return nullptr;
  return AllocCopy(s, static_cast<int32_t>(length + 1));
}

// Returns null so that a caller can release and clear a pointer in one assignment.
void* Free(void* p) {
  if (p) std::free(Base(p));
  return nullptr;
}

// On failure the old block is untouched and still the caller's to free, so keep the old pointer
// until the result is known.
void* ReAlloc(void* p, int32_t n) {
  if (!p) return Alloc(n);
  if (n < 0) return nullptr;
  auto* base = static_cast<unsigned char*>(std::realloc(Base(p), kPrefix + static_cast<size_t>(n)));
  if (!base) return nullptr;
  SetLen(base, n);
  return User(base);
}

void* ReAllocB(void* p, int32_t n) { return p ? ReAlloc(p, n) : AllocB(n); }

}  // extern "C"
