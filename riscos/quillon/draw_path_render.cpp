// Path objects on the device context: fills as one PolyPolygon, thin outlines as polylines,
// wide outlines thickened into polygons; also Draw_Stroke and the path boxes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "riscos/quillon/draw_path.h"
#include "riscos/quillon/path_thicken.h"
#include "riscos/quillon/quillon.h"
#include "riscos/quillon/quillon_strings.h"
#include "riscos/quillon/render_pass.h"

namespace {

// The limits come from the shared header, so whatever else uses these names works to the same
// bounds.
constexpr uint32_t kMaxPolygons = kDrawMaxPolygons;
constexpr uint32_t kPointsRefuseAt = kDrawPointsRefuseAt;  // no growth once this many points fit
constexpr int32_t kPointsGrowth = kDrawPointsGrowth;

// Copies the bytes out, so p need not be aligned for an int32_t; path words can start at an offset
// inside an object's raw bytes.
int32_t Word(const int32_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The polygons of a flattened path in the point list and polygon counts.
class Polygons {
 public:
  // Holds a reference to the shared work buffers and writes from their start, so building a second
  // Polygons overwrites the points and counts of the first. Draw one before building the next, as
  // DrawPath_RenderObject does with its fill and its outline.
  explicit Polygons(DrawPathWork& work) : work_(work) {}

  // Fills close an open subpath at the end by repeating its first point; outlines do not.
  void Build(PathWords path, bool close_open_end) {
    uint32_t at = 0;
    int32_t sx = 0, sy = 0;
    bool pending_move = false;  // a move that has not started a polygon yet
    bool in_polygon = false;
    while (at < path.count && !full_) {
      int32_t tag = Word(path.words + at);
      if (tag == kDrawPathEnd) break;
      // A move or line needs its tag and two more words. When the path is cut short, the test
      // fails, control reaches the last branch and the walk ends there instead of reading past
      // path.count.
      if (tag == kDrawPathMove && path.count - at >= 3) {
        // A move ends the polygon before it as it stands. Nothing is stored for the move itself
        // yet, so two moves in a row leave no lone point behind.
        Finish(&in_polygon);
        // The shift drops 8 fraction bits and rounds down, also below zero: 640 becomes 2 and -300
        // becomes -2.
        sx = Word(path.words + at + 1) >> 8;
        sy = Word(path.words + at + 2) >> 8;
        pending_move = true;
        at += 3;
      } else if (tag == kDrawPathLine && path.count - at >= 3) {
        // A line may also follow a close with no move between them. The new polygon then starts at
        // sx, sy, the start of the subpath just closed.
        if (pending_move || !in_polygon) {
          Start(sx, sy);
          in_polygon = true;
          pending_move = false;
        }
        Add(Word(path.words + at + 1) >> 8, Word(path.words + at + 2) >> 8);
        at += 3;
      } else if (tag == kDrawPathClose) {
        // A move followed at once by a close still makes a polygon, of two equal points: a move to
        // (2560, 2560) and a close give (10, 10) twice and a count of 2. A close with neither a
        // polygon nor a move before it is skipped.
        if (in_polygon || pending_move) {
          if (!in_polygon) {
            Start(sx, sy);
            in_polygon = true;
          }
          // Repeats the first point, so that Polyline, which does not close figures itself, draws
          // the last edge too.
          Add(sx, sy);
          Finish(&in_polygon);
          pending_move = false;
        }
        at += 1;
      } else {
        break;  // flattened paths hold nothing else
      }
    }
    // Reached after an end tag, an unknown tag, the end of the words or a full list. In the last
    // case Add does nothing, and Finish still counts the points that did fit.
    if (in_polygon && close_open_end) Add(sx, sy);
    Finish(&in_polygon);
  }

  // Asked of the buffer at each use and not kept, because growing the buffer in Room() may move
  // it. A point takes two words.
  POINT* points() const { return reinterpret_cast<POINT*>(work_.points.words()); }
  int* counts() const { return reinterpret_cast<int*>(work_.counts.words()); }
  uint32_t polygons() const { return polygons_; }

 private:
  // Refusing a polygon sets full_, which also stops the loop in Build: a path with too many
  // polygons is drawn up to the limit and not rejected.
  void Start(int32_t x, int32_t y) {
    if (polygons_ >= kMaxPolygons) {
      full_ = true;
      return;
    }
    open_count_ = 0;
    started_ = true;
    Add(x, y);
  }
  // Points past the limit are dropped without an error. The polygon they belong to keeps the
  // points it has, and its count matches them.
  void Add(int32_t x, int32_t y) {
    if (full_ || !started_) return;
    if (!Room()) {
      full_ = true;
      return;
    }
    POINT* p = points() + used_;
    p->x = x;
    p->y = y;
    ++used_;
    ++open_count_;
  }
  // Capacity is reckoned in points, two words each, and capacity * 2 turns it back into words for
  // Reserve. The refusal limit is tested just when the list is full, so space that is already
  // there gets used up first.
  bool Room() {
    uint32_t capacity = work_.points.capacity_words() / 2;
    if (used_ < capacity) return true;
    if (capacity >= kPointsRefuseAt) return false;
    return work_.points.Reserve((capacity * 2) + kPointsGrowth / 4, kPointsGrowth, true);
  }
  // Records the size of the open polygon and gets ready for the next. Polygons are found later by
  // adding up the counts from the start of the list, so counts must stay in the order of the
  // points. Calling it with no polygon open changes nothing but the flags.
  void Finish(bool* in_polygon) {
    if (started_ && open_count_ > 0 && polygons_ < kMaxPolygons &&
        polygons_ < work_.counts.capacity_words()) {
      counts()[polygons_++] = static_cast<int>(open_count_);
    }
    started_ = false;
    open_count_ = 0;
    *in_polygon = false;
  }

  DrawPathWork& work_;
  // Points written for all polygons so far, and so the index of the next free one; open_count_
  // covers just the polygon being built.
  uint32_t used_ = 0;
  uint32_t polygons_ = 0;
  uint32_t open_count_ = 0;
  bool started_ = false;
  // Nothing clears this once it is set, so an object that has run full takes no more points.
  bool full_ = false;
};

// Fills with the brush and pen the caller has selected. A single PolyPolygon call lets the fill
// mode see all polygons together, which is what cuts holes. If that call fails, the polygons are
// filled one at a time, and an inner one is then painted over instead of left open.
void FillPolygons(HDC dc, const Polygons& p, int mode) {
  if (p.polygons() == 0) return;
  int old_mode = SetPolyFillMode(dc, mode);
  if (!PolyPolygon(dc, p.points(), p.counts(), static_cast<int>(p.polygons()))) {
    const POINT* at = p.points();
    for (uint32_t i = 0; i < p.polygons(); ++i) {
      Polygon(dc, at, p.counts()[i]);
      at += p.counts()[i];
    }
  }
  SetPolyFillMode(dc, old_mode);
}

// One call per polygon with whatever pen is selected. A lone point draws nothing, but at still has
// to step over it to stay in line with the counts.
void DrawPolylines(HDC dc, const Polygons& p) {
  const POINT* at = p.points();
  for (uint32_t i = 0; i < p.polygons(); ++i) {
    int n = p.counts()[i];
    if (n >= 2) Polyline(dc, at, n);
    at += n;
  }
}

// The polylines drawn with a solid pen of our own, in one call: stroked at once, an opaque
// solid pen leaves the same pixels as one call each, at a fraction of the cost.
void DrawSolidPolylines(HDC dc, const Polygons& p) {
  std::vector<DWORD> counts;
  std::vector<POINT> kept;  // only once a lone point has to be left out
  bool compact = false;
  const POINT* at = p.points();
  for (uint32_t i = 0; i < p.polygons(); ++i) {
    const int n = p.counts()[i];
    // PolyPolyline needs at least two points in each line, so a lone point must go from both
    // lists. The first one found copies all points before it, and later lines are appended. With
    // counts 3, 1, 2 the kept list has 5 points and the counts become 3, 2. Without lone points
    // nothing is copied.
    if (n < 2 && !compact) {
      kept.assign(static_cast<const POINT*>(p.points()), at);
      compact = true;
    }
    if (n >= 2) {
      counts.push_back(DWORD(n));
      if (compact) kept.insert(kept.end(), at, at + n);
    }
    at += n;
  }
  if (counts.empty()) return;
  if (!PolyPolyline(dc, compact ? kept.data() : p.points(), counts.data(), DWORD(counts.size())))
    DrawPolylines(dc, p);
}

// Selects a pen and brush for the life of the object and deletes what it made.
class Tools {
 public:
  // The own flags say which tools to delete. Pass false for stock objects and true for a pen or
  // brush created for this call, which then belongs to this object.
  Tools(HDC dc, HPEN pen, HBRUSH brush, bool own_pen, bool own_brush)
      : dc_(dc), pen_(pen), brush_(brush), own_pen_(own_pen), own_brush_(own_brush) {
    old_pen_ = SelectObject(dc, pen);
    old_brush_ = SelectObject(dc, brush);
  }
  // The old tools go back first, because GDI does not delete a pen or brush that is still selected
  // into a DC.
  ~Tools() {
    SelectObject(dc_, old_pen_);
    SelectObject(dc_, old_brush_);
    if (own_pen_) DeleteObject(pen_);
    if (own_brush_) DeleteObject(brush_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  bool own_pen_, own_brush_;
  HGDIOBJ old_pen_ = nullptr, old_brush_ = nullptr;
};

// Scales a line width by the matrix, where 65536 stands for 1: with a = 131072 and c = 0 a width
// of 640 becomes 1280. Truncation can give 0, as for width 1 at half scale, and callers then draw
// a thin line. The result can be negative; its limits are symmetric, so its magnitude still fits
// in 32 bits.
int32_t OutlineWidth(const DrawTransform& m, int32_t width) {
  double w = std::trunc((double(m.a) + m.c) * width / 65536.0);
  return w > 2147483647.0 ? 2147483647 : w < -2147483647.0 ? -2147483647 : static_cast<int32_t>(w);
}

void NoMemory(DrawError* error) {
  if (!error) return;
  error->code = 1;
  std::snprintf(error->message, sizeof error->message, "Not enough memory to draw object");
}

// Rounds down to a multiple of 3 for positive values: 100 becomes 99, and 4, the smallest flatness
// a render pass sets, becomes 3.
int32_t WorkingTolerance(int32_t flatness) {
  return 3 * (flatness / 3);
}

// Reads a pattern laid out as start, count and then the lengths. The lengths are pointed to and
// not copied, so the dash words must outlive the result. A null dash gives the default pattern.
DashPattern PatternAt(const int32_t* dash) {
  DashPattern p;
  if (!dash) return p;
  p.start = Word(dash);
  p.count = Word(dash + 1);
  p.lengths = dash + 2;
  return p;
}

int32_t Clamp(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

DrawBox DrawOutlineReach(HDC dc, int32_t width, const DrawJoinCap& join_cap) {
  RECT clip;
  // With no clip box to go by, the box covers the whole 32-bit range, so nothing counts as out of
  // sight.
  if (!dc || GetClipBox(dc, &clip) == ERROR) return {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // Square caps reach a half width along and across, triangles up to 32 half widths, mitre
  // tips kDrawMitreLimit from their corner, thin pens a pixel.
  int64_t longest = std::max(join_cap.triangle_width, join_cap.triangle_length);
  // The width can be negative after OutlineWidth, hence the absolute value. With a longest side of
  // 16 and a width of 640 the first term is 640 * 4 = 2560. The last 512 is two pixels at 256
  // units each. The sums are done in 64 bits, since a clip edge times 256 may not fit in 32 before
  // Clamp.
  int64_t reach = std::llabs(int64_t{width}) * (2 + longest / 8) + kDrawMitreLimit + 512;
  return {Clamp(int64_t{clip.left} * 256 - reach), Clamp(int64_t{clip.top} * 256 - reach),
          Clamp(int64_t{clip.right} * 256 + reach), Clamp(int64_t{clip.bottom} * 256 + reach)};
}

// Works in stages that pass the path between two buffers: transformed into A, flattened into B,
// filled from B, dashed back into A, then thickened into whichever buffer the source is not in. A
// stage may overwrite a buffer as soon as no later stage reads it, so moving one means checking
// who still needs A or B.
BOOL DrawPath_RenderObject(DrawBytes object, DrawError* error) {
  DrawRenderPass& pass = DrawCurrentPass();
  DrawPathWork& work = DrawPathWorkBuffers();
  uint32_t elements_at = DrawPathElementsAt(object);
  // An object that cannot be drawn counts as done and returns TRUE; FALSE is kept for a failure on
  // the way.
  if (!work.ready || !pass.dc || object.size < sizeof(DrawPathObject) || elements_at == 0) {
    return TRUE;
  }
  uint32_t fill = static_cast<uint32_t>(DrawGetWord(object.data + 24));
  uint32_t outline = static_cast<uint32_t>(DrawGetWord(object.data + 28));
  int32_t width = DrawGetWord(object.data + 32);
  uint32_t style = static_cast<uint32_t>(DrawGetWord(object.data + 36));
  // With draw_transparent set, a colour of kDrawNone is painted like any other instead of
  // switching its part off.
  bool want_fill = fill != kDrawNone || pass.draw_transparent;
  bool want_outline = outline != kDrawNone || pass.draw_transparent;
  if (!want_fill && !want_outline) return TRUE;
  // The elements are part of the object, so its size in words, plus one, bounds what the transform
  // step has to hold.
  if (!work.a.Reserve(object.size / 4 + 1, 0)) {
    if (error) error->code = 1;
    DrawSetError(error, "Draw_RenderPath: %s", kQuillonOutOfMemory);
    return FALSE;
  }
  PathWords elements{reinterpret_cast<const int32_t*>(object.data + elements_at),
                     (object.size - elements_at) / 4};
  PathWriter a(&work.a, 8192);
  DrawTransformPathInto(elements, &pass.transform, &a);
  int32_t tolerance = WorkingTolerance(pass.flatness);
  PathWriter b(&work.b, 8192);
  // Just running out of memory stops the object here. After any other flattening result the
  // drawing goes on with what B holds.
  if (!a.ok() || DrawFlattenInto(a.View(), tolerance, false, &b) == FlattenResult::kNoMemory) {
    if (error) error->code = 1;
    DrawSetError(error, "Draw_RenderPath: %s", kQuillonOutOfMemory);
    return FALSE;
  }
  HDC dc = pass.dc;
  if (want_fill && !pass.no_fill) {
    Polygons polygons(work);
    polygons.Build(b.View(), true);
    // The null pen keeps the fill from drawing an edge; the outline is handled separately below.
    // The brush is deleted when this block ends.
    Tools tools(dc, GetStockObject(NULL_PEN), CreateSolidBrush(DrawConvertColour(fill)), false,
                true);
    COLORREF old_bk = SetBkColor(dc, 0xFFFFFF);
    int old_mode = SetBkMode(dc, OPAQUE);
    FillPolygons(dc, polygons, (style & kDrawStyleEvenOdd) ? ALTERNATE : WINDING);
    SetBkColor(dc, old_bk);
    SetBkMode(dc, old_mode);
  }
  if (!want_outline || pass.no_outline) return TRUE;
  PathWords source = b.View();
  bool source_is_a = false;
  // The transformed path in A has served its purpose once B holds the flattened one, so the dashes
  // can go there.
  PathWriter dashed(&work.a, 8192);
  COLORREF colour = DrawConvertColour(outline);
  int32_t w = OutlineWidth(pass.transform, width);
  DrawJoinCap join_cap = DrawJoinCapFromStyle(style);
  // The box has the units of the transformed path, 256 to a pixel. A thin outline counts as width
  // 0, as its real width plays no part in what is drawn.
  DrawBox visible = DrawOutlineReach(dc, pass.thin_outline ? 0 : w, join_cap);
  if ((style & kDrawStyleDashed) || pass.in_dash_group) {
    DashPattern pattern;
    // Inside a dash group the group's pattern replaces the object's own, and it applies to objects
    // without the dashed style as well.
    if (pass.in_dash_group) {
      pattern = PatternAt(kDrawGroupDash);
    } else {
      pattern.start = DrawGetWord(object.data + 40);
      pattern.count = DrawGetWord(object.data + 44);
      pattern.lengths = reinterpret_cast<const int32_t*>(object.data + 48);
    }
    // When no dashes are made, source stays the flattened path in B and the outline is drawn
    // unbroken.
    if (DrawDashInto(source, pattern, DrawDashScale(pass.transform), &dashed, &visible)) {
      if (!dashed.ok()) {
        if (error) error->code = 1;
        DrawSetError(error, "Draw_RenderPath: %s", kQuillonOutOfMemory);
        return FALSE;
      }
      source = dashed.View();
      source_is_a = true;
    }
  }
  // Also taken when a small width was truncated to 0 by the scale, so such a line shows one pixel
  // wide and does not vanish.
  if (pass.thin_outline || w == 0) {
    Polygons lines(work);
    lines.Build(source, false);
    Tools tools(dc, CreatePen(PS_SOLID, 1, colour), GetStockObject(NULL_BRUSH), true, false);
    DrawSolidPolylines(dc, lines);
    return TRUE;
  }
  // Thickening reads the source while it writes its result, so the two must be different buffers.
  // With dashes in A the flattened path in B is given up, which is fine because the fill has been
  // drawn already.
  DrawPathBuffer* other = source_is_a ? &work.b : &work.a;
  if (!DrawThickenPath(source, other, w, join_cap, tolerance, error, &visible)) return FALSE;
  // The result comes back in a plain buffer, so its length is found from its words, with the
  // capacity as the bound.
  PathWords thick{other->words(), DrawPathLength(other->words(), other->capacity_words())};
  Polygons polygons(work);
  polygons.Build(thick, true);
  Tools tools(dc, GetStockObject(NULL_PEN), CreateSolidBrush(colour), false, true);
  // Winding keeps places covered more than once filled, as where a thick line crosses itself;
  // ALTERNATE would punch holes there.
  FillPolygons(dc, polygons, WINDING);
  // A fill with the null pen leaves out pixels along the right and bottom edges. Tracing the
  // polygons in the same colour covers them and keeps very narrow parts visible.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  DrawSolidPolylines(dc, polygons);
  // Puts the null pen back so that the new pen can be deleted; Tools then restores the caller's
  // own pen and brush on return.
  SelectObject(dc, old);
  DeleteObject(pen);
  return TRUE;
}

namespace {

// Copies a caller's path into buffer A (bounded by its own end tag) through m.
bool LoadPath(const int32_t* path, const DrawTransform* m, PathWriter* a) {
  // UINT32_MAX / 4 is the largest number of words whose size in bytes fits in 32 bits, so in
  // practice the end tag is what stops the count. A path without one must not be passed in.
  uint32_t length = DrawPathLength(path, UINT32_MAX / 4);
  DrawPathWork& work = DrawPathWorkBuffers();
  if (!work.a.Reserve(length + 1, 0)) return false;
  DrawTransformPathInto({path, length}, m, a);
  return a->ok();
}

void SetEmpty(int32_t box[4]) {
  box[0] = box[1] = kDrawEmptyLow;
  box[2] = box[3] = kDrawEmptyHigh;
}

// The box of a path as it would be drawn at 1:1, for Draw_PathBbox and Draw_SetPathBbox.
BOOL PathBox(PathWords elements, int32_t width, const int32_t* dash, const DrawJoinCap* jc,
             int32_t box[4], DrawError* error) {
  // Set before anything can fail, so an early return leaves the caller an empty box and not stray
  // values.
  SetEmpty(box);
  DrawPathWork& work = DrawPathWorkBuffers();
  bool created = false;
  // Box queries can come outside a render, when the work buffers do not exist. They are then made
  // for this call alone; buffers that were already there are left for their owner to end.
  if (!work.ready) {
    if (!DrawPath_Init()) {
      NoMemory(error);
      return FALSE;
    }
    created = true;
  }
  // Ends the buffers on each way out. It is declared before the writers, so it is destroyed after
  // them.
  struct Release {
    bool created;
    ~Release() {
      if (created) DrawPath_End();
    }
  } release{created};
  PathWriter a(&work.a, 8192);
  if (!work.a.Reserve(elements.count + 1, 0)) {
    NoMemory(error);
    return FALSE;
  }
  DrawTransformPathInto(elements, nullptr, &a);
  PathWriter b(&work.b, 8192);
  DrawFlattenInto(a.View(), 12, false, &b);
  // This writes to the shared pass, and the identity stays there afterwards. A render pass and
  // Draw_Stroke each set their own transform when they start.
  DrawCurrentPass().transform = kDrawIdentity;
  PathWords source = b.View();
  bool source_is_a = false;
  PathWriter dashed(&work.a, 8192);
  // The path is unscaled, so the dash scale is 1. No visible box is passed, because the answer
  // must cover the whole path and not just what a window shows.
  if (dash && DrawDashInto(source, PatternAt(dash), 1.0, &dashed)) {
    if (!dashed.ok()) {
      NoMemory(error);
      return FALSE;
    }
    source = dashed.View();
    source_is_a = true;
  }
  DrawBox result{kDrawEmptyLow, kDrawEmptyLow, kDrawEmptyHigh, kDrawEmptyHigh};
  if (width == 0 || DrawCurrentPass().thin_outline) {
    if (!DrawPathBoxOf(source, &result)) return FALSE;
  } else {
    DrawPathBuffer* other = source_is_a ? &work.b : &work.a;
    // If the outline cannot be thickened, the result is TRUE with the box still empty as set at
    // the top.
    if (!DrawThickenPath(source, other, width, jc ? *jc : kDrawDefaultJoinCap, 12, error))
      return TRUE;
    PathWords thick{other->words(), DrawPathLength(other->words(), other->capacity_words())};
    if (!DrawPathBoxOf(thick, &result)) return FALSE;
  }
  box[0] = result.x0;
  box[1] = result.y0;
  box[2] = result.x1;
  box[3] = result.y1;
  return TRUE;
}

}  // namespace

extern "C" {

// Flag 0x20 asks for a fill and 8 for an outline; either of the two lowest bits selects the
// even-odd rule. No colours are passed: the brush and pen the caller has selected in dc do the
// painting. The work buffers must be ready beforehand, as this function does not create them.
BOOL Draw_Stroke(HDC dc, const int32_t* path, uint32_t flags, const DrawTransform* m,
                 int32_t flatness, int32_t width, const DrawJoinCap* join_cap, const int32_t* dash,
                 DrawError* error) {
  if (!(flags & 0x20) && !(flags & 8)) return TRUE;
  DrawPathWork& work = DrawPathWorkBuffers();
  DrawRenderPass& pass = DrawCurrentPass();
  if (!dc || !path || !work.ready) return FALSE;
  pass.dc = dc;
  // The transform is put in the shared pass because the width and dash scale below are taken from
  // there. It and dc stay set after the return.
  pass.transform = m ? *m : kDrawIdentity;
  PathWriter a(&work.a, 8192);
  if (!LoadPath(path, m, &a)) {
    NoMemory(error);
    return FALSE;
  }
  int32_t tolerance = WorkingTolerance(flatness);
  PathWriter b(&work.b, 8192);
  if (DrawFlattenInto(a.View(), tolerance, false, &b) == FlattenResult::kNoMemory) {
    NoMemory(error);
    return FALSE;
  }
  if ((flags & 0x20) && !pass.no_fill) {
    Polygons polygons(work);
    polygons.Build(b.View(), true);
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
    FillPolygons(dc, polygons, (flags & 3) ? ALTERNATE : WINDING);
    SelectObject(dc, old);
  }
  if ((flags & 8) && !pass.no_outline) {
    PathWords source = b.View();
    bool source_is_a = false;
    PathWriter dashed(&work.a, 8192);
    int32_t w = OutlineWidth(pass.transform, width);
    const DrawJoinCap& jc = join_cap ? *join_cap : kDrawDefaultJoinCap;
    DrawBox visible = DrawOutlineReach(dc, pass.thin_outline ? 0 : w, jc);
    if (dash &&
        DrawDashInto(source, PatternAt(dash), DrawDashScale(pass.transform), &dashed, &visible)) {
      if (!dashed.ok()) {
        NoMemory(error);
        return FALSE;
      }
      source = dashed.View();
      source_is_a = true;
    }
    if (!pass.thin_outline && w != 0) {
      DrawPathBuffer* other = source_is_a ? &work.b : &work.a;
      if (!DrawThickenPath(source, other, w, jc, tolerance, error, &visible)) {
        return TRUE;
      }
      PathWords thick{other->words(), DrawPathLength(other->words(), other->capacity_words())};
      Polygons polygons(work);
      polygons.Build(thick, true);
      // The null pen is in place just for the fill. The caller's pen must be back before the edges
      // are traced with it.
      HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
      FillPolygons(dc, polygons, WINDING);
      SelectObject(dc, old);
      // One call per line here, not DrawSolidPolylines: the pen is the caller's and need not be
      // solid, and the single call matches separate ones just for an opaque solid pen.
      DrawPolylines(dc, polygons);
    } else {
      Polygons lines(work);
      lines.Build(source, false);
      DrawPolylines(dc, lines);
    }
  }
  return TRUE;
}

// The flags have no effect on the result. Without a path the box is set to empty and the call
// returns FALSE.
BOOL Draw_PathBbox(const int32_t* path, uint32_t flags, int32_t width, const int32_t* dash,
                   const DrawJoinCap* join_cap, int32_t box[4], DrawError* error) {
  (void)flags;
  if (!box) return FALSE;
  if (!path) {
    SetEmpty(box);
    return FALSE;
  }
  return PathBox({path, DrawPathLength(path, UINT32_MAX / 4)}, width, dash, join_cap, box, error);
}

BOOL Draw_SetPathBbox(void* object) {
  if (!object) return FALSE;
  auto* bytes = static_cast<uint8_t*>(object);
  int32_t size = DrawGetWord(bytes + 4);
  // The comparison is signed on purpose: an unsigned one would let a negative size through as a
  // huge length. The size word is also the bound for reading the elements, so the object must
  // really be that long.
  if (size < static_cast<int32_t>(sizeof(DrawPathObject))) return FALSE;
  DrawBytes view{bytes, static_cast<uint32_t>(size)};
  uint32_t at = DrawPathElementsAt(view);
  if (at == 0) return FALSE;
  uint32_t style = static_cast<uint32_t>(DrawGetWord(bytes + 36));
  int32_t width = DrawGetWord(bytes + 32);
  DrawJoinCap jc = DrawJoinCapFromStyle(style);
  // The words from byte 40 are the start, count and lengths in the order PatternAt expects.
  const int32_t* dash =
      (style & kDrawStyleDashed) ? reinterpret_cast<const int32_t*>(bytes + 40) : nullptr;
  int32_t box[4];
  DrawError scratch{};
  PathWords elements{reinterpret_cast<const int32_t*>(bytes + at), (view.size - at) / 4};
  if (!PathBox(elements, width, dash, &jc, box, &scratch)) return FALSE;
  // Written just on success; after a failure the object keeps the box it had.
  std::memcpy(bytes + 8, box, sizeof box);
  return TRUE;
}

}  // extern "C"
