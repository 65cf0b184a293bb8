#pragma once
// The direction menu of a motor or buggy output: one picture per direction. A motor has
// forwards and backwards; a buggy all eight, or, where the board cannot drive its wheels
// backwards, forwards and the two steering turns.
#include <cstdint>

#include "base/routines/bitmap.h"
#include "uikit/menu/popup_menu.h"

class CcmSense final : public CaaPopupMenu {
 public:
  CcmSense() = default;

  // False when a picture the menu needs does not load.
  bool Create() override;
  // The direction of a command of this menu; false (and forwards) for any other.
  bool TrackSense(int32_t& sense, int32_t id) const;

  bool m_buggy = false;
  bool m_fullSet = true;

 private:
  // The picture of a direction bitmap id, loaded once.
  const CxxBitmap* Picture(uint32_t id);

  // 611, 612 and 614-621.
  CxxBitmap m_bitmaps[10];
};
