#pragma once
// The picture menu of a calculation's ten operators, and the number-base menu (decimal,
// hexadecimal, binary) that no window opens yet. The n-th item is operator or base n.
#include <cstdint>

#include "base/routines/bitmap.h"
#include "uikit/menu/popup_menu.h"

class CcmOperator final : public CaaPopupMenu {
 public:
  static constexpr int32_t kOperatorCount = 10;
  // The pictures of operators 0 to 9: plus, minus, multiply, divide, ABS, MIN, MAX, MOD,
  // INT, ROUND.
  static constexpr uint32_t kBitmaps[kOperatorCount] = {643, 644, 645, 646, 650,
                                                        648, 649, 647, 676, 677};

  ~CcmOperator() override;
  // False, with nothing to show, when a picture is missing.
  bool Create() override;
  // The operator of a command of this menu; false for any other command.
  bool TrackOperator(int32_t& op, int32_t id) const;

 private:
  CxxBitmap m_bitmaps[kOperatorCount];
};

class CcmNumberBase final : public CaaPopupMenu {
 public:
  ~CcmNumberBase() override;
  bool Create() override;
  // 10, 16 or 2 for a command of this menu; false for any other.
  bool TrackNumberBase(int32_t& base, int32_t id) const;
};
