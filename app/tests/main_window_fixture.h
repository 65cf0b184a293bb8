#pragma once
// The program's main window, shown and active on the test's X server, for a window test
// to drive (the program object is made by the test program's main).
#include <gtest/gtest.h>

#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "uikit/testing/window_test.h"

inline void BringUpMainWindow() {
  using namespace korvane::testing;
  ASSERT_NE(CWrenApp::Get(), nullptr);
  CMainFrame& frame = *CWrenApp::Get()->GetMainFrame();
  if (!frame.IsShownOnScreen()) {
    ASSERT_TRUE(ShowAndWait(&frame));
  }
  frame.Raise();
  ASSERT_TRUE(WaitFor([&] { return frame.IsActive(); }));
}
