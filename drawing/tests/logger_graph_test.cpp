// The data logger's graph: the time unit chosen by the span, the value scale (also for a
// range of one value), the font that shrinks to fit, the trace on the canvas and the quick
// repaint that appends only the new samples.
#include <gtest/gtest.h>

#include <vector>

#include "base/persist/memory_archive.h"
#include "drawing/draw/logger_graph.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/tests/draw_fixture.h"
#include "drawing/tests/visual_fakes.h"
#include "drawing/visuals/device_visuals.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/values/no_value.h"

namespace {

// Fills a real logger's log through its stored format, has a drawer lay the graph out or paint it
// on a canvas, and compares geometry, labels and pixels. The fixture supplies the scene, the
// logger and the fakes, with a pinned font so that text measures stay the same. A test opens a
// drawing pass with Begin, sizes a visual, fills the log and closes the pass with EndDraw. Some
// tests lay out into a graph of their own; those that paint or repaint use the one kept in the
// visual, so there the order of fills and draws matters.
class PinnedFont final : public CdwSceneServices {
 public:
  // Installing hands back the services that were in place and the destructor restores them, so
  // nested instances must go in reverse order of creation.
  PinnedFont() : previous_(CdwSetSceneServices(this)) { UseTestFace(font, 80); }
  ~PinnedFont() override { CdwSetSceneServices(previous_); }
  const CxxFontSpec* GetSceneFont(CscSystem*) override { return &font; }
  CxxFontSpec font;

 private:
  CdwSceneServices* previous_;
};

// A log as a document stores it: interval, start, the samples, then the bounds.
void FillLog(CsdDeviceLog& log, int32_t interval, const std::vector<double>& samples,
             double bottom, double top) {
  // The order of these writes must match what Serialize reads. The bounds go in top first, though
  // the parameters name the bottom first.
  Bytes b;
  b.i32(interval).u32(0).i32(static_cast<int32_t>(samples.size()));
  for (double s : samples) b.f64(s);
  b.f64(top).f64(bottom);
  CxxMemoryArchive in(b.b);
  log.Serialize(in);
}

// Ink within a pixel of the point: lines are not promised to hit an exact midpoint.
bool InkNear(const Canvas& canvas, POINT p) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (canvas.At(p.x + dx, p.y + dy) == (Rgb{0, 0, 0})) return true;
  return false;
}

// Halves are cut to whole pixels: (10,40) and (13,21) give (11,30). InkNear's one-pixel margin
// absorbs that.
POINT Middle(POINT a, POINT b) {
  return POINT{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The logger is declared last, so it is destroyed first, while the scene, the factory and the
// fakes still exist.
class LoggerGraph : public ::testing::Test {
 protected:
  LoggerGraph() {
    scene.runMode = 1;
    logger = MakeDevice<CsdLogger>(&scene, CsoTypeLogger, 12);
  }
  CsvLogger* Visual(bool sceneVisual) {
    auto* v = dynamic_cast<CsvLogger*>(CsvVisualOf(sceneVisual ? logger->GetSceneVisual()
                                                               : logger->GetSystemVisual()));
    // ASSERT_NE cannot be used in a function that returns a value, hence the softer check.
    EXPECT_NE(v, nullptr);
    return v;
  }
  void Begin(CdwRoot& drawer, Canvas& canvas) {
    // At zoom 1.0 the rectangles set on a visual are canvas pixels, which the colour checks rely
    // on.
    CdwPrepareZoom(canvas.dc(), 1.0);
    drawer.GetDC().SetHDC(canvas.dc());
    drawer.SetSystem(&scene);
    ASSERT_TRUE(drawer.GetDC().BeginDraw(&scene));
  }
  FakeSystem system;
  FakeShell shell;
  PinnedFont font;
  VisualFactoryInstalled factory;
  CscSystem scene;
  DevicePtr<CsdLogger> logger;
};

TEST_F(LoggerGraph, TimeUnitFollowsTheSpanOfOneHundredAndTwentyIntervals) {
  struct Case {
    int32_t interval;
    const char16_t* unit;
    double timeMaximum;
  };
  // The maximum is the span in the chosen unit, rounded up. Interval 10 gives 1200 ms, so 2
  // seconds; 1001 gives 120.12 s, just over two minutes, so 3 minutes; 2000000000 gives 2777.8
  // days, so 2778. Seconds and minutes are still used at exactly 120.
  const Case cases[] = {
      {5, u"milliseconds", 600},   {10, u"seconds", 2},     {1000, u"seconds", 120},
      {1001, u"minutes", 3},       {60000, u"minutes", 120}, {60001, u"hours", 3},
      {1500000, u"days", 3},       // 25 minutes: 50 hours
      {36000000, u"days", 50},     // 10 hours: a span past 32 bits
      {2000000000, u"days", 2778},
  };
  Canvas canvas(300, 200);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CsvLogger* v = Visual(true);
  v->SetRect(RECT{10, 10, 290, 190});
  for (const auto& c : cases) {
    FillLog(logger->Log(), c.interval, {0.5, 1.0}, 0, 1);
    CdwLoggerGraph g;
    drawer.LayoutLoggerGraph(*v, g);
    // The product needs 64 bits: 36000000 * 120 is 4320000000, above the 32-bit limit of
    // 4294967295.
    EXPECT_EQ(g.span, uint64_t(c.interval) * 120) << c.interval;
    EXPECT_EQ(g.unitText, CxxTString(c.unit)) << c.interval;
    EXPECT_EQ(g.timeMaximum, c.timeMaximum) << c.interval;
    EXPECT_EQ(g.timeMinimum, 0);
    // The last sample lies one interval from the first, inside the plot.
    EXPECT_GE(g.points[1].x, g.points[0].x) << c.interval;
    EXPECT_LE(g.points[1].x, g.plotRight) << c.interval;
  }
  drawer.GetDC().EndDraw();
}

TEST_F(LoggerGraph, ValuesMapOntoThePlotAndStayInsideTheGraph) {
  struct Case {
    std::vector<double> samples;
    double bottom, top;
    const char16_t *low, *high;
  };
  // A range of one value grows by one each way, 7..7 to 6..8, and does so without samples too, as
  // 3..3 becomes 2..4.
  const Case cases[] = {
      {{0, 10, 5}, 0, 10, u"0", u"10"},
      {{-4, 4, CsdNoValue}, -4, 4, u"-4", u"4"},
      // One value only: the range is widened, so no point leaves the graph.
      {{7, 7, 7}, 7, 7, u"6", u"8"},
      {{}, 3, 3, u"2", u"4"},
  };
  Canvas canvas(300, 200);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CsvLogger* v = Visual(false);
  v->SetRect(RECT{10, 10, 290, 190});
  for (const auto& c : cases) {
    FillLog(logger->Log(), 100, c.samples, c.bottom, c.top);
    CdwLoggerGraph g;
    drawer.LayoutLoggerGraph(*v, g);
    EXPECT_EQ(g.labelTexts[2], CxxTString(c.low));
    EXPECT_EQ(g.labelTexts[3], CxxTString(c.high));
    // Canvas rows grow downwards while values grow upwards, so the scale is negative.
    EXPECT_LT(g.yScale, 0);
    EXPECT_EQ(g.yValueMinimum, g.plotBottom);
    EXPECT_EQ(g.yValueMaximum, g.plotTop);
    // Must stop the test on a mismatch, because the loop uses one index for both the points and
    // the samples.
    ASSERT_EQ(g.pointCount, static_cast<int32_t>(c.samples.size()));
    for (int32_t i = 0; i < g.pointCount; ++i) {
      const POINT p = g.points[i];
      EXPECT_TRUE(p.x >= g.graphArea.left && p.x <= g.graphArea.right &&
                  p.y >= g.graphArea.top && p.y <= g.graphArea.bottom)
          << "sample " << i;
      if (CsdIsNoValue(c.samples[i])) {
        EXPECT_EQ(p.y, g.graphArea.bottom) << "no value sits on the graph's bottom";
      } else if (c.samples[i] == c.bottom && c.bottom != c.top) {
        // Equal bounds are left out above because 7 in the widened range 6..8 lies halfway up, not
        // on the plot's bottom.
        EXPECT_EQ(p.y, g.plotBottom);
      }
    }
    // The value axis runs through time 0 at the plot's left.
    EXPECT_EQ(g.timeAxisX, g.plotLeft);
  }
  drawer.GetDC().EndDraw();
}

TEST_F(LoggerGraph, LabelFontShrinksUntilTheLabelsFit) {
  struct Case {
    RECT rect;
    bool shrinks;
  };
  const Case cases[] = {
      {{0, 0, 400, 300}, false},
      {{0, 0, 90, 70}, true},
      {{0, 0, 12, 8}, true},  // nothing fits: down to the last height tried
  };
  Canvas canvas(420, 320);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CsvLogger* v = Visual(true);
  // The top of 1000 gives the value axis a wide label, which makes the small rectangles too tight
  // for the full font.
  FillLog(logger->Log(), 1000, {1, 2, 3}, 0, 1000);
  for (const auto& c : cases) {
    v->SetRect(c.rect);
    CdwLoggerGraph g;
    drawer.LayoutLoggerGraph(*v, g);
    // 8 * 96 / 72 is 10.67, rounded to 11. The font stores it negated, which in GDI means
    // character height rather than cell height.
    const int32_t full = 11;  // 8 points at 96 dpi
    if (c.shrinks) {
      EXPECT_LT(-g.font.lfHeight, full) << c.rect.right;
      // Shrinking has to stop at 1, since GDI takes a height of 0 as a request for its default
      // size.
      EXPECT_GE(-g.font.lfHeight, 1) << c.rect.right;
    } else {
      EXPECT_EQ(-g.font.lfHeight, full);
      // With the full font kept, the plot must be wider than these three labels together and
      // taller than five text lines.
      EXPECT_GT(g.plotRight - g.plotLeft, g.extents[4].cx + g.extents[1].cx + g.extents[0].cx);
      EXPECT_GT(g.plotBottom - g.plotTop, 5 * g.textHeight);
    }
  }
  drawer.GetDC().EndDraw();
}

TEST_F(LoggerGraph, DrawsFaceFrameAxesAndTrace) {
  Canvas canvas(300, 200);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CsvLogger* v = Visual(true);
  v->SetRect(RECT{10, 10, 290, 190});
  FillLog(logger->Log(), 100, {0, 10, 0, 10}, 0, 10);
  v->Draw(drawer);
  drawer.GetDC().EndDraw();
  const CdwLoggerGraph& g = v->Graph();
  ASSERT_TRUE(g.valid);
  EXPECT_EQ(canvas.At(10, 100), (Rgb{160, 160, 160})) << "the scene logger's grey frame";
  // Four samples cover 3 of the 120 intervals, so the trace stays at the far left and this corner
  // shows the bare face.
  EXPECT_EQ(canvas.At(g.plotRight - 3, g.plotTop + 3), (Rgb{192, 192, 192})) << "face";
  EXPECT_EQ(canvas.At(g.timeAxisX, (g.plotTop + g.plotBottom) / 2), (Rgb{160, 160, 160}))
      << "the value axis";
  // The trace's first segment climbs from (0, 0) to the first maximum.
  const POINT a = g.points[0], b = g.points[1];
  EXPECT_TRUE(InkNear(canvas, Middle(a, b)));
  // Some label text above the plot (the name) and under it (the unit).
  int nameInk = 0, unitInk = 0;
  // Only pixels darker than 100 count, which leaves out the face (192) and the axes (160). The row
  // limits keep the trace's black ink out of both sums.
  for (int x = g.plotLeft; x < g.plotRight; ++x) {
    for (int y = g.graphArea.top; y < g.plotTop - 1; ++y) nameInk += canvas.At(x, y).r < 100;
    for (int y = g.valueAxisY + 2; y < g.graphArea.bottom; ++y)
      unitInk += canvas.At(x, y).r < 100;
  }
  EXPECT_GT(nameInk, 10);
  EXPECT_GT(unitInk, 10);
}

TEST_F(LoggerGraph, SingleSampleIsOneBlackPixel) {
  Canvas canvas(200, 150);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CsvLogger* v = Visual(true);
  v->SetRect(RECT{0, 0, 200, 150});
  // One sample makes no line segment, so it shows only if it is drawn as a point of its own.
  FillLog(logger->Log(), 100, {0.5}, 0, 1);
  v->Draw(drawer);
  drawer.GetDC().EndDraw();
  const POINT p = v->Graph().points[0];
  EXPECT_EQ(canvas.At(p.x, p.y), (Rgb{0, 0, 0}));
  EXPECT_EQ(canvas.At(p.x + 2, p.y), (Rgb{192, 192, 192}));
}

TEST_F(LoggerGraph, QuickRepaintAppendsOnlyNewSamples) {
  Canvas canvas(300, 200);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CsvLogger* v = Visual(true);
  v->SetRect(RECT{10, 10, 290, 190});
  FillLog(logger->Log(), 100, {0, 10}, 0, 10);
  // A changed logger is refused as well, so the flag is cleared first; the 0 below then comes from
  // the missing layout alone.
  logger->SetChanged(0);
  EXPECT_EQ(v->DrawDirect(drawer), 0) << "never laid out";
  v->Draw(drawer);
  EXPECT_EQ(v->DrawDirect(drawer), 0) << "nothing new";

  // The log is replaced as a whole but begins with the same two samples, so only the third is new
  // to the graph.
  FillLog(logger->Log(), 100, {0, 10, 0}, 0, 10);
  EXPECT_EQ(v->DrawDirect(drawer), 1);
  const CdwLoggerGraph& g = v->Graph();
  EXPECT_EQ(g.pointCount, 3);
  const POINT b = g.points[1], c = g.points[2];
  EXPECT_TRUE(InkNear(canvas, Middle(b, c))) << "the new segment";

  logger->SetChanged(1);
  // A fourth sample is waiting here, so the 0 comes from the changed flag and not from a lack of
  // new data.
  FillLog(logger->Log(), 100, {0, 10, 0, 10}, 0, 10);
  EXPECT_EQ(v->DrawDirect(drawer), 0) << "a changed logger repaints whole";
  logger->SetChanged(0);
  // The fourth sample is still undrawn and the flag is clear, so only the narrower rectangle can
  // cause the refusal.
  v->SetRect(RECT{10, 10, 250, 190});
  EXPECT_EQ(v->DrawDirect(drawer), 0) << "a moved logger repaints whole";
  drawer.GetDC().EndDraw();
}

TEST_F(LoggerGraph, UpdateRelaysOnlyWhatChanged) {
  Canvas canvas(300, 200);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CsvLogger* v = Visual(false);
  v->SetRect(RECT{10, 10, 290, 190});
  FillLog(logger->Log(), 100, {1, 2}, 0, 10);
  CdwLoggerGraph& g = v->Graph();
  // The result tells whether the stored layout could be kept: false on the first call, which has
  // to build it, and true on the second, when nothing has changed.
  EXPECT_FALSE(drawer.UpdateLoggerGraph(*v, g));
  EXPECT_TRUE(drawer.UpdateLoggerGraph(*v, g));
  FillLog(logger->Log(), 100, {1, 2}, 0, 20);
  EXPECT_FALSE(CdwLoggerGraphIsCurrent(*v, g)) << "a new range";
  EXPECT_FALSE(drawer.UpdateLoggerGraph(*v, g));
  FillLog(logger->Log(), 200, {1, 2}, 0, 20);
  EXPECT_FALSE(CdwLoggerGraphIsCurrent(*v, g)) << "a new interval";
  EXPECT_FALSE(drawer.UpdateLoggerGraph(*v, g));
  // More samples leave the scales current, which is what lets the quick repaint append to them.
  // The full update also compares the number of points and lays out again.
  FillLog(logger->Log(), 200, {1, 2, 3}, 0, 20);
  EXPECT_TRUE(CdwLoggerGraphIsCurrent(*v, g));
  EXPECT_FALSE(drawer.UpdateLoggerGraph(*v, g)) << "another sample count at a full repaint";
  // Dropping the pictures invalidates the layout even though the log and the rectangle are the
  // same.
  v->RefreshPictures();
  EXPECT_FALSE(g.valid);
  drawer.GetDC().EndDraw();
}

}  // namespace
