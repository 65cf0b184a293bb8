// Solid rectangles and rectangles between resolutions, on image contexts.
#include "uikit/app/gdi_routines.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "uikit/button/classic_frame.h"

namespace {

class Canvas {
 public:
  // The context draws on the surface, so the surface is made first. The member order below sees to
  // that, since members are initialized in the order they are declared.
  Canvas(int w, int h, int dpi)
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
        m_dc(GdiCreateSurfaceDC(m_surface, dpi, 0)) {}
  ~Canvas() {
    // The context goes before the surface it draws on.
    DeleteDC(m_dc);
    cairo_surface_destroy(m_surface);
  }
  HDC dc() const { return m_dc; }

 private:
  cairo_surface_t* m_surface;
  HDC m_dc;
};

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GdiRoutines, ASolidRectangleSetsTheBackgroundAndPaintsOnlyItself) {
  Canvas canvas(10, 10, 96);
  // The last four numbers are edges, with right and bottom left out: columns 2 to 5 and rows 3 to
  // 7 are painted. So (5, 7) is the last pixel inside, and (6, 7) and (5, 8) are the first ones
  // outside.
  CaaFillSolidRect(canvas.dc(), 2, 3, 6, 8, RGB(10, 200, 30));
  EXPECT_EQ(GetBkColor(canvas.dc()), RGB(10, 200, 30));
  EXPECT_EQ(GdiGetDevicePixel(canvas.dc(), 2, 3), RGB(10, 200, 30));
  EXPECT_EQ(GdiGetDevicePixel(canvas.dc(), 5, 7), RGB(10, 200, 30));
  EXPECT_NE(GdiGetDevicePixel(canvas.dc(), 6, 7), RGB(10, 200, 30));
  EXPECT_NE(GdiGetDevicePixel(canvas.dc(), 5, 8), RGB(10, 200, 30));
}

TEST(GdiRoutines, PixelsBecomeHundredthsOfAMillimetre) {
  Canvas screen(960, 480, 96);
  RECT logical{0, 96, 48, 960};
  CaaPixelsToHiMetric(screen.dc(), &logical, true);
  // At 96 dots an inch, 96 pixels are one inch, or 2540 hundredths of a millimetre; 48 give 1270
  // and 960 give 25400.
  EXPECT_TRUE(logical == (RECT{0, 2540, 1270, 25400}));
  // By physical size: 960 pixels are 254 mm across, 480 are 127 mm down.
  RECT physical{0, 96, 48, 480};
  CaaPixelsToHiMetric(screen.dc(), &physical, false);
  EXPECT_TRUE(physical == (RECT{0, 2540, 1270, 12700}));
}

TEST(GdiRoutines, RectanglesFollowTheTargetsResolution) {
  Canvas screen(960, 480, 96), printer(3000, 1500, 300);
  RECT r{10, 20, 96, 48};
  CaaConvertRectResolution(screen.dc(), printer.dc(), &r, true);
  // Scaled by 300 / 96: 10 becomes 31.25 and ends as 31, 20 becomes 62.5 and ends as 63.
  EXPECT_TRUE(r == (RECT{31, 63, 300, 150}));
  RECT same{10, 20, 96, 48};
  CaaConvertRectResolution(screen.dc(), screen.dc(), &same, true);
  // Equal resolutions must leave the rectangle exact, with no rounding drift.
  EXPECT_TRUE(same == (RECT{10, 20, 96, 48}));
  RECT physical{10, 20, 96, 48};
  CaaConvertRectResolution(screen.dc(), printer.dc(), &physical, false);
  // The scale is the same by physical size, but here 62.5 ends as 62, not 63: the two modes do not
  // round alike.
  EXPECT_TRUE(physical == (RECT{31, 62, 300, 150}));
}

TEST(ClassicFrame, RaisedInTheSystemColoursOrFlatWhenPressed) {
  // The colours in `desktop` and `saved` follow this order, so one index picks the same element in
  // all three arrays.
  const int indexes[] = {COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW,
                         COLOR_BTNFACE};
  COLORREF saved[5];
  // System colours outlive the test, so they are kept here and put back at the end.
  for (int i = 0; i < 5; ++i) saved[i] = GetSysColor(indexes[i]);
  const COLORREF desktop[] = {RGB(250, 250, 250), RGB(220, 220, 220), RGB(120, 120, 120),
                              RGB(40, 40, 40), RGB(190, 200, 210)};
  ASSERT_TRUE(SetSysColors(5, indexes, desktop));
  struct Case {
    unsigned state;
    COLORREF topLeft, innerTopLeft, bottomRight, innerBottomRight;
  };
  // Raised has the light pair at the top left and the dark pair at the bottom right, active or
  // not. Pressed has the dark pair on all sides, which makes it flat.
  const Case cases[] = {
      {DFCS_BUTTONPUSH, desktop[0], desktop[1], desktop[3], desktop[2]},
      {DFCS_BUTTONPUSH | DFCS_INACTIVE, desktop[0], desktop[1], desktop[3], desktop[2]},
      {DFCS_BUTTONPUSH | DFCS_PUSHED, desktop[3], desktop[2], desktop[3], desktop[2]},
  };
  for (const Case& c : cases) {
    Canvas canvas(20, 12, 96);
    RECT r{0, 0, 20, 12};
    CaaDrawClassicPushFrame(canvas.dc(), r, c.state | DFCS_ADJUSTRECT);
    // DFCS_ADJUSTRECT shrinks the rectangle by the two-pixel frame on every side.
    EXPECT_TRUE(r == (RECT{2, 2, 18, 10})) << c.state;
    EXPECT_EQ(GdiGetDevicePixel(canvas.dc(), 5, 0), c.topLeft) << c.state;
    EXPECT_EQ(GdiGetDevicePixel(canvas.dc(), 1, 5), c.innerTopLeft) << c.state;
    EXPECT_EQ(GdiGetDevicePixel(canvas.dc(), 19, 11), c.bottomRight) << c.state;
    EXPECT_EQ(GdiGetDevicePixel(canvas.dc(), 18, 5), c.innerBottomRight) << c.state;
    EXPECT_EQ(GdiGetDevicePixel(canvas.dc(), 10, 6), desktop[4]) << c.state;
  }
  SetSysColors(5, indexes, saved);
}

}  // namespace
