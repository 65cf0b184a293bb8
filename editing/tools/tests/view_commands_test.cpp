/*
 * Checks the view's menu commands in two ways: whether UpdateCommand reports them as enabled or
 * checked, and what ExecuteCommand does to the model. The enabled state depends on the selection,
 * on design mode and, for some commands, on the edit controller's dialogs. The module menu's
 * commands work on a target that the controller must have recorded first. The fixture places a
 * button and a module, then clears the selection and the undo history.
 */
#include <gtest/gtest.h>

#include "editing/edit/tests/edit_fakes.h"
#include "editing/tools/tests/tool_fixture.h"
#include "flowchart/module/module.h"

namespace {

constexpr int32_t kPushButton = 14;
constexpr int32_t kSimpleControl = 1;

class ViewCommands : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    button_ = Place(kPushButton, POINT{150, 150});
    module_ = dynamic_cast<CsmModule*>(Place(kSimpleControl, POINT{500, 300}));
    ASSERT_NE(module_, nullptr);
    view_->SelectVisual(nullptr, false);
    doc_.ResetUndo();
  }
  CcvToolView::CommandState State(int32_t id) {
    CcvToolView::CommandState state;
    // An unknown id makes UpdateCommand return false, so this helper suits known commands only.
    EXPECT_TRUE(view_->UpdateCommand(id, state)) << id;
    return state;
  }
  CsoObject* button_ = nullptr;
  CsmModule* module_ = nullptr;
};

TEST_F(ViewCommands, EditCommandsNeedDesignModeAndASelection) {
  struct Case {
    int32_t id;
    bool selected, design, enabled;
  };
  // Rows with one id differ in selection or mode: 57632 is enabled when something is selected in
  // design mode, and greyed if either is missing. 51113 needs no selection.
  const Case cases[] = {
      {57632, false, true, false}, {57632, true, true, true},  {57632, true, false, false},
      {33040, true, true, true},   {33041, true, false, false}, {33050, false, true, false},
      {33050, true, true, true},   {32926, true, true, true},  {32926, false, true, false},
      {51113, false, true, true},  {51113, false, false, false}, {32940, false, false, false},
  };
  // Properties opens the edit controller's windows, which these tests have.
  struct Windows final : CcdEditDialogs {
    bool built = true;
    bool HasPropertyWindow(CcdPropertyWindowClass) override { return built; }
    bool HasDeviceTexts() override { return built; }
    bool HasObjectSound() override { return built; }
  } windows;
  // The controller now points at a local object, so the previous dialogs must be put back before
  // this test ends.
  CcdEditDialogs* previous = CcdEditController::SetDialogs(&windows);
  for (const auto& c : cases) {
    view_->SelectVisual(nullptr, false);
    if (c.selected) view_->SelectObject(button_, false);
    System().SetRunModeRaw(c.design ? 0 : 1);
    EXPECT_EQ(State(c.id).enabled, c.enabled) << c.id << " " << c.selected << c.design;
  }
  // A window that is not built yet greys what would open it, not the name dialog.
  view_->SelectObject(button_, false);
  // The last row of the table left the system in run mode.
  System().SetRunModeRaw(0);
  for (int32_t id : {32926, 33028, 33045, 32997}) EXPECT_TRUE(State(id).enabled) << id;
  windows.built = false;
  for (int32_t id : {32926, 33028, 33045, 32997}) EXPECT_FALSE(State(id).enabled) << id;
  EXPECT_TRUE(State(51163).enabled);
  CcdEditController::SetDialogs(previous);
  // Without them there is nothing to open: Properties, Sound and Edit Name are greyed.
  view_->SelectObject(button_, false);
  for (int32_t id : {32926, 33028, 33045, 32997, 51163})
    EXPECT_FALSE(State(id).enabled) << id;
  System().SetRunModeRaw(0);
  CcvToolView::CommandState state;
  // Called directly, because State would fail the test on an id the view does not know.
  EXPECT_FALSE(view_->UpdateCommand(12345, state));
}

TEST_F(ViewCommands, CreateCommandIsCheckedWhileItsObjectIsCarried) {
  view_->pointer = POINT{300, 600};
  ASSERT_TRUE(view_->ExecuteCommand(51126));  // Light
  EXPECT_TRUE(State(51126).checked);
  EXPECT_FALSE(State(51113).checked);
  view_->Release(POINT{300, 600});
  EXPECT_FALSE(State(51126).checked);
  // Once the object is dropped, the check mark passes from the create command to 32940.
  EXPECT_TRUE(State(32940).checked);
  EXPECT_EQ(Causes(), std::vector<int32_t>{141});
}

TEST_F(ViewCommands, DeleteDuplicateAndTheModuleMenuCommandsChangeTheModel) {
  view_->SelectObject(button_, false);
  ASSERT_TRUE(view_->ExecuteCommand(33050));
  // The two placed objects and the copy. The copy is then the selection, so the delete that
  // follows brings the count back to 2.
  EXPECT_EQ(ObjectCount(), 3);
  ASSERT_TRUE(view_->ExecuteCommand(57632));
  EXPECT_EQ(ObjectCount(), 2);
  // The module menu's commands act on the target the controller recorded.
  FakeViews views;
  // Records the module as the target. The two line commands below need it, since the module is not
  // selected.
  CcdEditController::Instance().OpenModuleMenu(VisualOf(module_));
  ASSERT_EQ(views.menus.size(), 1u);
  ASSERT_TRUE(view_->ExecuteCommand(51165));
  // The module starts with one line, so the pair of commands takes the count from 1 to 2 and back.
  EXPECT_EQ(module_->GetLineCount(), 2);
  ASSERT_TRUE(view_->ExecuteCommand(51166));
  EXPECT_EQ(module_->GetLineCount(), 1);
  // Four commands ran, but two steps are expected.
  EXPECT_EQ(Causes(), (std::vector<int32_t>{152, 145}));
}

}  // namespace
