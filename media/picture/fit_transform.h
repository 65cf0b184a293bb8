#pragma once
// Placing a box inside a target rectangle: natural size, fit, fill or stretch, with the
// alignment of each axis. Pictures, views and the scene drawing share it.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

// Bits 4-7 the scale rule, 8-11 the vertical and 12-15 the horizontal alignment.
using CaaFitMode = uint16_t;
enum : uint16_t {
  kCaaFitNatural = 0x00,
  kCaaFitFit = 0x10,
  kCaaFitFill = 0x20,
  kCaaFitStretch = 0x30,
  kCaaFitScaleMask = 0xF0,
  kCaaFitTop = 0x000,
  kCaaFitBottom = 0x100,
  kCaaFitMiddle = 0x200,
  kCaaFitVerticalMask = 0xF00,
  kCaaFitLeft = 0x0000,
  kCaaFitRight = 0x1000,
  kCaaFitCentre = 0x2000,
  kCaaFitHorizontalMask = 0xF000,
  // What the picture formats use with and without keeping the aspect ratio.
  kCaaFitKeepAspect = 0x2210,
  kCaaFitStretchTopLeft = 0x30,
};

// (x, y) maps to (m0 x + m1 y + m4, m2 x + m3 y + m5).
struct CaaFitTransform {
  double m[6] = {1, 0, 0, 1, 0, 0};

  static void Compute(const RECT& source, double sourceResX, double sourceResY, const RECT& target,
                      double targetResX, double targetResY, CaaFitMode mode, double factor,
                      CaaFitTransform& out);
  // Truncates toward zero.
  static void Apply(const CaaFitTransform& t, const RECT& in, RECT& out);
  static void ApplyPoint(const CaaFitTransform& t, const POINT& in, POINT& out);
  static void Normalize(RECT& r);
};
