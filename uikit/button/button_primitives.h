#pragma once
// The classic look of the program's own buttons, pixel for pixel: 3D frames of one and two
// pixels, the focus rectangle, the drop-down arrow, bitmaps drawn with a transparent colour,
// and the embossed look of disabled text and pictures. Each call reads the system colours
// afresh and keeps nothing; lines are one-pixel solid rectangles.
#include <string_view>

#include "platform/gdi/gdi_types.h"

class CxxBitmap;

// Two raster operations beyond the standard names: the brush where the monochrome source is
// black and the destination where it is white; and destination OR brush.
inline constexpr DWORD kCaaRopBrushWhereBlack = 0x00B8074A;
inline constexpr DWORD kCaaRopOrBrush = 0x00FA0089;

// Frames.
void CaaDrawFrameRaised1(HDC dc, const RECT& rect);
void CaaDrawFrameSunken1(HDC dc, const RECT& rect);
void CaaDrawFrame2(HDC dc, const RECT& rect, COLORREF outerBottomRight, COLORREF innerBottomRight,
                   COLORREF outerTopLeft, COLORREF innerTopLeft);
void CaaDrawFrameRaised2(HDC dc, const RECT& rect);
void CaaDrawFrameSunken2(HDC dc, const RECT& rect);
void CaaDrawFrameDefault(HDC dc, const RECT& rect);
// The system's focus rectangle: every second pixel of its outline inverted, so that drawing
// it twice takes it away again.
void CaaDrawFocusRect(HDC dc, const RECT& rect);
void CaaDrawFocusInset2(HDC dc, const RECT& rect);
void CaaDrawFocusInset4(HDC dc, const RECT& rect);

// Triangles pointing down: row i is at (x + i, y + i), `width` - 2i pixels wide while positive.
void CaaDrawDownTriangle(HDC dc, int x, int y, int width, COLORREF colour);
// The arrow of a drop-down button in the button text colour, a pixel right and down when
// pressed.
void CaaDrawArrow(HDC dc, const RECT& rect, bool pressed);
// The embossed arrow of a disabled button; answers its left x + 2.
int CaaDrawArrowDisabled(HDC dc, const RECT& rect);

// Copies width x height pixels of `source` from (sourceX, sourceY) to (x, y), leaving the
// target as it was where the source has the transparent colour; with `dither` every second
// pixel in a checkerboard is left out as well (a disabled picture). The palette is realised
// only on a palette device.
void CaaDrawTransparentBitmap(HDC dc, int x, int y, int width, int height, HBITMAP source,
                              int sourceX, int sourceY, COLORREF transparent, HPALETTE palette,
                              bool dither);
// The embossed text of a disabled control in the rectangle's face: the text in the shadow
// colour with a highlight copy a pixel down and right. Nothing for an empty text.
void CaaDrawDisabledText(HDC dc, std::u16string_view text, const RECT& rect, UINT format);
// Fills the rectangle with the face colour (or the bitmap's top-left colour) and copies the
// bitmap centred into it, its middle part when it is larger; a pixel right and down when
// pressed. Nothing leaves the rectangle.
void CaaDrawBitmapCentred(HDC dc, const RECT& rect, HBITMAP bitmap, bool pressed,
                          bool faceBackground);
// The disabled form of the same picture: the face with the picture's shape embossed on it.
void CaaDrawBitmapEmbossed(HDC dc, const RECT& rect, HBITMAP bitmap, bool faceBackground);

// Embosses a monochrome mask onto the target at (x, y): its black pixels in the highlight
// colour a pixel down and right, then in the shadow colour in place; white keeps the target.
void CaaEmbossMask(HDC dc, int x, int y, int width, int height, HDC mask, int maskX, int maskY);

// Hands the bitmap of one object over to the other; true.
bool CaaMoveGdiObject(CxxBitmap& from, CxxBitmap& to);

// The size of a bitmap; 0 x 0 for none.
SIZE CaaBitmapSize(HBITMAP bitmap);
