/*
 * Computes where the link between two rectangles starts and ends, its arrowheads and the rectangle
 * enclosing them, and tests points against lines and triangles. CdwLinkLine looks at the
 * horizontal and vertical axes separately, settles the overlapping cases, has CdwArrowHeads fill
 * the triangles and bounds, and then maps the ends back to A and B. The hit tests and the choice
 * of an anchor work on their arguments alone and keep no state.
 */
#include "drawing/draw/link_geometry.h"

#include <algorithm>
#include <cmath>

#include "drawing/draw/draw_services.h"

namespace {

constexpr double kCos30 = 0.8660254;

int32_t Nearest(double v) {
  return static_cast<int32_t>(std::floor(v + 0.5));
}

int32_t Middle(int32_t a, int32_t b) {
  return a + (b - a) / 2;
}

}  // namespace

void CdwArrowHeads(POINT p, POINT q, POINT (&atP)[3], POINT (&atQ)[3], RECT& bounds) {
  const double dx = double(p.x) - q.x;
  const double dy = double(p.y) - q.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Ends in one place give no direction: each triangle collapses to its end, and the divisions by
  // length are avoided.
  if (!(length > 0)) {
    for (auto& pt : atP) pt = p;
    for (auto& pt : atQ) pt = q;
  } else {
    const double f = length / 4;
    const double s = std::min(96.0 / 8, f);
    const double k = s / length;
    const double t = k * dx, v = k * dy;
    // w carries an end to the apex: a quarter of the length plus the triangle's height. For q (0,
    // 0) and p (100, 0), f is 25, s is 12 and B is 35, so atQ becomes (25, -6), (35, 0), (25, 6).
    const double w = (f + kCos30 * s) / length;
    const int32_t B = Nearest(w * dx), D = Nearest(w * dy);
    // The direction scaled to side s and turned 30 degrees each way; taken back from the apex, it
    // gives the two base corners.
    const int32_t M = Nearest(kCos30 * t - 0.5 * v), S = Nearest(kCos30 * v + 0.5 * t);
    const int32_t U = Nearest(kCos30 * t + 0.5 * v), V = Nearest(kCos30 * v - 0.5 * t);
    const POINT aq{q.x + B, q.y + D};
    atQ[0] = POINT{aq.x - M, aq.y - S};
    atQ[1] = aq;
    atQ[2] = POINT{aq.x - U, aq.y - V};
    const POINT ap{p.x - B, p.y - D};
    atP[0] = POINT{ap.x + M, ap.y + S};
    atP[1] = ap;
    atP[2] = POINT{ap.x + U, ap.y + V};
  }
  bounds = RECT{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  for (const POINT* set : {atP, atQ})
    for (int i = 0; i < 3; ++i) {
      bounds.left = std::min(bounds.left, set[i].x);
      bounds.top = std::min(bounds.top, set[i].y);
      bounds.right = std::max(bounds.right, set[i].x);
      bounds.bottom = std::max(bounds.bottom, set[i].y);
    }
  bounds.left -= 1;
  bounds.top -= 1;
  bounds.right += 1;
  bounds.bottom += 1;
}

namespace {

// One axis of the line between two rectangles: answers whether they are apart.
bool AxisEnds(int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2, int32_t& v1, int32_t& v2) {
  // The test is strict, so touching ranges are not apart. For 0..10 and 20..30 the ends are the
  // facing edges 10 and 20.
  if (hi1 < lo2) {
    v1 = hi1;
    v2 = lo2;
    return true;
  }
  if (lo1 > hi2) {
    v1 = lo1;
    v2 = hi2;
    return true;
  }
  // Overlapping ranges take two edges of the same side: the low ones, unless the first range
  // sticks out at its high end only.
  if (lo1 < lo2) {
    v1 = lo1;
    v2 = lo2;
  } else if (hi1 > hi2) {
    v1 = hi1;
    v2 = hi2;
  } else {
    v1 = lo1;
    v2 = lo2;
  }
  return false;
}

// Whether one range holds the other.
bool Holds(int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2) {
  return (lo1 <= lo2 && hi2 <= hi1) || (lo2 <= lo1 && hi1 <= hi2);
}

// Overlapping rectangles: corner to corner, the line would cross both pictures. Where the
// ranges of one axis overlap with neither holding the other, the ends are the facing edges
// of that axis (the one of smaller overlap when both qualify), at the middle of the other
// axis's overlap; one rectangle inside the other keeps its corners.
void OverlapEnds(const RECT& r1, const RECT& r2, int32_t& x1, int32_t& x2, int32_t& y1, int32_t& y2) {
  const bool facesX = !Holds(r1.left, r1.right, r2.left, r2.right);
  const bool facesY = !Holds(r1.top, r1.bottom, r2.top, r2.bottom);
  if (!facesX && !facesY) return;
  const int32_t overlapX = std::min(r1.right, r2.right) - std::max(r1.left, r2.left);
  const int32_t overlapY = std::min(r1.bottom, r2.bottom) - std::max(r1.top, r2.top);
  // On a tie the horizontal axis wins. With x ranges 0..10 and 6..20, x1 is 10 and x2 is 6, so the
  // line spans just the overlap.
  if (facesX && (!facesY || overlapX <= overlapY)) {
    x1 = r1.left < r2.left ? r1.right : r1.left;
    x2 = r1.left < r2.left ? r2.left : r2.right;
    y1 = y2 = Middle(std::max(r1.top, r2.top), std::min(r1.bottom, r2.bottom));
  } else {
    y1 = r1.top < r2.top ? r1.bottom : r1.top;
    y2 = r1.top < r2.top ? r2.top : r2.bottom;
    x1 = x2 = Middle(std::max(r1.left, r2.left), std::min(r1.right, r2.right));
  }
}

}  // namespace

void CdwLinkLine(CdwLinkGeometry& g) {
  const RECT& r1 = g.sourceFirst ? g.a : g.b;
  const RECT& r2 = g.sourceFirst ? g.b : g.a;
  int32_t x1, x2, y1, y2;
  const bool apartX = AxisEnds(r1.left, r1.right, r2.left, r2.right, x1, x2);
  const bool apartY = AxisEnds(r1.top, r1.bottom, r2.top, r2.bottom, y1, y2);
  // Apart on one axis only: on the other axis each end moves to its own rectangle's middle. Apart
  // on both, the facing corners from AxisEnds stand.
  if (apartX && !apartY) {
    y1 = Middle(r1.top, r1.bottom);
    y2 = Middle(r2.top, r2.bottom);
  } else if (apartY && !apartX) {
    x1 = Middle(r1.left, r1.right);
    x2 = Middle(r2.left, r2.right);
  } else if (!apartX && !apartY) {
    OverlapEnds(r1, r2, x1, x2, y1, y2);
  }
  const POINT p{x2, y2}, q{x1, y1};
  POINT atP[3], atQ[3];
  CdwArrowHeads(p, q, atP, atQ, g.bounds);
  // P lies on r2, Q on r1; the arrowhead at an end points to the other end.
  const bool aIsR1 = g.sourceFirst != 0;
  // Whichever rectangle was r1, pointA ends up on a, and forward is the arrowhead near it.
  g.pointA = aIsR1 ? q : p;
  g.pointB = aIsR1 ? p : q;
  for (int i = 0; i < 3; ++i) {
    g.forward[i] = aIsR1 ? atQ[i] : atP[i];
    g.backward[i] = aIsR1 ? atP[i] : atQ[i];
  }
}

float CdwPointDistance(POINT a, POINT b) {
  const float dx = float(a.x) - float(b.x), dy = float(a.y) - float(b.y);
  return std::sqrt(dx * dx + dy * dy);
}

bool CdwPointNearTriangle(POINT p, const POINT (&t)[3]) {
  const float ax = float(t[0].x), ay = float(t[0].y);
  const float bx = float(t[1].x), by = float(t[1].y);
  const float cx = float(t[2].x), cy = float(t[2].y);
  const float d = 2 * ((cy - ay) * bx + (by - cy) * ax + (ay - by) * cx);
  // A collinear triangle has no circumcircle.
  if (d == 0) return false;
  const float a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  // The circumcentre of the triangle. d is four times the signed area; its sign depends on the
  // winding and cancels against that of the numerators.
  const float ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
  const float uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
  const float abx = ax - bx, aby = ay - by;
  const float pux = float(p.x) - ux, puy = float(p.y) - uy;
  return abx * abx + aby * aby > pux * pux + puy * puy;
}

bool CdwPointNearSegment(POINT p, POINT a, POINT b, float x) {
  const float e = CdwPointDistance(a, b);
  if (e == 0) return false;
  const float ax = float(a.x), ay = float(a.y), bx = float(b.x), by = float(b.y);
  const float line =
      std::fabs((by - ay) * float(p.x) - (bx - ax) * float(p.y) - ax * by + bx * ay) / e;
  if (line > x) return false;
  const float mx = (ax + bx) / 2, my = (ay + by) / 2;
  const float dx = float(p.x) - mx, dy = float(p.y) - my;
  // A circle round the middle trims the endless line to the segment. With length 100 and x 3 the
  // point must lie less than 47 from the middle; a segment no longer than 2x has no hit.
  return std::sqrt(dx * dx + dy * dy) < e / 2 - x;
}

void CdwRectAnchorPoint(POINT& out, const RECT& r, int32_t index) {
  const int32_t mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
  switch (index) {
    case 0: out = POINT{r.left, my}; break;
    case 1: out = POINT{mx, r.top}; break;
    case 2: out = POINT{r.right, my}; break;
    case 3: out = POINT{mx, r.bottom}; break;
    case 4: out = POINT{r.left, r.top}; break;
    case 5: out = POINT{r.right, r.top}; break;
    case 6: out = POINT{r.right, r.bottom}; break;
    // Index 7 and every value outside 0 to 6 end here, so out is always set.
    default: out = POINT{r.left, r.bottom}; break;
  }
}

void CdwNearestEdgePoint(const RECT& r, const CdwConnectRecord& record, POINT& out) {
  // Compared with squared distances: an anchor 46341 pixels or more away never replaces index 0.
  // Ties keep the lower index, so an edge middle wins over a corner.
  double best = 2147483647.0;
  int32_t chosen = 0;
  for (int32_t i = 0; i < 8; ++i) {
    POINT anchor;
    CdwRectAnchorPoint(anchor, r, i);
    const double dx = double(anchor.x) - record.pin.x, dy = double(anchor.y) - record.pin.y;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      chosen = i;
    }
  }
  CdwRectAnchorPoint(out, r, chosen);
}
