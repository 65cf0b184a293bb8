/*
 * Pins down the creation bars' command table and rules: the drag command paired with a click, when
 * a bar shows, which rows its buttons index and how separators and generated buttons are sized.
 * One test ties this table to the separate click and drag tables of the create commands, so a
 * changed id or code has to be changed in step. The functions under test are plain lookups and
 * arithmetic, so no fixture is needed.
 */
#include "editing/creation/creation_bars.h"

#include <gtest/gtest.h>

#include "editing/create/create_commands.h"

namespace {

using B = CcvCreationBar;

TEST(CreationBars, DraggingAButtonSendsTheDragCommandOfItsRow) {
  struct Case {
    int32_t command, drag;
  };
  // 12345 is in no row, so the lookup ends at the drag command of row 0, 51100.
  const Case cases[] = {{33065, 51138}, {33073, 51146}, {51033, 51183}, {51013, 51113},
                        {51044, 51156}, {12345, 51100}};
  for (const auto& c : cases) EXPECT_EQ(CcvCreationDragCommand(c.command), c.drag) << c.command;
}

TEST(CreationBars, ClickAndDragCommandsCreateTheSameObject) {
  // The click goes to the document, the drag to the views; both must make one code.
  for (const auto& row : kCreationCommands) {
    // The codes come from the create command tables, not from the row's kind, which is numbered
    // differently: 51034 has kind 34 but code 13.
    const int32_t code = CcdDocumentCreateCode(row.command);
    if (code == 0) continue;  // the module and gate placeholders of rows 0 and 35
    EXPECT_EQ(WrenCreateCode(row.drag), code) << row.command;
  }
}

TEST(CreationBars, BarsShowOnlyInDesignModeInTheirViews) {
  struct Case {
    B bar;
    int32_t runMode, viewMode;
    bool wanted, shows;
  };
  // Input, output, sensor and device bars need view mode 0; line, gate and module bars refuse only
  // mode 2. The two gate rows differ in the wanted flag alone.
  const Case cases[] = {
      {B::kInput, 0, 0, false, true},   {B::kInput, 1, 0, false, false},
      {B::kInput, 0, 1, false, false},  {B::kOutput, 0, 2, false, false},
      {B::kLine, 0, 1, false, true},    {B::kLine, 0, 2, false, false},
      {B::kGate, 0, 1, false, false},   {B::kGate, 0, 1, true, true},
      {B::kModule, 0, 1, true, true},   {B::kSensor, 0, 1, true, false},
      {B::kDevice, 0, 0, true, true},   {B::kDevice, 3, 0, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CcvCreationBarShows(c.bar, true, c.runMode, c.viewMode, false, c.wanted), c.shows)
        << static_cast<int>(c.bar) << " " << c.runMode << c.viewMode << c.wanted;
  // Line in run mode 0 and view 0 would show, so each call fails for one reason: no system, then
  // print preview.
  EXPECT_FALSE(CcvCreationBarShows(B::kLine, false, 0, 0, false, false));
  EXPECT_FALSE(CcvCreationBarShows(B::kLine, true, 0, 0, true, false));
}

TEST(CreationBars, ButtonListsHoldTheirTableRows) {
  const auto& gate = CcvCreationBarOf(B::kGate);
  ASSERT_EQ(gate.buttons.size(), 8u);
  EXPECT_EQ(kCreationCommands[gate.buttons[0]].command, 33073);  // NIB first
  const auto& line = CcvCreationBarOf(B::kLine);
  EXPECT_EQ(kCreationCommands[line.buttons.back()].command, 33065);
  EXPECT_TRUE(line.centred);
  // Comparing addresses proves that both bars share one array, so an edit to the list reaches
  // both.
  EXPECT_EQ(CcvCreationBarOf(B::kSensor).buttons.data(), CcvCreationBarOf(B::kInput).buttons.data());
}

TEST(CreationBars, SeparatorsAndGeneratedButtonsFollowTheirSizes) {
  const int32_t widths[][2] = {{0, 12}, {1, 18}, {2, 24}, {3, 36}, {4, 12}, {5, 18}, {9, 12}};
  for (const auto& w : widths) EXPECT_EQ(CcvCreationSeparatorWidth(w[0]), w[1]) << w[0];
  // 1000 / 12 gives 83 in whole pixels, below 96, so the height decides; image and separator are
  // 83 - 7 and 83 + 7. With 1200 the share is 100 and the resolution caps it at 96.
  const CcvGeneratedButtons small = CcvGeneratedButtonSize(96, 1000, 12);
  EXPECT_EQ(small.button, 83);
  EXPECT_EQ(small.image, 76);
  EXPECT_EQ(small.separator, 90);
  EXPECT_EQ(CcvGeneratedButtonSize(96, 1200, 12).button, 96);
}

}  // namespace
