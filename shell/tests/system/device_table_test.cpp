/*
 * Builds device tables from a rig's objects and checks them, then the way back, from a table into
 * the objects' pins. A table is a header of five 32-bit counts, 20 bytes, followed by one 184-byte
 * record for each object in object-list order. The layout tests read raw offsets, so they notice a
 * field that moves; the others go through Record() and look at values only.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "scene/objects/entity.h"
#include "shell/catalogue/catalogue.h"
#include "shell/tests/system/system_fakes.h"

namespace {

// Copies the bytes out, so the offset needs no alignment; the caller must keep all four bytes
// inside the block.
int32_t FieldAt(const CcdDeviceTable& table, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, table.Bytes() + offset, sizeof value);
  return value;
}

// Gives null both when nothing was created and when the object is not an entity, so each test
// asserts the result before using it.
CsoEntity* Make(CscSystem& system, int32_t code) {
  return dynamic_cast<CsoEntity*>(system.GetEntity().CreateFromCatalogue(code));
}

TEST(DeviceTable, BlockHasAHeaderAnd184ByteRecords) {
  SystemRig rig;
  CsoEntity* first = Make(*rig.system, 14);    // switch, kind 3
  CsoEntity* second = Make(*rig.system, 14);
  CsoEntity* lamp = Make(*rig.system, 27);     // flag, kind 7
  CsoEntity* servo = Make(*rig.system, 'P');   // servo, kind 76
  CsoObject* caption = rig.system->GetEntity().CreateCaption(0);
  ASSERT_TRUE(first && second && lamp && servo && caption);
  const auto table = rig.system->GetEntity().BuildDeviceTable();
  ASSERT_TRUE(table);
  // Five objects give 20 + 184 * 5 = 940 bytes; the caption has a record too, although it is no
  // device.
  EXPECT_EQ(table->GetSize(), 20u + 184u * 5u);
  EXPECT_EQ(FieldAt(*table, 0), 5);
  EXPECT_EQ(FieldAt(*table, 4), 2);   // switches
  EXPECT_EQ(FieldAt(*table, 8), 0);   // levels
  EXPECT_EQ(FieldAt(*table, 12), 1);  // flags
  EXPECT_EQ(FieldAt(*table, 16), 0);  // motors
  struct Row {
    int32_t index, kind, indexInType, portClass;
  };
  // The switches count 0 and 1, and the lamp and the servo start again at 0. The caption has port
  // class 0, and its 4 equals its place in the object list.
  const Row rows[] = {{0, 3, 0, 23}, {1, 3, 1, 23}, {2, 7, 0, 43}, {3, 76, 0, 79}, {4, 37, 4, 0}};
  for (const Row& r : rows) {
    // Record 3, for example, starts at 20 + 184 * 3 = 572.
    const size_t at = 20 + 184 * static_cast<size_t>(r.index);
    EXPECT_EQ(FieldAt(*table, at + 0), r.index);
    EXPECT_EQ(FieldAt(*table, at + 4), r.kind) << r.index;
    EXPECT_EQ(FieldAt(*table, at + 8), r.indexInType) << r.index;
    EXPECT_EQ(FieldAt(*table, at + 12), r.portClass) << r.index;
  }
}

// Each record counts among the objects of its own list, kind or type, wherever the others
// stand in the object list.
TEST(DeviceTable, IndexesWithinTypeCountOnlyTheirOwnGroup) {
  SystemRig rig;
  struct Row {
    int32_t type, indexInType;
  };
  // The groups are interleaved so that a position in the whole list cannot pass for one in the
  // group: the second servo is record 5 but must have index 1.
  const Row rows[] = {
      {CsoTypeServo, 0},
      {1, 0},
      {CsoTypeUserSwitch, 0},
      {3, 0},
      {CsoTypeGesture, 0},
      {CsoTypeServo, 1},
      {1, 1},
      {CsoTypeRadioTX, 0},
      {CsoTypeUserSwitch, 1},
      {3, 1},
      {CsoTypeGesture, 1},
      {CsoTypeRadioRX, 0},
      {CsoTypeRadioTX, 1},
      {CsoTypeServo, 2},
      {1, 2},
      {CsoTypeGesture, 2},
  };
  for (const Row& r : rows)
    ASSERT_TRUE(rig.system->GetEntity().CreateFromCatalogue(CsoCatalogue::CodeOfType(r.type)))
        << r.type;
  const auto table = rig.system->GetEntity().BuildDeviceTable();
  ASSERT_TRUE(table);
  // The loop uses the record number as an index into rows, so a different count has to end the
  // test here.
  ASSERT_EQ(table->GetCount(), int32_t(std::size(rows)));
  for (int32_t i = 0; i < table->GetCount(); ++i)
    EXPECT_EQ(table->Record(i)->indexInType, rows[i].indexInType)
        << "record " << i << " of type " << rows[i].type;
}

TEST(DeviceTable, PinTextsAreCutAt39Units) {
  SystemRig rig;
  CsoEntity* lamp = Make(*rig.system, 27);
  ASSERT_TRUE(lamp);
  // Fifty units exceed the field: each text has 80 bytes, from 20 to 99 and from 100 to 179, which
  // is 40 units, the last one for the terminating zero.
  const std::u16string longText(50, u'x');
  lamp->SetPin(5, CxxTString(longText), 1);
  const auto table = rig.system->GetEntity().BuildDeviceTable();
  ASSERT_TRUE(table);
  const CcdDeviceRecord& record = *table->Record(0);
  EXPECT_EQ(record.pin, 5);
  EXPECT_EQ(record.pinFlag, 1);
  EXPECT_EQ(std::u16string(record.pinText), std::u16string(39, u'x'));
  EXPECT_EQ(std::u16string(record.pinText2), std::u16string(39, u'x'));
  EXPECT_EQ(record.GetPinText().GetLength(), 39u);
  // The record holds the texts at offsets 20 and 100, the flag at 180.
  EXPECT_EQ(FieldAt(*table, 20 + 180), 1);
  char16_t unit = 0;
  std::memcpy(&unit, table->Bytes() + 20 + 100, sizeof unit);
  EXPECT_EQ(unit, u'x');
}

TEST(DeviceTable, PortClassesFollowTheKindTable) {
  struct Case {
    int32_t kind, portClass;
  };
  // Kinds without a port give class 0, and so do values outside the table such as 999 and -1.
  const Case cases[] = {{0, 0},   {2, 1},   {3, 23},  {12, 5},  {41, 8}, {50, 16}, {65, 57},
                        {66, 57}, {78, 22}, {94, 21}, {92, 95}, {42, 0}, {999, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(CcdPortClassOfKind(c.kind), c.portClass) << c.kind;
}

// Record 0 has class 5, so it takes its index 3 as pin, the text is that number plus one, "4", and
// the flag is cleared. Record 1 stands exactly on the limit of 23 and keeps pin 9 and its empty
// text.
TEST(DeviceTable, DefaultPinsNumberRecordsBelowClass23ByTheirIndex) {
  CcdDeviceTable table(2);
  table.Record(0)->portClass = 5;
  table.Record(0)->indexInType = 3;
  table.Record(0)->pinFlag = 1;
  table.Record(1)->portClass = 23;
  table.Record(1)->indexInType = 1;
  table.Record(1)->pin = 9;
  CcdEntity::DefaultPins(table);
  EXPECT_EQ(table.Record(0)->pin, 3);
  EXPECT_EQ(table.Record(0)->pinFlag, 0);
  EXPECT_EQ(table.Record(0)->GetPinText(), CxxTString(u"4"));
  EXPECT_EQ(table.Record(1)->pin, 9);
  EXPECT_TRUE(table.Record(1)->GetPinText().IsEmpty());
}

TEST(DeviceTable, PinsAreAutomaticIgnoresLowClassesAndUnflaggedRecords) {
  SystemRig rig;
  CsoEntity* button = Make(*rig.system, 14);  // class 23
  ASSERT_TRUE(button);
  // The fake board now answers 7 as its automatic pin. Pin 3 without the flag does not count, pin
  // 3 with the flag differs from 7, and pin 7 with the flag agrees again.
  rig.application.face.automaticPin = 7;
  CcdEntity& entity = rig.system->GetEntity();
  button->SetPin(3, CxxTString(u"3"), 0);
  EXPECT_TRUE(entity.PinsAreAutomatic());
  button->SetPin(3, CxxTString(u"3"), 1);
  EXPECT_FALSE(entity.PinsAreAutomatic());
  button->SetPin(7, CxxTString(u"7"), 1);
  EXPECT_TRUE(entity.PinsAreAutomatic());
}

TEST(DeviceTable, ApplyingATableSetsPinsAndSkipsPlainObjects) {
  SystemRig rig;
  CsoEntity* lamp = Make(*rig.system, 27);
  ASSERT_TRUE(lamp);
  ASSERT_TRUE(rig.system->GetEntity().CreateCaption(0));
  auto table = rig.system->GetEntity().BuildDeviceTable();
  ASSERT_TRUE(table);
  table->Record(0)->pin = 12;
  table->Record(0)->SetPinText(CxxTString(u"P12"));
  table->Record(0)->pinFlag = 1;
  table->Record(1)->pin = 4;
  // A record whose index the board spoilt names no object.
  table->Record(1)->index = 99;
  // Creating the objects sent hints of its own; clearing them makes the first hint the one from
  // applying the table.
  rig.document.hints.clear();
  rig.system->GetEntity().ApplyDeviceTable(*table);
  EXPECT_EQ(lamp->GetPinNumber(), 12);
  EXPECT_EQ(lamp->GetPinText(), CxxTString(u"P12"));
  EXPECT_EQ(lamp->GetPinFlag(), 1);
  ASSERT_FALSE(rig.document.hints.empty());
  // The hint goes out with the lamp as its object, so a view can tell which entity has new pins.
  EXPECT_EQ(rig.document.hints.front(), 29);
  EXPECT_EQ(rig.document.hintObjects.front(), lamp);
}

TEST(DeviceTable, RefreshWithAutomaticPinsAsksTheBoardForEveryPort) {
  SystemRig rig;
  ASSERT_TRUE(Make(*rig.system, 14));
  // Only growth is checked for the automatic case, since Refresh may ask more than once. With the
  // automatic setting off, the other request must come exactly once.
  const int32_t before = rig.application.face.assignAll;
  rig.system->GetEntity().Refresh();
  EXPECT_GT(rig.application.face.assignAll, before);
  EXPECT_EQ(rig.system->GetEntity().GetPinsAutomatic(), 1);
  rig.system->GetEntity().SetPinsAutomatic(0);
  const int32_t freeBefore = rig.application.face.assignFree;
  rig.system->GetEntity().Refresh();
  EXPECT_EQ(rig.application.face.assignFree, freeBefore + 1);
}

}  // namespace
