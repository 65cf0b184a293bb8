/*
 * Keeps a port-assignment table in one heap block, a 20-byte header with its 184-byte items
 * directly behind it, so that a whole table can be allocated, cloned or overwritten in one step.
 * The count in the header fixes the block size and bounds the loops, so it has to match the memory
 * really held. Questions that depend on the board, such as whether a port is valid or what text an
 * item shows, go to the `CmbAssignBase` passed in.
 */
#include "boards/assign/assign_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "boards/assign/assign_base.h"
#include "boards/assign/port_class.h"

namespace {

// Filling the whole tail, not just one nul, wipes what a longer earlier text left behind. A text
// of 45 units keeps its first 39, and unit 40 is the nul.
void CopyText(char16_t (&field)[kCmbAssignTextUnits], std::u16string_view text) {
  const size_t n = std::min(text.size(), size_t{kCmbAssignTextUnits - 1});
  std::copy_n(text.data(), n, field);
  std::fill(field + n, field + kCmbAssignTextUnits, u'\0');
}

// The bound stops the scan at the field's end even when no nul is there. The view points into the
// item, so it lasts only as long as the block and shows later changes to the text.
std::u16string_view ReadText(const char16_t (&field)[kCmbAssignTextUnits]) {
  size_t n = 0;
  while (n < kCmbAssignTextUnits && field[n] != u'\0') ++n;
  return {field, n};
}

}  // namespace

void CmbAssignItem::SetCaption(std::u16string_view text) {
  CopyText(caption, text);
}
void CmbAssignItem::SetPortName(std::u16string_view text) {
  CopyText(portName, text);
}
std::u16string_view CmbAssignItem::Caption() const {
  return ReadText(caption);
}
std::u16string_view CmbAssignItem::PortName() const {
  return ReadText(portName);
}

size_t CmbAssignTable::SizeFor(uint32_t count) {
  // Three items need 20 + 3 * 184 = 572 bytes. `count` is widened first so that the product is
  // formed in `size_t`.
  return sizeof(CmbAssignTable) + size_t{count} * sizeof(CmbAssignItem);
}

CmbAssignTable* CmbAssignTable::Allocate(uint32_t count) {
  auto* table = static_cast<CmbAssignTable*>(std::calloc(1, SizeFor(count)));
  if (table) table->count = count;
  return table;
}

bool CmbAssignTable::Clone(const CmbAssignTable& table, CmbAssignTable*& out) {
  // The old value of `out` is overwritten, not freed, so it must not be the last pointer to a
  // block.
  out = static_cast<CmbAssignTable*>(std::malloc(table.Size()));
  if (!out) return false;
  std::memcpy(out, &table, table.Size());
  return true;
}

void CmbAssignTable::Free(CmbAssignTable*& table) {
  std::free(table);
  table = nullptr;
}

void CmbAssignTableFree::operator()(CmbAssignTable* table) const {
  CmbAssignTable::Free(table);
}

bool CmbAssignTable::CopyFrom(const CmbAssignTable& other) {
  if (other.count != count) return false;
  // `memcpy` must not be given overlapping blocks, so copying a table onto itself is skipped and
  // still counts as success.
  if (&other != this) std::memcpy(this, &other, other.Size());
  return true;
}

// Items of numbered and fixed classes are passed over, so only ports the search hands out can
// collide here. A `skip` of -1 matches no index and therefore excludes nothing.
int32_t CmbAssignTable::FindCollisionExcept(int32_t port, int32_t skip) const {
  for (uint32_t i = 0; i < count; ++i) {
    if (static_cast<int32_t>(i) == skip) continue;
    const CmbAssignItem& item = Item(i);
    if (CmbIsPlaceableClass(item.portClass) && CmbPortsCollide(item.port, port))
      return static_cast<int32_t>(i);
  }
  return -1;
}

// The test runs one way: an item whose port is not valid in this table is ignored, even if `other`
// gives it a valid one. Swapping the two tables can therefore change the answer.
bool CmbAssignTable::ValidPortsDiffer(const CmbAssignTable& other, CmbAssignBase& rules) const {
  for (uint32_t i = 0; i < count; ++i) {
    const CmbAssignItem& item = Item(i);
    if (!rules.IsValidPort(*this, item)) continue;
    if (i >= other.count || other.Item(i).port != item.port) return true;
  }
  return false;
}

void CmbAssignTable::ReadPorts(int32_t* ports) const {
  for (uint32_t i = 0; i < count; ++i) ports[i] = Item(i).port;
}

void CmbAssignTable::WritePorts(const int32_t* ports) {
  for (uint32_t i = 0; i < count; ++i) Item(i).port = ports[i];
}

void CmbAssignTable::SetAllAssigned(int32_t value) {
  for (uint32_t i = 0; i < count; ++i) Item(i).assigned = value;
}

void CmbAssignTable::SetPlaceableAssigned(int32_t value) {
  for (uint32_t i = 0; i < count; ++i)
    if (CmbIsPlaceableClass(Item(i).portClass)) Item(i).assigned = value;
}

bool CmbAssignTable::SetItemAssigned(uint32_t index, int32_t value) {
  // The index is tested first because `Item` does no range check of its own.
  if (index >= count || !CmbIsPlaceableClass(Item(index).portClass)) return false;
  Item(index).assigned = value;
  return true;
}

bool CmbAssignTable::IsItemAssigned(uint32_t index) const {
  if (index >= count) return false;
  const CmbAssignItem& item = Item(index);
  // The stored flag is ignored for these classes, so clearing it with `SetAllAssigned(0)` does not
  // make them unassigned.
  if (!CmbIsPlaceableClass(item.portClass)) return true;
  return item.assigned != 0;
}

// Each number is stored before the next is asked for, so the rules see the table with the earlier
// items already changed.
void CmbAssignTable::GiveSparePorts(CmbAssignBase& rules) {
  for (uint32_t i = 0; i < count; ++i)
    if (CmbIsPlaceableClass(Item(i).portClass)) Item(i).port = rules.FreePlaceholder(*this, i);
}

void CmbAssignTable::SetAllItemTexts(CmbAssignBase& rules) {
  for (uint32_t i = 0; i < count; ++i) rules.SetItemText(Item(i));
}
