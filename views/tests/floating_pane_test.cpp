// The geometry of the panes that float over the views (where a press resizes rather than
// moves, how a corner drag scales, when a move or a size is refused, how a pane is kept
// inside its parent) and the help folder
// of each mode.
#include <gtest/gtest.h>

#include <string>

#include "views/panes/floating_pane.h"
#include "views/panes/quick_help.h"

namespace {

TEST(FloatingPane, APressNearAnEdgeResizesAndTheHalvesPickTheCorner) {
  const RECT zone{0, 0, 200, 100};  // edge zones 20 wide and 10 high
  struct Case {
    POINT point;
    bool nearEdge, right, lower;
  };
  const Case cases[] = {
      {{100, 50}, false, false, false},  // the centre itself is in neither right nor lower half
      {{19, 50}, true, false, false},    // left edge
      {{20, 50}, false, false, false},   // just out of it
      {{181, 50}, true, true, false},    // right edge
      {{150, 9}, true, true, false},     // top edge
      {{150, 91}, true, true, true},     // bottom edge, lower right
      {{60, 70}, false, false, true},
  };
  for (const Case& c : cases) {
    const CcvPaneZone hit = CcvHitPaneZone(zone, c.point);
    const std::string at = std::to_string(c.point.x) + "," + std::to_string(c.point.y);
    EXPECT_EQ(hit.nearEdge, c.nearEdge) << at;
    EXPECT_EQ(hit.right, c.right) << at;
    EXPECT_EQ(hit.lower, c.lower) << at;
  }
}

TEST(FloatingPane, ACornerDragScalesFromTheOppositeCornerWithinItsLimits) {
  const RECT press{100, 100, 300, 200};  // a 200 x 100 picture at scale 1
  const SIZE picture{200, 100};
  const SIZE parent{1000, 600};
  const CcvPaneZone lowerRight{true, true, true};
  struct Case {
    POINT to;
    float scale;
    RECT rect;
  };
  const Case cases[] = {
      // Twice as far from the top-left anchor: twice the size, the anchor stays.
      {{500, 300}, 2.0f, {100, 100, 500, 300}},
      // Towards the anchor: no smaller than 80 pixels a side (80 / 100 for the height).
      {{110, 105}, 0.8f, {100, 100, 260, 180}},
      // Far out: no larger than the parent (600 / 100 for the height).
      {{2100, 1100}, 5.0f, {100, 100, 1100, 600}},
  };
  for (const Case& c : cases) {
    const CcvPaneResize r = CcvResizePane(press, lowerRight, POINT{300, 200}, c.to, 1.0f, picture, parent);
    EXPECT_FLOAT_EQ(r.scale, c.scale) << c.to.x;
    EXPECT_TRUE(CcvSameRect(r.rect, c.rect))
        << c.to.x << ": " << r.rect.left << "," << r.rect.top << "," << r.rect.right << "," << r.rect.bottom;
  }
  // From the top-left corner the bottom-right one stays.
  const CcvPaneResize up = CcvResizePane(press, CcvPaneZone{true, false, false}, POINT{100, 100},
                                         POINT{-100, 0}, 1.0f, picture, parent);
  EXPECT_FLOAT_EQ(up.scale, 2.0f);
  EXPECT_TRUE(CcvSameRect(up.rect, RECT{-100, 0, 300, 200}));
  // A press on the anchor itself keeps the scale.
  EXPECT_FLOAT_EQ(CcvResizePane(press, lowerRight, POINT{100, 100}, POINT{400, 400}, 1.5f, picture, parent).scale,
                  1.5f);
}

TEST(FloatingPane, ASizeOrAMoveBeyondTheLimitsIsRefused) {
  const SIZE parent{800, 600};
  EXPECT_TRUE(CcvPaneSizeFits(RECT{0, 0, 81, 81}, parent));
  EXPECT_FALSE(CcvPaneSizeFits(RECT{0, 0, 80, 200}, parent)) << "80 pixels is too narrow";
  EXPECT_FALSE(CcvPaneSizeFits(RECT{0, 0, 800, 200}, parent)) << "as wide as the parent";
  EXPECT_FALSE(CcvPaneSizeFits(RECT{0, 0, 200, 600}, parent)) << "as tall as the parent";
  // A 200 x 100 pane may stick out until its centre is 50 across or 25 up beyond the edge.
  EXPECT_TRUE(CcvPaneCentreInside(RECT{-150, 0, 50, 100}, parent));
  EXPECT_FALSE(CcvPaneCentreInside(RECT{-152, 0, 48, 100}, parent));
  EXPECT_TRUE(CcvPaneCentreInside(RECT{0, -75, 200, 25}, parent));
  EXPECT_FALSE(CcvPaneCentreInside(RECT{0, -77, 200, 23}, parent));
  EXPECT_FALSE(CcvPaneCentreInside(RECT{700, 600, 900, 700}, parent)) << "past the bottom";
}

TEST(FloatingPane, APaneKeptInsideHoldsItsBottomLeftCornerAndShiftsBackIn) {
  const SIZE parent{800, 600};
  struct Case {
    RECT placed;
    SIZE size;
    int32_t edgeGap;
    RECT kept;
  };
  const Case cases[] = {
      {{10, 0, 0, 300}, {200, 100}, 18, {10, 200, 210, 300}},    // resized: the corner stays
      {{700, 0, 0, 300}, {200, 100}, 0, {600, 200, 800, 300}},   // back from the right
      {{700, 0, 0, 300}, {200, 100}, 18, {582, 200, 782, 300}},  // the gap kept free
      {{-30, 0, 0, 50}, {200, 100}, 18, {0, 0, 200, 100}},       // back from the top left
      {{10, 0, 0, 650}, {200, 100}, 18, {10, 482, 210, 582}},    // back from the bottom
  };
  for (const Case& c : cases) {
    const RECT kept = CcvKeepPaneInside(c.placed, c.size, parent, c.edgeGap);
    EXPECT_TRUE(CcvSameRect(kept, c.kept))
        << c.placed.left << "," << c.placed.bottom << " gap " << c.edgeGap << ": " << kept.left
        << "," << kept.top << "," << kept.right << "," << kept.bottom;
  }
}

TEST(QuickHelp, EachModeHasItsHelpFolder) {
  struct Case {
    int32_t runMode, viewMode;
    const char16_t* folder;
  };
  const Case cases[] = {
      {0, 0, u"HelpSystem"}, {0, 1, u"HelpScene"},   {0, 2, u"HelpSystem"},
      {1, 1, u"HelpRun"},    {2, 0, u"HelpControl"}, {3, 1, u"HelpControl"},
      {7, 1, u"HelpSystem"},  // an unknown mode
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(CcvQuickHelp::HelpFolderFor(c.runMode, c.viewMode)), c.folder)
        << c.runMode << " " << c.viewMode;
}

}  // namespace
