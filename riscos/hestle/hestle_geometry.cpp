/*
 * Converts angles and does arithmetic on boxes stored as low x, low y, high x, high y. Edges count
 * as inside, so boxes that merely touch overlap. The tests and BoxUnion expect ordered corners,
 * which NormaliseBox provides.
 */
#include "riscos/hestle/hestle_internal.h"

namespace {
constexpr double kRadiansPerDegree = 0.01745329252;
}

extern "C" {

double DegToRad(double degrees) { return degrees * kRadiansPerDegree; }
double RadToDeg(double radians) { return radians / kRadiansPerDegree; }

BOOL PointInBox(const int32_t point[2], const int32_t box[4]) {
  return point[0] >= box[0] && point[0] <= box[2] && point[1] >= box[1] && point[1] <= box[3];
}

// The lows start at the largest value and the highs at the smallest, so the first BoxUnion with a
// real box simply takes over its edges.
int32_t* SetInvalidBBox(int32_t box[4]) {
  box[0] = box[1] = kDrawEmptyLow;
  box[2] = box[3] = kDrawEmptyHigh;
  return box;
}

BOOL BoxInBox(const int32_t inner[4], const int32_t outer[4]) {
  return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] &&
         inner[3] <= outer[3];
}

int32_t* BoxUnion(int32_t box[4], const int32_t other[4]) {
  if (other[0] < box[0]) box[0] = other[0];
  if (other[1] < box[1]) box[1] = other[1];
  if (other[2] > box[2]) box[2] = other[2];
  if (other[3] > box[3]) box[3] = other[3];
  return box;
}

void NormaliseBox(int32_t box[4]) {
  if (box[0] > box[2]) {
    int32_t t = box[0];
    box[0] = box[2];
    box[2] = t;
  }
  if (box[1] > box[3]) {
    int32_t t = box[1];
    box[1] = box[3];
    box[3] = t;
  }
}

BOOL BoxesOverlap(const int32_t a[4], const int32_t b[4]) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

// Rounds up to a multiple of four: 5 becomes 8, while 8 stays 8.
int32_t WALen(int32_t n) {
  return static_cast<int32_t>((static_cast<uint32_t>(n) + 3u) & ~3u);
}

DrawTransform* SetIdentityMatrix(DrawTransform* matrix) {
  if (matrix) *matrix = kDrawIdentity;
  return matrix;
}

}  // extern "C"
