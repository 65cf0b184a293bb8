// The popup menu shown for real: bitmap, owner-drawn and checked items on the screen, a long
// menu in the columns BreakIntoColumns gives it, an item chosen by a real click reaching
// the owner, and a menu read from a menu resource.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <vector>

#include "base/routines/bitmap.h"
#include "platform/gdi/gdi.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/window_test.h"
#include "uikit/tests/button_test_support.h"
#include "uikit/tests/popup_test_support.h"

using namespace korvane::testing;
using popup_test::WhenReady;

namespace {

// Checks CaaPopupMenu against the GTK menu it really puts up. A test that shows a menu builds it,
// places it over the panel, sets up a WhenReady timer and only then calls Track, because the timer
// has to fire inside the loop that Track runs. The timer's callback measures the items and clicks
// one, which ends Track. The choice then comes back in one of two ways: as a wxEVT_MENU that the
// panel records in chosen, or through the pointer given to Track. Pictures and rectangles are
// taken while the menu is up and judged after it has closed.
struct MainWindow : TestMainWindow {
  MainWindow()
      : TestMainWindow(wxSize(500, 400), wxPoint(60, 40), true), panel(new wxPanel(frame)) {
    frame->Layout();
    // Ids are kept in order of arrival, so a click reported twice shows up as two entries and not
    // as one overwritten value.
    panel->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { chosen.push_back(e.GetId()); });
  }
  wxPanel* panel;
  std::vector<int> chosen;
};

// Owner-drawn items: a green bar, with the check mark when checked.
class SwatchMenu : public CaaPopupMenu {
 public:
  void MeasureItem(MEASUREITEMSTRUCT& item) override {
    item.itemWidth = 90;
    item.itemHeight = 24;
    ++measured;
  }
  void DrawItem(const DRAWITEMSTRUCT& item) override {
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    // The 20 pixels on the left leave room for the check mark. An item of exactly the measured 90
    // by 24 gives a bar of 66 by 16, well over the 480 green pixels the test asks for.
    RECT bar{item.rcItem.left + 20, item.rcItem.top + 4, item.rcItem.right - 4,
             item.rcItem.bottom - 4};
    FillRect(item.hDC, &bar, green);
    DeleteObject(green);
    if (item.itemState & ODS_CHECKED) DrawCheckMark(item.hDC, item.rcItem);
    // Each call adds an entry, so comparing with a single 0xAB also demands that DrawItem ran
    // once, although the screenshot asks the menu to redraw.
    data.push_back(item.itemData);
  }
  int measured = 0;
  std::vector<uintptr_t> data;
};

TEST(PopupMenuOnScreen, BitmapAndOwnerDrawnItemsShowTheirPicturesAndAClickChoosesOne) {
  MainWindow main;
  ASSERT_TRUE(ShowAndWait(main.frame));
  CxxBitmap red, blue;
  red.Attach(button_test::MakeBitmap(60, 16, RGB(255, 0, 0), RECT{0, 0, 0, 0}, 0));
  blue.Attach(button_test::MakeBitmap(60, 16, RGB(0, 0, 255), RECT{0, 0, 0, 0}, 0));
  SwatchMenu menu;
  ASSERT_TRUE(menu.Create());
  menu.AppendItem(57000, "Text");
  menu.AppendBitmapItem(57001, &red);
  menu.AppendBitmapItemEx(MF_CHECKED, 57002, &blue);
  menu.AppendSeparator();
  menu.AppendOwnerDrawItem(57003, 0xAB);
  menu.SetPositionAt(main.panel, wxPoint(40, 40));
  wxImage shot;
  // Set up before Track, which does not return until the menu is answered; a click placed after
  // Track would come too late.
  WhenReady act(
      [] { return popup_test::ShownMenu() != nullptr; },
      [&] {
        GtkMenu* shown = popup_test::ShownMenu();
        shot = popup_test::MenuScreenshot(shown);
        const std::vector<wxRect> items = popup_test::MenuItemRects(shown);
        // Text, two bitmaps, the separator and the owner-drawn item: the separator counts as an
        // item, so index 2 is the blue bitmap, 57002.
        ASSERT_EQ(items.size(), 5u);
        // The second bitmap item is chosen.
        popup_test::ClickOnScreen(wxPoint(items[2].x + 20, items[2].y + items[2].height / 2));
      });
  ASSERT_TRUE(menu.Track());
  // The command may reach the panel only after Track has returned, so the events are pumped until
  // it is there.
  EXPECT_TRUE(WaitFor([&] { return !main.chosen.empty(); }));
  ASSERT_EQ(main.chosen.size(), 1u);
  EXPECT_EQ(main.chosen[0], 57002);
  // Current still names this menu after it has closed.
  EXPECT_EQ(CaaPopupMenu::Current, &menu);
  EXPECT_EQ(menu.measured, 1);
  EXPECT_EQ(menu.data, (std::vector<uintptr_t>{0xAB}));
  ASSERT_TRUE(shot.IsOk());
  SaveScreenshot(shot, "popup_menu_pictures");
  const wxRect all(wxPoint(0, 0), shot.GetSize());
  // Each picture needs more than half of a 60 by 16 bitmap, 480 of 960 pixels, which leaves room
  // for scaling or a highlight over part of it.
  EXPECT_GT(CountPixels(shot, all, wxColour(255, 0, 0), 10), 60 * 16 / 2);
  EXPECT_GT(CountPixels(shot, all, wxColour(0, 0, 255), 10), 60 * 16 / 2);
  EXPECT_GT(CountPixels(shot, all, wxColour(0, 200, 0), 10), 60 * 16 / 2);
}

TEST(PopupMenuOnScreen, ALongMenuStandsInItsColumns) {
  MainWindow main;
  ASSERT_TRUE(ShowAndWait(main.frame));
  CaaPopupMenu menu;
  ASSERT_TRUE(menu.Create());
  for (int i = 0; i < 30; ++i) menu.AppendItem(57000 + i, wxString::Format("Entry %d", i), i == 12);
  // Called once all thirty entries are in: breaks after every ten give the three columns checked
  // below.
  menu.BreakIntoColumns(10);
  menu.SetPositionAt(main.panel, wxPoint(20, 20));
  // Starts at a value that is no entry's id, so a choice never written cannot pass for one.
  int32_t chosen = -1;
  wxImage shot;
  std::vector<wxRect> items;
  WhenReady act([] { return popup_test::ShownMenu() != nullptr; },
                [&] {
                  GtkMenu* shown = popup_test::ShownMenu();
                  shot = popup_test::MenuScreenshot(shown);
                  items = popup_test::MenuItemRects(shown);
                  // With a wrong count there is no sure place to click, and Track would wait on.
                  // Closing the menu ends its loop, and the count is asserted after Track.
                  if (items.size() != 30u) {
                    gtk_menu_popdown(shown);
                    return;
                  }
                  // The first entry of the second column.
                  popup_test::ClickOnScreen(wxPoint(items[10].x + items[10].width / 2,
                                                    items[10].y + items[10].height / 2));
                });
  // With a pointer the id is handed back here and no command is sent; the panel's own list must
  // stay empty, as the last check says.
  ASSERT_TRUE(menu.Track(&chosen));
  EXPECT_EQ(chosen, 57010);
  ASSERT_EQ(items.size(), 30u);
  // Three columns of ten, side by side, each from the top.
  for (int column = 0; column < 3; ++column) {
    for (int row = 1; row < 10; ++row) {
      // Items run down one column and then the next: column 1, row 3 is items[13], which must
      // share its x with items[10] and lie below items[12].
      const wxRect& r = items[column * 10 + row];
      EXPECT_EQ(r.x, items[column * 10].x) << column << "," << row;
      EXPECT_GT(r.y, items[column * 10 + row - 1].y) << column << "," << row;
    }
    if (column > 0) {
      EXPECT_GT(items[column * 10].x, items[column * 10 - 10].x + 20);
      EXPECT_EQ(items[column * 10].y, items[0].y);
    }
  }
  SaveScreenshot(shot, "popup_menu_columns");
  EXPECT_TRUE(main.chosen.empty()) << "an answered choice goes to no window";
}

TEST(PopupMenuOnScreen, AMenuResourceGivesItsFirstSubmenu) {
  // The menu bar's name is the number given to LoadFromResource. Its first menu has five entries,
  // counting the separator and the submenu "More" but not "Deep" inside it; "Second" must be left
  // out. The XML declaration has to stand at the very start of the string.
  const char* xrc = R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxMenuBar" name="29100">
    <object class="wxMenu" name="popup">
      <label>Popup</label>
      <object class="wxMenuItem" name="ID_57010"><label>&amp;Open</label></object>
      <object class="separator"/>
      <object class="wxMenuItem" name="ID_57011"><label>Close</label><checkable>1</checkable><checked>1</checked></object>
      <object class="wxMenuItem" name="ID_57012"><label>Gone</label><enabled>0</enabled></object>
      <object class="wxMenu" name="more">
        <label>More</label>
        <object class="wxMenuItem" name="ID_57013"><label>Deep</label></object>
      </object>
    </object>
    <object class="wxMenu" name="second"><label>Second</label></object>
  </object>
</resource>)";
  wxStringInputStream input(wxString::FromUTF8(xrc));
  auto* document = new wxXmlDocument(input);
  ASSERT_TRUE(document->IsOk());
  // The resource system takes ownership of the document, so it is not deleted here; the name given
  // is the one Unload needs later.
  ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(document, "popup_menu_test"));
  CaaPopupMenu menu;
  ASSERT_TRUE(menu.LoadFromResource(29100));
  ASSERT_EQ(menu.GetItemCount(), 5);
  EXPECT_EQ(menu.GetItemId(0), 57010);
  // The mnemonic's ampersand is not part of the text.
  EXPECT_EQ(menu.GetItemText(0), "Open");
  EXPECT_EQ(menu.GetItemFlags(1), MF_SEPARATOR);
  EXPECT_EQ(menu.GetItemFlags(2) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(menu.GetItemFlags(3) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(menu.GetItemFlags(4) & MF_POPUP, MF_POPUP);
  // No menu has this number. The failed load also empties the menu, so the five items loaded
  // before are gone and it must be loaded again below.
  EXPECT_FALSE(menu.LoadFromResource(29101));
  EXPECT_EQ(menu.GetItemCount(), 0);
  wxXmlResource::Get()->Unload("popup_menu_test");
  // The loaded menu shows and answers its command ids.
  MainWindow main;
  ASSERT_TRUE(ShowAndWait(main.frame));
  wxStringInputStream again(wxString::FromUTF8(xrc));
  wxXmlResource::Get()->LoadDocument(new wxXmlDocument(again), "popup_menu_test2");
  ASSERT_TRUE(menu.LoadFromResource(29100));
  // Unloaded before the menu is shown, so showing and choosing must work from what the menu itself
  // took over.
  wxXmlResource::Get()->Unload("popup_menu_test2");
  menu.SetPositionAt(main.panel, wxPoint(30, 30));
  WhenReady act(
      [] { return popup_test::ShownMenu() != nullptr; },
      [&] {
        const std::vector<wxRect> items = popup_test::MenuItemRects(popup_test::ShownMenu());
        ASSERT_GE(items.size(), 1u);
        popup_test::ClickOnScreen(wxPoint(items[0].x + 20, items[0].y + items[0].height / 2));
      });
  ASSERT_TRUE(menu.Track());
  EXPECT_TRUE(WaitFor([&] { return !main.chosen.empty(); }));
  EXPECT_EQ(main.chosen, (std::vector<int>{57010}));
}

TEST(PopupMenuOnScreen, TheScreenHoldsAsManyRowsAsItsHeightOverAnItemsHeight) {
  const int rows = CaaPopupMenu::ScreenMenuRows();
  // The test's screen is 1024 pixels high; a menu item is some 20 to 40 of them.
  EXPECT_GT(rows, 15);
  // At 40 pixels an item, 1024 gives 25 rows, at 20 it gives 51; both lie within the limits, which
  // leave some room for other themes.
  EXPECT_LT(rows, 60);
}

}  // namespace
