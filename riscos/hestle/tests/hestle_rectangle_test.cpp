/*
 * Draws boxes into a 40 by 40 memory surface and reads single pixels back, telling the outline
 * colour, passed first, from the fill colour, passed second.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "riscos/hestle/hestle.h"

namespace {
TEST(HestleDrawing, RectangleFillsWithTheBrushAndOutlinesWithThePen) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  const int32_t white_box[4] = {0, 0, 40, 40};
  // White goes down first, without a pen, so that a pixel left untouched later reads as white and
  // not as black.
  DrawRectangle(dc, kDrawNone, 0xFFFFFF, white_box);
  const int32_t box[4] = {10, 10, 30, 30};
  DrawRectangle(dc, 0x000000, 0x0000FF, box);
  EXPECT_EQ(GdiGetDevicePixel(dc, 20, 20), 0x0000FFu);
  EXPECT_EQ(GdiGetDevicePixel(dc, 10, 20), 0x000000u);  // the pen's edge
  EXPECT_EQ(GdiGetDevicePixel(dc, 5, 5), 0xFFFFFFu);
  const int32_t hollow[4] = {2, 2, 8, 8};
  DrawRectangle(dc, 0x00FF00, kDrawNone, hollow);
  EXPECT_EQ(GdiGetDevicePixel(dc, 5, 5), 0xFFFFFFu);  // no brush: the inside stays
  EXPECT_EQ(GdiGetDevicePixel(dc, 2, 5), 0x00FF00u);
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}
}  // namespace
