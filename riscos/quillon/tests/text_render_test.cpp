// Text objects: fonts from the Windows font table, fitting to the box, turned text, sizes
// and measured boxes, on the pinned test font.
#include <cstdlib>

#include "riscos/quillon/draw_text.h"
#include "riscos/quillon/tests/path_test_support.h"

using namespace path_test;

namespace {

constexpr int32_t P = kPixel;

class TextRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* root = std::getenv("KORVANE_SOURCE_DIR");
    std::string font =
        std::string(root ? root : "../../..") + "/platform/gdi/tests/data/DejaVuSans.ttf";
    ASSERT_EQ(AddFontResourceExA(font.c_str(), FR_PRIVATE, nullptr), 1);
  }
  void SetUp() override { ASSERT_TRUE(Quillon_IsBound()); }
  void TearDown() override { Draw_SetColourMapping(kDrawMapNone, 0); }
  // A diagram whose font 1 is the test face.
  static Diagram WithFont() {
    Diagram d;
    d.AddWinFontTable({{1, "DejaVu Sans"}});
    return d;
  }
};

TEST_F(TextRender, TextIsStretchedToItsBox) {
  struct Case {
    int box_pixels;
  };
  // Natural width of "Hello" at this size is near 60 pixels: one wider box, one narrower.
  const Case cases[] = {{150}, {40}};
  for (const Case& c : cases) {
    Diagram d = WithFont();
    d.AddText(kRedWord, 1, 24 * P, 24 * P, 20 * P, 50 * P, "Hello", 20 * P,
              (20 + c.box_pixels) * P);
    Surface s(250, 80);
    ASSERT_TRUE(Render(d, s)) << c.box_pixels;
    int ink[4];
    ASSERT_TRUE(s.Ink(ink)) << c.box_pixels;
    // The first letter's side bearing stretches with the text.
    EXPECT_GE(ink[0], 20) << c.box_pixels;
    EXPECT_LE(ink[0], 28) << c.box_pixels;
    EXPECT_NEAR(ink[2], 20 + c.box_pixels, 0.1 * c.box_pixels + 3) << c.box_pixels;
    EXPECT_EQ(ink[3], 50) << "the base line is at y = 50";
  }
}

TEST_F(TextRender, AHugeBoxIsFittedWithoutSteppingThroughEveryWidth) {
  Diagram d = WithFont();
  d.AddText(kRedWord, 1, 24 * P, 24 * P, 0, 50 * P, "Hi", 0, 8000000 * P);
  Surface s(100, 80);
  EXPECT_TRUE(Render(d, s));
}

// The fitting measures a few widths however far the box is from the first guess: doubling
// or halving to bracket the target, then bisecting, each at most once per bit of the widest
// font's width.
TEST(TextFit, AFitMeasuresFewWidthsHoweverFarTheTargetLies) {
  struct Case {
    const char* what;
    int32_t guess, target, magnitude;
  };
  constexpr int32_t kPerWidth = 7;  // the extent of a text whose extent grows with its width
  const Case cases[] = {
      {"a huge box", 1, 2000000000, kDrawWidestFont},
      {"a box far narrower than the guess", kDrawWidestFont, 10, 1},
      {"a box between two widths", 3, 1000 * kPerWidth + 3, 1000},
      {"a box one width fills", 20000, 12345 * kPerWidth, 12345},
  };
  for (const Case& c : cases) {
    int measured = 0;
    const DrawWidthFit fit = DrawFitWidth(c.guess, c.target, [&](int32_t m) {
      ++measured;
      return m * kPerWidth;
    });
    EXPECT_EQ(fit.magnitude, c.magnitude) << c.what;
    EXPECT_EQ(fit.extent, c.magnitude * kPerWidth) << c.what;
    EXPECT_LE(measured, 2 * 16 + 2) << c.what;
  }
}

TEST_F(TextRender, InvisibleTextIsNeverDrawn) {
  Diagram d = WithFont();
  d.AddText(kDrawNone, 1, 24 * P, 24 * P, 10 * P, 50 * P, "Hello", 10 * P, 100 * P);
  Draw_SetColourMapping(kDrawMapDrawTransparent, 0);
  Surface s(150, 80);
  ASSERT_TRUE(Render(d, s));
  int ink[4];
  EXPECT_FALSE(s.Ink(ink));
}

TEST_F(TextRender, TransformedTextTurnsByItsMatrix) {
  Diagram d = WithFont();
  const DrawTransform quarter{0, 0x10000, -0x10000, 0, 0, 0};  // 90 degrees
  d.AddTransformedText(quarter, kBlueWord, 1, 24 * P, 24 * P, 40 * P, 150 * P, "HHHHH");
  Surface s(100, 200);
  ASSERT_TRUE(Render(d, s));
  int ink[4];
  ASSERT_TRUE(s.Ink(ink));
  EXPECT_GT(ink[3] - ink[1], 3 * (ink[2] - ink[0]));
  EXPECT_LE(ink[3], 151);
}

TEST_F(TextRender, FontsComeFromTheWindowsFontTable) {
  Diagram d;
  d.AddWinFontTable({{1, "First"}, {2, "Other"}, {1, "Second"}});
  Held held(d.bytes());
  ASSERT_TRUE(Draw_SetFontTables(held.get()));
  DrawText_SetFontTablePointers(GlobalLock(held.get()->handle));
  LOGFONTA f;
  Draw_GetLogFont(1, &f);
  EXPECT_STREQ(f.lfFaceName, "Second") << "the last entry with the number wins";
  Draw_GetLogFont(2, &f);
  EXPECT_STREQ(f.lfFaceName, "Other");
  Draw_GetLogFont(7, &f);
  EXPECT_STREQ(f.lfFaceName, "Modern") << "a number the table lacks";
  EXPECT_EQ(f.lfWeight, 400);
  Draw_GetLogFont(0, &f);
  EXPECT_STREQ(f.lfFaceName, "Modern");
  GlobalUnlock(held.get()->handle);
  DrawText_SetFontTablePointers(nullptr);
}

TEST(TextHelpers, FontSizesComeThroughTheTransform) {
  LOGFONTA f{};
  const DrawTransform half{0x8000, 0, 0, 0x8000, 0, 0};
  EXPECT_EQ(Draw_SetLogFontSize(5120, -10240, &half, &f), -20);
  EXPECT_EQ(f.lfWidth, -10);
  EXPECT_EQ(f.lfHeight, -20);
  EXPECT_DOUBLE_EQ(Draw_GetRiscOSToWindowsTextWidthFactor(), 0.4);
}

TEST_F(TextRender, TextBoxesAreMeasuredAndPathsLeftAlone) {
  Diagram d = WithFont();
  uint32_t text = d.AddText(kRedWord, 1, 24 * 640, 24 * 640, 46080, 46080, "Hello", 46080, 46080);
  uint32_t path = d.AddPath(kRedWord, kDrawNone, 0, 0, {}, {kDrawPathMove, 0, 0, kDrawPathEnd});
  Held held(d.bytes());
  int32_t path_box = held.Word(path + 8);
  ASSERT_TRUE(DrawText_Init());
  EXPECT_TRUE(Draw_SetTextBbox(held.get(), int32_t(text)));
  EXPECT_TRUE(Draw_SetTextBbox(held.get(), int32_t(path)));
  EXPECT_EQ(held.Word(path + 8), path_box);
  int32_t x0 = held.Word(text + 8), y0 = held.Word(text + 12);
  int32_t x1 = held.Word(text + 16), y1 = held.Word(text + 20);
  EXPECT_EQ(x0, 46080);
  EXPECT_GT(x1, x0 + 24 * 640) << "measured on the screen, the text is wider than one letter";
  EXPECT_LT(y0, 46080);
  EXPECT_GT(y1, 46080 + 12 * 640);
  int32_t ends[4];
  Draw_GetTextBaseline(nullptr, held.get(), int32_t(text), nullptr, nullptr, ends);
  EXPECT_EQ(ends[1], 46080);
  EXPECT_EQ(ends[3], 46080);
}

}  // namespace

namespace {

TEST_F(TextRender, MetafileTextIsDrawnAtItsFontSizeUnfitted) {
  Diagram d = WithFont();
  d.AddText(kRedWord, 1, 24 * P, 24 * P, 10 * P, 50 * P, "Hi", 10 * P, 190 * P);
  Held held(d.bytes());
  const int32_t clip[4] = {0, 0, 200, 80};
  HMETAFILE mf = Draw_RenderDiagInMetaFile(held.get(), clip, &kOneToOne);
  ASSERT_TRUE(mf);
  Surface s(200, 80);
  ASSERT_TRUE(PlayMetaFile(s.dc(), mf));
  DeleteMetaFile(mf);
  int ink[4];
  ASSERT_TRUE(s.Ink(ink));
  EXPECT_LT(ink[2] - ink[0], 60) << "not stretched to the 180-pixel box";
  Surface fitted(200, 80);
  ASSERT_TRUE(Render(d, fitted));
  ASSERT_TRUE(fitted.Ink(ink));
  EXPECT_GT(ink[2] - ink[0], 120) << "fitted, it spreads over most of the box";
}

}  // namespace

namespace {

// Texts fitted character by character take the widths of their characters from what the
// render pass has measured before; drawn among texts of the same and of other sizes, each
// lands on the pixels it has when drawn alone, and spans its box.
TEST_F(TextRender, FittedTextIsPlacedAsWhenDrawnAlone) {
  struct Case {
    int size;
    const char* text;
    int box_pixels;
  };
  const Case cases[] = {
      {24, "Hello", 97},          {24, "Hello world", 181},  {24, "llama", 71},
      {18, "Wavy Wavy", 203},     {24, "Hollow", 64},        {31, "Mmm", 90},
      {18, "a, b; c: d.", 120},   {24, "Hello", 131},
  };
  constexpr int kRow = 40;
  const int height = kRow * int(std::size(cases)) + 20;
  auto add = [&](Diagram& d, size_t i) {
    const Case& c = cases[i];
    const int base = kRow * int(i + 1);
    d.AddText(kRedWord, 1, c.size * P, c.size * P, 10 * P, base * P, c.text, 10 * P,
              (10 + c.box_pixels) * P);
  };
  Diagram all = WithFont();
  for (size_t i = 0; i < std::size(cases); ++i) add(all, i);
  Surface together(260, height);
  ASSERT_TRUE(Render(all, together));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    Diagram one = WithFont();
    add(one, i);
    Surface alone(260, height);
    ASSERT_TRUE(Render(one, alone));
    const int top = kRow * int(i + 1) - 30, bottom = top + kRow;
    int differing = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 260; ++x) differing += alone.At(x, y) != together.At(x, y);
    EXPECT_EQ(differing, 0);
    int ink[4];
    ASSERT_TRUE(alone.Ink(ink));
    EXPECT_NEAR(ink[2], 10 + cases[i].box_pixels, 0.1 * cases[i].box_pixels + 3);
  }
}

}  // namespace
