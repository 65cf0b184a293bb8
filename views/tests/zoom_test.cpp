// The zoom steps, the clamp and the fit zoom of the graphic views.
#include <gtest/gtest.h>

#include <limits>

#include "views/base/zoom.h"

namespace {

TEST(Zoom, InAndOutStopAtTheDefaultAndTheEnds) {
  struct Case {
    double from, in, out;
  };
  const Case cases[] = {
      {1.0, 1.25, 0.8},      // in stops at the default on the way up
      {1.1, 1.25, 0.88},     // not 1.375
      {1.25, 1.5625, 1.0},   //
      {1.5, 1.875, 1.25},    // out stops at the default on the way down (not 1.2)
      {3.5, 4.0, 2.8},       // in never passes 4
      {4.0, 4.0, 3.2},       //
      {0.14, 0.175, 0.125},  // out never passes 0.125
      {0.125, 0.15625, 0.125},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(CcvZoomInStep(c.from), c.in) << c.from;
    EXPECT_DOUBLE_EQ(CcvZoomOutStep(c.from), c.out) << c.from;
  }
}

TEST(Zoom, AZoomAskedForLandsInRange) {
  struct Case {
    double asked, got;
  };
  const Case cases[] = {{0, 0.125}, {-3, 0.125}, {0.1, 0.125}, {0.125, 0.125}, {2, 2},
                        {4, 4},     {9, 4},      {1e300, 4}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CcvClampZoom(c.asked), c.got) << c.asked;
  EXPECT_DOUBLE_EQ(CcvClampZoom(std::numeric_limits<double>::quiet_NaN()), kCcvDefaultZoom);
}

TEST(Zoom, FitTakesTheTighterAxisAndAnEmptyExtentGivesTheMaximum) {
  struct Case {
    int32_t areaW, areaH, extentW, extentH;
    double fit;
  };
  const Case cases[] = {
      {800, 600, 0, 0, 4.0},          // nothing to show
      {800, 600, 400, 0, 2.0},        // empty height: width decides
      {800, 600, 400, 600, 1.0},      // height is tighter
      {800, 600, 8000, 6000, 0.125},  // clamped at the bottom
      {800, 600, 100, 100, 4.0},      // clamped at the top
      {500, 500, 1000, 400, 0.5},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(CcvComputeFitZoom(96, 96, c.areaW, c.areaH, c.extentW, c.extentH), c.fit)
        << c.areaW << "x" << c.areaH << " over " << c.extentW << "x" << c.extentH;
  // A higher resolution needs a smaller zoom for the same pixels.
  EXPECT_DOUBLE_EQ(CcvComputeFitZoom(192, 192, 800, 600, 400, 600), 0.5);
}

TEST(Zoom, DeviceSizeIsTruncated) {
  EXPECT_EQ(CcvScaleToDevice(100, 96, 1.25), 125);
  EXPECT_EQ(CcvScaleToDevice(3, 96, 1.25), 3);  // 3.75
  EXPECT_EQ(CcvScaleToDevice(4096, 96, 0.5), 2048);
}

}  // namespace
