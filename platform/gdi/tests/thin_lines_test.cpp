// Thin lines drawn at one resolution onto a surface of another: a print preview draws the
// printer's page in printer pixels into a bitmap many times smaller, where a line of one
// printer pixel, drawn by a pen or a brush, must still show as one pixel; on the screen and
// on paper nothing changes.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/tests/gdi_fixture.h"

namespace {

// A white image surface of `width` x `height` pixels and a DC that draws on it in device
// pixels `scale` times as small, as the preview draws a printer page; pixels read back.
class ScaledPage {
 public:
  ScaledPage(int width, int height, double scale, double deviceScale = 1)
      : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width * deviceScale),
                                          int(height * deviceScale));
    cairo_surface_set_device_scale(surface_, deviceScale, deviceScale);
    cr_ = cairo_create(surface_);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_scale(cr_, scale, scale);
    dc_ = GdiCreateCairoDC(cr_, int(width / scale), int(height / scale), 1200);
  }
  ~ScaledPage() {
    DeleteDC(dc_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  ScaledPage(const ScaledPage&) = delete;
  ScaledPage& operator=(const ScaledPage&) = delete;

  HDC dc() const { return dc_; }
  // Ink at a pixel of the surface itself.
  bool Inked(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    return (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0xFFFFFF;
  }
  int InkedInColumn(int x) const {
    int n = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface_); ++y) n += Inked(x, y);
    return n;
  }
  int InkedInRow(int y) const {
    int n = 0;
    for (int x = 0; x < cairo_image_surface_get_width(surface_); ++x) n += Inked(x, y);
    return n;
  }

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  HDC dc_;
};

struct ThinPen {
  const char* name;
  std::function<HPEN()> make;
};

const std::vector<ThinPen>& ThinPens() {
  static const std::vector<ThinPen> pens = {
      {"width 0", [] { return CreatePen(PS_SOLID, 0, kBlack); }},
      {"width 1", [] { return CreatePen(PS_SOLID, 1, kBlack); }},
      {"cosmetic",
       [] {
         LOGBRUSH lb{BS_SOLID, kBlack, 0};
         return ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &lb, 0, nullptr);
       }},
      {"geometric, 4 printer pixels",
       [] {
         LOGBRUSH lb{BS_SOLID, kBlack, 0};
         return ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 4, &lb, 0, nullptr);
       }},
  };
  return pens;
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Runs `draw` on a fresh page of 40 x 40 surface pixels at each scale, with `at` at every
// place a line can fall between two of the surface's pixel centres near its 10th pixel.
void AtEveryPlacement(
    const char* name,
    const std::function<void(ScaledPage&, int at, double scale, const std::string& where)>& draw) {
  // A fifteenth is the preview at its usual zoom; the others are zooms that do not divide.
  for (const double scale : {1 / 15.0, 0.0713, 0.2}) {
    const int step = int(std::ceil(1 / scale));
    for (int phase = 0; phase <= step; ++phase) {
      ScaledPage page(40, 40, scale);
      draw(page, int(10 / scale) + phase, scale,
           std::string(name) + ", scale " + std::to_string(scale) + ", phase " +
               std::to_string(phase));
    }
  }
}

TEST(GdiThinLines, APenNarrowerThanAPixelOfTheSurfaceIsOnePixelWhereverItFalls) {
  for (const ThinPen& kind : ThinPens()) {
    AtEveryPlacement(kind.name,
                     [&](ScaledPage& page, int at, double scale, const std::string& where) {
                       HPEN pen = kind.make();
                       ASSERT_TRUE(pen) << kind.name;
                       HGDIOBJ old = SelectObject(page.dc(), pen);
                       Line(page.dc(), int(5 / scale), at, int(35 / scale), at);   // across
                       Line(page.dc(), at, int(22 / scale), at, int(38 / scale));  // down
                       SelectObject(page.dc(), old);
                       DeleteObject(pen);
                       EXPECT_EQ(page.InkedInColumn(20), 1) << "across, " << where;
                       EXPECT_EQ(page.InkedInRow(30), 1) << "down, " << where;
                     });
  }
}

void Fill(HDC dc, RECT r) {
  HBRUSH brush = CreateSolidBrush(kBlack);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}
void Frame(HDC dc, RECT r) {
  HBRUSH brush = CreateSolidBrush(kBlack);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// Shapes a brush draws one printer pixel thin, placed `at` on a page of 40 x 40 surface
// pixels `scale` times the printer's size, and the ink expected in column 20 and row 30.
struct BrushShape {
  const char* name;
  std::function<void(HDC, int at, double scale)> draw;
  int column20, row30;
};

const std::vector<BrushShape>& BrushShapes() {
  static const std::vector<BrushShape> shapes = {
      {"fill across",
       [](HDC dc, int at, double s) {
         Fill(dc, {int(5 / s), at, int(35 / s), at + 1});
       },
       1, 0},
      {"fill down",
       [](HDC dc, int at, double s) {
         Fill(dc, {at, int(22 / s), at + 1, int(38 / s)});
       },
       0, 1},
      {"fill of a few printer pixels",
       [](HDC dc, int at, double s) {
         Fill(dc, {at, int(30.2 / s), at + 4, int(30.2 / s) + 4});
       },
       0, 1},
      {"frame",
       [](HDC dc, int at, double s) {
         Frame(dc, {at, at, at + int(25 / s), int(35 / s) + 1});
       },
       2, 2},
      {"dot", [](HDC dc, int at, double s) { SetPixel(dc, at, int(30.5 / s), kBlack); }, 0, 1},
  };
  return shapes;
}

TEST(GdiThinLines, WhatABrushDrawsOnePrinterPixelThinIsOnePixelOfTheSurface) {
  for (const BrushShape& shape : BrushShapes()) {
    AtEveryPlacement(shape.name,
                     [&](ScaledPage& page, int at, double scale, const std::string& where) {
                       shape.draw(page.dc(), at, scale);
                       EXPECT_EQ(page.InkedInColumn(20), shape.column20) << where;
                       EXPECT_EQ(page.InkedInRow(30), shape.row30) << where;
                     });
  }
}

TEST(GdiThinLines, OnTheScreenWhatABrushDrawsKeepsItsSize) {
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    int column20, row30;  // in pixels of a surface at device scale 1
  };
  const Case cases[] = {
      {"fill across",
       [](HDC dc) {
         Fill(dc, {5, 10, 35, 13});
       },
       3, 0},
      {"frame",
       [](HDC dc) {
         Frame(dc, {5, 5, 35, 36});
       },
       2, 2},
      {"frame one pixel wide",
       [](HDC dc) {
         Frame(dc, {20, 25, 21, 35});
       },
       10, 1},
      {"dot", [](HDC dc) { SetPixel(dc, 20, 30, kBlack); }, 1, 1},
  };
  for (const double deviceScale : {1.0, 2.0}) {
    for (const Case& c : cases) {
      ScaledPage page(40, 40, 1, deviceScale);
      c.draw(page.dc());
      const int ds = int(deviceScale);
      EXPECT_EQ(page.InkedInColumn(20 * ds), c.column20 * ds) << c.name << ", " << deviceScale;
      EXPECT_EQ(page.InkedInRow(30 * ds), c.row30 * ds) << c.name << ", " << deviceScale;
    }
  }
}

TEST(GdiThinLines, EveryEdgeOfAThinFrameShowsInThePreview) {
  ScaledPage page(60, 60, 1 / 15.0);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(232, 147, 164));
  HGDIOBJ oldPen = SelectObject(page.dc(), pen);
  HGDIOBJ oldBrush = SelectObject(page.dc(), GetStockObject(NULL_BRUSH));
  // Edges at printer pixels that fall between the surface's pixel centres.
  Rectangle(page.dc(), 153, 161, 754, 607);
  SelectObject(page.dc(), oldPen);
  SelectObject(page.dc(), oldBrush);
  DeleteObject(pen);
  const int middleX = 453 / 15, middleY = 384 / 15;
  EXPECT_EQ(page.InkedInColumn(middleX), 2) << "top and bottom";
  EXPECT_EQ(page.InkedInRow(middleY), 2) << "left and right";
}

TEST(GdiThinLines, ADottedThinLineKeepsItsGapsAtTheSurfacesSize) {
  ScaledPage page(100, 10, 1 / 15.0);
  HPEN pen = CreatePen(PS_DOT, 0, kBlack);
  HGDIOBJ old = SelectObject(page.dc(), pen);
  SetBkMode(page.dc(), TRANSPARENT);
  Line(page.dc(), 0, 75, 1500, 75);
  SelectObject(page.dc(), old);
  DeleteObject(pen);
  // Dots of three pixels and gaps of three, as on the screen.
  const int inked = page.InkedInRow(5);
  EXPECT_GE(inked, 40);
  EXPECT_LE(inked, 60);
  int runs = 0;
  for (int x = 1; x < 100; ++x) runs += page.Inked(x, 5) && !page.Inked(x - 1, 5);
  EXPECT_GE(runs, 14);
  EXPECT_LE(runs, 18);
}

TEST(GdiThinLines, OnTheScreenPensKeepTheirWidths) {
  struct Case {
    double deviceScale;  // of the window's surface
    int pixels;          // rows a line covers on it
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}}) {
    for (const ThinPen& kind : ThinPens()) {
      ScaledPage page(40, 40, 1, c.deviceScale);
      HPEN pen = kind.make();
      HGDIOBJ old = SelectObject(page.dc(), pen);
      Line(page.dc(), 5, 10, 35, 10);
      SelectObject(page.dc(), old);
      DeleteObject(pen);
      const bool wide = std::string(kind.name).starts_with("geometric");
      EXPECT_EQ(page.InkedInColumn(int(20 * c.deviceScale)), (wide ? 4 : 1) * c.pixels)
          << kind.name << ", device scale " << c.deviceScale;
    }
  }
}

TEST(GdiThinLines, OnPaperAThinLineStaysAHairline) {
  // Paper has no pixels of its own: the page is recorded at the printer's size and replayed
  // at printer pixels, where a line is one pixel, not one pixel of the recording.
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    int column300;  // printer pixels inked in column 300
  };
  const Case cases[] = {
      {"pen line", [](HDC dc) { Line(dc, 50, 300, 550, 300); }, 1},
      {"fill",
       [](HDC dc) {
         Fill(dc, {50, 300, 550, 301});
       },
       1},
      {"frame",
       [](HDC dc) {
         Frame(dc, {50, 300, 550, 500});
       },
       2},
      {"dot", [](HDC dc) { SetPixel(dc, 300, 300, kBlack); }, 1},
  };
  for (const Case& c : cases) {
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(recording);
    cairo_scale(cr, 1 / 15.0, 1 / 15.0);
    HDC dc = GdiCreateCairoDC(cr, 600, 600, 1200);
    ASSERT_TRUE(dc);
    c.draw(dc);
    DeleteDC(dc);
    cairo_destroy(cr);

    ImageDC paper(600, 600);
    cairo_t* out = GdiBeginCairo(paper.dc());
    ASSERT_TRUE(out);
    cairo_scale(out, 15, 15);
    cairo_set_source_surface(out, recording, 0, 0);
    cairo_paint(out);
    GdiEndCairo(paper.dc());
    cairo_surface_destroy(recording);
    EXPECT_EQ(paper.Count(kBlack, 300, 0, 301, 600), c.column300) << c.name;
    EXPECT_EQ(paper.At(300, 300), kBlack) << c.name;
  }
}

}  // namespace
