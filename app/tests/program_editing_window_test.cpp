// Editing in the running program: the main window's create buttons open the Create tiles
// below the mouse and a tile creates its object as one named undo step.
#include <gtest/gtest.h>
#include <wx/display.h>

#include "app/create/ui/create_popup.h"
#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/testing/window_test.h"
#include "views/choice/creation_tables.h"
#include "views/frame/tool_bar.h"

namespace {

using namespace korvane::testing;

CWrenApp& App() { return *CWrenApp::Get(); }
CMainFrame& Frame() { return *App().GetMainFrame(); }
CWrenDoc& Doc() { return App().GetDoc(); }
CscSystem& System() { return *Doc().GetSystem(); }
int32_t ObjectCount() { return System().GetEntity().GetObjects().GetSize(); }

class ProgramEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(CWrenApp::Get(), nullptr);
    if (!Frame().IsShownOnScreen()) {
      ASSERT_TRUE(ShowAndWait(&Frame()));
    }
    Frame().Raise();
    ASSERT_TRUE(WaitFor([] { return Frame().IsActive(); }));
    Doc().SetModified(false);
    App().OnFileNew();
    Pump();
  }
  void TearDown() override {
    if (CcmCreatePopup* popup = CcmCreatePopup::Shown()) popup->Close();
    Pump(std::chrono::milliseconds(30));
    Doc().SetModified(false);
  }
  // Clicks the main tool bar's button of a command with the real mouse.
  void Press(int32_t command) {
    CBarTool* bar = Frame().GetToolBarWindow();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !bar->GetButtonRect(command).IsEmpty(); })) << command;
    const wxRect r = bar->GetButtonRect(command);
    const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2);
    MoveTo(bar, centre);
    ClickAt(bar, centre);
  }
  // The tiles of the table, on the screen.
  static CcmCreatePopup* AwaitTiles(int32_t table) {
    CcmCreatePopup* popup = nullptr;
    WaitFor([&] {
      popup = CcmCreatePopup::Shown();
      return popup && popup->IsShownOnScreen() && popup->GetTable() == table;
    });
    return popup && popup->GetTable() == table ? popup : nullptr;
  }
  static void ClickEntry(CcmCreatePopup* popup, int32_t n) {
    const wxRect r = popup->GetEntryRect(n);
    const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2);
    MoveTo(popup, centre);
    ClickAt(popup, centre);
  }
};

TEST_F(ProgramEditing, TheCreateButtonsOpenTheirTilesBelowTheMouse) {
  struct Case {
    int32_t command;
    int32_t table;
    wxColour tile;
  };
  const Case cases[] = {{33087, kCreateInputs, wxColour(127, 190, 224)},
                        {33089, kCreateOutputs, wxColour(232, 147, 164)},
                        {33088, kCreateInstructions, wxColour(192, 220, 192)}};
  for (const Case& c : cases) {
    Press(c.command);
    CcmCreatePopup* popup = AwaitTiles(c.table);
    ASSERT_NE(popup, nullptr) << c.command;
    // Its top 32 pixels below the mouse, unless the work area pushed it up.
    const wxPoint mouse = wxGetMousePosition();
    const wxRect at = popup->GetScreenRect();
    const wxRect work = wxDisplay(static_cast<unsigned>(wxDisplay::GetFromPoint(mouse))).GetClientArea();
    if (at.GetBottom() < work.GetBottom()) {
      EXPECT_EQ(at.y, mouse.y + 32) << c.command;
    }
    const wxRect tile = popup->GetEntryRect(1);
    const wxImage shot = WaitForScreen(popup, [&](const wxImage& image) {
      return CountPixels(image, tile, c.tile, 3) > tile.width * tile.height / 4;
    });
    SaveScreenshot(shot, "program_tiles_" + std::to_string(c.table));
    EXPECT_GT(CountPixels(shot, tile, c.tile, 3), tile.width * tile.height / 4) << c.command;
    // A click beside the tiles closes them.
    ClickAt(&Frame(), Frame().ScreenToClient(wxPoint(at.GetRight() + 40, at.y + 10)));
    ASSERT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() == nullptr; })) << c.command;
  }
  EXPECT_EQ(ObjectCount(), 0) << "closing the tiles creates nothing";
}

TEST_F(ProgramEditing, AnInputTileCreatesItsDeviceAsOneCreateStep) {
  const int32_t before = ObjectCount();
  Press(33087);
  CcmCreatePopup* popup = AwaitTiles(kCreateInputs);
  ASSERT_NE(popup, nullptr);
  // Page A and back again through the paging entries.
  ClickEntry(popup, 10);  // "More..."
  ASSERT_TRUE(WaitFor([] {
    CcmCreatePopup* shown = CcmCreatePopup::Shown();
    return shown && shown->IsShownOnScreen() && shown->GetEntryCount() == 10;
  }));
  EXPECT_TRUE(FlowGetChoice(kCreateInputs));
  ClickEntry(CcmCreatePopup::Shown(), 0);  // "Back..."
  ASSERT_TRUE(WaitFor([] {
    CcmCreatePopup* shown = CcmCreatePopup::Shown();
    return shown && shown->IsShownOnScreen() && shown->GetEntryCount() == 11;
  }));
  ClickEntry(CcmCreatePopup::Shown(), 5);  // Push Button
  ASSERT_TRUE(WaitFor([&] { return ObjectCount() == before + 1; }));
  const CsoObjectArray& objects = System().GetEntity().GetObjects();
  EXPECT_EQ(objects.GetAt(objects.GetSize() - 1)->GetObjectType(), CsoTypeSwitch);
  EXPECT_EQ(System().GetChangeCause(), 141);
  EXPECT_TRUE(Doc().CanUndo());
  EXPECT_TRUE(Doc().IsModified());
  // The tiles do not open where nothing can be created.
  Doc().SetModeRun();
  wxUpdateUIEvent update(CaaWxId(33087));
  Frame().ProcessWindowEvent(update);
  EXPECT_FALSE(update.GetEnabled());
  Doc().SetModeDesign();
}

}  // namespace
