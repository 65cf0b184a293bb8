/*
 * Draws filled and framed rectangles on a borrowed device context, with pens and brushes made for
 * a single call. The outlines select their objects, draw, put the old ones back and only then
 * delete their own, since a pen or brush must not be deleted while a device context has it
 * selected. A static object also registers the text-drawing hook that the base formats use.
 */
#include "media/picture/drawing_context.h"

#include "media/items/media_format.h"
#include "platform/gdi/gdi.h"

namespace {
bool IsEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// The hollow brush leaves the inside untouched. The caller still owns pen and can delete it on
// return, as it is no longer selected.
void Outline(HDC dc, const RECT& r, HPEN pen) {
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

int32_t DrawName(CaaDC& dc, const char16_t* text, RECT& rect, uint32_t flags) {
  if (!dc.GetHDC()) return 0;
  return DrawTextW(dc.GetHDC(), text, -1, &rect, flags);
}

// The base formats write their display name through the DC's text drawing.
struct InstallDrawText {
  // Runs during static initialisation, so the hook is set without an explicit call.
  InstallDrawText() { CaaSetDrawTextHook(&DrawName); }
} s_installDrawText;
}  // namespace

void CaaDC::FillRect(const RECT& r, COLORREF colour) {
  if (IsEmpty(r) || !m_dc) return;
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return;
  UnrealizeObject(brush);
  ::FillRect(m_dc, &r, brush);
  DeleteObject(brush);
}

void CaaDC::FrameRect(const RECT& r, int32_t width, COLORREF colour) {
  if (IsEmpty(r) || !m_dc) return;
  HPEN pen = CreatePen(PS_INSIDEFRAME, width, colour);
  if (!pen) return;
  Outline(m_dc, r, pen);
  DeleteObject(pen);
}

void CaaDC::FrameRectEx(const RECT& r, int32_t width, COLORREF colour) {
  if (IsEmpty(r) || !m_dc) return;
  HPEN pen;
  if (width == 0) {
    // PS_ALTERNATE sets every other pixel and works only for cosmetic pens from ExtCreatePen,
    // whose width must be 1.
    LOGBRUSH brush{BS_SOLID, colour, 0};
    pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
  } else {
    pen = CreatePen(PS_GEOMETRIC | PS_INSIDEFRAME, width, colour);
  }
  if (!pen) return;
  Outline(m_dc, r, pen);
  DeleteObject(pen);
}

void CaaDC::DrawStateBox(const RECT& r, bool on) {
  DrawStateBoxColours(r, on, PALETTERGB(0, 0, 0), PALETTERGB(255, 255, 0), PALETTERGB(0, 0, 0),
                      PALETTERGB(0, 0, 0));
}

void CaaDC::DrawStateBoxColours(const RECT& r, bool on, COLORREF fillOff, COLORREF fillOn,
                                COLORREF penOff, COLORREF penOn) {
  if (IsEmpty(r) || !m_dc) return;
  HPEN pen = CreatePen(PS_INSIDEFRAME, 1, on ? penOn : penOff);
  HBRUSH brush = CreateSolidBrush(on ? fillOn : fillOff);
  HGDIOBJ oldPen = SelectObject(m_dc, pen);
  HGDIOBJ oldBrush = SelectObject(m_dc, brush);
  Rectangle(m_dc, r.left, r.top, r.right, r.bottom);
  SelectObject(m_dc, oldBrush);
  SelectObject(m_dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}
