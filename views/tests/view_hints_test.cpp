// What a graphic view does on the document's hints.
#include <gtest/gtest.h>

#include "views/base/view_hints.h"

namespace {

TEST(ViewHints, StepsOfTheHintsThatReshapeTheView) {
  struct Case {
    int32_t hint;
    uint32_t steps;
  };
  // Common part of hints 7, 8, 9 and 12: 12 is exactly this mask, 7 and 9 add the selection flush,
  // and 8 adds the immediate update.
  const uint32_t renew =
      kCcvResetTool | kCcvResetZoom | kCcvRefresh | kCcvInvalidateAll | kCcvRecalcScroll;
  // Hints without an entry of their own, negative ones included, still repaint and apply the
  // scroll position instead of doing nothing.
  const uint32_t marks = kCcvInvalidateAll | kCcvApplyScroll;
  const Case cases[] = {
      {0, kCcvRepaintChanged},
      {6, kCcvRepaintChanged},
      {7, kCcvFlushSelection | renew},  // the selection empties before the reset
      {8, renew | kCcvUpdateNow},       // reset and repainted at once
      {9, kCcvFlushSelection | renew},
      {10, kCcvForgetExtent},
      {12, renew},
      {17, kCcvRepaintChanged | kCcvApplyScroll},  // never sent: as 15
      {21, kCcvObjectInserted},
      {27, kCcvInvalidateUnlessSender | kCcvRecalcScroll | kCcvAutoFit},
      {30, kCcvRepaintOwnSelection | kCcvFlushSelection},
      {35, kCcvDeselectAll},
      {36, kCcvRepaintOwnSelection},  // repaints without changing it
      {41, kCcvRefresh | kCcvInvalidateAll | kCcvRecalcScroll | kCcvAutoFit},
      {52, kCcvFlushSelection | kCcvResetTool | kCcvRefresh | kCcvInvalidateAll | kCcvRecalcScroll},
      {57, marks},
      {58, marks},
      {59, marks},  // above the table: as 57
      {1000, marks},
      {-1, marks},
  };
  // Masks are compared whole, so an extra step fails as surely as a missing one.
  for (const Case& c : cases) EXPECT_EQ(CcvHintSteps(c.hint), c.steps) << "hint " << c.hint;
}

// Zero steps differs from hint 0, which repaints what changed; a hint here that slipped into the
// fallback would give a mask other than zero and fail.
TEST(ViewHints, HintsForOtherWindowsChangeNothingInAGraphicView) {
  for (int32_t hint : {11, 32, 33, 34, 37, 38, 42, 43, 44, 45, 46, 47, 48, 51, 56})
    EXPECT_EQ(CcvHintSteps(hint), 0u) << "hint " << hint;
}

// Sweeps the whole range up to and including kCcvLastHint and compares both ways, so a hint that
// starts or stops resetting the zoom or the tool fails until it is listed here.
TEST(ViewHints, OnlyLifeCycleHintsTouchTheZoomOrTheTool) {
  for (int32_t hint = 0; hint <= kCcvLastHint; ++hint) {
    const uint32_t steps = CcvHintSteps(hint);
    const bool lifeCycle = hint == 7 || hint == 8 || hint == 9 || hint == 12;
    EXPECT_EQ((steps & kCcvResetZoom) != 0, lifeCycle) << "hint " << hint;
    const bool tool =
        lifeCycle || hint == 13 || hint == 31 || hint == 52 || hint == 53 || hint == 55;
    EXPECT_EQ((steps & kCcvResetTool) != 0, tool) << "hint " << hint;
  }
}

}  // namespace
