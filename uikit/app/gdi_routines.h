#pragma once
// Small drawing-context routines: an opaque solid rectangle, and rectangles converted
// between pixels, hundredths of a millimetre and another context's resolution, by the
// contexts' logical resolutions or by their physical sizes.
#include "platform/gdi/gdi_types.h"

void CaaFillSolidRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
void CaaPixelsToHiMetric(HDC dc, RECT* rect, bool byLogicalResolution);
void CaaConvertRectResolution(HDC source, HDC target, RECT* rect, bool byLogicalResolution);
