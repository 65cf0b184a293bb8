// Font records and what a font chooser shows of them.
#include "base/files/font_choice.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/files/font_spec.h"

namespace {

// The record starts zeroed and at most LF_FACESIZE - 1 units are copied, so the face stays
// zero-terminated however long it is.
LOGFONTW Record(LONG height, LONG weight, const std::u16string& face) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = face[i];
  return font;
}

TEST(FontChoice, SizesInTenthsOfAPointFromEitherHeight) {
  struct Case {
    LONG height;
    int dpi;
    int32_t tenths;
  };
  // Tenths of a point are the height without its sign * 720 / dpi, rounded: 16 * 720 / 96 = 120,
  // and 13 * 720 / 96 = 97.5 gives 98. A height of 0 names no size, so the default is used.
  const Case cases[] = {
      {-16, 96, 120}, {16, 96, 120},  // a cell height counts the same
      {-13, 96, 98},  {-20, 120, 120}, {0, 96, kCxxDefaultPointTenths},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CxxFontChoiceFromLogFont(Record(c.height, 400, u"Sans"), c.dpi).pointTenths,
              c.tenths)
        << c.height << " at " << c.dpi;
}

TEST(FontChoice, AFamilyNotInstalledShowsAsTheOneDrawnForIt) {
  const std::u16string missing = u"Korvane No Such Family";
  const CxxFontChoice choice = CxxFontChoiceFromLogFont(Record(-16, 700, missing), 96);
  ASSERT_FALSE(choice.face.empty());
  EXPECT_NE(choice.face, missing);
  EXPECT_EQ(choice.face, CxxFontSpecResolvedFace(missing.c_str()).Std());
  // An installed family stays itself.
  EXPECT_EQ(CxxFontChoiceFromLogFont(Record(-16, 400, choice.face), 96).face, choice.face);
  // No face at all: the program's default face, as drawn.
  EXPECT_EQ(CxxFontChoiceFromLogFont(Record(-16, 400, u""), 96).face,
            CxxFontSpecResolvedFace(CxxFontSpec::DefaultFace()).Std());
}

TEST(FontChoice, WeightAndStylesGoThereAndBack) {
  LOGFONTW font = Record(-16, 700, u"Sans");
  font.lfItalic = 1;
  font.lfStrikeOut = 1;
  font.lfCharSet = 2;
  font.lfEscapement = 900;
  const CxxFontChoice choice = CxxFontChoiceFromLogFont(font, 96);
  EXPECT_EQ(choice.weight, 700);
  EXPECT_TRUE(choice.italic);
  EXPECT_FALSE(choice.underline);
  EXPECT_TRUE(choice.strikeOut);
  // A weight of 0 leaves the choice open in a LOGFONT; it reads as the normal 400.
  EXPECT_EQ(CxxFontChoiceFromLogFont(Record(-16, 0, u"Sans"), 96).weight, 400);

  LOGFONTW back = font;
  CxxFontChoice bigger = choice;
  bigger.pointTenths = 240;
  bigger.italic = false;
  CxxLogFontFromChoice(bigger, 96, back);
  // 240 * 96 / 720 = 32, stored negative because that marks a character height and not a cell
  // height.
  EXPECT_EQ(back.lfHeight, -32);
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_EQ(back.lfItalic, 0);
  EXPECT_EQ(back.lfStrikeOut, 1);
  EXPECT_EQ(std::u16string(back.lfFaceName), choice.face);
  // What a chooser does not choose stays as it was.
  EXPECT_EQ(back.lfCharSet, 2);
  EXPECT_EQ(back.lfEscapement, 900);
}

TEST(FontChoice, ALongFaceIsCutToTheRecordsSize) {
  CxxFontChoice choice;
  choice.face = std::u16string(40, u'f');
  choice.pointTenths = 100;
  LOGFONTW font{};
  CxxLogFontFromChoice(choice, 96, font);
  // Of the 40 units 31 are kept, which leaves the last place for the terminating zero.
  EXPECT_EQ(std::u16string(font.lfFaceName), std::u16string(LF_FACESIZE - 1, u'f'));
}

}  // namespace

namespace {

// Texts that fit at heights up to `limit`; the heights tried.
struct Fitter {
  int32_t limit;
  std::vector<int32_t> tried;
  std::optional<bool> operator()(int32_t h) {
    tried.push_back(h);
    return h <= limit;
  }
};

TEST(FontFitting, ShrinksByEighthsUntilTheTextsFit) {
  Fitter fitter{20, {}};
  // With std::ref the calls reach this object, so its list can be read afterwards. The sign of -32
  // is dropped and each step takes off h / 8 in whole numbers: 32 - 4 = 28, 28 - 3 = 25, 25 - 3 =
  // 22, 22 - 2 = 20.
  EXPECT_EQ(CxxFitFontHeight(-32, std::ref(fitter)), 20);
  EXPECT_EQ(fitter.tried, (std::vector<int32_t>{32, 28, 25, 22, 20}));
}

TEST(FontFitting, GrowsByEighthsAndKeepsTheLastHeightThatFitted) {
  Fitter fitter{30, {}};
  EXPECT_EQ(CxxFitFontHeight(16, std::ref(fitter)), 30);
  // A first height that fits turns the search upwards: 24 + 3 = 27, 27 + 3 = 30, 30 + 3 = 33. As
  // 33 fails, 30 is the answer, with nothing tried in between.
  EXPECT_EQ(fitter.tried, (std::vector<int32_t>{16, 18, 20, 22, 24, 27, 30, 33}));
}

TEST(FontFitting, HeightsStayWithinTheLimits) {
  Fitter never{0, {}};
  // 3 / 8 is 0 in whole numbers, so a step has to be at least 1. The search ends at 1 and returns
  // it although the texts do not fit.
  EXPECT_EQ(CxxFitFontHeight(3, std::ref(never)), 1);
  EXPECT_EQ(never.tried, (std::vector<int32_t>{3, 2, 1}));
  Fitter always{1000, {}};
  const int32_t grown = CxxFitFontHeight(300, std::ref(always));
  EXPECT_LE(grown, kCxxFitMaxHeight);
  // 300 + 37 = 337; the next step would be 337 + 42 = 379, and the upper limit prevents it.
  EXPECT_EQ(grown, 337);
  for (int32_t h : always.tried) EXPECT_LE(h, kCxxFitMaxHeight);
}

TEST(FontFitting, AFontThatCannotBeMadeEndsTheSearch) {
  std::vector<int32_t> tried;
  const int32_t height = CxxFitFontHeight(40, [&](int32_t h) -> std::optional<bool> {
    tried.push_back(h);
    if (h < 36) return std::nullopt;
    return false;
  });
  // 40 - 5 = 35 has no font, so the last height that could be made comes back, although the texts
  // did not fit there.
  EXPECT_EQ(height, 40);
  EXPECT_EQ(tried, (std::vector<int32_t>{40, 35}));
}

}  // namespace
