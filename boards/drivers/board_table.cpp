/*
 * Looks boards up in a fixed table by row or by id; the rows are not in id order, so the two must
 * not be mixed.
 */
#include "boards/drivers/board_table.h"

namespace {

struct Row {
  int32_t id;
  const char* name;
};

constexpr Row kRows[] = {
    {53, "micro:bit alone"},
    {54, "ScienceScope Breakout Board"},
    {55, "ScienceScope Control Board"},
    {60, "ScienceScope GVS Breakout Board"},
    {57, "4Tronix Robo:Bit"},
    {58, "Kitronik Buggy (5604)"},
    {61, "Kitronik Buggy V2.0 (5638)"},
    {59, "Kitronik Servo:Lite / :MOVE mini"},
};
constexpr int32_t kCount = static_cast<int32_t>(sizeof(kRows) / sizeof(kRows[0]));

const Row& RowAt(int32_t index) {
  // With eight rows, both -1 and 8 give row 0.
  return kRows[index >= 0 && index < kCount ? index : 0];
}

}  // namespace

int32_t CqtaBoards::Count() {
  return kCount;
}

const char* CqtaBoards::NameAt(int32_t index) {
  return RowAt(index).name;
}

int32_t CqtaBoards::IdAt(int32_t index) {
  return RowAt(index).id;
}

int32_t CqtaBoards::IndexOf(int32_t boardId) {
  for (int32_t i = 0; i < kCount; ++i)
    if (kRows[i].id == boardId) return i;
  // An unknown id such as 99 gets the same answer as 53, so 0 alone does not prove a match.
  return 0;
}

const char* CqtaBoards::NameOf(int32_t boardId) {
  return NameAt(IndexOf(boardId));
}
