#pragma once
// One entry of a choice list: what the edit controller's menus and the dialogs' lists show.
#include <cstdint>
#include <vector>

#include "base/text/tstring.h"

struct CcdChoiceItem {
  int32_t value = 0;
  CxxTString text;
  uint8_t marked = 0;
  // Set for the module-menu entries and "Reset all"; carried along, never read here.
  uint8_t flag = 0;
};

using CcdChoiceList = std::vector<CcdChoiceItem>;

void CcdChoiceSetMarks(CcdChoiceList& list, uint8_t marked);
void CcdChoiceMarkValue(CcdChoiceList& list, int32_t value, uint8_t marked = 1);
// Appends an item whose text is the string-table entry of `stringId`.
void CcdChoiceAppendString(CcdChoiceList& list, int32_t value, uint32_t stringId);

// Flat {key, value} tables ended by a row whose value is -1.
struct CcdKeyValue {
  int32_t key;
  int32_t value;
};
int32_t CcdTableFindValue(const CcdKeyValue* table, int32_t key);
int32_t CcdTableFindIndex(const CcdKeyValue* table, int32_t key);
