#pragma once
// The port-assignment table: one block with a header of five words and one item per object
// of the entity, exchanged between the entity, the board face and the assignment.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class CmbAssignBase;

inline constexpr int kCmbAssignTextUnits = 40;
// Ports at or above this number are spare numbers that mark a device without a port.
inline constexpr int32_t kCmbFirstSparePort = 67;

// `CmbAssignItem`: one object of the entity and its connection.
struct CmbAssignItem {
  int32_t objectIndex;
  int32_t deviceKind;
  int32_t itemNumber;
  int32_t portClass;
  int32_t port;
  char16_t caption[kCmbAssignTextUnits];
  char16_t portName[kCmbAssignTextUnits];
  int32_t assigned;

  // Both cut the text to 39 units and the terminating nul.
  void SetCaption(std::u16string_view text);
  void SetPortName(std::u16string_view text);
  std::u16string_view Caption() const;
  std::u16string_view PortName() const;
};
static_assert(sizeof(CmbAssignItem) == 184);

// `CmbAssignTable`: the header; the items follow it in the same block.
struct CmbAssignTable {
  uint32_t count;
  // Written by the builder (a second object count and three list counts); not read here.
  int32_t builderCounts[4];

  CmbAssignItem* Items() { return reinterpret_cast<CmbAssignItem*>(this + 1); }
  const CmbAssignItem* Items() const { return reinterpret_cast<const CmbAssignItem*>(this + 1); }
  CmbAssignItem& Item(uint32_t index) { return Items()[index]; }
  const CmbAssignItem& Item(uint32_t index) const { return Items()[index]; }

  static size_t SizeFor(uint32_t count);
  size_t Size() const { return SizeFor(count); }

  // A zero-filled block of `count` items with the count set; null when it cannot be had.
  static CmbAssignTable* Allocate(uint32_t count);
  // A new block holding a copy of `table`; false (and `out` null) when it cannot be had.
  static bool Clone(const CmbAssignTable& table, CmbAssignTable*& out);
  // Frees the block and clears the pointer.
  static void Free(CmbAssignTable*& table);
  // Copies the whole of `other` (header and items) over this block; false when the item
  // counts differ, since the blocks would not be the same size.
  bool CopyFrom(const CmbAssignTable& other);

  // `CmbAssignTable::FindCollision`: the first placeable item whose port collides with
  // `port`, or -1.
  int32_t FindCollision(int32_t port) const { return FindCollisionExcept(port, -1); }
  // The same, passing over the item at `skip`.
  int32_t FindCollisionExcept(int32_t port, int32_t skip) const;
  // `CmbAssignTable::ValidPortsDiffer`: some item that holds a port valid on the board of
  // `rules` has another port in `other` (an item `other` lacks counts as different).
  bool ValidPortsDiffer(const CmbAssignTable& other, CmbAssignBase& rules) const;

  // Ports of all items into an array of `count` words, and back.
  void ReadPorts(int32_t* ports) const;
  void WritePorts(const int32_t* ports);

  void SetAllAssigned(int32_t value);
  void SetPlaceableAssigned(int32_t value);
  // Sets the flag of a placeable item; false for another class or an index out of range.
  bool SetItemAssigned(uint32_t index, int32_t value);
  // An item of a numbered or fixed class tests as assigned.
  bool IsItemAssigned(uint32_t index) const;

  // Every placeable item gets a spare number of its own (`FreePlaceholder`).
  void GiveSparePorts(CmbAssignBase& rules);
  // `SetItemText` on every item.
  void SetAllItemTexts(CmbAssignBase& rules);
};
static_assert(sizeof(CmbAssignTable) == 20);

struct CmbAssignTableFree {
  void operator()(CmbAssignTable* table) const;
};
// Owns a table block for code that holds one for a while (tests, the face's snapshots).
using CmbAssignTablePtr = std::unique_ptr<CmbAssignTable, CmbAssignTableFree>;
