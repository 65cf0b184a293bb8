// The drawing context's anti-aliased thin lines on each kind of page: on the screen and in
// the print preview a line one pixel wide is one pixel of the surface it ends up on; on paper
// and in a PDF, whose units are points, it is one printer pixel, as the thin pens are.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>

#include "drawing/draw/root_dc.h"
#include "platform/gdi/gdi.h"

namespace {

// Ink down column `x` of an image surface, in pixels: the width of the lines crossing it,
// however they fall on the pixels.
double InkInColumn(cairo_surface_t* image, int x) {
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  double ink = 0;
  for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
    ink += (255 - ((pixel >> 16) & 0xFF)) / 255.0;
  }
  return ink;
}

cairo_surface_t* WhiteImage(int width, int height) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return image;
}

constexpr int kPage = 600;  // printer pixels a side

// Draws on a page of kPage printer pixels through a GDI context at `dpi` whose cairo user
// space is `scale` units a printer pixel, and gives back the ink down its middle column in
// printer pixels. Paper is a recording, in its own units, replayed at printer pixels.
double InkAcrossThePage(bool paper, double scale, int dpi,
                        const std::function<void(CdwRootDC&)>& draw) {
  cairo_surface_t* target =
      paper ? cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)
            : WhiteImage(int(std::ceil(kPage * scale)), int(std::ceil(kPage * scale)));
  cairo_t* cr = cairo_create(target);
  cairo_scale(cr, scale, scale);
  HDC dc = GdiCreateCairoDC(cr, kPage, kPage, dpi);
  EXPECT_TRUE(dc);
  if (dc) {
    CdwRootDC root;
    root.SetHDC(dc);
    draw(root);
    root.SetHDC(nullptr);
    DeleteDC(dc);
  }
  cairo_destroy(cr);
  if (!paper) {
    // A pixel of the surface is 1 / scale printer pixels.
    const double ink = InkInColumn(target, int(kPage / 2 * scale)) / scale;
    cairo_surface_destroy(target);
    return ink;
  }
  cairo_surface_t* printed = WhiteImage(kPage, kPage);
  cairo_t* out = cairo_create(printed);
  cairo_scale(out, 1 / scale, 1 / scale);
  cairo_set_source_surface(out, target, 0, 0);
  cairo_paint(out);
  cairo_destroy(out);
  cairo_surface_destroy(target);
  const double ink = InkInColumn(printed, kPage / 2);
  cairo_surface_destroy(printed);
  return ink;
}

TEST(RootDCThinLines, AThinSmoothLineOrTabEdgeIsAPixelOfTheSurfaceOrOnPaperAPrinterPixel) {
  struct Page {
    const char* name;
    bool paper;
    double scale;  // user units a printer pixel
    int dpi;
    double pixel;  // printer pixels in a pixel of what is finally seen
  };
  const Page pages[] = {
      {"screen", false, 1, 96, 1},
      {"print preview", false, 1 / 15.0, 1200, 15},
      {"paper in points", true, 72 / 1200.0, 1200, 1},
      {"paper at printer pixels", true, 1, 1200, 1},
  };
  struct Shape {
    const char* name;
    std::function<void(CdwRootDC&)> draw;
    int lines;  // lines crossing the middle column
  };
  const Shape shapes[] = {
      {"smooth line",
       [](CdwRootDC& dc) {
         dc.DrawPolyline2({100, 210}, {500, 190}, {500, 190});
       },
       1},
      {"tab",
       [](CdwRootDC& dc) {
         dc.DrawTab({100, 100, 500, 400}, CdwWhite(), CdwBlack(), false);
       },
       2},
  };
  for (const Page& page : pages) {
    for (const Shape& shape : shapes) {
      const double ink = InkAcrossThePage(page.paper, page.scale, page.dpi, shape.draw);
      const double expected = shape.lines * page.pixel;
      EXPECT_NEAR(ink, expected, 0.3 * expected) << shape.name << " on " << page.name;
    }
  }
}

}  // namespace
