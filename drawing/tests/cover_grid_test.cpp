/*
 * Checks the grid that tells whether a rectangle is already covered by one added before it. Both
 * tests build a grid over an area, add rectangles and ask about others, with negative coordinates
 * among them.
 */
#include <gtest/gtest.h>

#include "drawing/draw/cover_grid.h"

namespace {

TEST(CoverGrid, ARectangleIsCoveredWhenOneAddedRectangleHoldsItsPartInTheArea) {
  CdwCoverGrid grid(RECT{0, 0, 1000, 600});
  grid.Add(RECT{100, 100, 300, 200});
  grid.Add(RECT{300, 100, 500, 200});
  grid.Add(RECT{-50, 500, 80, 700});  // reaches past the area
  struct Case {
    RECT r;
    bool covered;
    const char* what;
  } const cases[] = {
      {{100, 100, 300, 200}, true, "the same rectangle"},
      {{150, 120, 250, 180}, true, "inside one"},
      {{250, 120, 350, 180}, false, "across two: only one holding it counts"},
      {{90, 100, 300, 200}, false, "one unit out"},
      {{-40, 550, 60, 900}, true, "its part in the area is held"},
      {{2000, 2000, 2100, 2100}, true, "wholly outside the area"},
      {{600, 300, 700, 400}, false, "where nothing was added"},
  };
  for (const Case& c : cases) EXPECT_EQ(grid.Covers(c.r), c.covered) << c.what;
}

TEST(CoverGrid, RectanglesAcrossManyCellsAreFoundFromAnyCornerCell) {
  CdwCoverGrid grid(RECT{-500, -500, 500, 500});
  grid.Add(RECT{-480, -480, 480, 480});
  for (int x = -470; x < 400; x += 61)
    for (int y = -470; y < 400; y += 53) EXPECT_TRUE(grid.Covers(RECT{x, y, x + 70, y + 70})) << x << "," << y;
  // The area ends at 500, so clipping leaves this rectangle whole; its right edge at 490 passes
  // the added one's 480, which is enough to refuse it.
  EXPECT_FALSE(grid.Covers(RECT{470, 0, 490, 10}));
}

}  // namespace
