#pragma once
// What Quillon's text files share: the screen transform, fonts of text objects and the
// outline measured for a text object.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "riscos/format/draw_format.h"

// A LOGFONT width is this times the nominal x size of a Draw text object.
inline constexpr double kDrawTextWidthFactor = 0.4;
inline constexpr double kDrawTextPi = 3.14159265358;

// Draw units to 1/256 screen pixel, y down (and back), from the screen DC's resolution.
struct DrawScreenTransform {
  DrawTransform forward = kDrawIdentity;
  DrawTransform inverse = kDrawIdentity;
};
const DrawScreenTransform& DrawTextScreen();

// The font of a text object's style, sized through m from (x size, y size).
LOGFONTA DrawTextFont(int32_t number, int32_t xsize, int32_t ysize, const DrawTransform& m);

// The measured outline of a text object (type 1 or 12): corners bottom left, bottom right,
// top right, top left, and the base line's ends, in draw units. False for other objects.
struct DrawTextOutline {
  int32_t corners[8] = {};
  int32_t baseline[4] = {};
};
bool DrawMeasureText(HWND window, DrawBytes diagram, const DrawObjectRef& object,
                     const DrawTransform& m, const DrawTransform& inverse, DrawTextOutline* out);

// Text fitting: the font width (its magnitude) that makes `measure` come closest to the
// target without passing it, found by bisection from a first guess.
struct DrawWidthFit {
  int32_t magnitude = 1;
  int32_t extent = 0;
};
template <typename Measure>
DrawWidthFit DrawFitWidth(int32_t guess, int32_t target, Measure measure);

// Font widths beyond this are not asked for: Windows font records hold 16 bits.
inline constexpr int32_t kDrawWidestFont = 32767;

template <typename Measure>
DrawWidthFit DrawFitWidth(int32_t guess, int32_t target, Measure measure) {
  // Extents grow with the width; find the largest width whose extent does not pass the
  // target (or width 1 when even that is too wide).
  int32_t m = guess < 1 ? 1 : guess > kDrawWidestFont ? kDrawWidestFont : guess;
  int32_t e = measure(m);
  if (e == target) return {m, e};
  int32_t lo, hi;  // measure(lo) <= target < measure(hi), when hi exists
  if (e < target) {
    lo = m;
    int32_t le = e;
    hi = m;
    for (;;) {
      if (hi >= kDrawWidestFont) return {lo, le};
      hi = hi > kDrawWidestFont / 2 ? kDrawWidestFont : hi * 2;
      int32_t he = measure(hi);
      if (he == target) return {hi, he};
      if (he > target) break;
      lo = hi;
      le = he;
    }
  } else {
    hi = m;
    lo = m;
    for (;;) {
      if (lo == 1) return {1, measure(1)};
      lo = lo / 2 < 1 ? 1 : lo / 2;
      int32_t le = measure(lo);
      if (le <= target) break;
      hi = lo;
    }
  }
  while (hi - lo > 1) {
    int32_t mid = lo + (hi - lo) / 2;
    int32_t me = measure(mid);
    if (me <= target)
      lo = mid;
    else
      hi = mid;
  }
  return {lo, measure(lo)};
}
