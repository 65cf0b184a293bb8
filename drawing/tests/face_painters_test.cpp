// The drawer's face painters and drawing context on an image surface: the zoom mapping,
// the LED grid, the name band's family colour, the value box, fitted text, arrowheads
// on screen and the hit probe.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "drawing/draw/scene_drawer.h"
#include "drawing/tests/draw_fixture.h"
#include "drawing/tests/visual_fakes.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"
#include "scene/devices/gates.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"
#include "scene/devices/timers_counters_memories.h"

namespace {

// The scene font of these tests is the pinned face.
class PinnedFont final : public CdwSceneServices {
 public:
  PinnedFont() : previous_(CdwSetSceneServices(this)) { UseTestFace(font, 80); }
  ~PinnedFont() override { CdwSetSceneServices(previous_); }
  const CxxFontSpec* GetSceneFont(CscSystem*) override { return &font; }
  CxxFontSpec font;

 private:
  CdwSceneServices* previous_;
};

class Painters : public ::testing::Test {
 protected:
  // A drawer on the canvas at zoom 1 (one scene unit a pixel).
  void Begin(CdwRoot& drawer, Canvas& canvas) {
    CdwPrepareZoom(canvas.dc(), 1.0);
    drawer.GetDC().SetHDC(canvas.dc());
    drawer.SetSystem(&scene);
    ASSERT_TRUE(drawer.GetDC().BeginDraw(&scene));
  }
  FakeSystem system;
  FakeShell shell;
  PinnedFont font;
  CscSystem scene;
};

TEST(ZoomMapping, LargerExtentIsAlways4096) {
  struct Case {
    int32_t dpi;
    double zoom;
    int32_t window, viewport;
  };
  const Case cases[] = {
      {96, 1.25, 3277, 4096}, {96, 1.0, 4096, 4096}, {96, 0.5, 4096, 2048},
      {96, 4.0, 1024, 4096},  {96, 0.125, 4096, 512}, {192, 1.0, 2048, 4096},
  };
  for (const auto& c : cases) {
    int32_t window = 0, viewport = 0;
    CdwComputeZoomExtents(c.dpi, c.zoom, window, viewport);
    EXPECT_EQ(window, c.window) << c.dpi << " dpi at " << c.zoom;
    EXPECT_EQ(viewport, c.viewport) << c.dpi << " dpi at " << c.zoom;
  }
}

TEST_F(Painters, LedFaceCellsAndPitchFollowTheRectangle) {
  struct Case {
    RECT rect;
    int32_t cell, pitch;
  };
  const Case cases[] = {
      {{10, 10, 70, 70}, 10, 12},  // d 60: cell d / 6, pitch (d - cell) / 4
      {{5, 20, 35, 68}, 5, 6},     // the smaller side counts
      {{0, 0, 120, 90}, 15, 18},
  };
  // Lit: the corners and the centre.
  const uint32_t pattern = (1u << 0) | (1u << 4) | (1u << 12) | (1u << 20) | (1u << 24);
  for (const auto& c : cases) {
    Canvas canvas(140, 100);
    CdwRoot drawer;
    Begin(drawer, canvas);
    CsvLEDs face;  // no owner: a face, not a scene picture
    drawer.DrawLedGrid(face, pattern, c.rect);
    drawer.GetDC().EndDraw();
    const int32_t w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
    const int32_t size = c.cell + 4 * c.pitch;
    const int32_t x0 = c.rect.left + (w - size) / 2, y0 = c.rect.top + (h - size) / 2;
    for (int32_t j = 0; j < 5; ++j)
      for (int32_t i = 0; i < 5; ++i) {
        const int32_t left = x0 + i * c.pitch, top = y0 + j * c.pitch;
        const bool lit = (pattern >> (i + 5 * j)) & 1;
        const Rgb inside = canvas.At(left + c.cell / 2, top + c.cell / 2);
        EXPECT_EQ(inside, lit ? (Rgb{255, 255, 0}) : (Rgb{0, 0, 0})) << i << "," << j;
        EXPECT_EQ(canvas.At(left, top), (Rgb{0, 0, 0})) << "outline " << i << "," << j;
        // Between two cells the background shows.
        if (i < 4) {
          EXPECT_EQ(canvas.At(left + c.cell, top + c.cell / 2), (Rgb{255, 255, 255}));
        }
      }
  }
}

TEST_F(Painters, NameBandShowsTheFamilysActiveColour) {
  VisualFactoryInstalled factory;
  auto input = MakeDevice<CsdSwitch>(&scene, CsoTypeSwitch, 4);
  auto output = MakeDevice<CsdMotor>(&scene, CsoTypeMotor, 8);
  auto value = MakeDevice<CsdMessage>(&scene, CsoTypeMessage, 4);
  auto gate = MakeDevice<CsdGate>(&scene, CsoTypeGate, 4);
  struct Case {
    const char* family;
    CsoObject* object;
    Rgb colour;
  };
  const Case cases[] = {
      {"input", input.get(), {127, 190, 224}},
      {"output", output.get(), {232, 147, 164}},
      {"value", value.get(), {255, 230, 100}},
      {"gate", gate.get(), {192, 220, 192}},
  };
  for (const auto& c : cases) {
    auto* v = CsvVisualOf(c.object->GetSystemVisual());
    ASSERT_NE(v, nullptr) << c.family;
    v->SetRect(RECT{20, 20, 116, 68});
    Canvas canvas(140, 90);
    CdwRoot drawer;
    Begin(drawer, canvas);
    v->Draw(drawer);
    drawer.GetDC().EndDraw();
    // The band's left end carries no text; the frame is black; the face above is grey
    // in Design mode.
    EXPECT_EQ(canvas.At(22, 65), c.colour) << c.family;
    EXPECT_EQ(canvas.At(20, 40), (Rgb{0, 0, 0})) << c.family;
    EXPECT_EQ(canvas.At(22, 24), (Rgb{160, 160, 160})) << c.family;
    EXPECT_EQ(canvas.At(10, 10), (Rgb{255, 255, 255})) << c.family;
  }
}

TEST_F(Painters, ValueBoxIsLightGreyFramedGreyWithTheTextInside) {
  Canvas canvas(120, 60);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CsvValue v;
  drawer.DrawValueBox(v, RECT{10, 10, 110, 50}, CxxTString(u"42"), 0, 0);
  drawer.GetDC().EndDraw();
  EXPECT_EQ(canvas.At(10, 30), (Rgb{160, 160, 160}));
  EXPECT_EQ(canvas.At(14, 30), (Rgb{192, 192, 192}));
  // The right-aligned number leaves dark pixels in the right half only.
  int dark = 0, darkLeft = 0;
  for (int y = 11; y < 49; ++y)
    for (int x = 11; x < 109; ++x)
      if (canvas.At(x, y).r < 100) {
        ++dark;
        if (x < 60) ++darkLeft;
      }
  EXPECT_GT(dark, 20);
  EXPECT_EQ(darkLeft, 0);
}

// The scene pictures of value devices, as the document's thumbnail draws them (shrunk into
// an isotropic mapping): the value box holds the value's text, and stays an empty light-grey
// box while the device has no value, as outside a run.
TEST_F(Painters, AValuesScenePictureShowsItsTextInTheValueBoxOrAnEmptyBox) {
  VisualFactoryInstalled factory;
  auto counter = MakeDevice<CsdCounter>(&scene, CsoTypeCounter, 4);
  auto level = MakeDevice<CsdLevel>(&scene, CsoTypeLevel, 4);
  struct Case {
    const char* what;
    CsoObject* object;
    std::function<void()> set;
    // The value box: the whole rectangle, or the level's left half.
    RECT box;
    bool text;
  };
  const Case cases[] = {
      {"counter at 42", counter.get(), [&] { counter->SetCurrent(42); }, {0, 0, 240, 120}, true},
      {"counter without a value", counter.get(), [&] { counter->SetCurrent(CsdNoValue); },
       {0, 0, 240, 120}, false},
      {"level at 7", level.get(), [&] { level->SetLevel(7); }, {0, 0, 119, 120}, true},
      {"level without a value", level.get(), [&] { level->SetLevel(CsdNoValue); },
       {0, 0, 119, 120}, false},
  };
  for (const auto& c : cases) {
    for (int shrink : {1, 3}) {
      SCOPED_TRACE(std::string(c.what) + " shrunk " + std::to_string(shrink));
      c.set();
      auto* v = CsvVisualOf(c.object->GetSceneVisual());
      ASSERT_NE(v, nullptr);
      v->SetRect(RECT{0, 0, 240, 120});
      Canvas canvas(260, 140);
      SaveDC(canvas.dc());
      SetMapMode(canvas.dc(), MM_ISOTROPIC);
      SetWindowExtEx(canvas.dc(), 240, 120, nullptr);
      SetViewportExtEx(canvas.dc(), 240 / shrink, 120 / shrink, nullptr);
      CdwRoot drawer;
      drawer.GetDC().SetHDC(canvas.dc());
      drawer.SetSystem(&scene);
      ASSERT_TRUE(drawer.GetDC().BeginDraw(&scene));
      v->DrawForPicture(drawer);
      drawer.GetDC().EndDraw();
      RestoreDC(canvas.dc(), -1);
      const RECT box{c.box.left / shrink, c.box.top / shrink, c.box.right / shrink,
                     c.box.bottom / shrink};
      int dark = 0, grey = 0;
      for (int y = box.top + 2; y < box.bottom - 2; ++y)
        for (int x = box.left + 2; x < box.right - 2; ++x) {
          const Rgb p = canvas.At(x, y);
          dark += p.r < 100;
          grey += p == Rgb{192, 192, 192};
        }
      const int inside = (box.right - box.left - 4) * (box.bottom - box.top - 4);
      EXPECT_GT(grey, inside / 2) << "the light-grey box";
      if (c.text) {
        EXPECT_GT(dark, inside / 40) << "the value's text";
      } else {
        EXPECT_EQ(dark, 0) << "an empty box";
      }
      // The box's own grey outline at the left edge: a picture has no Design frame, though
      // the system is in Design mode.
      EXPECT_EQ(canvas.At(0, 60 / shrink), (Rgb{160, 160, 160}));
    }
  }
}

TEST_F(Painters, FittedFontMeasuresDigitsAsNinesAndAtLeastTheMinimumCount) {
  Canvas canvas(200, 100);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CdwRootDC& dc = drawer.GetDC();
  const RECT box{0, 0, 80, 40};
  const uint32_t flags = DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX;
  const int32_t twelve = dc.FindValueFontHeight(CxxTString(u"12"), box, 4, flags);
  const int32_t nines = dc.FindValueFontHeight(CxxTString(u"9999"), box, 0, flags);
  const int32_t seven = dc.FindValueFontHeight(CxxTString(u"7"), box, 3, flags);
  const int32_t hundred = dc.FindValueFontHeight(CxxTString(u"100"), box, 3, flags);
  EXPECT_EQ(twelve, nines);
  EXPECT_EQ(seven, hundred);
  EXPECT_GT(twelve, 5);
  // A rectangle larger than needed grows the font, a tiny one shrinks it to the floor.
  EXPECT_GT(dc.FindValueFontHeight(CxxTString(u"1"), RECT{0, 0, 190, 95}, 1, flags), seven);
  EXPECT_EQ(dc.FindValueFontHeight(CxxTString(u"123456"), RECT{0, 0, 1, 1}, 1, flags), 1);
  dc.EndDraw();
}

// The fitted height is the largest that fits, whatever the last search of the context found.
TEST_F(Painters, FittedFontIsTheLargestThatFitsWhateverTheSearchBefore) {
  Canvas canvas(400, 300);
  const uint32_t flags = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX;
  const RECT before[] = {{0, 0, 1, 1}, {0, 0, 30, 14}, {0, 0, 390, 290}};
  for (int32_t width = 20; width <= 200; width += 9) {
    const RECT box{0, 0, width, width / 2 + 3};
    int32_t first = -1;
    for (const RECT& primer : before) {
      CdwRoot drawer;
      Begin(drawer, canvas);
      CdwRootDC& dc = drawer.GetDC();
      dc.FindValueFontHeight(CxxTString(u"42"), primer, 2, flags);
      const int32_t h = dc.FindValueFontHeight(CxxTString(u"Off"), box, 0, flags);
      if (first < 0) first = h;
      EXPECT_EQ(h, first) << "box " << width << " after a search in " << primer.right;
      dc.EndDraw();
    }
    // A box with room to spare grows the text past it.
    CdwRoot drawer;
    Begin(drawer, canvas);
    CdwRootDC& dc = drawer.GetDC();
    const RECT wider{0, 0, 400, 300};
    EXPECT_GT(dc.FindValueFontHeight(CxxTString(u"Off"), wider, 0, flags), first);
    dc.EndDraw();
  }
}

TEST_F(Painters, TheSceneFontAtAZoomIsItsSizeInWholePixelsAt96Dpi) {
  struct Case {
    int32_t tenths;
    double zoom;
    int32_t height;
  };
  const Case cases[] = {
      {80, 1.0, -11},   // 10.67 pixels
      {75, 1.0, -10},   // exactly 10
      {71, 1.0, -9},    // 9.47
      {52, 1.0, -7},    // 6.93
      {80, 1.5, -16},   // 12 points
      {80, 0.5, -5},    // 4 points: 5.33
      {100, 0.25, -3},  // 2.5 points: 3.33
  };
  for (const Case& c : cases) {
    UseTestFace(font.font, c.tenths);
    CdwRootDC dc;
    dc.SetZoom(c.zoom);
    EXPECT_EQ(dc.MakeScaledFontSpec(&scene).Font.lfHeight, c.height)
        << c.tenths << " tenths at zoom " << c.zoom;
  }
}

TEST_F(Painters, LinkArrowheadsFillOnTheCanvas) {
  Canvas canvas(160, 60);
  CdwRoot drawer;
  Begin(drawer, canvas);
  CdwLinkGeometry g;
  g.a = RECT{0, 20, 20, 40};
  g.b = RECT{120, 20, 140, 40};
  CdwLinkLine(g);
  CdwLinkRecord link;
  link.outputs = 1;
  drawer.GetDC().BeginLinks();
  drawer.GetDC().DrawLinkLine(link, g, false);
  drawer.GetDC().EndLinks();
  drawer.GetDC().EndDraw();
  // A 100-unit line: the forward arrowhead's base crosses 25 from A, its apex 12 further.
  EXPECT_EQ(canvas.At(70, 30), (Rgb{0, 0, 0}));
  EXPECT_EQ(canvas.At(52, 31), (Rgb{0, 0, 0})) << "inside the forward arrowhead";
  EXPECT_EQ(canvas.At(47, 33), (Rgb{0, 0, 0}));
  EXPECT_EQ(canvas.At(47, 38), (Rgb{255, 255, 255})) << "beside the arrowhead's base";
  EXPECT_EQ(canvas.At(90, 35), (Rgb{255, 255, 255})) << "no backward arrowhead";
}

// A module stand-in: the visual asks the shell about its sentences.
class ModuleObject final : public CsoObject {
 public:
  ModuleObject() { SetCodes(CsoTypeModule, CsdKindModule); }
};

TEST_F(Painters, SelectedModuleShowsTheSentenceNumberAndArrowsFromTwoSentences) {
  const Rgb green{192, 220, 192}, grey{160, 160, 160}, black{0, 0, 0}, white{255, 255, 255};
  struct Case {
    int32_t lines, current;
    bool marks;
    Rgb up, number, down;
  };
  // At zoom 1 the arrows and the number box stand in the face's left column: up (30,30)-(50,50),
  // the number (30,50)-(50,70), down (30,70)-(50,90).
  const Case cases[] = {
      {1, 0, true, green, green, green},  // one sentence: nothing to go to
      {3, 0, true, grey, white, black},   {3, 1, true, black, white, black},
      {3, 2, true, black, white, grey},   {3, 1, false, green, green, green},
  };
  ModuleObject module;
  CsvModule v;
  v.CsvRoot::SetOwner(&module);
  v.SetRect({20, 20, 180, 100});
  for (const auto& c : cases) {
    shell.lineKinds.assign(static_cast<size_t>(c.lines), 1);
    shell.currentLine = c.current;
    Canvas canvas(200, 120);
    CdwRoot drawer;
    Begin(drawer, canvas);
    v.Draw(drawer);
    if (c.marks) v.DrawMarks(drawer, 1);
    drawer.GetDC().EndDraw();
    const std::string at = std::to_string(c.lines) + "/" + std::to_string(c.current);
    EXPECT_EQ(canvas.At(40, 44), c.up) << at;
    EXPECT_EQ(canvas.At(33, 52), c.number) << at;
    EXPECT_EQ(canvas.At(40, 76), c.down) << at;
  }
  v.CsvRoot::SetOwner(nullptr);
}

TEST_F(Painters, HitProbeSeesWhatTheVisualPaints) {
  VisualFactoryInstalled factory;
  auto device = MakeDevice<CsdSwitch>(&scene, CsoTypeSwitch, 4);
  auto* v = CsvVisualOf(device->GetSystemVisual());
  ASSERT_NE(v, nullptr);
  v->SetRect(RECT{20, 20, 116, 68});
  Canvas canvas(140, 90);
  CdwRoot drawer;
  Begin(drawer, canvas);
  POINT logical;
  ASSERT_TRUE(drawer.BeginProbe(1, 1, POINT{50, 40}, logical));
  EXPECT_EQ(logical.x, 50);
  drawer.SetPixelAt(50, 40, RGB(255, 0, 0));
  EXPECT_EQ(drawer.GetPixelAt(50, 40), RGB(255, 0, 0));
  drawer.DrawForProbe(*v, 0);
  EXPECT_EQ(drawer.GetPixelAt(50, 40), RGB(160, 160, 160)) << "the face is grey there";
  drawer.ReleaseWindowDC(true);
  // The probe leaves the canvas alone.
  EXPECT_EQ(canvas.CountOther(Rgb{255, 255, 255}), 0);
}

}  // namespace
