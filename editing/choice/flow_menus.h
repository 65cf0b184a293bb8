#pragma once
// The context menu of a module and the menu of interface boards, as choice lists.
#include <cstdint>

#include "editing/choice/choice_item.h"

class CsvRoot;

// Module-menu commands.
enum : int32_t {
  kCmdMergeModules = 51160,
  kCmdSeparateModule = 51161,
  kCmdChooseInstruction = 51162,
  kCmdEditModuleName = 51163,
  kCmdRecordModuleTarget = 51164,
  kCmdAddInstruction = 51165,
  kCmdDeleteInstruction = 51166,
  kCmdFirstBoard = 51189,
};

void FlowModuleMenu(CcdChoiceList& list, CsvRoot* item);
// One entry per interface board, the one with `currentBoardId` marked.
void FlowBoardMenu(CcdChoiceList& list, int32_t currentBoardId);
