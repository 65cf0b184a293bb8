// Attribute value syntaxes of the SVG converter: colours, lengths, transforms, path data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/svg/vellum_internal.h"

namespace {

// A row whose expected value is the start value says that the parser must leave the caller's
// variable alone. The other rows give red, green and blue as 0xRRGGBB.
struct ColourCase {
  const char* text;
  uint32_t expected;
};

TEST(SvgValues, ColourTextsGiveTheirValues) {
  const uint32_t kStart = 0x123456;
  // A percentage is taken of 255 and cut, not rounded: 50% is 127.5 and gives 0x7F.
  const ColourCase cases[] = {
      {"#f80", 0xFF8800},
      {"#00ff7f", 0x00FF7F},
      {"rgb(255,0,0)", 0xFF0000},
      {"rgb(0, 128, 0)", 0x008000},
      {"rgb(100%,50%,0%)", 0xFF7F00},
      {"red", 0xFF0000},
      {"lightgoldenrodyellow", 0xFAFAD2},
      {"none", VELLUM_TRANSPARENT},
      {"Red", kStart},  // keywords are case-sensitive
      {"#f8", kStart},  // neither three nor six digits
      {"#ggg", kStart},
      {"url(gradient)", kStart},  // a url without "#" names nothing
      // Channels outside 0..255 are pinned rather than spilling into the next channel.
      {"rgb(300,-5,0)", 0xFF0000},
      {"rgb(0,256,0)", 0x00FF00},
      {"rgb(150%,-10%,50%)", 0xFF007F},
  };
  for (const auto& c : cases) {
    // Set anew for each row, or a refused text would show the colour of the row before it.
    uint32_t colour = kStart;
    vellum_parse_colour(c.text, &colour, nullptr);
    EXPECT_EQ(colour, c.expected) << c.text;
  }
}

// The reference is the whole that a percentage is taken of, so 50% of 200 is 100.
struct LengthCase {
  const char* text;
  int32_t reference;
  float expected;
};

TEST(SvgValues, LengthsConvertTheirUnits) {
  // An inch is 90 units and the other absolute units follow from it: 4pt is 4 * 90 / 72 = 5, 1pc
  // is 90 / 6 = 15, 1cm is 90 / 2.54. One em is 20 and one ex is 10. An exponent, an unknown unit
  // and an empty text give 0.
  const LengthCase cases[] = {
      {"12", 0, 12},         {"12px", 0, 12}, {"50%", 200, 100},
      {"1in", 0, 90},        {"2em", 0, 40},  {"2ex", 0, 20},
      {"4pt", 0, 5},         {"1pc", 0, 15},  {"1mm", 0, 3.543307f},
      {"1cm", 0, 35.43307f}, {"1e2", 0, 0},   {"3furlongs", 0, 0},
      {"-2.5", 0, -2.5f},    {"", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(vellum_parse_length(c.text, c.reference), c.expected) << c.text;
}

struct Point {
  float x, y;
};

Point Map(const char* transform, Point p) {
  // Starts as the identity, so without any readable term the point maps to itself.
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  vellum_parse_transform(transform, &a, &b, &c, &d, &e, &f);
  return {a * p.x + c * p.y + e, b * p.x + d * p.y + f};
}

struct TransformCase {
  const char* text;
  Point in, out;
};

TEST(SvgValues, TransformListsMapPoints) {
  // The rightmost term acts on the point first: scale(2) takes (1,1) to (2,2), then translate
  // gives (12,22). A rotation with three numbers turns about the given centre: (20,10) lies 10 to
  // the right of (10,10) and ends 10 below it, at (10,20).
  const TransformCase cases[] = {
      {"translate(10,20) scale(2)", {1, 1}, {12, 22}},
      {"rotate(90)", {1, 0}, {0, 1}},
      {"rotate(90 10 10)", {20, 10}, {10, 20}},
      {"rotate (90, 10, 10)", {20, 10}, {10, 20}},
      {"translate(7)", {0, 0}, {7, 0}},
      {"scale(2 3)", {1, 1}, {2, 3}},
      {"skewX(45)", {0, 1}, {1, 1}},
      {"skewY(45)", {1, 0}, {1, 1}},
      {"matrix(1 0 0 1 5 6)", {1, 1}, {6, 7}},
      // The list ends at the first term it cannot read; what came before stays.
      {"translate(5,0) wobble(3) scale(10)", {1, 1}, {6, 1}},
  };
  for (const auto& c : cases) {
    Point p = Map(c.text, c.in);
    // The sine and cosine of 90 degrees are not exact in floating point, hence the tolerance.
    EXPECT_NEAR(p.x, c.out.x, 1e-4) << c.text;
    EXPECT_NEAR(p.y, c.out.y, 1e-4) << c.text;
  }
}

// The parser hands over an array that the caller must release with free, so it is copied first.
// The length counts floats, not commands.
std::vector<float> Path(const char* d) {
  float* path = nullptr;
  uint32_t length = 0;
  EXPECT_EQ(vellum_parse_path_data(d, &path, &length), VELLUM_OK) << d;
  std::vector<float> v(path, path + length);
  std::free(path);
  return v;
}

// Command codes and coordinates share one flat float array, so the codes are floats too.
constexpr float M = VELLUM_PATH_MOVE, Z = VELLUM_PATH_CLOSE, L = VELLUM_PATH_LINE,
                C = VELLUM_PATH_BEZIER;

struct PathCase {
  const char* d;
  std::vector<float> expected;
};

TEST(SvgValues, PathDataBecomesMovesLinesAndCubics) {
  // A quadratic becomes a cubic whose control points lie two thirds of the way from each end to
  // the old control point. From (0,0) towards (10,10) that is 20/3; from (20,0) it is x = 20 -
  // 20/3 = 40/3.
  const float third = 20.0f / 3, two_thirds = 40.0f / 3;
  // The short forms mirror the last control point about the current point: (10,10) about (20,0)
  // gives (30,-10) for "t", and (3,4) about (5,6) gives (7,8) for "S". An arc becomes a straight
  // line to its end point.
  const PathCase cases[] = {
      {"M10 10 h5 5", {M, 10, 10, L, 15, 10, L, 20, 10}},
      {"M0,0 L10,0 20,5", {M, 0, 0, L, 10, 0, L, 20, 5}},
      {"m1 1 2 2", {M, 1, 1, L, 3, 3}},
      {"M0 0 V 4 v 1", {M, 0, 0, L, 0, 4, L, 0, 5}},
      {"M0 0 Q 10 10 20 0", {M, 0, 0, C, third, third, two_thirds, third, 20, 0}},
      {"M0 0 q 10 10 20 0 t 20 0",
       {M, 0, 0, C, third, third, two_thirds, third, 20, 0, C, 20 + third, -third, 20 + two_thirds,
        -third, 40, 0}},
      {"M0 0 C 1 2 3 4 5 6 S 9 9 10 10", {M, 0, 0, C, 1, 2, 3, 4, 5, 6, C, 7, 8, 9, 9, 10, 10}},
      {"M0 0 A 5 5 0 0 1 10 0", {M, 0, 0, L, 10, 0}},
      // each arc flag is one character, so flags may run into the next number
      {"M0 0 a5 5 0 105 5", {M, 0, 0, L, 5, 5}},
      {"M0 0 a5 5 0 115 5", {M, 0, 0, L, 5, 5}},
      {"M0 0 a1 1 0 00 2 2 1 1 0 012 3", {M, 0, 0, L, 2, 2, L, 4, 5}},
      {"M0 0 A5,5,0,1,0,10,0", {M, 0, 0, L, 10, 0}},
      {"M0 0 a5 5 0 2 0 5 5", {M, 0, 0}},
      {"M0 0 L 10 0 Z l 5 5", {M, 0, 0, L, 10, 0, Z, L, 15, 5}},
      {"M0 0 L 10 10 X 5", {M, 0, 0, L, 10, 10}},
      {"M 30 40 L 110 160 L 150#80", {M, 30, 40, L, 110, 160}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<float> got = Path(c.d);
    // Must hold before the loop, which indexes the expected values by the size of the result.
    ASSERT_EQ(got.size(), c.expected.size()) << c.d;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.expected[i], 1e-3) << c.d << " @" << i;
  }
}

TEST(SvgValues, PathDataArrayGrowsBeyondTheTextLength) {
  // A "T" group yields 7 floats from 4 characters: the array must grow past the text.
  std::string d = "M0 0";
  for (int i = 0; i < 5000; ++i) d += "T1 1";
  std::vector<float> got = Path(d.c_str());
  // Three floats for the move and seven for each group make 35003 floats from a text of 20004
  // characters.
  ASSERT_EQ(got.size(), 3u + 7u * 5000u);
  EXPECT_EQ(got[3], C);
  EXPECT_EQ(got.back(), 1.0f);
}

}  // namespace
