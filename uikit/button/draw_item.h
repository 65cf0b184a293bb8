#pragma once
// What an owner-drawn control or menu item is given to draw with: the context, the item's
// rectangle and its state, and what a measured item answers. The windows fill these from
// their own state, so the drawing code behind them runs the same in a headless test.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

// Item states.
inline constexpr UINT ODS_SELECTED = 0x0001;  // pressed, or the chosen entry
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;   // the dialog's default button
inline constexpr UINT ODS_HOTLIGHT = 0x0040;  // under the mouse

// What is to be drawn.
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;

struct DRAWITEMSTRUCT {
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;
  HDC hDC = nullptr;
  RECT rcItem{0, 0, 0, 0};
  int32_t itemID = 0;
  uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
  int32_t itemID = 0;
  uintptr_t itemData = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
};

// Gives the context the colours a control's context starts with: the button text on the
// button face, drawn opaquely.
void CaaPrepareControlDC(HDC dc);
