// The start page: the welcome window over the main window with the program's own pictures,
// its Help opening the welcome help page, and Home going on to the New/Open/Home chooser.
#include <gtest/gtest.h>
#include <wx/html/htmlwin.h>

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

TEST(StartPage, TheWelcomeWindowCoversTheMainWindowAndHomeGoesOnToTheChooser) {
  ASSERT_NO_FATAL_FAILURE(BringUpMainWindow());
  CMainFrame& frame = *CWrenApp::Get()->GetMainFrame();
  // A main window inside the screen, where a window manager lets another window stand on it.
  const wxRect original = frame.GetRect();
  const wxRect inside(60, 50, 960, 720);
  frame.SetSize(inside);
  ASSERT_TRUE(WaitFor([&] { return frame.GetSize() == inside.GetSize(); }, std::chrono::seconds(10)));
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
    // Whatever happens below, the window does not stay open past the test.
    struct Ender {
      CaaDialog& d;
      ~Ender() { if (d.IsModal()) d.EndModal(wxID_CANCEL); }
    } ender{shown};
    wxWindow* picture = welcome->GetItem(CaaHomeHelp::kWelcomeId);
    wxWindow* home = welcome->GetItem(CaaHomeHelp::kHomeId);
    ASSERT_TRUE(WaitFor([&] { return welcome->IsShownOnScreen() && home->IsShownOnScreen(); },
                        std::chrono::seconds(10)));
    welcomeTitle = welcome->GetTitle();
    WaitFor([&] { return welcome->GetRect() == frame.GetRect(); }, std::chrono::seconds(10));
    welcomeRect = welcome->GetRect();
    mainRect = frame.GetRect();
    const wxRect area = picture->GetRect();
    pictureArea = area.width * area.height;
    const wxImage shot = WaitForScreen(welcome, [&](const wxImage& s) {
      return CountPixels(s, area, kTitleBlue, 30) * 10 > pictureArea;
    }, std::chrono::seconds(5));
    SaveScreenshot(shot, "start_page_welcome");
    titleBlue = CountPixels(shot, area, kTitleBlue, 30);

    wxWindow* help = welcome->GetItem(CaaHomeHelp::kHelpId);
    ClickAt(help, wxPoint(help->GetSize().x / 2, help->GetSize().y / 2));
    WaitFor([&] { return CaaHelpWindow::GetOpen() && CaaHelpWindow::GetOpen()->IsShownOnScreen(); },
            std::chrono::seconds(10));
    if (CaaHelpWindow* open = CaaHelpWindow::GetOpen()) {
      helpPage = open->GetPagePath();
      SaveScreenshot(WaitForScreen(open->GetHtml(), [](const wxImage&) { return true; }),
                     "start_page_help");
      // Out of the way of Home.
      open->Destroy();
      Pump();
    }
    stayedForHelp = welcome->IsModal() && welcome->IsShown();
    ClickAt(home, wxPoint(home->GetSize().x / 2, home->GetSize().y / 2));
    homeEnded = WaitFor([&] { return !welcome->IsModal(); });
  });
  wxCommandEvent page(wxEVT_MENU, CaaWxId(kCmdStartPage));
  wxPostEvent(&frame, page);
  const bool reachedChooser = WaitFor([&] { return !chooserTitle.empty(); }, std::chrono::seconds(60));
  CaaDialog::SetModalHook({});
  frame.SetSize(original);
  Pump();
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

}  // namespace
