// The menu check mark, drawn without a window: window-free painters of menu items (the
// Create tiles) use it as the menus do.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "uikit/menu/popup_menu.h"

namespace {

// The mark's strokes in a 16-pixel box, two pixels thick: down to the foot, then up to
// the right.
struct Stroke {
  int x, y, length, rise;
};
constexpr Stroke kStrokes[] = {{3, 7, 4, 1}, {7, 10, 6, -1}};

}  // namespace

void CaaPopupMenu::DrawCheckMark(HDC dc, const RECT& item) {
  if (!dc) return;
  const int height = item.bottom - item.top;
  const int top = item.top + std::max(0, (height - kCheckHeight) / 2);
  HBITMAP shape = CreateBitmap(kCheckWidth, kCheckHeight, 1, 1, nullptr);
  HDC mask = shape ? CreateCompatibleDC(dc) : nullptr;
  if (mask) {
    HGDIOBJ old = SelectObject(mask, shape);
    PatBlt(mask, 0, 0, kCheckWidth, kCheckHeight, WHITENESS);
    for (const Stroke& s : kStrokes)
      for (int i = 0; i < s.length; ++i) PatBlt(mask, s.x + i, s.y + i * s.rise, 1, 2, BLACKNESS);
    // Black becomes the target's text colour and white its background colour.
    BitBlt(dc, item.left, top, kCheckWidth, kCheckHeight, mask, 0, 0, SRCCOPY);
    SelectObject(mask, old);
    DeleteDC(mask);
  }
  if (shape) DeleteObject(shape);
}
