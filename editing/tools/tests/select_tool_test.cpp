/*
 * Covers tool choice by run mode and then the editing gestures of the select tool: clicking,
 * rubber banding, moving, sizing, nudging and reordering. Events go through the fake view to the
 * current tool, which changes the selection or the visuals' rectangles. The editing tests compare
 * rectangles taken before and after a gesture, and read the undo causes to see that a whole
 * gesture becomes one step. Their fixture empties the selection and resets the undo history last,
 * so placing the devices does not show in the results.
 */
#include <gtest/gtest.h>

#include "editing/tools/tests/tool_fixture.h"

namespace {

constexpr int32_t kPushButton = 14;
constexpr int32_t kLight = 27;
constexpr int32_t kSimpleControl = 1;

using SelectTool = ToolTest;

TEST_F(SelectTool, ProgramToolsStartWithTheSelectToolAndTheRunModesTakeTheRunTool) {
  ASSERT_NE(CcvTool::Find(kToolSelect), nullptr);
  ASSERT_NE(CcvTool::Find(kToolRun), nullptr);
  ASSERT_NE(CcvTool::Find(kToolPlace), nullptr);
  struct Case {
    int32_t mode;
    int32_t tool;
  };
  // Mode 0 is design and takes the select tool. Modes 1 to 3 all take the run tool.
  const Case cases[] = {{0, kToolSelect}, {1, kToolRun}, {2, kToolRun}, {3, kToolRun}};
  for (const auto& c : cases) {
    System().SetRunModeRaw(c.mode);
    view_->ResetTool();
    EXPECT_EQ(CcvTool::Current->GetId(), c.tool) << c.mode;
    EXPECT_EQ(CcvTool::Saved->GetId(), c.tool) << c.mode;
  }
  // The loop ends in mode 3, so design mode is put back.
  System().SetRunModeRaw(0);
}

// A view that keeps a press for itself (the Connections view's board area and page buttons)
// gets the release back from either tool, and the mouse is free afterwards.
TEST_F(SelectTool, APressTheViewKeepsGivesItTheReleaseWithEitherTool) {
  view_->takesPresses = true;
  for (const int32_t mode : {0, 1}) {
    System().SetRunModeRaw(mode);
    view_->ResetTool();
    // Cleared for each mode. Otherwise the second pass would count 2 releases instead of 1.
    view_->releasesTaken = 0;
    view_->Click(POINT{10, 300});
    EXPECT_EQ(view_->releasesTaken, 1) << CcvTool::Current->GetId();
    EXPECT_FALSE(view_->capture) << CcvTool::Current->GetId();
    EXPECT_EQ(CcvTool::Current->GetCaptureView(), nullptr) << CcvTool::Current->GetId();
  }
  System().SetRunModeRaw(0);
}

}  // namespace

namespace {

// Two devices side by side, with nothing selected and an undo history that starts after their
// placing.
class SelectEditing : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    button_ = Place(kPushButton, POINT{150, 150});
    light_ = Place(kLight, POINT{450, 150});
    view_->SelectVisual(nullptr, false);
    doc_.ResetUndo();
  }
  bool Selected(CsoObject* object) { return List().IsMarked(VisualOf(object)); }
  CsoObject* button_ = nullptr;
  CsoObject* light_ = nullptr;
};

TEST_F(SelectEditing, ClicksSelectAloneOrAddWithShiftAndAClickOnNothingEmptiesTheSelection) {
  view_->Click(view_->CentreOf(button_));
  EXPECT_TRUE(Selected(button_));
  view_->Click(view_->CentreOf(light_));
  EXPECT_TRUE(Selected(light_));
  EXPECT_FALSE(Selected(button_));
  view_->Click(view_->CentreOf(button_), kMkShift);
  EXPECT_TRUE(Selected(button_) && Selected(light_));
  view_->Click(POINT{900, 700});
  EXPECT_EQ(List().GetMarkedCount(), 0);
  EXPECT_TRUE(Causes().empty());
}

TEST_F(SelectEditing, RubberBandReplacesTheSelectionOrAddsToItWithShift) {
  struct Case {
    bool shiftBefore;  // the light was selected and Shift held
    bool buttonCaught, lightAfter;
  };
  const Case cases[] = {{false, true, false}, {true, true, true}};
  for (const auto& c : cases) {
    // The light is selected alone before both cases, which also drops the button caught in the
    // first one. The rows therefore differ just in the Shift flag.
    view_->SelectObject(light_, false);
    const POINT b = view_->CentreOf(button_);
    const uint32_t flags = c.shiftBefore ? kMkShift : 0;
    // Starts 80 pixels above and left of the button's centre, over no visual, so the press opens a
    // rubber band (feedback mode 1) instead of a drag.
    view_->Press(POINT{b.x - 80, b.y - 80}, flags);
    EXPECT_EQ(view_->GetFeedback().mode, 1);
    view_->Move(POINT{b.x, b.y}, flags | kMkLButton);
    view_->Move(POINT{b.x + 5, b.y + 5}, flags | kMkLButton);
    view_->Release(POINT{b.x + 5, b.y + 5}, flags);
    EXPECT_EQ(view_->GetFeedback().mode, 0);
    EXPECT_EQ(Selected(button_), c.buttonCaught) << c.shiftBefore;
    EXPECT_EQ(Selected(light_), c.lightAfter) << c.shiftBefore;
  }
}

TEST_F(SelectEditing, RectangleThatOnlyTouchesAVisualDoesNotCatchIt) {
  const RECT r = RectOf(button_);
  // Sharing an edge is not an overlap. If the button's right edge were 180, a rectangle from 180
  // to 230 would miss it and one from 179 to 230 would catch it.
  view_->SelectInRect(RECT{r.right, r.top, r.right + 50, r.bottom}, false);
  EXPECT_FALSE(Selected(button_));
  view_->SelectInRect(RECT{r.right - 1, r.top, r.right + 50, r.bottom}, false);
  EXPECT_TRUE(Selected(button_));
}

TEST_F(SelectEditing, FirstMoveAlreadyDragsAndTheReleaseRecordsOneMoveStep) {
  view_->Click(view_->CentreOf(button_));
  view_->Click(view_->CentreOf(light_), kMkShift);
  const RECT button = RectOf(button_), light = RectOf(light_);
  const POINT from = view_->CentreOf(button_);
  view_->Press(from);
  view_->Move(POINT{from.x + 10, from.y + 20});
  EXPECT_EQ(RectOf(button_).left, button.left + 10);
  EXPECT_EQ(RectOf(light_).top, light.top + 20);
  // Offsets count from the press point and do not add up: after moves to +10 and +30 the visuals
  // stand at +30, not +40.
  view_->Move(POINT{from.x + 30, from.y + 20});
  view_->Release(POINT{from.x + 30, from.y + 20});
  EXPECT_EQ(RectOf(button_).left, button.left + 30);
  EXPECT_EQ(RectOf(light_).left, light.left + 30);
  // Two visuals moved over two mouse moves, and still there is one step, recorded at the release.
  EXPECT_EQ(Causes(), std::vector<int32_t>{kCauseMove});
  // A press and release without movement is a click: nothing is recorded.
  view_->Click(view_->CentreOf(button_));
  EXPECT_EQ(Causes(), std::vector<int32_t>{kCauseMove});
  EXPECT_TRUE(Selected(button_));
  EXPECT_FALSE(Selected(light_));
}

TEST_F(SelectEditing, SizeHandleResizesTheSelectionButAnUnselectedVisualsHandleDoesNothing) {
  view_->Click(view_->CentreOf(button_));
  const RECT before = RectOf(button_);
  const POINT handle = view_->PartPoint(button_, kCsvSizeBottomRight);
  // DragTo sends four moves, here to +6, +12, +18 and +24 across and +4 to +16 down. The top left
  // corner must stay fixed meanwhile.
  view_->DragTo(handle, POINT{handle.x + 24, handle.y + 16});
  const RECT after = RectOf(button_);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right + 24);
  EXPECT_EQ(after.bottom, before.bottom + 16);
  EXPECT_EQ(Causes(), std::vector<int32_t>{kCauseMove});
  // The light shows no handles: where its handle would be, a drag neither selects nor sizes.
  const RECT light = RectOf(light_);
  // Two units outside the light's lower right corner. The drag leads away from the light, so a
  // rubber band started here cannot catch it either.
  const POINT corner = view_->LPtoDP(POINT{light.right + 2, light.bottom + 2});
  view_->DragTo(corner, POINT{corner.x + 30, corner.y + 30});
  EXPECT_FALSE(Selected(light_));
  EXPECT_EQ(RectOf(light_).right, light.right);
}

TEST_F(SelectEditing, HeldArrowKeyNudgesByOneUnitPerRepeatAndReleaseRecordsOneStep) {
  view_->Click(view_->CentreOf(button_));
  view_->Click(view_->CentreOf(light_), kMkShift);
  view_->pointer = POINT{900, 700};  // over nothing: the selection moves
  const RECT button = RectOf(button_), light = RectOf(light_);
  // The first key message moves one unit and each repeat another: 1 + 9 = 10 to the right, then 1
  // + 4 = 5 up. Each hold ends with its own key release and so gives its own step.
  view_->HoldArrow(1, 0, 9);
  view_->HoldArrow(0, -1, 4);
  EXPECT_EQ(RectOf(button_).left, button.left + 10);
  EXPECT_EQ(RectOf(light_).left, light.left + 10);
  EXPECT_EQ(RectOf(light_).top, light.top - 5);
  EXPECT_EQ(Causes(), (std::vector<int32_t>{kCauseMove, kCauseMove}));
  ASSERT_TRUE(doc_.OnUndo());
  // The undo takes back just the second hold, so the top returns while the 10 units to the right
  // remain. The button is looked up again by index, as the undo may have replaced the objects.
  CsvRootVisual* undone = view_->FindVisual(System().GetEntity().GetObjects().GetAt(0));
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(undone->GetRect().top, button.top);
  EXPECT_EQ(undone->GetRect().left, button.left + 10);
}

TEST_F(SelectEditing, NudgeWithThePointerOverASizeHandleResizesTheSelection) {
  view_->Click(view_->CentreOf(button_));
  const RECT before = RectOf(button_);
  // The pointer's place decides what a nudge does: over a handle it sizes, over nothing it moves
  // the selection.
  view_->pointer = view_->PartPoint(button_, kCsvSizeRight);
  view_->HoldArrow(1, 0, 2);
  EXPECT_EQ(RectOf(button_).left, before.left);
  // One first message and two repeats make 3 units, all taken by the right edge.
  EXPECT_EQ(RectOf(button_).right, before.right + 3);
  // The pointer went along with the handle.
  EXPECT_EQ(view_->pointer.x, view_->PartPoint(button_, kCsvSizeRight).x);
}

TEST_F(SelectEditing, ArrowKeysWithNothingSelectedMoveThePointerByOneUnit) {
  view_->pointer = POINT{500, 500};
  const POINT logical = view_->DPtoLP(view_->pointer);
  CcvTool::Current->OnKeyNudge(*view_, 0, 1, true);
  EXPECT_EQ(view_->DPtoLP(view_->pointer).y, logical.y + 1);
  EXPECT_TRUE(Causes().empty());
}

TEST_F(SelectEditing, FrontBackAndDuplicateEachRecordTheirStep) {
  view_->SelectObject(button_, false);
  view_->BringToFront();
  // The list runs from back to front, so the last item is the frontmost visual and index 0 the
  // rearmost.
  EXPECT_EQ(List().GetItem(List().GetItemCount() - 1)->GetOwner(), button_);
  view_->SendToBack();
  EXPECT_EQ(List().GetItem(0)->GetOwner(), button_);
  view_->Duplicate();
  EXPECT_EQ(ObjectCount(), 3);
  // The copy is the new selection.
  ASSERT_EQ(List().GetMarkedCount(), 1);
  auto* copy = dynamic_cast<CsvRoot*>(List().GetSelection().GetHead());
  ASSERT_NE(copy, nullptr);
  // Same type but another owner: the selection has passed from the original to its copy.
  EXPECT_NE(copy->GetOwner(), button_);
  EXPECT_EQ(copy->GetOwner()->GetObjectType(), button_->GetObjectType());
  EXPECT_EQ(Causes(), (std::vector<int32_t>{kCauseFront, kCauseBack, kCauseDuplicate}));
}

}  // namespace
