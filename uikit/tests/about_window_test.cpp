// The About box and the splash on the screen, closed by real clicks and keys.
#include "uikit/dialog/about_box.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "uikit/app/app_base.h"
#include "uikit/app/wx_text.h"
#include "uikit/testing/window_test.h"
#include "uikit/tests/held_timers.h"

// Last: its macros (None, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

using namespace korvane::testing;

namespace {

// A splash a test left open goes before the main window.
struct MainWindow : TestMainWindow {
  MainWindow() : TestMainWindow(wxSize(700, 600), wxPoint(100, 100), true) {}
  ~MainWindow() {
    if (CxdSplash* open = CxdSplash::GetOpen()) open->CloseSplash();
    Pump();
  }
};

wxString LabelOf(wxWindow* dialog, const char* name) {
  wxWindow* item = dialog->FindWindow(XRCID(name));
  return item ? item->GetLabel() : wxString("(missing)");
}

// The third-party rows of the provenance file: the authors and the licence of each.
struct Credit {
  std::string file, authors, licence;
};
std::vector<Credit> ProvenanceRows() {
  const char* source = std::getenv("KORVANE_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : "../../..") + "/data/PROVENANCE.md");
  std::vector<Credit> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| data/", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream cellStream(line.substr(1));
    std::string cell;
    while (std::getline(cellStream, cell, '|')) {
      const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
      cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    if (cells.size() >= 4) rows.push_back({cells[0], cells[2], cells[3]});
  }
  return rows;
}

// Whether a window holds the pointer on the X server (not only in the toolkit's books): a
// grab asked for on a connection of the test's own is refused then.
bool PointerHeldOnServer() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const int answer = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask,
                                  GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (answer == GrabSuccess) XUngrabPointer(display, CurrentTime);
  XCloseDisplay(display);
  return answer == AlreadyGrabbed;
}

bool ContainsNoCase(const wxString& text, const std::string& part) {
  return text.Lower().Contains(wxString::FromUTF8(part).Lower());
}

// The dark pixels of the program's name in a picture of the box.
int NamePixels(const wxImage& shot, wxWindow* dialog) {
  wxWindow* name = dialog->FindWindow(XRCID("25002"));
  if (!name) return 0;
  const wxRect r(name->GetPosition(), name->GetSize());
  return CountPixels(shot, r, wxColour(46, 52, 54), 70);
}

TEST(AboutBox, ShowsTheProgramAndCreditsEveryThirdPartyPictureThenOKCloses) {
  MainWindow main;
  CxdAbout about(main.frame);
  ASSERT_NE(about.FindWindow(wxID_OK), nullptr) << "the template loaded";
  wxString title, name, version, credits;
  int namePixels = 0;
  wxRect box, frame;
  auto look = [&] {
    // Read where the window manager put it, once its name is on the screen.
    if (!WaitFor([&] { return about.IsShownOnScreen(); }) || !WaitUntilSettled(&about)) return;
    title = about.GetTitle();
    name = LabelOf(&about, "25002");
    version = LabelOf(&about, "25003");
    auto* text = wxDynamicCast(about.FindWindow(XRCID("25006")), wxTextCtrl);
    credits = text ? text->GetValue() : "";
    const wxImage shot = WaitForScreen(&about, [&](const wxImage& s) { return NamePixels(s, &about) > 30; });
    SaveScreenshot(shot, "about_box");
    namePixels = NamePixels(shot, &about);
    box = about.GetScreenRect();
    frame = main.frame->GetScreenRect();
    wxWindow* ok = about.FindWindow(wxID_OK);
    ClickAt(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
    WaitFor([&] { return !about.IsModal(); });
  };
  CaaDialog::SetModalHook([&](CaaDialog&) {
    look();
    // A box the click did not close ends as Cancel, failing the test rather than hanging it.
    if (about.IsModal()) about.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(about.DoModal(), IDOK);
  CaaDialog::SetModalHook({});
  EXPECT_EQ(title, "About Pelmora Zoket");
  EXPECT_EQ(name, "Pelmora Zoket");
  EXPECT_EQ(version, "Version " KORVANE_VERSION);
  EXPECT_GT(namePixels, 30) << "the name is drawn";
  EXPECT_NEAR(box.x + box.width / 2, frame.x + frame.width / 2, 30) << "centred on its parent";
  const std::vector<Credit> rows = ProvenanceRows();
  ASSERT_FALSE(rows.empty());
  for (const Credit& row : rows) {
    // "A, B, C" or "A": every author by name.
    std::stringstream authors(row.authors);
    std::string author;
    while (std::getline(authors, author, ',')) {
      author.erase(0, author.find_first_not_of(' '));
      EXPECT_TRUE(ContainsNoCase(credits, author)) << row.file << ": " << author;
    }
    const std::string licence = row.licence.substr(0, row.licence.find_first_of(";("));
    std::string trimmed = licence.substr(0, licence.find_last_not_of(' ') + 1);
    EXPECT_TRUE(ContainsNoCase(credits, trimmed)) << row.file << ": " << trimmed;
  }
}

// The tests of what closes the splash hold its timer: on a slow machine it could close the
// splash before the test's click or key came.
TEST(Splash, OverTheMainWindowItHasNoOKAndAKeyClosesIt) {
  MainWindow main;
  HeldTimers<CxdSplash> held;
  wxWindow* answer = CxdSplash::ShowSplash(nullptr);
  EXPECT_EQ(answer, main.frame);
  CxdSplash* splash = CxdSplash::GetOpen();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->GetParent(), main.frame);
  EXPECT_FALSE(splash->FindWindow(wxID_OK)->IsShown());
  EXPECT_TRUE(splash->HasTimer());
  // Brought to the front by the test: a window manager may not give the focus to a window
  // mapped a while after the last click (as on a loaded machine).
  ASSERT_TRUE(WaitFor([&] { return splash->IsShownOnScreen(); }));
  ASSERT_TRUE(BringToFront(splash));
  const wxImage shot = WaitForScreen(splash, [&](const wxImage& s) { return NamePixels(s, splash) > 30; });
  SaveScreenshot(shot, "splash");
  EXPECT_GT(NamePixels(shot, splash), 30);
  PressKey('A');
  EXPECT_TRUE(WaitFor([] { return CxdSplash::GetOpen() == nullptr; }));
}

TEST(Splash, ActivatingTheMainWindowUnderItClosesIt) {
  MainWindow main;
  HeldTimers<CxdSplash> held;
  CxdSplash::ShowSplash(main.frame);
  CxdSplash* splash = CxdSplash::GetOpen();
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(WaitFor([&] { return splash->IsShownOnScreen(); }));
  ASSERT_TRUE(BringToFront(splash));
  // A click on the main window beside the splash.
  ClickAt(main.frame, wxPoint(10, main.frame->GetClientSize().y - 10));
  EXPECT_TRUE(WaitFor([] { return CxdSplash::GetOpen() == nullptr; }));
}

TEST(Splash, OverAnotherWindowItTakesTheMouseSoAClickAnywhereClosesIt) {
  MainWindow main;
  HeldTimers<CxdSplash> held;
  auto* other = new wxFrame(main.frame, wxID_ANY, "other", wxPoint(150, 150), wxSize(600, 500));
  ASSERT_TRUE(ShowAndWait(other));
  EXPECT_EQ(CxdSplash::ShowSplash(other), nullptr) << "nothing held the mouse before";
  CxdSplash* splash = CxdSplash::GetOpen();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->HasCapture());
  ASSERT_TRUE(WaitFor([&] { return splash->IsShownOnScreen(); }));
  // Mapped by the window manager only after it was shown, it holds the pointer once the
  // X server lets it.
  ASSERT_TRUE(WaitFor(PointerHeldOnServer)) << "the splash holds the pointer on the X server";
  ClickAt(other, wxPoint(5, 5));
  EXPECT_TRUE(WaitFor([] { return CxdSplash::GetOpen() == nullptr; }));
  other->Destroy();
  Pump();
}

TEST(Splash, ClosesByItselfAfterFiveSeconds) {
  MainWindow main;
  const auto start = std::chrono::steady_clock::now();
  CxdSplash::ShowSplash(main.frame);
  ASSERT_NE(CxdSplash::GetOpen(), nullptr);
  ASSERT_TRUE(WaitFor([] { return CxdSplash::GetOpen() == nullptr; }));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, CxdSplash::kShowMs - 100);
}

}  // namespace
