// The rules of the special property windows that need no window: the pulse steps of the
// motor and servo calibration, the servo's position scale, the gesture list's kinds, and
// the sender group drawn and clicked on its grid.
#include <gtest/gtest.h>

#include "dialogs/object/gesture_window.h"
#include "dialogs/object/servo_window.h"
#include "dialogs/object/socket_row.h"
#include "drawing/draw/radio_pattern.h"
#include "scene/devices/radio.h"
#include "scene/objects/scene_object.h"

namespace {

TEST(DeviceWindowRules, PulsesStepByFiveWithoutCrossingAndStopAtTheirBounds) {
  struct Case {
    int32_t pulse, other, delta, stepped;
  };
  const Case cases[] = {
      {1000, 1005, -1, 1000},  // up, but never nearer than 5 to the other
      {2000, 1000, 1, 1995},   // down
      {1010, 1000, 1, 1005},   // down to 5 above the other and no lower
      {1005, 1000, 1, 1005},
      {2500, 1000, -1, 2500},  // the upper bound
      {500, 2000, 1, 500},     // the lower bound
      {4000, 1000, 1, 2500},   // a stored pulse beyond the range comes back into it
  };
  for (const Case& c : cases)
    EXPECT_EQ(CdgStepPulse(c.pulse, c.other, c.delta), c.stepped)
        << c.pulse << " " << c.other << " " << c.delta;
  EXPECT_EQ(CdgShownPulse(4000), 3000);
  EXPECT_EQ(CdgShownPulse(1500), 1500);
}

TEST(DeviceWindowRules, ServoPositionsReadAsAnglesAndSpeeds) {
  struct Case {
    int32_t kind, units, position;
  };
  const Case cases[] = {{CsdKindRotationServo, -100, 0},
                        {CsdKindRotationServo, 0, 900},
                        {CsdKindRotationServo, 100, 1800},
                        {CsdKindPositionServo, 90, 900},
                        {CsdKindPositionServo, 0, 0},
                        {CsdKindPositionServo, 180, 1800}};
  for (const Case& c : cases) {
    EXPECT_EQ(CdgIServo::PositionOf(c.kind, c.units), c.position) << c.kind << " " << c.units;
    EXPECT_EQ(CdgIServo::UnitsOf(c.kind, c.position), c.units) << c.kind << " " << c.position;
  }
}

TEST(DeviceWindowRules, TheGestureListHoldsTheElevenGesturesInOrder) {
  for (int32_t position = 0; position < 11; ++position) {
    EXPECT_EQ(CdgIGesture::KindAt(position), 79 + position);
    EXPECT_EQ(CdgIGesture::PositionOf(79 + position), position);
  }
  EXPECT_EQ(CdgIGesture::KindAt(11), -1);
  EXPECT_EQ(CdgIGesture::PositionOf(78), -1) << "a kind outside the list selects nothing";
}

TEST(DeviceWindowRules, AClickInTheSenderGridSetsTheColumnsBarFromThere) {
  // The top cell of column 0 of group 0 gives group 4, "tuzuz".
  const uint32_t group0 = CsdRadioGroupToPattern(0);
  const uint32_t clicked = CdwRadioPatternClick(group0, 0, 0);
  EXPECT_EQ(CsdRadioPatternToGroup(clicked), 4);
  EXPECT_EQ(CsdRadioGroupToWord(4).ToStdStringUtf8(), "tuzuz");
  // Below the last row the column empties, and the pattern is no group.
  const uint32_t emptied = CdwRadioPatternClick(group0, 2, 5);
  EXPECT_EQ(CsdRadioPatternToGroup(emptied), CsdRadioNoGroup);
  EXPECT_TRUE(CsdRadioGroupToWord(CsdRadioPatternToGroup(emptied)).IsEmpty());
  // A column outside the grid changes nothing.
  EXPECT_EQ(CdwRadioPatternClick(group0, 5, 0), group0);
  EXPECT_EQ(CdwRadioPatternClick(group0, -1, 0), group0);
}

TEST(DeviceWindowRules, TheGridIsCentredWithCellsASixthOfTheShorterSide) {
  const CdwRadioGrid grid = CdwRadioGridIn(RECT{0, 0, 120, 60});
  EXPECT_EQ(grid.cell, 10);
  EXPECT_EQ(grid.step, 12);
  EXPECT_EQ(grid.left, (120 - 58) / 2);
  EXPECT_EQ(grid.top, (60 - 58) / 2);
  int column = -9, row = -9;
  const RECT cell = CdwRadioCellRect(grid, 3, 1);
  ASSERT_TRUE(CdwRadioCellAt(grid, POINT{cell.left + 2, cell.top + 2}, column, row));
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 1);
  const CdwRadioGrid tiny = CdwRadioGridIn(RECT{0, 0, 3, 3});
  EXPECT_EQ(tiny.cell, 1);
  EXPECT_EQ(tiny.step, 0);
  EXPECT_FALSE(CdwRadioCellAt(tiny, POINT{1, 1}, column, row));
}

}  // namespace
