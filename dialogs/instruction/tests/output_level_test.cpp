// How the output dialogs' sliders and edits stand to the stored level: the slider over a
// span, and a servo's level of 1800 steps shown as an angle or a speed.
#include <gtest/gtest.h>

#include "dialogs/instruction/output_level_dialog.h"
#include "dialogs/instruction/out_servo_dialog.h"

namespace {

TEST(OutputSlider, PositionsSpanTheRangeAndComeBackNearest) {
  struct Case {
    int positions;
    double min, max;
    int position;
    double value;
  };
  const Case cases[] = {
      {100, 0, 100, 0, 0},     {100, 0, 100, 37, 37},   {100, 0, 100, 100, 100},
      {180, 0, 180, 90, 90},   {200, -100, 100, 0, -100}, {200, -100, 100, 100, 0},
      {100, 0, 1023, 50, 511.5}, {100, 20, -20, 25, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.positions << " over " << c.min << ".." << c.max);
    EXPECT_DOUBLE_EQ(CdgSliderValue(c.position, c.positions, c.min, c.max), c.value);
    EXPECT_EQ(CdgSliderPosition(c.value, c.positions, c.min, c.max), c.position);
  }
  // Beyond the span the slider stops at its ends; halves round up.
  EXPECT_EQ(CdgSliderPosition(150, 100, 0, 100), 100);
  EXPECT_EQ(CdgSliderPosition(-5, 100, 0, 100), 0);
  EXPECT_EQ(CdgSliderPosition(0.5, 100, 0, 100), 1);
  EXPECT_EQ(CdgSliderPosition(0.49, 100, 0, 100), 0);
  // A controlling device whose minimum is its maximum leaves the slider at its start.
  EXPECT_EQ(CdgSliderPosition(3, 100, 5, 5), 0);
}

TEST(ServoLevels, AnglesAndSpeedsAreTheLevelsTenthsOfItsTravel) {
  struct Case {
    int32_t level;
    int32_t angle;
    int32_t speed;
  };
  const Case cases[] = {{0, 0, -100},   {900, 90, 0},  {1800, 180, 100},
                        {450, 45, -50}, {5, 1, -99},   {4, 0, -100}};
  for (const Case& c : cases) {
    EXPECT_EQ(CdgServoAngle(c.level), c.angle) << c.level;
    EXPECT_EQ(CdgServoSpeed(c.level), c.speed) << c.level;
  }
  EXPECT_DOUBLE_EQ(CdgServoAngleLevel(90), 900);
  EXPECT_DOUBLE_EQ(CdgServoAngleLevel(200), 2000) << "the dialog keeps it to 1800";
  EXPECT_DOUBLE_EQ(CdgServoSpeedLevel(-100), 0);
  EXPECT_DOUBLE_EQ(CdgServoSpeedLevel(0), 900);
  EXPECT_DOUBLE_EQ(CdgServoSpeedLevel(100), 1800);
}

}  // namespace
