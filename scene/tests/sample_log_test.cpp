/*
 * Checks the sample log, which keeps one value per time slot counted from Start, with slots 500 ms
 * wide at first. It covers gaps, a full log, clock wrap and missing values, then the archive,
 * where bad counts and a zero interval must be refused.
 */
#include <gtest/gtest.h>

#include "scene/tests/scene_fakes.h"

namespace {

TEST(SampleLog, SkippedSlotsRepeatTheSample) {
  CsdDeviceLog log;
  log.Start(1000);
  // 1600 ms after the start is slot 3 (1600 / 500), so slots 0 to 3 all take the value.
  EXPECT_TRUE(log.AddSample(2600, 4.0));
  EXPECT_EQ(log.GetCount(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(log.GetSample(i), 4.0);
  EXPECT_FALSE(log.AddSample(2700, 5.0));  // the same 500 ms slot
  EXPECT_EQ(log.GetMaximum(), 4.0);
  EXPECT_EQ(log.GetMinimum(), 0.0);
}

TEST(SampleLog, AFullLogHalvesItsResolution) {
  CsdDeviceLog log;
  log.Start(0);
  for (uint32_t i = 0; i < 121; ++i) ASSERT_TRUE(log.AddSample(i * 500, i));
  EXPECT_EQ(log.GetCount(), 121);
  EXPECT_FALSE(log.AddSample(60500, 1.0));  // 60 < 61
  EXPECT_EQ(log.GetCount(), 121);
  // Every second sample is kept: 121 become 61 at 1000 ms each, and old sample 120 moves to index
  // 60. The new one then lands in slot 61.
  EXPECT_TRUE(log.AddSample(61000, 99.0));
  EXPECT_EQ(log.GetInterval(), 1000);
  EXPECT_EQ(log.GetCount(), 62);
  EXPECT_EQ(log.GetSample(60), 120.0);
  EXPECT_EQ(log.GetSample(61), 99.0);
  EXPECT_EQ(log.GetSample(1), 2.0);
}

TEST(SampleLog, StartsAcrossTheTickWrap) {
  CsdDeviceLog log;
  log.Start(0xFFFFFF00u);
  EXPECT_TRUE(log.AddSample(0x00000200u, 1.0));  // 768 ms later
  EXPECT_EQ(log.GetCount(), 2);
}

TEST(SampleLog, NoValueIsStoredButKeepsTheRange) {
  CsdDeviceLog log;
  // The bounds serve as the range as long as no real sample has come in.
  log.SetBounds(-1, 2);
  log.Start(0);
  EXPECT_TRUE(log.AddSample(0, CsdNoValue));
  EXPECT_EQ(log.GetCount(), 1);
  EXPECT_EQ(log.GetMaximum(), 2.0);
  EXPECT_EQ(log.GetMinimum(), -1.0);
}

TEST(SampleLogArchive, RoundTripRecomputesTheRange) {
  SceneClasses classes;
  CsdDeviceLog log;
  log.SetBounds(0, 10);
  log.Start(77);
  log.AddSample(77, 3);
  log.AddSample(577, 12);
  CsdDeviceLog copy;
  LoadBytes(copy, StoreBytes(log));
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetStart(), 77u);
  EXPECT_EQ(copy.GetSample(1), 12.0);
  EXPECT_EQ(copy.GetMaximum(), 12.0);
  EXPECT_EQ(copy.GetTopBound(), 10.0);
}

TEST(SampleLogArchive, AStoredCountOutsideTheCapacityIsRefused) {
  SceneClasses classes;
  // The capacity is 121, so 122 is the smallest count too large; 0xFFFFFFFF would be -1 as a
  // signed count.
  for (uint32_t count : {0xFFFFFFFFu, 122u, 0x7FFFFFFFu}) {
    CsdDeviceLog log;
    EXPECT_THROW(LoadBytes(log, Bytes().u32(500).u32(0).u32(count).f64(1).f64(0).b),
                 CxxArchiveException)
        << count;
    EXPECT_EQ(log.GetCount(), 0);
  }
}

TEST(SampleLogArchive, AZeroIntervalIsRefused) {
  SceneClasses classes;
  CsdDeviceLog log;
  EXPECT_THROW(LoadBytes(log, Bytes().u32(0).u32(0).u32(0).f64(1).f64(0).b), CxxArchiveException);
  EXPECT_EQ(log.GetInterval(), 500);
}

}  // namespace
