#pragma once
// What the classic-look buttons draw, without a window: the four state pictures a bitmap
// button makes from one bitmap, which picture or image a state shows, and the whole paint
// of a drop-down button with a text or a colour swatch. Everything goes through the button
// primitives and the application palette.
#include <string_view>

#include "platform/gdi/gdi_types.h"
#include "uikit/button/draw_item.h"

// The four states of a bitmap button, in the order its pictures are kept.
enum CwacState : int { kCwacNormal = 0, kCwacSelected = 1, kCwacFocus = 2, kCwacDisabled = 3 };
inline constexpr int kCwacStateCount = 4;

// Border width 1 with a thin frame, else 2; the arrow zone is 10 pixels wide.
inline constexpr int kCwacArrowWidth = 10;

struct CwacStateLook {
  bool latchedLook = false;
  bool thinFrame = true;
  bool focusRect = false;
  bool arrow = false;
  bool sizeToBitmap = false;
  bool faceBackground = false;
};

// The four state pictures of `source` for a button of the client size (or the bitmap's own
// with sizeToBitmap): face, picture, arrow and frame of each state. A picture that cannot be
// made is null; the caller owns the others.
void CwacMakeStateBitmaps(const CwacStateLook& look, SIZE client, HBITMAP source,
                          HBITMAP out[kCwacStateCount]);
// The picture a paint in `itemState` shows among those that exist (the normal one unless a
// pressed, focused or disabled one fits the state); -1 without a normal picture.
int CwacChooseStateBitmap(UINT itemState, const bool exists[kCwacStateCount]);
// The image an image-list button shows: 1 latched, or pressed with a pressed picture; else 2
// focused with a focus picture; else 3 disabled with a disabled picture; else 0.
int CwacChooseImage(UINT itemState, bool latched, const bool exists[kCwacStateCount]);

// Realises the application palette in the context; answers how many entries changed (a
// paint that changes any is abandoned for a repaint). `previous` is for the restore.
UINT CaaRealizeAppPalette(HDC dc, HPALETTE& previous);
void CaaRestoreAppPalette(HDC dc, HPALETTE previous);

struct CaaPopupLook {
  bool thinFrame = true;
  bool focusRect = false;
  bool arrow = true;
  bool leftText = false;
};

// The face of a drop-down button: its caption in the context's colours, a pixel right and
// down when pressed; embossed when disabled.
class CaaPopupButtonFace {
 public:
  virtual ~CaaPopupButtonFace() = default;
  virtual void DrawFace(HDC dc, const RECT& textRect, bool pressed, std::u16string_view text,
                        const CaaPopupLook& look) const;
  virtual void DrawFaceDisabled(HDC dc, const RECT& textRect, std::u16string_view text,
                                const CaaPopupLook& look) const;
};

// A colour swatch in a black frame; it stays visible when disabled.
class CaaColorButtonFace : public CaaPopupButtonFace {
 public:
  void DrawFace(HDC dc, const RECT& textRect, bool pressed, std::u16string_view text,
                const CaaPopupLook& look) const override;
  void DrawFaceDisabled(HDC dc, const RECT& textRect, std::u16string_view text,
                        const CaaPopupLook& look) const override;

  COLORREF colour = 0x02000000;  // black, palette-relative
  bool chosen = true;
};

// Face, arrow and frame of the state (pressed, focused, disabled or normal).
void CaaPaintPopupButton(const DRAWITEMSTRUCT& item, const CaaPopupLook& look,
                         const CaaPopupButtonFace& face, std::u16string_view text);
