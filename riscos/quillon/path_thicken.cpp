// The thickener: every segment, join and cap of a wide outline becomes its own closed
// polygon; filled together with the non-zero rule they make the stroke.
#include "riscos/quillon/path_thicken.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "riscos/quillon/quillon_strings.h"

namespace {

// Distance of a Bezier control point from the end of a quarter arc, as a fraction of the radius,
// for a cubic that closely follows a circle.
constexpr double kCircle = 0.5522847498307935;
constexpr int32_t kGrowth = 8192;

struct Point {
  int32_t x = 0, y = 0;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// Holds half_ scaled by dy/length in ox and by dx/length in oy. It becomes a perpendicular only
// when applied with opposite signs: (-ox, +oy) is one side of the line, (+ox, -oy) the other.
struct Offset {
  int32_t ox = 0, oy = 0;
};

struct Segment {
  Point from, to;
  Offset off;
};

class Thickener {
 public:
  Thickener(DrawPathBuffer* out, int32_t width, const DrawJoinCap& jc, int32_t tolerance,
            const DrawBox* visible)
      : out_(out, kGrowth), jc_(jc), tolerance_(tolerance), visible_(visible) {
    // Widening to 64 bits first keeps the absolute value of the most negative width representable.
    // Only half_ drops the sign; radius_ keeps it.
    half_ = static_cast<int32_t>(std::llabs(int64_t{width}) >> 1);
    radius_ = width >> 1;
  }

  bool ok() const { return out_.ok(); }
  // Whether GDI would be given no more of what follows.
  bool full() const { return full_; }

  // From (0,0) to (300,400) with half_ 50 the length is 500, giving ox 40 and oy 30, so the edges
  // pass through (-40,30) and (40,-30). Coincident points give a zero offset instead of a division
  // by zero.
  Offset OffsetOf(Point p, Point t) const {
    double dx = double(t.x) - p.x, dy = double(t.y) - p.y;
    double l = std::sqrt(dx * dx + dy * dy);
    if (l == 0) return {};
    return {static_cast<int32_t>(std::trunc(dy * half_ / l)),
            static_cast<int32_t>(std::trunc(dx * half_ / l))};
  }

  void Move(Point p) {
    // The previous subpath must get its caps before start_ and the segment flags are overwritten.
    Caps();
    start_ = current_ = p;
    has_previous_ = false;
    has_segment_ = false;
    open_ = true;
  }

  void Line(Point t) {
    Point p = current_;
    Offset off = OffsetOf(p, t);
    Segment s{p, t, off};
    if (has_previous_) Join(previous_, s);
    SegmentPolygon(s);
    if (!has_segment_) {
      first_ = s;
      has_segment_ = true;
    }
    last_ = s;
    // A zero-length segment has no direction to join from, so it is never kept as previous_.
    has_previous_ = !(p == t);
    if (has_previous_) previous_ = s;
    current_ = t;
  }

  void Close() {
    if (!(current_ == start_)) Line(start_);
    // The join at the first point, between the segment that ended there and the first.
    if (has_segment_ && has_previous_ && !(first_.from == first_.to)) Join(previous_, first_);
    // Clearing these flags keeps Caps from capping a closed subpath when the next move or the end
    // arrives.
    open_ = false;
    has_previous_ = false;
    has_segment_ = false;
    current_ = start_;
  }

  void End() {
    Caps();
    out_.End();
  }

 private:
  void Caps() {
    // A move with no line after it has no segment, so it gets no caps.
    if (!open_ || !has_segment_) return;
    // Each cap takes the offset of the segment leading away from its end into the path.
    Cap(start_, OffsetOf(first_.from, first_.to), jc_.start_cap);
    Cap(last_.to, OffsetOf(last_.to, last_.from), jc_.end_cap);
    has_segment_ = false;
  }

  // Whether nothing drawn around p (within the reach of caps, joins and mitres) can show.
  bool Hidden(Point p) const {
    return visible_ && (p.x < visible_->x0 || p.x > visible_->x1 || p.y < visible_->y0 ||
                        p.y > visible_->y1);
  }

  // Counts the polygon written since `from` (a move, lines, a close) as GDI will be given
  // it; a drawing stops once the object's polygons or points are used up.
  void Counted(uint32_t from) {
    ++polygons_;
    // Three words per move or line and one for the close: a rectangle uses 13 words, and (13 - 4)
    // / 3 + 2 gives 5 points, its four corners and the return to the first.
    points_ += (out_.used() - from - 4) / 3 + 2;
    // Without a visible box the limits are not applied, so the outline is complete.
    if (visible_ && (polygons_ >= kDrawMaxPolygons || points_ >= kDrawMostPoints)) full_ = true;
  }

  void SegmentPolygon(const Segment& s) {
    // Only the polygon is skipped; Line still records the segment, so its joins and caps are
    // judged separately.
    if (visible_ && DrawLineOutside(*visible_, s.from.x, s.from.y, s.to.x, s.to.y)) return;
    // Room is asked for the whole polygon, four points of three words and a close, before any of
    // it is written.
    if (full_ || !out_.Room(13)) return;
    uint32_t from = out_.used();
    out_.Move(s.from.x - s.off.ox, s.from.y + s.off.oy);
    out_.Line(s.to.x - s.off.ox, s.to.y + s.off.oy);
    out_.Line(s.to.x + s.off.ox, s.to.y - s.off.oy);
    out_.Line(s.from.x + s.off.ox, s.from.y - s.off.oy);
    out_.Close();
    Counted(from);
  }

  // The sign of turn tells which side of the corner is open. For (0,0), (100,0), (100,100) turn is
  // -10000 and sign is 1; with half_ 10 the outer points are o1 (100,-10) and o2 (110,0). Doubles
  // hold products that could overflow 64-bit integers.
  void Join(const Segment& s1, const Segment& s2) {
    Point q = s1.from, p = s1.to, t = s2.to;
    if (Hidden(p)) return;
    double turn =
        (double(p.y) - q.y) * (double(t.x) - q.x) - (double(p.x) - q.x) * (double(t.y) - q.y);
    // The three points lie on one line, which includes a second segment of zero length.
    if (turn == 0) return;
    int sign = turn > 0 ? -1 : 1;
    Point o1{p.x + sign * s1.off.ox, p.y - sign * s1.off.oy};
    Point o2{p.x + sign * s2.off.ox, p.y - sign * s2.off.oy};
    switch (jc_.join) {
      case 0:
        Mitre(s1, s2, o1, o2, sign);
        break;
      case 1:
        Circle(p);
        break;
      // Join value 3, which a style word can hold, is also drawn as a bevel.
      default:
        Bevel(p, o1, o2);
        break;
    }
  }

  void Bevel(Point p, Point o1, Point o2) {
    if (full_ || !out_.Room(10)) return;
    uint32_t from = out_.used();
    out_.Move(p.x, p.y);
    out_.Line(o1.x, o1.y);
    out_.Line(o2.x, o2.y);
    out_.Close();
    Counted(from);
  }

  // Intersects the two outer edges, with u as the position along the first. In the corner worked
  // in Join, the edges run (0,-10) to (100,-10) and (110,0) to (110,100), so u is 1.1 and the tip
  // (110,-10), at a truncated distance of 14 from the corner.
  void Mitre(const Segment& s1, const Segment& s2, Point o1, Point o2, int sign) {
    // The outer offset lines: each segment shifted to the outside of the corner.
    double ax = double(s1.from.x) + sign * s1.off.ox, ay = double(s1.from.y) - sign * s1.off.oy;
    double bx = o1.x, by = o1.y;
    double cx = o2.x, cy = o2.y;
    double dx = double(s2.to.x) + sign * s2.off.ox, dy = double(s2.to.y) - sign * s2.off.oy;
    double r1x = bx - ax, r1y = by - ay, r2x = dx - cx, r2y = dy - cy;
    double det = r1x * r2y - r1y * r2x;
    // Nearly parallel edges have no usable crossing, and dividing by det would throw the tip far
    // away; no join is drawn.
    if (std::fabs(det) < 0.0001) return;
    double u = ((cx - ax) * r2y - (cy - ay) * r2x) / det;
    double ix = ax + u * r1x, iy = ay + u * r1y;
    Point p = s1.to;
    double g = std::trunc(std::sqrt((ix - p.x) * (ix - p.x) + (iy - p.y) * (iy - p.y)));
    // The limit is an absolute distance, not a ratio to the line width.
    if (g == 0 || g > kDrawMitreLimit) {
      Bevel(p, o1, o2);
      return;
    }
    if (full_ || !out_.Room(13)) return;
    uint32_t from = out_.used();
    out_.Move(p.x, p.y);
    out_.Line(o1.x, o1.y);
    out_.Line(static_cast<int32_t>(std::trunc(ix)), static_cast<int32_t>(std::trunc(iy)));
    out_.Line(o2.x, o2.y);
    out_.Close();
    Counted(from);
  }

  void Cap(Point a, Offset o, uint8_t kind) {
    if (Hidden(a) || full_) return;
    uint32_t from = out_.used();
    switch (kind) {
      case 1:
        // Circle does its own counting, so Counted must not be called again here.
        Circle(a);
        break;
      case 2:
        if (!out_.Room(13)) return;
        out_.Move(a.x - o.ox, a.y + o.oy);
        // Since o points into the path, subtracting (oy, ox) moves the edge outwards by half the
        // line width.
        out_.Line(a.x - o.ox - o.oy, a.y + o.oy - o.ox);
        out_.Line(a.x + o.ox - o.oy, a.y - o.oy - o.ox);
        out_.Line(a.x + o.ox, a.y - o.oy);
        out_.Close();
        Counted(from);
        break;
      // The sizes are sixteenths of the full width but o is half of it, hence a shift by 3 rather
      // than 4. With half_ 8 and a length of 16, the tip lies 8 * 16 / 8 = 16 beyond the end, one
      // full width. The products are taken in 64 bits.
      case 3: {
        if (!out_.Room(10)) return;
        int64_t tw = jc_.triangle_width, tl = jc_.triangle_length;
        auto sh = [](int64_t v) { return static_cast<int32_t>(v >> 3); };
        out_.Move(a.x + sh(o.ox * tw), a.y - sh(o.oy * tw));
        out_.Line(a.x - sh(o.oy * tl), a.y - sh(o.ox * tl));
        out_.Line(a.x - sh(o.ox * tw), a.y + sh(o.oy * tw));
        out_.Close();
        Counted(from);
        break;
      }
      default:
        break;  // butt
    }
  }

  // Four cubic quarters, each starting where the last ended. With radius 100, k is 55. The number
  // of flattened points is not known beforehand, so no Room is asked for the whole shape.
  void Circle(Point centre) {
    int32_t c = radius_;
    int32_t k = static_cast<int32_t>(std::trunc(kCircle * c));
    int32_t x = centre.x, y = centre.y;
    if (full_) return;
    uint32_t from = out_.used();
    if (!out_.Move(x + c, y)) return;
    const int32_t quarters[4][6] = {
        {x + c, y - k, x + k, y - c, x, y - c},
        {x - k, y - c, x - c, y - k, x - c, y},
        {x - c, y + k, x - k, y + c, x, y + c},
        {x + k, y + c, x + c, y + k, x + c, y},
    };
    int32_t start[2] = {x + c, y};
    for (const auto& q : quarters) {
      if (!DrawFlattenCurve(start, q, tolerance_, &out_)) return;
      start[0] = q[4];
      start[1] = q[5];
    }
    out_.Close();
    Counted(from);
  }

  PathWriter out_;
  DrawJoinCap jc_;
  int32_t tolerance_;
  // Borrowed, so the box must outlive this object; null means nothing is left out.
  const DrawBox* visible_;
  int32_t half_ = 0;
  int32_t radius_ = 0;
  Point start_, current_;
  // previous_ feeds the next join, first_ the start cap and the closing join, last_ the end cap.
  Segment previous_, first_, last_;
  bool has_previous_ = false;
  bool has_segment_ = false;
  bool open_ = false;
  uint32_t polygons_ = 0, points_ = 0;
  bool full_ = false;
};

int32_t Word(const int32_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Leaves a lone end tag, so that a failed call does not hand back a partial outline.
void Empty(DrawPathBuffer* out) {
  if (out->Reserve(1, kGrowth)) out->words()[0] = kDrawPathEnd;
}

}  // namespace

// Style 0x2010001E gives join 2, end cap 3, start cap 1, triangle width 16 and length 32. The end
// cap sits in lower bits than the start cap.
DrawJoinCap DrawJoinCapFromStyle(uint32_t style) {
  DrawJoinCap jc = kDrawDefaultJoinCap;
  jc.join = static_cast<uint8_t>(style & 3);
  jc.start_cap = static_cast<uint8_t>((style >> 4) & 3);
  jc.end_cap = static_cast<uint8_t>((style >> 2) & 3);
  jc.triangle_width = static_cast<int32_t>((style >> 16) & 0xFF);
  jc.triangle_length = static_cast<int32_t>((style >> 24) & 0xFF);
  return jc;
}

bool DrawThickenPath(PathWords source, DrawPathBuffer* out, int32_t width,
                     const DrawJoinCap& join_cap, int32_t tolerance, DrawError* error,
                     const DrawBox* visible) {
  Thickener t(out, width, join_cap, tolerance, visible);
  uint32_t at = 0;
  while (at < source.count && t.ok() && !t.full()) {
    int32_t tag = Word(source.words + at);
    if (tag == kDrawPathEnd) break;
    // A move or line cut off before its two coordinates fails this test and is reported below as
    // an unknown command.
    if ((tag == kDrawPathMove || tag == kDrawPathLine) && source.count - at >= 3) {
      Point p{Word(source.words + at + 1), Word(source.words + at + 2)};
      if (tag == kDrawPathMove)
        t.Move(p);
      else
        t.Line(p);
      at += 3;
    } else if (tag == kDrawPathClose) {
      t.Close();
      at += 1;
    } else if (tag == kDrawPathBezier) {
      DrawSetError(error, "Draw_ThickenPath: %s", kQuillonUnexpectedBezier);
      Empty(out);
      return false;
    } else {
      if (error) {
        std::snprintf(error->message, sizeof error->message, "Draw_ThickenPath: %s (%ld @ %ld)",
                      QuillonString(kQuillonUnknownPathCommand), static_cast<long>(tag),
                      static_cast<long>(at) * 4);
      }
      Empty(out);
      return false;
    }
  }
  if (t.ok()) t.End();
  // Checked again because writing the last caps and the end tag can also fail.
  if (!t.ok()) {
    DrawSetError(error, "Draw_ThickenPath: %s", kQuillonOutOfMemory);
    Empty(out);
    return false;
  }
  return true;
}
