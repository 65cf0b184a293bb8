#pragma once
// The zoom of the graphic views: its range, the steps of Zoom In and Zoom Out, the fit zoom
// and the scene mapping it gives. Pure arithmetic, so that it is tested without a window.
#include <cstdint>

inline constexpr double kCcvMinZoom = 0.125;
inline constexpr double kCcvMaxZoom = 4.0;
inline constexpr double kCcvDefaultZoom = 1.25;

// Any zoom asked for lands in 0.125 .. 4; a zoom box can ask for 0 or less, which would
// map the scene onto nothing.
double CcvClampZoom(double zoom);
// Zoom In from a zoom: x 1.25, stopping at 1.25 on the way up and never above 4.
double CcvZoomInStep(double zoom);
// Zoom Out from a zoom: x 4/5, stopping at 1.25 on the way down and never below 0.125.
double CcvZoomOutStep(double zoom);
// The zoom that fits a content extent into an area at a resolution; 4 on an axis whose
// extent is empty, clamped to the range.
double CcvComputeFitZoom(int32_t dpiX, int32_t dpiY, int32_t areaW, int32_t areaH,
                         int32_t extentW, int32_t extentH);
// Logical units to device pixels along one axis at a resolution and zoom, truncated.
int32_t CcvScaleToDevice(int32_t logical, int32_t dpi, double zoom);
