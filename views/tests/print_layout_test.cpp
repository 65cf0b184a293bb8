// How a graphic view's content goes onto printed pages: the page size in the content's units,
// the tiling, and the place of a content fitted onto one page.
#include <gtest/gtest.h>

#include "views/base/print_layout.h"

namespace {

// A page measures pixels / dpi x 96 / zoom units: 4800 / 600 x 96 = 768 across and 6600 / 600 x 96
// = 1056 down. Columns and rows are rounded up and are at least 1, so a width of 769 needs 2
// columns, and at zoom 2, where a page is 384 wide, it needs 3.
TEST(PrintLayout, PagesTileTheContentAtThePrintZoom) {
  struct Case {
    const char* what;
    int32_t horzRes, vertRes, dpi;
    double zoom;
    SIZE extent;
    bool fit;
    CcvPrintPages pages;
  };
  const Case cases[] = {
      {"A 600 dpi page of 4800 x 6600 pixels", 4800, 6600, 600, 1.0, {700, 1000}, false,
       {768, 1056, 1, 1, 1}},
      {"twice as wide as a page: two columns", 4800, 6600, 600, 1.0, {1536, 1000}, false,
       {768, 1056, 2, 1, 2}},
      {"a unit more than a page each way", 4800, 6600, 600, 1.0, {769, 1057}, false,
       {768, 1056, 2, 2, 4}},
      {"zoom 2 halves the page", 4800, 6600, 600, 2.0, {769, 1057}, false,
       {384, 528, 3, 3, 9}},
      {"fit to page is one page whatever the size", 4800, 6600, 600, 1.0, {4096, 4096}, true,
       {768, 1056, 6, 4, 1}},
      {"an empty content still prints a page", 4800, 6600, 600, 1.0, {0, 0}, false,
       {768, 1056, 1, 1, 1}},
      {"a page of nothing is one unit, not a division by zero", 0, 0, 0, 0.0, {3, 2}, false,
       {1, 1, 3, 2, 6}},
  };
  // Fitting changes the count alone: 4096 x 4096 still gives 6 columns and 4 rows, but a single
  // page.
  for (const Case& c : cases) {
    const CcvPrintPages p =
        CcvLayoutPrintPages(c.horzRes, c.vertRes, c.dpi, c.dpi, c.zoom, c.extent, c.fit);
    EXPECT_EQ(p.pageWidth, c.pages.pageWidth) << c.what;
    EXPECT_EQ(p.pageHeight, c.pages.pageHeight) << c.what;
    EXPECT_EQ(p.columns, c.pages.columns) << c.what;
    EXPECT_EQ(p.rows, c.pages.rows) << c.what;
    EXPECT_EQ(p.count, c.pages.count) << c.what;
  }
}

TEST(PrintLayout, PagesGoLeftToRightThenRowByRow) {
  const CcvPrintPages pages = CcvLayoutPrintPages(4800, 6600, 600, 600, 1.0, {2000, 2000}, false);
  ASSERT_EQ(pages.columns, 3);
  ASSERT_EQ(pages.rows, 2);
  struct Case {
    int32_t page;
    POINT origin;
  };
  // Page numbers start at 1. Page 6 is the sixth tile, index 5: with 3 columns that is column 5 %
  // 3 = 2 and row 5 / 3 = 1, hence 2 x 768 = 1536 and 1056.
  const Case cases[] = {{1, {0, 0}}, {2, {768, 0}}, {3, {1536, 0}}, {4, {0, 1056}}, {6, {1536, 1056}}};
  for (const Case& c : cases) {
    const POINT o = CcvPrintPageOrigin(pages, c.page);
    EXPECT_EQ(o.x, c.origin.x) << c.page;
    EXPECT_EQ(o.y, c.origin.y) << c.page;
  }
}

TEST(PrintLayout, AFittedContentFillsThePageOneWayCentredAcrossAtTheTop) {
  struct Case {
    const char* what;
    RECT bounds;
    int32_t horzRes, vertRes;
    RECT target;
  };
  // The smaller of the two ratios sets the scale. The wide case is 400 x 200, with 4800 / 400 = 12
  // against 6600 / 200 = 33, so it becomes 4800 x 2400. The tall one keeps scale 1, and its left
  // edge is (1000 - 100) / 2 = 450.
  const Case cases[] = {
      {"wide: the full width, at the top", {100, 50, 500, 250}, 4800, 6600, {0, 0, 4800, 2400}},
      {"tall: the full height, centred across", {0, 0, 100, 1000}, 1000, 1000, {450, 0, 550, 1000}},
      {"small: scaled up the same", {10, 10, 20, 20}, 300, 600, {0, 0, 300, 300}},
  };
  for (const Case& c : cases) {
    RECT t{};
    ASSERT_TRUE(CcvFitBoundsToPage(c.bounds, c.horzRes, c.vertRes, 600, 600, t)) << c.what;
    EXPECT_EQ(t.left, c.target.left) << c.what;
    EXPECT_EQ(t.top, c.target.top) << c.what;
    EXPECT_EQ(t.right, c.target.right) << c.what;
    EXPECT_EQ(t.bottom, c.target.bottom) << c.what;
  }
  RECT t{};
  // A width of zero is enough for a refusal, although the height here is 4.
  EXPECT_FALSE(CcvFitBoundsToPage(RECT{5, 5, 5, 9}, 4800, 6600, 600, 600, t)) << "empty bounds";
}

}  // namespace
