// The program lines row above the views takes what a short scene leaves of the lower row
// when a document opens in the Scene view, and only then.
#include <gtest/gtest.h>
#include <wx/display.h>

#include <filesystem>
#include <string>

#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "shell/system/system.h"
#include "uikit/app/file_prompts.h"
#include "uikit/testing/window_test.h"
#include "views/base/graphic_view.h"
#include "views/frame/container_view.h"
#include "views/frame/wren_split.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

CWrenSplit& Split() { return *Frame().GetSplit(); }
int UpperRow() { return Split().GetWindow1()->GetSize().y; }
int LowerRow() { return Split().GetWindow2()->GetSize().y; }

CcvRoot* Scene() {
  CcvRoot *system = nullptr, *scene = nullptr, *connect = nullptr;
  Split().GetContainer()->GetPanes(&system, &scene, &connect);
  return scene;
}

// Opens `path` through Ctrl+O, the prompt answered with it.
bool OpenByKeys(const fs::path& path) {
  CaaSetFilePromptHook([&](CaaFilePrompt& prompt) {
    prompt.file = AaSystemPath(path.string());
    return true;
  });
  PressKey('O', wxMOD_CONTROL);
  const bool opened =
      WaitFor([&] { return AaNativePath(Doc().GetPathName()) == path.string(); });
  CaaSetFilePromptHook({});
  Pump();
  return opened;
}

TEST(SplitterFit, AShortSceneGivesTheLinesRowItsHeightOnlyInTheSceneView) {
  ASSERT_NO_FATAL_FAILURE(BringUpMainWindow());
  const fs::path folder = fs::temp_directory_path() / ("korvane-fit-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // The window and the rows go back as they were for the tests that follow.
  const wxRect before = Frame().GetRect();
  const int sashBefore = Split().GetSashPosition();
  struct Restore {
    wxRect rect;
    int sash;
    ~Restore() {
      Split().SetSashPosition(sash);
      Frame().SetSize(rect);
      WaitFor([&] { return Frame().GetRect() == rect && Split().GetSashPosition() == sash; });
    }
  } restore{before, sashBefore};
  // A tall window.
  App().OnCommand(33100);
  const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
  ASSERT_TRUE(WaitFor([&] { return Frame().GetSize() == screen; }));
  const int ideal = Split().GetLinesPane()->GetBestSize().y;
  ASSERT_GT(ideal, 12);

  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE("view mode " + std::to_string(mode));
    // A document of one object, saved in the view mode.
    Doc().SetModified(false);
    App().OnFileNew();
    Pump();
    ASSERT_NE(Doc().GetSystem()->CreateObjectByCode(4), nullptr);
    Split().SetViewMode(mode);
    const fs::path path = folder / ("mode " + std::to_string(mode) + ".wqs");
    ASSERT_TRUE(Doc().OnSaveDocument(AaSystemPath(path.string())));
    Doc().SetModified(false);
    App().OnFileNew();
    Pump();

    // The user drags the sash up until the lines row is lower than it wants to be.
    const int width = Split().GetClientSize().x;
    const int sash = Split().GetSashPosition() + Split().GetSashSize() / 2;
    DragFromTo(&Split(), wxPoint(width / 2, sash), wxPoint(width / 2, 4));
    ASSERT_TRUE(WaitFor([&] { return UpperRow() < ideal / 2; })) << UpperRow();
    const int upper = UpperRow(), lower = LowerRow();

    ASSERT_TRUE(OpenByKeys(path));
    if (mode != 1) {
      EXPECT_EQ(UpperRow(), upper);
      EXPECT_EQ(LowerRow(), lower);
      continue;
    }
    SIZE needed{0, 0};
    Scene()->GetDeviceExtent(needed);
    ASSERT_LT(needed.cy + 6 + (ideal - upper), lower) << "the scene is short";
    EXPECT_TRUE(WaitFor([&] { return UpperRow() == ideal; })) << UpperRow() << " for " << ideal;
    EXPECT_EQ(UpperRow() + LowerRow(), upper + lower);
    // On the screen the sash lies under the lines row's new height.
    auto sashBand = [&](const wxImage& shot) {
      return wxRect(0, UpperRow(), shot.GetWidth(), Split().GetSashSize());
    };
    auto sashWhite = [&](const wxImage& shot) {
      return CountPixels(shot, sashBand(shot), *wxWHITE, 8);
    };
    auto belowWhite = [&](const wxImage& shot) {
      return CountPixels(shot, wxRect(0, UpperRow() + sashBand(shot).height + 2, shot.GetWidth(), 4),
                         *wxWHITE, 8);
    };
    const wxImage shot = WaitForScreen(&Split(), [&](const wxImage& s) {
      const wxRect band = sashBand(s);
      return sashWhite(s) < band.width * band.height / 10 && belowWhite(s) > s.GetWidth() * 4 / 2;
    });
    SaveScreenshot(shot, "splitter_fit_scene");
    const wxRect band = sashBand(shot);
    EXPECT_LT(sashWhite(shot), band.width * band.height / 10);
    EXPECT_GT(belowWhite(shot), shot.GetWidth() * 4 / 2);
  }
  std::error_code error;
  fs::remove_all(folder, error);
}

}  // namespace
