// The firmware hint: the main window's command shows the advice in a flash message that the
// program goes on under and that closes by itself.
#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "app/tests/main_window_fixture.h"
#include "uikit/app/command_ids.h"
#include "uikit/dialog/flash_message.h"

using namespace korvane::testing;

namespace {

CaadFlash* OpenFlash() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* flash = dynamic_cast<CaadFlash*>(window); flash && !flash->IsBeingDeleted()) return flash;
  return nullptr;
}

TEST(FirmwareHint, TheCommandShowsTheAdviceInAFlashThatGoesByItself) {
  ASSERT_NO_FATAL_FAILURE(BringUpMainWindow());
  CMainFrame& frame = *CWrenApp::Get()->GetMainFrame();
  wxCommandEvent hint(wxEVT_MENU, CaaWxId(33109));
  frame.GetEventHandler()->ProcessEvent(hint);
  ASSERT_TRUE(WaitFor([] { return OpenFlash() && OpenFlash()->IsShownOnScreen(); }));
  CaadFlash* flash = OpenFlash();
  auto* text = wxDynamicCast(flash->FindWindow(XRCID("25144")), wxStaticText);
  ASSERT_NE(text, nullptr);
  wxString label = text->GetLabel();
  label.Replace("\n", " ");
  EXPECT_EQ(label, "Please select 'Choose micro:bit' and use 'Send firmware' to update the firmware.");
  EXPECT_EQ(flash->GetTitle(), "Pelmora Zoket");
  EXPECT_FALSE(flash->IsModal()) << "the program goes on under it";
  EXPECT_TRUE(WaitFor([] { return OpenFlash() == nullptr; }));
}

}  // namespace
