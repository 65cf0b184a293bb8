/*
 * Sets up zoom, fonts and colours for a device context and draws text, shapes and lines on it,
 * together with the layout of name bands and labels. BeginDraw selects the object's font, pen and
 * colours and remembers what was there, the drawing methods work on that context, and EndDraw puts
 * the old state back. Layouts are in logical units, with margins of one device pixel converted
 * through the context, so the mapping mode has to be set before anything is measured. The text
 * methods that fit a height share m_valueFontHeight as the starting point of their search.
 */
#include "drawing/draw/root_dc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/files/font_spec.h"
#include "base/routines/scaled_numbers.h"
#include "drawing/draw/draw_services.h"
#include "platform/gdi/gdi.h"

#include <cairo.h>

// PALETTERGB sets a flag in the high byte, so these values do not compare equal to RGB() of the
// same colour.
COLORREF CdwBlack() {
  return PALETTERGB(0, 0, 0);
}
COLORREF CdwWhite() {
  return PALETTERGB(255, 255, 255);
}
COLORREF CdwGrey() {
  return PALETTERGB(160, 160, 160);
}
COLORREF CdwLightGrey() {
  return PALETTERGB(192, 192, 192);
}
COLORREF CdwHighlightGreen() {
  return PALETTERGB(192, 220, 192);
}

// The ratio viewport / window is dpi * zoom / 96, with the larger of the two held at 4096 for
// precision. At 96 dpi, zoom 0.5 gives window 4096 and viewport 2048, and zoom 2 gives viewport
// 4096 and window 393216 / 192 = 2048. Neither result drops below 1, as an extent of 0 is invalid.
void CdwComputeZoomExtents(int32_t dpi, double zoom, int32_t& window, int32_t& viewport) {
  const double e = dpi * zoom;
  if (e < 96) {
    window = 4096;
    viewport = std::max(1, static_cast<int32_t>(std::floor(e * 4096 / 96 + 0.5)));
  } else {
    viewport = 4096;
    window = std::max(1, static_cast<int32_t>(std::floor(393216 / e + 0.5)));
  }
}

void CdwPrepareZoom(HDC dc, double zoom) {
  int32_t wx, vx, wy, vy;
  CdwComputeZoomExtents(GetDeviceCaps(dc, LOGPIXELSX), zoom, wx, vx);
  CdwComputeZoomExtents(GetDeviceCaps(dc, LOGPIXELSY), zoom, wy, vy);
  // The mode comes first: the extents are ignored while the context is in a fixed mapping mode
  // such as MM_TEXT.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, wx, wy, nullptr);
  SetViewportExtEx(dc, vx, vy, nullptr);
}

namespace {

// The size goes into Size in tenths of a point and lfHeight stays 0, so a user of the spec has to
// derive the height, as MakeScaledFontSpec does.
void InitArial(CxxFontSpec& spec, int32_t size) {
  spec.Font = LOGFONTW{};
  spec.Font.lfWeight = 400;
  spec.Font.lfOutPrecision = 7;
  spec.Font.lfClipPrecision = 0x20;
  spec.Font.lfQuality = 2;
  const char16_t face[] = u"Arial";
  std::memcpy(spec.Font.lfFaceName, face, sizeof face);
  spec.Size = size;
}

// A rectangle with its edges swapped counts as empty too.
bool IsEmptyRect(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

int32_t TextLength(const CxxTString& text) {
  return static_cast<int32_t>(text.GetLength());
}

// The DC's current font record.
bool CurrentLogFont(HDC dc, LOGFONTW& out) {
  // GetObjectW returns the number of bytes it copied, so anything but a full record counts as
  // failure.
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  return font && GetObjectW(font, sizeof out, &out) == sizeof out;
}

}  // namespace

void CdwInitFontArial8(CxxFontSpec& spec) {
  InitArial(spec, 80);
}

void CdwInitFontArial12(CxxFontSpec& spec) {
  InitArial(spec, 120);
}

// The height is negative because GDI then takes it as the character height without the internal
// leading. 80 tenths at 96 dpi give 7680 / -720 = -10, cut towards zero. Without a context 90 dpi
// is assumed.
void CdwFontHeightFromTenths(HDC dc, int32_t& height, int32_t& width, int32_t tenths) {
  const int32_t dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 90;
  height = tenths * dpi / -720;
  width = 0;
}

// The same size as a positive number: 80 tenths at 96 dpi give 10.
int32_t CdwFontPixelsFromTenths(HDC dc, int32_t tenths) {
  const int32_t dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 90;
  return tenths * dpi / 720;
}

CdwRootDC::CdwRootDC()
    : m_backColour(CdwWhite()),
      m_textColour(CdwBlack()),
      m_faceColour(CdwWhite()),
      m_lineColour(CdwBlack()) {}

// A font or pen must not be deleted while a context still has it selected, so EndDraw has to come
// before destruction.
CdwRootDC::~CdwRootDC() {
  EndLinks();
  EndMovement();
  if (m_font) DeleteObject(m_font);
  if (m_pen) DeleteObject(m_pen);
}

// The zoom goes into the font size itself, and the height is then worked out for 96 dpi. A size of
// 80 at zoom 1.5 becomes 120 and a height of -16. Without a scene font the default spec is scaled
// instead.
CxxFontSpec CdwRootDC::MakeScaledFontSpec(CscSystem* system) const {
  const CxxFontSpec* source = CdwScene().GetSceneFont(system);
  CxxFontSpec spec = source ? *source : CxxFontSpec();
  spec.Size = static_cast<int32_t>(spec.Size * m_zoom);
  spec.Font.lfHeight = -MulDiv(spec.Size, 96, 720);
  spec.Font.lfWidth = 0;
  return spec;
}

// Calls must not nest: a second BeginDraw before EndDraw would save this object's own font, pen
// and colours as the ones to restore.
bool CdwRootDC::BeginDraw(CscSystem* system) {
  HDC dc = GetHDC();
  if (!dc) return false;
  // The font and pen are made only while their members are null and are then reused by later
  // draws.
  if (!m_font) {
    const CxxFontSpec spec = MakeScaledFontSpec(system);
    spec.CreateFontScaled(m_font, dc, 1.0);
  }
  if (!m_pen) m_pen = CreatePen(PS_SOLID, 1, m_textColour);
  m_savedFont = m_font ? SelectObject(dc, m_font) : nullptr;
  m_savedPen = m_pen ? SelectObject(dc, m_pen) : nullptr;
  m_savedBack = SetBkColor(dc, m_backColour);
  m_savedText = SetTextColor(dc, m_textColour);
  m_drawing = true;
  return true;
}

void CdwRootDC::EndDraw() {
  HDC dc = GetHDC();
  // m_drawing makes a repeated EndDraw do nothing.
  if (!dc || !m_drawing) return;
  if (m_savedPen) SelectObject(dc, m_savedPen);
  if (m_savedFont) SelectObject(dc, m_savedFont);
  // 0x80000000 marks a colour that was not saved.
  if (m_savedBack != 0x80000000) SetBkColor(dc, m_savedBack);
  if (m_savedText != 0x80000000) SetTextColor(dc, m_savedText);
  m_savedPen = m_savedFont = nullptr;
  m_savedBack = m_savedText = 0x80000000;
  m_drawing = false;
}

bool CdwRootDC::IsPrinting() const {
  return GetHDC() && GetDeviceCaps(GetHDC(), TECHNOLOGY) == DT_RASPRINTER;
}

bool CdwRootDC::IsMetafile() const {
  return GetHDC() && GetDeviceCaps(GetHDC(), TECHNOLOGY) == DT_METAFILE;
}

// The leading :: is needed because this member hides the GDI function of the same name. The clip
// can only shrink, until the caller restores the context.
void CdwRootDC::IntersectClipRect(const RECT& r) {
  ::IntersectClipRect(GetHDC(), r.left, r.top, r.right, r.bottom);
}

// Grows a logical rectangle by whole device pixels, or shrinks it when dx and dy are negative. At
// zoom 0.5 on a 96 dpi screen, 10 to 50 becomes 5 to 25 in pixels, 4 to 26 after growing by 1, and
// 8 to 52 back in logical units.
void CdwRootDC::InflateRectDevice(RECT& r, int32_t dx, int32_t dy) const {
  HDC dc = GetHDC();
  if (!dc) return;
  POINT origin;
  // The origin is taken out for both conversions and put back afterwards, so the result depends on
  // the scale and not on where the viewport lies.
  SetViewportOrgEx(dc, 0, 0, &origin);
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDP(dc, p, 2);
  p[0].x -= dx;
  p[0].y -= dy;
  p[1].x += dx;
  p[1].y += dy;
  DPtoLP(dc, p, 2);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  r = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// Converts two points and subtracts them, so that a window origin cancels out. At zoom 0.5 on a 96
// dpi screen one pixel comes back as 2 logical units. Without a context the size is returned
// unchanged.
SIZE CdwRootDC::DeviceToLogicalSize(int32_t cx, int32_t cy) const {
  HDC dc = GetHDC();
  if (!dc) return SIZE{cx, cy};
  POINT origin;
  SetViewportOrgEx(dc, 0, 0, &origin);
  POINT p[2] = {{0, 0}, {cx, cy}};
  DPtoLP(dc, p, 2);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  return SIZE{p[1].x - p[0].x, p[1].y - p[0].y};
}

// The first half is the picture's side, and the second gives up one device pixel at the middle as
// a gap. With 0 to 100, the picture on the right and a pixel of 1 unit, first is 50 to 100 and
// second is 0 to 49.
void CdwRootDC::SplitRectHalves(const RECT& r, bool pictureRight, RECT& first,
                                RECT& second) const {
  const int32_t middle = r.left + (r.right - r.left) / 2;
  RECT right{middle, r.top, r.right, r.bottom};
  RECT left{r.left, r.top, middle, r.bottom};
  const SIZE pixel = DeviceToLogicalSize(1, 1);
  if (pictureRight) {
    first = right;
    second = left;
    // A half no wider than a pixel keeps its width, so it cannot become empty or inverted here.
    if (second.right - second.left > pixel.cx) second.right -= pixel.cx;
  } else {
    first = left;
    second = right;
    if (second.right - second.left > pixel.cx) second.left += pixel.cx;
  }
}

// Inverting the same rectangle a second time brings the old pixels back.
void CdwRootDC::InvertRect(const RECT& r) {
  PatBlt(GetHDC(), r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
}

// Draws just the right and bottom edges of a 4096-unit square, with whatever pen is selected.
void CdwRootDC::DrawUnitFrame() {
  HDC dc = GetHDC();
  MoveToEx(dc, 4096, 0, nullptr);
  LineTo(dc, 4096, 4096);
  LineTo(dc, 0, 4096);
}

void CdwRootDC::FillHighlightRect(const RECT& r) {
  if (IsEmptyRect(r)) return;
  HDC dc = GetHDC();
  HBRUSH brush = CreateSolidBrush(CdwLightGrey());
  // PS_INSIDEFRAME keeps the outline within the rectangle.
  HPEN pen = CreatePen(PS_INSIDEFRAME, 0, CdwGrey());
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // The old objects are selected back first, because a pen or brush in use by a context must not
  // be deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void CdwRootDC::FillTriangle(const POINT (&p)[3], COLORREF fill, COLORREF outline) {
  HDC dc = GetHDC();
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, outline);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, p, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// The tip lies halfway down the left edge and the right edge is the base. The other three
// directions turn the same shape.
void CdwRootDC::FillTriangleLeft(const RECT& r, COLORREF fill, COLORREF outline) {
  const POINT p[3] = {{r.left, (r.top + r.bottom) / 2}, {r.right, r.top}, {r.right, r.bottom}};
  FillTriangle(p, fill, outline);
}

void CdwRootDC::FillTriangleRight(const RECT& r, COLORREF fill, COLORREF outline) {
  const POINT p[3] = {{r.right, (r.top + r.bottom) / 2}, {r.left, r.top}, {r.left, r.bottom}};
  FillTriangle(p, fill, outline);
}

void CdwRootDC::FillTriangleUp(const RECT& r, COLORREF fill, COLORREF outline) {
  const POINT p[3] = {{(r.left + r.right) / 2, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
  FillTriangle(p, fill, outline);
}

void CdwRootDC::FillTriangleDown(const RECT& r, COLORREF fill, COLORREF outline) {
  const POINT p[3] = {{(r.left + r.right) / 2, r.bottom}, {r.left, r.top}, {r.right, r.top}};
  FillTriangle(p, fill, outline);
}

// Line and heads use the context's current pen and the heads its current brush, so the caller
// selects both. Triangle a belongs to `first`, b to `second`.
void CdwRootDC::DrawArrowLine(POINT from, POINT to, bool first, bool second,
                              const POINT (&a)[3], const POINT (&b)[3]) {
  HDC dc = GetHDC();
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  if (first) Polygon(dc, a, 3);
  if (second) Polygon(dc, b, 3);
}

void CdwRootDC::SetPixelAt(POINT p, COLORREF colour) {
  SetPixel(GetHDC(), p.x, p.y, colour);
}

COLORREF CdwRootDC::GetPixelAt(POINT p) {
  return GetPixel(GetHDC(), p.x, p.y);
}

// A square that keeps its size on the screen at any zoom. At zoom 0.5 on a 96 dpi screen, a
// coordinate of 100 with 3 pixels goes to 50, then 47 to 53, and comes back as 94 to 106. Without
// a context a pixel counts as one logical unit.
RECT CdwRootDC::HandleRectAt(POINT p, int32_t pixels) const {
  RECT r{p.x, p.y, p.x, p.y};
  HDC dc = GetHDC();
  if (!dc) return RECT{p.x - pixels, p.y - pixels, p.x + pixels, p.y + pixels};
  POINT d = p;
  LPtoDP(dc, &d, 1);
  POINT q[2] = {{d.x - pixels, d.y - pixels}, {d.x + pixels, d.y + pixels}};
  DPtoLP(dc, q, 2);
  r = RECT{q[0].x, q[0].y, q[1].x, q[1].y};
  return r;
}

// --- Text ---------------------------------------------------------------------------------

void CdwRootDC::DrawTextIn(const CxxTString& text, const RECT& r, COLORREF colour,
                           uint32_t flags) {
  HDC dc = GetHDC();
  if (text.IsEmpty() || IsEmptyRect(r) || !dc) return;
  const COLORREF oldColour = SetTextColor(dc, colour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // DrawTextW takes a rectangle it may change, so it gets a copy.
  RECT box = r;
  DrawTextW(dc, text.c_str(), TextLength(text), &box, flags);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
}

void CdwRootDC::DrawTextWrappedPlain(const CxxTString& text, const RECT& r, COLORREF colour) {
  DrawTextIn(text, r, colour, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void CdwRootDC::DrawTextTopLeftPlain(const CxxTString& text, const RECT& r, COLORREF colour) {
  DrawTextIn(text, r, colour, DT_WORDBREAK | DT_NOPREFIX);
}

// Copies the font selected at the moment and changes only its height; width 0 lets GDI pick the
// matching one. The caller deletes the font, and null means that the current font could not be
// read or the new one not made.
HFONT CdwRootDC::MakeHeightFont(int32_t h) const {
  LOGFONTW font{};
  if (!CurrentLogFont(GetHDC(), font)) return nullptr;
  font.lfHeight = -h;
  font.lfWidth = 0;
  return CreateFontIndirectW(&font);
}

// Finds the largest text height, from 1 to 340, at which the text fits the rectangle, and
// remembers it for the next search. It measures with the font currently selected, so it has to run
// before a temporary font is selected.
int32_t CdwRootDC::FindValueFontHeight(const CxxTString& text, const RECT& r, int32_t minChars,
                                       uint32_t flags) {
  HDC dc = GetHDC();
  if (!dc) return m_valueFontHeight;
  if (minChars < 1) minChars = 1;
  std::u16string copy(text.c_str(), text.GetLength());
  for (auto& c : copy)
    if (c >= u'0' && c <= u'9') c = u'9';
  while (static_cast<int32_t>(copy.size()) < minChars) copy += u'9';

  LOGFONTW current{};
  if (!CurrentLogFont(dc, current)) return m_valueFontHeight;
  // The first search starts from the height of the current font.
  if (m_valueFontHeight < 1) m_valueFontHeight = std::abs(current.lfHeight);
  if (IsEmptyRect(r)) return m_valueFontHeight;

  // Steps of an eighth from the last result find the bracket quickly; the bracket is then
  // closed so that the result is the largest height that fits whatever the search started
  // from: a face keeps its text size whichever faces were measured before it.
  const auto fits = [&](int32_t h) {
    HFONT font = MakeHeightFont(h);
    if (!font) return false;
    HGDIOBJ old = SelectObject(dc, font);
    RECT box = r;
    // DT_CALCRECT only measures. The caller's flags are kept so that wrapping counts as it will in
    // the real drawing.
    DrawTextW(dc, copy.c_str(), static_cast<int>(copy.size()), &box, flags | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteObject(font);
    return box.right - box.left <= r.right - r.left && box.bottom - box.top <= r.bottom - r.top;
  };
  constexpr int32_t kLargest = 340;
  int32_t fitting = 0;           // the largest height known to fit; 0 for none
  int32_t failing = kLargest + 1;  // the smallest height known not to fit
  int32_t d = std::clamp(m_valueFontHeight, 1, kLargest);
  if (fits(d)) {
    fitting = d;
    while (fitting < kLargest) {
      // With 23 as the largest height that fits and a start at 16, the steps 18, 20 and 22 fit and
      // 24 fails. The loop further down then tries 23 and keeps it.
      d = std::min(fitting + std::max(fitting / 8, 1), kLargest);
      if (!fits(d)) {
        failing = d;
        break;
      }
      fitting = d;
    }
  } else {
    failing = d;
    while (failing > 1) {
      // Steps of at least 1 make sure that the search reaches height 1 and ends.
      d = std::max(failing - std::max(failing / 8, 1), 1);
      if (fits(d)) {
        fitting = d;
        break;
      }
      failing = d;
    }
  }
  if (fitting == 0) {
    m_valueFontHeight = 1;  // nothing fits: the smallest height
    return m_valueFontHeight;
  }
  // Halving relies on text that fits at one height also fitting at every smaller one. It ends when
  // the two bounds are neighbours.
  while (failing - fitting > 1) {
    const int32_t mid = fitting + (failing - fitting) / 2;
    if (fits(mid))
      fitting = mid;
    else
      failing = mid;
  }
  m_valueFontHeight = fitting;
  return m_valueFontHeight;
}

void CdwRootDC::DrawTextFormat(const CxxTString& text, const RECT& r, int32_t minChars,
                               COLORREF colour, uint32_t flags) {
  HDC dc = GetHDC();
  if (text.IsEmpty() || IsEmptyRect(r) || !dc) return;
  const int32_t h = FindValueFontHeight(text, r, minChars, flags);
  HFONT font = MakeHeightFont(h);
  // If no font can be made, the text is drawn with the font already selected.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  DrawTextIn(text, r, colour, flags);
  if (font) {
    SelectObject(dc, old);
    DeleteObject(font);
  }
}

// This method and the five after it differ only in their alignment flags. minChars reserves room
// for longer values, so a larger number gives smaller but steadier text.
void CdwRootDC::DrawTextRight(const CxxTString& text, const RECT& r, int32_t minChars,
                              COLORREF colour) {
  DrawTextFormat(text, r, minChars, colour, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CdwRootDC::DrawTextTopRight(const CxxTString& text, const RECT& r, int32_t minChars,
                                 COLORREF colour) {
  DrawTextFormat(text, r, minChars, colour, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
}

void CdwRootDC::DrawTextTopCentred(const CxxTString& text, const RECT& r, int32_t minChars,
                                   COLORREF colour) {
  DrawTextFormat(text, r, minChars, colour, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CdwRootDC::DrawTextCentred(const CxxTString& text, const RECT& r, int32_t minChars,
                                COLORREF colour) {
  DrawTextFormat(text, r, minChars, colour,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CdwRootDC::DrawTextWrapped(const CxxTString& text, const RECT& r, int32_t minChars,
                                COLORREF colour) {
  DrawTextFormat(text, r, minChars, colour, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void CdwRootDC::DrawTextTopLeft(const CxxTString& text, const RECT& r, int32_t minChars,
                                COLORREF colour) {
  DrawTextFormat(text, r, minChars, colour, DT_WORDBREAK | DT_NOPREFIX);
}

// --- Face layout -----------------------------------------------------------------------------

void CdwRootDC::FitNameBand(const CxxTString& name, RECT& r, int32_t inset) {
  HDC dc = GetHDC();
  if (!dc) return;
  RECT box{0, 0, r.right - r.left, r.bottom - r.top};
  box.left += inset;
  box.top += inset;
  box.right -= inset;
  box.bottom -= inset;
  InflateRectDevice(box, -1, -1);
  DrawTextW(dc, name.c_str(), TextLength(name), &box,
            DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK | DT_CENTER);
  RECT band{r.left, r.bottom - (box.bottom - box.top), r.right, r.bottom};
  InflateRectDevice(band, 1, 1);
  band.top -= inset;
  band.bottom += inset;
  const int32_t height = band.bottom - band.top;
  if (height < r.bottom - r.top) r.top = r.bottom - height;
}

// Cuts the visual into the name band at the bottom and the face above it; inner is the face less
// the inset and one device pixel on each side. Without a context the band cannot be measured, so
// it covers the whole visual and the face has no height.
void CdwRootDC::LayoutFaceRects(const CxxTString& name, int32_t inset, const RECT& visual,
                                RECT& band, RECT& face, RECT& inner) {
  HDC dc = GetHDC();
  const int saved = dc ? SaveDC(dc) : 0;
  // The origin is cleared for the whole layout, and RestoreDC brings it back.
  if (dc) SetViewportOrgEx(dc, 0, 0, nullptr);
  band = visual;
  FitNameBand(name, band, inset);
  face = visual;
  face.bottom = band.top;
  inner = RECT{face.left + inset, face.top + inset, face.right - inset, face.bottom - inset};
  InflateRectDevice(inner, -1, -1);
  if (dc) RestoreDC(dc, saved);
}

void CdwRootDC::DrawNameBand(const CxxTString& name, const RECT& band, int32_t inset,
                             COLORREF fill, COLORREF text) {
  FillRect(band, fill);
  // Takes off the same inset and pixel as FitNameBand, so that the name wraps at the width it was
  // measured with.
  RECT r{band.left + inset, band.top + inset, band.right - inset, band.bottom - inset};
  InflateRectDevice(r, -1, -1);
  DrawTextIn(name, r, text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

// Sizes r to the label on one line, with one device pixel and the inset around it. The left and
// bottom edges stay, the right and top ones move, and r may grow as well as shrink.
void CdwRootDC::FitLabelRect(const CxxTString& label, RECT& r, int32_t inset) {
  HDC dc = GetHDC();
  if (!dc) return;
  RECT box{0, 0, r.right - r.left, r.bottom - r.top};
  DrawTextW(dc, label.c_str(), TextLength(label), &box,
            DT_CALCRECT | DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  RECT grown{0, 0, box.right - box.left, box.bottom - box.top};
  InflateRectDevice(grown, 1, 1);
  const int32_t w = grown.right - grown.left + 2 * inset;
  const int32_t h = grown.bottom - grown.top + 2 * inset;
  r.right = r.left + w;
  r.top = r.bottom - h;
}

void CdwRootDC::DrawLabelText(const CxxTString& label, const RECT& r, int32_t inset,
                              COLORREF colour) {
  RECT box{r.left + inset + 2, r.top + inset, r.right - inset - 2, r.bottom - inset};
  InflateRectDevice(box, -1, -1);
  DrawTextIn(label, box, colour, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Gives the labels four equal places outside the visual, in the order above left, above right,
// below left, below right. The widest and the tallest label decide the size, and each pair is
// centred on the halves of the visual while there is room.
void CdwRootDC::LayoutTextLines(const CxxTString (&labels)[4], int32_t inset, const RECT& visual,
                                RECT (&out)[4], float& scale) {
  RECT united{0, 0, 0, 0};
  bool any = false;
  for (const auto& label : labels) {
    if (label.IsEmpty()) continue;
    // The 10000 units are just ample room for measuring. The sum is done in 64 bits and capped, as
    // a visual far out could overflow 32.
    int64_t right = int64_t(visual.left) + 10000, bottom = int64_t(visual.top) + 10000;
    RECT r{visual.left, visual.top, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)),
           static_cast<int32_t>(std::min<int64_t>(bottom, INT32_MAX))};
    FitLabelRect(label, r, inset);
    if (!any) {
      united = r;
      any = true;
    } else {
      united.left = std::min(united.left, r.left);
      united.top = std::min(united.top, r.top);
      united.right = std::max(united.right, r.right);
      united.bottom = std::max(united.bottom, r.bottom);
    }
  }
  // The extra 4 makes up for the 2 units that DrawLabelText takes off on the left and right. It
  // also keeps w0 and h0 above 0 when every label is empty, and both are divided by below.
  const int32_t w0 = united.right - united.left + 4;
  const int32_t h0 = united.bottom - united.top + 4;
  const int32_t vw = visual.right - visual.left, vh = visual.bottom - visual.top;
  // A place aims at 40 percent of the visual, but is at least as large as the label needs and at
  // most twice that. A visual 400 wide with w0 = 60 gives min(160, 120) = 120.
  const int32_t s = std::max(w0, std::min(static_cast<int32_t>(0.4 * vw), 2 * w0));
  const int32_t q = std::max(h0, std::min(static_cast<int32_t>(0.4 * vh), 2 * h0));
  // Half the gap between the two columns. In the same example it is (200 - 120) / 2 = 40, so with
  // the visual's left edge at 0 the places run from 40 to 160 and from 240 to 360. With places too
  // wide for the halves it is 0: they meet in the middle and stick out at the sides.
  int32_t o = (vw / 2 - s) / 2;
  if (o < 0) o = 0;
  const int32_t m = (visual.left + visual.right) / 2;
  const int32_t xl = m - o, xr = m + o;
  const RECT places[4] = {{xl - s, visual.top - q, xl, visual.top},
                          {xr, visual.top - q, xr + s, visual.top},
                          {xl - s, visual.bottom, xl, visual.bottom + q},
                          {xr, visual.bottom, xr + s, visual.bottom + q}};
  for (int i = 0; i < 4; ++i) out[i] = labels[i].IsEmpty() ? RECT{0, 0, 0, 0} : places[i];
  // The factor by which the text may grow in its place, between 1 and 2; the tighter direction
  // decides.
  scale = std::min(float(q) / float(h0), float(s) / float(w0));
}

// --- Shapes ----------------------------------------------------------------------------------

namespace {

// Declared here because DrawTab uses it before its definition. Unnamed namespaces in one source
// file are the same namespace, so the two match.
void CairoColour(cairo_t* cr, COLORREF c);

}  // namespace

// A trapezoid whose narrow edge is 2 units shorter at each end. wideBottom puts the wide edge at
// the bottom, otherwise it is at the top.
void CdwRootDC::DrawTab(const RECT& r, COLORREF fill, COLORREF outline, bool wideBottom) {
  HDC dc = GetHDC();
  const int32_t y0 = wideBottom ? r.bottom : r.top;
  const int32_t y1 = wideBottom ? r.top : r.bottom;
  const POINT p[5] = {{r.left, y0}, {r.right, y0}, {r.right - 2, y1}, {r.left + 2, y1}, {r.left, y0}};
  cairo_t* cr = GdiBeginCairo(dc);
  if (!cr) return;
  cairo_move_to(cr, p[0].x, p[0].y);
  for (int i = 1; i < 5; ++i) cairo_line_to(cr, p[i].x, p[i].y);
  cairo_close_path(cr);
  CairoColour(cr, fill);
  // Filling keeps the path, so the outline is stroked along the same shape.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, GdiCairoHairline(dc));
  CairoColour(cr, outline);
  cairo_stroke(cr);
  GdiEndCairo(dc);
}

namespace {

// The board faces' arrows: two strokes a fifth of the rectangle's smaller side wide.
void DrawChevron(HDC dc, const RECT& r, bool left) {
  const double t = 0.2 * std::min(r.right - r.left, r.bottom - r.top);
  // The end points are moved in by half the stroke width. A 40 x 20 rectangle has strokes 4 wide,
  // and a left arrow has its tip 2 units in from the left edge.
  const double u = t / 2;
  const double middle = (r.top + r.bottom) / 2.0;
  const double tip = left ? r.left + u : r.right - u;
  const double tail = left ? r.right - u : r.left + u;
  const int saved = SaveDC(dc);
  cairo_t* cr = GdiBeginCairo(dc);
  if (cr) {
    cairo_set_source_rgb(cr, 0x00 / 255.0, 0x7A / 255.0, 0xFF / 255.0);
    cairo_set_line_width(cr, t);
    cairo_move_to(cr, tail, r.top + u);
    cairo_line_to(cr, tip, middle);
    cairo_line_to(cr, tail, r.bottom - u);
    cairo_stroke(cr);
    GdiEndCairo(dc);
  }
  RestoreDC(dc, saved);
}

}  // namespace

void CdwRootDC::DrawChevronLeft(const RECT& r) {
  DrawChevron(GetHDC(), r, true);
}

void CdwRootDC::DrawChevronRight(const RECT& r) {
  DrawChevron(GetHDC(), r, false);
}

namespace {

void CairoColour(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Lines close to an axis are drawn exactly, without smoothing.
bool NearAxis(POINT from, POINT to) {
  const double dx = std::abs(double(to.x) - from.x), dy = std::abs(double(to.y) - from.y);
  // Handles exactly level and upright lines, and a line of no length, before the divisions below
  // could divide by 0.
  if (dx == 0 || dy == 0) return true;
  return dy / dx < 0.02 || dx / dy < 0.02;
}

}  // namespace

// dash: 0 solid, 1 dashed {3, 3}, 2 dotted {3, 0.34}, in pen widths.
void CdwRootDC::DrawSmoothLine(POINT from, POINT to, COLORREF colour, double width,
                               int32_t dash) {
  HDC dc = GetHDC();
  const int saved = SaveDC(dc);
  cairo_t* cr = GdiBeginCairo(dc);
  if (cr) {
    CairoColour(cr, colour);
    // As thin as a pixel-unit pen.
    const double w = width <= 1.0 ? GdiCairoHairline(dc) : width;
    cairo_set_line_width(cr, w);
    if (dash == 1) {
      const double d[2] = {3 * w, 3 * w};
      cairo_set_dash(cr, d, 2, 0);
    } else if (dash == 2) {
      const double d[2] = {3 * w, 0.34 * w};
      cairo_set_dash(cr, d, 2, 0);
    }
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);
    GdiEndCairo(dc);
  }
  RestoreDC(dc, saved);
}

void CdwRootDC::DrawLineSmooth(POINT from, POINT to, COLORREF colour) {
  // Only slanted lines are smoothed, and only while m_smooth[2] is set. The others use a plain pen
  // of one logical unit.
  if (!NearAxis(from, to) && m_smooth[2]) {
    DrawSmoothLine(from, to, colour, 1.0, 0);
    return;
  }
  HDC dc = GetHDC();
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Unlike DrawLineSmooth, the plain case draws with the pen already selected and not with
// m_lineColour, so the caller has to have the right pen in the context.
void CdwRootDC::DrawLineSmooth2(POINT from, POINT to) {
  if (!NearAxis(from, to) && m_smooth[2]) {
    DrawSmoothLine(from, to, m_lineColour, 1.0, 0);
    return;
  }
  MoveToEx(GetHDC(), from.x, from.y, nullptr);
  LineTo(GetHDC(), to.x, to.y);
}

// Smooths both segments whatever their slope and whatever m_smooth says. They are two separate
// strokes, so b gets no line join.
void CdwRootDC::DrawPolyline2(POINT a, POINT b, POINT c) {
  DrawSmoothLine(a, b, m_lineColour, 1.0, 0);
  DrawSmoothLine(b, c, m_lineColour, 1.0, 0);
}

void CdwRootDC::DrawDottedRect(const RECT& r) {
  FrameRectEx(r, 0, CdwBlack());
}

