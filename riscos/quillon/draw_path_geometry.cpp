// Path geometry: work buffers, transforming, flattening, dashing and boxes of element lists.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "riscos/quillon/draw_matrix.h"
#include "riscos/quillon/draw_path.h"
#include "riscos/quillon/quillon.h"

namespace {

// Words an element takes, tag included; 0 for a tag we do not know.
uint32_t ElementWords(int32_t tag) {
  switch (tag) {
    case kDrawPathEnd:
      return 1;
    case kDrawPathClose:
      return 1;
    case kDrawPathMove:
    case kDrawPathLine:
      return 3;
    case kDrawPathBezier:
      return 7;
    default:
      return 0;
  }
}

int32_t Mid(int32_t a, int32_t b) {
  return static_cast<int32_t>((int64_t{a} + b) >> 1);
}

// Integer subdivision gets stuck on some tiny curves whose halves equal the whole; past
// this depth the rest of the curve is drawn as a line. Each split quarters the error, so
// 16 levels flatten any curve of 32-bit coordinates.
constexpr int kDeepestSplit = 16;

bool Flatten(int64_t x0, int64_t y0, const int32_t c[6], int64_t t, int depth, PathWriter* out) {
  int64_t x1 = c[0], y1 = c[1], x2 = c[2], y2 = c[3], x3 = c[4], y3 = c[5];
  if (depth >= kDeepestSplit ||
      (std::llabs(3 * x1 - 2 * x0 - x3) < t && std::llabs(3 * y1 - 2 * y0 - y3) < t &&
       std::llabs(3 * x2 - 2 * x3 - x0) < t && std::llabs(3 * y2 - 2 * y3 - y0) < t)) {
    return out->Line(c[4], c[5]);
  }
  int32_t l1x = Mid(int32_t(x0), c[0]), l1y = Mid(int32_t(y0), c[1]);
  int32_t hx = Mid(c[0], c[2]), hy = Mid(c[1], c[3]);
  int32_t r2x = Mid(c[2], c[4]), r2y = Mid(c[3], c[5]);
  int32_t l2x = Mid(l1x, hx), l2y = Mid(l1y, hy);
  int32_t r1x = Mid(hx, r2x), r1y = Mid(hy, r2y);
  int32_t mx = Mid(l2x, r1x), my = Mid(l2y, r1y);
  const int32_t left[6] = {l1x, l1y, l2x, l2y, mx, my};
  const int32_t right[6] = {r1x, r1y, r2x, r2y, c[4], c[5]};
  return Flatten(x0, y0, left, t, depth + 1, out) && Flatten(mx, my, right, t, depth + 1, out);
}

double Distance(double dx, double dy) {
  return std::sqrt(dx * dx + dy * dy);
}
int64_t TruncDistance(int64_t dx, int64_t dy) {
  return static_cast<int64_t>(Distance(double(dx), double(dy)));
}

int32_t Word(const int32_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

// --- Work buffers ------------------------------------------------------------------------

bool DrawPathBuffer::Create(int32_t bytes) {
  if (!Draw_AllocBuffer(&buffer_, bytes)) return false;
  if (!Draw_LockBuffer(&buffer_)) {
    Draw_FreeBuffer(&buffer_);
    return false;
  }
  return true;
}

void DrawPathBuffer::Release() {
  Draw_UnlockBuffer(&buffer_);
  Draw_FreeBuffer(&buffer_);
  buffer_ = DrawBuffer{};
}

bool DrawPathBuffer::Reserve(uint32_t words, int32_t step, bool exact) {
  if (!buffer_.handle) return false;
  if (words > kDrawPathBufferLimit / 4) return false;
  uint32_t need = words * 4;
  uint32_t have = static_cast<uint32_t>(buffer_.size);
  if (need <= have) return true;
  // Doubling keeps the copying of a growing buffer linear in what it ends up holding.
  uint32_t grow = std::max<uint32_t>(
      {need - have, static_cast<uint32_t>(std::max(step, 4)), exact ? 0u : have});
  if (have + grow > kDrawPathBufferLimit) grow = kDrawPathBufferLimit - have;
  if (have + grow < need) return false;
  return Draw_ExtendBuffer(&buffer_, static_cast<int32_t>(grow)) != FALSE;
}

DrawPathWork& DrawPathWorkBuffers() {
  static DrawPathWork work;
  return work;
}

extern "C" BOOL DrawPath_Init(void) {
  DrawPathWork& w = DrawPathWorkBuffers();
  if (w.ready) return TRUE;
  bool ok = w.a.Create(131072);
  ok = ok && w.b.Create(131072);
  ok = ok && w.points.Create(65536);
  ok = ok && w.counts.Create(32768);
  if (!ok) {
    w.a.Release();
    w.b.Release();
    w.points.Release();
    w.counts.Release();
    return FALSE;
  }
  w.ready = true;
  return TRUE;
}

extern "C" void DrawPath_End(void) {
  DrawPathWork& w = DrawPathWorkBuffers();
  if (!w.ready) return;
  w.a.Release();
  w.b.Release();
  w.points.Release();
  w.counts.Release();
  w.ready = false;
}

// --- Element lists -----------------------------------------------------------------------

uint32_t DrawPathLength(const int32_t* words, uint32_t limit) {
  uint32_t at = 0;
  while (at < limit) {
    int32_t tag = Word(words + at);
    uint32_t n = ElementWords(tag);
    if (n == 0 || tag == kDrawPathEnd) return at + 1;
    if (n > limit - at) return limit;
    at += n;
  }
  return limit;
}

uint32_t DrawTransformPathInto(PathWords source, const DrawTransform* m, PathWriter* out) {
  uint32_t at = 0;
  while (at < source.count) {
    int32_t tag = Word(source.words + at);
    uint32_t n = ElementWords(tag);
    if (tag == kDrawPathEnd || n == 0 || n > source.count - at) break;
    int32_t p[6];
    for (uint32_t i = 1; i < n; ++i) p[i - 1] = Word(source.words + at + i);
    for (uint32_t i = 0; i + 1 < n; i += 2) {
      if (m) Draw_TransformPoint(p + i, p + i, m);
    }
    bool ok = tag == kDrawPathClose    ? out->Close()
              : tag == kDrawPathBezier ? out->Bezier(p)
              : tag == kDrawPathMove   ? out->Move(p[0], p[1])
                                       : out->Line(p[0], p[1]);
    if (!ok) return out->used();
    at += n;
  }
  out->End();
  return out->used();
}

bool DrawFlattenCurve(const int32_t p0[2], const int32_t c[6], int32_t tolerance, PathWriter* out) {
  // A tolerance below the smallest a caller can name would split every curve to the limit.
  return Flatten(p0[0], p0[1], c, std::max(tolerance, 3), 0, out);
}

FlattenResult DrawFlattenInto(PathWords source, int32_t tolerance, bool close_open,
                              PathWriter* out) {
  uint32_t at = 0;
  int32_t current[2] = {0, 0}, start[2] = {0, 0};
  bool open = false, first_move = true;
  while (at < source.count) {
    int32_t tag = Word(source.words + at);
    uint32_t n = ElementWords(tag);
    if (tag == kDrawPathEnd) break;
    if (n == 0 || n > source.count - at) {
      out->Reset();
      out->End();
      return out->ok() ? FlattenResult::kUnknownTag : FlattenResult::kNoMemory;
    }
    int32_t p[6];
    for (uint32_t i = 1; i < n; ++i) p[i - 1] = Word(source.words + at + i);
    switch (tag) {
      case kDrawPathMove:
        if (close_open && !first_move && open) out->Close();
        first_move = false;
        out->Move(p[0], p[1]);
        current[0] = start[0] = p[0];
        current[1] = start[1] = p[1];
        open = false;
        break;
      case kDrawPathLine:
        out->Line(p[0], p[1]);
        current[0] = p[0];
        current[1] = p[1];
        open = true;
        break;
      case kDrawPathBezier:
        DrawFlattenCurve(current, p, tolerance, out);
        current[0] = p[4];
        current[1] = p[5];
        open = true;
        break;
      case kDrawPathClose:
        out->Close();
        current[0] = start[0];
        current[1] = start[1];
        open = false;
        break;
    }
    if (!out->ok()) return FlattenResult::kNoMemory;
    at += n;
  }
  if (close_open && open) out->Close();
  out->End();
  return out->ok() ? FlattenResult::kOk : FlattenResult::kNoMemory;
}

// --- Dashing -------------------------------------------------------------------------------

double DrawDashScale(const DrawTransform& m) {
  double a = m.a / 65536.0, b = m.b / 65536.0;
  return b == 0 ? std::fabs(a) : std::sqrt(a * a + b * b);
}

bool DrawLineOutside(const DrawBox& box, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  return (ax < box.x0 && bx < box.x0) || (ax > box.x1 && bx > box.x1) ||
         (ay < box.y0 && by < box.y0) || (ay > box.y1 && by > box.y1);
}

namespace {

// The part [t0, t1] of the line from a to b inside box; false when none is.
bool ClipLine(const DrawBox& box, double ax, double ay, double bx, double by, double* t0,
              double* t1) {
  *t0 = 0;
  *t1 = 1;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - box.x0, box.x1 - ax, ay - box.y0, box.y1 - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > *t1) return false;
      if (r > *t0) *t0 = r;
    } else {
      if (r < *t0) return false;
      if (r < *t1) *t1 = r;
    }
  }
  return true;
}

// Whether the subpath whose elements start at `at` ends with a close.
bool ClosesBeforeMove(PathWords source, uint32_t at) {
  while (at < source.count) {
    int32_t tag = Word(source.words + at);
    uint32_t n = ElementWords(tag);
    if (tag == kDrawPathClose) return true;
    if (tag == kDrawPathEnd || tag == kDrawPathMove || n == 0) return false;
    at += n;
  }
  return false;
}

}  // namespace

namespace {

// Walks a flattened path through a dash pattern, writing the dashes. The pen goes through
// two phases on each subpath: the start offset (drawn solid, as the pattern has not begun)
// and then the pattern's elements in turn, down (drawn) and up (moved over).
class Dasher {
 public:
  Dasher(std::vector<int64_t> length, int64_t period, int64_t offset, PathWriter* out,
         const DrawBox* visible)
      : m_length(std::move(length)),
        m_n(static_cast<int32_t>(m_length.size())),
        m_period(period),
        m_offset(offset),
        m_out(out),
        m_visible(visible) {}

  void Run(PathWords source);

 private:
  void StartSubpath(PathWords source, uint32_t at);
  void ClosePath();
  void DashOrStep(int32_t tx, int32_t ty);
  void NextElement();
  bool Move(int32_t x, int32_t y);
  bool Line(int32_t x, int32_t y);
  bool Emit(bool down, int32_t x, int32_t y) { return down ? Line(x, y) : Move(x, y); }
  // Dashes the line from the pen to (tx, ty).
  void DashLine(int32_t tx, int32_t ty);
  // The start-offset phase of DashLine; answers true when the whole line was used.
  bool WalkOffset(int32_t tx, int32_t ty, int64_t& d);
  // The pattern phase of DashLine.
  void WalkPattern(int32_t tx, int32_t ty, int64_t d);
  // Moves the pen to (tx, ty) through the pattern as DashLine would, drawing nothing:
  // whole periods at once, so a line far outside costs no more than a short one.
  void StepOver(int32_t tx, int32_t ty);

  const std::vector<int64_t> m_length;
  const int32_t m_n;
  const int64_t m_period;
  const int64_t m_offset;
  PathWriter* const m_out;
  const DrawBox* const m_visible;

  int64_t m_travelled = 0, m_remaining = 0;
  int32_t m_index = 0;
  bool m_down = true;
  int32_t m_px = 0, m_py = 0, m_sx = 0, m_sy = 0;
  uint32_t m_dashes = 0;
  // Dash steps walked one by one; past this the pattern is stepped over in whole periods.
  double m_budget = 1 << 18;
  // Whether the current subpath may lose what cannot show: a closed one may not, as its
  // close runs back to the last dash's own start.
  bool m_elide = false;
  bool m_afterMove = false;
  int32_t m_lx = 0, m_ly = 0;  // the last point written
};

void Dasher::NextElement() {
  if (m_index == m_n - 1) {
    m_index = 0;
    m_down = true;
  } else {
    ++m_index;
    m_down = !m_down;
  }
  m_remaining = m_length[size_t(m_index)];
}

bool Dasher::Move(int32_t x, int32_t y) {
  m_afterMove = true;
  m_lx = x;
  m_ly = y;
  return m_elide ? m_out->MoveAgain(x, y) : m_out->Move(x, y);
}

bool Dasher::Line(int32_t x, int32_t y) {
  if (m_elide && DrawLineOutside(*m_visible, m_lx, m_ly, x, y)) return Move(x, y);
  if (m_afterMove && ++m_dashes > kDrawMaxDashes) {
    m_out->Fail();
    return false;
  }
  m_afterMove = false;
  m_lx = x;
  m_ly = y;
  return m_out->Line(x, y);
}

bool Dasher::WalkOffset(int32_t tx, int32_t ty, int64_t& d) {
  while (m_travelled < m_offset) {
    int64_t left = m_offset - m_travelled;
    if (left >= d) {
      Line(tx, ty);
      m_travelled += d;
      return true;
    }
    int32_t qx = static_cast<int32_t>(m_px + (int64_t{tx} - m_px) * left / d);
    int32_t qy = static_cast<int32_t>(m_py + (int64_t{ty} - m_py) * left / d);
    if (qx == m_px && qy == m_py) return true;
    Line(qx, qy);
    int64_t rest = TruncDistance(int64_t{tx} - qx, int64_t{ty} - qy);
    m_travelled += d - rest;
    m_px = qx;
    m_py = qy;
    d = rest;
  }
  return false;
}

void Dasher::WalkPattern(int32_t tx, int32_t ty, int64_t d) {
  while (m_out->ok()) {
    if (m_remaining != 0) {
      if (m_remaining >= d) {
        Emit(m_down, tx, ty);
        m_travelled += d;
        m_remaining -= d;
        return;
      }
      double f = double(m_remaining) / double(d);
      int32_t qx = static_cast<int32_t>(m_px + std::llround((int64_t{tx} - m_px) * f));
      int32_t qy = static_cast<int32_t>(m_py + std::llround((int64_t{ty} - m_py) * f));
      Emit(m_down, qx, qy);
      int64_t rest = TruncDistance(int64_t{tx} - qx, int64_t{ty} - qy);
      m_travelled += d - rest;
      m_px = qx;
      m_py = qy;
      d = rest;
    }
    NextElement();
  }
}

void Dasher::DashLine(int32_t tx, int32_t ty) {
  int64_t d = TruncDistance(int64_t{tx} - m_px, int64_t{ty} - m_py);
  if (d == 0) {
    // A line of no length only keeps the pen where it is.
    Emit(m_travelled < m_offset || m_down, tx, ty);
  } else if (!WalkOffset(tx, ty, d)) {
    WalkPattern(tx, ty, d);
  }
  m_px = tx;
  m_py = ty;
}

void Dasher::StepOver(int32_t tx, int32_t ty) {
  int64_t d = TruncDistance(int64_t{tx} - m_px, int64_t{ty} - m_py);
  if (m_travelled < m_offset) {
    int64_t left = std::min(m_offset - m_travelled, d);
    m_travelled += left;
    d -= left;
  }
  while (d > 0) {
    if (m_remaining != 0) {
      int64_t used = std::min(m_remaining, d);
      m_travelled += used;
      m_remaining -= used;
      d -= used;
      if (d == 0) break;
    }
    if (d / 2 > m_period) {
      // One period brings the pattern back to where it was; keep one to step for real.
      int64_t skip = (d / m_period - 1) * m_period;
      m_travelled += skip;
      d -= skip;
    }
    NextElement();
  }
  if (m_travelled > (int64_t{1} << 62)) m_travelled = int64_t{1} << 62;
  Move(tx, ty);
  m_px = tx;
  m_py = ty;
}

void Dasher::StartSubpath(PathWords source, uint32_t at) {
  m_px = m_sx = Word(source.words + at + 1);
  m_py = m_sy = Word(source.words + at + 2);
  m_elide = m_visible && !ClosesBeforeMove(source, at + 3);
  Move(m_px, m_py);
  m_travelled = 0;
  m_index = m_n - 1;
  m_down = true;
  m_remaining = 0;
}

void Dasher::ClosePath() {
  m_out->Close();
  m_afterMove = false;
  m_lx = m_sx;
  m_ly = m_sy;
  m_px = m_sx;
  m_py = m_sy;
}

// Within the step budget a line is dashed in full; past it only its visible part is, and
// the rest stepped over.
void Dasher::DashOrStep(int32_t tx, int32_t ty) {
  double t0 = 0, t1 = 1;
  // Steps of this line, one per pattern element passed (and one to spare).
  double steps =
      (Distance(double(tx) - m_px, double(ty) - m_py) / double(m_period) + 1) * double(m_n) + 1;
  if (!m_visible || steps <= m_budget) {
    m_budget -= steps;
    DashLine(tx, ty);
    return;
  }
  if (!ClipLine(*m_visible, m_px, m_py, tx, ty, &t0, &t1)) {
    StepOver(tx, ty);
    return;
  }
  auto along = [&](double t, int32_t* x, int32_t* y) {
    *x = static_cast<int32_t>(std::llround(m_px + (double(tx) - m_px) * t));
    *y = static_cast<int32_t>(std::llround(m_py + (double(ty) - m_py) * t));
  };
  int32_t x0, y0, x1, y1;
  along(t0, &x0, &y0);
  along(t1, &x1, &y1);
  if (t0 > 0) StepOver(x0, y0);
  if (t1 < 1) {
    DashLine(x1, y1);
    StepOver(tx, ty);
  } else {
    DashLine(tx, ty);
  }
}

void Dasher::Run(PathWords source) {
  m_index = m_n - 1;
  uint32_t at = 0;
  while (at < source.count && m_out->ok()) {
    int32_t tag = Word(source.words + at);
    uint32_t words = ElementWords(tag);
    if (tag == kDrawPathEnd || words == 0 || words > source.count - at) break;
    if (tag == kDrawPathMove) {
      StartSubpath(source, at);
    } else if (tag == kDrawPathClose) {
      ClosePath();
    } else if (tag == kDrawPathLine) {
      DashOrStep(Word(source.words + at + 1), Word(source.words + at + 2));
    } else {
      // Beziers never reach here: the source is flattened.
      Line(Word(source.words + at + 5), Word(source.words + at + 6));
      m_px = Word(source.words + at + 5);
      m_py = Word(source.words + at + 6);
    }
    at += words;
  }
  m_out->End();
}

}  // namespace

bool DrawDashInto(PathWords source, const DashPattern& dash, double scale, PathWriter* out,
                  const DrawBox* visible) {
  if (dash.count <= 0 || !dash.lengths) return false;
  std::vector<int64_t> length(static_cast<size_t>(dash.count));
  int64_t period = 0;
  for (int32_t i = 0; i < dash.count; ++i) {
    // Negative lengths would walk backwards for ever; they count as 0.
    double l = std::trunc(Word(dash.lengths + i) * scale);
    length[size_t(i)] = l > 0 ? static_cast<int64_t>(std::min(l, 4e18)) : 0;
    period += length[size_t(i)];
    if (period > (int64_t{1} << 62)) period = int64_t{1} << 62;
  }
  // A pattern that covers no distance cannot move along a line: draw the path solid.
  if (period == 0) return false;
  double o_real = std::trunc(dash.start * scale);
  int64_t o = o_real > 0 ? static_cast<int64_t>(std::min(o_real, 4e18)) : 0;
  Dasher(std::move(length), period, o, out, visible).Run(source);
  return true;
}

// --- Boxes -------------------------------------------------------------------------------

bool DrawPathBoxOf(PathWords source, DrawBox* box) {
  auto add = [&](int32_t x, int32_t y) {
    box->x0 = std::min(box->x0, x);
    box->y0 = std::min(box->y0, y);
    box->x1 = std::max(box->x1, x);
    box->y1 = std::max(box->y1, y);
  };
  int32_t cx = 0, cy = 0, sx = 0, sy = 0;
  uint32_t at = 0;
  while (at < source.count) {
    int32_t tag = Word(source.words + at);
    uint32_t n = ElementWords(tag);
    if (tag == kDrawPathEnd) return true;
    if (n == 0 || n > source.count - at || tag == kDrawPathBezier) return false;
    if (tag == kDrawPathMove) {
      cx = sx = Word(source.words + at + 1);
      cy = sy = Word(source.words + at + 2);
    } else if (tag == kDrawPathLine) {
      add(cx, cy);
      cx = Word(source.words + at + 1);
      cy = Word(source.words + at + 2);
      add(cx, cy);
    } else {
      add(cx, cy);
      add(sx, sy);
      cx = sx;
      cy = sy;
    }
    at += n;
  }
  return true;
}

// --- Exports -------------------------------------------------------------------------------

extern "C" {

int32_t Path_HeaderSize(const void* object) {
  const auto* p = static_cast<const uint8_t*>(object);
  if (!p) return 40;
  if (!(p[36] & kDrawStyleDashed)) return 40;
  int32_t n = DrawGetWord(p + 44);
  return 48 + 4 * n;
}

int32_t Draw_TransformPath(const int32_t* source, int32_t* destination, const DrawTransform* m) {
  if (!source) return 0;
  int32_t* out = destination ? destination : const_cast<int32_t*>(source);
  int32_t at = 0;
  for (;;) {
    int32_t tag = Word(source + at);
    uint32_t n = ElementWords(tag);
    if (tag == kDrawPathEnd || n == 0) {
      out[at] = kDrawPathEnd;
      return at;
    }
    out[at] = tag;
    for (uint32_t i = 1; i + 1 < n; i += 2) {
      int32_t p[2] = {Word(source + at + i), Word(source + at + i + 1)};
      if (m) Draw_TransformPoint(p, p, m);
      out[at + i] = p[0];
      out[at + i + 1] = p[1];
    }
    at += static_cast<int32_t>(n);
  }
}

int32_t Draw_FlattenPath(const int32_t* source, int32_t** destination, int32_t tolerance,
                         uint32_t flags) {
  if (!source) return 0;
  DrawPathBuffer buffer;
  if (!buffer.Create(8192)) return 0;
  PathWriter out(&buffer, 8192);
  int32_t t = tolerance == 0 ? 720 : 3 * tolerance;
  // The caller's list runs to its end tag; nothing bounds it but that.
  PathWords words{source, DrawPathLength(source, UINT32_MAX / 4)};
  FlattenResult r = DrawFlattenInto(words, t, (flags & 0x08000000u) != 0, &out);
  int32_t bytes = 0;
  if (r != FlattenResult::kNoMemory) {
    bytes = static_cast<int32_t>((out.used() + 1) * 4);
    if (destination && *destination) std::memcpy(*destination, buffer.words(), size_t(bytes));
  }
  buffer.Release();
  return bytes;
}

}  // extern "C"
