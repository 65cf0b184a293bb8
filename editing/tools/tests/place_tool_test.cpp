/*
 * Follows an object from its creation, while it is carried under the pointer, to its drop.
 * StartCreate makes the object and switches to the placing tool, moves shift it without touching
 * the undo history, and the release either commits one create step or deletes the object.
 * Afterwards the select tool is current again.
 */
#include <gtest/gtest.h>

#include "editing/tools/tests/tool_fixture.h"

namespace {

constexpr int32_t kPushButton = 14;
constexpr int32_t kLight = 27;

using PlaceTool = ToolTest;

TEST_F(PlaceTool, CreatedObjectFollowsThePointerAndItsDropIsOneCreateStep) {
  view_->pointer = POINT{400, 300};
  ASSERT_TRUE(view_->StartCreate(kPushButton));
  EXPECT_EQ(CcvTool::Current->GetId(), kToolPlace);
  EXPECT_TRUE(view_->capture);
  EXPECT_EQ(view_->cursorShape, kCursorPlace);
  CsoObject* button = System().GetEntity().GetObjects().GetAt(0);
  // The objects jump to the pointer at once, then follow it.
  const POINT centre = FakeToolView::Centre(RectOf(button));
  // Rectangles are logical while the pointer is in device points, so the centre is converted
  // before comparing.
  EXPECT_EQ(view_->LPtoDP(centre).x, 400);
  view_->Move(POINT{500, 350});
  const POINT moved = view_->LPtoDP(FakeToolView::Centre(RectOf(button)));
  EXPECT_NEAR(moved.x, 500, 1);
  EXPECT_NEAR(moved.y, 350, 1);
  EXPECT_TRUE(Causes().empty());
  view_->Release(POINT{500, 350});
  EXPECT_FALSE(view_->capture);
  EXPECT_EQ(CcvTool::Current->GetId(), kToolSelect);
  EXPECT_EQ(Causes(), std::vector<int32_t>{kCauseCreate});
  EXPECT_EQ(ObjectCount(), 1);
  // The rectangle was committed: undo and redo bring it back where it was dropped.
  const RECT dropped = RectOf(button);
  ASSERT_TRUE(doc_.OnUndo());
  EXPECT_EQ(ObjectCount(), 0);
  ASSERT_TRUE(doc_.OnRedo());
  // Fetched again from the entity, because the pointer taken before the undo may no longer name a
  // live object.
  CsoObject* again = System().GetEntity().GetObjects().GetAt(0);
  EXPECT_EQ(RectOf(again).left, dropped.left);
  EXPECT_EQ(RectOf(again).top, dropped.top);
}

TEST_F(PlaceTool, ObjectDroppedOutsideItsViewIsDeletedWithoutAnUndoStep) {
  view_->pointer = POINT{400, 300};
  ASSERT_TRUE(view_->StartCreate(kLight));
  view_->Move(POINT{900, 700});
  // Beyond the fake view's 1000 by 800 client area, unlike the move before it.
  view_->Release(POINT{1200, 900});
  EXPECT_EQ(ObjectCount(), 0);
  EXPECT_TRUE(Causes().empty());
  EXPECT_EQ(CcvTool::Current->GetId(), kToolSelect);
}

TEST_F(PlaceTool, CreateOutsideDesignModeOnlyRestoresTheSavedTool) {
  doc_.SetModeRun();
  view_->ResetTool();
  // ResetTool has saved the run tool. Making the select tool current by hand lets the check below
  // show that the refused create puts the saved one back.
  CcvTool::Current = CcvTool::Find(kToolSelect);
  EXPECT_FALSE(view_->StartCreate(kLight));
  EXPECT_EQ(CcvTool::Current->GetId(), kToolRun);
  EXPECT_EQ(ObjectCount(), 0);
}

}  // namespace
