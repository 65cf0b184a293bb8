/*
 * Checks how the face tables, which hold sizes in inches or in a table's own units, become integer
 * coordinates in the units a caller asks for. ScaleRect settles the scale and the outer rectangle
 * from the caller's box; the pin and group functions then place wire points and a device box in
 * the same layout. The layout is both input and output, so each test sets a few fields, makes one
 * call and reads the rest back. The micro:bit table supplies real values, and a small made-up
 * table keeps the group arithmetic easy to follow.
 */
#include "boards/faces/geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

CmbFaceLayout ScreenLayout(int32_t port = 0) {
  CmbFaceLayout layout;
  layout.units = 96;
  layout.boxWidth = 96;
  layout.boxHeight = 48;
  layout.port = port;
  return layout;
}

// The nominal box is 1 by 0.5, or 96 by 48 at 96 units, which is just what the layout asks for, so
// the scale is 1. The face of 6.5 by 3.75 then gives 624 by 360.
TEST(FaceGeometry, ScreenUnitsScaleTheFaceToInchesAtNinetySix) {
  CmbFaceLayout layout = ScreenLayout();
  const CmbFacePinGeometry& box = CmbFaceGeometry::MicroBit().pins[0];
  CmbFaceGeometry::ScaleRect(layout, CmbFaceGeometry::MicroBit().units,
                             CmbFaceGeometry::MicroBit().face, box.w, box.h);
  EXPECT_EQ(layout.units, 96);
  EXPECT_DOUBLE_EQ(layout.scale, 1.0);
  EXPECT_EQ(layout.left, 0);
  EXPECT_EQ(layout.top, 0);
  EXPECT_EQ(layout.right, 624);
  EXPECT_EQ(layout.bottom, 360);
}

// Zero and negative units both count as unset. The table's 1440 is written back, the box becomes 1
// x 1440 by 0.5 x 1440, and the face follows as 6.5 x 1440 = 9360 by 3.75 x 1440 = 5400.
TEST(FaceGeometry, UnsetUnitsTakeTheTableDefaultAndTheNominalBox) {
  for (int32_t units : {0, -5}) {
    CmbFaceLayout layout;
    layout.units = units;
    CmbFaceGeometry::ScalePin(layout, CmbFaceGeometry::MicroBit(), 0);
    EXPECT_EQ(layout.units, 1440) << units;
    EXPECT_EQ(layout.boxWidth, 1440);
    EXPECT_EQ(layout.boxHeight, 720);
    EXPECT_DOUBLE_EQ(layout.scale, 1.0);
    EXPECT_EQ(layout.right, 9360);
    EXPECT_EQ(layout.bottom, 5400);
  }
}

TEST(FaceGeometry, TheLargerBoxRatioSetsTheScale) {
  struct Case {
    int32_t w, h;
    double scale;
  };
  // The ratios are taken against 96 by 48: 192x48 gives 2 and 1, so 2 wins; 96x144 gives 1 and 3,
  // so 3 wins; 48x24 gives 0.5 both ways.
  const Case cases[] = {{192, 48, 2.0}, {96, 144, 3.0}, {48, 24, 0.5}};
  for (const Case& c : cases) {
    CmbFaceLayout layout = ScreenLayout();
    layout.boxWidth = c.w;
    layout.boxHeight = c.h;
    CmbFaceGeometry::ScaleRect(layout, 1440, CmbFaceGeometry::MicroBit().face, 1.0, 0.5);
    EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(layout.right, int32_t(624 * c.scale)) << c.w << "x" << c.h;
  }
}

TEST(FaceGeometry, ANominalSizeOfZeroCountsAsScaleOne) {
  CmbFaceLayout layout = ScreenLayout();
  layout.boxWidth = 500;
  layout.boxHeight = 500;
  // A nominal size of 0 cannot be divided by, so the box of 500 has no influence and the face
  // edges are simply multiplied by 96: 1 x 96 = 96 and 4 x 96 = 384.
  CmbFaceGeometry::ScaleRect(layout, 1440, {1, 2, 3, 4}, 0, 0);
  EXPECT_DOUBLE_EQ(layout.scale, 1.0);
  EXPECT_EQ(layout.left, 96);
  EXPECT_EQ(layout.bottom, 384);
}

TEST(FaceGeometry, PinsScaleToTheirPointsBendsWireEndsAndBoxes) {
  struct Case {
    int32_t port;
    int32_t x1, y1, x2, y2, x3, y3, x4, y4, right, bottom;
  };
  // floor(96 x v + 0.5) of the table's values.
  const Case cases[] = {
      {0, 37, 259, 35, 259, 51, 259, 75, 298, 171, 346},
      {23, 571, 298, 571, 298, 571, 278, 523, 205, 619, 253},
      {18, 206, 128, 206, 128, 221, 128, 245, 10, 341, 58},
      {24, 571, 177, 571, 177, 571, 182, 523, 144, 619, 192},
  };
  // In each row the box is 96 by 48, measured from x4 and y4: for port 0, 75 + 96 = 171 and 298 +
  // 48 = 346.
  for (const Case& c : cases) {
    CmbFaceLayout layout = ScreenLayout(c.port);
    EXPECT_TRUE(CmbFaceGeometry::ScalePortPin(layout, CmbFaceGeometry::MicroBit())) << c.port;
    EXPECT_EQ(layout.present, 1) << c.port;
    EXPECT_EQ(layout.pinWord, 0);
    EXPECT_EQ(layout.x1, c.x1) << c.port;
    EXPECT_EQ(layout.y1, c.y1) << c.port;
    EXPECT_EQ(layout.x2, c.x2) << c.port;
    EXPECT_EQ(layout.y2, c.y2) << c.port;
    EXPECT_EQ(layout.x3, c.x3) << c.port;
    EXPECT_EQ(layout.y3, c.y3) << c.port;
    EXPECT_EQ(layout.x4, c.x4) << c.port;
    EXPECT_EQ(layout.y4, c.y4) << c.port;
    EXPECT_EQ(layout.boxRight, c.right) << c.port;
    EXPECT_EQ(layout.boxBottom, c.bottom) << c.port;
    EXPECT_EQ(layout.right, 624);
  }
}

TEST(FaceGeometry, APortWithoutARecordGivesRecordZeroNotPresent) {
  for (int32_t port : {5, 11, 25, -1, 47}) {
    CmbFaceLayout layout = ScreenLayout(port);
    // Set beforehand to prove that the call clears it. The coordinates are still filled, with
    // those of record 0, so a caller has to look at the result or at present before using them.
    layout.present = 1;
    EXPECT_FALSE(CmbFaceGeometry::ScalePortPin(layout, CmbFaceGeometry::MicroBit())) << port;
    EXPECT_EQ(layout.present, 0) << port;
    EXPECT_EQ(layout.x1, 37) << port;
    EXPECT_EQ(layout.y1, 259) << port;
  }
}

TEST(FaceGeometry, EveryMicroBitRecordIsFoundByItsPort) {
  const CmbFacePinTable& table = CmbFaceGeometry::MicroBit();
  ASSERT_EQ(table.pinCount, 19);
  // Listed in the order of the table's records, which is not the order of the port numbers: port 8
  // is record 2 and port 2 is record 4.
  const int32_t ports[] = {0, 1, 8, 12, 2, 13, 14, 15, 16, 17, 18, 3, 4, 6, 7, 9, 10, 23, 24};
  for (int32_t i = 0; i < 19; ++i) EXPECT_EQ(CmbFaceGeometry::FindPin(table, ports[i]), i);
}

TEST(FaceGeometry, HugeCallerBoxesStayInsideTheIntegerRange) {
  CmbFaceLayout layout = ScreenLayout(23);
  // One unit per inch and the largest possible width make the scale 2147483647. Multiplied by 6.5
  // this no longer fits an int32_t, and converting such a double is undefined in C++, so the value
  // has to be limited first.
  layout.units = 1;
  layout.boxWidth = std::numeric_limits<int32_t>::max();
  CmbFaceGeometry::ScalePortPin(layout, CmbFaceGeometry::MicroBit());
  EXPECT_EQ(layout.right, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(layout.left, 0);
}

// A table of our own: rows 10 units apart, boxes 20 apart.
CmbFaceGroupTable TestGroups() {
  CmbFaceGroupTable t{};
  t.units = 10;
  t.face = {0, 0, 100, 50};
  for (int g = 0; g < kCmbFaceGroupCount; ++g) {
    CmbFaceGroupGeometry& r = t.groups[g];
    r.pinWord = 100 + g;
    // The x values shift with g, so a row taken from the wrong group gives different numbers.
    r.x0 = 1 + g;
    r.y0 = 2;
    r.x1 = 5 + g;
    r.y1 = 3;
    r.xr = 2 + g;
    r.yr = 2.5;
    r.dx = 0;
    r.dy = 1;
    r.bx = 10;
    r.by = 0;
    r.bw = 2;
    r.bh = 1;
    r.bdx = 0;
    r.bdy = 2;
  }
  return t;
}

TEST(FaceGeometry, PortClassesChooseTheirGroup) {
  struct Case {
    int32_t portClass, group;
  };
  // The values sit on the range borders: 36 and 42 belong to group 2, 43 and 53 to group 1, 54 and
  // 56 as well as 78 and 80 to group 3. Classes outside these ranges, such as 57 and 81, fall back
  // to group 0.
  const Case cases[] = {{23, 0}, {35, 0}, {43, 1}, {53, 1}, {36, 2}, {42, 2}, {54, 3},
                        {56, 3}, {78, 3}, {80, 3}, {0, 0},  {57, 0}, {77, 0}, {81, 0}};
  for (const Case& c : cases) EXPECT_EQ(CmbFaceGeometry::GroupOfClass(c.portClass), c.group);
}

TEST(FaceGeometry, AGroupRowGivesItsPointsReferenceAndBox) {
  const CmbFaceGroupTable table = TestGroups();
  CmbFaceLayout layout;
  layout.portClass = 44;  // group 2 (index 1): x0 2, x1 6, xr 3
  layout.port = 3;
  CmbFaceGeometry::ScaleGroup(layout, table);
  EXPECT_EQ(layout.present, 1);
  EXPECT_EQ(layout.pinWord, 101);
  EXPECT_EQ(layout.units, 10);
  EXPECT_EQ(layout.right, 1000);
  EXPECT_EQ(layout.x1, 20);
  // Port 3 moves three rows down: (2 + 3 x 1) x 10 = 50. The box has its own spacing, hence y4 =
  // (0 + 3 x 2) x 10 = 60.
  EXPECT_EQ(layout.y1, 50);
  EXPECT_EQ(layout.x2, 60);  // mean width 40
  EXPECT_EQ(layout.y2, 60);  // mean height 10
  // The reference x of 3 lies a quarter of the way from 2 to 6, so 20 + 0.25 x 40 = 30. In y, 2.5
  // is halfway from 2 to 3, so 50 + 0.5 x 10 = 55.
  EXPECT_EQ(layout.x3, 30);  // a quarter of the way
  EXPECT_EQ(layout.y3, 55);
  EXPECT_EQ(layout.x4, 100);
  EXPECT_EQ(layout.y4, 60);
  EXPECT_EQ(layout.boxRight, 120);
  EXPECT_EQ(layout.boxBottom, 70);
}

TEST(FaceGeometry, AGroupOfZeroWidthTakesTheReferencePointItself) {
  CmbFaceGroupTable table = TestGroups();
  // With both ends equal there is no width to take a fraction of, so the reference point is used
  // directly, moved along by the row step.
  table.groups[0].x1 = table.groups[0].x0;
  table.groups[0].xr = 4;
  table.groups[0].dx = 0.5;
  CmbFaceLayout layout;
  layout.port = 2;
  CmbFaceGeometry::ScaleGroup(layout, table);
  EXPECT_EQ(layout.x3, 50);  // (4 + 2 x 0.5) x 10
  EXPECT_EQ(layout.x2, layout.x1);
}

TEST(FaceGeometry, AGroupKeepsTheCallersScaleWhenUnitsAreSet) {
  const CmbFaceGroupTable table = TestGroups();
  CmbFaceLayout layout;
  // Units already set mean that the rectangle and scale were settled before. One table unit is
  // then 20 x 0.5 = 10, so x1 is 1 x 10 and x4 is 10 x 10.
  layout.units = 20;
  layout.scale = 0.5;
  layout.right = -1;
  layout.port = 0;
  CmbFaceGeometry::ScaleGroup(layout, table);
  EXPECT_EQ(layout.right, -1);  // the rectangle step is the caller's
  EXPECT_EQ(layout.x1, 10);
  EXPECT_EQ(layout.x4, 100);
}

}  // namespace
