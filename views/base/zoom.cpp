/*
 * Computes zoom factors and pixel sizes on the basis that zoom 1 maps 96 logical units to an inch.
 */
#include "views/base/zoom.h"

#include <algorithm>

double CcvClampZoom(double zoom) {
  // NaN compares false everywhere: it becomes the default rather than passing through.
  if (!(zoom >= kCcvMinZoom)) return zoom < kCcvMinZoom ? kCcvMinZoom : kCcvDefaultZoom;
  return std::min(zoom, kCcvMaxZoom);
}

// From 1.2 the product 1.5 crosses 1.25 and stops there; from 3.5 the product 4.375 is cut to 4.
double CcvZoomInStep(double zoom) {
  double d = zoom * 1.25;
  if (zoom < kCcvDefaultZoom && d > kCcvDefaultZoom)
    d = kCcvDefaultZoom;
  else if (d > kCcvMaxZoom)
    d = kCcvMaxZoom;
  return d;
}

double CcvZoomOutStep(double zoom) {
  double d = zoom * 4 / 5;
  if (zoom > kCcvDefaultZoom && d < kCcvDefaultZoom)
    d = kCcvDefaultZoom;
  else if (d < kCcvMinZoom)
    d = kCcvMinZoom;
  return d;
}

// At 96 dpi, a 960 x 480 extent in a 480 x 480 area gives 0.5 and 1; the smaller ratio fits both
// axes.
double CcvComputeFitZoom(int32_t dpiX, int32_t dpiY, int32_t areaW, int32_t areaH,
                         int32_t extentW, int32_t extentH) {
  const double dx = double(extentW) * dpiX;
  const double dy = double(extentH) * dpiY;
  const double zx = dx > 0 ? areaW * 96.0 / dx : kCcvMaxZoom;
  const double zy = dy > 0 ? areaH * 96.0 / dy : kCcvMaxZoom;
  return std::clamp(std::min(zx, zy), kCcvMinZoom, kCcvMaxZoom);
}

// 100 units at 144 dpi and zoom 1.25 come to 187.5, returned as 187.
int32_t CcvScaleToDevice(int32_t logical, int32_t dpi, double zoom) {
  return static_cast<int32_t>(double(dpi) * zoom * logical / 96.0);
}
