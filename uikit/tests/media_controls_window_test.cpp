// The media button and list box in a window on the screen: the pictures they show, the
// companions they enable, clicks and keys choosing entries, and the entries' height.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <unistd.h>
#include <filesystem>
#include <map>
#include <string>

#include "base/files/file_spec.h"
#include "base/routines/native_path.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "uikit/media/media_button.h"
#include "uikit/media/media_list_box.h"
#include "uikit/testing/window_test.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

// Puts a media button and a media list box on a real window and checks them against the pixels on
// the screen and the state of the windows around them. Each test builds plain wx controls with
// fixed ids on a panel, attaches the media control to them by those ids, and only then shows the
// frame. Pictures go through a PNG file into the manager and from there into the control. Clicks,
// keys and painting take effect through the event loop, so their results are waited for before
// they are checked.
class Manager : public CaaMediaManager {
 public:
  // Both tests declare the manager before the window, so the window is destroyed first and the
  // items go last.
  ~Manager() override { DeleteAll(); }
};

// A picture of one colour, from a PNG file the manager reads.
CaaMedia* Picture(Manager& manager, const wxColour& colour, int w, int h) {
  // The process id and this counter keep file names apart, between test runs side by side and
  // between calls in one run.
  static int made = 0;
  const fs::path file =
      fs::temp_directory_path() / ("korvane-media-controls-" + std::to_string(getpid()) + "-" +
                                   std::to_string(++made) + ".png");
  wxImage image(w, h);
  image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
  if (!image.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)) return nullptr;
  CxxFileSpec spec;
  spec.SetPath(AaSystemPath(file.string()).c_str());
  CaaMedia* media = manager.AddFromFile(spec, true, false);
  // The file goes at once, so the item has to have its pixels by the time AddFromFile returns.
  fs::remove(file);
  return media;
}

struct MainWindow : TestMainWindow {
  MainWindow()
      : TestMainWindow(wxSize(520, 420), wxPoint(60, 40), true), panel(new wxPanel(frame)) {
    frame->Layout();
    // Button events travel up from child to parent, so one handler on the panel counts the clicks
    // for every id; a new id starts at zero.
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { ++clicks[e.GetId()]; });
  }
  wxButton* Companion(int id, wxPoint at) {
    return new wxButton(panel, id, "x", at, wxSize(60, 28));
  }
  // The id must belong to a window under the panel, as the result of FindWindow is used unchecked.
  bool Enabled(int id) const { return panel->FindWindow(id)->IsEnabled(); }
  wxPanel* panel;
  std::map<int, int> clicks;
};

const wxColour kRed(255, 0, 0), kGreen(0, 200, 0), kBlue(0, 0, 255), kYellow(255, 220, 0);

int Count(const wxImage& shot, const wxColour& c) {
  return CountPixels(shot, wxRect(wxPoint(0, 0), shot.GetSize()), c, 10);
}

TEST(MediaButtonOnScreen, ItShowsItsPictureAndEnablesItsCompanions) {
  Manager manager;
  MainWindow main;
  new wxButton(main.panel, 27601, "", wxPoint(20, 20), wxSize(120, 90));
  for (int i = 0; i < 4; ++i) main.Companion(27602 + i, wxPoint(160, 20 + i * 34));
  CaaMediaButton* button = new CaaMediaButton;
  const int32_t ids[CaaMediaSlot::kCompanionCount] = {27601, 27602, 27603, 27604, 27605};
  button->Init(&manager, nullptr);
  ASSERT_TRUE(button->Attach(main.panel, ids));
  ASSERT_TRUE(ShowAndWait(main.frame));
  // No item: the button and the companions that need one are disabled.
  EXPECT_FALSE(main.Enabled(27601));
  // The first companion stays enabled with no item, unlike the others checked here.
  EXPECT_TRUE(main.Enabled(27602));
  EXPECT_FALSE(main.Enabled(27603));
  EXPECT_FALSE(main.Enabled(27605));
  CaaMedia* red = Picture(manager, kRed, 60, 45);
  ASSERT_NE(red, nullptr);
  button->SetMedia(red);
  for (int id = 27601; id <= 27605; ++id) EXPECT_TRUE(main.Enabled(id)) << id;
  // The control has 120 x 90 = 10800 pixels. The picture at its own size covers only 60 x 45 =
  // 2700, so passing 7500 proves that it was enlarged.
  const wxImage shot =
      WaitForScreen(button, [](const wxImage& s) { return Count(s, kRed) > 100 * 75; });
  SaveScreenshot(shot, "media_button_picture");
  EXPECT_GT(Count(shot, kRed), 100 * 75);  // fitted: 120 x 90 keeps the 4:3 shape
  // A real click reaches the dialog.
  ClickAt(button, wxPoint(60, 45));
  EXPECT_TRUE(WaitFor([&] { return main.clicks[27601] == 1; }));
  // Sized to the picture at the screen's resolution.
  button->SizeToPicture();
  EXPECT_EQ(button->GetClientSize(), wxSize(60, 45));
  EXPECT_EQ(button->GetPosition(), wxPoint(20, 20));
  button->ClearMedia();
  EXPECT_FALSE(main.Enabled(27601));
  EXPECT_FALSE(main.Enabled(27604));
  EXPECT_TRUE(main.Enabled(27602));
  // Clearing the button gives up its use of the item, which itself stays with the manager.
  EXPECT_EQ(red->GetUseCount(), 0);
}

TEST(MediaListBoxOnScreen, EntriesFillTheViewAndAClickOrAKeyChoosesOne) {
  Manager manager;
  MainWindow main;
  new wxListBox(main.panel, 27610, wxPoint(20, 20), wxSize(140, 156));
  for (int i = 0; i < 5; ++i) main.Companion(27611 + i, wxPoint(200, 20 + i * 34));
  CaaMediaListBox* list = new CaaMediaListBox;
  list->SetManager(&manager);
  const int32_t ids[CaaMediaEntries::kCompanionCount] = {27610, 27611, 27612, 27613, 27614, 27615};
  ASSERT_TRUE(list->Attach(main.panel, ids, 3));
  ASSERT_TRUE(ShowAndWait(main.frame));
  // Empty: the list itself and the companions that need an entry are disabled.
  EXPECT_FALSE(list->IsEnabled());
  for (int id = 27611; id <= 27614; ++id) EXPECT_FALSE(main.Enabled(id)) << id;
  EXPECT_TRUE(main.Enabled(27615));
  for (const wxColour& c : {kRed, kGreen, kBlue, kYellow})
    list->Append(Picture(manager, c, 40, 30));
  list->Redraw();
  EXPECT_TRUE(list->IsEnabled());
  // Entries alone enable the list but not these companions, which wait for a chosen entry.
  for (int id = 27611; id <= 27614; ++id) EXPECT_FALSE(main.Enabled(id)) << id;
  // Three is the number of rows given to Attach. A client height of 156, for example, makes each
  // entry 52 high, and the click below lands at 52 + 26 = 78, the middle of the second.
  const int entry = list->GetClientSize().y / 3;
  EXPECT_EQ(list->GetItemRect(0).height, entry);
  EXPECT_EQ(list->GetItemRect(1).y, entry);
  EXPECT_EQ(list->GetItemCount(), 4u);
  // A click on the second entry chooses it.
  ClickAt(list, wxPoint(70, entry + entry / 2));
  EXPECT_TRUE(WaitFor([&] { return list->GetCurSel() == 1; }));
  for (int id = 27611; id <= 27614; ++id) EXPECT_TRUE(main.Enabled(id)) << id;
  // The choice can change before the repaint shows, so this waits for light grey in the three
  // pixel rows at the top of the chosen entry.
  const wxImage shot = WaitForScreen(list, [&](const wxImage& s) {
    return CountPixels(s, wxRect(0, entry, s.GetWidth(), 3), wxColour(192, 192, 192), 4) > 60;
  });
  SaveScreenshot(shot, "media_list_box");
  EXPECT_GT(CountPixels(shot, wxRect(0, entry, shot.GetWidth(), 3), wxColour(192, 192, 192), 4),
            60);
  // Yellow is not counted: it is the fourth entry, and the view holds three.
  EXPECT_GT(Count(shot, kRed), 200);
  EXPECT_GT(Count(shot, kGreen), 200);
  EXPECT_GT(Count(shot, kBlue), 200);
  // The down key moves on to the third.
  PressKey(WXK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return list->GetCurSel() == 2; }));
  EXPECT_EQ(list->GetSelectedMedia(), list->GetMediaAt(2));
  // Removing the chosen entry leaves none chosen.
  list->RemoveSelected();
  // The media held and the rows shown are counted separately and must agree, here without a Redraw
  // in between.
  EXPECT_EQ(list->GetMediaCount(), 3);
  EXPECT_EQ(list->GetItemCount(), 3u);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_FALSE(main.Enabled(27611));
  list->RemoveAll();
  list->Redraw();
  EXPECT_EQ(list->GetItemCount(), 0u);
  EXPECT_FALSE(list->IsEnabled());
}

}  // namespace
