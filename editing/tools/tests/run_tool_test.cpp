/*
 * Checks how the mouse and arrow keys act while the document runs. The fixture places a push
 * button and a light in design mode, and a test calls Run before it sends events to the run tool.
 * Presses reach the button's state through a system step, so that state is read with ButtonOn.
 */
#include <gtest/gtest.h>

#include "editing/tools/tests/tool_fixture.h"
#include "flowchart/module/module.h"
#include "scene/devices/switch_inputs.h"

namespace {

constexpr int32_t kPushButton = 14;
constexpr int32_t kLight = 27;

class RunTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    button_ = dynamic_cast<CsdSwitch*>(Place(kPushButton, POINT{150, 150}));
    light_ = Place(kLight, POINT{450, 150});
    ASSERT_NE(button_, nullptr);
  }
  void Run() {
    doc_.SetModeRun();
    // The tool is chosen from the current mode, so this must come after the mode change.
    view_->ResetTool();
    ASSERT_EQ(CcvTool::Current->GetId(), kToolRun);
  }
  // The button's state as the run sees it after the next step.
  bool ButtonOn() {
    // Without this step, IsOn could still give the state from before the last mouse event.
    System().Step();
    return button_->IsOn();
  }
  CsdSwitch* button_ = nullptr;
  CsoObject* light_ = nullptr;
};

TEST_F(RunTool, PressHoldsAPushButtonDownUntilReleaseOrUntilThePointerLeavesIt) {
  Run();
  const POINT centre = view_->CentreOf(button_);
  view_->Press(centre);
  EXPECT_TRUE(ButtonOn());
  view_->Move(POINT{centre.x + 1, centre.y});
  EXPECT_TRUE(ButtonOn());
  view_->Release(POINT{centre.x + 1, centre.y});
  EXPECT_FALSE(ButtonOn());
  // Leaving the button with the mouse held releases it at once.
  view_->Press(centre);
  EXPECT_TRUE(ButtonOn());
  view_->Move(POINT{900, 700});
  EXPECT_FALSE(ButtonOn());
  // The capture is already gone although no release was sent.
  EXPECT_FALSE(view_->capture);
}

TEST_F(RunTool, PointingCursorOnlyOverInputsAClickPresses) {
  Run();
  // Flags of 0 mean that no mouse button is held, so this is plain hovering.
  view_->Move(view_->CentreOf(button_), 0);
  EXPECT_EQ(view_->cursorShape, kCursorPress);
  view_->Move(view_->CentreOf(light_), 0);
  EXPECT_EQ(view_->cursorShape, kCsvCursorArrow);
  view_->Move(POINT{900, 700}, 0);
  EXPECT_EQ(view_->cursorShape, kCsvCursorArrow);
  EXPECT_EQ(CcvToolRun::CursorFor(VisualOf(button_)), kCursorPress);
  doc_.SetModeDesign();
  EXPECT_EQ(CcvToolRun::CursorFor(VisualOf(button_)), kCsvCursorArrow);
}

TEST_F(RunTool, ArrowKeysMoveThePointerByOneUnit) {
  Run();
  view_->pointer = POINT{400, 400};
  const POINT before = view_->DPtoLP(view_->pointer);
  CcvTool::Current->OnKeyNudge(*view_, -1, 0, true);
  // Compared in logical units, because the nudge is one logical unit and not one pixel.
  EXPECT_EQ(view_->DPtoLP(view_->pointer).x, before.x - 1);
  EXPECT_EQ(view_->DPtoLP(view_->pointer).y, before.y);
}

}  // namespace
