/*
 * Checks against fixed tables which choice the print dialog starts at for a view mode, and which
 * command a choice gives for print or preview.
 */
#include <gtest/gtest.h>

#include "app/logic/print_choice.h"

namespace {

TEST(PrintChoice, TheDialogStartsAtTheViewOnTheScreen) {
  struct Case {
    int32_t viewMode;
    int32_t choice;
  };
  // The two numberings differ: modes 0 and 1 swap to choices 1 and 0, and modes outside 0 to 2,
  // such as 7 or -1, fall back to choice 0.
  const Case cases[] = {{0, 1}, {1, 0}, {2, 2}, {7, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(CWrenPrintInitialChoice(c.viewMode), c.choice) << c.viewMode;
}

TEST(PrintChoice, EachViewGetsItsOwnPrintOrPreviewCommand) {
  struct Case {
    int32_t choice;
    bool preview;
    int32_t command;
  };
  // Choices run from 0 to 3; the values just outside, -1 and 4, must give 0 rather than a command.
  const Case cases[] = {
      {0, false, 33051}, {1, false, 33053}, {2, false, 33058}, {3, false, 33056},
      {0, true, 33057},  {1, true, 33054},  {2, true, 33055},  {3, true, 33052},
      {-1, false, 0},    {4, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CWrenPrintCommand(c.choice, c.preview), c.command) << c.choice << " " << c.preview;
}

}  // namespace
