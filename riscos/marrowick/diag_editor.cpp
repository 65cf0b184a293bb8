/*
 * Holds a diagram's movable block locked and edits the bytes inside it. Insert and Remove shift
 * the tail, keep the caller's handle and size current and log what they did, and Moved replays
 * that log over offsets taken earlier. Call the rest only when ok() is true; pointers from data()
 * can go stale after an edit.
 */
#include "riscos/marrowick/diag_editor.h"

#include "platform/global_memory.h"

DiagEditor::DiagEditor(DrawDiag* diagram) : diagram_(diagram) {
  if (!diagram || !diagram->handle || diagram->size < kDrawHeaderSize) return;
  if (static_cast<size_t>(diagram->size) > GlobalSize(diagram->handle)) return;
  data_ = static_cast<uint8_t*>(GlobalLock(diagram->handle));
}

DiagEditor::~DiagEditor() {
  if (data_) GlobalUnlock(diagram_->handle);
}

bool DiagEditor::ObjectAt(uint32_t offset, uint32_t end, DrawObjectRef* object) const {
  if (end > size() || offset >= end || end - offset < 8 || (offset & 3)) return false;
  int32_t type = Word(offset), bytes = Word(offset + 4);
  if (bytes < DrawMinimumObjectSize(type) || (bytes & 3)) return false;
  if (static_cast<uint32_t>(bytes) > end - offset) return false;
  *object = {offset, type, static_cast<uint32_t>(bytes)};
  return true;
}

bool DiagEditor::Resize(uint32_t bytes) {
  HGLOBAL h = diagram_->handle;
  if (bytes > GlobalSize(h)) {
    HGLOBAL moved = GlobalReAlloc(h, bytes, GMEM_MOVEABLE);
    if (!moved) return false;
    diagram_->handle = moved;
    // The lock count travels with the block; take the new address without changing it.
    data_ = static_cast<uint8_t*>(GlobalLock(moved));
    GlobalUnlock(moved);
  }
  return true;
}

bool DiagEditor::Insert(uint32_t offset, const void* source, uint32_t n) {
  uint32_t old = size();
  if (offset > old || n > (1u << 30) - old) return false;
  if (!Resize(old + n)) return false;
  // The tail moves before the new bytes land on its old place. source is read after the block may
  // have moved, so it must not point into the diagram.
  std::memmove(data_ + offset + n, data_ + offset, old - offset);
  if (source)
    std::memcpy(data_ + offset, source, n);
  else
    std::memset(data_ + offset, 0, n);
  diagram_->size = static_cast<int32_t>(old + n);
  changes_.push_back({offset, static_cast<int32_t>(n)});
  return true;
}

bool DiagEditor::Remove(uint32_t offset, uint32_t n) {
  uint32_t old = size();
  if (offset > old || n > old - offset) return false;
  std::memmove(data_ + offset, data_ + offset + n, old - offset - n);
  diagram_->size = static_cast<int32_t>(old - n);
  changes_.push_back({offset, -static_cast<int32_t>(n)});
  // The tail has already closed up, so shrinking cuts only spare bytes.
  HGLOBAL shrunk = GlobalReAlloc(diagram_->handle, old - n < 40 ? 40 : old - n, GMEM_MOVEABLE);
  if (shrunk) {
    diagram_->handle = shrunk;
    data_ = static_cast<uint8_t*>(GlobalLock(shrunk));
    GlobalUnlock(shrunk);
  }
  return true;
}

// Changes apply in order, each to the offset the earlier ones left. After 12 bytes go at 100,
// offset 120 becomes 108 and 105 becomes 100; 8 bytes inserted at 100 move 100 itself to 108.
uint32_t DiagEditor::Moved(uint32_t offset, size_t first) const {
  for (size_t i = first; i < changes_.size(); ++i) {
    const Change& c = changes_[i];
    if (offset < c.at) continue;
    if (c.bytes >= 0)
      offset += static_cast<uint32_t>(c.bytes);
    else
      offset = offset - c.at < static_cast<uint32_t>(-c.bytes)
                   ? c.at
                   : offset - static_cast<uint32_t>(-c.bytes);
  }
  return offset;
}
