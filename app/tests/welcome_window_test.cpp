// The start page: the welcome window over the main window with the program's own pictures,
// its Help opening the welcome help page, and Home going on to the New/Open/Home chooser.
#include <gtest/gtest.h>
#include <wx/html/htmlwin.h>

#include <algorithm>
#include <string>

#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "app/tests/main_window_fixture.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/help_window.h"
#include "uikit/dialog/dir_chooser.h"
#include "uikit/dialog/home_help.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

constexpr int32_t kCmdStartPage = 33086;
// The title band of the welcome picture.
const wxColour kTitleBlue(0x2b, 0x5f, 0xb0);

// Whatever a modal hook does, the window it was given does not stay open past it.
struct ModalEnder {
  CaaDialog& d;
  ~ModalEnder() {
    if (d.IsModal()) d.EndModal(wxID_CANCEL);
  }
};

TEST(StartPage, TheWelcomeWindowCoversTheMainWindowAndHomeGoesOnToTheChooser) {
  ASSERT_NO_FATAL_FAILURE(BringUpMainWindow());
  CMainFrame& frame = Frame();
  // A main window inside the screen, where a window manager lets another window stand on it.
  const wxRect original = frame.GetRect();
  const wxRect inside(60, 50, 960, 720);
  frame.SetSize(inside);
  ASSERT_TRUE(WaitFor([&] { return frame.GetSize() == inside.GetSize(); }));
  // The welcome window takes the main window's place as it opens: once the window manager is done with it.
  EXPECT_TRUE(WaitUntilSettled(&frame));
  wxString welcomeTitle, chooserTitle, helpPage;
  wxRect welcomeRect, mainRect;
  int titleBlue = 0, pictureArea = 0;
  bool stayedForHelp = false, homeEnded = false;
  CaaDialog::SetModalHook([&](CaaDialog& shown) {
    if (auto* chooser = dynamic_cast<CaaDirDlgNew*>(&shown)) {
      chooserTitle = chooser->GetTitle();
      chooser->EndModal(wxID_CANCEL);
      return;
    }
    auto* welcome = dynamic_cast<CaaHomeHelp*>(&shown);
    if (!welcome) return;
    ModalEnder ender{shown};
    wxWindow* picture = welcome->GetItem(CaaHomeHelp::kWelcomeId);
    wxWindow* home = welcome->GetItem(CaaHomeHelp::kHomeId);
    ASSERT_TRUE(WaitFor([&] { return welcome->IsShownOnScreen() && home->IsShownOnScreen(); }));
    welcomeTitle = welcome->GetTitle();
    WaitUntilCovering(welcome, &frame);
    welcomeRect = welcome->GetRect();
    mainRect = frame.GetRect();
    const wxRect area = picture->GetRect();
    pictureArea = area.width * area.height;
    const wxImage shot = WaitForScreen(welcome, [&](const wxImage& s) {
      return CountPixels(s, area, kTitleBlue, 30) * 10 > pictureArea;
    });
    SaveScreenshot(shot, "start_page_welcome");
    titleBlue = CountPixels(shot, area, kTitleBlue, 30);

    wxWindow* help = welcome->GetItem(CaaHomeHelp::kHelpId);
    ClickMiddleOf(help);
    WaitFor([&] { return CaaHelpWindow::GetOpen() && CaaHelpWindow::GetOpen()->IsShownOnScreen(); });
    if (CaaHelpWindow* open = CaaHelpWindow::GetOpen()) {
      helpPage = open->GetPagePath();
      WaitUntilSettled(open);
      SaveScreenshot(Screenshot(open->GetHtml()), "start_page_help");
      // Out of the way of Home.
      open->Destroy();
      Pump();
    }
    stayedForHelp = welcome->IsModal() && welcome->IsShown();
    ClickMiddleOf(home);
    homeEnded = WaitFor([&] { return !welcome->IsModal(); });
  });
  wxCommandEvent page(wxEVT_MENU, CaaWxId(kCmdStartPage));
  wxPostEvent(&frame, page);
  const bool reachedChooser = WaitFor([&] { return !chooserTitle.empty(); }, std::chrono::seconds(60));
  CaaDialog::SetModalHook({});
  frame.SetSize(original);
  WaitFor([&] { return frame.GetSize() == original.GetSize(); });
  WaitUntilSettled(&frame);
  EXPECT_EQ(welcomeTitle, "Pelmora Zoket - Welcome");
  EXPECT_EQ(welcomeRect, mainRect) << "welcome " << welcomeRect.x << "," << welcomeRect.y << " "
                                  << welcomeRect.width << "x" << welcomeRect.height << ", main "
                                  << mainRect.x << "," << mainRect.y << " " << mainRect.width << "x"
                                  << mainRect.height;
  EXPECT_GT(titleBlue * 10, pictureArea) << "the welcome picture's title band is drawn";
  EXPECT_TRUE(helpPage.EndsWith("welcome.htm")) << helpPage;
  EXPECT_TRUE(stayedForHelp);
  EXPECT_TRUE(homeEnded);
  EXPECT_TRUE(reachedChooser);
  EXPECT_EQ(chooserTitle, "Pelmora Zoket - Home");
}

// Opened from the welcome window, the help answers the user: its close box and Escape
// close it, and Home on the welcome window still goes on while it is open.
TEST(StartPage, TheHelpOpenedFromTheWelcomeWindowClosesAndHomeStillGoesOn) {
  ASSERT_NO_FATAL_FAILURE(BringUpMainWindow());
  CMainFrame& frame = Frame();
  enum class Act { kCloseBox, kEscape, kHome };
  struct Case {
    const char* name;
    Act act;
  };
  const Case cases[] = {{"close box", Act::kCloseBox}, {"escape", Act::kEscape}, {"home", Act::kHome}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool helpShown = false, helpClosed = false, homeEnded = false, reachedChooser = false;
    CaaDialog::SetModalHook([&](CaaDialog& shown) {
      if (dynamic_cast<CaaDirDlgNew*>(&shown)) {
        reachedChooser = true;
        shown.EndModal(wxID_CANCEL);
        return;
      }
      auto* welcome = dynamic_cast<CaaHomeHelp*>(&shown);
      if (!welcome) return;
      ModalEnder ender{shown};
      wxWindow* home = welcome->GetItem(CaaHomeHelp::kHomeId);
      wxWindow* help = welcome->GetItem(CaaHomeHelp::kHelpId);
      ASSERT_TRUE(WaitFor([&] { return welcome->IsShownOnScreen() && home->IsShownOnScreen(); }));
      WaitUntilSettled(welcome);
      ClickMiddleOf(help);
      helpShown = WaitFor([&] {
        CaaHelpWindow* open = CaaHelpWindow::GetOpen();
        return open && open->IsShownOnScreen() && open->IsActive();
      });
      CaaHelpWindow* open = CaaHelpWindow::GetOpen();
      if (!helpShown || !open) return;
      WaitUntilSettled(open);
      switch (c.act) {
        case Act::kCloseBox: {
          // The close box stands at the right of the title bar, above the client area.
          const wxRect outer = open->GetRect();
          const wxPoint client = open->ClientToScreen(wxPoint(0, 0));
          const wxPoint box(outer.GetRight() - 11, (outer.y + client.y) / 2);
          ClickAt(open, open->ScreenToClient(box));
          break;
        }
        case Act::kEscape: PressKey(WXK_ESCAPE); break;
        case Act::kHome: ClickMiddleOf(home); break;
      }
      if (c.act == Act::kHome) {
        homeEnded = WaitFor([&] { return !welcome->IsModal(); });
      } else {
        helpClosed = WaitFor([&] { return CaaHelpWindow::GetOpen() == nullptr; });
        SaveScreenshot(Screenshot(welcome, true), std::string("start_page_help_closed_") +
                                                      (c.act == Act::kEscape ? "escape" : "box"));
        ClickMiddleOf(home);
        homeEnded = WaitFor([&] { return !welcome->IsModal(); });
      }
    });
    wxCommandEvent page(wxEVT_MENU, CaaWxId(kCmdStartPage));
    wxPostEvent(&frame, page);
    WaitFor([&] { return reachedChooser; }, std::chrono::seconds(40));
    CaaDialog::SetModalHook({});
    if (CaaHelpWindow* open = CaaHelpWindow::GetOpen()) open->Destroy();
    Pump();
    EXPECT_TRUE(helpShown);
    if (c.act != Act::kHome) {
      EXPECT_TRUE(helpClosed) << "the help window stayed open";
    }
    EXPECT_TRUE(homeEnded) << "Home did not end the welcome window";
    EXPECT_TRUE(reachedChooser);
  }
}

// The welcome picture's panel, below its title band.
const wxColour kPanel(0xf4, 0xf8, 0xff);
const wxColour kWhite(255, 255, 255);

// The lowest row of the area that shows the colour, or -1.
int LowestRow(const wxImage& shot, const wxRect& area, const wxColour& colour) {
  for (int y = area.GetBottom(); y >= area.y; --y)
    if (CountPixels(shot, wxRect(area.x, y, area.width, 1), colour, 2) > 0) return y;
  return -1;
}

// Home and Help stand below the welcome picture's panel on the window's white, whatever the
// main window's shape: no panel and no frame line runs through them.
TEST(StartPage, HomeAndHelpStandBelowTheWelcomePanel) {
  ASSERT_NO_FATAL_FAILURE(BringUpMainWindow());
  CMainFrame& frame = Frame();
  const wxRect original = frame.GetRect();
  struct Case {
    const char* name;
    wxRect main;
  };
  const Case cases[] = {{"wide", wxRect(40, 40, 1180, 560)},
                        {"tall", wxRect(40, 20, 720, 940)},
                        {"usual", wxRect(60, 50, 960, 720)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.SetSize(c.main);
    ASSERT_TRUE(WaitFor([&] { return frame.GetSize() == c.main.GetSize(); }));
    EXPECT_TRUE(WaitUntilSettled(&frame));
    wxImage shot;
    wxRect picture, home, help;
    CaaDialog::SetModalHook([&](CaaDialog& shown) {
      auto* welcome = dynamic_cast<CaaHomeHelp*>(&shown);
      if (!welcome) {
        shown.EndModal(wxID_CANCEL);
        return;
      }
      ModalEnder ender{shown};
      wxWindow* homeButton = welcome->GetItem(CaaHomeHelp::kHomeId);
      ASSERT_TRUE(WaitFor([&] { return welcome->IsShownOnScreen() && homeButton->IsShownOnScreen(); }));
      // Laid out for the main window's size, where the window manager let it stand.
      WaitUntilCovering(welcome, &frame);
      picture = welcome->GetItem(CaaHomeHelp::kWelcomeId)->GetRect();
      home = homeButton->GetRect();
      help = welcome->GetItem(CaaHomeHelp::kHelpId)->GetRect();
      // Drawn once the title band and both buttons' tiles are on the screen.
      shot = WaitForScreen(welcome, [&](const wxImage& s) {
        return CountPixels(s, picture, kTitleBlue, 30) * 20 > picture.width * picture.height &&
               CountPixels(s, home, kTitleBlue, 30) > home.width &&
               CountPixels(s, help, kTitleBlue, 30) > help.width;
      });
      SaveScreenshot(shot, std::string("start_page_welcome_") + c.name);
    });
    wxCommandEvent page(wxEVT_MENU, CaaWxId(kCmdStartPage));
    wxPostEvent(&frame, page);
    ASSERT_TRUE(WaitFor([&] { return shot.IsOk(); }, std::chrono::seconds(30)));
    CaaDialog::SetModalHook({});
    Pump();
    ASSERT_FALSE(home.IsEmpty());
    // The buttons stand over the picture's place as the window's layout puts them.
    EXPECT_LT(home.y, picture.GetBottom());
    EXPECT_GT(home.GetBottom(), picture.GetBottom());
    // The panel, looked for outside the buttons, ends above them.
    const wxRect between(home.GetRight() + 1, picture.y, help.x - home.GetRight() - 1, picture.height);
    const int panelBottom = std::max(LowestRow(shot, wxRect(picture.x, picture.y, home.x - picture.x,
                                                            picture.height), kPanel),
                                     LowestRow(shot, between, kPanel));
    EXPECT_GT(panelBottom, picture.y) << "the panel is drawn";
    EXPECT_LT(panelBottom, home.y) << "home top " << home.y;
    EXPECT_LT(panelBottom, help.y) << "help top " << help.y;
    // Beside each button, over all its rows, only the window's white: no panel edge and no
    // frame line of the picture cross them.
    const wxRect beside[] = {wxRect(0, home.y, home.x, home.height),
                             wxRect(help.GetRight() + 1, help.y, shot.GetWidth() - help.GetRight() - 1,
                                    help.height)};
    for (const wxRect& r : beside) {
      const int area = r.width * r.height;
      EXPECT_GT(area, 0);
      EXPECT_EQ(CountPixels(shot, r, kWhite, 6), area)
          << "beside a button at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
  }
  frame.SetSize(original);
  WaitFor([&] { return frame.GetSize() == original.GetSize(); });
  WaitUntilSettled(&frame);
}

}  // namespace
