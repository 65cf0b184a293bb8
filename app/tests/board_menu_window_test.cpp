// The board menu of the Connections view, opened and answered with the real mouse: a click
// on the board area lists the boards, and the entry clicked in that menu becomes the
// document's board, whose page the view then draws.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/logic/doc_commands.h"
#include "app/tests/main_window_fixture.h"
#include "boards/drivers/board_table.h"
#include "boards/faces/face_kitronik.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/connect.h"
#include "shell/system/system.h"
#include "uikit/tests/popup_test_support.h"
#include "views/frame/wren_split.h"
#include "views/panes/connect_pages.h"
#include "views/panes/connect_view.h"

using namespace korvane::testing;

namespace {

// Drives the Connections view of the real main window through ShowConnections, then checks the
// outcome in two ways: by the board id the face reports and by the pixels the view draws.
// Positions start as logical coordinates, from the connect regions or a socket, and pass through
// Client to become the pixels used for clicks and screenshots. View gives null unless the current
// mode view is a CcvConnect, so Client may be used only once ShowConnections has succeeded.
class BoardMenu : public MainWindowTest {
 protected:
  void TearDown() override {
    // The next test starts on the micro:bit alone, as a new document does.
    if (CcdFace* face = AppGetFace(); face && face->GetBoard() != CqtaBoards::IdAt(0))
      App().OnCommand(kCmdFirstBoardMenu);
    if (Doc().GetSystem() && Doc().GetSystem()->GetViewMode() != 0) Press(32777);
    WaitUntilHandled();
    // Cleared last, after the waiting above, so that a modified mark left by the board change or
    // the view switch does not stay on the document.
    Doc().SetModified(false);
  }
  static void Press(int32_t command) { ClickToolBarButton(command); }
  static CcvConnect* View() { return dynamic_cast<CcvConnect*>(Frame().GetSplit()->GetModeView()); }
  static wxPoint Client(POINT logical) {
    View()->LPtoDPPoint(logical);
    return wxPoint(logical.x, logical.y);
  }
  static CcvConnectRegions Regions() {
    CcvConnectRegions regions;
    CcvPages().GetConnectRegions(Doc().GetSystem()->GetConnect(), regions);
    return regions;
  }
  void ShowConnections() {
    Press(kCmdDisplayConnections);
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(WaitFor([] {
      return Doc().GetSystem()->GetViewMode() == 2 && View() && View()->IsShownOnScreen();
    }));
    WaitForSteadyScreen(View());
  }
};

// A name's light strokes on the board's dark paint, inside a rectangle of the view: both
// the strokes and the paint are there.
bool ShowsName(const wxImage& shot, const wxRect& area) {
  int ink = 0, paint = 0, all = 0;
  // GetBottom and GetRight name the last pixel inside, hence the + 1; the bounds also clip the
  // area to the shot.
  for (int y = std::max(area.y, 0); y < std::min(area.GetBottom() + 1, shot.GetHeight()); ++y)
    for (int x = std::max(area.x, 0); x < std::min(area.GetRight() + 1, shot.GetWidth()); ++x) {
      const auto [r, g, b] = std::tuple{shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
      ++all;
      // The two tests overlap: a grey of 150 counts as both ink and paint.
      if (std::min({r, g, b}) >= 130) ++ink;
      if (std::max({r, g, b}) < 170) ++paint;
    }
  // An area of 60 by 14 has 840 pixels and needs 20 of ink and 280 of paint. An empty area fails
  // on the ink.
  return ink >= 20 && paint >= all / 3;
}

TEST_F(BoardMenu, AClickOnTheBoardAreaListsTheBoardsAndTheClickedEntryBecomesTheBoard) {
  ASSERT_NO_FATAL_FAILURE(ShowConnections());
  CcdFace* face = AppGetFace();
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->GetBoard(), CqtaBoards::IdAt(0));
  // 58 is the board's id; the menu entry is found by its index in the table.
  const int32_t buggy = CqtaBoards::IndexOf(58);
  ASSERT_GE(buggy, 0);
  ASSERT_EQ(std::string(CqtaBoards::NameAt(buggy)), "Kitronik Buggy (5604)");

  const RECT band = Regions().board;
  ASSERT_LT(band.left, band.right);
  SaveScreenshot(WaitForScreen(View(), [](const wxImage& shot) {
                   return CountPixels(shot, wxRect(wxPoint(0, 0), shot.GetSize()),
                                      wxColour(42, 46, 51), 6) > 1000;
                 }),
                 "board_menu_microbit");
  const wxPoint at = Client(POINT{(band.left + band.right) / 2, (band.top + band.bottom) / 2});
  size_t listed = 0;
  wxImage menuShot;
  // Declared after the values its action captures by reference, and before the click that brings
  // up the menu.
  popup_test::WhenReady act([] { return popup_test::ShownMenu() != nullptr; },
                            [&] {
                              GtkMenu* menu = popup_test::ShownMenu();
                              WaitUntilHandled();
                              menuShot = ScreenshotOf(popup_test::MenuRect(menu));
                              const std::vector<wxRect> items = popup_test::MenuItemRects(menu);
                              listed = items.size();
                              // With another number of entries the index could pick the wrong
                              // board or run past the list, so the menu is closed and the wait
                              // below fails, reporting the count.
                              if (listed != size_t(CqtaBoards::Count())) {
                                gtk_menu_popdown(menu);
                                return;
                              }
                              const wxRect& entry = items[size_t(buggy)];
                              popup_test::ClickOnScreen(wxPoint(entry.x + entry.width / 2,
                                                                entry.y + entry.height / 2));
                            });
  MoveTo(View(), at);
  ClickAt(View(), at);
  ASSERT_TRUE(WaitFor([&] { return face->GetBoard() == 58; }))
      << listed << " entries listed; the board is " << face->GetBoard();
  EXPECT_EQ(listed, size_t(CqtaBoards::Count()));
  if (menuShot.IsOk()) SaveScreenshot(menuShot, "board_menu");

  // The buggy's own page names its two motor ports above their sockets.
  struct Port {
    int32_t pin;
    const char* name;
  };
  for (const Port& port : {Port{42, "Motor 1"}, Port{43, "Motor 2"}}) {
    CmbFaceSocket s{};
    ASSERT_TRUE(CmbFaceKtkMotorDriver::GetSocket(port.pin, s)) << port.name;
    // Logical y grows downwards: with bottom 300 and height 40 the top is 260, and the name is
    // sought from 244 to 258.
    const double top = s.bottom - s.height;
    const wxPoint from = Client(POINT{LONG(s.x), LONG(top - 16)});
    const wxPoint to = Client(POINT{LONG(s.x + s.width), LONG(top - 2)});
    const wxRect name(from, to);
    const wxImage shot =
        WaitForScreen(View(), [&](const wxImage& image) { return ShowsName(image, name); });
    SaveScreenshot(shot, "board_menu_buggy");
    EXPECT_TRUE(ShowsName(shot, name)) << port.name << " at " << name.x << "," << name.y << " "
                                       << name.width << "x" << name.height;
  }
}

}  // namespace
