#pragma once
// The path machinery Quillon's path files share: work buffers, bounded element lists,
// flattening, dashing and polygon building.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "riscos/format/draw_format.h"

struct DrawJoinCap;

// A moveable work buffer that grows on demand (never beyond kDrawPathBufferLimit), at
// least doubling each time so that filling it costs linear time.
class DrawPathBuffer {
 public:
  bool Create(int32_t bytes);
  void Release();
  int32_t* words() const { return static_cast<int32_t*>(buffer_.pointer); }
  uint32_t capacity_words() const { return static_cast<uint32_t>(buffer_.size) / 4; }
  // Makes room for `words` words in all; grows by at least `step` bytes at a time, and
  // unless `exact`, by at least what it holds.
  bool Reserve(uint32_t words, int32_t step, bool exact = false);

 private:
  DrawBuffer buffer_{};
};
inline constexpr uint32_t kDrawPathBufferLimit = 64u << 20;

// What one path object can show: its outline or fill goes to GDI as at most this many
// polygons and points (the point list stops growing once it holds kDrawPointsRefuseAt).
inline constexpr uint32_t kDrawMaxPolygons = 8192;
inline constexpr uint32_t kDrawPointsRefuseAt = 16386;
inline constexpr int32_t kDrawPointsGrowth = 4096;  // bytes
inline constexpr uint32_t kDrawMostPoints = kDrawPointsRefuseAt + kDrawPointsGrowth / 8;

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
  // A move that takes the place of a move just written (the two mean the same).
  bool MoveAgain(int32_t x, int32_t y) {
    if (!last_is_move_ || !ok_) return Move(x, y);
    buffer_->words()[used_ - 2] = x;
    buffer_->words()[used_ - 1] = y;
    return true;
  }
  bool Line(int32_t x, int32_t y) { return Put3(kDrawPathLine, x, y); }
  bool Close() {
    if (!Room(1)) return false;
    buffer_->words()[used_++] = kDrawPathClose;
    last_is_move_ = false;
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
    last_is_move_ = false;
    return true;
  }
  void Reset() {
    used_ = 0;
    ok_ = true;
    last_is_move_ = false;
  }
  // Marks the output as failed for want of room, as a buffer that cannot grow does.
  void Fail() { ok_ = false; }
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
    last_is_move_ = tag == kDrawPathMove;
    return true;
  }
  DrawPathBuffer* buffer_;
  int32_t step_;
  uint32_t used_ = 0;
  bool ok_ = true;
  bool last_is_move_ = false;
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
// With `visible`, dashes (and parts of them) wholly outside it are left out of open
// subpaths; lines too long to walk dash by dash are only dashed inside it, the pattern
// stepped over arithmetically elsewhere. More than kDrawMaxDashes dashes fail out.
bool DrawDashInto(PathWords source, const DashPattern& dash, double scale, PathWriter* out,
                  const DrawBox* visible = nullptr);
// Far more dashes than one object can show (its outline is drawn as at most 8192 polygons).
inline constexpr uint32_t kDrawMaxDashes = 65536;
// The area a wide outline can mark: the DC's clip box (in the path's 1/256 pixel units)
// grown by what pens, caps, joins and mitres of `width` can reach beyond their points.
DrawBox DrawOutlineReach(HDC dc, int32_t width, const DrawJoinCap& join_cap);
// Whether the line from a to b lies wholly beyond one side of box.
bool DrawLineOutside(const DrawBox& box, int32_t ax, int32_t ay, int32_t bx, int32_t by);
// The dash scale of a transform: the length of its first column.
double DrawDashScale(const DrawTransform& m);

// The box of the ends of lines and closes of a flattened path; false at an unknown tag.
bool DrawPathBoxOf(PathWords source, DrawBox* box);
