// The main tool bar's groups and gaps by run mode and view mode, and the creation bars' lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "views/frame/tool_layout.h"

namespace {

// Separators carry a negative index and are passed over, so the result is the commands in bar
// order and can be compared whatever the gaps are.
std::vector<int32_t> Buttons(const std::vector<CvwBarEntry>& bar) {
  std::vector<int32_t> out;
  for (const CvwBarEntry& e : bar)
    if (e.index >= 0) out.push_back(CvwMainToolCommand(e.index));
  return out;
}

// Adds up buttons and separators alike, giving the full length of the bar in pixels.
int32_t Width(const std::vector<CvwBarEntry>& bar) {
  int32_t w = 0;
  for (const CvwBarEntry& e : bar) w += e.width;
  return w;
}

// The separators between two buttons, as groups of widths.
std::vector<std::vector<int32_t>> Gaps(const std::vector<CvwBarEntry>& bar) {
  // Neighbouring separators fall into one group, and a button ends it. A gap of 44 and 2 pixels is
  // therefore one entry {44, 2}, not two gaps.
  std::vector<std::vector<int32_t>> gaps;
  bool inGap = false;
  for (const CvwBarEntry& e : bar) {
    if (e.index >= 0) {
      inGap = false;
      continue;
    }
    if (!inGap) gaps.emplace_back();
    gaps.back().push_back(e.width);
    inGap = true;
  }
  return gaps;
}

std::vector<int32_t> Join(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(MainToolBar, GroupsFollowRunModeAndViewMode) {
  const std::vector<int32_t> first = {33029, 57603, 57607, 32953, 32776,
                                      32777, 32925, 32808, 32809, 33106};
  const std::vector<int32_t> editing = {33050, 57643, 57644, 57632};
  const std::vector<int32_t> last = {33092, 51167};
  struct Case {
    int32_t run, view;
    std::vector<int32_t> buttons;
    size_t gaps;
  };
  // Each group left out takes one gap with it: view mode 2 in Design has no creation group and 5
  // gaps instead of 6, and the run modes without the editing group as well have 4. View mode 1
  // adds 33090 to the creation group without adding a gap.
  const Case cases[] = {
      {0, 0, Join({first, editing, {33087, 33088, 33089, 33022}, last}), 6},
      {0, 1, Join({first, editing, {33087, 33088, 33089, 33090, 33022}, last}), 6},
      {0, 2, Join({first, editing, last}), 5},
      {0, 7, Join({first, editing, last}), 5},  // no creation group for another view mode
      {1, 0, Join({first, last}), 4},
      {2, 1, Join({first, last}), 4},
      {3, 2, Join({first, last}), 4},
      {4, 0, Join({first, editing, {33087, 33088, 33089, 33022}, last}), 6},  // as Design
  };
  for (const Case& c : cases) {
    const auto bar = CvwLayoutMainToolBar(c.run, c.view, 1200, 23);
    EXPECT_EQ(Buttons(bar), c.buttons) << "run " << c.run << " view " << c.view;
    EXPECT_EQ(Gaps(bar).size(), c.gaps) << "run " << c.run << " view " << c.view;
  }
}

TEST(MainToolBar, GapsSpreadTheGroupsAtEverySize) {
  for (int32_t option = 0; option <= 5; ++option) {
    const int32_t bw = CvwBarSizesFor(option).buttonW;
    for (int32_t run : {0, 1})
      for (int32_t view : {0, 1, 2})
        for (int32_t width : {200, 600, 900, 1280, 2560, 5000}) {
          const auto bar = CvwLayoutMainToolBar(run, view, width, bw);
          const auto gaps = Gaps(bar);
          const int32_t buttons = static_cast<int32_t>(Buttons(bar).size());
          const int32_t g = static_cast<int32_t>(gaps.size());
          // The width left over by the buttons is shared among the gaps and held between 12 and
          // two buttons. In Design with the System view there are 20 buttons and 6 gaps: at 23
          // pixels a button, a width of 600 gives 140 / 6 = 23, a width of 900 gives 73, cut to
          // 46, and a width of 200 is negative and becomes 12.
          const int32_t e = std::clamp((width - buttons * bw) / g, 12, 2 * bw);
          const std::string where = "option " + std::to_string(option) + " run " +
                                    std::to_string(run) + " view " + std::to_string(view) +
                                    " width " + std::to_string(width);
          // The last gap is left out because it takes up the remainder that pushes the last group
          // to the edge. At a width of 900 with 23-pixel buttons, 460 for buttons and 5 x 46 = 230
          // for the other gaps leave it 210.
          for (int32_t i = 0; i + 1 < g; ++i) {
            const auto& gap = gaps[static_cast<size_t>(i)];
            const int32_t total = std::accumulate(gap.begin(), gap.end(), 0);
            EXPECT_EQ(total, e) << where;
            EXPECT_GE(total, 12) << where;
            EXPECT_LE(total, 2 * bw) << where;
            // A gap wider than a button ends in a 2-pixel separator.
            EXPECT_EQ(gap.size(), e > bw ? 2u : 1u) << where;
            if (e > bw) {
              EXPECT_EQ(gap.back(), 2) << where;
            }
          }
          if (e > bw) {
            EXPECT_EQ(Width(bar), width) << "the last group ends at the edge: " << where;
          }
        }
  }
}

TEST(MainToolBar, ANarrowWindowKeepsTwelvePixelGapsAndOverflows) {
  // The 20 buttons of 39 pixels need 780 on their own, so nothing is left to share and even the
  // last gap stays at the minimum.
  const auto bar = CvwLayoutMainToolBar(0, 0, 300, 39);
  for (const auto& gap : Gaps(bar)) EXPECT_EQ(gap, std::vector<int32_t>{12});
  EXPECT_GT(Width(bar), 300);
}

TEST(MainToolBar, SizesByOption) {
  struct Case {
    int32_t option, buttonW, buttonH, imageW, imageH;
    uint32_t mainBitmap, creationBitmap;
  };
  // Options outside 0 to 5, here 6 and -1, fall back to the sizes and bitmaps of option 0. In each
  // row the image is 7 pixels smaller than the button both ways.
  const Case cases[] = {{0, 23, 23, 16, 16, 634, 633}, {1, 30, 29, 23, 22, 636, 635},
                        {2, 39, 39, 32, 32, 632, 631}, {3, 55, 55, 48, 48, 630, 629},
                        {4, 23, 22, 16, 15, 2, 7},     {5, 30, 29, 23, 22, 9, 613},
                        {6, 23, 23, 16, 16, 634, 633}, {-1, 23, 23, 16, 16, 634, 633}};
  for (const Case& c : cases) {
    const CvwBarSizes& s = CvwBarSizesFor(c.option);
    EXPECT_EQ(s.buttonW, c.buttonW) << c.option;
    EXPECT_EQ(s.buttonH, c.buttonH) << c.option;
    EXPECT_EQ(s.imageW, c.imageW) << c.option;
    EXPECT_EQ(s.imageH, c.imageH) << c.option;
    EXPECT_EQ(s.mainBitmap, c.mainBitmap) << c.option;
    EXPECT_EQ(s.creationBitmap, c.creationBitmap) << c.option;
  }
}

TEST(MainToolBar, CommandTableLookups) {
  EXPECT_EQ(CvwMainToolCommands().size(), 36u);
  EXPECT_EQ(CvwMainToolIndexOf(33029), 1);  // Home is listed twice: the first wins
  EXPECT_EQ(CvwMainToolIndexOf(12345), -1);
  // The table has 36 entries, 0 to 35, so 36 is the first index beyond its end.
  EXPECT_EQ(CvwMainToolCommand(36), 36);  // outside the table: the index itself
}

TEST(ButtonList, CentresTheShownEntries) {
  // The hidden entry 1 is dropped, -6 becomes a separator 6 pixels wide, and -1 ends the list, so
  // the shown entry 3 after it does not appear.
  const CvwListEntry list[] = {{true, 0},  {false, 1}, {true, -6},
                               {true, 2}, {true, -1}, {true, 3}};
  struct Case {
    bool centred;
    int32_t width;
    std::vector<CvwBarEntry> bar;
  };
  // The entries take 23 + 6 + 23 = 52 pixels. Centred in 100 that leaves (100 - 52) / 2 = 24 on
  // each side; in 53 the spare pixel halves to 0 and no margin entries are added.
  const Case cases[] = {
      {false, 100, {{0, 23}, {-1, 6}, {2, 23}}},
      {true, 100, {{-1, 24}, {0, 23}, {-1, 6}, {2, 23}, {-1, 24}}},
      {true, 52, {{0, 23}, {-1, 6}, {2, 23}}},  // no room left: no margins
      {true, 53, {{0, 23}, {-1, 6}, {2, 23}}},  // half a pixel is no margin
  };
  for (const Case& c : cases)
    EXPECT_EQ(CvwLayoutList(list, c.centred, c.width, 23), c.bar) << c.width;
}

}  // namespace
