#pragma once
// The geometry of links between two visuals: the line between their rectangles, the two
// equilateral arrowheads, the bounds, and the tests that hit a line or an arrowhead; the
// anchors on a rectangle that connection wires start from.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

struct CdwConnectRecord;

struct CdwLinkGeometry {
  RECT a{0, 0, 0, 0};
  RECT b{0, 0, 0, 0};
  int32_t sourceFirst = 1;
  POINT pointA{0, 0};
  POINT pointB{0, 0};
  POINT forward[3]{};   // near point A, pointing to B
  POINT backward[3]{};  // near point B, pointing to A
  RECT bounds{0, 0, 0, 0};
};

// The drawing flags of a link (CsmLink): solid for an instruction, the forward arrowhead
// for output actions, the backward one for conditions.
struct CdwLinkRecord {
  int32_t instruction = 1;
  int32_t outputs = 0;
  int32_t conditions = 0;
};

// Triangles of side min(12, length / 4) whose bases cross the line a quarter of its
// length from their ends, apexes towards the other end.
void CdwArrowHeads(POINT p, POINT q, POINT (&atP)[3], POINT (&atQ)[3], RECT& bounds);
void CdwLinkLine(CdwLinkGeometry& g);

float CdwPointDistance(POINT a, POINT b);
// Inside the circumcircle of the triangle; a collinear (or degenerate) triangle is no hit.
bool CdwPointNearTriangle(POINT p, const POINT (&t)[3]);
// Within x of the segment and not within x of its ends; a zero-length segment is no hit.
bool CdwPointNearSegment(POINT p, POINT a, POINT b, float x);

// 0 left-middle, 1 top-middle, 2 right-middle, 3 bottom-middle, 4 top-left, 5 top-right,
// 6 bottom-right, 7 bottom-left.
void CdwRectAnchorPoint(POINT& out, const RECT& r, int32_t index);
void CdwNearestEdgePoint(const RECT& r, const CdwConnectRecord& record, POINT& out);
