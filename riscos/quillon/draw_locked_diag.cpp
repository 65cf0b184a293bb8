/*
 * Holds a diagram's global memory locked for the life of a DrawLockedDiag, and finds single
 * objects in a diagram's bytes.
 */
#include "riscos/quillon/quillon_internal.h"

DrawLockedDiag::DrawLockedDiag(DrawDiag* diagram) {
  if (!diagram || !diagram->handle || diagram->size < 0) return;
  void* p = GlobalLock(diagram->handle);
  if (!p) return;
  handle_ = diagram->handle;
  data_ = static_cast<uint8_t*>(p);
  size_t held = GlobalSize(handle_);
  // The smaller of the stated size and the real block size bounds later reads.
  size_ = static_cast<uint32_t>(static_cast<size_t>(diagram->size) < held ? diagram->size : held);
}

DrawLockedDiag::~DrawLockedDiag() { Unlock(); }

void DrawLockedDiag::Unlock() {
  // Clearing data_ afterwards makes a second call, such as the destructor's, do nothing.
  if (data_) GlobalUnlock(handle_);
  data_ = nullptr;
  handle_ = nullptr;
}

bool DrawObjectAt(DrawBytes diagram, int32_t offset, DrawObjectRef* object) {
  if (diagram.size < kDrawHeaderSize) return false;
  uint32_t at;
  if (offset == -1) {
    at = kDrawHeaderSize;
  } else if (offset == -2) {
    // -2 means the last object, reached by walking them all; -1 means the first.
    DrawObjectWalk walk(diagram, kDrawHeaderSize, diagram.size);
    DrawObjectRef o;
    bool any = false;
    while (walk.Next(&o)) {
      *object = o;
      any = true;
    }
    return any;
  } else if (offset < kDrawHeaderSize) {
    return false;
  } else {
    at = static_cast<uint32_t>(offset);
  }
  DrawObjectWalk one(diagram, at, diagram.size);
  return one.Next(object);
}
