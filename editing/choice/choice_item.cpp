/*
 * Helpers for choice lists, whose items carry a value, a text and a mark, and for constant key and
 * value tables that end at a row with value -1.
 */
#include "editing/choice/choice_item.h"

#include "base/text/msg.h"

void CcdChoiceSetMarks(CcdChoiceList& list, uint8_t marked) {
  for (auto& item : list) item.marked = marked;
}

void CcdChoiceMarkValue(CcdChoiceList& list, int32_t value, uint8_t marked) {
  // Marks each item with this value and leaves the others as they were.
  for (auto& item : list)
    if (item.value == value) item.marked = marked;
}

void CcdChoiceAppendString(CcdChoiceList& list, int32_t value, uint32_t stringId) {
  CcdChoiceItem item;
  item.value = value;
  CxxTStringLoadString(item.text, stringId);
  list.push_back(std::move(item));
}

int32_t CcdTableFindValue(const CcdKeyValue* table, int32_t key) {
  // A result of -1 can only mean not found, since a row with that value ends the table.
  int32_t index = CcdTableFindIndex(table, key);
  return index < 0 ? -1 : table[index].value;
}

int32_t CcdTableFindIndex(const CcdKeyValue* table, int32_t key) {
  if (!table) return -1;
  // The end row's key is not compared, and the first of several equal keys wins.
  for (int32_t i = 0; table[i].value != -1; ++i)
    if (table[i].key == key) return i;
  return -1;
}
