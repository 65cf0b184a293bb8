/*
 * Checks the board list in both directions, from position to id and name and from id back to
 * position and name, and checks that anything outside the list falls back to the first row.
 */
#include "boards/drivers/board_table.h"

#include <gtest/gtest.h>

#include <string>

TEST(BoardTable, ListsEightBoardsInMenuOrder) {
  struct Row {
    int32_t id;
    const char* name;
  };
  // Menu order is not id order: 60 stands fourth, before 57, and 61 comes before 59.
  const Row rows[] = {
      {53, "micro:bit alone"},
      {54, "ScienceScope Breakout Board"},
      {55, "ScienceScope Control Board"},
      {60, "ScienceScope GVS Breakout Board"},
      {57, "4Tronix Robo:Bit"},
      {58, "Kitronik Buggy (5604)"},
      {61, "Kitronik Buggy V2.0 (5638)"},
      {59, "Kitronik Servo:Lite / :MOVE mini"},
  };
  ASSERT_EQ(CqtaBoards::Count(), 8);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(CqtaBoards::IdAt(i), rows[i].id) << i;
    EXPECT_EQ(std::string(CqtaBoards::NameAt(i)), rows[i].name) << i;
    EXPECT_EQ(CqtaBoards::IndexOf(rows[i].id), i) << rows[i].id;
    EXPECT_EQ(std::string(CqtaBoards::NameOf(rows[i].id)), rows[i].name) << rows[i].id;
  }
}

TEST(BoardTable, UnknownIdsAndIndexesReadAsTheMicrobitAlone) {
  // 56 is the board object's second micro:bit face, which has no row of its own.
  for (int32_t id : {56, 52, 62, 0, -1}) {
    EXPECT_EQ(CqtaBoards::IndexOf(id), 0) << id;
    EXPECT_EQ(std::string(CqtaBoards::NameOf(id)), "micro:bit alone") << id;
  }
  // With eight rows the last index is 7, so 8 is the first one past the end.
  for (int32_t index : {-1, 8, 1000}) {
    EXPECT_EQ(CqtaBoards::IdAt(index), 53) << index;
    EXPECT_EQ(std::string(CqtaBoards::NameAt(index)), "micro:bit alone") << index;
  }
}
