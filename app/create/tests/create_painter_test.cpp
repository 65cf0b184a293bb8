/*
 * Draws single entries into an in-memory image and checks them by pixel colour and by counting
 * text-coloured pixels in bands. No media is passed, so a tile shows just its fill and its name.
 * The sample points follow from the item size, the border, the check width and a text height of
 * 14.
 */
#include "app/create/create_painter.h"

#include <gtest/gtest.h>

#include "editing/choice/creation_tables.h"
#include "editing/choice/tests/editing_strings.h"
#include "platform/gdi/tests/gdi_fixture.h"

namespace {

class CreatePainter : public testing::Test {
 protected:
  // The choice is held outside the fixture, so it is set to the same value before and after a
  // test.
  void SetUp() override { FlowMenuSetChoice(false, kCreateInputs); }
  void TearDown() override { FlowMenuSetChoice(false, kCreateInputs); }
  EditingStrings strings_;
  CcmScreenMetrics metrics_;
  CcmMenuColours colours_;
};

}  // namespace

TEST_F(CreatePainter, TilesTakeTheirTableColourAndTheHighlightWhenSelected) {
  struct Case {
    int32_t table;
    bool selected;
  };
  const Case cases[] = {{kCreateInputs, false}, {kCreateOutputs, false}, {kCreateGates, false},
                        {kCreateGates, true}, {kCreateInstructions, false}};
  for (const auto& c : cases) {
    CcmCreateLayout layout;
    layout.SetTable(c.table);
    ImageDC image(120, 80);
    const RECT item{0, 0, 120, 80};
    CcmDrawItem(image.dc(), layout, 1, item, c.selected, false, metrics_, colours_, 14, nullptr);
    const COLORREF fill = c.selected ? colours_.highlight
                                     : static_cast<COLORREF>(CcmCreateLayout::TileColour(c.table));
    // The tile fills inside the border; the border keeps the menu colour.
    EXPECT_EQ(image.At(3, 3), fill) << c.table;
    // This point lies where a picture would be drawn; with null media it has to show the plain
    // fill.
    EXPECT_EQ(image.At(60, 20), fill) << c.table;
    EXPECT_EQ(image.At(0, 40), colours_.menu) << c.table;
    // The name is written at the bottom of the tile, nowhere above it.
    const COLORREF ink = c.selected ? colours_.highlightText : colours_.text;
    // The band starts at 80 - 2 - 14 - 2 = 62, just above the text strip, and reaches the bottom
    // edge.
    EXPECT_GT(image.Count(ink, 0, 80 - 2 - 14 - 2, 120, 80), 0) << c.table;
    EXPECT_EQ(image.Count(ink, 0, 0, 120, 40), 0) << c.table;
  }
}

TEST_F(CreatePainter, APagingEntryIsAFramedTextWithoutPicture) {
  CcmCreateLayout layout;
  layout.SetTable(kCreateInputs);
  ImageDC image(120, 64);
  const RECT item{0, 0, 120, 64};
  // Position 10 is the "More..." row of the input tiles, which takes the paging branch.
  CcmDrawItem(image.dc(), layout, 10, item, false, false, metrics_, colours_, 14, nullptr);
  const COLORREF tile = static_cast<COLORREF>(CcmCreateLayout::TileColour(kCreateInputs));
  EXPECT_EQ(image.At(4, 4), tile);                 // the frame
  // Border 1 plus check width 16 puts the frame's inner edge at 17; two more pixels land at 19,
  // clear of the edge.
  EXPECT_EQ(image.At(1 + 16 + 2, 1 + 16 + 2), colours_.menu);  // inside the frame
  // The box is the inside of the frame: 120 - 17 = 103 across and 64 - 17 = 47 down.
  EXPECT_GT(image.Count(colours_.text, 17, 17, 103, 47), 0);  // "More..." in the middle
  EXPECT_EQ(image.Count(colours_.text, 0, 0, 120, 12), 0);

  ImageDC selected(120, 64);
  CcmDrawItem(selected.dc(), layout, 10, item, true, false, metrics_, colours_, 14, nullptr);
  // Unselected, this point has the menu colour inside the frame, so finding the highlight here
  // shows that selection fills over the frame.
  EXPECT_EQ(selected.At(30, 20), colours_.highlight);
}
