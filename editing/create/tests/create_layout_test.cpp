#include "editing/create/create_layout.h"

#include <gtest/gtest.h>

#include <set>

#include "base/text/msg.h"
#include "editing/choice/creation_tables.h"
#include "editing/choice/tests/editing_strings.h"
#include "editing/create/create_commands.h"

namespace {

class CreateLayout : public testing::Test {
 protected:
  void SetUp() override { FlowMenuSetChoice(false, kCreateInputs); }
  void TearDown() override { FlowMenuSetChoice(false, kCreateInputs); }
  // The height of the whole column of the table's entries.
  int32_t ColumnHeight(const CcmCreateLayout& layout, const CcmScreenMetrics& metrics) {
    int32_t total = 0;
    for (int32_t n = 0; n < layout.GetRowCount(); ++n)
      total += layout.MeasureItem(n, metrics, 40, 14).height;
    return total;
  }
  EditingStrings strings_;
};

}  // namespace

TEST_F(CreateLayout, PositionsMapToCodesOnlyInsideTheTable) {
  CcmCreateLayout layout;
  EXPECT_EQ(layout.GetTable(), 2);  // instruction kinds until told otherwise
  layout.SetTable(kCreateGates);
  struct Case {
    int32_t position;
    bool inside;
    int32_t code;
  };
  const Case cases[] = {{0, true, 46}, {7, true, 53}, {8, false, 0}, {-1, false, 0}};
  for (const auto& c : cases) {
    int32_t code = -5;
    EXPECT_EQ(layout.CommandToCode(code, c.position), c.inside) << c.position;
    EXPECT_EQ(code, c.inside ? c.code : -5) << c.position;
  }
  layout.SetTable(kCreateInputs);
  int32_t code = -1;
  ASSERT_TRUE(layout.CommandToCode(code, 10));
  EXPECT_EQ(code, 0);  // "More..."
  EXPECT_TRUE(layout.IsPagingRow(10));
  EXPECT_EQ(layout.GetRowText(10).Std(), u"More...");
  EXPECT_EQ(layout.GetRowText(5).Std(), u"Push Button");
}

TEST_F(CreateLayout, EachTableHasItsTileColour) {
  struct Case {
    int32_t table;
    uint32_t r, g, b;
  };
  const Case cases[] = {{0, 127, 190, 224}, {1, 232, 147, 164}, {2, 192, 220, 192},
                        {3, 192, 192, 192}, {4, 255, 230, 100}, {-1, 255, 230, 100}};
  for (const auto& c : cases)
    EXPECT_EQ(CcmCreateLayout::TileColour(c.table), CcmRgb(c.r, c.g, c.b)) << c.table;
}

TEST_F(CreateLayout, TilesAreSizedByTheScreenAndTheTable) {
  CcmScreenMetrics metrics;  // 768 pixels high, 96 per inch
  struct Case {
    int32_t table;
    int32_t height;
    int32_t dpi;
    int32_t tile;
  };
  const Case cases[] = {
      {kCreateOutputs, 768, 96, 64},  // 768 / 12 = 64 = 768 / 12 rows < 96
      {kCreateGates, 768, 96, 64},    // 768 / 8 = 96 is larger than 64
      {kCreateGates, 1440, 96, 96},   // the inch
      {kCreateOutputs, 1440, 200, 120},
  };
  for (const auto& c : cases) {
    CcmCreateLayout layout;
    layout.SetTable(c.table);
    metrics.workAreaHeight = c.height;
    metrics.dpi = c.dpi;
    EXPECT_EQ(layout.TileSize(metrics, 14), c.tile) << c.table << " " << c.height;
    EXPECT_EQ(layout.MeasureItem(0, metrics, 40, 14).height, c.tile);
  }
}

TEST_F(CreateLayout, EveryTableFitsTheWorkAreaWithItsPagingRow) {
  CcmScreenMetrics metrics;
  for (int32_t height : {200, 300, 480, 600, 768, 1080}) {
    metrics.workAreaHeight = height;
    for (bool pageB : {false, true}) {
      FlowMenuSetChoice(pageB, kCreateInputs);
      for (int32_t table = 0; table < 4; ++table) {
        CcmCreateLayout layout;
        layout.SetTable(table);
        EXPECT_LE(ColumnHeight(layout, metrics), height) << "table " << table << " h " << height;
      }
    }
  }
  // A paging row is a framed text, as high as two check marks and two text lines.
  CcmCreateLayout inputs;
  inputs.SetTable(kCreateInputs);
  FlowMenuSetChoice(false, kCreateInputs);
  metrics.workAreaHeight = 768;
  EXPECT_EQ(inputs.MeasureItem(10, metrics, 40, 14).height, 2 * 16 + 2 * 16);
  // Widths are at least the text beside two check marks and the text's own inset, so that
  // the text rectangle holds the whole text.
  EXPECT_EQ(inputs.MeasureItem(0, metrics, 200, 14).width, 2 * 16 + 2 * 1 + 2 * 2 + 200);
  EXPECT_EQ(inputs.MeasureItem(0, metrics, 5, 14).width, 2 * 16 + 2 * 1 + 2 * 2 + 16);
  metrics.workAreaHeight = 1440;
  metrics.dpi = 200;
  EXPECT_EQ(inputs.MeasureItem(0, metrics, 5, 14).width, 120 - 16);
}

TEST_F(CreateLayout, TheColumnFitsBelowThePointItOpensAt) {
  CcmScreenMetrics metrics;  // 768 pixels high, 96 per inch
  struct Case {
    int32_t table;
    int32_t roomBelow;
    int32_t tile;
  };
  const Case cases[] = {
      {kCreateOutputs, 0, 64},    // from the top of the work area: a twelfth of it
      {kCreateOutputs, 700, 58},  // 700 / 12 rows
      {kCreateOutputs, 200, 32},  // low on the screen: half the work area, 384 / 12
      {kCreateGates, 700, 64},    // 8 rows fit: a twelfth of the work area
      {kCreateGates, 400, 50},    // 400 / 8
  };
  for (const auto& c : cases) {
    CcmCreateLayout layout;
    layout.SetTable(c.table);
    metrics.roomBelow = c.roomBelow;
    EXPECT_EQ(layout.TileSize(metrics, 14), c.tile) << c.table << " " << c.roomBelow;
    if (c.roomBelow >= metrics.workAreaHeight / 2) {
      EXPECT_LE(ColumnHeight(layout, metrics), c.roomBelow) << c.table << " " << c.roomBelow;
    }
  }
  // The inputs' paging row takes its height out of the room first.
  CcmCreateLayout inputs;
  inputs.SetTable(kCreateInputs);
  metrics.roomBelow = 500;
  EXPECT_LE(ColumnHeight(inputs, metrics), 500);
}

TEST(CreateCommands, EveryCommandHasOneCodeAndBothFamiliesAgree) {
  EXPECT_EQ(std::size(kDocumentCreateCommands), 56u);
  EXPECT_EQ(std::size(kViewCreateCommands), 56u);
  std::set<int32_t> ids, codes;
  for (const auto& row : kDocumentCreateCommands) {
    EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    // The view's command for the same code exists.
    EXPECT_NE(CcdCreateCommandOf(kViewCreateCommands, row.code), 0) << row.code;
  }
  struct Case {
    int32_t id;
    int32_t document;
    int32_t view;
  };
  const Case cases[] = {{51013, 14, 0},     {51034, 13, 0},     {51134, 0, 13},     {33063, 33, 0},
                        {51137, 0, 33},     {51044, 64, 0},     {51156, 0, 64},     {51157, 0, 63},
                        {51183, 0, 80},     {51033, 80, 0},     {12345, 0, 0},      {51113, 0, 14}};
  for (const auto& c : cases) {
    EXPECT_EQ(CcdDocumentCreateCode(c.id), c.document) << c.id;
    EXPECT_EQ(WrenCreateCode(c.id), c.view) << c.id;
  }
  static_assert(CcdPresetOf(33095) == 1 && CcdPresetOf(33093) == 3 && CcdPresetOf(1) == 0);
}

TEST(CreateCommands, EveryDocumentCommandHasItsText) {
  EditingStrings strings;
  for (const auto& row : kDocumentCreateCommands) {
    CxxTString text;
    EXPECT_TRUE(CxxTStringLoadString(text, static_cast<uint32_t>(row.id))) << row.id;
    EXPECT_TRUE(text.Contains(u"\n")) << row.id;
  }
}
