/*
 * Gives a painter a memory DC filled with the background and copies the result to the screen
 * afterwards. Begin and End work as a pair: Begin records the replaced bitmap and palette, and End
 * puts them back. When Begin answers the paint DC itself, m_offScreen stays false and End does
 * nothing.
 */
#include "media/picture/back_buffer.h"

#include "media/items/media_services.h"
#include "media/picture/drawing_context.h"
#include "media/picture/logical_palette.h"
#include "platform/gdi/gdi.h"

namespace {
void ResetMapping(HDC dc) {
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
}

bool SameFormat(HBITMAP a, HBITMAP b) {
  BITMAP x{}, y{};
  return GetObjectW(a, sizeof x, &x) && GetObjectW(b, sizeof y, &y) && x.bmPlanes == y.bmPlanes &&
         x.bmBitsPixel == y.bmBitsPixel;
}
}  // namespace

CaaBackBuffer::~CaaBackBuffer() {
  if (m_bitmap) DeleteObject(m_bitmap);
}

HDC CaaBackBuffer::Begin(CaaPrepareDC* window, COLORREF background, HDC& memory, HDC paint,
                         const RECT& clip, const RECT& area) {
  m_offScreen = false;
  memory = nullptr;
  if (!m_enabled || !paint || GetDeviceCaps(paint, TECHNOLOGY) == DT_RASPRINTER) return paint;
  memory = CreateCompatibleDC(paint);
  if (!memory) return paint;
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (m_bitmap) {
    BITMAP b{};
    GetObjectW(m_bitmap, sizeof b, &b);
    // A bitmap of 800 by 600 serves an area of 640 by 480, but not one of 640 by 700.
    bool keep = b.bmWidth >= w && b.bmHeight >= h;
    if (keep) {
      // The small probe shows the paint DC's present colour format, which may differ from that of
      // the last paint.
      HBITMAP probe = CreateCompatibleBitmap(paint, 1, 1);
      keep = probe && SameFormat(m_bitmap, probe);
      if (probe) DeleteObject(probe);
    }
    if (!keep) {
      DeleteObject(m_bitmap);
      m_bitmap = nullptr;
    }
  }
  if (!m_bitmap) m_bitmap = CreateCompatibleBitmap(paint, w > 0 ? w : 1, h > 0 ? h : 1);
  if (!m_bitmap) return paint;
  m_replaced = SelectObject(memory, m_bitmap);
  m_savedPalette = nullptr;
  if (CaaPalette* palette = CaaMediaApp().GetPalette())
    palette->Select(memory, false, m_savedPalette);
  ResetMapping(memory);
  // Filled before the view sets its mapping, so the rectangle is in plain pixels.
  CaaDC(memory).FillRect(RECT{0, 0, w, h}, background);
  if (window) window->OnPrepareDC(memory);
  // Moves the area's corner to the bitmap's: with area.left 100, window pixel 100 lands in column
  // 0.
  OffsetViewportOrgEx(memory, -area.left, -area.top, nullptr);
  // Keeps brush patterns aligned with the screen; remainders keep the coordinate's sign.
  SetBrushOrgEx(memory, area.left % 8, area.top % 8, nullptr);
  IntersectClipRect(memory, clip.left, clip.top, clip.right, clip.bottom);
  m_offScreen = true;
  return memory;
}

void CaaBackBuffer::End(HDC memory, HDC paint, const RECT& area) {
  if (!m_offScreen || !memory || !paint) return;  // painting went straight to the screen
  // BitBlt takes logical coordinates, so both DCs go back to pixels first.
  ResetMapping(memory);
  ResetMapping(paint);
  SelectClipRgn(memory, nullptr);
  BitBlt(paint, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, 0, 0,
         SRCCOPY);
  if (CaaPalette* palette = CaaMediaApp().GetPalette()) palette->Restore(memory, m_savedPalette);
  // A bitmap can be selected into only one DC at a time, so it must be freed for the next Begin.
  SelectObject(memory, m_replaced);
  m_replaced = nullptr;
  m_offScreen = false;
}
