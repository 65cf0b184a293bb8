// The display names, LED pattern words and text records the dialogs share.
#include "base/routines/dialog_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// In the bar types shown, the number of bars is the type less one: type 4 has three bars, and its
// channel 2 is "Bar 3", counted from one. The trace types give the same channel name whatever the
// channel, and type 9, which has no name, still gets "Variable" and one channel.
TEST(DisplayNames, TypesAndChannelsByTable) {
  struct Case {
    uint32_t type;
    int channel;
    std::u16string typeName;
    std::u16string channelName;
    int channels;
  };
  const Case cases[] = {
      {0, 0, u"Point", u"X", 2},       {1, 1, u"XY Bar", u"Y", 2},
      {2, 0, u"1 Bar", u"Bar 1", 1},   {4, 2, u"3 Bars", u"Bar 3", 3},
      {6, 4, u"5 Bars", u"Bar 5", 5},  {7, 0, u"Trace", u"Trace", 1},
      {8, 3, u"Trace gauge", u"Trace", 1}, {9, 0, u"", u"Variable", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XcDisplayTypeName(c.type), c.typeName) << c.type;
    EXPECT_EQ(XcDisplayChannelName(c.type, c.channel), c.channelName) << c.type;
    EXPECT_EQ(XcDisplayChannelCount(c.type), c.channels) << c.type;
  }
}

// The bit number is row * 5 + column. Column 2 of row 1 is bit 7, mask 0x80 of byte 0; column 3 of
// that row is bit 8, which opens byte 1. The last light, (4, 4), is bit 24, so byte 3 holds one
// light and seven spare bits.
TEST(LedPattern, LightsAreBitsRowByRowFromByteZero) {
  struct Case {
    int column;
    int row;
    int byte;
    uint8_t mask;
  };
  const Case cases[] = {{0, 0, 0, 0x01}, {2, 1, 0, 0x80}, {3, 1, 1, 0x01}, {4, 4, 3, 0x01}};
  for (const Case& c : cases) {
    uint8_t pattern[kXcPatternBytes] = {};
    XcSetPatternBit(pattern, c.column, c.row, true);
    EXPECT_EQ(pattern[c.byte], c.mask) << c.column << "," << c.row;
    EXPECT_TRUE(XcGetPatternBit(pattern, c.column, c.row));
    XcSetPatternBit(pattern, c.column, c.row, false);
    EXPECT_TRUE(XcPatternIsEmpty(pattern));
  }
  uint8_t pattern[kXcPatternBytes] = {};
  // Without a range check this would set bit 5, which belongs to column 0 of row 1.
  XcSetPatternBit(pattern, 5, 0, true);  // outside the matrix
  EXPECT_TRUE(XcPatternIsEmpty(pattern));
}

// Of the last byte just bit 0 is a light, so inverting turns 0xA5 into 0xA4, while byte 0 flips
// entirely from 0x12 to 0xED. Clearing also leaves 0xA4, and the pattern still counts as empty.
TEST(LedPattern, WholePatternOperationsLeaveTheSpareBitsAlone) {
  uint8_t pattern[kXcPatternBytes] = {0x12, 0x34, 0x56, 0xA5};
  const uint8_t before[kXcPatternBytes] = {0x12, 0x34, 0x56, 0xA5};
  XcPatternInvert(pattern);
  EXPECT_EQ(pattern[3], 0xA4);
  EXPECT_EQ(pattern[0], 0xED);
  XcPatternInvert(pattern);
  EXPECT_EQ(std::memcmp(pattern, before, sizeof pattern), 0);
  XcPatternClear(pattern);
  EXPECT_TRUE(XcPatternIsEmpty(pattern));
  EXPECT_EQ(pattern[3], 0xA4);
}

// The result is the index of the last lit pattern plus one, so the empty pattern 1 between 0 and 2
// is counted too and the answer is 3. Limited to two patterns, the search does not see pattern 2
// and gives 1.
TEST(LedPattern, UsedEntriesCountToTheLastPatternWithALight) {
  uint8_t patterns[5][kXcPatternBytes] = {};
  EXPECT_EQ(XcCountUsedEntries(patterns, 5), 0);
  patterns[0][1] = 0x04;
  patterns[2][3] = 0x01;
  patterns[4][3] = 0xFE;  // spare bits only: empty
  EXPECT_EQ(XcCountUsedEntries(patterns, 5), 3);
  EXPECT_EQ(XcCountUsedEntries(patterns, 2), 1);
}

TEST(TextRecord, InitialValuesAndEqualityByTextsAndValues) {
  XcTextRecord a;
  // Filled with a non-zero byte first, so the zeros checked below must have been written by the
  // initialisation.
  std::memset(&a, 0x55, sizeof a);
  XcTextRecordInit(&a);
  const int32_t values[7] = {0, 0, 4, 0, 0, 0, 4};
  EXPECT_EQ(std::memcmp(a.values, values, sizeof values), 0);
  EXPECT_EQ(a.text1[0], 0);
  XcTextRecord b;
  XcTextRecordInit(&b);
  EXPECT_TRUE(XcTextRecordEqual(a, b));
  // What lies after a text's end does not count.
  b.text2[5] = u'x';
  EXPECT_TRUE(XcTextRecordEqual(a, b));
  b.text2[0] = u'x';
  EXPECT_FALSE(XcTextRecordEqual(a, b));
  b = a;
  // The texts differ in case alone, which is enough to make the records unequal.
  b.text3[0] = u'A';
  a.text3[0] = u'a';
  EXPECT_FALSE(XcTextRecordEqual(a, b));
  // Copies the changed text as well, so the last value is the one difference left.
  b = a;
  b.values[6] = 5;
  EXPECT_FALSE(XcTextRecordEqual(a, b));
}

}  // namespace
