/*
 * Checks which commands the module menu offers as the selection and the line count change, and
 * that the board menu mirrors the board table. The module cases run on a live system and view from
 * the parts fixture.
 */
#include "editing/choice/flow_menus.h"

#include <gtest/gtest.h>

#include <vector>

#include "boards/drivers/board_table.h"
#include "editing/choice/tests/editing_strings.h"
#include "flowchart/module/module.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

std::vector<int32_t> Values(const CcdChoiceList& list) {
  std::vector<int32_t> values;
  for (const auto& item : list) values.push_back(item.value);
  return values;
}

class ModuleMenu : public PartsTest {
 protected:
  // The base set-up runs first because the lines after it use the system. The assertion ends the
  // set-up early if no module was created.
  void SetUp() override {
    PartsTest::SetUp();
    system_->SetViewMode(1);
    module_ = dynamic_cast<CsmModule*>(Create(1));
    ASSERT_NE(module_, nullptr);
  }
  CcdView& View() { return *system_->GetCurrentView(); }
  CsvRoot* Item(CsoObject* object) { return object->GetSceneVisual(); }

  EditingStrings strings_;
  CsmModule* module_ = nullptr;
};

}  // namespace

// One list is reused and the state builds up step by step, so the order of the steps matters.
TEST_F(ModuleMenu, EntriesFollowTheSelectionAndTheSentenceCount) {
  CsmModule* other = dynamic_cast<CsmModule*>(Create(1));
  ASSERT_NE(other, nullptr);
  CcdChoiceList list;

  FlowModuleMenu(list, Item(module_));
  EXPECT_EQ(Values(list), (std::vector<int32_t>{51162, 51163}));

  // One selected module brings in the add command 51165; delete waits for a second line.
  View().MarkItem(Item(module_));
  FlowModuleMenu(list, Item(module_));
  EXPECT_EQ(Values(list), (std::vector<int32_t>{51162, 51163, 51165}));

  module_->AddLine();
  FlowModuleMenu(list, Item(module_));
  EXPECT_EQ(Values(list), (std::vector<int32_t>{51161, 51162, 51163, 51165, 51166}));
  EXPECT_EQ(list[0].text.Std(), u"Separate module instructions");
  for (const auto& item : list) EXPECT_EQ(item.flag, 1);

  // Marking the second module adds it to the selection: merge appears, and the add and delete
  // commands go.
  View().MarkItem(Item(other));
  FlowModuleMenu(list, Item(module_));
  EXPECT_EQ(Values(list), (std::vector<int32_t>{51160, 51161, 51162, 51163}));
  EXPECT_EQ(list[0].text.Std(), u"Merge selected modules");

  // The list is still filled from the step before, so this also shows that it is cleared when
  // there is no item.
  FlowModuleMenu(list, nullptr);
  EXPECT_TRUE(list.empty());
}

TEST(BoardMenu, OneEntryPerBoardWithTheCurrentMarked) {
  CcdChoiceList list;
  // Takes the third board as current, so the table must hold at least three.
  FlowBoardMenu(list, CqtaBoards::IdAt(2));
  ASSERT_EQ(static_cast<int32_t>(list.size()), CqtaBoards::Count());
  for (int32_t i = 0; i < CqtaBoards::Count(); ++i) {
    EXPECT_EQ(list[i].value, 51189 + i);
    EXPECT_EQ(list[i].text.ToStdStringUtf8(), CqtaBoards::NameAt(i));
    EXPECT_EQ(list[i].marked, i == 2 ? 1 : 0) << i;
  }
}
