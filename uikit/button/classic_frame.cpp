/*
 * Draws classic push-button frames and edges as one-pixel rings of system colours, an outer one
 * and then an inner one. Both entry points take the rectangle by reference and can hand back the
 * area left inside the rings.
 */
#include "uikit/button/classic_frame.h"

#include "platform/gdi/gdi.h"

namespace {

// These bits are combined in `sides`; kMiddle lies outside kAllSides and asks for the interior to
// be filled.
constexpr unsigned kLeft = 0x1, kTop = 0x2, kRight = 0x4, kBottom = 0x8, kAllSides = 0xF;
constexpr unsigned kMiddle = 0x800;

// The right and bottom bounds are exclusive, so an empty range paints nothing.
void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT part{left, top, right, bottom};
  FillRect(dc, &part, brush);
  DeleteObject(brush);
}

// One ring of the edge: `topLeft` along the top and left, `bottomRight` along the others,
// on the sides asked.
void Ring(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight,
          unsigned sides = kAllSides) {
  // The top and left strips stop one pixel short, leaving the top right and bottom left corners to
  // the other colour. In a 10 by 10 rectangle at the origin the top covers x 0 to 8 and the right
  // side all of x 9.
  if (sides & kTop) Fill(dc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
  if (sides & kLeft) Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
  if (sides & kBottom) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  if (sides & kRight) Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

// The ring's inside on the sides it was drawn.
RECT Inside(const RECT& r, unsigned sides) {
  return RECT{r.left + ((sides & kLeft) ? 1 : 0), r.top + ((sides & kTop) ? 1 : 0),
              r.right - ((sides & kRight) ? 1 : 0), r.bottom - ((sides & kBottom) ? 1 : 0)};
}

}  // namespace

void CaaDrawClassicPushFrame(HDC dc, RECT& rect, unsigned state) {
  // Two rings on each side need four pixels; anything smaller is left undrawn and `rect`
  // unchanged.
  if (rect.right - rect.left < 4 || rect.bottom - rect.top < 4) return;
  RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  if (state & DFCS_PUSHED) {
    Ring(dc, rect, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
    Ring(dc, inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
  } else {
    Ring(dc, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    Ring(dc, inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
  }
  const RECT face{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
  Fill(dc, face.left, face.top, face.right, face.bottom, GetSysColor(COLOR_BTNFACE));
  // For example {0, 0, 20, 10} becomes {2, 2, 18, 8}.
  if (state & DFCS_ADJUSTRECT) rect = face;
}

void CaaDrawEdge(HDC dc, RECT& rect, unsigned edge, unsigned sides) {
  constexpr unsigned kRaisedOuter = 0x1, kSunkenOuter = 0x2, kRaisedInner = 0x4,
                     kSunkenInner = 0x8;
  const COLORREF light = GetSysColor(COLOR_3DLIGHT), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  RECT r = rect;
  if (edge & (kRaisedOuter | kSunkenOuter)) {
    // Raised wins when both outer bits are set, and likewise for the inner ring.
    if (edge & kRaisedOuter) Ring(dc, r, light, dark, sides);
    else Ring(dc, r, shadow, highlight, sides);
    // Only the drawn sides move inwards, so the inner ring still reaches the border on a side left
    // out.
    r = Inside(r, sides);
  }
  if (edge & (kRaisedInner | kSunkenInner)) {
    if (edge & kRaisedInner) Ring(dc, r, highlight, shadow, sides);
    else Ring(dc, r, dark, light, sides);
    r = Inside(r, sides);
  }
  if ((sides & kMiddle) && r.right > r.left && r.bottom > r.top)
    Fill(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
  // `rect` is handed back shrunk without being asked: edge 0x5 on all sides turns {0, 0, 10, 10}
  // into {2, 2, 8, 8}.
  rect = r;
}
