// The operator menu's ten pictures in operator order and what each item decodes to; the
// number-base menu's three bases.
#include <gtest/gtest.h>
#include <wx/string.h>

#include "dialogs/object/operator_menu.h"

namespace {

TEST(OperatorMenu, TenPicturesInOperatorOrderEachDecodingToItsOperator) {
  CcmOperator menu;
  ASSERT_TRUE(menu.Create()) << "the pictures are in the program folder";
  ASSERT_EQ(menu.GetItemCount(), 10);
  for (int32_t n = 0; n < 10; ++n) {
    EXPECT_TRUE(menu.GetItemFlags(n) & MF_BITMAP) << n;
    int32_t op = -1;
    ASSERT_TRUE(menu.TrackOperator(op, menu.GetItemId(n))) << n;
    EXPECT_EQ(op, n);
  }
  int32_t op = 7;
  EXPECT_FALSE(menu.TrackOperator(op, CaaPopupMenu::kFirstId + 10));
  EXPECT_EQ(op, 0) << "a command of no item gives plus and false";
  EXPECT_FALSE(menu.TrackOperator(op, 33083));
  // Made again, the menu holds the same ten, not twenty.
  ASSERT_TRUE(menu.Create());
  EXPECT_EQ(menu.GetItemCount(), 10);
}

TEST(NumberBaseMenu, DecimalHexadecimalAndBinary) {
  CcmNumberBase menu;
  ASSERT_TRUE(menu.Create());
  ASSERT_EQ(menu.GetItemCount(), 3);
  const struct {
    const char* text;
    int32_t base;
  } cases[] = {{"Decimal", 10}, {"Hexadecimal", 16}, {"Binary", 2}};
  for (int32_t n = 0; n < 3; ++n) {
    EXPECT_EQ(menu.GetItemText(n), cases[n].text);
    int32_t base = 0;
    ASSERT_TRUE(menu.TrackNumberBase(base, menu.GetItemId(n)));
    EXPECT_EQ(base, cases[n].base);
  }
  int32_t base = 2;
  EXPECT_FALSE(menu.TrackNumberBase(base, CaaPopupMenu::kFirstId + 3));
  EXPECT_EQ(base, 10);
}

}  // namespace
