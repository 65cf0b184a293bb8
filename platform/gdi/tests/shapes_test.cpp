// Lines, polygons, fill rules, clipping, mapping and paths, proven by pixel probes.
#include <cairo-pdf.h>

#include <cmath>

#include "platform/gdi/tests/gdi_fixture.h"

// Draws shapes on a small white surface and checks pixel counts, single pixels or the bounding box
// of the ink against values worked out by hand. Tests share no state: the surface and its DC die
// with the ImageDC each one builds. A SolidFill is declared after the DC it serves, so it is
// destroyed first and can still select the old brush and pen back. Pens made by hand are mostly
// swapped for a stock pen before deletion. The later tests cover regions, mapping modes, paths,
// saved states, direct cairo drawing and a PDF target.
TEST(GdiShapes, PolygonCoversExactlyItsPixels) {
  ImageDC image(40, 40);
  SolidFill fill(image.dc(), kRed);
  POINT square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  ASSERT_TRUE(Polygon(image.dc(), square, 4));
  // The total and the count inside the square are both 10 * 10, so no red pixel can lie outside
  // it.
  EXPECT_EQ(image.Count(kRed), 100);
  EXPECT_EQ(image.Count(kRed, 10, 10, 20, 20), 100);
  EXPECT_EQ(image.At(9, 10), kWhite);
  EXPECT_EQ(image.At(20, 10), kWhite);
  EXPECT_EQ(image.At(10, 20), kWhite);
}

// The box from 10 to 20 covers pixels 10 to 19 with a pen, 10 * 10 = 100. With the null pen the
// fill ends one pixel earlier on the right and bottom, 9 * 9 = 81.
TEST(GdiShapes, RectangleLeavesOutRightAndBottomEdges) {
  struct Case {
    bool pen;
    int expected;  // pixels of the shape
  };
  // With a pen the outline takes the last pixels inside; without one the fill is smaller.
  const Case cases[] = {{true, 100}, {false, 81}};
  for (const Case& c : cases) {
    ImageDC image(40, 40);
    HBRUSH brush = CreateSolidBrush(kRed);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(image.dc(), brush);
    // The red pen is created in both cases, so the cleanup below is the same whether or not it was
    // selected.
    SelectObject(image.dc(), c.pen ? pen : GetStockObject(NULL_PEN));
    Rectangle(image.dc(), 10, 10, 20, 20);
    EXPECT_EQ(image.Count(kRed), c.expected) << c.pen;
    EXPECT_EQ(image.At(10, 10), kRed);
    // Stock objects take the place of the pen and brush first, so neither is still selected when
    // it is deleted.
    SelectObject(image.dc(), GetStockObject(BLACK_PEN));
    SelectObject(image.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    DeleteObject(pen);
  }
}

TEST(GdiShapes, FillRectUsesTheGivenBrush) {
  ImageDC image(20, 20);
  HBRUSH brush = CreateSolidBrush(kBlue);
  RECT r{2, 3, 7, 9};
  EXPECT_TRUE(FillRect(image.dc(), &r, brush));
  // The right and bottom edges are left out: 7 - 2 = 5 columns and 9 - 3 = 6 rows. The default pen
  // of the DC plays no part.
  EXPECT_EQ(image.Count(kBlue), 5 * 6);
  EXPECT_EQ(image.Count(kBlue, 2, 3, 7, 9), 30);
  DeleteObject(brush);
}

TEST(GdiShapes, ThinLineCoversOnePixelRow) {
  ImageDC image(30, 30);
  MoveToEx(image.dc(), 5, 10, nullptr);
  LineTo(image.dc(), 25, 10);
  // Black in row 10 equals black in the whole image, so the line touches no other row.
  EXPECT_EQ(image.Count(kBlack, 0, 10, 30, 11), image.Count(kBlack));
  // From 5 to 25 is 20 pixels; one more or less is allowed for how the end points are treated.
  EXPECT_GE(image.Count(kBlack), 19);
  EXPECT_LE(image.Count(kBlack), 21);
  POINT p;
  GetCurrentPositionEx(image.dc(), &p);
  // LineTo moves the current position to its end point, where a following LineTo would start.
  EXPECT_EQ(p.x, 25);
}

TEST(GdiShapes, GeometricPenWidthScalesWithMapping) {
  ImageDC image(60, 60);
  // The extents below take effect only in a mode with free scales, so the mode is set first.
  SetMapMode(image.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(image.dc(), 1, 1, nullptr);
  SetViewportExtEx(image.dc(), 2, 2, nullptr);
  LOGBRUSH lb{BS_SOLID, kBlack, 0};
  // A geometric pen has its width in logical units, so it grows with the mapping. Flat caps keep
  // the ends from reaching past the line.
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 5, &lb, 0, nullptr);
  SelectObject(image.dc(), pen);
  MoveToEx(image.dc(), 5, 15, nullptr);
  LineTo(image.dc(), 25, 15);
  // 5 logical units at 2 pixels each: a band 10 pixels high around y = 30.
  int column = image.Count(kBlack, 30, 0, 31, 60);
  // The line runs from pixel 10 to 50 at y = 30, so column 30 crosses its middle, away from the
  // ends, and counts the band's full height.
  EXPECT_EQ(column, 10);
  EXPECT_EQ(image.At(30, 30), kBlack);
  SelectObject(image.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiShapes, AlternateAndWindingDifferOnNestedFigures) {
  // Two squares, the inner one drawn in the same direction: winding fills the hole.
  POINT points[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {10, 10}, {20, 10}, {20, 20}, {10, 20}};
  int counts[] = {4, 4};
  struct Case {
    int mode;
    COLORREF centre;
  };
  // A ray from the centre crosses two edges of the same direction: an even count leaves it empty
  // under ALTERNATE, while a winding number of two fills it under WINDING.
  const Case cases[] = {{ALTERNATE, kWhite}, {WINDING, kRed}};
  for (const Case& c : cases) {
    ImageDC image(40, 40);
    SolidFill fill(image.dc(), kRed);
    SetPolyFillMode(image.dc(), c.mode);
    ASSERT_TRUE(PolyPolygon(image.dc(), points, counts, 2));
    EXPECT_EQ(image.At(15, 15), c.centre) << c.mode;
    EXPECT_EQ(image.At(5, 5), kRed) << c.mode;
    // The outer square has 30 * 30 = 900 pixels; ALTERNATE leaves out the inner 10 * 10, which
    // gives 800.
    EXPECT_EQ(image.Count(kRed), c.mode == ALTERNATE ? 800 : 900) << c.mode;
  }
}

TEST(GdiShapes, ClippingLimitsEveryDrawingCall) {
  ImageDC image(40, 40);
  SolidFill fill(image.dc(), kRed);
  // Saved with the red brush selected and no clip yet, so the restore at the end brings back both.
  int saved = SaveDC(image.dc());
  IntersectClipRect(image.dc(), 0, 0, 10, 40);
  POINT all[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  Polygon(image.dc(), all, 4);
  // The polygon spans the image, but the clip keeps 10 of the 40 columns: 10 * 40 = 400.
  EXPECT_EQ(image.Count(kRed), 400);
  EXPECT_TRUE(PtVisible(image.dc(), 5, 5));
  EXPECT_FALSE(PtVisible(image.dc(), 15, 5));
  RECT box;
  EXPECT_EQ(GetClipBox(image.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 10);
  ExcludeClipRect(image.dc(), 0, 0, 10, 10);
  // The two fills nest. The blue one is destroyed first and selects the red brush again, then the
  // red one puts back what the DC had at the start.
  SolidFill blue(image.dc(), kBlue);
  Polygon(image.dc(), all, 4);
  // The exclusion takes 10 * 10 pixels out of the 10 * 40 strip, so 300 turn blue and the excluded
  // corner keeps its red.
  EXPECT_EQ(image.Count(kBlue), 300);
  RestoreDC(image.dc(), saved);
  EXPECT_TRUE(PtVisible(image.dc(), 30, 30));
}

TEST(GdiShapes, ClipRegionsCombine) {
  ImageDC image(40, 40);
  HRGN a = CreateRectRgn(0, 0, 20, 20);
  HRGN b = CreateRectRgn(10, 10, 30, 30);
  // CombineRgn writes into a region that must already exist; this empty one is only a place for
  // the result.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  // Two squares that overlap at a corner do not join into one rectangle, hence COMPLEXREGION.
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(image.dc(), both), COMPLEXREGION);
  DeleteObject(both);  // the DC keeps its own copy
  SolidFill fill(image.dc(), kRed);
  POINT all[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  Polygon(image.dc(), all, 4);
  // The squares share the 10 * 10 block from (10, 10) to (20, 20), which is painted once: 700
  // pixels.
  EXPECT_EQ(image.Count(kRed), 400 + 400 - 100);
  // A null region takes the clip away, so a point outside both squares becomes visible again.
  SelectClipRgn(image.dc(), nullptr);
  EXPECT_TRUE(PtVisible(image.dc(), 35, 35));
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiShapes, MappingModesConvertBothWays) {
  ImageDC image(200, 200);
  HDC dc = image.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  // The negative height turns the y axis up. With the origin at 200, device x = 2 * x and device y
  // = 200 - 2 * y, so (10, 10) becomes (20, 180) and y = 100 becomes 0.
  SetViewportExtEx(dc, 200, -200, nullptr);
  SetViewportOrgEx(dc, 0, 200, nullptr);
  POINT p[] = {{10, 10}, {50, 100}};
  LPtoDP(dc, p, 2);
  EXPECT_EQ(p[0].x, 20);
  EXPECT_EQ(p[0].y, 180);
  EXPECT_EQ(p[1].y, 0);
  // The array was converted in place, so this call starts from the device values and has to give
  // the first ones back.
  DPtoLP(dc, p, 2);
  EXPECT_EQ(p[0].x, 10);
  EXPECT_EQ(p[0].y, 10);
  SetMapMode(dc, MM_LOMETRIC);  // 0.1 mm, y up
  POINT q{254, -254};
  // 254 tenths of a millimetre are one inch, or 96 pixels at 96 dpi. The viewport origin set above
  // outlives the change of mode, so y = -254 lands 96 below 200.
  LPtoDP(dc, &q, 1);
  EXPECT_EQ(q.x, 96);
  EXPECT_EQ(q.y, 200 + 96);
}

TEST(GdiShapes, WorldTransformTurnsDrawing) {
  ImageDC image(60, 60);
  HDC dc = image.dc();
  // Called with no transform and before GM_ADVANCED is set, so it must fail.
  EXPECT_FALSE(SetWorldTransform(dc, nullptr));
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM turn{0, 1, -1, 0, 40, 0};  // 90 degrees about the origin, then 40 right
  ASSERT_TRUE(SetWorldTransform(dc, &turn));
  SolidFill fill(dc, kRed);
  POINT bar[] = {{0, 0}, {30, 0}, {30, 10}, {0, 10}};
  Polygon(dc, bar, 4);
  RECT box;
  ASSERT_TRUE(image.InkBox(&box));
  // The transform gives device x = 40 - y and device y = x. The bar's 0 to 10 in y becomes 30 to
  // 40 in x, and its 0 to 30 in x becomes 0 to 30 in y.
  EXPECT_EQ(box.left, 30);
  EXPECT_EQ(box.right, 40);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.bottom, 30);
  // Zero means the change was refused; a success returns the mode that was set before, as the last
  // call shows.
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0);  // needs the identity first
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
}

TEST(GdiShapes, PathBracketFillsAndReportsItsPoints) {
  ImageDC image(40, 40);
  HDC dc = image.dc();
  SolidFill fill(dc, kBlue);
  ASSERT_TRUE(BeginPath(dc));
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 25, 5);
  LineTo(dc, 25, 25);
  LineTo(dc, 5, 25);
  // Closing adds no point. It marks the last one, which is why the count stays 4 and types[3]
  // carries PT_CLOSEFIGURE.
  CloseFigure(dc);
  ASSERT_TRUE(EndPath(dc));
  EXPECT_EQ(image.Count(kBlue), 0);  // nothing is drawn inside the bracket
  // A size of 0 asks only for the number of points, so the buffers may be null.
  EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), 4);
  POINT pts[4];
  BYTE types[4];
  ASSERT_EQ(GetPath(dc, pts, types, 4), 4);
  EXPECT_EQ(types[0], PT_MOVETO);
  EXPECT_EQ(types[3], PT_LINETO | PT_CLOSEFIGURE);
  ASSERT_TRUE(FillPath(dc));
  EXPECT_EQ(image.Count(kBlue), 400);
  EXPECT_FALSE(FillPath(dc));  // the path is used up
}

TEST(GdiShapes, ClipPathClipsToItsShape) {
  ImageDC image(40, 40);
  HDC dc = image.dc();
  BeginPath(dc);
  POINT tri[] = {{0, 0}, {40, 0}, {0, 40}};
  // Inside the bracket the polygon goes into the path and not onto the surface.
  Polygon(dc, tri, 3);
  EndPath(dc);
  ASSERT_TRUE(SelectClipPath(dc, RGN_COPY));
  SolidFill fill(dc, kRed);
  POINT all[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  Polygon(dc, all, 4);
  // The slanted edge is x + y = 40. The probes lie far from it on either side, with sums of 4 and
  // 76, so the treatment of edge pixels does not matter.
  EXPECT_EQ(image.At(2, 2), kRed);
  EXPECT_EQ(image.At(38, 38), kWhite);
}

TEST(GdiShapes, SaveAndRestoreBringBackTheState) {
  ImageDC image(10, 10);
  HDC dc = image.dc();
  HPEN pen = CreatePen(PS_SOLID, 3, kRed);
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SelectObject(dc, pen);
  SetTextColor(dc, kRed);
  SetMapMode(dc, MM_TWIPS);
  SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  DeleteObject(pen);  // still selected: it lives until the DC lets go
  // -1 undoes the newest save. That takes back the background mode alone, because the map mode was
  // changed before that save.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetMapMode(dc), MM_TWIPS);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  // A positive number names a level, here the one the first SaveDC returned. It is used up by
  // this, so asking for it again fails.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(RestoreDC(dc, 1));
}

TEST(GdiShapes, DeviceCapsDescribeTheSurface) {
  ImageDC image(300, 200, 120);
  EXPECT_EQ(GetDeviceCaps(image.dc(), LOGPIXELSX), 120);
  EXPECT_EQ(GetDeviceCaps(image.dc(), HORZRES), 300);
  EXPECT_EQ(GetDeviceCaps(image.dc(), VERTRES), 200);
  EXPECT_EQ(GetDeviceCaps(image.dc(), TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_FALSE(GetDeviceCaps(image.dc(), RASTERCAPS) & RC_PALETTE);
  // The screen DC has its own resolution, which the 120 dpi of the image does not change.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
}

TEST(GdiShapes, InsideFramePenStaysInsideTheRectangle) {
  ImageDC image(40, 40);
  HPEN pen = CreatePen(PS_INSIDEFRAME, 5, kRed);
  SelectObject(image.dc(), pen);
  SelectObject(image.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(image.dc(), 10, 10, 30, 30);
  RECT box;
  ASSERT_TRUE(image.InkBox(&box));
  // The whole width of the pen lies inside the box, so the ink ends exactly at its edges. A pen
  // centred on the outline would reach beyond them.
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 30);
  // The left band covers pixels 10 to 14, which holds x = 12. The middle stays white because of
  // the null brush.
  EXPECT_EQ(image.At(12, 20), kRed);
  EXPECT_EQ(image.At(20, 20), kWhite);
  SelectObject(image.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiShapes, AlternatePenDotsEveryOtherPixel) {
  ImageDC image(40, 10);
  LOGBRUSH lb{BS_SOLID, kBlack, 0};
  HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  ASSERT_TRUE(pen);
  SelectObject(image.dc(), pen);
  SetBkMode(image.dc(), TRANSPARENT);
  MoveToEx(image.dc(), 0, 5, nullptr);
  LineTo(image.dc(), 40, 5);
  // Half of the 40 pixels, with one of slack for the end. The next check is needed too, since a
  // solid line of 20 pixels would pass this one.
  EXPECT_NEAR(image.Count(kBlack), 20, 1);
  EXPECT_NE(image.At(10, 5), image.At(11, 5));
  SelectObject(image.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiShapes, CairoDrawingFollowsTheMappingAndClip) {
  ImageDC image(40, 40);
  HDC dc = image.dc();
  SetViewportOrgEx(dc, 10, 10, nullptr);
  // The clip is given in logical units, so with the origin at (10, 10) it covers device pixels 10
  // to 20 both ways.
  IntersectClipRect(dc, 0, 0, 10, 10);
  cairo_t* cr = GdiBeginCairo(dc);
  ASSERT_TRUE(cr);
  // The rectangle is 20 wide in logical units, but the DC's clip also holds for cairo and cuts it
  // to 10 * 10 = 100 pixels.
  cairo_rectangle(cr, 0, 0, 20, 20);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_fill(cr);
  GdiEndCairo(dc);
  EXPECT_EQ(image.Count(kRed), 100);
  EXPECT_EQ(image.Count(kRed, 10, 10, 20, 20), 100);
}

TEST(GdiShapes, PdfAndRecordingTargetsTakeTheSameCalls) {
  struct Sink {
    // Adds up the bytes and drops them. Reporting success lets cairo go on writing.
    static cairo_status_t Write(void* closure, const unsigned char*, unsigned int length) {
      *static_cast<size_t*>(closure) += length;
      return CAIRO_STATUS_SUCCESS;
    }
  };
  size_t written = 0;
  cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(&Sink::Write, &written, 200, 200);
  // The page is measured in points, 72 to the inch, so at 72 dpi one device unit is one point.
  HDC dc = GdiCreateSurfaceDC(pdf, 72, 0);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  {
    // The inner block ends the fill's life before DeleteDC, as its destructor still selects
    // objects into the DC.
    SolidFill fill(dc, kRed);
    POINT tri[] = {{10, 10}, {100, 10}, {10, 100}};
    EXPECT_TRUE(Polygon(dc, tri, 3));
  }
  EXPECT_EQ(GetPixel(dc, 20, 20), COLORREF(CLR_INVALID));  // a vector target has no pixels
  ImageDC image(4, 4);
  EXPECT_TRUE(BitBlt(dc, 0, 0, 4, 4, image.dc(), 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dc, 0, 0, 4, 4, image.dc(), 0, 0, SRCAND));
  DeleteDC(dc);
  // Finishing makes cairo write out the rest of the document, so the byte count is read after it.
  cairo_surface_finish(pdf);
  cairo_surface_destroy(pdf);
  EXPECT_GT(written, 100u);
}

// One PolyPolyline with a solid pen leaves the pixels that one Polyline for each of its
// lines leaves, where the lines cross, touch or run over each other, thin or wide, under
// a mapping.
TEST(GdiShapes, PolyPolylineDrawsAsOnePolylineEach) {
  const POINT points[] = {{2, 2},   {40, 30}, {5, 30},  {38, 3},   // a crossed zigzag
                          {10, 10}, {30, 10}, {30, 25}, {10, 25}, {10, 10},  // a closed box
                          {20, 2},  {20, 34},                      // through both
                          {20, 34}, {21, 34}, {21, 20}};           // back over the last
  // 4 + 5 + 2 + 3 uses up the 14 points. The box repeats its first point because a polyline does
  // not close itself.
  const DWORD counts[] = {4, 5, 2, 3};
  struct Case {
    const char* what;
    int style, width;
    bool mapped;
  } cases[] = {
      {"thin", PS_SOLID, 1, false},
      {"wide, round", PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 5, false},
      {"wide, square and mitred", PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 4, false},
      {"thin, mapped", PS_SOLID, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageDC once(90, 80), each(90, 80);
    LOGBRUSH brush{BS_SOLID, RGB(20, 90, 200), 0};
    for (const ImageDC* image : {&once, &each}) {
      HPEN pen = (c.style & PS_GEOMETRIC) ? ExtCreatePen(DWORD(c.style), DWORD(c.width), &brush, 0, nullptr)
                                          : CreatePen(c.style, c.width, brush.lbColor);
      SelectObject(image->dc(), pen);
      if (c.mapped) {
        SetMapMode(image->dc(), MM_ANISOTROPIC);
        SetWindowExtEx(image->dc(), 20, 20, nullptr);
        // The scales are 41 / 20 = 2.05 and 37 / 20 = 1.85, so points fall between pixels. The
        // farthest, 40 and 34, land at 82 and about 63, still inside the 90 by 80 image.
        SetViewportExtEx(image->dc(), 41, 37, nullptr);
      }
      if (image == &once) {
        ASSERT_TRUE(PolyPolyline(image->dc(), points, counts, 4));
      } else {
        const POINT* at = points;
        for (DWORD n : counts) {
          ASSERT_TRUE(Polyline(image->dc(), at, int(n)));
          // Moves on to the first point of the next line, the same way the counts divide the array
          // for PolyPolyline.
          at += n;
        }
      }
      SelectObject(image->dc(), GetStockObject(BLACK_PEN));
      DeleteObject(pen);
    }
    int inked = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 90; ++x) {
        ASSERT_EQ(once.At(x, y), each.At(x, y)) << x << "," << y;
        inked += once.At(x, y) != kWhite;
      }
    // Two blank images would also be equal, so some ink is required.
    EXPECT_GT(inked, 100);
  }
}
