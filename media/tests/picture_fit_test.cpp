/*
 * Checks the arithmetic that places a picture's box inside a target rectangle. Place runs the
 * usual sequence: Compute derives a transform from box, resolutions and mode, Apply maps the box
 * through it, and Normalize puts the edges in order. The remaining tests feed Apply hand-made
 * matrices, or reach the base class's own sizing through BoxPicture, which needs no image.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "media/picture/drawing_context.h"
#include "media/picture/fit_transform.h"
#include "media/picture/picture_dib.h"

namespace {

RECT Place(const RECT& box, double res, const RECT& target, double dpi, CaaFitMode mode) {
  CaaFitTransform t;
  CaaFitTransform::Compute(box, res, res, target, dpi, dpi, mode, 1, t);
  RECT out;
  CaaFitTransform::Apply(t, box, out);
  CaaFitTransform::Normalize(out);
  return out;
}

TEST(PictureFit, PlacementsOfTheScaleRulesAndAlignments) {
  struct Case {
    RECT box;
    double res;
    RECT target;
    double dpi;
    CaaFitMode mode;
    RECT expected;
  };
  // The 100 x 50 box doubles to 200 x 100 where the width limits it, centred at 50 to 150 in the
  // first row. The second row stretches both axes freely, the third follows 192 / 96 dpi and
  // ignores the 10 x 10 target, and the fourth covers the target at factor 4, 400 wide and 100
  // over on either side. The last two rows repeat the first scale at the bottom and the top.
  const Case cases[] = {
      {{0, 0, 100, 50}, 96, {0, 0, 200, 200}, 96, 0x2210, {0, 50, 200, 150}},
      {{0, 0, 100, 50}, 96, {0, 0, 200, 200}, 96, 0x30, {0, 0, 200, 200}},
      {{0, 0, 100, 50}, 96, {0, 0, 10, 10}, 192, 0x00, {0, 0, 200, 100}},
      {{0, 0, 100, 50}, 96, {0, 0, 200, 200}, 96, 0x2220, {-100, 0, 300, 200}},
      {{0, 0, 100, 50}, 96, {0, 0, 200, 200}, 96, 0x1110, {0, 100, 200, 200}},
      {{0, 0, 100, 50}, 96, {0, 0, 200, 200}, 96, 0x0010, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    const RECT r = Place(c.box, c.res, c.target, c.dpi, c.mode);
    EXPECT_EQ(r.left, c.expected.left) << std::hex << c.mode;
    EXPECT_EQ(r.top, c.expected.top) << std::hex << c.mode;
    EXPECT_EQ(r.right, c.expected.right) << std::hex << c.mode;
    EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.mode;
  }
}

TEST(PictureFit, ApplyTruncatesTowardZeroAndNormalizeOrdersEdges) {
  CaaFitTransform t;
  // x maps to 0.5 * x - 0.75, so 3 gives 0.75 and also ends at 0; y gives 1.25 and 2.25.
  t.m[0] = 0.5;
  t.m[3] = 0.5;
  t.m[4] = -0.75;
  t.m[5] = 0.75;
  RECT out;
  CaaFitTransform::Apply(t, RECT{1, 1, 3, 3}, out);
  EXPECT_EQ(out.left, 0);  // -0.25 truncates to 0, not -1
  EXPECT_EQ(out.top, 1);
  EXPECT_EQ(out.right, 0);
  EXPECT_EQ(out.bottom, 2);
  RECT r{10, 20, 5, 2};
  CaaFitTransform::Normalize(r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.bottom, 20);
}

// Sizes far apart place within what a rectangle holds: an empty box or resolution at the
// target's centre, a placement beyond the int32 range at its edge, never wrapped round.
TEST(PictureFit, DegenerateBoxesAndScalesPlaceWithinRange) {
  struct Case {
    RECT box;
    double res;
    CaaFitMode mode;
    RECT expected;
  };
  // Where both axes share one scale, a box empty in one direction shrinks to the centre point; the
  // free stretch of 0x30 still fills the 200 pixels of height.
  const Case cases[] = {
      {{0, 0, 0, 0}, 96, 0x2210, {100, 100, 100, 100}},
      {{0, 0, 0, 50}, 96, 0x2210, {100, 100, 100, 100}},
      {{0, 0, 0, 50}, 96, 0x30, {0, 0, 0, 200}},
      {{0, 0, 100, 50}, 0, 0x2210, {100, 100, 100, 100}},
      {{0, 0, 100, 50}, 0, 0x00, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const RECT r = Place(c.box, c.res, RECT{0, 0, 200, 200}, 96, c.mode);
    EXPECT_EQ(r.left, c.expected.left) << std::hex << c.mode << " " << c.box.right;
    EXPECT_EQ(r.top, c.expected.top) << std::hex << c.mode << " " << c.box.right;
    EXPECT_EQ(r.right, c.expected.right) << std::hex << c.mode << " " << c.box.right;
    EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.mode << " " << c.box.right;
  }
  CaaFitTransform huge;
  // 3 * 1e12 - 1e12 lies far beyond int32, where a bare cast would be undefined, so the edges stop
  // at the limits.
  huge.m[0] = huge.m[3] = 1e12;
  huge.m[4] = -1e12;
  RECT out;
  CaaFitTransform::Apply(huge, RECT{0, 0, 3, 1}, out);
  EXPECT_EQ(out.left, INT32_MIN);
  EXPECT_EQ(out.right, INT32_MAX);
  EXPECT_EQ(out.bottom, INT32_MAX);
}

// A picture format whose box is set directly, for the base class's own arithmetic.
class BoxPicture : public CaaMFPic {
 public:
  BoxPicture(RECT box, double res) : CaaMFPic(0) {
    m_box = m_box2 = box;
    m_resX = m_resY = res;
  }
  bool GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) override {
    RECT device;
    PlaceInDevice(nullptr, target, m_box, m_resX, m_resY, aspect, device);
    out = device;
    return true;
  }
};

TEST(PictureFit, ScaleGivesThePositiveExtentAtTheDeviceResolution) {
  BoxPicture forward(RECT{0, 0, 101, 40}, 96);
  EXPECT_EQ(forward.ScaleX1(96), 101);
  EXPECT_EQ(forward.ScaleY1(192), 80);
  BoxPicture reversed(RECT{101, 40, 0, 0}, 96);
  EXPECT_EQ(reversed.ScaleX1(96), 101);
  EXPECT_EQ(reversed.ScaleY2(96), 40);
}

TEST(PictureFit, FitRectOfASquarePictureIsTheSquareInscribedInTheShorterSide) {
  BoxPicture square(RECT{0, 0, 50, 50}, 96);
  CaaDC dc;
  RECT out;
  EXPECT_TRUE(square.GetFitRect(out, dc, RECT{0, 0, 100, 60}, false, true));
  // 42 is the side of a square whose diagonal is 60; the top is trunc(trunc(60 - 42.43) / 2) = 8.
  const int side = static_cast<int>(60 / std::sqrt(2.0));
  EXPECT_EQ(side, 42);
  EXPECT_EQ(out.right - out.left, side);
  EXPECT_EQ(out.bottom - out.top, side);
  EXPECT_EQ(out.left, 28);  // trunc(trunc(100 - 42.43) / 2)
  EXPECT_EQ(out.top, 8);
}

}  // namespace
