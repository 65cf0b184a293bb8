/*
 * Fills rectangles with a solid colour and rescales their coordinates in place, using what
 * GetDeviceCaps reports for the contexts. Each conversion works either from the logical pixels per
 * inch or from the physical size in millimetres and the pixel count. Null arguments leave the
 * rectangle as it was.
 */
#include "uikit/app/gdi_routines.h"

#include "base/routines/scaled_numbers.h"
#include "platform/gdi/gdi.h"

// The context keeps `colour` as its background colour after the call.
void CaaFillSolidRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  SetBkColor(dc, colour);
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT r{left, top, right, bottom};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void CaaPixelsToHiMetric(HDC dc, RECT* rect, bool byLogicalResolution) {
  if (!dc || !rect) return;
  if (byLogicalResolution) {
    const int x = GetDeviceCaps(dc, LOGPIXELSX), y = GetDeviceCaps(dc, LOGPIXELSY);
    // An inch is 2540 hundredths of a millimetre, so at 96 pixels per inch 96 becomes 2540.
    rect->left = MulDiv(rect->left, 2540, x);
    rect->right = MulDiv(rect->right, 2540, x);
    rect->top = MulDiv(rect->top, 2540, y);
    rect->bottom = MulDiv(rect->bottom, 2540, y);
    return;
  }
  const int width = GetDeviceCaps(dc, HORZSIZE) * 100, pixels = GetDeviceCaps(dc, HORZRES);
  const int height = GetDeviceCaps(dc, VERTSIZE) * 100, lines = GetDeviceCaps(dc, VERTRES);
  if (pixels == 0 || lines == 0) return;
  // The product is formed in 64 bits and the quotient cut toward zero. With 320 mm over 1280
  // pixels, 10 becomes 10 * 32000 / 1280 = 250.
  auto scale = [](LONG v, long long by, long long per) { return static_cast<LONG>(v * by / per); };
  rect->left = scale(rect->left, width, pixels);
  rect->right = scale(rect->right, width, pixels);
  rect->top = scale(rect->top, height, lines);
  rect->bottom = scale(rect->bottom, height, lines);
}

void CaaConvertRectResolution(HDC source, HDC target, RECT* rect, bool byLogicalResolution) {
  if (!rect || !source || !target || source == target) return;
  if (byLogicalResolution) {
    const int sx = GetDeviceCaps(source, LOGPIXELSX), sy = GetDeviceCaps(source, LOGPIXELSY);
    const int tx = GetDeviceCaps(target, LOGPIXELSX), ty = GetDeviceCaps(target, LOGPIXELSY);
    rect->left = MulDiv(rect->left, tx, sx);
    rect->right = MulDiv(rect->right, tx, sx);
    rect->top = MulDiv(rect->top, ty, sy);
    rect->bottom = MulDiv(rect->bottom, ty, sy);
    return;
  }
  const double denomX =
      static_cast<double>(GetDeviceCaps(target, HORZSIZE)) * GetDeviceCaps(source, HORZRES);
  const double denomY =
      static_cast<double>(GetDeviceCaps(target, VERTSIZE)) * GetDeviceCaps(source, VERTRES);
  if (denomX == 0 || denomY == 0) return;
  // The factor keeps the physical length. From 320 mm with 1280 pixels to 200 mm with 4000 it is
  // 320 * 4000 / (200 * 1280) = 5: 10 pixels, 2.5 mm, become 50.
  const double fx =
      static_cast<double>(GetDeviceCaps(source, HORZSIZE)) * GetDeviceCaps(target, HORZRES) / denomX;
  const double fy =
      static_cast<double>(GetDeviceCaps(source, VERTSIZE)) * GetDeviceCaps(target, VERTRES) / denomY;
  rect->left = static_cast<LONG>(rect->left * fx);
  rect->right = static_cast<LONG>(rect->right * fx);
  rect->top = static_cast<LONG>(rect->top * fy);
  rect->bottom = static_cast<LONG>(rect->bottom * fy);
}
