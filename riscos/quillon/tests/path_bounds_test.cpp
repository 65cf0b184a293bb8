// Paths whose outlines would cost far more than they can show: curves reaching far outside
// the surface, dashes by the hundred thousand, outlines of many megabytes. Each must end
// quickly, and clipping the work to the surface must not change a visible pixel.
#include <chrono>
#include <string>
#include <vector>

#include "riscos/quillon/path_thicken.h"
#include "riscos/quillon/tests/path_test_support.h"

using namespace path_test;

namespace {

constexpr int32_t P = kPixel;
using Clock = std::chrono::steady_clock;

class PathBounds : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Quillon_IsBound()); }
};

// A 46080-unit square diagram whose one dashed, 2048 wide path (round joins, square start
// cap, round end cap) has a control point at y = 637574208, as found by fuzzing.
Diagram FarCurveDiagram() {
  Diagram d;
  d.Put(24, 0);
  d.Put(28, 0);
  d.Put(32, 46080);
  d.Put(36, 46080);
  d.AddPath(kDrawNone, kBlueWord, 2048, 0xA5, {0, 2, 3000, 4000},
            {kDrawPathMove, 0, 0, kDrawPathBezier, 10000, 637574208, 30000, -5000, 46080, 46080,
             kDrawPathLine, 0, 46080, kDrawPathEnd});
  return d;
}

// The view that fits the diagram's 46080-unit box into size pixels, y up.
DrawTransform FitView(int size) {
  double scale = size / 46080.0 * 256.0;
  int32_t a = static_cast<int32_t>(scale * 65536.0);
  return {a, 0, 0, -a, 0, static_cast<int32_t>(46080 * scale)};
}

// A guard against the unbounded forms, which took minutes: the bounded ones take under a
// second, and a loaded two-core machine running the sanitizer build with every test program
// at once must stay far inside it.
constexpr auto kQuick = std::chrono::seconds(90);

TEST_F(PathBounds, DashedCurveFarOutsideTheSurfaceRendersQuickly) {
  Diagram d = FarCurveDiagram();
  Surface s(48, 48);
  DrawTransform view = FitView(48);
  DrawError error{};
  auto start = Clock::now();
  BOOL ok = Draw_Render(s.dc(), d.bytes().data(), uint32_t(d.bytes().size()), s.clip(), &view,
                        &error);
  EXPECT_LT(Clock::now() - start, kQuick);
  EXPECT_TRUE(ok) << error.message;
  // The closing line runs along the top edge: its dashes show.
  int ink[4];
  EXPECT_TRUE(s.Ink(ink));
}

TEST_F(PathBounds, DashesBeyondWhatAnObjectCanShowFailOutOfMemory) {
  // Unclipped (a box has no surface): a 2,000,000 unit line in 2-unit steps.
  const std::vector<int32_t> line = {kDrawPathMove, 0, 0, kDrawPathLine, 2000000, 0, kDrawPathEnd};
  const int32_t dash[] = {0, 2, 1, 1};
  int32_t box[4];
  DrawError error{};
  auto start = Clock::now();
  EXPECT_FALSE(Draw_PathBbox(line.data(), 0, 0, dash, nullptr, box, &error));
  EXPECT_LT(Clock::now() - start, kQuick);
  EXPECT_NE(std::string(error.message).find("memory"), std::string::npos) << error.message;

  // A stroke on a surface with the line crossing it keeps only the dashes that show.
  ASSERT_TRUE(DrawPath_Init());
  Surface s(40, 10);
  const std::vector<int32_t> across = {kDrawPathMove, -1000000 * P, 5 * P, kDrawPathLine,
                                       1000000 * P,   5 * P,        kDrawPathEnd};
  const int32_t wide_dash[] = {0, 2, 2 * P, 2 * P};
  HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
  HGDIOBJ old = SelectObject(s.dc(), pen);
  start = Clock::now();
  EXPECT_TRUE(Draw_Stroke(s.dc(), across.data(), 8, &kOneToOne, 720, 0, nullptr, wide_dash, &error))
      << error.message;
  EXPECT_LT(Clock::now() - start, kQuick);
  SelectObject(s.dc(), old);
  DeleteObject(pen);
  DrawPath_End();
  EXPECT_GT(s.Count(kBlue, 0, 5, 40, 6), 10);
  EXPECT_GT(s.Count(kWhite, 0, 5, 40, 6), 10);
}

TEST_F(PathBounds, OutlinesOfManyMegabytesGrowTheirBuffersInLinearTime) {
  // 200,000 bevelled zigzag segments thicken into about 20 MB of polygons.
  std::vector<int32_t> zigzag = {kDrawPathMove, 0, 0};
  for (int32_t i = 1; i <= 200000; ++i) {
    zigzag.insert(zigzag.end(), {kDrawPathLine, i * 512, (i % 2) * 4096});
  }
  zigzag.push_back(kDrawPathEnd);
  DrawJoinCap bevel = kDrawDefaultJoinCap;
  int32_t box[4];
  DrawError error{};
  auto start = Clock::now();
  EXPECT_TRUE(Draw_PathBbox(zigzag.data(), 0, 256, nullptr, &bevel, box, &error)) << error.message;
  EXPECT_LT(Clock::now() - start, kQuick);
  EXPECT_LE(box[0], 0);
  EXPECT_GE(box[2], 200000 * 512);
  EXPECT_GE(box[3], 4096);
}

// The same diagram on a small surface and on a large one that holds all of it: the small
// one's pixels are those of the large one's top-left corner.
TEST_F(PathBounds, ClippingTheOutlineWorkToTheSurfaceKeepsEveryVisiblePixel) {
  struct Case {
    const char* what;
    int32_t width;
    uint32_t style;
    std::vector<int32_t> dash;
    std::vector<int32_t> elements;
  };
  // Both run far (beyond the reach of any mitre) outside the small surface and back.
  const std::vector<int32_t> zigzag = {
      kDrawPathMove, 2 * P,    5 * P,  kDrawPathLine, 900 * P, 35 * P,   kDrawPathLine,
      30 * P,        1000 * P, kDrawPathLine, 1000 * P, 20 * P,  kDrawPathLine, 5 * P,
      38 * P,        kDrawPathLine, 1000 * P, 1000 * P, kDrawPathEnd};
  const std::vector<int32_t> curve = {kDrawPathMove,   5 * P,   30 * P,  kDrawPathBezier,
                                      900 * P,         10 * P,  900 * P, 900 * P,
                                      20 * P,          10 * P,  kDrawPathClose, kDrawPathEnd};
  const uint32_t dashed = kDrawStyleDashed;
  const Case cases[] = {
      {"thin dashes", 0, dashed, {0, 2, 3000, 2000}, zigzag},
      {"wide dashes, mitres, butt caps", 6 * P, dashed, {0, 2, 3000, 2000}, zigzag},
      {"wide dashes, round joins and caps", 6 * P, dashed | 0x1 | 0x14, {500, 2, 2500, 1500},
       zigzag},
      {"wide dashes, triangle caps", 4 * P, dashed | 0x3C | 0x20100000, {0, 2, 4000, 3000},
       zigzag},
      {"solid wide, mitres", 8 * P, 0, {}, zigzag},
      {"dashed closed curve, square caps", 5 * P, dashed | 0x28, {0, 3, 3000, 1000, 2000}, curve},
  };
  for (const Case& c : cases) {
    Diagram d;
    d.AddPath(kDrawNone, kBlueWord, c.width, c.style, c.dash, c.elements);
    Surface small(40, 40), large(1050, 1050);
    ASSERT_TRUE(Render(d, small)) << c.what;
    ASSERT_TRUE(Render(d, large)) << c.what;
    int differ = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) differ += small.At(x, y) != large.At(x, y);
    EXPECT_EQ(differ, 0) << c.what;
    EXPECT_GT(small.Count(kBlue), 20) << c.what;
  }
}

}  // namespace
