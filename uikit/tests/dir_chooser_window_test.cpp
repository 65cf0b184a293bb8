// The folder chooser's Browse, New and Help on the screen: image-and-text buttons showing
// the shipped bitmaps 25142-25144, and Browse pressed by a real click ending the chooser.
#include "uikit/dialog/dir_chooser.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/routines/native_path.h"
#include "uikit/button/owner_button.h"
#include "uikit/dialog/dir_grid.h"
#include "uikit/testing/window_test.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

// A folder of its own for the chooser's one tab.
struct Folder {
  Folder() : path(fs::temp_directory_path() / ("korvane-chooser-" + std::to_string(getpid()))) {
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// The rectangle's pixels near the colour.
int Count(const wxImage& shot, const wxRect& r, const wxColour& colour, int tolerance = 24) {
  return CountPixels(shot, r.Intersect(wxRect(wxPoint(0, 0), shot.GetSize())), colour, tolerance);
}

TEST(FolderChooser, BrowseNewAndHelpShowTheirImagesAndBrowseEndsIt) {
  TestMainWindow main(wxSize(760, 560), wxPoint(40, 40), true);
  Folder folder;
  CaaDirFolderList list;
  CaaDirDlgNew::AddFolderPath(list, 2, AaSystemPath(folder.path.string()), u"Mine", u"", false);
  CaaDirDlgNew chooser(main.frame);
  chooser.m_folderList = &list;
  wxImage shot;
  wxRect rects[3];
  int images[3] = {-1, -1, -1};
  SIZE sizes[3] = {};
  CaaDialog::SetModalHook([&](CaaDialog& shown) {
    ASSERT_EQ(&shown, &chooser);
    ASSERT_TRUE(WaitFor([&] { return chooser.IsShownOnScreen(); }));
    WaitUntilSettled(&chooser);
    for (int i = 0; i < 3; ++i) {
      CwactButtonIMGText* button = chooser.GetImageButton(i);
      ASSERT_NE(button, nullptr) << i;
      EXPECT_TRUE(button->IsShownOnScreen()) << i;
      rects[i] =
          wxRect(button->GetScreenPosition() - chooser.GetScreenPosition(), button->GetSize());
      if (button->face.images) {
        images[i] = button->face.images->GetImageCount();
        sizes[i] = button->face.images->GetImageSize();
      }
    }
    // The folder's yellow, New's yellow circle and Help's blue ring.
    shot =
        WaitForScreen(&chooser, [&](const wxImage& s) {
          return Count(s, rects[0], wxColour(0xf6, 0xcf, 0x5a)) > 10 &&
                 Count(s, rects[2], wxColour(0x2f, 0x6f, 0xd0)) > 10;
        });
    SaveScreenshot(shot, "dir_chooser_buttons");
    ClickAt(chooser.GetImageButton(0), wxPoint(10, chooser.GetImageButton(0)->GetSize().y / 2));
    WaitFor([&] { return !chooser.IsModal(); });
    if (chooser.IsModal()) chooser.EndModal(wxID_CANCEL);
  });
  const int answer = chooser.DoModal();
  CaaDialog::SetModalHook({});
  EXPECT_EQ(answer, CaaDirDlgNew::kBrowse);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(images[i], 1) << i;
    EXPECT_EQ(sizes[i].cx, 16) << i;
    EXPECT_EQ(sizes[i].cy, 16) << i;
  }
  ASSERT_TRUE(shot.IsOk());
  // Each image stands at the left of its button, the key colour left out.
  EXPECT_GT(Count(shot, rects[0], wxColour(0xf6, 0xcf, 0x5a)), 10);
  EXPECT_GT(Count(shot, rects[1], wxColour(0xff, 0xd2, 0x1e), 48),
            0);  // a small circle at 16 pixels
  EXPECT_GT(Count(shot, rects[2], wxColour(0x2f, 0x6f, 0xd0)), 10);
  for (const wxRect& r : rects)
    EXPECT_EQ(CountPixels(shot, r.Intersect(wxRect(wxPoint(0, 0), shot.GetSize())),
                          wxColour(236, 233, 216), 2),
              0);
}

// The grid's scroll row moves the scroll position and the first visible item together, and
// a grid made without its scroll bar gets one back.
TEST(FolderChooser, TheGridsScrollRowSetsPositionAndTopItem) {
  TestMainWindow main(wxSize(300, 200), wxPoint(40, 40), false);
  auto* grid = new CaaDirCtrl(main.frame, wxID_ANY);
  grid->SetSize(wxSize(240, 160));
  CaaDirObjV items;
  for (int i = 0; i < 30; ++i) {
    auto* item = new CaaDirObj;
    item->m_file.m_local.SetPath((u"/d/" + std::u16string(1, u'a' + i % 26) + u".wqs").c_str());
    item->SetNameFromFile();
    items.push_back(item);
  }
  grid->SetItems(&items);
  grid->MeasureItems();
  grid->Relayout();
  ASSERT_GT(grid->RowCount(), 3);
  grid->SetScrollRow(2);
  EXPECT_EQ(grid->GetScrollPos(wxVERTICAL), 2);
  EXPECT_EQ(grid->GetTopItem(), grid->FirstItemOfRow(2));
  EXPECT_GT(grid->GetTopItem(), 0);
  grid->SetWindowStyleFlag(grid->GetWindowStyleFlag() & ~wxVSCROLL);
  grid->EnsureScrollBar();
  EXPECT_TRUE(grid->HasFlag(wxVSCROLL));
  grid->SetItems(nullptr);
  items.Clear();
}

}  // namespace
