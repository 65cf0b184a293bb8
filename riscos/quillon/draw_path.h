#pragma once
// The path machinery Quillon's path files share: work buffers, bounded element lists,
// flattening, dashing and polygon building.
#include <cstddef>
#include <cstdint>

#include "riscos/quillon/draw_format.h"

struct DrawJoinCap;

// A moveable work buffer that grows on demand (never beyond kDrawPathBufferLimit).
class DrawPathBuffer {
 public:
  bool Create(int32_t bytes);
  void Release();
  int32_t* words() const { return static_cast<int32_t*>(buffer_.pointer); }
  uint32_t capacity_words() const { return static_cast<uint32_t>(buffer_.size) / 4; }
  // Makes room for `words` words in all; grows by at least `step` bytes at a time.
  bool Reserve(uint32_t words, int32_t step);

 private:
  DrawBuffer buffer_{};
};
inline constexpr uint32_t kDrawPathBufferLimit = 64u << 20;

// A bounded view of path elements: readers never go past `count` words.
struct PathWords {
  const int32_t* words = nullptr;
  uint32_t count = 0;
};

// Writes path elements into a work buffer, growing it.
class PathWriter {
 public:
  PathWriter(DrawPathBuffer* buffer, int32_t step) : buffer_(buffer), step_(step) {}
  bool Room(uint32_t words) { return ok_ && (ok_ = buffer_->Reserve(used_ + words, step_)); }
  bool Move(int32_t x, int32_t y) { return Put3(kDrawPathMove, x, y); }
  bool Line(int32_t x, int32_t y) { return Put3(kDrawPathLine, x, y); }
  bool Close() {
    if (!Room(1)) return false;
    buffer_->words()[used_++] = kDrawPathClose;
    return true;
  }
  bool End() {
    if (!Room(1)) return false;
    buffer_->words()[used_] = kDrawPathEnd;  // not counted: later writes go over it
    return true;
  }
  bool Bezier(const int32_t p[6]) {
    if (!Room(7)) return false;
    int32_t* w = buffer_->words() + used_;
    w[0] = kDrawPathBezier;
    for (int i = 0; i < 6; ++i) w[i + 1] = p[i];
    used_ += 7;
    return true;
  }
  void Reset() {
    used_ = 0;
    ok_ = true;
  }
  bool ok() const { return ok_; }
  uint32_t used() const { return used_; }
  // The elements written, end tag included.
  PathWords View() const { return {buffer_->words(), used_ + 1}; }

 private:
  bool Put3(int32_t tag, int32_t x, int32_t y) {
    if (!Room(3)) return false;
    int32_t* w = buffer_->words() + used_;
    w[0] = tag;
    w[1] = x;
    w[2] = y;
    used_ += 3;
    return true;
  }
  DrawPathBuffer* buffer_;
  int32_t step_;
  uint32_t used_ = 0;
  bool ok_ = true;
};

struct DrawPathWork {
  bool ready = false;
  DrawPathBuffer a;       // transformed path; dashed outline
  DrawPathBuffer b;       // flattened path; thickened outline
  DrawPathBuffer points;  // polygon points for GDI, two words each
  DrawPathBuffer counts;  // points per polygon
};
DrawPathWork& DrawPathWorkBuffers();

// The words of a path from its first element up to and including the end tag, scanning at
// most `limit` words (a list without an end tag in range counts up to the limit).
uint32_t DrawPathLength(const int32_t* words, uint32_t limit);

// Copies the elements through m (identity when null) into out; an unknown tag, or the end
// of the source, is written as an end tag and ends the copy. Returns the words before it.
uint32_t DrawTransformPathInto(PathWords source, const DrawTransform* m, PathWriter* out);

// Flattens Beziers into lines with the working tolerance; close_open closes every open
// subpath. False for an unknown tag (out is then the empty path) or memory shortage.
enum class FlattenResult { kOk, kUnknownTag, kNoMemory };
FlattenResult DrawFlattenInto(PathWords source, int32_t tolerance, bool close_open,
                              PathWriter* out);
// One cubic from p0 through c1, c2 to p3 as lines (the end point included).
bool DrawFlattenCurve(const int32_t p0[2], const int32_t c[6], int32_t tolerance, PathWriter* out);

// The dash pattern as the path object stores it: start offset, count, lengths.
struct DashPattern {
  int32_t start = 0;
  int32_t count = 0;
  const int32_t* lengths = nullptr;  // unaligned words are read with memcpy
};
// Dashes a flattened path with the pattern scaled by `scale`. False when the pattern
// does nothing (no elements or all zero after scaling): the caller keeps the solid path.
bool DrawDashInto(PathWords source, const DashPattern& dash, double scale, PathWriter* out);
// The dash scale of a transform: the length of its first column.
double DrawDashScale(const DrawTransform& m);

// The box of the ends of lines and closes of a flattened path; false at an unknown tag.
bool DrawPathBoxOf(PathWords source, DrawBox* box);
