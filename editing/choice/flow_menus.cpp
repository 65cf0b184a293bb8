/*
 * Builds two menus by clearing the caller's list and appending entries whose values are command
 * numbers. The module menu is decided by the line count and the current view's selection; the
 * board menu follows the order of the board table.
 */
#include "editing/choice/flow_menus.h"

#include "boards/drivers/board_table.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "shell/parts/content_views.h"
#include "shell/system/system.h"

void FlowModuleMenu(CcdChoiceList& list, CsvRoot* item) {
  list.clear();
  auto* module = item ? dynamic_cast<CsmModule*>(item->GetOwner()) : nullptr;
  CscSystem* system = module ? module->GetOwner() : nullptr;
  CcdView* view = system ? system->GetCurrentView() : nullptr;
  // Any gap in the chain from item to view ends here, leaving the list empty.
  if (!view) return;
  bool severalLines = module->GetLineCount() >= 2;
  auto add = [&list](int32_t command) {
    // The command number doubles as the string id of its text.
    CcdChoiceAppendString(list, command, static_cast<uint32_t>(command));
    list.back().flag = 1;
  };
  if (view->SeveralModulesSelected()) add(kCmdMergeModules);
  if (severalLines) add(kCmdSeparateModule);
  add(kCmdChooseInstruction);
  add(kCmdEditModuleName);
  // The selection decides about these entries, not `item`.
  CsvRootVisual* single = view->GetSingleSelection();
  if (single && single->GetOwner() && single->GetOwner()->GetObjectType() == CsoTypeModule) {
    add(kCmdAddInstruction);
    if (severalLines) add(kCmdDeleteInstruction);
  }
}

void FlowBoardMenu(CcdChoiceList& list, int32_t currentBoardId) {
  list.clear();
  for (int32_t i = 0; i < CqtaBoards::Count(); ++i) {
    CcdChoiceItem entry;
    // Board i answers to 51189 + i, so the index can be recovered by subtraction.
    entry.value = kCmdFirstBoard + i;
    entry.text.AssignUtf8(CqtaBoards::NameAt(i));
    entry.marked = CqtaBoards::IdAt(i) == currentBoardId;
    list.push_back(std::move(entry));
  }
}
