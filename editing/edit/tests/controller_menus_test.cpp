/*
 * Drives the edit controller's popup menus through FakeViews and checks what picking an entry does
 * to a flowchart module or to the objects being created. A test opens a menu on the controller,
 * reads what FakeViews kept of it, and calls Choose to run the stored handler. The effects are
 * then read from the module's current line, from the codes given to the creator callback, or from
 * document_.causes. The controller is a singleton, so the fixture resets it on both sides of a
 * test. The last test covers deletion instead: a marked module goes together with the devices that
 * it alone uses.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "editing/choice/creation_tables.h"
#include "editing/choice/tests/editing_strings.h"
#include "editing/edit/edit_controller.h"
#include "editing/edit/selection_edit.h"
#include "editing/edit/tests/edit_fakes.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/sentences/line.h"
#include "shell/parts/content_views.h"
#include "shell/system/edit_services.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

class ControllerMenus : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    // The module's services as the application installs them.
    previousModule_ = CscInstallEditServices();
    system_->SetViewMode(1);
    dialogs_ = std::make_unique<FakeDialogs>(system_.get());
    CcdEditController::Instance().ResetTarget();
    // Creation is recorded rather than carried out: a chosen tile ends up as a code in created_.
    // The callback captures this, so it must not stay in the controller after the fixture is gone.
    CcdEditController::Instance().SetCreator([this](CscSystem* system, int32_t code) {
      created_.push_back(code);
      EXPECT_EQ(system, system_.get());
    });
    FlowMenuSetChoice(false, kCreateInputs);
  }
  void TearDown() override {
    // The creator goes first because it holds a pointer to this fixture. dialogs_ is destroyed
    // before the base TearDown because its destructor still closes windows through the controller.
    CcdEditController::Instance().SetCreator(nullptr);
    CcdEditController::Instance().ResetTarget();
    FlowMenuSetChoice(false, kCreateInputs);
    dialogs_.reset();
    CsmSetEditServices(previousModule_);
    PartsTest::TearDown();
  }
  CcdEditController& Edit() { return CcdEditController::Instance(); }
  CsvRoot* Item(CsoObject* object) { return object->GetSceneVisual(); }
  CcdView& View() { return *system_->GetCurrentView(); }
  // Each call makes a new module, so a test can hold two side by side.
  CsmModule* Module() { return dynamic_cast<CsmModule*>(Create(1)); }

  EditingStrings strings_;
  // Installs itself in the controller when the fixture is constructed and restores the previous
  // views when it is destroyed, so it is in place before SetUp and after TearDown.
  FakeViews views_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::vector<int32_t> created_;
  CsmEditServices* previousModule_ = nullptr;
};

}  // namespace

TEST_F(ControllerMenus, TheModuleMenuOpensInDesignModeOnly) {
  CsmModule* module = Module();
  Edit().OpenModuleMenu(Item(module));
  ASSERT_EQ(views_.menus.size(), 1u);
  EXPECT_EQ(Edit().GetTargetKind(), kTargetModuleMenu);
  EXPECT_EQ(Edit().GetTargetVisual(), Item(module));
  EXPECT_EQ(views_.menus[0][0].value, 51162);
  EXPECT_EQ(views_.menus[0][0].text.Std(), u"Choose instruction type");

  // In run mode the call must add no menu, so the count stays at the one opened above.
  system_->SetRunModeRaw(1);
  Edit().OpenModuleMenu(Item(module));
  EXPECT_EQ(views_.menus.size(), 1u);
  system_->SetRunModeRaw(0);
  // Not a module: nothing.
  Edit().OpenModuleMenu(Item(Create(14)));
  EXPECT_EQ(views_.menus.size(), 1u);
}

TEST_F(ControllerMenus, TheCreateMenuInsideAModuleSetsTheSentenceKind) {
  CsmModule* module = Module();
  module->AddLine();
  Edit().OpenCreateMenu(Item(module), true);
  ASSERT_EQ(views_.createTables.size(), 1u);
  EXPECT_EQ(views_.createTables[0], kCreateInstructions);
  EXPECT_EQ(views_.createPoints[0].x, views_.cursor.x);  // at the mouse cursor
  EXPECT_EQ(Edit().GetTargetKind(), kTargetCreateMenu);
  EXPECT_TRUE(Edit().GetNewSentence());
  // Cleared after the setup, so what is found below was caused by the choice alone.
  document_.causes.clear();
  views_.Choose(3);  // Timer
  // Position and kind are different numbers: Timer is at position 3 and has kind 4, Assign is at
  // position 5 and has kind 15.
  EXPECT_EQ(module->GetCurrentLine()->GetKind(), 4);
  EXPECT_EQ(document_.causes, std::vector<int32_t>{154});
  EXPECT_EQ(Edit().GetTargetKind(), kTargetNone);
  // A position outside the table changes nothing.
  Edit().OpenCreateMenu(Item(module), false);
  document_.causes.clear();
  // The table has eleven entries, 0 to 10, so 11 is the first position past its end.
  views_.Choose(11);
  EXPECT_TRUE(document_.causes.empty());
}

// "Add instruction" (a new sentence) and "Choose instruction type" (the current one) offer
// the same tiles; each tile makes its own kind of sentence.
TEST_F(ControllerMenus, EveryInstructionTileOfBothModuleMenusMakesItsKindOfSentence) {
  struct Tile {
    const char* name;
    int32_t kind;
  };
  const Tile tiles[] = {{"Simple Control", 1}, {"Signal Control", 2}, {"Pulse Control", 3},
                        {"Timer", 4},          {"Counter", 5},        {"Assign", 15},
                        {"Calculation", 14},   {"Message", 9},        {"Sound", 10},
                        {"Pause", 12},         {"Repeat", 13}};
  for (bool newSentence : {true, false}) {
    for (int32_t position = 0; position < static_cast<int32_t>(std::size(tiles)); ++position) {
      const Tile& tile = tiles[position];
      SCOPED_TRACE(std::string(newSentence ? "Add instruction: " : "Choose instruction type: ") +
                   tile.name);
      CsmModule* module = Module();
      if (newSentence) module->AddLine();
      // Counted after the optional AddLine, so the comparison below fails if choosing a tile adds
      // or removes a line instead of changing the current one.
      const int32_t lines = module->GetLineCount();
      Edit().OpenCreateMenu(Item(module), newSentence);
      ASSERT_EQ(views_.createTables.back(), kCreateInstructions);
      // A tile added to the table without a row in this test fails here rather than going
      // untested.
      ASSERT_EQ(views_.createCounts.back(), static_cast<int32_t>(std::size(tiles)));
      views_.Choose(position);
      EXPECT_EQ(module->GetLineCount(), lines);
      EXPECT_EQ(module->GetCurrentLine()->GetKind(), tile.kind);
    }
  }
}

TEST_F(ControllerMenus, InputTilesTurnToPageBAndBackAtTheSamePlace) {
  Edit().OpenCreatePopup(kCreateInputs, 120, 80, system_.get());
  ASSERT_EQ(views_.createCounts.back(), 11);
  views_.Choose(10);  // More...
  ASSERT_EQ(views_.createTables.size(), 2u);
  // Choosing More... shows the second page at once, at the point given to the popup and not at the
  // mouse cursor.
  EXPECT_EQ(views_.createCounts.back(), 10);
  EXPECT_EQ(views_.createPoints.back().x, 120);
  EXPECT_EQ(views_.createPoints.back().y, 80);
  views_.Choose(1);  // Screen Button
  EXPECT_EQ(created_, std::vector<int32_t>{81});
  Edit().OpenCreatePopup(kCreateInputs, 120, 80, system_.get());
  // The popup was asked for kCreateInputs again, yet position 0 is Back...: the page turned to is
  // remembered from one popup to the next.
  views_.Choose(0);  // Back...
  EXPECT_EQ(views_.createCounts.back(), 11);
  views_.Choose(5);  // Push Button
  EXPECT_EQ(created_, (std::vector<int32_t>{81, 14}));
}

TEST_F(ControllerMenus, DeletingAModuleSparesTheDevicesAnotherModuleUses) {
  CsmModule* first = Module();
  CsmModule* second = Module();
  CsoObject* button = Create(14);
  CsoObject* lamp = Create(27);
  CsoObject* buzzer = Create(28);
  bool added = false;
  ASSERT_NE(first->AddDeviceToLine(Item(button), 0, 12), nullptr);
  ASSERT_NE(first->AddOutputToLine(Item(lamp), added), nullptr);
  ASSERT_NE(first->AddOutputToLine(Item(buzzer), added), nullptr);
  ASSERT_NE(second->AddOutputToLine(Item(lamp), added), nullptr);
  // The lamp is the shared device, while the button and the buzzer belong to the first module
  // alone.
  ASSERT_TRUE(first->UsesObject(lamp) && second->UsesObject(lamp));

  View().MarkItem(Item(first));
  document_.causes.clear();
  ASSERT_TRUE(CcdDeleteSelection(*system_, View()));
  const CsoObjectArray& objects = system_->GetEntity().GetObjects();
  EXPECT_EQ(objects.IndexOf(first), -1);
  EXPECT_EQ(objects.IndexOf(button), -1);
  EXPECT_EQ(objects.IndexOf(buzzer), -1);
  EXPECT_NE(objects.IndexOf(lamp), -1);
  EXPECT_NE(objects.IndexOf(second), -1);
  // Three objects went, but the deletion is recorded as one step.
  EXPECT_EQ(document_.causes, std::vector<int32_t>{145});
  EXPECT_EQ(View().GetMarkedCount(), 0);
  // Nothing selected: nothing happens.
  EXPECT_FALSE(CcdDeleteSelection(*system_, View()));
  EXPECT_EQ(document_.causes.size(), 1u);
}
