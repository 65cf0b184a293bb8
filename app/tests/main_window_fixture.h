#pragma once
// The program's main window, shown and active on the test's X server, for a window test
// to drive (the program object is made by the test program's main).
#include <gtest/gtest.h>
#include <wx/menu.h>

#include <cstdio>
#include <string>

#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "uikit/app/command_ids.h"
#include "uikit/dialog/about_box.h"
#include "uikit/testing/window_test.h"
#include "views/frame/tool_bar.h"

// The output of a shell command, without its last line break.
inline std::string CommandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The program object, its main window and its one document.
inline CWrenApp& App() { return *CWrenApp::Get(); }
inline CMainFrame& Frame() { return *App().GetMainFrame(); }
inline CWrenDoc& Doc() { return App().GetDoc(); }

inline void BringUpMainWindow() {
  using namespace korvane::testing;
  ASSERT_NE(CWrenApp::Get(), nullptr);
  // The test program starts plainly with the start page switched off, so the splash shows
  // once; it would take the keys meant for the main window.
  static bool started = false;
  if (!started) {
    started = true;
    EXPECT_TRUE(WaitFor([] { return CxdSplash::GetOpen() != nullptr; }));
  }
  if (CxdSplash* splash = CxdSplash::GetOpen()) splash->CloseSplash();
  ASSERT_TRUE(BringToFront(&Frame()));
}

// Opens a menu of the main window's bar by Alt and its mnemonic; true once it is open, so
// that the keys that follow reach the menu.
inline bool OpenMenuByKey(int letter) {
  using namespace korvane::testing;
  bool opened = false;
  auto onOpen = [&opened](wxMenuEvent& event) {
    event.Skip();
    opened = true;
  };
  Frame().Bind(wxEVT_MENU_OPEN, onOpen);
  PressKey(letter, wxMOD_ALT);
  const bool shown = WaitFor([&] { return opened; });
  Frame().Unbind(wxEVT_MENU_OPEN, onOpen);
  return shown;
}

// Chooses the command as its menu item or button does: the main window gets it.
inline void ChooseCommand(int32_t id) {
  wxCommandEvent event(wxEVT_MENU, CaaWxId(id));
  event.SetEventObject(&Frame());
  Frame().ProcessWindowEvent(event);
}

// Clicks the main tool bar's button of a command with the real mouse, once the bar shows it.
inline void ClickToolBarButton(int32_t command) {
  using namespace korvane::testing;
  CBarTool* bar = Frame().GetToolBarWindow();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !bar->GetButtonRect(command).IsEmpty(); })) << command;
  const wxRect r = bar->GetButtonRect(command);
  const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2);
  MoveTo(bar, centre);
  ClickAt(bar, centre);
}

// A click in the middle of the window (a button, a radio button, an edit).
inline void ClickMiddleOf(wxWindow* window) {
  korvane::testing::ClickAt(window, wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
}

// A click on a spin's arrow: side by side on this toolkit (the up arrow right), else stacked.
inline void ClickSpinArrow(wxWindow* spin, bool up) {
  ASSERT_NE(spin, nullptr);
  const wxSize s = spin->GetSize();
  const wxPoint at = s.x > s.y ? wxPoint(up ? s.x * 3 / 4 : s.x / 4, s.y / 2)
                               : wxPoint(s.x / 2, up ? s.y / 6 : s.y * 5 / 6);
  korvane::testing::ClickAt(spin, at);
}

// A test on the main window that starts from a fresh untitled document in Design mode.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BringUpMainWindow());
    Doc().SetModified(false);
    App().OnFileNew();
    korvane::testing::Pump();
  }
};
