#include "uikit/button/classic_frame.h"

#include "platform/gdi/gdi.h"

namespace {

// One ring of the edge: `topLeft` along the top and left, `bottomRight` along the others.
void Ring(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  auto fill = [dc](int left, int top, int right, int bottom, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT part{left, top, right, bottom};
    FillRect(dc, &part, brush);
    DeleteObject(brush);
  };
  fill(r.left, r.top, r.right - 1, r.top + 1, topLeft);
  fill(r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
  fill(r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  fill(r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

}  // namespace

void CaaDrawClassicPushFrame(HDC dc, RECT& rect, unsigned state) {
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
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &face, brush);
  DeleteObject(brush);
  if (state & DFCS_ADJUSTRECT) rect = face;
}
