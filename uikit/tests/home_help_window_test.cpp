// The welcome window over a main window on the screen: its pictures drawn, its buttons
// pressed by real clicks, and its following of the main window's size.
#include "uikit/dialog/home_help.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

#include "base/files/file_spec.h"
#include "base/routines/native_path.h"
#include "media/items/media.h"
#include "uikit/app/app_base.h"
#include "uikit/app/help_window.h"
#include "uikit/button/owner_button.h"
#include "uikit/testing/window_test.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

const wxColour kBlue(0, 0, 255), kRed(255, 0, 0), kGreen(0, 160, 0), kWhite(255, 255, 255);

// A picture of one colour, written as a PNG and read back as the program reads its own.
CaaMedia* Picture(const wxColour& colour, int w, int h) {
  static int made = 0;
  const fs::path file = fs::temp_directory_path() /
                        ("korvane-welcome-" + std::to_string(getpid()) + "-" + std::to_string(++made) + ".png");
  wxImage image(w, h);
  image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
  if (!image.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)) return nullptr;
  CxxFileSpec spec;
  spec.SetPath(AaSystemPath(file.string()).c_str());
  CaaMedia* media = CaaMedia::NewFromFile(spec, true, false);
  fs::remove(file);
  return media;
}

// The help page that Help opens goes with the main window.
struct MainWindow : TestMainWindow {
  MainWindow() : TestMainWindow(wxSize(640, 480), wxPoint(60, 40), true) {}
  ~MainWindow() {
    if (CaaHelpWindow* help = CaaHelpWindow::GetOpen()) help->Destroy();
  }
};

// Runs the welcome window modally with `script` driving it from inside its loop; the window
// ends with Cancel when the script leaves it open. Returns the window's answer.
int RunWelcome(CaaHomeHelp& page, const std::function<void(CaaHomeHelp&)>& script) {
  CaaDialog::SetModalHook([&](CaaDialog& shown) {
    auto* welcome = dynamic_cast<CaaHomeHelp*>(&shown);
    if (welcome) script(*welcome);
    if (shown.IsModal()) shown.EndModal(wxID_CANCEL);
  });
  const int answer = page.DoModal();
  CaaDialog::SetModalHook({});
  return answer;
}

void Prepare(CaaHomeHelp& page) {
  page.m_welcome = Picture(kBlue, 320, 180);
  page.m_home = Picture(kRed, 80, 80);
  page.m_smallHome = Picture(kRed, 40, 40);
  page.m_helpPicture = Picture(kGreen, 80, 80);
  page.m_back = Picture(kRed, 40, 40);
  page.m_helpTopic = CxxTString(u"::/html/welcome.htm ");
}

bool OnScreen(CaaHomeHelp& page) {
  wxWindow* home = page.GetItem(CaaHomeHelp::kHomeId);
  return page.IsShownOnScreen() && home && home->IsShownOnScreen();
}

wxRect RectIn(CaaHomeHelp& page, int id) { return page.GetItem(id)->GetRect(); }

// The welcome window over the main window as the X server has them both, so that its
// pictures are laid out for that place.
bool AwaitOverMain(CaaHomeHelp& page, wxTopLevelWindow* main) {
  return WaitFor([&] { return OnScreen(page); }) && WaitUntilCovering(&page, main);
}

int Share(const wxImage& shot, const wxRect& r, const wxColour& colour) {
  const int area = r.width * r.height;
  return area > 0 ? 100 * CountPixels(shot, r, colour, 40) / area : 0;
}

// Pixels that differ between two pictures of one size (all of them when the sizes differ).
int Differing(const wxImage& a, const wxImage& b) {
  if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return a.GetWidth() * a.GetHeight();
  int n = 0;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      n += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
           a.GetBlue(x, y) != b.GetBlue(x, y);
  return n;
}

void Click(wxWindow* window) { ClickAt(window, wxPoint(window->GetSize().x / 2, window->GetSize().y / 2)); }

TEST(WelcomeWindow, CoversTheMainWindowWithItsPictureAndHomeEndsIt) {
  MainWindow main;
  CaaHomeHelp page(main.frame);
  Prepare(page);
  wxString title;
  wxRect placed, mainRect;
  wxImage shot;
  bool welcomeEnabled = true, backShown = true, smallHomeShown = true;
  // The picture fills its button (the shape kept, so with white bands), Home and Help
  // show theirs, and the window round them is the white background.
  struct Look {
    int id;
    wxColour colour;
    int least;
  };
  const Look looks[] = {{CaaHomeHelp::kWelcomeId, kBlue, 50},
                        {CaaHomeHelp::kHomeId, kRed, 50},
                        {CaaHomeHelp::kHelpId, kGreen, 50}};
  wxRect areas[std::size(looks)];
  wxRect below;
  const int answer = RunWelcome(page, [&](CaaHomeHelp& w) {
    ASSERT_TRUE(WaitFor([&] { return OnScreen(w); }));
    title = w.GetTitle();
    // Over the main window, wherever the window manager first put it.
    AwaitOverMain(w, main.frame);
    placed = w.GetRect();
    mainRect = main.frame->GetRect();
    welcomeEnabled = w.GetItem(CaaHomeHelp::kWelcomeId)->IsEnabled();
    backShown = w.GetItem(CaaHomeHelp::kBackId)->IsShown();
    smallHomeShown = w.GetItem(CaaHomeHelp::kSmallHomeId)->IsShown();
    for (size_t i = 0; i < std::size(looks); ++i) areas[i] = RectIn(w, looks[i].id);
    const wxSize client = w.GetClientSize();
    below = wxRect(0, client.y - 4, client.x / 2 - 100, 4);
    shot = WaitForScreen(&w, [&](const wxImage& s) {
      for (size_t i = 0; i < std::size(looks); ++i)
        if (Share(s, areas[i], looks[i].colour) < looks[i].least) return false;
      return Share(s, below, kWhite) >= 90;
    });
    SaveScreenshot(shot, "welcome_coloured");
    Click(w.GetItem(CaaHomeHelp::kHomeId));
    WaitFor([&] { return !w.IsModal(); });
  });
  EXPECT_EQ(answer, CaaHomeHelp::kHomeId);
  EXPECT_EQ(title, "Pelmora Zoket - Welcome");
  EXPECT_EQ(placed, mainRect);
  EXPECT_FALSE(welcomeEnabled) << "the welcome picture is not a button to press";
  EXPECT_FALSE(backShown);
  EXPECT_FALSE(smallHomeShown);
  ASSERT_TRUE(shot.IsOk());
  for (size_t i = 0; i < std::size(looks); ++i) {
    const wxRect& r = areas[i];
    EXPECT_GE(Share(shot, r, looks[i].colour), looks[i].least) << looks[i].id << " at " << r.x << "," << r.y;
  }
  EXPECT_GE(Share(shot, below, kWhite), 90) << "the background below the picture";
}

// The button's states as the pointer makes them: hot over it, pressed while held down on
// it, and no click when the pointer is let go off it.
TEST(WelcomeWindow, APictureButtonLooksHotAndPressedAndClicksOnlyWhenLetGoOverIt) {
  MainWindow main;
  CaaHomeHelp page(main.frame);
  Prepare(page);
  wxImage normal, hot, pressed;
  bool stayedOpen = false;
  bool wasHot = false, wasPressed = false;
  const int answer = RunWelcome(page, [&](CaaHomeHelp& w) {
    ASSERT_TRUE(AwaitOverMain(w, main.frame));
    auto* home = static_cast<CwactButton*>(w.GetItem(CaaHomeHelp::kHomeId));
    wxUIActionSimulator sim;
    MoveTo(&w, wxPoint(2, 2));
    WaitFor([&] { return !home->IsHot(); });
    normal = WaitForScreen(home, [&](const wxImage& s) {
      return Share(s, wxRect(s.GetSize()), kRed) > 40;
    });
    MoveTo(home, wxPoint(home->GetSize().x / 2, home->GetSize().y / 2));
    wasHot = WaitFor([&] { return home->IsHot(); });
    hot = WaitForScreen(home, [&](const wxImage& s) { return Differing(normal, s) > 20; });
    sim.MouseDown();
    wasPressed = WaitFor([&] { return home->IsPressed(); });
    pressed = WaitForScreen(home, [&](const wxImage& s) { return Differing(hot, s) > 20; });
    // Off the button and let go: nothing.
    MoveTo(&w, wxPoint(w.GetClientSize().x / 2, 4));
    sim.MouseUp();
    // Once the button has taken the release, whatever it does about it is done.
    WaitFor([&] { return !home->IsPressed() && !home->HasCapture(); });
    Pump();
    stayedOpen = w.IsModal();
    SaveScreenshot(pressed, "welcome_home_pressed");
  });
  EXPECT_EQ(answer, IDCANCEL) << "let go off the button: no click";
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(wasHot);
  EXPECT_TRUE(wasPressed);
  ASSERT_TRUE(normal.IsOk() && hot.IsOk() && pressed.IsOk());
  ASSERT_EQ(normal.GetSize(), hot.GetSize());
  EXPECT_GT(Differing(normal, hot), 20) << "the hot frame differs from the normal one";
  EXPECT_GT(Differing(hot, pressed), 20) << "the pressed button differs from the hot one";
}

// Resizing the main window makes the welcome window take its size within the next check,
// with the picture, Home and Help scaled and the small Home kept at the right edge; moving
// the main window alone leaves it where it is.
TEST(WelcomeWindow, FollowsTheMainWindowsSizeButNotItsPlace) {
  MainWindow main;
  CaaHomeHelp page(main.frame);
  Prepare(page);
  wxRect before[3], after[3], smallBefore, smallAfter;
  wxSize clientBefore, clientAfter;
  bool followed = false, stayed = false;
  wxRect movedMain, welcomeAfterMove;
  int blueBefore = 0, blueAfter = 0;
  RunWelcome(page, [&](CaaHomeHelp& w) {
    ASSERT_TRUE(AwaitOverMain(w, main.frame));
    const int ids[3] = {CaaHomeHelp::kWelcomeId, CaaHomeHelp::kHomeId, CaaHomeHelp::kHelpId};
    clientBefore = w.GetClientSize();
    for (int i = 0; i < 3; ++i) before[i] = RectIn(w, ids[i]);
    smallBefore = RectIn(w, CaaHomeHelp::kSmallHomeId);
    const wxImage small = WaitForScreen(&w, [&](const wxImage& s) { return Share(s, before[0], kBlue) > 50; });
    blueBefore = CountPixels(small, wxRect(small.GetSize()), kBlue, 40);

    main.frame->SetSize(main.frame->GetRect().x, main.frame->GetRect().y, 900, 640);
    ASSERT_TRUE(WaitUntilSettled(main.frame));
    ASSERT_EQ(main.frame->GetSize(), wxSize(900, 640))
        << main.frame->GetSize().x << "x" << main.frame->GetSize().y;
    const int checks = w.GetFollowChecks();
    int followedAt = checks;
    followed = WaitFor([&] {
      followedAt = w.GetFollowChecks();
      return w.GetSize() == main.frame->GetSize();
    });
    EXPECT_TRUE(followed) << "welcome " << w.GetSize().x << "x" << w.GetSize().y << ", main "
                          << main.frame->GetSize().x << "x" << main.frame->GetSize().y;
    EXPECT_LE(followedAt - checks, 2) << "followed at the next check";
    // The pictures are laid out for the size the window manager gave it.
    EXPECT_TRUE(WaitUntilSettled(&w));
    clientAfter = w.GetClientSize();
    for (int i = 0; i < 3; ++i) after[i] = RectIn(w, ids[i]);
    smallAfter = RectIn(w, CaaHomeHelp::kSmallHomeId);
    const wxImage big = WaitForScreen(&w, [&](const wxImage& s) {
      return CountPixels(s, wxRect(s.GetSize()), kBlue, 40) > blueBefore * 13 / 10;
    });
    blueAfter = CountPixels(big, wxRect(big.GetSize()), kBlue, 40);
    SaveScreenshot(big, "welcome_followed");

    // Moved, not resized: two checks later it has not moved with it.
    const wxRect at = w.GetRect();
    main.frame->Move(main.frame->GetPosition() + wxPoint(40, 30));
    WaitUntilSettled(main.frame);
    const int moveChecks = w.GetFollowChecks();
    WaitFor([&] { return w.GetFollowChecks() >= moveChecks + 2; });
    WaitUntilSettled(&w);
    movedMain = main.frame->GetRect();
    welcomeAfterMove = w.GetRect();
    stayed = welcomeAfterMove == at;
  });
  const double sx = double(clientAfter.x) / clientBefore.x, sy = double(clientAfter.y) / clientBefore.y;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(after[i].x, before[i].x * sx, 1.5) << i;
    EXPECT_NEAR(after[i].y, before[i].y * sy, 1.5) << i;
    EXPECT_NEAR(after[i].width, before[i].width * sx, 2) << i;
    EXPECT_NEAR(after[i].height, before[i].height * sy, 2) << i;
  }
  EXPECT_EQ(smallAfter.GetSize(), smallBefore.GetSize());
  EXPECT_EQ(smallAfter.y, smallBefore.y);
  EXPECT_EQ(clientAfter.x - smallAfter.x, clientBefore.x - smallBefore.x);
  EXPECT_GT(blueAfter, blueBefore * 13 / 10) << "the picture is drawn larger";
  EXPECT_TRUE(stayed) << "main at " << movedMain.x << "," << movedMain.y << ", welcome at "
                      << welcomeAfterMove.x << "," << welcomeAfterMove.y;
}

// A main window that is minimized keeps the welcome window's size, even as its own changes.
TEST(WelcomeWindow, KeepsItsSizeWhileTheMainWindowIsMinimized) {
  MainWindow main;
  CaaHomeHelp page(main.frame);
  Prepare(page);
  bool iconized = false;
  wxSize before, after;
  RunWelcome(page, [&](CaaHomeHelp& w) {
    ASSERT_TRUE(AwaitOverMain(w, main.frame));
    before = w.GetSize();
    main.frame->Iconize();
    iconized = WaitFor([&] { return main.frame->IsIconized(); });
    if (!iconized) return;
    main.frame->SetSize(wxSize(before.x + 160, before.y + 120));
    const int checks = w.GetFollowChecks();
    WaitFor([&] { return w.GetFollowChecks() >= checks + 2; });
    after = w.GetSize();
    main.frame->Iconize(false);
  });
  if (!iconized) GTEST_SKIP() << "the window manager did not minimize the main window";
  EXPECT_EQ(after, before) << "now " << after.x << "x" << after.y;
}

// Help opens the help page in the help window and leaves the welcome window open; a page
// that cannot be found says that help could not be launched.
TEST(WelcomeWindow, HelpOpensTheWelcomePageAndTheWindowStays) {
  struct Case {
    const char16_t* topic;
    const char* page;  // empty: no page, a message instead
  };
  const Case cases[] = {{u"::/html/welcome.htm ", "welcome.htm"}, {u"::/html/nowhere.htm ", ""}};
  for (const Case& c : cases) {
    MainWindow main;
    CaaHomeHelp page(main.frame);
    Prepare(page);
    page.m_helpTopic = CxxTString(c.topic);
    std::vector<std::u16string> boxes;
    CaaApp::Get()->SetMessageBoxHook([&](const std::u16string& text, uint32_t) {
      boxes.push_back(text);
      return IDOK;
    });
    wxString shownPage;
    bool open = false, linkFollowed = false;
    RunWelcome(page, [&](CaaHomeHelp& w) {
      ASSERT_TRUE(AwaitOverMain(w, main.frame));
      Click(w.GetItem(CaaHomeHelp::kHelpId));
      if (*c.page) {
        WaitFor([&] {
          return CaaHelpWindow::GetOpen() && CaaHelpWindow::GetOpen()->IsShownOnScreen();
        });
        if (CaaHelpWindow* help = CaaHelpWindow::GetOpen()) {
          shownPage = help->GetPagePath();
          // The help window answers the mouse while the welcome window is open: its
          // "Contents" link, the last one at the top of the page, once the page with it is
          // on the screen where the window manager put the window.
          WaitUntilSettled(help);
          wxHtmlWindow* html = help->GetHtml();
          wxPoint link(-1, -1);
          auto findLink = [&link](const wxImage& s) {
            link = wxPoint(-1, -1);
            for (int x = s.GetWidth() - 1; x >= 0 && link.x < 0; --x)
              for (int y = 8; y < 28 && y < s.GetHeight() && link.x < 0; ++y)
                if (s.GetBlue(x, y) > 150 && s.GetRed(x, y) < 90) link = wxPoint(x - 3, y);
            return link.x >= 0;
          };
          const wxImage top = WaitForScreen(html, [&](const wxImage& s) {
            return CountPixels(s, wxRect(s.GetSize()), wxColour(0, 0, 0), 90) > 200 && findLink(s);
          });
          SaveScreenshot(top, "welcome_help_page");
          if (link.x >= 0) {
            ClickAt(html, link);
            linkFollowed = WaitFor([&] { return help->GetPagePath().EndsWith("contents.htm"); });
          }
        }
      } else {
        WaitFor([&] { return !boxes.empty(); });
      }
      // Whatever the help did is done before the window is found still open.
      WaitUntilHandled();
      open = w.IsModal() && w.IsShown();
    });
    CaaApp::Get()->SetMessageBoxHook({});
    EXPECT_TRUE(open) << c.page;
    if (*c.page) {
      EXPECT_TRUE(shownPage.EndsWith(c.page)) << shownPage;
      EXPECT_TRUE(linkFollowed) << "a link of the help page was followed";
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(boxes, std::vector<std::u16string>{u"Failed to launch help."});
    }
  }
}

}  // namespace
