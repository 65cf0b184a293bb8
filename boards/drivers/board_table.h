#pragma once
// The interface boards the board object can stand for: board id and display name, eight
// rows in menu order. Every lookup clamps bad input to row 0 ("micro:bit alone", 53).
#include <cstdint>

class CqtaBoards {
 public:
  static int32_t Count();
  // An index outside the table counts as 0.
  static const char* NameAt(int32_t index);
  static int32_t IdAt(int32_t index);
  // The row of the id, or 0 when the table has no such id.
  static int32_t IndexOf(int32_t boardId);
  // The name of the id, or "micro:bit alone" when the table has no such id.
  static const char* NameOf(int32_t boardId);
};
