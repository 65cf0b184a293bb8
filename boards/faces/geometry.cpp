/*
 * Turns pin and group tables into integer layout coordinates. A layout is both input and output:
 * ScaleRect settles its units, scale and face rectangle, and Scale then multiplies table values by
 * units and scale, so the scale must be set first. ScalePortPin finds a port's row and fills in
 * that pin through ScalePin, while ScaleGroup computes evenly spaced rows from the port number.
 */
#include "boards/faces/geometry.h"

#include <cmath>
#include <limits>

namespace {

// Row 0 must stay first with care: ScalePin takes the box that sets the scale from it and falls
// back to it for a bad index. FindPin returns the first match, so a repeated port would hide the
// later row.
constexpr CmbFacePinGeometry kMicroBitPins[] = {
    {0, 0, 0.39, 2.7, 0.36, 2.7, 0.53, 2.7, 0.78, 3.1, 1, 0.5},
    {1, 0, 0.39, 1.85, 0.36, 1.85, 0.53, 1.85, 0.78, 2.35, 1, 0.5},
    {8, 0, 0.39, 1.6, 0.36, 1.6, 0.53, 1.6, 0.78, 1.6, 1, 0.5},
    {12, 0, 0.39, 1.2, 0.36, 1.2, 0.53, 1.2, 0.78, 0.85, 1, 0.5},
    {2, 0, 0.39, 0.9, 0.36, 0.9, 0.53, 0.9, 0.78, 0.1, 1, 0.5},
    {13, 0, 2.15, 2.47, 2.15, 2.47, 2.3, 2.47, 2.55, 3.1, 1, 0.5},
    {14, 0, 2.15, 2.37, 2.15, 2.37, 2.3, 2.37, 2.55, 2.5, 1, 0.5},
    {15, 0, 2.15, 2.27, 2.15, 2.27, 2.3, 2.27, 2.55, 1.9, 1, 0.5},
    {16, 0, 2.15, 2.17, 2.15, 2.17, 2.3, 2.17, 2.55, 1.3, 1, 0.5},
    {17, 0, 2.15, 1.43, 2.15, 1.43, 2.3, 1.43, 2.55, 0.7, 1, 0.5},
    {18, 0, 2.15, 1.33, 2.15, 1.33, 2.3, 1.33, 2.55, 0.1, 1, 0.5},
    {3, 0, 3.88, 2.75, 3.88, 2.75, 4.05, 2.75, 4.3, 3.1, 1, 0.5},
    {4, 0, 3.88, 2.21, 3.88, 2.21, 4.05, 2.21, 4.3, 2.5, 1, 0.5},
    {6, 0, 3.88, 2.01, 3.88, 2.01, 4.05, 2.01, 4.3, 1.9, 1, 0.5},
    {7, 0, 3.88, 1.91, 3.88, 1.91, 4.05, 1.91, 4.3, 1.3, 1, 0.5},
    {9, 0, 3.88, 1.27, 3.88, 1.27, 4.05, 1.27, 4.3, 0.7, 1, 0.5},
    {10, 0, 3.88, 1.17, 3.88, 1.17, 4.05, 1.17, 4.3, 0.1, 1, 0.5},
    {23, 0, 5.95, 3.1, 5.95, 3.1, 5.95, 2.9, 5.45, 2.14, 1, 0.5},
    {24, 0, 5.95, 1.84, 5.95, 1.84, 5.95, 1.9, 5.45, 1.5, 1, 0.5},
};

constexpr CmbFacePinTable kMicroBit = {1440,
                                       {0, 0, 6.5, 3.75},
                                       int32_t(sizeof kMicroBitPins / sizeof kMicroBitPins[0]),
                                       kMicroBitPins};

int32_t RoundToInt(double v) {
  // A caller's units and box are not ours to trust: keep the conversion defined.
  const double r = std::floor(v + 0.5);
  // The negated comparison also catches NaN, for which every ordered comparison is false, and
  // turns it into the minimum.
  if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace

const CmbFacePinTable& CmbFaceGeometry::MicroBit() {
  return kMicroBit;
}

// With 1440 units and scale 1, a value of 0.39 gives 561.6 and rounds to 562.
int32_t CmbFaceGeometry::Scale(const CmbFaceLayout& layout, double v) {
  return RoundToInt(double(layout.units) * layout.scale * v);
}

void CmbFaceGeometry::ScaleRect(CmbFaceLayout& layout, int32_t defaultUnits,
                                const CmbFaceRectGeometry& rect, double w0, double h0) {
  if (layout.units > 0) {
    // Each ratio says how much the table's box must grow to fill the requested one, and a zero
    // size counts as 1 to avoid a division by zero. With 1440 units, a request of 2880 by 720 and
    // a box of 1 by 0.5, the ratios are 2 and 1.
    const double sx = w0 != 0 ? double(layout.boxWidth) / layout.units / w0 : 1.0;
    const double sy = h0 != 0 ? double(layout.boxHeight) / layout.units / h0 : 1.0;
    // The larger ratio wins, so the box covers the request both ways and keeps its proportions.
    layout.scale = sx > sy ? sx : sy;
  } else {
    // The defaults are written back, so a second call with this layout takes the branch above.
    layout.units = defaultUnits;
    layout.boxWidth = RoundToInt(double(defaultUnits) * w0);
    layout.boxHeight = RoundToInt(double(defaultUnits) * h0);
    layout.scale = 1.0;
  }
  layout.left = Scale(layout, rect.left);
  layout.top = Scale(layout, rect.top);
  layout.right = Scale(layout, rect.right);
  layout.bottom = Scale(layout, rect.bottom);
}

void CmbFaceGeometry::ScalePin(CmbFaceLayout& layout, const CmbFacePinTable& table, int32_t index) {
  const CmbFacePinGeometry& box = table.pins[0];
  ScaleRect(layout, table.units, table.face, box.w, box.h);
  layout.present = 1;
  // A bad index still yields a full layout marked present; only ScalePortPin reports an unknown
  // port.
  if (index < 0 || index >= table.pinCount) index = 0;
  const CmbFacePinGeometry& p = table.pins[index];
  layout.pinWord = p.pinWord;
  layout.x1 = Scale(layout, p.x1);
  layout.y1 = Scale(layout, p.y1);
  layout.x2 = Scale(layout, p.x2);
  layout.y2 = Scale(layout, p.y2);
  layout.x3 = Scale(layout, p.x3);
  layout.y3 = Scale(layout, p.y3);
  layout.x4 = Scale(layout, p.x4);
  layout.y4 = Scale(layout, p.y4);
  // The sum is rounded once, so the edge can differ by one from x4 plus a separately rounded
  // width.
  layout.boxRight = Scale(layout, p.x4 + p.w);
  layout.boxBottom = Scale(layout, p.y4 + p.h);
}

int32_t CmbFaceGeometry::FindPin(const CmbFacePinTable& table, int32_t port) {
  for (int32_t i = 0; i < table.pinCount; ++i)
    if (table.pins[i].port == port) return i;
  return -1;
}

bool CmbFaceGeometry::ScalePortPin(CmbFaceLayout& layout, const CmbFacePinTable& table) {
  const int32_t index = FindPin(table, layout.port);
  // An unknown port still gets row 0's coordinates and scale, then has its present flag cleared.
  ScalePin(layout, table, index < 0 ? 0 : index);
  if (index >= 0) return true;
  layout.present = 0;
  return false;
}

// The result indexes table.groups, so a table needs groups 0 to 3. Classes outside the ranges
// share group 0.
int32_t CmbFaceGeometry::GroupOfClass(int32_t portClass) {
  if (portClass >= 23 && portClass <= 35) return 0;
  if (portClass >= 43 && portClass <= 53) return 1;
  if (portClass >= 36 && portClass <= 42) return 2;
  if ((portClass >= 54 && portClass <= 56) || (portClass >= 78 && portClass <= 80)) return 3;
  return 0;
}

void CmbFaceGeometry::ScaleGroup(CmbFaceLayout& layout, const CmbFaceGroupTable& table) {
  const CmbFaceGroupGeometry& g = table.groups[GroupOfClass(layout.portClass)];
  layout.present = 1;
  // A layout that arrives with units keeps its scale and face rectangle, which must therefore be
  // set already.
  if (layout.units <= 0)
    ScaleRect(layout, table.units, table.face, table.groups[0].bw, table.groups[0].bh);
  layout.pinWord = g.pinWord;

  double width = 0, height = 0;
  // Rounding makes the eight rows differ slightly, so their mean gives every row one size: five
  // widths of 14 and three of 15 average 14.375 and become 14.
  for (int r = 0; r < 8; ++r) {
    width += double(Scale(layout, g.x1 + r * g.dx)) - Scale(layout, g.x0 + r * g.dx);
    height += double(Scale(layout, g.y1 + r * g.dy)) - Scale(layout, g.y0 + r * g.dy);
  }
  const int32_t meanWidth = RoundToInt(width / 8);
  const int32_t meanHeight = RoundToInt(height / 8);

  const double r = layout.port;
  layout.x1 = Scale(layout, g.x0 + r * g.dx);
  layout.y1 = Scale(layout, g.y0 + r * g.dy);
  layout.x2 = RoundToInt(double(layout.x1) + meanWidth);
  layout.y2 = RoundToInt(double(layout.y1) + meanHeight);
  // Keeps the third point at its table proportion along the averaged width: with x0 1, x1 3, xr
  // 2.5 and a width of 100 it lies 75 past x1. Equal ends would divide by zero and are scaled
  // directly.
  layout.x3 = g.x1 == g.x0 ? Scale(layout, g.xr + r * g.dx)
                           : RoundToInt(layout.x1 + meanWidth * (g.xr - g.x0) / (g.x1 - g.x0));
  layout.y3 = g.y1 == g.y0 ? Scale(layout, g.yr + r * g.dy)
                           : RoundToInt(layout.y1 + meanHeight * (g.yr - g.y0) / (g.y1 - g.y0));
  layout.x4 = Scale(layout, g.bx + r * g.bdx);
  layout.y4 = Scale(layout, g.by + r * g.bdy);
  layout.boxRight = Scale(layout, g.bx + r * g.bdx + g.bw);
  layout.boxBottom = Scale(layout, g.by + r * g.bdy + g.bh);
}
