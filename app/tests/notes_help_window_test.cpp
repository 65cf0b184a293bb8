// The notes over the scene, the floating picture, the quick help and the life-belt Help
// button, driven by real input: a document with two notes and an art picture opens with
// its notes over the scene; clicks turn the pages, a drag out of the view folds them away,
// the picture opens them again, and Help walks the notes, the quick help, then the topics.
#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/prntbase.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "app/logic/doc_commands.h"
#include "app/tests/main_window_fixture.h"
#include "app/tests/print_test_support.h"
#include "base/files/file_spec.h"
#include "base/routines/native_path.h"
#include "drawing/visuals/object_visuals.h"
#include "media/items/media.h"
#include "platform/folders.h"
#include "shell/parts/media_list.h"
#include "shell/parts/notes.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/help_window.h"
#include "uikit/print/printing.h"
#include "uikit/testing/window_test.h"
#include "views/base/graphic_view.h"
#include "views/frame/container_view.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"
#include "views/panes/notes_pane.h"
#include "views/panes/picture_pane.h"
#include "views/panes/quick_help.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

constexpr int32_t kImageCode = '#';
constexpr int32_t kCmdHelp = 51167;
constexpr int32_t kCmdPrintPicture = 33059;
constexpr int32_t kCmdPreviewPicture = 33060;
// The help pictures are light blue on white; the help ring is a darker blue.
const wxColour kRingBlue(47, 111, 208);

CscSystem& System() { return *Doc().GetSystem(); }
CWrenView& Container() { return *Frame().GetSplit()->GetContainer(); }
CcvNotes& Notes() { return *Container().GetNotesPane(); }
CcvBlart& Picture() { return *Container().GetPicturePane(); }

void ClickHelpButton() {
  CBarTool* bar = Frame().GetToolBarWindow();
  const wxRect r = bar->GetButtonRect(kCmdHelp);
  ASSERT_FALSE(r.IsEmpty()) << "the bar shows Help";
  ClickAt(bar, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

// A drag on a pane that moves under the mouse: the points are the pane's at the press, the
// steps are taken in the container's coordinates, which stay.
void DragPane(wxWindow& pane, wxPoint from, wxPoint to) {
  DragFromTo(&Container(), pane.GetPosition() + from, pane.GetPosition() + to);
}

// Drags the notes up by their middle until their centre is a quarter of their height above
// the container, which the screen has room for.
void DragNotesOut() {
  const wxSize size = Notes().GetSize();
  const wxPoint middle(size.x / 2, size.y / 2);
  DragPane(Notes(), middle, wxPoint(middle.x, -Notes().GetPosition().y - size.y / 4 - 10));
}

bool NotesOnScreen() { return Notes().IsShownOnScreen() && !Notes().IsCollapsed(); }

// A picture of the program folder in the scene, of a kind (note, art), at a rectangle.
bool AddPicture(const char* file, int32_t kind, const RECT& rect) {
  CsoObject* object = System().CreateObjectByCode(kImageCode);
  auto* visual = object ? dynamic_cast<CsvImage*>(object->GetSceneVisual()) : nullptr;
  if (!visual) return false;
  CxxFileSpec spec;
  spec.SetPath(AaSystemPath((fs::path(PlatProgramDir()) / file).string()).c_str());
  CaaMedia* picture = Doc().GetMedia()->AddFromFile(spec, true, false);
  if (!picture) return false;
  visual->SetMedia(picture);
  visual->SetKind(kind);
  visual->SetRect(rect);
  visual->CommitRect(nullptr);
  return true;
}

class NotesAndHelp : public MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    folder_ = fs::temp_directory_path() / ("korvane-notes-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (CcfQuickHelp* help = Frame().GetQuickHelpWindow()) help->Destroy();
    if (CaaHelpWindow* topics = CaaHelpWindow::GetOpen()) topics->Destroy();
    if (wxWindow* preview = CaaGetPreviewWindow()) preview->Close(true);
    WaitFor([] { return CaaGetPreviewWindow() == nullptr; });
    if (System().GetRunMode() != CscSystem::kDesign) Doc().SetModeDesign();
    Doc().SetModified(false);
    App().OnFileNew();
    Pump();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Two notes in the lower right of the scene and an art picture at the lower left, saved
  // in the Scene view and opened as a user opens a document.
  void OpenDocumentWithNotes() {
    ASSERT_TRUE(AddPicture("HelpScene/1 Scene.png", kCsvNote, RECT{600, 500, 840, 580}));
    ASSERT_TRUE(AddPicture("SYSTEM/help.png", kCsvNote, RECT{600, 420, 760, 580}));
    ASSERT_TRUE(AddPicture("SYSTEM/home.png", kCsvArt, RECT{10, 420, 170, 580}));
    System().SetViewMode(1);
    const fs::path path = folder_ / "notes.wqs";
    ASSERT_TRUE(Doc().OnSaveDocument(AaSystemPath(path.string())));
    Doc().SetModified(false);
    ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(path.string())));
    ASSERT_TRUE(WaitFor(NotesOnScreen)) << "the notes open with the document";
  }

  // Drags the notes out over the container's top edge: they fold into the tab, which goes
  // by itself.
  void FoldNotesAway() {
    DragNotesOut();
    ASSERT_TRUE(WaitFor([] { return Notes().IsCollapsed(); })) << "dragged out, the notes fold";
    ASSERT_TRUE(WaitFor([] { return !Notes().IsShown(); }))
        << "the tab goes after a moment";
  }

  fs::path folder_;
};

TEST_F(NotesAndHelp, NotesShowOverTheSceneTurnOnAClickAndFoldAwayWhenDraggedOut) {
  ASSERT_NO_FATAL_FAILURE(OpenDocumentWithNotes());
  EXPECT_EQ(System().GetNotes().GetNoteIndex(), 0);
  EXPECT_NE(Notes().GetRegion(), nullptr) << "the pane takes the picture's shape";
  // In the lower right, as the notes lie in the scene, inside the container.
  const wxRect pane = Notes().GetRect();
  const wxSize area = Container().GetClientSize();
  // Beside the floating picture, bottom edges in line.
  EXPECT_EQ(pane.x, Picture().GetRect().GetRight() + 1);
  EXPECT_EQ(pane.GetBottom(), Picture().GetRect().GetBottom());
  EXPECT_LE(pane.GetRight(), area.x - 18);
  EXPECT_LE(pane.GetBottom(), area.y - 18);
  const wxImage shot = WaitForSteadyScreen(&Container());
  SaveScreenshot(shot, "notes_over_the_scene");

  // The topmost note first: the help ring.
  const wxImage first = WaitForScreen(&Notes(), [](const wxImage& image) {
    return CountPixels(image, wxRect(image.GetSize()), kRingBlue, 30) > 2000;
  });
  EXPECT_GT(CountPixels(first, wxRect(first.GetSize()), kRingBlue, 30), 2000) << "the help ring shows";
  // A click on the right half shows the next note, on the left half the one before; the
  // pages go round.
  ClickAt(&Notes(), wxPoint(Notes().GetSize().x * 3 / 4, Notes().GetSize().y / 2));
  ASSERT_TRUE(WaitFor([] { return System().GetNotes().GetNoteIndex() == 1; }));
  const wxImage second = WaitForScreen(&Notes(), [](const wxImage& image) {
    return CountPixels(image, wxRect(image.GetSize()), kRingBlue, 30) < 1000;
  });
  SaveScreenshot(WaitForSteadyScreen(&Container()), "notes_second_page");
  EXPECT_LT(CountPixels(second, wxRect(second.GetSize()), kRingBlue, 30), 1000) << "the scene page shows";
  ClickAt(&Notes(), wxPoint(Notes().GetSize().x / 4, Notes().GetSize().y / 2));
  ASSERT_TRUE(WaitFor([] { return System().GetNotes().GetNoteIndex() == 0; }));
  ClickAt(&Notes(), wxPoint(Notes().GetSize().x / 4, Notes().GetSize().y / 2));
  ASSERT_TRUE(WaitFor([] { return System().GetNotes().GetNoteIndex() == 1; })) << "from the first to the last";

  // The Connections view has no notes; back in the Scene they are where they were.
  const wxRect before = Notes().GetRect();
  ChooseCommand(kCmdDisplayConnections);
  ASSERT_TRUE(WaitFor([] { return !Notes().IsShown(); }));
  ChooseCommand(kCmdDisplayScene);
  ASSERT_TRUE(WaitFor(NotesOnScreen));
  EXPECT_EQ(Notes().GetRect(), before);

  // Dragged out of the view they fold into a tab that says how to open them again.
  DragNotesOut();
  ASSERT_TRUE(WaitFor([] { return Notes().IsCollapsed() && Notes().IsShown(); }));
  EXPECT_EQ(Notes().GetRegion(), nullptr) << "the tab is a plain rectangle";
  const wxImage tab = WaitForScreen(&Notes(), [](const wxImage& image) {
    return CountPixels(image, wxRect(image.GetSize()), wxColour(224, 224, 224), 2) > 100 &&
           CountPixels(image, wxRect(image.GetSize()), *wxBLACK, 60) > 20;
  });
  SaveScreenshot(tab, "notes_tab");
  EXPECT_GT(CountPixels(tab, wxRect(tab.GetSize()), *wxBLACK, 60), 20) << "the tab's text";
  ASSERT_TRUE(WaitFor([] { return !Notes().IsShown(); }));
  EXPECT_EQ(System().GetNotes().GetNotesShown(), 0) << "the notes are closed";
}

TEST_F(NotesAndHelp, TheHelpButtonShowsTheNotesThenTheQuickHelpThenTheHelpTopics) {
  ASSERT_NO_FATAL_FAILURE(OpenDocumentWithNotes());
  ASSERT_NO_FATAL_FAILURE(FoldNotesAway());
  ASSERT_EQ(Frame().GetQuickHelpWindow(), nullptr);

  ASSERT_NO_FATAL_FAILURE(ClickHelpButton());
  ASSERT_TRUE(WaitFor(NotesOnScreen)) << "first the notes";
  EXPECT_EQ(Frame().GetQuickHelpWindow(), nullptr);
  EXPECT_EQ(System().GetNotes().GetNotesShown(), 1);

  ASSERT_NO_FATAL_FAILURE(ClickHelpButton());
  ASSERT_TRUE(WaitFor([] {
    return Frame().GetQuickHelpWindow() && Frame().GetQuickHelpWindow()->IsShownOnScreen();
  })) << "then the quick help";
  EXPECT_EQ(CaaHelpWindow::GetOpen(), nullptr);

  ASSERT_NO_FATAL_FAILURE(ClickHelpButton());
  EXPECT_TRUE(WaitFor([] { return CaaHelpWindow::GetOpen() != nullptr; })) << "then the help topics";
}

TEST_F(NotesAndHelp, HelpWhileTheTabShowsOpensTheNotesAgain) {
  ASSERT_NO_FATAL_FAILURE(OpenDocumentWithNotes());
  DragNotesOut();
  ASSERT_TRUE(WaitFor([] { return Notes().IsCollapsed() && Notes().IsShownOnScreen(); }));
  // The tab says "Click ? to open the notes".
  ASSERT_NO_FATAL_FAILURE(ClickHelpButton());
  ASSERT_TRUE(WaitFor(NotesOnScreen)) << "the notes open, not the quick help";
  EXPECT_EQ(Frame().GetQuickHelpWindow(), nullptr);
  EXPECT_NE(Notes().GetRegion(), nullptr) << "in the note's shape again";
  // The tab's timer has gone with it: the notes stay, past the time it would have taken, as
  // a timer of the same loop started later and longer tells.
  bool past = false;
  wxTimer after;
  after.Bind(wxEVT_TIMER, [&past](wxTimerEvent&) { past = true; });
  after.StartOnce(CcvNotes::kTabMs + 100);
  ASSERT_TRUE(WaitFor([&past] { return past; }));
  ASSERT_TRUE(WaitUntilHandled());
  EXPECT_TRUE(NotesOnScreen());
  EXPECT_EQ(System().GetNotes().GetNotesShown(), 1);
}

TEST_F(NotesAndHelp, TheQuickHelpShowsThePagesOfTheModeAndKeepsItsWidth) {
  ChooseCommand(kCmdDisplaySystem);
  ASSERT_TRUE(WaitFor([] { return System().GetViewMode() == 0; }));
  // Without notes the first press opens the quick help.
  ASSERT_NO_FATAL_FAILURE(ClickHelpButton());
  ASSERT_TRUE(WaitFor([] {
    return Frame().GetQuickHelpWindow() && Frame().GetQuickHelpWindow()->IsShownOnScreen();
  }));
  CcfQuickHelp& help = *Frame().GetQuickHelpWindow();
  EXPECT_EQ(help.GetTitle(), "Quick Help");
  auto firstPage = [&help] {
    const CaaMediaArray& pages = help.GetView()->GetHelpPages();
    CxxTString name;
    if (pages.GetSize() > 0) pages.GetAt(0)->GetDisplayName(name);
    return std::u16string(name.c_str());
  };
  struct Case {
    std::function<void()> go;
    const char* what;
    int32_t pages;
    const char16_t* first;
  };
  const Case cases[] = {
      {[] { ChooseCommand(kCmdDisplaySystem); }, "system", 3, u"1 Create"},
      {[] { ChooseCommand(kCmdDisplayScene); }, "scene", 2, u"1 Scene"},
      {[] { ChooseCommand(kCmdRun); }, "run", 3, u"1 Start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.go();
    EXPECT_TRUE(WaitFor([&] {
      return help.GetView()->GetHelpPages().GetSize() == c.pages && firstPage().starts_with(c.first);
    })) << help.GetView()->GetHelpPages().GetSize();
    // As wide as a page, as tall as the pages, at the main window's right.
    const SIZE content = help.GetView()->GetContentSize();
    EXPECT_EQ(content.cx, 240);
    EXPECT_EQ(content.cy, c.pages * 85);
    EXPECT_TRUE(WaitFor([&] { return help.GetClientSize() == wxSize(content.cx, content.cy); }))
        << help.GetClientSize().x << " x " << help.GetClientSize().y;
    EXPECT_EQ(help.GetMinWidth(), help.GetSize().x) << "the width is locked";
    EXPECT_EQ(help.GetMaxWidth(), help.GetSize().x);
    EXPECT_EQ(help.GetMaxHeight(), -1) << "the height is free";
    const wxImage page = WaitForScreen(help.GetView(), [](const wxImage& image) {
      return CountPixels(image, wxRect(image.GetSize()), *wxBLACK, 40) > 100;
    });
    SaveScreenshot(page, std::string("quick_help_") + c.what);
    EXPECT_GT(CountPixels(page, wxRect(page.GetSize()), *wxBLACK, 40), 100) << "the pages' lines and texts";
  }
  Doc().SetModeDesign();
}

TEST_F(NotesAndHelp, TheFloatingPictureMovesWhenDraggedAndOpensTheNotesWhenClicked) {
  ASSERT_NO_FATAL_FAILURE(OpenDocumentWithNotes());
  ASSERT_TRUE(WaitFor([] { return Picture().IsShownOnScreen(); })) << "the art floats over the scene";
  EXPECT_NE(Picture().GetRegion(), nullptr);
  EXPECT_EQ(Picture().GetSize(), wxSize(160, 160));
  const wxSize area = Container().GetClientSize();
  EXPECT_EQ(Picture().GetPosition(), wxPoint(10, area.y - 18 - 160));
  SaveScreenshot(WaitForSteadyScreen(&Container()), "floating_picture");
  ASSERT_NO_FATAL_FAILURE(FoldNotesAway());

  // Hidden in the Connections view, back where it was in the Scene.
  ChooseCommand(kCmdDisplayConnections);
  ASSERT_TRUE(WaitFor([] { return !Picture().IsShown(); }));
  ChooseCommand(kCmdDisplayScene);
  ASSERT_TRUE(WaitFor([] { return Picture().IsShownOnScreen(); }));

  // A drag from the middle moves it and opens nothing.
  const wxPoint start = Picture().GetPosition();
  DragPane(Picture(), wxPoint(80, 80), wxPoint(140, 60));
  ASSERT_TRUE(WaitFor([&] { return Picture().GetPosition() == start + wxPoint(60, -20); }))
      << Picture().GetPosition().x << ", " << Picture().GetPosition().y;
  ASSERT_TRUE(WaitUntilHandled());
  EXPECT_FALSE(Notes().IsShown());

  // A drag from near the right edge, in the lower half, makes it bigger, keeping its proportions.
  const wxRect before = Picture().GetRect();
  DragPane(Picture(), wxPoint(150, 100), wxPoint(190, 125));
  ASSERT_TRUE(WaitFor([] { return Picture().GetScale() > 1.1f; })) << Picture().GetScale();
  EXPECT_EQ(Picture().GetPosition(), before.GetPosition()) << "the top-left corner stays";
  EXPECT_EQ(Picture().GetSize().x, Picture().GetSize().y);

  // A click opens the notes.
  ClickAt(&Picture(), wxPoint(Picture().GetSize().x / 2, Picture().GetSize().y / 2));
  EXPECT_TRUE(WaitFor(NotesOnScreen));
  EXPECT_EQ(Container().GetActiveView(), Frame().GetSplit()->GetModeView())
      << "the scene stays the active view";
}

TEST_F(NotesAndHelp, EachViewPreviewsAndPrintsItsPicture) {
  ASSERT_NE(System().CreateObjectByCode(27), nullptr);  // a light, so that there is a picture
  struct Case {
    int32_t command;
    const char* what;
  };
  const Case views[] = {
      {kCmdDisplaySystem, "system"}, {kCmdDisplayScene, "scene"}, {kCmdDisplayConnections, "connections"}};
  for (const Case& c : views) {
    SCOPED_TRACE(c.what);
    ChooseCommand(c.command);
    Pump();
    CcvRoot* view = Frame().GetSplit()->GetModeView();
    ASSERT_NE(view, nullptr);

    ChooseCommand(kCmdPreviewPicture);
    ASSERT_TRUE(WaitFor([] { return CaaGetPreviewWindow() && CaaGetPreviewWindow()->IsShownOnScreen(); },
                        std::chrono::seconds(60)));
    EXPECT_EQ(CaaGetPreviewSource(), static_cast<CaaPrintSource*>(view)) << "the shown view's picture";
    SaveScreenshot(WaitForSteadyScreen(CaaGetPreviewWindow()), std::string("preview_picture_") + c.what);
    CaaGetPreviewWindow()->Close();
    ASSERT_TRUE(WaitFor([] { return CaaGetPreviewWindow() == nullptr; }));

    const fs::path out = folder_ / (std::string(c.what) + ".pdf");
    print_test::PrintToFile printer(out);
    print_test::NativeDialogAnswer answer("^Print$", "Return");
    ChooseCommand(kCmdPrintPicture);
    EXPECT_TRUE(answer.seen) << "the desktop's print dialog showed";
    EXPECT_TRUE(WaitFor([&] { return fs::exists(out) && fs::file_size(out) > 1000; },
                        std::chrono::seconds(60)))
        << out;
    EXPECT_TRUE(print_test::IsPdf(out));
  }
}

}  // namespace
