// The 5 x 5 LED grid: where its boxes go in a square, which LED a point of the pattern editor
// falls on, and the editor drawn off-screen as the dialog's window paints it.
#include <cairo.h>
#include <gtest/gtest.h>

#include "drawing/draw/led_grid.h"
#include "platform/gdi/gdi.h"

namespace {

TEST(LedGrid, TheBoxesAreASixthOfTheSideAndTheGridIsCentred) {
  struct Case {
    RECT area;
    CdwLedGrid expected;
  };
  const Case cases[] = {
      {{0, 0, 60, 60}, {1, 1, 10, 12}},       // 10 + 4 x 12 = 58: a pixel spare each side
      {{0, 0, 100, 60}, {21, 1, 10, 12}},     // wider than high: centred across
      {{10, 20, 70, 140}, {11, 51, 10, 12}},  // higher than wide: centred down
      {{0, 0, 3, 3}, {1, 1, 1, 0}},           // no room: boxes of 1, no step
  };
  for (const Case& c : cases) {
    const CdwLedGrid g = CdwLedGridIn(c.area);
    EXPECT_EQ(g.dot, c.expected.dot) << c.area.right;
    EXPECT_EQ(g.step, c.expected.step) << c.area.right;
    EXPECT_EQ(g.left, c.expected.left) << c.area.right;
    EXPECT_EQ(g.top, c.expected.top) << c.area.right;
  }
}

TEST(LedGrid, APointOfTheEditorFindsItsLedAndOutsidePointsFindNone) {
  // 132 x 132 less 8 on each side: 116; dot 19, step 24, span 115, left and top 8.
  const CdwLedGrid g = CdwLedEditorGrid(RECT{0, 0, 132, 132});
  ASSERT_EQ(g.dot, 19);
  ASSERT_EQ(g.step, 24);
  ASSERT_EQ(g.left, 8);
  struct Case {
    int x, y;
    bool found;
    int column, row;
  };
  const Case cases[] = {
      {8, 8, true, 0, 0},     {17, 17, true, 0, 0},   {32, 8, true, 1, 0},
      {128, 128, false, 5, 5}, {8 + 4 * 24 + 5, 8 + 2 * 24 + 5, true, 4, 2},
      {8 + 5 * 24, 20, false, 5, 0},   {4, 20, false, 0, 0},
      {20, 7, false, 0, 0},
  };
  for (const Case& c : cases) {
    int column = -1, row = -1;
    EXPECT_EQ(CdwLedAt(g, c.x, c.y, column, row), c.found) << c.x << "," << c.y;
    if (c.found) {
      EXPECT_EQ(column, c.column) << c.x << "," << c.y;
      EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
  }
  int column = 0, row = 0;
  EXPECT_FALSE(CdwLedAt(CdwLedEditorGrid(RECT{0, 0, 18, 18}), 9, 9, column, row))
      << "a grid without a step takes no click";
}

TEST(LedGrid, TheEditorIsGreyWithYellowLedsOnAndBlackLedsOff) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 132, 132);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  ASSERT_NE(dc, nullptr);
  // The corners of a smile: LEDs (0, 3) and (4, 3), and the eye (1, 1).
  const uint32_t pattern = 1u << 15 | 1u << 19 | 1u << 6;
  CdwDrawLedEditor(dc, RECT{0, 0, 132, 132}, pattern);
  auto at = [&](int x, int y) { return GdiGetDevicePixel(dc, x, y) & 0xFFFFFF; };
  const CdwLedGrid g = CdwLedEditorGrid(RECT{0, 0, 132, 132});
  auto centre = [&](int column, int row) {
    const RECT r = CdwLedBox(g, column, row);
    return at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  EXPECT_EQ(at(2, 2), RGB(192, 192, 192));
  EXPECT_EQ(centre(0, 3), RGB(255, 255, 0));
  EXPECT_EQ(centre(4, 3), RGB(255, 255, 0));
  EXPECT_EQ(centre(1, 1), RGB(255, 255, 0));
  EXPECT_EQ(centre(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(centre(1, 3), RGB(0, 0, 0));
  const RECT lit = CdwLedBox(g, 0, 3);
  EXPECT_EQ(at(lit.left, lit.top + 5), RGB(0, 0, 0)) << "a lit LED keeps its black frame";
  EXPECT_EQ(at(lit.right + 1, lit.top + 5), RGB(192, 192, 192)) << "grey between the LEDs";
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

}  // namespace
