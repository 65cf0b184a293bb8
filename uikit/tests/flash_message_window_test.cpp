// The flash message on the screen: its text, its progress bar or the text alone in the middle,
// closing by itself after three seconds or at once on OK, and several at a time.
#include "uikit/dialog/flash_message.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <chrono>

#include "base/routines/message_box.h"
#include "uikit/testing/window_test.h"
#include "uikit/tests/held_timers.h"

using namespace korvane::testing;

namespace {

struct Shown {
  CaadFlash* flash = nullptr;
  bool destroyed = false;
  // Taken before the window (and its timer) is made, and when it goes.
  std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point gone;

  Shown(const wxString& text, std::optional<float> progress) {
    flash = CaadFlash::ShowMessage(text, progress);
    if (flash) flash->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
      e.Skip();
      if (e.GetEventObject() != flash) return;
      destroyed = true;
      gone = std::chrono::steady_clock::now();
    });
  }
  ~Shown() {
    if (!destroyed && flash) flash->CloseOrDelete();
    Pump();
  }
  wxStaticText* Text() const { return wxDynamicCast(flash->FindWindow(XRCID("25144")), wxStaticText); }
  wxGauge* Bar() const { return wxDynamicCast(flash->FindWindow(XRCID("25112")), wxGauge); }
};

TEST(FlashMessage, ShowsItsTextAndProgressThenClosesByItselfOrOnOK) {
  AaSetAppTitle(u"Pelmora Zoket");
  auto* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(700, 600));
  wxTheApp->SetTopWindow(main);
  ASSERT_TRUE(ShowAndWait(main));

  const wxString advice = "Please select 'Choose micro:bit' and use 'Send firmware' to update the firmware.";
  struct Case {
    std::optional<float> progress;
    bool bar;
    int value;
  };
  const Case cases[] = {{std::nullopt, false, 0}, {-0.5f, false, 0}, {0.426f, true, 42}, {1.7f, true, 100}};
  for (const Case& c : cases) {
    // Held, the timers close no window while it is looked at, however slowly.
    HeldTimers<CaadFlash> held;
    Shown shown(advice, c.progress);
    ASSERT_NE(shown.flash, nullptr);
    EXPECT_TRUE(shown.flash->HasTimer());
    ASSERT_TRUE(WaitFor([&] { return shown.flash->IsShownOnScreen(); }));
    EXPECT_EQ(shown.flash->GetTitle(), "Pelmora Zoket");
    wxString label = shown.Text()->GetLabel();
    label.Replace("\n", " ");  // wrapped to the window's width
    EXPECT_EQ(label, advice);
    EXPECT_EQ(shown.Bar()->IsShown(), c.bar);
    if (c.bar) {
      EXPECT_EQ(shown.Bar()->GetValue(), c.value);
      if (c.value == 42) SaveScreenshot(WaitForScreen(shown.flash, [](const wxImage& s) { return s.IsOk(); }), "flash_message_progress");
    }
    if (!c.bar) {
      // Alone, the text sits in the middle of the window's height.
      const wxRect text = shown.Text()->GetRect();
      const int client = shown.flash->GetClientSize().y;
      EXPECT_NEAR(text.y + text.height / 2, client / 2, 3);
    }
  }

  {
    // OK closes the window it is on and no other. The timers are held, so that only the
    // click can have closed a window.
    HeldTimers<CaadFlash> held;
    Shown first(advice, std::nullopt);
    ASSERT_NE(first.flash, nullptr);
    ASSERT_TRUE(WaitFor([&] { return first.flash->IsShownOnScreen(); }));
    // Once the earlier windows, bars and all, have left the screen.
    const wxImage shot = WaitForScreen(first.flash, [&](const wxImage& s) {
      return s.IsOk() && CountPixels(s, wxRect(s.GetSize()), wxColour(0x35, 0x84, 0xe4), 60) == 0;
    });
    SaveScreenshot(shot, "flash_message");
    Shown second("A second message.", 0.5f);
    ASSERT_NE(second.flash, nullptr);
    ASSERT_TRUE(WaitFor([&] { return second.flash->IsShownOnScreen(); }));
    wxWindow* ok = second.flash->FindWindow(wxID_OK);
    ClickAt(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
    EXPECT_TRUE(WaitFor([&] { return second.destroyed; }));
    // Both would have gone in the same pass of the loop.
    EXPECT_FALSE(first.destroyed) << "the first goes on showing";
  }

  {
    // Alone, a message closes by itself, not before its three seconds are up.
    Shown alone(advice, std::nullopt);
    ASSERT_NE(alone.flash, nullptr);
    ASSERT_TRUE(WaitFor([&] { return alone.destroyed; }));
    EXPECT_GE(alone.gone - alone.since, std::chrono::milliseconds(CaadFlash::kDisplayMs - 50));
  }

  wxTheApp->SetTopWindow(nullptr);
  main->Destroy();
  Pump();
}

}  // namespace
