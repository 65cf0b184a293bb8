// The direction pictures of motors and buggies, and where a click on the direction button
// moves the direction to.
#include <gtest/gtest.h>

#include "dialogs/object/dialog_exchange.h"
#include "scene/devices/motors.h"
#include "scene/tests/io_device_support.h"

namespace {

TEST(SenseDirections, EachDirectionHasItsPictureAndItsNext) {
  FakeSystemServices services;
  auto motor = MakeIoDevice<CsdMotor>(nullptr, CsoTypeMotor, 11);
  auto buggy = MakeIoDevice<CsdBuggy>(nullptr, CsoTypeBuggy, 41);
  struct Case {
    int32_t sense;
    int32_t motorBitmap, buggyBitmap;
    int32_t motorNext, buggyNext;
  };
  const Case cases[] = {
      {0, 611, 614, 2, 2},  {1, 611, 614, 2, 2},  {2, 611, 614, 3, 3},  {3, 612, 615, 2, 4},
      {4, 611, 616, 2, 5},  {5, 611, 618, 2, 6},  {6, 611, 619, 2, 7},  {7, 611, 620, 2, 8},
      {8, 611, 617, 2, 9},  {9, 611, 621, 2, 2},  {10, 611, 611, 2, 2}, {-1, 611, 611, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CdgSenseBitmapId(c.sense, motor.get()), c.motorBitmap) << c.sense;
    EXPECT_EQ(CdgSenseBitmapId(c.sense, buggy.get()), c.buggyBitmap) << c.sense;
    EXPECT_EQ(CdgNextSense(c.sense, motor.get()), c.motorNext) << c.sense;
    EXPECT_EQ(CdgNextSense(c.sense, buggy.get()), c.buggyNext) << c.sense;
    EXPECT_EQ(CdgSenseBitmapId(c.sense, nullptr), 611) << c.sense;
    EXPECT_EQ(CdgNextSense(c.sense, nullptr), 2) << c.sense;
  }
}

TEST(SenseDirections, ABuggysButtonCyclesThroughAllEightAndAMotorsToggles) {
  FakeSystemServices services;
  auto motor = MakeIoDevice<CsdMotor>(nullptr, CsoTypeMotor, 11);
  auto buggy = MakeIoDevice<CsdBuggy>(nullptr, CsoTypeBuggy, 41);
  int32_t sense = kSenseForwards;
  std::vector<int32_t> seen;
  for (int i = 0; i < 8; ++i) seen.push_back(sense = CdgNextSense(sense, buggy.get()));
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 2}));
  EXPECT_EQ(CdgNextSense(CdgNextSense(kSenseForwards, motor.get()), motor.get()), kSenseForwards);
}

}  // namespace
