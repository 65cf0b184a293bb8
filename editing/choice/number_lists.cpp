#include "editing/choice/number_lists.h"

#include <algorithm>

namespace {

// A table of tens from `first` to `last`; the texts read `value + shown` (the signed list
// stores number + 100).
void AppendTens(CcdChoiceList& list, int32_t last, int32_t shown) {
  for (int32_t v = 0; v <= last; v += 10) {
    CcdChoiceItem item;
    item.value = v;
    item.text.Format(u"%d", v + shown);
    list.push_back(std::move(item));
  }
}

// Puts `itemValue` before the first table entry above it unless an entry equals it.
void InsertInOrder(CcdChoiceList& list, size_t tableStart, int32_t itemValue, int32_t number) {
  size_t position = list.size();
  for (size_t i = tableStart; i < list.size(); ++i) {
    if (list[i].value == itemValue) return;
    if (list[i].value > itemValue) {
      position = i;
      break;
    }
  }
  CcdChoiceItem item;
  item.value = itemValue;
  item.text.Format(u"%d", number);
  list.push_back(std::move(item));
  std::rotate(list.begin() + static_cast<std::ptrdiff_t>(position), list.end() - 1, list.end());
}

void NumberChoices(CcdChoiceList& list, int32_t last, int32_t offset, int32_t value, int32_t low,
                   int32_t high) {
  size_t start = list.size();
  AppendTens(list, last, -offset);
  if (value >= low && value <= high) InsertInOrder(list, start, value + offset, value);
}

}  // namespace

void FlowNumberChoices99(CcdChoiceList& list, int32_t value) {
  NumberChoices(list, 100, 0, value, 1, 99);
}

void FlowSignedNumberChoices(CcdChoiceList& list, int32_t value) {
  NumberChoices(list, 200, 100, value, -99, 99);
}

void FlowNumberChoices179(CcdChoiceList& list, int32_t value) {
  NumberChoices(list, 180, 0, value, 1, 179);
}
