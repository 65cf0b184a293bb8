// Where windows go: centred on their reference, then kept inside the clamp and work areas.
#include "uikit/dialog/placement.h"

#include <gtest/gtest.h>

namespace {

TEST(Placement, ClampMovesOnlyAsFarAsNeeded) {
  const RECT area{0, 0, 1000, 800};
  struct Case {
    const char* what;
    POINT in;
    int w, h;
    POINT out;
  };
  const Case cases[] = {
      {"inside", {100, 100}, 200, 100, {100, 100}},
      {"left and above", {-50, -10}, 200, 100, {0, 0}},
      {"right and below", {900, 750}, 200, 100, {800, 700}},
      {"wider than the area keeps the left edge", {-30, 0}, 1200, 100, {0, 0}},
      {"wider, from the right", {500, 0}, 1200, 100, {-200, 0}},
  };
  for (const Case& c : cases) {
    const POINT p = CaaClampPoint(c.in, c.w, c.h, area);
    EXPECT_EQ(p.x, c.out.x) << c.what;
    EXPECT_EQ(p.y, c.out.y) << c.what;
  }
}

TEST(Placement, ADialogLargerThanTheMainWindowStaysOnTheMonitor) {
  // Centred on a 400x300 main window at (600, 500) on a 1280x1024 work area.
  CaaPlacementRects rects;
  rects.reference = RECT{600, 500, 1000, 800};
  rects.clamp = rects.reference;
  rects.work = RECT{0, 0, 1280, 1024};
  const POINT p = CaaCentredPosition(rects, 700, 600);
  // First on the main window's left and top edges, then left and up into the work area.
  EXPECT_EQ(p.x, 1280 - 700);
  EXPECT_EQ(p.y, 1024 - 600);
  const POINT small = CaaCentredPosition(rects, 200, 100);
  EXPECT_EQ(small.x, 700);
  EXPECT_EQ(small.y, 600);
}

}  // namespace
