// The popup menu's items without showing it: text, bitmap and owner-drawn items, the
// columns a long menu breaks into, the handler a chosen command reaches through the current
// menu, and the check mark drawn without a window.
#include "uikit/menu/popup_menu.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <vector>

#include "base/routines/bitmap.h"
#include "uikit/tests/button_test_support.h"

namespace {

using namespace button_test;

struct Call {
  int32_t context, id, index, data;
};
std::vector<Call> g_calls;
void Record(int32_t context, int32_t id, int32_t index, int32_t data) {
  g_calls.push_back({context, id, index, data});
}

TEST(PopupMenuItems, TextBitmapAndOwnerDrawnItemsKeepTheirIdsAndKinds) {
  CaaPopupMenu menu;
  EXPECT_FALSE(menu.AppendItem(57000, "before"));  // no menu yet
  ASSERT_TRUE(menu.Create());
  CxxBitmap bitmap;
  bitmap.Attach(MakeBitmap(20, 10, kRed, RECT{0, 0, 0, 0}, kRed));
  EXPECT_TRUE(menu.AppendItem(57000, "&First", true));
  EXPECT_TRUE(menu.AppendBitmapItem(57001, &bitmap));
  EXPECT_TRUE(menu.AppendBitmapItemEx(MF_CHECKED | MF_MENUBARBREAK, 57002, &bitmap));
  EXPECT_TRUE(menu.AppendSeparator());
  EXPECT_TRUE(menu.AppendOwnerDrawItem(57003, 0x1234));
  EXPECT_TRUE(menu.AppendItem(57000, "Again"));
  EXPECT_EQ(menu.GetItemCount(), 6);
  EXPECT_EQ(menu.GetItemFlags(0), MF_STRING | MF_CHECKED);
  EXPECT_EQ(menu.GetItemText(0), "First");
  EXPECT_EQ(menu.GetItemFlags(1), MF_BITMAP);
  EXPECT_EQ(menu.GetItemFlags(2), MF_BITMAP | MF_CHECKED | MF_MENUBARBREAK);
  EXPECT_EQ(menu.GetItemFlags(3), MF_SEPARATOR);
  EXPECT_EQ(menu.GetItemFlags(4), MF_OWNERDRAW);
  EXPECT_EQ(menu.GetItemId(4), 57003);
  EXPECT_EQ(menu.GetItemId(6), -1);
  EXPECT_EQ(menu.GetItemId(-1), -1);
  EXPECT_EQ(menu.FindItem(57000), 0);  // the first of the two
  EXPECT_EQ(menu.FindItem(57003), 4);
  EXPECT_EQ(menu.FindItem(57010), -1);
  // Create starts again empty; CreatePopup as well, without letting go first.
  ASSERT_TRUE(menu.CreatePopup());
  EXPECT_EQ(menu.GetItemCount(), 0);
}

TEST(PopupMenuItems, AMenuWithoutItemsIsNotShownAndDoesNotBecomeCurrent) {
  CaaPopupMenu::Current = nullptr;
  CaaPopupMenu menu;
  ASSERT_TRUE(menu.Create());
  EXPECT_FALSE(menu.Track());
  EXPECT_EQ(CaaPopupMenu::Current, nullptr);
}

TEST(PopupMenuItems, AChosenCommandReachesTheCurrentMenusHandlerWithItsIndex) {
  g_calls.clear();
  {
    CaaPopupMenu menu;
    ASSERT_TRUE(menu.Create());
    menu.SetHandler(7, &Record, 99);
    for (int i = 0; i < 3; ++i) menu.AppendItem(CaaPopupMenu::kFirstId + i, "item");
    CaaPopupMenu::Current = &menu;
    EXPECT_TRUE(CaaPopupMenu::DispatchCommand(57002));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].context, 7);
    EXPECT_EQ(g_calls[0].id, 57002);
    EXPECT_EQ(g_calls[0].index, 2);
    EXPECT_EQ(g_calls[0].data, 99);
    // A stale id calls nothing.
    EXPECT_FALSE(CaaPopupMenu::DispatchCommand(57005));
    EXPECT_EQ(g_calls.size(), 1u);
    // Without a handler nothing is called either.
    CaaPopupMenu other;
    other.Create();
    other.AppendItem(57000, "x");
    EXPECT_FALSE(other.OnCommand(57000));
  }
  // The menu went: so did the record of it.
  EXPECT_EQ(CaaPopupMenu::Current, nullptr);
  EXPECT_FALSE(CaaPopupMenu::DispatchCommand(57000));
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST(PopupMenuColumns, AHundredItemsOnFortyRowsBreakBefore34And68) {
  CaaPopupMenu menu;
  ASSERT_TRUE(menu.Create());
  for (int i = 0; i < 100; ++i) menu.AppendItem(57000 + i, wxString::Format("Item %d", i));
  menu.BreakIntoColumns(40);
  std::vector<int> breaks;
  for (int i = 0; i < 100; ++i)
    if (menu.GetItemFlags(i) & MF_MENUBARBREAK) breaks.push_back(i);
  EXPECT_EQ(breaks, (std::vector<int>{34, 68}));
  // The items keep their ids and texts.
  EXPECT_EQ(menu.GetItemId(34), 57034);
  EXPECT_EQ(menu.GetItemText(68), "Item 68");
}

TEST(PopupMenuColumns, AMenuTheScreenHoldsOrNoRowsAtAllStaysOneColumn) {
  CaaPopupMenu menu;
  ASSERT_TRUE(menu.Create());
  for (int i = 0; i < 40; ++i) menu.AppendItem(57000 + i, "Item");
  menu.BreakIntoColumns(40);
  menu.BreakIntoColumns(0);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(menu.GetItemFlags(i) & MF_MENUBARBREAK, 0u) << i;
}

TEST(PopupMenuColumns, OnlyItemsWithATextTakeABreak) {
  CaaPopupMenu menu;
  ASSERT_TRUE(menu.Create());
  CxxBitmap bitmap;
  bitmap.Attach(MakeBitmap(4, 4, kRed, RECT{0, 0, 0, 0}, kRed));
  // Seven items on three rows: three columns of three; the breaks fall on items 3 and 6.
  for (int i = 0; i < 7; ++i) {
    if (i == 3)
      menu.AppendBitmapItem(57000 + i, &bitmap);
    else if (i == 6)
      menu.AppendItem(57000 + i, "");
    else
      menu.AppendItem(57000 + i, "Item");
  }
  menu.BreakIntoColumns(3);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(menu.GetItemFlags(i) & MF_MENUBARBREAK, 0u) << i;
  CaaPopupMenu text;
  ASSERT_TRUE(text.Create());
  for (int i = 0; i < 7; ++i) text.AppendItem(57000 + i, "Item");
  text.BreakIntoColumns(3);
  EXPECT_NE(text.GetItemFlags(3) & MF_MENUBARBREAK, 0u);
  EXPECT_NE(text.GetItemFlags(6) & MF_MENUBARBREAK, 0u);
}

TEST(PopupMenuCheckMark, TheMarkTakesTheTextColourOnTheBackgroundAtTheLeftCentred) {
  ImageDC image(40, 30);
  SetTextColor(image.dc(), kBlue);
  SetBkColor(image.dc(), kGreen);
  CaaPopupMenu::DrawCheckMark(image.dc(), RECT{5, 0, 40, 30});
  // A 16 x 16 square from (5, 7): the background colour with the mark in the text colour.
  RECT box;
  ASSERT_TRUE(image.InkBox(&box));
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 7);
  EXPECT_EQ(box.right, 5 + CaaPopupMenu::kCheckWidth);
  EXPECT_EQ(box.bottom, 7 + CaaPopupMenu::kCheckHeight);
  const int mark = image.Count(kBlue);
  EXPECT_GT(mark, 12);
  EXPECT_EQ(mark + image.Count(kGreen), 16 * 16);
  // The mark's foot is low in the box, its long stroke reaching up to the right.
  EXPECT_GT(image.Count(kBlue, 5, 7 + 8, 5 + 16, 7 + 16), image.Count(kBlue, 5, 7, 5 + 16, 7 + 6));
  EXPECT_GT(image.Count(kBlue, 5 + 8, 7, 5 + 16, 7 + 16), 0);
  // A rectangle lower than the mark puts it at its top.
  ImageDC low(30, 20);
  SetBkColor(low.dc(), kGreen);
  CaaPopupMenu::DrawCheckMark(low.dc(), RECT{0, 2, 30, 8});
  ASSERT_TRUE(low.InkBox(&box));
  EXPECT_EQ(box.top, 2);
}

}  // namespace
