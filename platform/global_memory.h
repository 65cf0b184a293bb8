#pragma once
// Moveable global memory blocks, the currency the six Draw-file libraries and the program
// hand each other. Stateless apart from the block's own header, so every library may carry
// its own copy of these inline functions and still pass handles across library boundaries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

struct GlobalBlock {
  uint32_t magic;
  uint32_t locks;
  size_t size;
};
typedef GlobalBlock* HGLOBAL;

inline constexpr uint32_t GMEM_FIXED = 0x0000;
inline constexpr uint32_t GMEM_MOVEABLE = 0x0002;
inline constexpr uint32_t GMEM_ZEROINIT = 0x0040;
inline constexpr uint32_t GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr uint32_t kGlobalBlockMagic = 0x474d454d;  // "GMEM"

namespace global_memory_detail {
inline constexpr size_t kHeader = (sizeof(GlobalBlock) + 15) & ~size_t{15};
inline unsigned char* Data(HGLOBAL h) { return reinterpret_cast<unsigned char*>(h) + kHeader; }
inline bool Valid(HGLOBAL h) { return h && h->magic == kGlobalBlockMagic; }
}  // namespace global_memory_detail

// Sizes above 1 GiB are refused: nothing here needs them and it keeps sums in range.
inline HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes) {
  using namespace global_memory_detail;
  if (bytes > (size_t{1} << 30)) return nullptr;
  void* raw = (flags & GMEM_ZEROINIT) ? std::calloc(1, kHeader + bytes) : std::malloc(kHeader + bytes);
  if (!raw) return nullptr;
  HGLOBAL h = static_cast<HGLOBAL>(raw);
  h->magic = kGlobalBlockMagic;
  h->locks = 0;
  h->size = bytes;
  return h;
}

inline void* GlobalLock(HGLOBAL h) {
  using namespace global_memory_detail;
  if (!Valid(h)) return nullptr;
  ++h->locks;
  return Data(h);
}

// TRUE (nonzero) while the block stays locked, as on Windows.
inline int GlobalUnlock(HGLOBAL h) {
  using namespace global_memory_detail;
  if (!Valid(h) || h->locks == 0) return 0;
  --h->locks;
  return h->locks != 0;
}

inline size_t GlobalSize(HGLOBAL h) {
  using namespace global_memory_detail;
  return Valid(h) ? h->size : 0;
}

// Keeps the lock count; the block may move, so the caller must take the new handle.
// On failure returns nullptr and the old block stays valid.
inline HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, uint32_t flags) {
  using namespace global_memory_detail;
  if (!Valid(h) || bytes > (size_t{1} << 30)) return nullptr;
  size_t old = h->size;
  void* raw = std::realloc(h, kHeader + bytes);
  if (!raw) return nullptr;
  HGLOBAL n = static_cast<HGLOBAL>(raw);
  if ((flags & GMEM_ZEROINIT) && bytes > old) std::memset(Data(n) + old, 0, bytes - old);
  n->size = bytes;
  return n;
}

// nullptr when freed, the handle back when it was not a block.
inline HGLOBAL GlobalFree(HGLOBAL h) {
  using namespace global_memory_detail;
  if (!h) return nullptr;
  if (!Valid(h)) return h;
  h->magic = 0;
  std::free(h);
  return nullptr;
}
