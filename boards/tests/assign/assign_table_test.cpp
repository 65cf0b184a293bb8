/*
 * Checks the assignment table as one memory block: a 20-byte header followed by 184-byte items,
 * with sizes, texts, ports and flags read back after each call. Tables come from MakeTable, which
 * gives each item the port class of its device kind, and that class decides how the table's
 * methods treat the item. Where validity or wording of ports matters, a CmbAssignBase is passed in
 * as the rules.
 */
#include "boards/assign/assign_table.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "boards/assign/assign_base.h"
#include "boards/tests/assign/table_fixture.h"

TEST(AssignTable, BlockHasTheDeviceTableLayout) {
  EXPECT_EQ(offsetof(CmbAssignItem, portClass), 12u);
  EXPECT_EQ(offsetof(CmbAssignItem, port), 16u);
  EXPECT_EQ(offsetof(CmbAssignItem, caption), 20u);
  EXPECT_EQ(offsetof(CmbAssignItem, portName), 100u);
  EXPECT_EQ(offsetof(CmbAssignItem, assigned), 180u);
  // The size is 20 + count * 184 bytes, so three items need 572, and an empty table is still a
  // valid 20-byte block.
  EXPECT_EQ(CmbAssignTable::SizeFor(0), 20u);
  EXPECT_EQ(CmbAssignTable::SizeFor(3), 20u + 3 * 184u);
  auto table = MakeTable({{kKindSwitch}, {kKindSwitch}});
  // Item 1 must begin right after item 0, at byte 204, with no padding between the header and the
  // items.
  EXPECT_EQ(
      reinterpret_cast<const char*>(&table->Item(1)) - reinterpret_cast<const char*>(table.get()),
      20 + 184);
  EXPECT_EQ(table->Size(), 20u + 2 * 184u);
}

TEST(AssignTable, TextsAreCutToFitTheirField) {
  CmbAssignItem item{};
  // The caption field spans bytes 20 to 100, which is 40 UTF-16 units. A text of 60 is cut to 39
  // so that the last unit can hold the terminator.
  const std::u16string longText(60, u'x');
  item.SetCaption(longText);
  item.SetPortName(u"Motor A");
  EXPECT_EQ(item.Caption(), std::u16string(39, u'x'));
  EXPECT_EQ(item.caption[39], u'\0');
  EXPECT_EQ(item.PortName(), u"Motor A");
  // Writing a shorter text must end it with its own terminator, or the x units of the earlier text
  // would show after the 7.
  item.SetCaption(u"7");
  EXPECT_EQ(item.Caption(), u"7");
  EXPECT_EQ(item.caption[1], u'\0');
}

TEST(AssignTable, FindCollisionSeesPlaceableItemsOnly) {
  // Items 0 and 1 also stand on 8, but a timer is numbered and an acceleration sensor is fixed, so
  // the search passes over them and reports item 3.
  auto table = MakeTable({{kKindTimer, 8},
                          {kKindAcceleration, 8},
                          {kKindSwitch, 5},
                          {kKindSwitch, 8},
                          {kKindSwitch, 8}});
  EXPECT_EQ(table->FindCollision(8), 3);
  EXPECT_EQ(table->FindCollision(42), 3);   // "8+12" holds pin 8
  EXPECT_EQ(table->FindCollision(23), -1);  // button A's pin 5 is not part of the rule
  EXPECT_EQ(table->FindCollision(0), -1);
  // Leaving out item 3 lets an item look for others on its own port without finding itself; the
  // next match is item 4.
  EXPECT_EQ(table->FindCollisionExcept(8, 3), 4);
}

TEST(AssignTable, CloneAndCopyMoveTheWholeBlock) {
  auto table = MakeTable({{kKindSwitch, 2, 1}, {kKindMotor, 40}});
  table->builderCounts[2] = 9;
  table->Item(0).SetCaption(u"2");
  CmbAssignTable* clone = nullptr;
  ASSERT_TRUE(CmbAssignTable::Clone(*table, clone));
  CmbAssignTablePtr owned(clone);
  EXPECT_EQ(clone->count, 2u);
  EXPECT_EQ(clone->builderCounts[2], 9);
  EXPECT_EQ(Ports(*clone), (std::vector<int32_t>{2, 40}));
  EXPECT_EQ(Caption(*clone, 0), u"2");

  // Changing the original after cloning shows that the clone has its own storage, since copying
  // back restores port 40.
  table->Item(1).port = 7;
  EXPECT_TRUE(table->CopyFrom(*clone));
  EXPECT_EQ(table->Item(1).port, 40);

  // A table with another item count is refused, and the target keeps its ports.
  auto other = MakeTable({{kKindSwitch}});
  EXPECT_FALSE(table->CopyFrom(*other));
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{2, 40}));

  // Ownership must leave the smart pointer before Free, or the block would be freed twice. Free
  // also sets the caller's pointer to null.
  CmbAssignTable* freed = owned.release();
  CmbAssignTable::Free(freed);
  EXPECT_EQ(freed, nullptr);
}

TEST(AssignTable, PortsAndFlagsAreReadAndSetTogether) {
  auto table = MakeTable({{kKindTimer, 0, 1}, {kKindSwitch, 3, 0}, {kKindAcceleration, 25, 0}});
  // WritePorts takes one port per item in table order and writes numbered and fixed items too.
  const int32_t ports[] = {4, 5, 6};
  table->WritePorts(ports);
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{4, 5, 6}));

  // Only the switch changes here: the timer's flag was already 1 and the fixed item's stays 0.
  table->SetPlaceableAssigned(1);
  EXPECT_EQ(Flags(*table), (std::vector<int32_t>{1, 1, 0}));
  table->SetAllAssigned(0);
  EXPECT_EQ(Flags(*table), (std::vector<int32_t>{0, 0, 0}));

  EXPECT_FALSE(table->SetItemAssigned(0, 1));  // numbered
  EXPECT_FALSE(table->SetItemAssigned(2, 1));  // fixed
  EXPECT_FALSE(table->SetItemAssigned(3, 1));  // outside the table
  EXPECT_TRUE(table->SetItemAssigned(1, 1));
  EXPECT_EQ(Flags(*table), (std::vector<int32_t>{0, 1, 0}));

  // Numbered and fixed items test as assigned whatever their flag.
  EXPECT_TRUE(table->IsItemAssigned(0));
  EXPECT_TRUE(table->IsItemAssigned(2));
  EXPECT_TRUE(table->IsItemAssigned(1));
  table->SetItemAssigned(1, 0);
  EXPECT_FALSE(table->IsItemAssigned(1));
  EXPECT_FALSE(table->IsItemAssigned(3));
}

TEST(AssignTable, SparePortsAreOnePerPlaceableItem) {
  // The light already stands on 67 and ends there, so the switch gets 68 and the motor 69. The
  // motor loses its real port 40, while the timer, which is not placeable, keeps 4.
  auto table = MakeTable({{kKindSwitch, 0}, {kKindTimer, 4}, {kKindMotor, 40}, {kKindLight, 67}});
  CmbAssignBase rules;
  table->GiveSparePorts(rules);
  EXPECT_EQ(Ports(*table), (std::vector<int32_t>{68, 4, 69, 67}));
}

TEST(AssignTable, ValidPortsDifferComparesOnlyValidPorts) {
  CmbAssignBase rules;
  auto table = MakeTable({{kKindSwitch, 0}, {kKindSwitch, 5}, {kKindTimer, 1}});
  auto same = MakeTable({{kKindSwitch, 0}, {kKindSwitch, 7}, {kKindTimer, 3}});
  EXPECT_FALSE(table->ValidPortsDiffer(*same, rules));  // pin 5 and the timer are not valid ports
  auto moved = MakeTable({{kKindSwitch, 1}, {kKindSwitch, 5}, {kKindTimer, 1}});
  EXPECT_TRUE(table->ValidPortsDiffer(*moved, rules));
  // Tables of different length count as different without any port having moved.
  auto shorter = MakeTable({});
  EXPECT_TRUE(table->ValidPortsDiffer(*shorter, rules));

  // The display is a fixed item, yet its port takes part in the comparison, so 36 against 35 is a
  // difference.
  auto display = MakeTable({{kKindDisplay, 36}});
  auto displayMoved = MakeTable({{kKindDisplay, 35}});
  EXPECT_TRUE(display->ValidPortsDiffer(*displayMoved, rules));
}

TEST(AssignTable, ItemTextsAreWrittenForEveryItem) {
  // Captions are not the raw port numbers: the timer's 2 reads 3, the unlisted kind's 0 reads 1,
  // and a switch on port 17 reads 19.
  auto table = MakeTable({{kKindTimer, 2}, {kKindSwitch, 17}, {kKindUnlisted, 0}});
  CmbAssignBase rules;
  table->SetAllItemTexts(rules);
  EXPECT_EQ(Caption(*table, 0), u"3");
  EXPECT_EQ(Caption(*table, 1), u"19");
  EXPECT_EQ(Caption(*table, 2), u"1");
}
