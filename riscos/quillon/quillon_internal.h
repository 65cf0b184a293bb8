#pragma once
// What the rendering files of Quillon share beyond the render-pass state.
#include <cstdint>

#include "riscos/format/draw_format.h"
#include "riscos/quillon/render_pass.h"

int32_t DrawColourMappingFlags();
COLORREF DrawColourMappingColour();

// Draws one object met by a walk of `diagram`; groups and tagged objects recurse.
BOOL DrawDispatchObject(DrawBytes diagram, const DrawObjectRef& object, DrawError* error,
                        int32_t depth);
// Groups and tagged objects nested deeper than this are skipped: no real diagram comes
// near it, and it keeps a crafted file from exhausting the stack.
inline constexpr int32_t kDrawDeepestNesting = 64;

// The bytes of a caller's diagram while it is locked: never more than the block holds.
class DrawLockedDiag {
 public:
  explicit DrawLockedDiag(DrawDiag* diagram);
  ~DrawLockedDiag();
  DrawLockedDiag(const DrawLockedDiag&) = delete;
  DrawLockedDiag& operator=(const DrawLockedDiag&) = delete;
  bool ok() const { return data_ != nullptr; }
  DrawBytes bytes() const { return {data_, size_}; }
  uint8_t* data() const { return data_; }
  // Releases the lock early (before the block is reallocated).
  void Unlock();

 private:
  HGLOBAL handle_ = nullptr;
  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
};

// The object at an offset named by a caller (-1 the first, -2 the last top-level object);
// false when no whole object lies there.
bool DrawObjectAt(DrawBytes diagram, int32_t offset, DrawObjectRef* object);
