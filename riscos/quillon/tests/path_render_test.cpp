// Path objects as drawn: fills, thin and wide outlines, joins, caps, dashes, and the path
// helpers (flattening, transforming, boxes), proven by pixel probes and returned words.
#include <chrono>
#include <vector>

#include "riscos/quillon/path_thicken.h"
#include "riscos/quillon/tests/path_test_support.h"

using namespace path_test;

namespace {

// Coordinates in these tests are written in pixels times P, 256 draw units each, so 10 * P lies on
// the left or top edge of pixel 10.
constexpr int32_t P = kPixel;

// Closed by a close tag, not by a fourth line, so the corner at the first point gets a join and no
// caps. The end tag is the last word; a caller that appends another subpath must remove it first.
std::vector<int32_t> Square(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return {kDrawPathMove, x0, y0, kDrawPathLine,  x1,          y0, kDrawPathLine, x1, y1,
          kDrawPathLine, x0, y1, kDrawPathClose, kDrawPathEnd};
}

// An open path of seven words, so its two ends show the caps.
std::vector<int32_t> Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return {kDrawPathMove, x0, y0, kDrawPathLine, x1, y1, kDrawPathEnd};
}

class PathRender : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Quillon_IsBound()); }
  // The mapping is set apart from the render calls and stays in force after them. Without this
  // reset the group-dash test would leave its flag to the tests that run after it.
  void TearDown() override { Draw_SetColourMapping(kDrawMapNone, 0); }
};

TEST_F(PathRender, FilledRectangleCoversExactlyItsPixels) {
  Diagram d;
  d.AddPath(kRedWord, kDrawNone, 0, 0, {}, Square(10 * P, 10 * P, 50 * P, 40 * P));
  Surface s(60, 60);
  ASSERT_TRUE(Render(d, s));
  // The count over the whole surface and the count inside the rectangle must both be 1200. Equal
  // counts prove that no red pixel lies outside; the exact number proves that none is missing
  // inside.
  EXPECT_EQ(s.Count(kRed), 40 * 30);
  EXPECT_EQ(s.Count(kRed, 10, 10, 50, 40), 40 * 30);
}

TEST_F(PathRender, FillRuleFollowsStyleBitSix) {
  // Two squares drawn the same way round: the even-odd rule leaves the hole.
  std::vector<int32_t> nested = Square(0, 0, 40 * P, 40 * P);
  // Takes off the outer square's end tag so that the inner square is read as a second subpath. The
  // inner square's own end tag then closes the whole path.
  nested.pop_back();
  std::vector<int32_t> inner = Square(10 * P, 10 * P, 30 * P, 30 * P);
  nested.insert(nested.end(), inner.begin(), inner.end());
  struct Case {
    uint32_t style;
    COLORREF centre;
  };
  // The centre lies inside both squares, which turn the same way, so its winding number is 2:
  // filled under the non-zero rule, left out under even-odd because 2 is even. Pixel (5, 5) lies
  // in the outer square alone and is red under both rules.
  const Case cases[] = {{0, kRed}, {kDrawStyleEvenOdd, kWhite}};
  for (const Case& c : cases) {
    Diagram d;
    d.AddPath(kRedWord, kDrawNone, 0, c.style, {}, nested);
    Surface s(50, 50);
    ASSERT_TRUE(Render(d, s));
    EXPECT_EQ(s.At(20, 20), c.centre) << c.style;
    EXPECT_EQ(s.At(5, 5), kRed) << c.style;
  }
}

TEST_F(PathRender, ThinOutlineIsOnePixelPolyline) {
  Diagram d;
  d.AddPath(kDrawNone, kBlueWord, 0, 0, {}, Line(10 * P, 20 * P, 50 * P, 20 * P));
  Surface s(60, 40);
  ASSERT_TRUE(Render(d, s));
  // Row 20 holds as many blue pixels as the whole surface, so the line has not spilled into a
  // second row.
  EXPECT_EQ(s.Count(kBlue, 0, 20, 60, 21), s.Count(kBlue));
  // The line spans 40 pixels; 39 leaves room for one end pixel to be left out.
  EXPECT_GE(s.Count(kBlue), 39);
}

// An outline of many subpaths that cross, touch and run over each other leaves the pixels
// that each subpath leaves drawn as an object of its own, thin or wide.
TEST_F(PathRender, OutlinesOfManySubpathsDrawAsEachAlone) {
  // The subpaths carry no end tag, because they are used twice: strung together into one path, and
  // singly with an end tag added to a copy.
  const std::vector<std::vector<int32_t>> subpaths = {
      {kDrawPathMove, 5 * P, 5 * P, kDrawPathLine, 60 * P, 40 * P, kDrawPathLine, 8 * P, 44 * P,
       kDrawPathLine, 58 * P, 6 * P},
      {kDrawPathMove, 15 * P, 12 * P, kDrawPathLine, 45 * P, 12 * P, kDrawPathLine, 45 * P,
       36 * P, kDrawPathLine, 15 * P, 36 * P, kDrawPathClose},
      {kDrawPathMove, 30 * P, 2 * P, kDrawPathLine, 30 * P, 48 * P},
      {kDrawPathMove, 30 * P, 48 * P, kDrawPathLine, 31 * P, 48 * P, kDrawPathLine, 31 * P,
       20 * P},
  };
  // Width 0 takes the thin outline and 3 * P the thickened one, so both ways of drawing are
  // compared.
  for (int32_t width : {0, 3 * P}) {
    SCOPED_TRACE(width);
    Diagram whole, parts;
    std::vector<int32_t> all;
    for (const auto& sub : subpaths) {
      all.insert(all.end(), sub.begin(), sub.end());
      std::vector<int32_t> alone = sub;
      alone.push_back(kDrawPathEnd);
      parts.AddPath(kDrawNone, kBlueWord, width, 1, {}, alone);
    }
    // One end tag after the last subpath; an end tag between subpaths would cut the joined path
    // short.
    all.push_back(kDrawPathEnd);
    whole.AddPath(kDrawNone, kBlueWord, width, 1, {}, all);
    Surface once(70, 55), each(70, 55);
    ASSERT_TRUE(Render(whole, once));
    ASSERT_TRUE(Render(parts, each));
    int inked = 0;
    for (int y = 0; y < 55; ++y)
      for (int x = 0; x < 70; ++x) {
        ASSERT_EQ(once.At(x, y), each.At(x, y)) << x << "," << y;
        inked += once.At(x, y) != kWhite;
      }
    // Two blank surfaces would also match pixel for pixel, so a minimum of ink is required.
    EXPECT_GT(inked, 150);
  }
}

TEST_F(PathRender, WidthOfAnInchGivesA180PixelBand) {
  Diagram d;
  // 46080 / 256 = 180 pixels of width, 90 to either side of the line at y = 150, which gives rows
  // 60 to 239.
  d.AddPath(kDrawNone, kRedWord, 46080, 0, {}, Line(20 * P, 150 * P, 80 * P, 150 * P));
  Surface s(100, 300);
  ASSERT_TRUE(Render(d, s));
  // The filled band is 180 rows; its one-pixel outline adds the row below it.
  EXPECT_EQ(s.Count(kRed, 50, 60, 51, 240), 180);
  // Counts the full height of the column, so ink anywhere above or below the band would show up
  // here.
  EXPECT_EQ(s.Count(kRed, 50, 0, 51, 300), 181);
  EXPECT_EQ(s.At(50, 59), kWhite);
  EXPECT_EQ(s.At(10, 150), kWhite);  // butt caps end at the end points
  EXPECT_EQ(s.At(21, 150), kRed);
}

// The outline is 20 pixels wide, so it reaches 10 pixels from the path. At the right angle the
// mitre's tip is (110, 90), and the bevel cuts from (100, 90) to (110, 100). The probe lies 6
// pixels out on both axes: 6 + 6 = 12 is beyond the bevel's 10, yet the distance of about 8.5 is
// within the round join's radius of 10.
TEST_F(PathRender, MitreBeyondTheLimitBecomesABevel) {
  struct Case {
    const char* what;
    uint32_t join;
    std::vector<int32_t> path;
    int probe_x, probe_y;  // outside the corner, where only a mitre reaches
    COLORREF expected;
  };
  // Width 20 pixels; a right angle at (100, 100) opening down and to the left.
  const std::vector<int32_t> right_angle = {
      kDrawPathMove, 40 * P,        100 * P, kDrawPathLine, 100 * P,
      100 * P,       kDrawPathLine, 100 * P, 160 * P,       kDrawPathEnd};
  // A hairpin: the tip of its mitre would lie far beyond 180 pixels.
  const std::vector<int32_t> hairpin = {kDrawPathMove, 20 * P,      100 * P,       kDrawPathLine,
                                        100 * P,       100 * P,     kDrawPathLine, 20 * P,
                                        101 * P,       kDrawPathEnd};
  // The hairpin's legs part by 1 pixel in 80, an angle of about 0.0125 radians. Its mitre would
  // reach about 10 / 0.00625 = 1600 pixels, so the probe 15 pixels past the corner stays white
  // only if the join falls back to a bevel.
  const Case cases[] = {
      {"right angle, mitre", 0, right_angle, 106, 94, kRed},
      {"right angle, bevel", 2, right_angle, 106, 94, kWhite},
      {"right angle, round", 1, right_angle, 106, 94, kRed},
      {"hairpin, mitre", 0, hairpin, 115, 100, kWhite},
  };
  for (const Case& c : cases) {
    Diagram d;
    d.AddPath(kDrawNone, kRedWord, 20 * P, c.join, {}, c.path);
    Surface s(300, 200);
    ASSERT_TRUE(Render(d, s)) << c.what;
    EXPECT_EQ(s.At(c.probe_x, c.probe_y), c.expected) << c.what;
    // The first letter of the label selects the expectation: (100, 130) lies on the downward leg
    // of the right angle, but well below the hairpin, whose band ends near y = 111. A new or
    // renamed case must keep to this.
    EXPECT_EQ(s.At(100, 130), c.what[0] == 'r' ? kRed : kWhite) << c.what;
  }
}

TEST_F(PathRender, RoundJoinsRoundEveryCornerOfAClosedSquare) {
  Diagram d;
  // Corners are at 50 and 150, and the half width is 10, so a square corner would reach out to 40
  // and 160.
  d.AddPath(kDrawNone, kRedWord, 20 * P, 1, {}, Square(50 * P, 50 * P, 150 * P, 150 * P));
  Surface s(200, 200);
  ASSERT_TRUE(Render(d, s));
  // Each corner, the first point's included, is rounded: inside the circle but outside
  // the two segment bands is red, the square's far corner is not.
  const int corners[4][2] = {{50, 50}, {150, 50}, {150, 150}, {50, 150}};
  for (auto& c : corners) {
    // Signs that point away from the square's centre, so the same offsets probe outwards at all
    // four corners.
    int ox = c[0] == 50 ? -1 : 1, oy = c[1] == 50 ? -1 : 1;
    // Six pixels out on both axes is about 8.5 from the corner, inside the radius of 10. Nine
    // pixels out is about 12.7: outside the circle, but still inside the square corner that a
    // mitre would fill.
    EXPECT_EQ(s.At(c[0] + ox * 6, c[1] + oy * 6), kRed) << c[0] << "," << c[1];
    EXPECT_EQ(s.At(c[0] + ox * 9, c[1] + oy * 9), kWhite) << c[0] << "," << c[1];
  }
}

TEST_F(PathRender, CapsFollowTheStyleWord) {
  struct Case {
    const char* what;
    uint32_t style;
    int probe_x;  // left of the start point at x = 50
    COLORREF expected;
  };
  const uint32_t start_round = 1u << kDrawStyleStartCapShift;
  const uint32_t start_square = 2u << kDrawStyleStartCapShift;
  // The two upper bytes hold the triangle's size in sixteenths of the line width, so 16 and 16
  // stand for one full width each.
  const uint32_t start_triangle = (3u << kDrawStyleStartCapShift) | (16u << 16) | (16u << 24);
  const Case cases[] = {
      {"butt", 0, 47, kWhite},
      {"round", start_round, 44, kRed},
      {"square", start_square, 42, kRed},
      {"square ends at half the width", start_square, 38, kWhite},
      {"triangle reaches one width", start_triangle, 33, kRed},
  };
  for (const Case& c : cases) {
    Diagram d;
    d.AddPath(kDrawNone, kRedWord, 20 * P, c.style, {}, Line(50 * P, 100 * P, 150 * P, 100 * P));
    Surface s(200, 200);
    ASSERT_TRUE(Render(d, s)) << c.what;
    EXPECT_EQ(s.At(c.probe_x, 100), c.expected) << c.what;
    // Eight pixels past the end at x = 150 would be inside a round, square or triangle cap, so
    // white here proves that the start cap's bits do not leak into the end cap.
    EXPECT_EQ(s.At(158, 100), kWhite) << c.what << ": the end cap is butt";
  }
}

TEST_F(PathRender, DashPatternIsHonoured) {
  struct Case {
    const char* what;
    // The words as they stand in the object: start offset, number of elements, then the element
    // lengths in draw units.
    std::vector<int32_t> dash;
    std::vector<int> drawn, gaps;  // pixel x along the line
  };
  // The probes keep clear of the dash edges. In the plain case the dashes cover about 0 to 11.7
  // and 27.3 to 39.1 pixels. The offset case is solid to 3.9, dashed on to 15.6 and empty until
  // 31.3. In the odd case three lengths of 10 pixels make drawn, gap, drawn, and the next cycle
  // starts drawn again at 30.
  const Case cases[] = {
      // 3000 units (11.7 px) drawn, 4000 (15.6 px) left, and so on.
      {"plain", {0, 2, 3000, 4000}, {1, 10, 29, 37}, {14, 25, 42}},
      // The first 1000 units are solid before the first dash.
      {"start offset", {1000, 2, 3000, 4000}, {1, 14}, {17, 29}},
      // Three elements: 0 and 2 drawn, then 0 again at the start of the next cycle.
      {"odd count", {0, 3, 2560, 2560, 2560}, {2, 22, 32}, {12}},
  };
  for (const Case& c : cases) {
    Diagram d;
    d.AddPath(kDrawNone, kBlueWord, 0, kDrawStyleDashed, c.dash, Line(0, 10 * P, 100 * P, 10 * P));
    Surface s(110, 20);
    ASSERT_TRUE(Render(d, s)) << c.what;
    for (int x : c.drawn) EXPECT_EQ(s.At(x, 10), kBlue) << c.what << " at " << x;
    for (int x : c.gaps) EXPECT_EQ(s.At(x, 10), kWhite) << c.what << " at " << x;
  }
}

// A pattern without positive length cannot move along the line, so a dashing loop that trusted it
// would not get to the end. The expected result is a solid line.
TEST_F(PathRender, DashesThatCoverNothingDrawTheLineSolidAtOnce) {
  struct Case {
    const char* what;
    std::vector<int32_t> dash;
  };
  const Case cases[] = {
      {"no elements", {0, 0}},
      {"all zero", {0, 2, 0, 0}},
      {"negative", {0, 2, -5000, -5000}},
  };
  for (const Case& c : cases) {
    Diagram d;
    d.AddPath(kDrawNone, kBlueWord, 0, kDrawStyleDashed, c.dash, Line(0, 10 * P, 100 * P, 10 * P));
    Surface s(110, 20);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Render(d, s)) << c.what;
    // A guard against walking the line in steps of next to nothing; drawn solid, it takes a
    // millisecond.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << c.what;
    // All the ink is in row 10, and at least 99 of the line's 100 pixels are there, so no gap was
    // left.
    EXPECT_EQ(s.Count(kBlue, 0, 10, 110, 11), s.Count(kBlue)) << c.what;
    EXPECT_GE(s.Count(kBlue), 99) << c.what;
  }
  // A pattern that scales to nothing under a tiny transform.
  ASSERT_TRUE(DrawPath_Init());
  Surface s(110, 20);
  std::vector<int32_t> line = Line(0, 10 * P, 100 * P, 10 * P);
  const int32_t dash[] = {0, 2, 3000, 4000};
  // The matrix is 16.16 fixed point, so an x scale of 1 means 1/65536: the 3000-unit dash shrinks
  // to about 0.05 units and the 25600-unit line to about 0.4. Only success is asked for, as
  // nothing measurable is left to probe.
  const DrawTransform tiny{1, 0, 0, 0x10000, 0, 0};
  HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
  // The old pen goes back before DeleteObject, since a GDI object must not be deleted while it is
  // selected into a device context.
  HGDIOBJ old = SelectObject(s.dc(), pen);
  DrawError error{};
  EXPECT_TRUE(Draw_Stroke(s.dc(), line.data(), 8, &tiny, 720, 0, nullptr, dash, &error));
  SelectObject(s.dc(), old);
  DeleteObject(pen);
  DrawPath_End();
}

TEST_F(PathRender, GroupDashFlagDashesPathsInsideGroups) {
  Diagram d;
  // Nine header words come before the group's contents: tag, size, the four box words and three
  // more.
  std::vector<int32_t> group = {
      kDrawGroup,    0,          INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2,
      INT32_MAX / 2, 0x20202020, 0x20202020,    0x20202020};
  std::vector<int32_t> path = {kDrawPath,
                               0,
                               INT32_MIN / 2,
                               INT32_MIN / 2,
                               INT32_MAX / 2,
                               INT32_MAX / 2,
                               -1,
                               int32_t(kBlueWord),
                               0,
                               0};
  std::vector<int32_t> line = Line(0, 10 * P, 100 * P, 10 * P);
  path.insert(path.end(), line.begin(), line.end());
  // Add fills in the size of the outermost object only, so the path inside the group needs its own
  // size here, counted after its elements have been appended.
  path[1] = int32_t(path.size() * 4);
  group.insert(group.end(), path.begin(), path.end());
  d.Add(group);
  Surface plain(110, 20), dashed(110, 20);
  ASSERT_TRUE(Render(d, plain));
  EXPECT_EQ(plain.At(20, 10), kBlue);
  // The same diagram is drawn twice and only this flag changes, so the gap at x = 20 comes from
  // the mapping and not from the path's style word, which is 0.
  Draw_SetColourMapping(kDrawMapGroupDash, 0);
  ASSERT_TRUE(Render(d, dashed));
  EXPECT_EQ(dashed.At(5, 10), kBlue);
  EXPECT_EQ(dashed.At(20, 10), kWhite);
}

TEST_F(PathRender, PathWithAnUnknownTagIsDrawnUpToIt) {
  Diagram d;
  // The bare 4 stands where a tag is expected. The line to x = 40 before it must appear, the one
  // to x = 90 after it must not, and the render still succeeds.
  d.AddPath(kDrawNone, kBlueWord, 0, 0, {},
            {kDrawPathMove, 0, 10 * P, kDrawPathLine, 40 * P, 10 * P, 4, kDrawPathLine, 90 * P,
             10 * P, kDrawPathEnd});
  Surface s(100, 20);
  ASSERT_TRUE(Render(d, s));
  EXPECT_EQ(s.At(20, 10), kBlue);
  EXPECT_EQ(s.At(60, 10), kWhite);
}

TEST_F(PathRender, PathWithoutAnEndTagStopsAtItsObject) {
  // The elements run to the object's end; the next object's words are never read as points.
  Diagram d;
  d.AddPath(kDrawNone, kBlueWord, 0, 0, {},
            {kDrawPathMove, 0, 10 * P, kDrawPathLine, 40 * P, 10 * P});
  // A second object placed straight after the unfinished path, so that there are words to run into
  // if the reader ignored the first object's size.
  d.AddPath(kDrawNone, kDrawNone, 0, 0, {}, {kDrawPathEnd});
  Surface s(100, 20);
  ASSERT_TRUE(Render(d, s));
  EXPECT_EQ(s.At(20, 10), kBlue);
  EXPECT_EQ(s.At(60, 10), kWhite);
}

TEST(PathHelpers, HeaderSizeCountsTheDashPattern) {
  int32_t plain[11] = {kDrawPath, 44, 0, 0, 0, 0, -1, 0, 0, 0, kDrawPathEnd};
  // Ten words of 4 bytes: tag, size, four box words, fill, outline, width and style. The result is
  // the offset at which the path elements start.
  EXPECT_EQ(Path_HeaderSize(plain), 40);
  int32_t dashed[14] = {
      kDrawPath, 56, 0,    0,   0,
      0,         -1, 0,    0,   int32_t(kDrawStyleDashed | (16u << 16) | (16u << 24)),
      0,         2,  3000, 4000};
  // The dashed style adds the offset, the count and two elements to the ten words: 14 * 4 = 56.
  EXPECT_EQ(Path_HeaderSize(dashed), 56);
}

TEST(PathHelpers, FlattenTurnsCurvesIntoLines) {
  const int32_t curve[] = {kDrawPathMove, 0,     0, kDrawPathBezier, 0, 25600, 25600,
                           25600,         25600, 0, kDrawPathEnd};
  // With no output pointer the call writes nothing and returns the bytes the result would take.
  // The test uses this to compare tolerances and then to size its buffer.
  int32_t coarse_bytes = Draw_FlattenPath(curve, nullptr, 0, 0);  // 0 uses 720
  int32_t fine_bytes = Draw_FlattenPath(curve, nullptr, 1, 0);    // 1 uses 3
  EXPECT_GT(fine_bytes, coarse_bytes);
  std::vector<int32_t> out(size_t(fine_bytes) / 4);
  // The call gets the address of this pointer, so the result is read through out and not through
  // p.
  int32_t* p = out.data();
  ASSERT_EQ(Draw_FlattenPath(curve, &p, 1, 0), fine_bytes);
  EXPECT_EQ(out[0], kDrawPathMove);
  EXPECT_EQ(out.back(), kDrawPathEnd);
  // The path ends with line, x, y, end, so the end point's x and y are the third and second words
  // from the back.
  EXPECT_EQ(out[out.size() - 3], 25600);  // the last line ends on the curve's end point
  EXPECT_EQ(out[out.size() - 2], 0);
  // After the move's three words the result is made of three-word lines; the bound stops the walk
  // before the single end word.
  for (size_t i = 3; i + 1 < out.size(); i += 3) EXPECT_EQ(out[i], kDrawPathLine);
}

TEST(PathHelpers, FlattenRefusesUnknownTagsAndClosesOnRequest) {
  const int32_t bad[] = {kDrawPathMove, 0, 0, 4, kDrawPathEnd};
  int32_t out[8] = {-1, -1};
  int32_t* p = out;
  // The unknown tag gives up the whole path, the valid move included: 4 bytes are one word, the
  // end tag.
  EXPECT_EQ(Draw_FlattenPath(bad, &p, 4, 0), 4);
  EXPECT_EQ(out[0], kDrawPathEnd);
  const int32_t open[] = {kDrawPathMove, 0,  0, kDrawPathLine, 10, 0, kDrawPathMove, 0, 5,
                          kDrawPathLine, 10, 5, kDrawPathEnd};
  int32_t closed[32];
  p = closed;
  // The flag adds a close tag to both open subpaths, before the next move and before the end, so
  // 13 words become 15.
  int32_t bytes = Draw_FlattenPath(open, &p, 4, 0x08000000u);
  std::vector<int32_t> expected = {kDrawPathMove, 0, 0, kDrawPathLine, 10, 0, kDrawPathClose,
                                   kDrawPathMove, 0, 5, kDrawPathLine, 10, 5, kDrawPathClose,
                                   kDrawPathEnd};
  ASSERT_EQ(bytes, int32_t(expected.size() * 4));
  EXPECT_EQ(std::vector<int32_t>(closed, closed + expected.size()), expected);
}

TEST(PathHelpers, TransformPathStopsAtAnUnknownTag) {
  int32_t path[] = {kDrawPathMove, 1, 2, kDrawPathLine, 3, 4, 9, 5, 6, kDrawPathEnd};
  // Scales by two in 16.16 fixed point and then adds 10 to x, so point (1, 2) becomes (1 * 2 + 10,
  // 2 * 2) = (12, 4).
  const DrawTransform twice{0x20000, 0, 0, 0x20000, 10, 0};
  int32_t out[10] = {};
  // The result is the number of words before the unknown tag: two elements of three words.
  EXPECT_EQ(Draw_TransformPath(path, out, &twice), 6);
  EXPECT_EQ(out[1], 12);
  EXPECT_EQ(out[2], 4);
  EXPECT_EQ(out[6], 0);
  // Runs on the same array after the call above, which wrote to out and left path[6] at 9. The 0
  // found there afterwards shows that the unknown tag was overwritten, which cuts the path at that
  // place.
  EXPECT_EQ(Draw_TransformPath(path, nullptr, nullptr), 6);  // in place, identity
  EXPECT_EQ(path[6], 0);
}

TEST(PathHelpers, BoxesIncludeTheThickenedOutline) {
  const int32_t line[] = {kDrawPathMove, 1000, 2000, kDrawPathLine, 5000, 2000, kDrawPathEnd};
  int32_t box[4];
  DrawError error{};
  // With width 0 the box holds just the points, so a flat line gives a box without height.
  ASSERT_TRUE(Draw_PathBbox(line, 0, 0, nullptr, nullptr, box, &error));
  EXPECT_EQ(box[0], 1000);
  EXPECT_EQ(box[1], 2000);
  EXPECT_EQ(box[2], 5000);
  EXPECT_EQ(box[3], 2000);
  DrawJoinCap butt{2, 0, 0, 0, 46080, 16, 16};
  // Half of 800 goes to either side, 2000 - 400 and 2000 + 400, while a butt cap leaves x at 1000.
  ASSERT_TRUE(Draw_PathBbox(line, 0, 800, nullptr, &butt, box, &error));
  EXPECT_EQ(box[0], 1000);
  EXPECT_EQ(box[1], 1600);
  EXPECT_EQ(box[3], 2400);
  // Triangle caps of 16/16 reach one full width beyond the end and to each side.
  DrawJoinCap triangles{2, 3, 3, 0, 46080, 16, 16};
  ASSERT_TRUE(Draw_PathBbox(line, 0, 800, nullptr, &triangles, box, &error));
  EXPECT_EQ(box[0], 200);
  EXPECT_EQ(box[2], 5800);
  EXPECT_EQ(box[1], 1200);
  EXPECT_EQ(box[3], 2800);
}

TEST(PathHelpers, SetPathBboxStoresTheBoxInTheObject) {
  Diagram d;
  uint32_t at = d.AddPath(kRedWord, kDrawNone, 0, 0, {}, Square(100, 200, 300, 400));
  std::vector<uint8_t> bytes = d.bytes();
  // AddPath stored a box that covers everything, so the four small values checked below can only
  // come from this call.
  ASSERT_TRUE(Draw_SetPathBbox(bytes.data() + at));
  int32_t box[4];
  // The box follows the tag and size words, hence 8 bytes into the object.
  std::memcpy(box, bytes.data() + at + 8, sizeof box);
  EXPECT_EQ(box[0], 100);
  EXPECT_EQ(box[1], 200);
  EXPECT_EQ(box[2], 300);
  EXPECT_EQ(box[3], 400);
}

TEST(PathHelpers, StrokeUsesTheCallersPenAndBrush) {
  ASSERT_TRUE(DrawPath_Init());
  Surface s(60, 60);
  std::vector<int32_t> square = Square(10 * P, 10 * P, 50 * P, 50 * P);
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(s.dc(), brush);
  DrawError error{};
  EXPECT_TRUE(Draw_Stroke(s.dc(), square.data(), 0x20, nullptr, 720, 0, nullptr, nullptr, &error));
  // 40 * 40 pixels, all in the brush's colour; an outline in another colour over the edge would
  // lower the count.
  EXPECT_EQ(s.Count(kRed), 1600);
  EXPECT_TRUE(Draw_Stroke(s.dc(), square.data(), 0, nullptr, 720, 0, nullptr, nullptr, &error));
  SelectObject(s.dc(), old);
  DeleteObject(brush);
  DrawPath_End();
}

}  // namespace

namespace {

TEST_F(PathRender, RandomPathWordsNeverReadOutsideTheirObject) {
  // Each diagram ends with the path object, in a block of exactly its size: a read past
  // the object is a read past the block.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The lowest bits of such a generator repeat after short cycles, so they are dropped before
    // the modulo operations use the value.
    return seed >> 8;
  };
  const int32_t tags[] = {
      kDrawPathEnd, kDrawPathMove, kDrawPathClose, kDrawPathBezier, kDrawPathLine, 3, 7};
  for (int round = 0; round < 150; ++round) {
    std::vector<int32_t> elements;
    int n = int(next() % 40);
    for (int i = 0; i < n; ++i) {
      elements.push_back(tags[next() % 7]);
      // Zero to three coordinates whatever the tag, so elements are often too short or too long
      // and following tags get read as coordinates.
      int coords = int(next() % 4);
      for (int k = 0; k < coords; ++k) elements.push_back(int32_t(next() % 200000) - 50000);
    }
    // Clears bits 8 to 15 and leaves the join, cap, fill rule, dash and triangle size bits random.
    uint32_t style = next() & 0xFFFF00FFu;
    std::vector<int32_t> dash;
    // The dash words must be there exactly when the style has the dash bit, since that bit decides
    // where the elements start.
    if (style & kDrawStyleDashed) {
      int count = int(next() % 4);
      dash = {int32_t(next() % 5000), count};
      for (int k = 0; k < count; ++k) dash.push_back(int32_t(next() % 6000) + 500);
    }
    Diagram d;
    d.AddPath(kRedWord, kBlueWord, int32_t(next() % 6000), style, dash, elements);
    Surface s(64, 64);
    DrawError error{};
    // The result is ignored: random words may render or fail, and both are acceptable.
    Render(d, s, &error);
    // Leaves out the 40-byte diagram header, so the path object stands alone in a block of its own
    // length for the box call.
    std::vector<uint8_t> object(d.bytes().begin() + 40, d.bytes().end());
    Draw_SetPathBbox(object.data());
  }
}

}  // namespace

namespace {

TEST(PathHelpers, CurvesFlattenInBoundedStepsWhateverTheTolerance) {
  // Two coordinates of 2000000000 add up to more than a 32-bit integer holds, so halving this
  // curve also tries the midpoint arithmetic.
  const int32_t curve[] = {kDrawPathMove, 0,          0, kDrawPathBezier, 0, 2000000000, 2000000000,
                           2000000000,    2000000000, 0, kDrawPathEnd};
  for (int32_t tolerance : {-7, 1}) {
    int32_t bytes = Draw_FlattenPath(curve, nullptr, tolerance, 0);
    // A move and an end tag take 16 bytes, so more than that means at least one line; the upper
    // limit equals 70000 lines of 12 bytes.
    EXPECT_GT(bytes, 16) << tolerance;
    EXPECT_LT(bytes, 12 * 70000) << tolerance;
  }
  // A curve too small to halve cleanly is still finished.
  const int32_t tiny[] = {kDrawPathMove, 0, 0, kDrawPathBezier, 1, 1, 1, 1, 1, 1, kDrawPathEnd};
  EXPECT_GT(Draw_FlattenPath(tiny, nullptr, 1, 0), 0);
}

}  // namespace

namespace {

TEST(PathHelpers, StrokeThickensWithTheCallersJoinsAndCaps) {
  ASSERT_TRUE(DrawPath_Init());
  Surface s(100, 60);
  std::vector<int32_t> line = Line(20 * P, 30 * P, 80 * P, 30 * P);
  HBRUSH brush = CreateSolidBrush(kBlue);
  HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
  // Brush and pen have the same blue, so the probes need not tell the filled band from the outline
  // around it.
  HGDIOBJ old_brush = SelectObject(s.dc(), brush);
  HGDIOBJ old_pen = SelectObject(s.dc(), pen);
  DrawJoinCap square{2, 2, 2, 0, 46080, 16, 16};
  DrawError error{};
  ASSERT_TRUE(Draw_Stroke(s.dc(), line.data(), 8, nullptr, 720, 10 * P, &square, nullptr, &error));
  // Square caps reach half the width beyond each end; the band is 10 pixels high.
  EXPECT_EQ(s.At(16, 30), kBlue);
  // Half of the 10-pixel width is 5, so the caps end at x = 15 and x = 85 and the band covers y
  // from 25 to 35. The probes sit a little inside and outside these edges.
  EXPECT_EQ(s.At(83, 30), kBlue);
  EXPECT_EQ(s.At(13, 30), kWhite);
  EXPECT_EQ(s.At(50, 26), kBlue);
  EXPECT_EQ(s.At(50, 22), kWhite);
  SelectObject(s.dc(), old_brush);
  SelectObject(s.dc(), old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
  DrawPath_End();
}

}  // namespace
