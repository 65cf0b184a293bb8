/*
 * Draws the classic button look with plain GDI calls. Frames and arrows are built from solid
 * one-pixel strips through Line, while transparent and embossed pictures go through a monochrome
 * mask. The masks rest on GDI's conversion rules: from colour to monochrome, pixels equal to the
 * source context's background colour become white and the rest black; on the way back, white takes
 * the target's background colour and black its text colour. That is why the colours are set just
 * before the blits and put back on the target afterwards. Small scope classes hold the memory
 * contexts, bitmaps and brushes, and their order of declaration matters.
 */
#include "uikit/button/button_primitives.h"

#include <algorithm>

#include "base/routines/bitmap.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/gdi_routines.h"

namespace {

void Line(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  // Frames of very small rectangles ask for strips of zero or negative length; dropping them
  // avoids reversed rectangles.
  if (width <= 0 || height <= 0) return;
  CaaFillSolidRect(dc, x, y, x + width, y + height, colour);
}

// A rectangle narrower or lower than twice `by` comes out reversed; Line and CaaDrawFocusRect both
// drop such sizes.
RECT Shrunk(const RECT& r, int by) {
  return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// A memory context like `like` holding `bitmap` while it lives.
class MemoryDC {
 public:
  MemoryDC(HDC like, HBITMAP bitmap) : m_dc(CreateCompatibleDC(like)) {
    // GDI lets a bitmap be selected into one context at a time, so `bitmap` must not be held by
    // another one here. A failed selection leaves m_old null, and the bool operator does not
    // report it: it tells only that the context exists.
    if (m_dc && bitmap) m_old = SelectObject(m_dc, bitmap);
  }
  ~MemoryDC() {
    if (!m_dc) return;
    // Putting the old object back releases the bitmap, which can then be deleted or selected
    // elsewhere.
    if (m_old) SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC Get() const { return m_dc; }
  explicit operator bool() const { return m_dc != nullptr; }

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
};

// A bitmap deleted at the end of the scope.
class OwnedBitmap {
 public:
  // Declare it before the MemoryDC that holds its bitmap. Destructors run in reverse order, so the
  // context lets go of the bitmap before DeleteObject is called on it.
  explicit OwnedBitmap(HBITMAP bitmap) : m_bitmap(bitmap) {}
  ~OwnedBitmap() {
    if (m_bitmap) DeleteObject(m_bitmap);
  }
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;
  HBITMAP Get() const { return m_bitmap; }

 private:
  HBITMAP m_bitmap;
};

// Where a picture lands in a rectangle along one axis: the whole picture centred when it
// fits, else its middle part from the rectangle's start.
struct Span {
  // `target` is a position in the destination, `source` an offset into the picture, and `length`
  // the pixels copied along this axis.
  int target;
  int source;
  int length;
};

Span Centre(int picture, int room, int start) {
  // A picture of 16 in a room of 22 starting at 3 gives target 6, source 0, length 16. A picture
  // of 30 in a room of 20 gives the start itself, source 5, length 20.
  if (picture <= room) return Span{start + (room - picture) / 2, 0, picture};
  return Span{start, (picture - room) / 2, room};
}

void Press(Span& span) {
  // Moves the visible picture one pixel on. A cropped picture is read from one pixel earlier, so
  // it still fills the room; one without a cropped start is moved in the target, where the
  // caller's clip cuts what sticks out.
  if (span.source >= 1)
    --span.source;
  else
    ++span.target;
}

// The colour a picture's background is taken to be.
COLORREF BackgroundOf(HDC like, HBITMAP bitmap, bool faceBackground) {
  if (faceBackground) return GetSysColor(COLOR_BTNFACE);
  // The bitmap is selected only until this function returns, so callers have to ask for the
  // background before they select the same bitmap themselves.
  MemoryDC source(like, bitmap);
  const COLORREF corner = source ? GetPixel(source.Get(), 0, 0) : COLORREF(CLR_INVALID);
  if (corner == COLORREF(CLR_INVALID)) return GetSysColor(COLOR_BTNFACE);
  // The palette-relative form makes GDI match the colour against the palette on palette devices.
  return PALETTERGB(GetRValue(corner), GetGValue(corner), GetBValue(corner));
}

// Selects a solid brush of the colour while it lives.
class BrushIn {
 public:
  BrushIn(HDC dc, COLORREF colour) : m_dc(dc), m_brush(CreateSolidBrush(colour)) {
    m_old = SelectObject(dc, m_brush);
  }
  ~BrushIn() {
    // The brush has to leave the context before it is deleted.
    SelectObject(m_dc, m_old);
    DeleteObject(m_brush);
  }
  BrushIn(const BrushIn&) = delete;
  BrushIn& operator=(const BrushIn&) = delete;

 private:
  HDC m_dc;
  HBRUSH m_brush;
  HGDIOBJ m_old;
};

// One-pixel frame: the bottom row and right column, then the top row and left column.
void FrameOne(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The strips meet without overlap, and the bottom-right colour owns the top-right and
  // bottom-left corners. A 10 x 6 frame takes 10 + 5 + 9 + 4 = 28 pixels, exactly its outline.
  Line(dc, r.left, r.bottom - 1, w, 1, bottomRight);
  Line(dc, r.right - 1, r.top, 1, h - 1, bottomRight);
  Line(dc, r.left, r.top, w - 1, 1, topLeft);
  Line(dc, r.left, r.top + 1, 1, h - 2, topLeft);
}

}  // namespace

SIZE CaaBitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  // Failure is reported as 0 x 0, which the picture functions below treat as nothing to copy.
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

// --- Frames ------------------------------------------------------------------------------

void CaaDrawFrameRaised1(HDC dc, const RECT& r) {
  FrameOne(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void CaaDrawFrameSunken1(HDC dc, const RECT& r) {
  FrameOne(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
}

// Two nested rings with the corner rule of FrameOne, the inner one a pixel further in. Mind the
// argument order: both bottom-right colours come before the top-left ones, the reverse of
// FrameOne.
void CaaDrawFrame2(HDC dc, const RECT& r, COLORREF outerBottomRight, COLORREF innerBottomRight,
                   COLORREF outerTopLeft, COLORREF innerTopLeft) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  Line(dc, r.left, r.bottom - 1, w, 1, outerBottomRight);
  Line(dc, r.right - 1, r.top, 1, h - 1, outerBottomRight);
  Line(dc, r.left + 1, r.bottom - 2, w - 2, 1, innerBottomRight);
  Line(dc, r.right - 2, r.top + 1, 1, h - 3, innerBottomRight);
  Line(dc, r.left, r.top, w - 1, 1, outerTopLeft);
  Line(dc, r.left, r.top + 1, 1, h - 2, outerTopLeft);
  Line(dc, r.left + 1, r.top + 1, w - 3, 1, innerTopLeft);
  Line(dc, r.left + 1, r.top + 2, 1, h - 4, innerTopLeft);
}

void CaaDrawFrameRaised2(HDC dc, const RECT& r) {
  CaaDrawFrame2(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNSHADOW),
                GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT));
}

void CaaDrawFrameSunken2(HDC dc, const RECT& r) {
  CaaDrawFrame2(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DLIGHT),
                GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW));
}

void CaaDrawFrameDefault(HDC dc, const RECT& r) {
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
  FrameOne(dc, r, dark, dark);
  // The raised frame sits inside the dark one, so the whole edge is three pixels thick.
  CaaDrawFrameRaised2(dc, Shrunk(r, 1));
}

void CaaDrawFocusRect(HDC dc, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  // The dots are every second pixel, counted from the context's origin.
  static const WORD kDots[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kDots);
  HBRUSH brush = CreatePatternBrush(pattern);
  // A pattern brush keeps its own copy of the bits, so the bitmap can go at once.
  DeleteObject(pattern);
  HGDIOBJ old = SelectObject(dc, brush);
  // The monochrome pattern takes its colours from the context. With PATINVERT the black dots leave
  // the target alone and the white ones invert it, so other colours here would spoil the effect.
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0)), back = SetBkColor(dc, RGB(255, 255, 255));
  PatBlt(dc, r.left, r.top, w, 1, PATINVERT);
  // Inverting a pixel twice restores it. The size tests and the shortened side columns make sure
  // that no outline pixel is hit twice, not even when the rectangle is one pixel wide or high.
  if (h > 1) PatBlt(dc, r.left, r.bottom - 1, w, 1, PATINVERT);
  if (h > 2) {
    PatBlt(dc, r.left, r.top + 1, 1, h - 2, PATINVERT);
    if (w > 1) PatBlt(dc, r.right - 1, r.top + 1, 1, h - 2, PATINVERT);
  }
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void CaaDrawFocusInset2(HDC dc, const RECT& r) {
  CaaDrawFocusRect(dc, Shrunk(r, 2));
}
void CaaDrawFocusInset4(HDC dc, const RECT& r) {
  CaaDrawFocusRect(dc, Shrunk(r, 4));
}

// --- Triangles and arrows ----------------------------------------------------------------

void CaaDrawDownTriangle(HDC dc, int x, int y, int width, COLORREF colour) {
  // Width 7 gives rows of 7, 5, 3 and 1; a width of zero or less draws nothing.
  for (int i = 0; width - 2 * i > 0; ++i) Line(dc, x + i, y + i, width - 2 * i, 1, colour);
}

namespace {

// The top-left corner and the top row's width, as CaaDrawDownTriangle takes them.
struct Arrow {
  int x, y, n;
};

// The tall arrow of a box: as wide as the box allows, in an odd number of pixels.
Arrow TallArrow(const RECT& r, int pressed) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  // An odd width makes the tip a single pixel: boxes 10 and 11 wide both give 7. Such an arrow has
  // (7 + 1) / 2 = 4 rows, so in a box 20 high it starts 8 below the top.
  const int n = (w - 3) % 2 != 0 ? w - 3 : w - 4;
  return Arrow{r.left + 1 + pressed, r.top + (h - (n + 1) / 2) / 2 + pressed, n};
}

}  // namespace

void CaaDrawArrow(HDC dc, const RECT& r, bool pressed) {
  const int w = r.right - r.left, h = r.bottom - r.top, p = pressed ? 1 : 0;
  Arrow a;
  // In a low, wide box the height limits the arrow. A box of 30 x 8 gives n = 11, hence 6 rows
  // from the top edge, starting 10 pixels from the left.
  if (h < (w - 2) / 2)
    a = Arrow{r.left + (w - 2 * h + 4) / 2 + 1 + p, r.top + p, 2 * h - 5};
  else
    a = TallArrow(r, p);
  CaaDrawDownTriangle(dc, a.x, a.y, a.n, GetSysColor(COLOR_BTNTEXT));
}

int CaaDrawArrowDisabled(HDC dc, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  Arrow a;
  // This limit is 2 higher than in CaaDrawArrow, so the two can differ in size: in a box of 10 x 5
  // the arrow here is 5 wide and the enabled one 7.
  if (h < (w - 2) / 2 + 2) {
    const int n = 2 * h - 5;
    a = Arrow{r.left + (w - n - 1) / 2 + 1, r.top, n};
  } else {
    a = TallArrow(r, 0);
  }
  // The highlight goes first, two pixels to the right; the shadow arrow then covers all but its
  // last two pixels in each row.
  CaaDrawDownTriangle(dc, a.x + 2, a.y, a.n, GetSysColor(COLOR_BTNHIGHLIGHT));
  CaaDrawDownTriangle(dc, a.x, a.y, a.n, GetSysColor(COLOR_BTNSHADOW));
  return a.x + 2;
}

// --- Pictures and text -------------------------------------------------------------------

void CaaDrawTransparentBitmap(HDC dc, int x, int y, int width, int height, HBITMAP source,
                              int sourceX, int sourceY, COLORREF transparent, HPALETTE palette,
                              bool dither) {
  if (!dc || !source || width <= 0 || height <= 0) return;
  // Clearing the palette here switches off the palette steps further down.
  if (palette && !(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) palette = nullptr;
  // Made compatible with the target, not with a new memory context: that one holds a monochrome
  // bitmap, and the copy would lose its colours.
  OwnedBitmap colour(CreateCompatibleBitmap(dc, width, height));
  OwnedBitmap mono(CreateBitmap(width, height, 1, 1, nullptr));
  if (!colour.Get() || !mono.Get()) return;
  MemoryDC src(dc, source), image(dc, colour.Get()), mask(dc, mono.Get());
  if (!src || !image || !mask) return;
  HPALETTE oldTarget = nullptr, oldImage = nullptr;
  if (palette) {
    oldTarget = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    oldImage = SelectPalette(image.Get(), palette, FALSE);
  }
  // The work is done on a copy, so the caller's bitmap keeps its pixels.
  BitBlt(image.Get(), 0, 0, width, height, src.Get(), sourceX, sourceY, SRCCOPY);
  // This colour decides the mask: copied to monochrome, pixels equal to it turn white and all
  // others black.
  SetBkColor(image.Get(), transparent);
  BitBlt(mask.Get(), 0, 0, width, height, image.Get(), 0, 0, SRCCOPY);
  if (dither) {
    static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kChecker);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    HGDIOBJ old = SelectObject(mask.Get(), brush);
    // OR-ing the checkerboard in turns every second mask pixel white, which makes it count as
    // transparent from here on.
    PatBlt(mask.Get(), 0, 0, width, height, kCaaRopOrBrush);
    SelectObject(mask.Get(), old);
    DeleteObject(brush);
  }
  // With black for white and white for black, the AND blackens the transparent pixels of the copy
  // and keeps the rest.
  SetBkColor(image.Get(), RGB(0, 0, 0));
  SetTextColor(image.Get(), RGB(255, 255, 255));
  BitBlt(image.Get(), 0, 0, width, height, mask.Get(), 0, 0, SRCAND);
  // The opposite colours now keep the target where the mask is white and blacken it where the
  // picture goes. The OR then joins the two: a red picture pixel lands on black and stays red,
  // while a transparent one adds black and changes nothing.
  const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y, width, height, mask.Get(), 0, 0, SRCAND);
  BitBlt(dc, x, y, width, height, image.Get(), 0, 0, SRCPAINT);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
  if (palette) {
    SelectPalette(image.Get(), oldImage, FALSE);
    // The old palette returns as a background palette, so it does not claim the system palette.
    SelectPalette(dc, oldTarget, TRUE);
  }
}

void CaaEmbossMask(HDC dc, int x, int y, int width, int height, HDC mask, int maskX, int maskY) {
  // The raster operation needs the mask to arrive as pure white and pure black, whatever colours
  // the target had set.
  const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  {
    BrushIn highlight(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    // The highlight comes first so that the shadow copy covers it where they overlap. It reaches
    // one pixel beyond width and height; a caller that must stay inside its rectangle has to clip.
    BitBlt(dc, x + 1, y + 1, width, height, mask, maskX, maskY, kCaaRopBrushWhereBlack);
  }
  {
    BrushIn shadow(dc, GetSysColor(COLOR_BTNSHADOW));
    BitBlt(dc, x, y, width, height, mask, maskX, maskY, kCaaRopBrushWhereBlack);
  }
  SetBkColor(dc, back);
  SetTextColor(dc, text);
}

void CaaDrawDisabledText(HDC dc, std::u16string_view text, const RECT& rect, UINT format) {
  if (!dc || text.empty()) return;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return;
  OwnedBitmap mono(CreateBitmap(w, h, 1, 1, nullptr));
  MemoryDC mask(dc, mono.Get());
  if (!mono.Get() || !mask) return;
  // A new bitmap has undefined contents. It must be white throughout so that only the glyphs end
  // up black.
  PatBlt(mask.Get(), 0, 0, w, h, WHITENESS);
  // The target's font, read by putting a stock font in its place for a moment.
  HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, font);
  HGDIOBJ oldFont = SelectObject(mask.Get(), font);
  SetTextColor(mask.Get(), RGB(0, 0, 0));
  SetBkMode(mask.Get(), TRANSPARENT);
  // The mask has its own origin, so the text is laid out from 0, 0 in a box of the same size.
  RECT inside{0, 0, w, h};
  DrawTextW(mask.Get(), text.data(), static_cast<int>(text.size()), &inside, format);
  SelectObject(mask.Get(), oldFont);
  // The fill replaces whatever was in the rectangle, so it must come before the embossing.
  CaaFillSolidRect(dc, rect.left, rect.top, rect.right, rect.bottom, GetSysColor(COLOR_BTNFACE));
  CaaEmbossMask(dc, rect.left, rect.top, w, h, mask.Get(), 0, 0);
}

void CaaDrawBitmapCentred(HDC dc, const RECT& rect, HBITMAP bitmap, bool pressed,
                          bool faceBackground) {
  if (!dc) return;
  const COLORREF background = BackgroundOf(dc, bitmap, faceBackground);
  // Filled before the size test, so a missing bitmap still leaves a plain background.
  CaaFillSolidRect(dc, rect.left, rect.top, rect.right, rect.bottom, background);
  const SIZE size = CaaBitmapSize(bitmap);
  if (size.cx <= 0 || size.cy <= 0) return;
  Span across = Centre(size.cx, rect.right - rect.left, rect.left);
  Span down = Centre(size.cy, rect.bottom - rect.top, rect.top);
  if (pressed) Press(across), Press(down);
  MemoryDC source(dc, bitmap);
  if (!source) return;
  const int saved = SaveDC(dc);
  // A pressed picture that just fills the rectangle would reach a pixel past it; the clip cuts
  // that off, and RestoreDC brings the old clip back.
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  BitBlt(dc, across.target, down.target, across.length, down.length, source.Get(), across.source,
         down.source, SRCCOPY);
  RestoreDC(dc, saved);
}

void CaaDrawBitmapEmbossed(HDC dc, const RECT& rect, HBITMAP bitmap, bool faceBackground) {
  if (!dc) return;
  const SIZE size = CaaBitmapSize(bitmap);
  CaaFillSolidRect(dc, rect.left, rect.top, rect.right, rect.bottom, GetSysColor(COLOR_BTNFACE));
  if (size.cx <= 0 || size.cy <= 0) return;
  const COLORREF background = BackgroundOf(dc, bitmap, faceBackground);
  const Span across = Centre(size.cx, rect.right - rect.left, rect.left);
  const Span down = Centre(size.cy, rect.bottom - rect.top, rect.top);
  // The mask holds the whole picture; the spans pick the visible part when it is embossed.
  OwnedBitmap mono(CreateBitmap(size.cx, size.cy, 1, 1, nullptr));
  MemoryDC source(dc, bitmap), mask(dc, mono.Get());
  if (!mono.Get() || !source || !mask) return;
  // Pixels of the background colour become white in the mask, so the embossing skips them and the
  // face shows through.
  SetBkColor(source.Get(), background);
  BitBlt(mask.Get(), 0, 0, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
  const int saved = SaveDC(dc);
  // Keeps the shifted highlight copy inside the rectangle.
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  CaaEmbossMask(dc, across.target, down.target, across.length, down.length, mask.Get(),
                across.source, down.source);
  RestoreDC(dc, saved);
}

bool CaaMoveGdiObject(CxxBitmap& from, CxxBitmap& to) {
  // Detach makes `from` give up the handle first, so the two objects do not both delete it.
  to.Attach(from.Detach());
  return true;
}
