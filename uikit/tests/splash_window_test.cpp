// The library's splash on the screen: its bitmap centred over the parent, one at a time,
// closed by its timer, a click or a key anywhere, and nothing when it is off or its bitmap
// is missing.
#include "uikit/dialog/splash_window.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "uikit/app/app_base.h"
#include "uikit/testing/window_test.h"
#include "uikit/tests/held_timers.h"

using namespace korvane::testing;

namespace {

constexpr uint32_t kBitmapId = 29101;
constexpr uint32_t kMissingId = 29102;
const wxColour kBitmapColour(200, 40, 160);

// A program folder of its own while it lives, holding the splash bitmap.
class SplashFolder {
 public:
  SplashFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-splash-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "RES" / "Bitmaps");
    if (const char* old = std::getenv("KORVANE_PROGRAM_DIR")) old_ = old;
    ::setenv("KORVANE_PROGRAM_DIR", root_.c_str(), 1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 240, 120);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, kBitmapColour.Red() / 255.0, kBitmapColour.Green() / 255.0,
                         kBitmapColour.Blue() / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string file = (root_ / "RES" / "Bitmaps" / (std::to_string(kBitmapId) + ".png")).string();
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
  }
  ~SplashFolder() {
    if (old_.empty())
      ::unsetenv("KORVANE_PROGRAM_DIR");
    else
      ::setenv("KORVANE_PROGRAM_DIR", old_.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
  std::string old_;
};

int SplashWindowsOnScreen() {
  int count = 0;
  for (wxWindow* top : wxTopLevelWindows)
    if (dynamic_cast<CwaSplash*>(top) && !wxTheApp->IsScheduledForDestruction(top) && top->IsShown())
      ++count;
  return count;
}

class LibrarySplash : public ::testing::Test {
 protected:
  void SetUp() override { CwaSplash::EnableSplash(kBitmapId, true); }
  void TearDown() override {
    CwaSplash::HideSplash();
    CwaSplash::EnableSplash(0, false);
    Pump();
  }
  // Shows the splash over the main window and waits until the X server has it on the
  // screen. (The server's place is the one to read: the toolkit may not hear where an
  // undecorated window went.) Its timer is held meanwhile and until the test ends, so that
  // only what the test does closes it, however slow the machine.
  CwaSplash* ShowOver(wxWindow* parent) {
    if (!held_) held_.emplace();
    CwaSplash::ShowSplash(parent);
    CwaSplash* splash = CwaSplash::GetOpen();
    if (!splash || !WaitFor([&] { return !ServerRect(splash).IsEmpty(); })) return nullptr;
    return CwaSplash::GetOpen() == splash ? splash : nullptr;
  }
  SplashFolder folder_;
  std::optional<HeldTimers<CwaSplash>> held_;
};

TEST_F(LibrarySplash, ShowsItsBitmapCentredOverTheParentAndOnlyOnce) {
  TestMainWindow main(wxSize(700, 600), wxPoint(100, 100), true);
  CwaSplash* splash = ShowOver(main.frame);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->GetClientSize(), wxSize(240, 120));
  const wxImage shot = WaitForScreen(splash, [](const wxImage& s) {
    return CountPixels(s, wxRect(0, 0, s.GetWidth(), s.GetHeight()), kBitmapColour) == 240 * 120;
  });
  SaveScreenshot(shot, "splash_window");
  EXPECT_EQ(CountPixels(shot, wxRect(0, 0, 240, 120), kBitmapColour), 240 * 120);
  const wxRect box = ServerRect(splash), frame = main.frame->GetScreenRect();
  EXPECT_NEAR(box.x + box.width / 2, frame.x + frame.width / 2, 2);
  EXPECT_NEAR(box.y + box.height / 2, frame.y + frame.height / 2, 2);

  CwaSplash::ShowSplash(main.frame);
  CwaSplash::ShowSplash(nullptr);
  EXPECT_EQ(CwaSplash::GetOpen(), splash);
  EXPECT_EQ(SplashWindowsOnScreen(), 1);
}

TEST_F(LibrarySplash, ClosesByItselfAfterThreeSeconds) {
  TestMainWindow main(wxSize(700, 600), wxPoint(100, 100), true);
  const auto shown = std::chrono::steady_clock::now();
  CwaSplash::ShowSplash(main.frame);
  ASSERT_NE(CwaSplash::GetOpen(), nullptr);
  ASSERT_TRUE(WaitFor([] { return CwaSplash::GetOpen() == nullptr; }));
  const auto after = std::chrono::steady_clock::now() - shown;
  EXPECT_GE(after, std::chrono::milliseconds(CwaSplash::kShowMs - 100));
  EXPECT_TRUE(WaitFor([] { return SplashWindowsOnScreen() == 0; }));
}

TEST_F(LibrarySplash, AClickOrAKeyAnywhereClosesItAtOnce) {
  TestMainWindow main(wxSize(700, 600), wxPoint(100, 100), true);
  auto* text = new wxTextCtrl(main.frame, wxID_ANY, "", wxPoint(300, 400), wxSize(200, -1));
  for (const char* how : {"click on it", "click on the main window", "right click", "key"}) {
    SCOPED_TRACE(how);
    CwaSplash* splash = ShowOver(main.frame);
    ASSERT_NE(splash, nullptr);
    const std::string way = how;
    if (way == "click on it") ClickAt(splash, wxPoint(20, 20));
    if (way == "click on the main window") ClickAt(main.frame, wxPoint(10, 10));
    if (way == "right click") ClickAt(splash, wxPoint(200, 100), wxMOUSE_BTN_RIGHT);
    if (way == "key") {
      // Typed into the main window's text, which has the keyboard: the key closes the
      // splash and goes no further.
      ASSERT_TRUE(BringToFront(main.frame));
      text->SetFocus();
      ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == text; }));
      PressKey('A');
    }
    // Its timer held, nothing but the click or the key can close it.
    EXPECT_TRUE(WaitFor([] { return CwaSplash::GetOpen() == nullptr; }));
    EXPECT_TRUE(WaitFor([] { return SplashWindowsOnScreen() == 0; }));
  }
  EXPECT_EQ(text->GetValue(), "") << "the key was used up";
}

TEST_F(LibrarySplash, NothingWhenSwitchedOffOrItsBitmapIsMissing) {
  TestMainWindow main;
  CwaSplash::EnableSplash(kBitmapId, false);
  CwaSplash::ShowSplash(main.frame);
  EXPECT_EQ(CwaSplash::GetOpen(), nullptr);
  CwaSplash::EnableSplash(kMissingId, true);
  CwaSplash::ShowSplash(main.frame);
  EXPECT_EQ(CwaSplash::GetOpen(), nullptr);
  Pump();
  EXPECT_EQ(SplashWindowsOnScreen(), 0);
  // Without an open splash a press goes where it was going.
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  EXPECT_FALSE(CwaSplash::PreTranslateAppMessage(press));
}

TEST_F(LibrarySplash, TheApplicationBaseShowsTheLibrarysSplash) {
  TestMainWindow main;
  CaaApp* app = CaaApp::Get();
  ASSERT_NE(app, nullptr);
  app->ShowSplash(main.frame);
  ASSERT_NE(CwaSplash::GetOpen(), nullptr);
  EXPECT_EQ(CwaSplash::GetOpen()->GetParent(), main.frame);
}

}  // namespace
