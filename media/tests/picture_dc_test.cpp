/*
 * Paints through CaaDC and CaaBackBuffer onto an in-memory cairo image and reads single device
 * pixels back to judge the result. Surface holds the image and a 96 dpi context on it, painted
 * white so that untouched pixels can be told from drawn ones. In the back buffer tests Begin comes
 * before End, and a memory context handed out through its reference argument is deleted by the
 * test after End.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include "media/picture/back_buffer.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"

namespace {

class Surface {
 public:
  Surface(int w, int h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    dc_ = GdiCreateSurfaceDC(surface_, 96, 0);
    CaaDC(dc_).FillRect(RECT{0, 0, w, h}, RGB(255, 255, 255));
  }
  ~Surface() {
    // The context draws on the cairo surface, so it goes first and the surface after it.
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GdiGetDevicePixel(dc_, x, y) & 0xFFFFFF; }

 private:
  cairo_surface_t* surface_;
  HDC dc_;
};

TEST(PictureDc, EmptyRectanglesDrawNothing) {
  Surface s(20, 20);
  CaaDC dc(s.dc());
  dc.FillRect(RECT{5, 5, 5, 15}, RGB(255, 0, 0));
  // Right and bottom lie before left and top here; such a reversed rectangle counts as empty as
  // well.
  dc.FrameRect(RECT{10, 10, 2, 2}, 2, RGB(255, 0, 0));
  dc.DrawStateBox(RECT{3, 3, 3, 3}, true);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(s.At(x, y), RGB(255, 255, 255)) << x << "," << y;
  dc.FillRect(RECT{5, 5, 10, 10}, RGB(255, 0, 0));
  EXPECT_EQ(s.At(7, 7), RGB(255, 0, 0));
}

TEST(PictureDc, StateBoxesAreBlackWhenOffAndYellowWhenOn) {
  Surface s(40, 20);
  CaaDC dc(s.dc());
  dc.DrawStateBox(RECT{0, 0, 20, 20}, false);
  dc.DrawStateBox(RECT{20, 0, 40, 20}, true);
  EXPECT_EQ(s.At(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(s.At(30, 10), RGB(255, 255, 0));
  EXPECT_EQ(s.At(20, 10), RGB(0, 0, 0));  // the one-pixel black frame
}

TEST(PictureDc, AZeroWidthFrameIsDotted) {
  Surface s(20, 20);
  CaaDC(s.dc()).FrameRectEx(RECT{0, 0, 20, 20}, 0, RGB(0, 0, 255));
  int blue = 0;
  for (int x = 0; x < 20; ++x) blue += s.At(x, 0) == RGB(0, 0, 255);
  // A solid line would colour 20 pixels of the top row and a missing one none; 6 to 14 leaves room
  // for where the dots start.
  EXPECT_GT(blue, 5);
  EXPECT_LT(blue, 15);
  EXPECT_EQ(s.At(10, 10), RGB(255, 255, 255));
}

TEST(PictureBackBuffer, TheBitmapIsReusedWhileLargeEnoughAndTheAreaReachesTheScreen) {
  Surface screen(500, 300);
  CaaBackBuffer buffer;
  HDC memory = nullptr;
  const RECT big{10, 20, 310, 220};
  HDC dc = buffer.Begin(nullptr, RGB(0, 255, 0), memory, screen.dc(), big, big);
  ASSERT_NE(dc, screen.dc());
  CaaDC(dc).FillRect(RECT{100, 100, 110, 110}, RGB(255, 0, 0));  // screen coordinates
  buffer.End(memory, screen.dc(), big);
  DeleteDC(memory);
  EXPECT_EQ(screen.At(105, 105), RGB(255, 0, 0));
  EXPECT_EQ(screen.At(50, 50), RGB(0, 255, 0));
  EXPECT_EQ(screen.At(5, 5), RGB(255, 255, 255));
  HBITMAP first = buffer.GetBitmap();

  // 200 x 100 fits into the 300 x 200 bitmap of the first pass, so the handle must stay the same;
  // the 400 wide area further down does not fit and needs a new bitmap.
  const RECT smaller{0, 0, 200, 100};
  buffer.Begin(nullptr, RGB(0, 255, 0), memory, screen.dc(), smaller, smaller);
  buffer.End(memory, screen.dc(), smaller);
  DeleteDC(memory);
  EXPECT_EQ(buffer.GetBitmap(), first);

  const RECT wider{0, 0, 400, 200};
  buffer.Begin(nullptr, RGB(0, 255, 0), memory, screen.dc(), wider, wider);
  buffer.End(memory, screen.dc(), wider);
  DeleteDC(memory);
  BITMAP b{};
  GetObjectW(buffer.GetBitmap(), sizeof b, &b);
  EXPECT_EQ(b.bmWidth, 400);
}

TEST(PictureBackBuffer, DisabledOrPrintingPaintsStraightToTheTarget) {
  Surface screen(50, 50);
  CaaBackBuffer buffer;
  buffer.SetEnabled(false);
  HDC memory = nullptr;
  const RECT area{0, 0, 50, 50};
  EXPECT_EQ(buffer.Begin(nullptr, 0, memory, screen.dc(), area, area), screen.dc());
  buffer.End(memory, screen.dc(), area);
  buffer.SetEnabled(true);
  GdiSetTechnology(screen.dc(), DT_RASPRINTER);
  EXPECT_EQ(buffer.Begin(nullptr, 0, memory, screen.dc(), area, area), screen.dc());
  buffer.End(memory, screen.dc(), area);
  EXPECT_EQ(memory, nullptr);
}

}  // namespace
