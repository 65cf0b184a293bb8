// Link lines between rectangles, their arrowheads and the hit tests on them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing/draw/draw_services.h"
#include "drawing/draw/link_geometry.h"

namespace {

double Side(const POINT (&t)[3]) {
  return std::hypot(double(t[0].x - t[1].x), double(t[0].y - t[1].y));
}

// Distance from the end point to the middle of the triangle's base (points 0 and 2).
double BaseDistance(const POINT (&t)[3], POINT end) {
  const double mx = (t[0].x + t[2].x) / 2.0, my = (t[0].y + t[2].y) / 2.0;
  return std::hypot(mx - end.x, my - end.y);
}

TEST(ArrowHeads, SideAndBasePlaceFollowTheLineLength) {
  struct Case {
    POINT p, q;
    double side, base;
  };
  const Case cases[] = {
      {{100, 0}, {0, 0}, 12, 25},    // 100 long: side 96 / 8, base a quarter in
      {{0, 0}, {0, 100}, 12, 25},    // the same upright
      {{20, 0}, {0, 0}, 5, 5},       // 20 long: side a quarter of the length
      {{0, 400}, {0, 0}, 12, 100},
  };
  for (const auto& c : cases) {
    POINT atP[3], atQ[3];
    RECT bounds;
    CdwArrowHeads(c.p, c.q, atP, atQ, bounds);
    EXPECT_NEAR(Side(atP), c.side, 1.0) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(Side(atQ), c.side, 1.0);
    EXPECT_NEAR(BaseDistance(atP, c.p), c.base, 1.0);
    EXPECT_NEAR(BaseDistance(atQ, c.q), c.base, 1.0);
    // Each apex points towards the other end.
    EXPECT_LT(std::hypot(double(atQ[1].x - c.p.x), double(atQ[1].y - c.p.y)),
              std::hypot(double(atQ[0].x - c.p.x), double(atQ[0].y - c.p.y)));
  }
}

TEST(ArrowHeads, EqualEndsGiveDegenerateTrianglesAndTinyBounds) {
  POINT atP[3], atQ[3];
  RECT bounds;
  CdwArrowHeads(POINT{50, 60}, POINT{50, 60}, atP, atQ, bounds);
  for (const POINT& p : atP) EXPECT_TRUE(p.x == 50 && p.y == 60);
  for (const POINT& p : atQ) EXPECT_TRUE(p.x == 50 && p.y == 60);
  EXPECT_EQ(bounds.left, 49);
  EXPECT_EQ(bounds.top, 59);
  EXPECT_EQ(bounds.right, 51);
  EXPECT_EQ(bounds.bottom, 61);
}

TEST(LinkLine, JoinsTheFacingEdgesOfTwoRectangles) {
  struct Case {
    const char* name;
    RECT a, b;
    int32_t sourceFirst;
    POINT pointA, pointB;
  };
  const Case cases[] = {
      {"side by side", {0, 0, 100, 40}, {200, 20, 300, 100}, 1, {100, 20}, {200, 60}},
      {"one above the other", {0, 0, 100, 40}, {20, 100, 80, 140}, 1, {50, 40}, {50, 100}},
      {"diagonal", {0, 0, 100, 40}, {200, 100, 300, 140}, 1, {100, 40}, {200, 100}},
      {"diagonal, target first", {0, 0, 100, 40}, {200, 100, 300, 140}, 0, {100, 40},
       {200, 100}},
      {"nested", {0, 0, 300, 300}, {100, 100, 200, 200}, 1, {0, 0}, {100, 100}},
      // Overlapping boxes join their facing edges across the overlap, not their corners.
      {"overlapping, less across", {0, 0, 100, 100}, {80, 60, 200, 160}, 1, {100, 80}, {80, 80}},
      {"overlapping, less down", {0, 0, 100, 100}, {60, 80, 160, 200}, 1, {80, 100}, {80, 80}},
      {"overlapping, target first", {0, 0, 100, 100}, {80, 60, 200, 160}, 0, {100, 80}, {80, 80}},
      {"overlapping, narrower below", {0, 0, 100, 100}, {20, 80, 80, 200}, 1, {50, 100}, {50, 80}},
      {"overlapping from the right", {80, 60, 200, 160}, {0, 0, 100, 100}, 1, {80, 80}, {100, 80}},
      {"nested, wider on the right", {100, 100, 400, 200}, {100, 120, 200, 180}, 1, {400, 100},
       {200, 120}},
  };
  for (const auto& c : cases) {
    CdwLinkGeometry g;
    g.a = c.a;
    g.b = c.b;
    g.sourceFirst = c.sourceFirst;
    CdwLinkLine(g);
    EXPECT_EQ(g.pointA.x, c.pointA.x) << c.name;
    EXPECT_EQ(g.pointA.y, c.pointA.y) << c.name;
    EXPECT_EQ(g.pointB.x, c.pointB.x) << c.name;
    EXPECT_EQ(g.pointB.y, c.pointB.y) << c.name;
    // The forward arrowhead sits near A, the backward near B.
    EXPECT_LT(std::hypot(double(g.forward[1].x - g.pointA.x), double(g.forward[1].y - g.pointA.y)),
              std::hypot(double(g.forward[1].x - g.pointB.x), double(g.forward[1].y - g.pointB.y)))
        << c.name;
  }
}

// Distance of a point from the line through a and b.
double OffLine(POINT p, POINT a, POINT b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::fabs(dy * (p.x - a.x) - dx * (p.y - a.y)) / std::hypot(dx, dy);
}

// An arrowhead at `from` that points along the line to `to`: its apex (point 1) and the
// middle of its base lie on the line, the apex nearer `to`, the base square to the line a
// quarter of the way along.
void ExpectPointsAlong(const POINT (&t)[3], POINT from, POINT to, const std::string& name) {
  const POINT apex = t[1];
  const double mx = (t[0].x + t[2].x) / 2.0, my = (t[0].y + t[2].y) / 2.0;
  const double length = std::hypot(double(to.x - from.x), double(to.y - from.y));
  EXPECT_LT(OffLine(apex, from, to), 1.0) << name;
  EXPECT_LT(OffLine(POINT{int32_t(std::lround(mx)), int32_t(std::lround(my))}, from, to), 1.5)
      << name;
  EXPECT_NEAR(std::hypot(mx - from.x, my - from.y), length / 4, 1.5) << name;
  EXPECT_LT(std::hypot(double(apex.x - to.x), double(apex.y - to.y)),
            std::hypot(mx - to.x, my - to.y))
      << name;
  const double bx = t[2].x - t[0].x, by = t[2].y - t[0].y;
  EXPECT_LT(std::fabs(bx * (to.x - from.x) + by * (to.y - from.y)) / (std::hypot(bx, by) * length),
            0.1)
      << name;
}

TEST(LinkLine, ArrowheadsPointAlongTheLinkInEveryDirection) {
  const RECT module{1000, 1000, 1100, 1060};
  for (int32_t dx = -2; dx <= 2; ++dx)
    for (int32_t dy = -2; dy <= 2; ++dy) {
      if (dx == 0 && dy == 0) continue;
      const RECT device{module.left + dx * 230, module.top + dy * 170, module.right + dx * 230,
                        module.bottom + dy * 170};
      for (int32_t sourceFirst : {0, 1}) {
        const std::string name = "towards " + std::to_string(dx) + "," + std::to_string(dy) +
                                 (sourceFirst ? ", module first" : ", device first");
        CdwLinkGeometry g;
        g.a = module;
        g.b = device;
        g.sourceFirst = sourceFirst;
        CdwLinkLine(g);
        ExpectPointsAlong(g.forward, g.pointA, g.pointB, name + ", forward");
        ExpectPointsAlong(g.backward, g.pointB, g.pointA, name + ", backward");
      }
    }
}

TEST(LinkHitGeometry, SegmentAndTriangleTests) {
  const POINT a{0, 0}, b{100, 0};
  struct Case {
    POINT p;
    float tolerance;
    bool hit;
  };
  const Case segment[] = {
      {{50, 2}, 5, true},    // on the line
      {{50, 9}, 5, false},   // too far from it
      {{3, 0}, 5, false},    // on the line but within the tolerance of an end
      {{97, 1}, 5, false},
      {{80, -4}, 5, true},
  };
  for (const auto& c : segment)
    EXPECT_EQ(CdwPointNearSegment(c.p, a, b, c.tolerance), c.hit) << c.p.x << "," << c.p.y;
  // A zero-length segment has no line to be near.
  EXPECT_FALSE(CdwPointNearSegment(POINT{10, 10}, POINT{10, 10}, POINT{10, 10}, 5));

  const POINT triangle[3] = {{0, 0}, {12, 0}, {6, 10}};
  EXPECT_TRUE(CdwPointNearTriangle(POINT{6, 4}, triangle));
  EXPECT_FALSE(CdwPointNearTriangle(POINT{40, 40}, triangle));
  // Collinear and collapsed triangles have no circumcircle: never a hit, never a division.
  const POINT line[3] = {{0, 0}, {5, 5}, {10, 10}};
  const POINT dot[3] = {{3, 3}, {3, 3}, {3, 3}};
  EXPECT_FALSE(CdwPointNearTriangle(POINT{5, 5}, line));
  EXPECT_FALSE(CdwPointNearTriangle(POINT{3, 3}, dot));
}

TEST(Anchors, NearestEdgePointPrefersEdgeMiddlesOnTies) {
  const RECT r{0, 0, 100, 48};
  struct Case {
    POINT pin;
    POINT anchor;
  };
  const Case cases[] = {
      {{-50, 25}, {0, 24}},     // left of the middle
      {{50, -40}, {50, 0}},     // above
      {{200, 60}, {100, 48}},   // beyond the bottom-right corner
      {{-10, 12}, {0, 24}},     // as near the left-middle as the top-left: the middle wins
      {{-10, 11}, {0, 0}},      // a little nearer the corner
  };
  for (const auto& c : cases) {
    CdwConnectRecord record;
    record.pin = c.pin;
    POINT out;
    CdwNearestEdgePoint(r, record, out);
    EXPECT_EQ(out.x, c.anchor.x) << c.pin.x << "," << c.pin.y;
    EXPECT_EQ(out.y, c.anchor.y) << c.pin.x << "," << c.pin.y;
  }
}

}  // namespace
