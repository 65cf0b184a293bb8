/*
 * Builds colour lists with the palette builder and checks which colours share an item, which are
 * fixed and which survive a reduction. Colours enter through AddColour, and the first one also
 * brings in the default colours, so sizes include those as well. Tests then look items up by exact
 * colour and check their weight.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "media/picture/logical_palette.h"
#include "platform/gdi/gdi.h"

namespace {

// Looks for an exact match, so a colour that was merged into a neighbour is not found and gives
// null.
const CaaLPItem* FindColour(const CaaLogicalPalette& p, int r, int g, int b) {
  for (int32_t i = 0; i < p.GetSize(); ++i) {
    const PALETTEENTRY& c = p.GetAt(i)->m_colour;
    if (c.peRed == r && c.peGreen == g && c.peBlue == b) return p.GetAt(i);
  }
  return nullptr;
}

TEST(PicturePalette, TheFirstColourBringsTheDefaultPaletteAsFixedColours) {
  CaaLogicalPalette p;
  p.AddColour(RGB(100, 50, 25), 1);
  // The added colour plus 20 default colours.
  EXPECT_EQ(p.GetSize(), 21);
  ASSERT_NE(FindColour(p, 100, 50, 25), nullptr);
  EXPECT_EQ(FindColour(p, 100, 50, 25)->m_weight, 1u);
  for (const PALETTEENTRY& e : kCaaDefaultPaletteColours) {
    const CaaLPItem* item = FindColour(p, e.peRed, e.peGreen, e.peBlue);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsFixed());
  }
  // A default colour within the merge radius of the first colour makes it fixed.
  CaaLogicalPalette q;
  q.AddColour(RGB(1, 1, 1), 1);
  // One fewer than above: a default colour was merged into (1, 1, 1) and has no item of its own.
  EXPECT_EQ(q.GetSize(), 20);
  ASSERT_NE(FindColour(q, 1, 1, 1), nullptr);
  EXPECT_TRUE(FindColour(q, 1, 1, 1)->IsFixed());
}

TEST(PicturePalette, ColoursWithinTheMergeRadiusShareOneItem) {
  struct Case {
    COLORREF second;
    bool merged;
  };
  // The channel differences add up to 6 for the merged colour and 5 for the separate one, so
  // closeness is not their plain sum. Squared distances, 12 and 25, put the two in the right
  // order. A merged item keeps the first colour and adds the weights, 3 + 4 = 7.
  for (const Case c : {Case{RGB(12, 12, 12), true}, Case{RGB(15, 10, 10), false}}) {
    CaaLogicalPalette p;
    p.AddColour(RGB(10, 10, 10), 3);
    const int32_t before = p.GetSize();
    p.AddColour(c.second, 4);
    EXPECT_EQ(p.GetSize(), before + (c.merged ? 0 : 1));
    EXPECT_EQ(FindColour(p, 10, 10, 10)->m_weight, c.merged ? 7u : 3u);
  }
}

TEST(PicturePalette, WeightsSaturateAtFixed) {
  CaaLPItem fixed(PALETTEENTRY{1, 2, 3, 0}, CaaLPItem::kFixed, 0, nullptr);
  // kFixed acts as a ceiling: adding 5 does not move it, and 5 plus kFixed gives kFixed, so a
  // fixed colour cannot lose that state by gaining weight.
  EXPECT_EQ(fixed.AddWeight(5), CaaLPItem::kFixed);
  CaaLPItem normal(PALETTEENTRY{1, 2, 3, 0}, 5, 0, nullptr);
  EXPECT_EQ(normal.AddWeight(CaaLPItem::kFixed), CaaLPItem::kFixed);
  EXPECT_TRUE(normal.IsFixed());
}

TEST(PicturePalette, TheStandardTableHas256DistinctColours) {
  CaaLogicalPalette p;
  ASSERT_TRUE(p.ResetToStandard());
  std::set<std::tuple<int, int, int>> seen;
  for (int32_t i = 0; i < p.GetSize(); ++i) {
    const PALETTEENTRY& c = p.GetAt(i)->m_colour;
    seen.insert({c.peRed, c.peGreen, c.peBlue});
  }
  // The fixed default colours come on top of the 256, except where one shares an item with a table
  // colour, so up to 20 more are allowed. The set has as many members as the palette has items, so
  // there are no duplicates.
  EXPECT_GE(p.GetSize(), 256);
  EXPECT_LE(p.GetSize(), 256 + 20);
  EXPECT_EQ(seen.size(), static_cast<size_t>(p.GetSize()));
  EXPECT_EQ(FindColour(p, 0x33, 0x33, 0x00), nullptr);  // one of the cube colours left out
  EXPECT_NE(FindColour(p, 0x11, 0x11, 0x11), nullptr);
  EXPECT_EQ(FindColour(p, 0x11, 0x00, 0x00), nullptr);
  CaaPalette palette;
  ASSERT_TRUE(p.CreatePalette(palette));
  EXPECT_EQ(GetPaletteEntries(palette.GetHandle(), 0, 0, nullptr), UINT(p.GetSize()));
}

TEST(PicturePalette, ReductionKeepsFixedColoursAndMergesTheLeastImportant) {
  CaaLogicalPalette p;
  // 13 reds by 7 greens give 91 colours of weight 1, at least 20 apart and so not merged with each
  // other. The reduction has to choose its victims among these light ones.
  for (int r = 0; r < 256; r += 20)
    for (int g = 0; g < 256; g += 40) p.AddColour(RGB(r, g, 77), 1);
  p.AddColour(RGB(200, 10, 90), 1000);
  ASSERT_GT(p.GetSize(), 60);
  // 40 leaves room for the default colours and some others; the colour of weight 1000 must be
  // among those kept.
  p.ReduceTo(40);
  EXPECT_EQ(p.GetSize(), 40);
  for (const PALETTEENTRY& e : kCaaDefaultPaletteColours)
    EXPECT_NE(FindColour(p, e.peRed, e.peGreen, e.peBlue), nullptr);
  EXPECT_NE(FindColour(p, 200, 10, 90), nullptr);
  p.ReduceTo(100);  // nothing to do
  EXPECT_EQ(p.GetSize(), 40);
}

}  // namespace
