#pragma once
// A caller's diagram held locked for one call, with bounded access to its objects and the
// growing and shrinking that keeps the caller's DrawDiag record up to date.
#include <cstdint>
#include <cstring>
#include <vector>

#include "riscos/format/draw_format.h"

class DiagEditor {
 public:
  // Locks the block when the record is sound: a handle, a size of at least the header that
  // the block can hold.
  explicit DiagEditor(DrawDiag* diagram);
  ~DiagEditor();
  DiagEditor(const DiagEditor&) = delete;
  DiagEditor& operator=(const DiagEditor&) = delete;

  bool ok() const { return data_ != nullptr; }
  uint8_t* data() const { return data_; }
  uint32_t size() const { return static_cast<uint32_t>(diagram_->size); }
  DrawBytes bytes() const { return {data_, size()}; }
  DrawDiag* diagram() const { return diagram_; }

  int32_t Word(uint32_t at) const { return DrawGetWord(data_ + at); }
  void SetWord(uint32_t at, int32_t v) { DrawPutWord(data_ + at, v); }

  // The object at offset when its header lies inside `end` (the diagram's size, or a
  // group's end) and its size, at least its type's minimum and a multiple of 4, fits too.
  bool ObjectAt(uint32_t offset, uint32_t end, DrawObjectRef* object) const;

  // Makes room for n bytes at offset (the rest moves up) and copies them from source
  // (zeros when null). The block may move: data() changes and the caller's record gets the
  // new handle and size. False leaves everything as it was.
  bool Insert(uint32_t offset, const void* source, uint32_t n);
  // Removes n bytes at offset; the block shrinks (keeping the old one if that fails).
  bool Remove(uint32_t offset, uint32_t n);

  // Every insertion (positive) and removal (negative) so far, where it happened, so that
  // callers can move the offsets they hold.
  struct Change {
    uint32_t at;
    int32_t bytes;
  };
  const std::vector<Change>& changes() const { return changes_; }
  // An offset the caller held before the changes from `first` on, moved by them.
  uint32_t Moved(uint32_t offset, size_t first = 0) const;

 private:
  bool Resize(uint32_t bytes);
  DrawDiag* diagram_;
  uint8_t* data_ = nullptr;
  std::vector<Change> changes_;
};

// The box words of an object.
inline DrawBox ObjectBox(const uint8_t* object) {
  DrawBox b;
  std::memcpy(&b, object + 8, sizeof b);
  return b;
}
inline void SetObjectBox(uint8_t* object, const DrawBox& b) {
  std::memcpy(object + 8, &b, sizeof b);
}
inline DrawBox EmptyBox() {
  return {kDrawEmptyLow, kDrawEmptyLow, kDrawEmptyHigh, kDrawEmptyHigh};
}
inline void BoxWiden(DrawBox* box, const DrawBox& other) {
  if (other.x0 < box->x0) box->x0 = other.x0;
  if (other.y0 < box->y0) box->y0 = other.y0;
  if (other.x1 > box->x1) box->x1 = other.x1;
  if (other.y1 > box->y1) box->y1 = other.y1;
}
