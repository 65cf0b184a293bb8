// The program's main window, started as the program starts, driven by real keys.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/xrc/xmlres.h>
#include <wx/textctrl.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "app/logic/doc_commands.h"
#include "app/shell/main_frame.h"
#include "app/shell/main_menu.h"
#include "app/shell/wren_app.h"
#include "app/tests/chooser_steps.h"
#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "link/link_timers.h"
#include "link/tune_notes.h"
#include "media/sound/sound_player.h"
#include "platform/mmtime.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "uikit/app/area_tip.h"
#include "uikit/app/clipboard.h"
#include "uikit/app/help_window.h"
#include <wx/html/htmlwin.h>
#include "uikit/dialog/about_box.h"
#include "uikit/dialog/dir_chooser.h"
#include "uikit/dialog/dir_grid.h"
#include "uikit/app/command_ids.h"
#include "views/base/graphic_view.h"
#include "uikit/app/file_prompts.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/testing/window_test.h"
#include "views/frame/container_view.h"
#include "views/frame/status_bar.h"
#include "views/frame/tool_bar.h"
#include "views/frame/tool_layout.h"
#include "views/frame/creation_bar.h"
#include "views/frame/wren_split.h"
#include "platform/folders.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

// The test program's own home folder (the program's main sets HOME to it).
fs::path TestHome() { return fs::path(std::getenv("HOME")); }

int32_t ObjectCount() { return Doc().GetSystem()->GetEntity().GetObjects().GetSize(); }
std::string Describe(const wxRect& r) {
  return wxString::Format("%d,%d %dx%d", r.x, r.y, r.width, r.height).ToStdString();
}

// Answers the message boxes and file prompts of one test, and remembers what they asked.
class Answers {
 public:
  Answers() {
    App().SetMessageBoxHook([this](const std::u16string& text, uint32_t) {
      boxes.push_back(CaaToWx(text).utf8_string());
      return box;
    });
    CaaSetFilePromptHook([this](CaaFilePrompt& prompt) {
      ++prompts;
      if (path.empty()) return false;
      prompt.file = AaSystemPath(path.string());
      return true;
    });
  }
  ~Answers() {
    App().SetMessageBoxHook({});
    CaaSetFilePromptHook({});
  }
  int32_t box = IDCANCEL;
  fs::path path;
  std::vector<std::string> boxes;
  int prompts = 0;
};

class MainFrameTest : public MainWindowTest {
 protected:
  // A scene with one object, changed as the user would change it.
  void AddObject() {
    CsoObject* object = Doc().GetSystem()->CreateObjectByCode(4);
    ASSERT_NE(object, nullptr);
    Doc().ApplyChange(object, 141);
  }

  wxString Title() const { return Frame().GetTitle(); }
};

TEST_F(MainFrameTest, APlainStartShowsTheTemplateAsAnUntitledDocument) {
  EXPECT_EQ(Title(), "Pelmora Zoket - Untitled");
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_TRUE(Doc().GetPathName().empty());
  EXPECT_EQ(Doc().GetSystem()->GetRunMode(), CscSystem::kDesign);
}

// The program takes its use of the sound device once its window has painted.
TEST_F(MainFrameTest, ThePaintedWindowHoldsTheSoundDevice) {
  EXPECT_TRUE(WaitFor([] { return CaaSoundDevice::Get().GetUseCount() >= 1; }));
}

TEST_F(MainFrameTest, TheMenuBarHoldsEveryItemOfTheMainTemplate) {
  CcdOptionData& options = Doc().GetSystem()->GetOption().GetData();
  options.m_construction = 1;
  Frame().RecalcLayout();
  // With no recent files their slot is one disabled item.
  CWrenRecentFiles& recent = App().GetRecentFiles();
  while (!recent.Items().empty()) recent.Remove(0);
  Frame().ShowRecentFiles(recent);
  wxMenuBar* bar = Frame().GetMenuBar();
  const char* titles[] = {"&File", "&Edit", "&View", "Construction", "&Help"};
  ASSERT_EQ(bar->GetMenuCount(), std::size(titles));
  for (size_t i = 0; i < std::size(titles); ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
  // Item by item: id and text, 0 a separator.
  struct Item {
    int32_t id;
    const char* text;
  };
  const std::vector<std::vector<Item>> menus = {
      {{57600, "&New\tCtrl+N"}, {57601, "&Open...\tCtrl+O"}, {57603, "&Save\tCtrl+S"},
       {57604, "Save &As..."}, {0, ""}, {57607, "&Print...\tCtrl+P"}, {57609, "Print Pre&view"},
       {57606, "P&rint Setup..."}, {0, ""}, {kCmdRecentFirst, "Recent File"}, {0, ""}, {57665, "E&xit"}},
      {{57643, "Undo\tCtrl+Z"}, {57644, "Redo\tCtrl+Y"}, {0, ""}, {33050, "Duplicate\tCtrl+D"},
       {57632, "Delete\tDel"}, {0, ""}, {33040, "Bring To Front\tCtrl+F"},
       {33041, "Send To Back\tCtrl+B"}, {0, ""}, {33028, "&Properties..."}, {33045, "&Sound..."},
       {33027, "&Movement..."}, {0, ""}, {33025, "&Background..."}, {32939, "P&references..."},
       {0, ""}, {33061, "Copy Picture"}, {33062, "Copy Script"}},
      {{32779, "Program Script"}, {32780, "Inputs"}, {32781, "Outputs"},
       {32782, "Values && Viewers"}},
      {{32996, "Edit Pictures..."}, {32997, "Edit Text..."}, {0, ""}, {33030, "Copy To Gallery"},
       {33039, "Delete From Gallery"}, {0, ""}, {33046, "Create Object..."},
       {33084, "Set Thumbnail..."}},
      {{57667, "&Help Topics"}, {32963, "Online Support"}, {0, ""},
       {57664, "&About Pelmora Zoket..."}}};
  for (size_t m = 0; m < menus.size(); ++m) {
    wxMenu* menu = bar->GetMenu(m);
    ASSERT_EQ(menu->GetMenuItemCount(), menus[m].size()) << titles[m];
    for (size_t i = 0; i < menus[m].size(); ++i) {
      const Item& want = menus[m][i];
      wxMenuItem* item = menu->FindItemByPosition(i);
      if (want.id == 0) {
        EXPECT_TRUE(item->IsSeparator()) << titles[m] << " " << i;
        continue;
      }
      EXPECT_EQ(CaaCommandId(item->GetId()), want.id) << titles[m] << " " << i;
      EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8(want.text)) << want.id;
    }
  }
  // The help text of an item is the status line of its command.
  wxMenuItem* open = bar->FindItem(CaaWxId(57601));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetHelp(), "Open an existing document");
}

TEST_F(MainFrameTest, TheConstructionMenuFollowsItsOption) {
  CcdOptionData& options = Doc().GetSystem()->GetOption().GetData();
  wxMenuBar* bar = Frame().GetMenuBar();
  options.m_construction = 0;
  Frame().RecalcLayout();
  EXPECT_EQ(bar->GetMenuCount(), 4u);
  EXPECT_EQ(bar->FindMenu("Construction"), wxNOT_FOUND);
  // On the screen the titles end after Help, which moves right by the Construction title.
  const wxColour text(46, 52, 54);
  auto textEnd = [&](const wxImage& shot) {
    for (int x = shot.GetWidth() - 1; x >= 0; --x)
      if (CountPixels(shot, wxRect(x, 0, 1, shot.GetHeight()), text, 60) > 0) return x;
    return -1;
  };
  wxImage without = WaitForScreen(bar, [&](const wxImage& shot) { return textEnd(shot) < 200; });
  SaveScreenshot(without, "main_frame_construction_off");
  EXPECT_LT(textEnd(without), 200);
  EXPECT_GT(textEnd(without), 100);

  options.m_construction = 1;
  Frame().RecalcLayout();
  ASSERT_EQ(bar->GetMenuCount(), 5u);
  EXPECT_EQ(bar->GetMenuLabel(3), "Construction") << "back at the same place with its title";
  EXPECT_EQ(bar->GetMenu(3)->FindItemByPosition(0)->GetId(), CaaWxId(kCmdEditPictures));
  wxImage with = WaitForScreen(bar, [&](const wxImage& shot) { return textEnd(shot) > 230; });
  SaveScreenshot(with, "main_frame_construction_on");
  EXPECT_GT(textEnd(with), 230);
  options.m_construction = 0;
  Frame().RecalcLayout();
  EXPECT_EQ(bar->GetMenuCount(), 4u);
  EXPECT_EQ(bar->FindMenu("Construction"), wxNOT_FOUND);
}

// The bars are made anew for another tool bar size at the next layout, and only then.
TEST_F(MainFrameTest, AnotherToolBarSizeRemakesTheBarsAtTheNextLayout) {
  CcdOptionData& options = Doc().GetSystem()->GetOption().GetData();
  const int32_t original = options.m_toolBarSize;
  // The bars destroyed since the last look; shared, as the handlers outlive the test.
  auto destroyedBars = std::make_shared<std::set<wxWindow*>>();
  std::set<wxWindow*> watched;
  int destroyed = 0;
  auto watch = [&] {
    for (wxWindow* gone : *destroyedBars) watched.erase(gone);
    destroyedBars->clear();
    for (wxWindow* bar : std::initializer_list<wxWindow*>{
             Frame().GetToolBarWindow(), Frame().GetStatusBarWindow(), Frame().GetGateBar()}) {
      ASSERT_NE(bar, nullptr);
      if (!watched.insert(bar).second) continue;
      bar->Bind(wxEVT_DESTROY, [destroyedBars, bar](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == bar) destroyedBars->insert(bar);
        event.Skip();
      });
    }
  };
  struct Case {
    const char* what;
    int32_t size;
    int remade;  // bars destroyed and made again
  };
  const int32_t other = original == 3 ? 1 : 3;
  const Case cases[] = {{"the same size", original, 0}, {"another size", other, 3},
                        {"that size again", other, 0}, {"back", original, 3}};
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(watch());
    // A bar made anew leaves the keys with the frame even when the old one had the focus.
    Frame().GetToolBarWindow()->SetFocus();
    options.m_toolBarSize = c.size;
    Frame().RecalcLayout();
    Pump();
    destroyed = static_cast<int>(destroyedBars->size());
    EXPECT_EQ(destroyed, c.remade) << c.what;
    EXPECT_EQ(Frame().GetBarSizeOption(), c.size) << c.what;
    CBarTool* bar = Frame().GetToolBarWindow();
    ASSERT_NE(bar, nullptr);
    const CvwBarSizes& sizes = CvwBarSizesFor(c.size);
    EXPECT_TRUE(WaitFor([&] { return bar->IsShownOnScreen() && bar->GetSize().y == sizes.buttonH + 2; }))
        << c.what << ": " << bar->GetSize().y;
    EXPECT_EQ(bar->GetButtonRect(57603).width, sizes.buttonW) << c.what;
    SaveScreenshot(WaitForScreen(bar, [&](const wxImage& shot) { return shot.GetHeight() == sizes.buttonH + 2; }),
                   "main_frame_bar_size_" + std::to_string(c.size));
    EXPECT_TRUE(WaitFor([] {
      wxWindow* focus = wxWindow::FindFocus();
      return focus && wxGetTopLevelParent(focus) == &Frame();
    })) << c.what;
  }
  // The keys still reach the frame's commands.
  const int32_t fresh = ObjectCount();
  AddObject();
  PressKey('Z', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return ObjectCount() == fresh; }));
  Doc().SetModified(false);
}

// Over the Undo button the tip names the change it undoes, and the status line says what
// the button does.
TEST_F(MainFrameTest, TheUndoButtonsTipNamesTheChange) {
  AddObject();
  CBarTool* bar = Frame().GetToolBarWindow();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !bar->GetButtonRect(57643).IsEmpty(); }));
  const wxRect undo = bar->GetButtonRect(57643);
  MoveTo(bar, wxPoint(undo.x + undo.width / 2 - 2, undo.y + undo.height / 2));
  MoveTo(bar, wxPoint(undo.x + undo.width / 2, undo.y + undo.height / 2));
  EXPECT_TRUE(WaitFor([&] { return CaaGetAreaTip(bar) == "Undo 'create'"; })) << CaaGetAreaTip(bar);
  EXPECT_TRUE(WaitFor([&] { return Frame().GetStatusBar()->GetStatusText(0) == "Undo the last action"; }))
      << Frame().GetStatusBar()->GetStatusText(0);
  // Another button keeps the message table's texts.
  const wxRect save = bar->GetButtonRect(57603);
  MoveTo(bar, wxPoint(save.x + save.width / 2, save.y + save.height / 2));
  EXPECT_TRUE(WaitFor([&] { return CaaGetAreaTip(bar) == "Save"; })) << CaaGetAreaTip(bar);
  MoveTo(&Frame(), wxPoint(Frame().GetClientSize().x / 2, Frame().GetClientSize().y / 2));
  Doc().SetModified(false);
}

// Pixels that differ between two pictures of one place, inside an area of them.
int ChangedPixels(const wxImage& a, const wxImage& b, const wxRect& area) {
  int changed = 0;
  const wxRect in = area.Intersect(wxRect(0, 0, std::min(a.GetWidth(), b.GetWidth()),
                                          std::min(a.GetHeight(), b.GetHeight())));
  for (int y = in.y; y <= in.GetBottom(); ++y)
    for (int x = in.x; x <= in.GetRight(); ++x)
      changed += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                 a.GetBlue(x, y) != b.GetBlue(x, y);
  return changed;
}

// A button's tip shows under that button, not at the bar's left end; a press takes it away,
// so that it never opens over the menu the button opens.
TEST_F(MainFrameTest, AButtonsTipShowsUnderItAndNotOverItsMenu) {
  CBarTool* bar = Frame().GetToolBarWindow();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !bar->GetButtonRect(32953).IsEmpty(); }));
  const wxRect fit = bar->GetButtonRect(32953);  // Zoom To Fit, well to the right
  const wxRect strip(bar->GetScreenPosition().x, bar->GetScreenRect().GetBottom() + 1, bar->GetSize().x, 60);
  MoveTo(&Frame(), wxPoint(Frame().GetClientSize().x / 2, Frame().GetClientSize().y - 20));
  ASSERT_TRUE(WaitFor([&] { return CaaGetAreaTip(bar).empty(); }));
  wxImage before;
  ASSERT_TRUE(WaitFor([&] {
    const wxImage a = ScreenshotOf(strip), b = ScreenshotOf(strip);
    before = b;
    return ChangedPixels(a, b, wxRect(wxPoint(0, 0), strip.GetSize())) == 0;
  })) << "the view below the bar holds still";
  MoveTo(bar, wxPoint(fit.x + fit.width / 2 - 2, fit.y + fit.height / 2));
  MoveTo(bar, wxPoint(fit.x + fit.width / 2, fit.y + fit.height / 2));
  ASSERT_TRUE(WaitFor([&] { return CaaGetAreaTip(bar) == "Zoom To Fit"; })) << CaaGetAreaTip(bar);
  const int buttonX = bar->ClientToScreen(fit.GetPosition()).x - strip.x;
  const wxRect nearButton(buttonX - 90, 0, fit.width + 180, strip.height);
  const wxRect farLeft(0, 0, std::max(nearButton.x, 0), strip.height);
  wxImage shown;
  const bool appeared = WaitFor([&] {
    shown = ScreenshotOf(strip);
    return ChangedPixels(before, shown, nearButton) > 100;
  });
  SaveScreenshot(shown, "tool_tip_under_zoom_to_fit");
  EXPECT_TRUE(appeared) << "the tip shows under the button";
  EXPECT_EQ(ChangedPixels(before, shown, farLeft), 0) << "and nothing at the bar's left end";

  // The Communicate button: pressed, its tip goes before its menu opens.
  const wxRect talk = bar->GetButtonRect(33106);
  ASSERT_FALSE(talk.IsEmpty());
  MoveTo(bar, wxPoint(talk.x + talk.width / 2, talk.y + talk.height / 2));
  ASSERT_TRUE(WaitFor([&] { return !CaaGetAreaTip(bar).empty(); }));
  bool opened = false, tipWhileOpen = true;
  auto onOpen = [&](wxMenuEvent& event) {
    opened = true;
    event.Skip();
  };
  Frame().Bind(wxEVT_MENU_OPEN, onOpen);
  wxTimer escape;
  escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!opened) return;
    tipWhileOpen = !CaaGetAreaTip(bar).empty();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    escape.Stop();
  });
  escape.Start(50);
  ClickAt(bar, wxPoint(talk.x + talk.width / 2, talk.y + talk.height / 2));
  EXPECT_TRUE(WaitFor([&] { return opened && !escape.IsRunning(); }));
  escape.Stop();
  Frame().Unbind(wxEVT_MENU_OPEN, onOpen);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(tipWhileOpen) << "no tip is due over the Communicate menu";
  MoveTo(&Frame(), wxPoint(Frame().GetClientSize().x / 2, Frame().GetClientSize().y / 2));
}

// A menu item's prompt shows on the status line while the item is highlighted and goes with
// the menu, leaving the line as it was.
TEST_F(MainFrameTest, AMenuItemsPromptGoesWhenTheMenuCloses) {
  wxStatusBar* status = Frame().GetStatusBar();
  ASSERT_NE(status, nullptr);
  status->SetStatusText("", 0);
  bool opened = false, closed = false;
  auto onOpen = [&](wxMenuEvent& e) {
    e.Skip();
    opened = true;
  };
  auto onClose = [&](wxMenuEvent& e) {
    e.Skip();
    closed = true;
  };
  Frame().Bind(wxEVT_MENU_OPEN, onOpen);
  Frame().Bind(wxEVT_MENU_CLOSE, onClose);
  wxMenuBar* bar = Frame().GetMenuBar();
  ClickAt(bar, wxPoint(18, bar->GetSize().y / 2));
  const bool shown = WaitFor([&] { return opened; });
  ASSERT_TRUE(shown) << "the File menu opens";
  PressKey(WXK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return !status->GetStatusText(0).empty(); })) << "no prompt shown";
  PressKey(WXK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return closed; }));
  EXPECT_TRUE(WaitFor([&] { return status->GetStatusText(0).empty(); }))
      << "the prompt stays: " << status->GetStatusText(0);
  Frame().Unbind(wxEVT_MENU_OPEN, onOpen);
  Frame().Unbind(wxEVT_MENU_CLOSE, onClose);
}

// Ctrl+Shift+I gives the shown pane the pictures' sizes in turn, then the whole screen back,
// and fits the view to the content at each.
TEST_F(MainFrameTest, CtrlShiftIStepsThePaneThroughThePictureSizes) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  // The window manager keeps the frame's decorations at the screen's corner.
  App().OnCommand(33100);
  ASSERT_TRUE(WaitFor([&] { return Frame().GetSize() == screen.GetSize(); })) << Describe(Frame().GetRect());
  const wxRect whole = Frame().GetRect();
  CcvRoot* pane = Frame().GetSplit()->GetContainer()->GetModePane();
  ASSERT_NE(pane, nullptr);
  auto area = [&] { return pane->GetClientSize() - wxSize(6, 6); };
  const wxSize full = area();
  pane->SetZoom(2.0);
  for (const wxSize want : {wxSize(1024, 592), wxSize(768, 848), full}) {
    PressKey('I', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor([&] { return area() == want; }))
        << want.x << "x" << want.y << " wanted, " << area().x << "x" << area().y << " shown";
    EXPECT_TRUE(WaitFor([&] { return pane->GetZoom() == pane->GetFitZoom(); }))
        << pane->GetZoom() << " for a fit of " << pane->GetFitZoom();
  }
  EXPECT_TRUE(WaitFor([&] { return Frame().GetRect() == whole; })) << Describe(Frame().GetRect());
}

TEST_F(MainFrameTest, SaveWritesADocumentThatOpensTheSame) {
  Answers answers;
  answers.path = TestHome() / "lift.wqs";
  AddObject();
  AddObject();
  PressKey('S', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([] { return !Doc().IsModified(); }));
  EXPECT_EQ(answers.prompts, 1) << "an untitled document asks for a name";
  ASSERT_TRUE(fs::exists(answers.path));
  EXPECT_TRUE(WaitFor([&] { return Title() == "Pelmora Zoket - lift.wqs"; })) << Title();

  const int32_t saved = ObjectCount();
  App().OnFileNew();
  ASSERT_NE(ObjectCount(), saved);
  PressKey('O', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return ObjectCount() == saved; }));
  EXPECT_EQ(AaNativePath(Doc().GetPathName()), answers.path.string());
  EXPECT_TRUE(WaitFor([&] { return Title() == "Pelmora Zoket - lift.wqs"; })) << Title();
  ASSERT_FALSE(App().GetRecentFiles().Items().empty());
  EXPECT_EQ(AaNativePath(App().GetRecentFiles().Items().front()), answers.path.string());
  // The File menu lists it as "1 path", the 1 its access key, the path shortened to its
  // first folder and file name since it is longer than thirty characters.
  wxMenuItem* recent = Frame().GetMenuBar()->FindItem(CaaWxId(kCmdRecentFirst));
  ASSERT_NE(recent, nullptr);
  ASSERT_GT(answers.path.string().size(), 30u);
  const std::string shortened = "/" + std::next(answers.path.begin())->string() + "/.../lift.wqs";
  EXPECT_EQ(recent->GetItemLabel().ToStdString(), "&1 " + shortened);
  EXPECT_EQ(recent->GetItemLabelText().ToStdString(), "1 " + shortened);
  // What was read saves as what was written.
  const fs::path first = answers.path;
  answers.path = TestHome() / "lift again.wqs";
  App().OnCommand(57604);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(answers.path); }));
  auto bytes = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(answers.path), bytes(first));
}

// A document from the program folder shows its own name but stays untitled for Save, so
// that a sample is never written over.
TEST_F(MainFrameTest, ASampleShowsItsNameAndAsksForANameOnSave) {
  Answers answers;
  answers.path = TestHome() / "my lights.wqs";
  const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  EXPECT_TRUE(WaitFor([&] { return Title() == "Pelmora Zoket - Traffic lights.wqs"; })) << Title();
  EXPECT_TRUE(Doc().GetPathName().empty());
  PressKey('S', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return answers.prompts == 1; }));
  ASSERT_TRUE(WaitFor([&] { return Title() == "Pelmora Zoket - my lights.wqs"; })) << Title();
  EXPECT_TRUE(fs::exists(answers.path));
  // New is untitled again.
  App().OnFileNew();
  EXPECT_TRUE(WaitFor([&] { return Title() == "Pelmora Zoket - Untitled"; })) << Title();
}

// The windows the program shows as it starts: with a document's path, that document named
// in the title and nothing else (no start page, no splash); a plain start shows the start
// page over the untitled document, or with the start page switched off the splash. No start
// makes the toolkit complain (a control given less room than it needs).
TEST_F(MainFrameTest, TheProgramStartsWithTheWindowsItsCommandLineAsks) {
  const fs::path program = fs::path(PlatProgramDir()) / "korvane";
  const fs::path outside = TestHome() / "crossing.wqs";
  const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
  fs::copy_file(sample, outside, fs::copy_options::overwrite_existing);
  const fs::path settings = TestHome() / "child-config";
  fs::create_directories(settings / "Vostrand");
  std::ofstream(settings / "Vostrand" / "settings.ini") << "[Options]\nStartupNew=0\n";
  const fs::path defaults = TestHome() / "child-config-defaults";
  struct Case {
    fs::path path;
    fs::path settings;
    const char* windows;  // their names, sorted
  };
  const Case cases[] = {{outside, settings, "Pelmora Zoket - crossing.wqs"},
                        {sample, settings, "Pelmora Zoket - Traffic lights.wqs"},
                        {"", settings, "About Pelmora Zoket\nPelmora Zoket - Untitled"},
                        {"", defaults, "Pelmora Zoket - Untitled\nPelmora Zoket - Welcome"}};
  const fs::path log = TestHome() / "child-stderr.txt";
  for (const Case& c : cases) {
    const wxString path = wxString::FromUTF8(c.path.string());
    const wxString exe = wxString::FromUTF8(program.string());
    const wxString logPath = wxString::FromUTF8(log.string());
    // The shell hands its process to the program (exec), so the windows carry the pid.
    const wchar_t* args[] = {L"/bin/sh", L"-c", L"log=$1; shift; exec \"$@\" 2>\"$log\"",
                             L"sh", logPath.wc_str(), exe.wc_str(),
                             path.empty() ? nullptr : path.wc_str(), nullptr};
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env["XDG_CONFIG_HOME"] = wxString::FromUTF8(c.settings.string());
    const long pid = wxExecute(const_cast<wchar_t**>(args), wxEXEC_ASYNC, nullptr, &env);
    ASSERT_GT(pid, 0);
    const std::string names = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                              " --name . getwindowname %@ 2>/dev/null | sort";
    std::string shown;
    const bool up = WaitFor([&] {
      shown = CommandOutput(names);
      return shown.find("Pelmora Zoket - ") != std::string::npos;
    }, std::chrono::seconds(60));
    // A start page or a splash comes up after the main window: wait for the windows asked.
    if (up) WaitFor([&] { return CommandOutput(names) == c.windows; }, std::chrono::seconds(30));
    shown = CommandOutput(names);
    wxKill(pid, wxSIGKILL);
    ASSERT_TRUE(up) << c.path;
    EXPECT_EQ(shown, c.windows) << c.path;
    std::ifstream in(log);
    const std::string errors{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(errors.find("-CRITICAL"), std::string::npos) << c.path << "\n" << errors;
  }
}

// What the user chose for the connection (a USB board, the add-on board) and the documents
// folder are read when the program starts and written back when it ends, the folder as the
// file system names it.
TEST_F(MainFrameTest, TheConnectionChoicesAndTheDocumentsFolderLastFromOneRunToTheNext) {
  const fs::path program = fs::path(PlatProgramDir()) / "korvane";
  const fs::path settings = TestHome() / "kept-config";
  const fs::path documents = TestHome() / "pupil files";
  fs::create_directories(settings / "Vostrand");
  fs::create_directories(documents);
  const fs::path ini = settings / "Vostrand" / "settings.ini";
  std::ofstream(ini) << "[Options]\nStartupNew=0\n[Paths]\nWQS=" << documents.string()
                     << "\n[qvrInterface]\nBoard=57\nCOM=1\nPath=/dev/ttyACM7\n"
                        "Name=/dev/ttyACM7\nCount=0\n";
  class Child final : public wxProcess {
   public:
    void OnTerminate(int, int) override { ended = true; }
    bool ended = false;
  };
  auto* child = new Child;
  const wxString exe = wxString::FromUTF8(program.string());
  const wchar_t* args[] = {exe.wc_str(), nullptr};
  wxExecuteEnv env;
  wxGetEnvMap(&env.env);
  env.env["XDG_CONFIG_HOME"] = wxString::FromUTF8(settings.string());
  const long pid = wxExecute(const_cast<wchar_t**>(args), wxEXEC_ASYNC, child, &env);
  ASSERT_GT(pid, 0);
  const std::string main = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                           " --name 'Pelmora Zoket - Untitled'";
  const bool up = WaitFor([&] { return !CommandOutput(main).empty(); }, std::chrono::seconds(60));
  // Closed as the user closes it, window by window, until the program has ended.
  const bool ended = up && WaitFor([&] {
    const std::string window = CommandOutput("xdotool search --all --onlyvisible --pid " +
                                      std::to_string(pid) + " --name . | tail -n 1");
    // The keys go to the child's window only once it is the active one.
    if (!window.empty() &&
        CommandOutput("xdotool windowactivate --sync " + window + " 2>/dev/null; xdotool getactivewindow") ==
            window)
      CommandOutput("xdotool key --clearmodifiers alt+F4");
    return WaitFor([&] { return child->ended; }, std::chrono::milliseconds(500));
  }, std::chrono::seconds(60));
  if (ended) {
    delete child;
  } else {
    child->Detach();  // freed by its own ending
    wxKill(pid, wxSIGKILL);
  }
  ASSERT_TRUE(up);
  ASSERT_TRUE(ended);
  std::ifstream in(ini);
  std::set<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.insert(line);
  for (const std::string kept : {"Board=57", "COM=1", "Path=/dev/ttyACM7", "Name=/dev/ttyACM7"})
    EXPECT_EQ(lines.count(kept), 1u) << kept;
  EXPECT_EQ(lines.count("WQS=" + documents.string()), 1u);
}

TEST_F(MainFrameTest, AboutShowsTheAboutBox) {
  wxString title;
  CaaDialog::SetModalHook([&](CaaDialog& shown) {
    title = shown.GetTitle();
    shown.EndModal(wxID_OK);
  });
  App().OnCommand(57664);
  CaaDialog::SetModalHook({});
  EXPECT_EQ(title, "About Pelmora Zoket");
}

TEST_F(MainFrameTest, UnsavedChangesAskBeforeTheyAreLost) {
  const fs::path other = TestHome() / "other.wqs";
  fs::copy_file(fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs", other,
                fs::copy_options::overwrite_existing);
  const fs::path saved = TestHome() / "asked.wqs";
  enum Then { kKept, kNew, kOther };
  struct Case {
    const char* what;
    bool open;  // Ctrl+O, else File > New from the menu
    int32_t answer;
    Then then;
  };
  const Case cases[] = {{"new, cancel keeps them", false, IDCANCEL, kKept},
                        {"new, no drops them", false, IDNO, kNew},
                        {"new, yes saves them first", false, IDYES, kNew},
                        {"open, cancel keeps them", true, IDCANCEL, kKept},
                        {"open, no drops them", true, IDNO, kOther}};
  for (const Case& c : cases) {
    Answers answers;
    answers.box = c.answer;
    answers.path = c.open ? other : saved;
    fs::remove(saved);
    App().OnFileNew();
    const int32_t fresh = ObjectCount();
    AddObject();
    const int32_t changed = ObjectCount();
    ASSERT_TRUE(Doc().IsModified());
    if (c.open) {
      PressKey('O', wxMOD_CONTROL);
    } else {
      // File > New, the File menu's first item.
      bool opened = false;
      auto onOpen = [&](wxMenuEvent& e) {
        e.Skip();
        opened = true;
      };
      Frame().Bind(wxEVT_MENU_OPEN, onOpen);
      wxMenuBar* bar = Frame().GetMenuBar();
      ClickAt(bar, wxPoint(18, bar->GetSize().y / 2));
      const bool shown = WaitFor([&] { return opened; });
      Frame().Unbind(wxEVT_MENU_OPEN, onOpen);
      ASSERT_TRUE(shown) << "the File menu opens";
      PressKey(WXK_DOWN);
      PressKey(WXK_RETURN);
    }
    ASSERT_TRUE(WaitFor([&] { return !answers.boxes.empty(); })) << c.what;
    EXPECT_EQ(answers.boxes.front(), "Save changes to Untitled?");
    if (c.then == kKept) {
      ASSERT_TRUE(WaitUntilHandled());
      EXPECT_EQ(ObjectCount(), changed) << c.what;
      EXPECT_TRUE(Doc().IsModified()) << c.what;
    } else {
      const wxString title = c.then == kOther ? "Pelmora Zoket - other.wqs" : "Pelmora Zoket - Untitled";
      EXPECT_TRUE(WaitFor([&] { return Title() == title && !Doc().IsModified(); })) << c.what;
      if (c.then == kNew) {
        EXPECT_EQ(ObjectCount(), fresh) << c.what;
      }
    }
    EXPECT_EQ(fs::exists(saved), c.answer == IDYES) << c.what;
    // What Yes saved is the changed document.
    if (c.answer == IDYES && fs::exists(saved)) {
      ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(saved.string())));
      EXPECT_EQ(ObjectCount(), changed) << c.what;
    }
  }
  // Closing the window asks too; Cancel keeps it open.
  Answers answers;
  AddObject();
  Frame().Close();
  ASSERT_TRUE(WaitUntilHandled());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_TRUE(Frame().IsShown());
  Doc().SetModified(false);
}

TEST_F(MainFrameTest, AFailedOpenLeavesTheOpenDocumentAsItWas) {
  Answers answers;
  answers.box = IDOK;
  answers.path = TestHome() / "broken.wqs";
  std::ofstream(answers.path) << "not a document";
  AddObject();
  const int32_t before = ObjectCount();
  Doc().SetModified(false);
  PressKey('O', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return !answers.boxes.empty(); }));
  EXPECT_NE(answers.boxes.back().find("broken.wqs"), std::string::npos) << answers.boxes.back();
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_EQ(Title(), "Pelmora Zoket - Untitled");
}

TEST_F(MainFrameTest, UndoAndRedoKeys) {
  const int32_t fresh = ObjectCount();
  AddObject();
  const int32_t changed = ObjectCount();
  ASSERT_GT(changed, fresh);
  PressKey('Z', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return ObjectCount() == fresh; }));
  PressKey('Y', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return ObjectCount() == changed; }));
  Doc().SetModified(false);
}

// Space stops a run wherever the focus is; without a run a text field takes the space.
TEST_F(MainFrameTest, SpaceStopsARunEvenFromATextField) {
  struct Case {
    const char* what;
    bool running, inField;
    const char* typed;  // what the field holds after the key
  };
  const Case cases[] = {{"a run, the field focused", true, true, ""},
                        {"a run, the frame focused", true, false, ""},
                        {"design, the field focused", false, true, " "}};
  for (const Case& c : cases) {
    if (c.running) CWrenDocExecute(Doc(), kCmdRun);
    ASSERT_EQ(Doc().GetSystem()->IsRunning(), c.running) << c.what;
    auto* field = new wxTextCtrl(Frame().GetClientWindow(), wxID_ANY, "", wxPoint(10, 10),
                                 wxSize(200, -1));
    wxWindow* focus = c.inField ? static_cast<wxWindow*>(field) : &Frame();
    focus->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return field->HasFocus() == c.inField; })) << c.what;
    PressKey(WXK_SPACE);
    if (c.running) {
      EXPECT_TRUE(WaitFor([] { return !Doc().GetSystem()->IsRunning(); })) << c.what;
    } else {
      EXPECT_TRUE(WaitFor([&] { return field->GetValue() == c.typed; })) << c.what;
    }
    // A key that has been handled has been handled in full: the field holds what it shows now.
    ASSERT_TRUE(WaitUntilHandled());
    EXPECT_EQ(field->GetValue(), c.typed) << c.what;
    EXPECT_FALSE(Doc().GetSystem()->IsRunning()) << c.what;
    // The keys of the tests that follow go to the frame, not to a window that is gone.
    Frame().SetFocus();
    field->Destroy();
    CWrenDocExecute(Doc(), kCmdDesign);
    Pump();
  }
}

// The time of every idle step of the document.
class StepTimes : public CWrenDocListener {
 public:
  void OnDocumentUpdate(const void*, int32_t hint, CsoObject*) override {
    if (hint >= CWrenDoc::kHintStepRun && hint <= CWrenDoc::kHintStepDesign)
      times.push_back(std::chrono::steady_clock::now());
  }
  std::vector<std::chrono::steady_clock::time_point> times;
};

// The document steps on messages from the queue, never inside the code that makes or
// destroys a window: a background dialog's controls destroyed as it closed let a step purge
// the picture the dialog had just handed back.
TEST_F(MainFrameTest, AWindowMadeOrDestroyedStepsNothingOnTheWay) {
  Pump();
  StepTimes steps;
  Doc().AddListener(&steps);
  // Past the interval after which any message steps the document, by the program's own
  // clock and stamp, with no message handled meanwhile.
  auto pastTheInterval = [] {
    const uint32_t last = App().GetIdleSteps().GetLastTemplateIdle();
    while (static_cast<uint32_t>(timeGetTime() - last) <= 100)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  pastTheInterval();
  auto* window = new wxWindow(&Frame(), wxID_ANY);
  const size_t made = steps.times.size();
  // A choice hides itself as it goes, which is a message of its own.
  new wxChoice(window, wxID_ANY);
  Pump();
  steps.times.clear();
  pastTheInterval();
  delete window;
  const size_t destroyed = steps.times.size();
  Doc().RemoveListener(&steps);
  EXPECT_EQ(made, 0u);
  EXPECT_EQ(destroyed, 0u);
}

TEST_F(MainFrameTest, TheFrameTimerStepsTheDocumentsWithoutARun) {
  ASSERT_TRUE(Frame().IsTimerRunning());
  StepTimes steps;
  Doc().AddListener(&steps);
  const auto start = std::chrono::steady_clock::now();
  WaitFor([&] { return steps.times.size() >= 20; });
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start).count();
  Doc().RemoveListener(&steps);
  EXPECT_GE(steps.times.size(), 20u);
  // In Design mode each 100 ms tick steps at most twice (the tick itself, and its message
  // arriving 100 ms after the last step): the timer, not a busy loop, drives them.
  EXPECT_GE(ms, 850);
}

// A run steps on the clock's milliseconds, as its timings need (a timing ends at the first
// step after it falls due), without keeping a core busy between the steps.
// How long this thread has been kept waiting for a core, in ms, by the kernel's count:
// what a loaded machine takes from a paced run, which the run clock (it catches up with the
// time the system reports, it does not pause) counts as time between steps.
double WaitedForACoreMs() {
  std::ifstream stat("/proc/thread-self/schedstat");
  double running = 0, waiting = 0;
  stat >> running >> waiting;
  return waiting / 1e6;
}

// Each step of a run: the run clock then, and this thread's wait for a core so far.
class RunSteps : public CWrenDocListener {
 public:
  RunSteps(size_t wanted, wxEventLoopBase& loop) : wanted_(wanted), loop_(loop) {}
  void OnDocumentUpdate(const void*, int32_t hint, CsoObject*) override {
    // A step may still come between the loop's exit and its end.
    if (hint < CWrenDoc::kHintStepRun || hint > CWrenDoc::kHintStepDesign || clock.size() == wanted_)
      return;
    clock.push_back(Doc().GetSystem()->GetElapsed());
    waited.push_back(WaitedForACoreMs());
    if (clock.size() == wanted_) loop_.Exit();
  }
  std::vector<int32_t> clock;
  std::vector<double> waited;

 private:
  size_t wanted_;
  wxEventLoopBase& loop_;
};

TEST_F(MainFrameTest, ARunStepsEachMillisecondAndLeavesTheCoreIdleBetween) {
  const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  CWrenDocExecute(Doc(), kCmdRun);
  ASSERT_TRUE(WaitFor([] { return Doc().GetSystem()->IsRunning(); }));
  ASSERT_TRUE(WaitUntilHandled());
  auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
  };
  // The program's own loop, not the tests' pump, so idle passes come as the program gets them.
  wxGUIEventLoop loop;
  constexpr size_t wanted = 1000;
  RunSteps steps(wanted, loop);
  Doc().AddListener(&steps);
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  // The idle passes over the windows, counted at the main frame.
  size_t passes = 0;
  auto countPass = [&passes](wxIdleEvent& event) {
    ++passes;
    event.Skip();
  };
  Frame().Bind(wxEVT_IDLE, countPass);
  const double cpuStart = cpu();
  guard.StartOnce(static_cast<int>(kHangGuard.count()));
  loop.Run();
  const double cpuMs = cpu() - cpuStart;
  Frame().Unbind(wxEVT_IDLE, countPass);
  Doc().RemoveListener(&steps);
  CWrenDocExecute(Doc(), kCmdDesign);
  Doc().SetModified(false);
  ASSERT_EQ(steps.clock.size(), wanted) << "the run stopped stepping";
  // Per step: the run clock's advance, less what the machine kept the program waiting.
  std::vector<double> gaps;
  for (size_t i = 1; i < wanted; ++i)
    gaps.push_back(steps.clock[i] - steps.clock[i - 1] - (steps.waited[i] - steps.waited[i - 1]));
  std::sort(gaps.begin(), gaps.end());
  const double median = gaps[gaps.size() / 2];
  const double ticks = steps.clock.back() - steps.clock.front();
  const double waited = steps.waited.back() - steps.waited.front();
  std::printf("run: %zu steps in %.0f ms of the run clock, %.0f of them waiting for a core; "
              "gaps median %.2f ms, 90th %.2f ms; %zu idle passes; %.0f ms of CPU\n",
              wanted, ticks, waited, median, gaps[gaps.size() * 9 / 10], passes, cpuMs);
  // A step each millisecond of the run clock the program had a core for: most at most 2 ms
  // apart, and no fewer than one each 2 ms on average.
  EXPECT_LE(median, 2.0);
  EXPECT_GE(static_cast<double>(wanted), (ticks - waited) / 2) << ticks << " ms, " << waited << " waited";
  // No faster than the clock either: one step per millisecond, besides an idle pass's.
  EXPECT_LE(static_cast<double>(wanted), ticks + static_cast<double>(passes) + 1);
  // The steps come between the windows' idle passes, which come with messages (the frame
  // timer's, input, paints): an idle pass over every window for each step took more CPU
  // than the steps themselves, and a spinning loop would take all of the run clock's time.
  EXPECT_LT(passes * 10, wanted);
  EXPECT_LT(cpuMs, ticks * 0.5) << wanted << " steps";
}

// The link's keep-alive and watchdogs run on the document steps, so a board that goes
// silent mid-run is noticed without any window of the link open.
TEST_F(MainFrameTest, TheDocumentStepsRunTheLinksTimers) {
  int fired = 0;
  const uint32_t id = CmbTimers::Instance().SetTimer(50, [&fired] { ++fired; });
  EXPECT_TRUE(WaitFor([&] { return fired >= 3; }));
  CmbTimers::Instance().KillTimer(id);
}

// The started program reads a tune's text into the note bytes the board plays.
TEST_F(MainFrameTest, TheProgramInstallsTheTuneParserForTheBoard) {
  EXPECT_EQ(CmbTextToNoteBytes(u"C D E").size(), 3u);
}

// The number of pixels that differ between two pictures of the same size.
int Differences(const wxImage& a, const wxImage& b) {
  if (a.GetSize() != b.GetSize()) return a.GetWidth() * a.GetHeight();
  int count = 0;
  const unsigned char* p = a.GetData();
  const unsigned char* q = b.GetData();
  for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i, p += 3, q += 3)
    count += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
  return count;
}

TEST_F(MainFrameTest, TheBarsSwitchTheViewsAndRunAnimatesTheScene) {
  const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
  ASSERT_TRUE(fs::exists(sample)) << sample;
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  CBarTool* bar = Frame().GetToolBarWindow();
  CWrenStatus* status = Frame().GetStatusBarWindow();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(status, nullptr);
  wxWindow* client = Frame().GetSplit()->GetWindow2();
  auto press = [](int32_t command) { ClickToolBarButton(command); };
  struct Case {
    int32_t command;
    int32_t mode;
    const char* pane;
  };
  const Case cases[] = {{kCmdDisplayScene, 1, "Scene view"},
                        {kCmdDisplayConnections, 2, "Connections view"},
                        {kCmdDisplaySystem, 0, "System view"}};
  // The System view paints on its own cream background; the Scene and Connections panes
  // do not show it.
  const wxColour cream(254, 251, 231);
  auto creamShare = [&](const wxImage& shot) {
    return double(CountPixels(shot, wxRect(shot.GetSize()), cream, 2)) /
           (shot.GetWidth() * shot.GetHeight());
  };
  for (const Case& c : cases) {
    press(c.command);
    ASSERT_TRUE(WaitFor([&] { return Doc().GetSystem()->GetViewMode() == c.mode; })) << c.pane;
    EXPECT_TRUE(WaitFor([&] { return status->GetViewText() == c.pane; })) << status->GetViewText();
    auto showsIt = [&](const wxImage& shot) {
      return c.mode == 0 ? creamShare(shot) > 0.5 : creamShare(shot) < 0.1;
    };
    wxImage shown = WaitForScreen(client, showsIt);
    SaveScreenshot(shown, std::string("main_frame_") + std::to_string(c.mode));
    EXPECT_TRUE(showsIt(shown)) << c.pane << ": " << creamShare(shown);
  }

  press(kCmdRun);
  ASSERT_TRUE(WaitFor([] { return Doc().GetSystem()->IsRunning(); }));
  EXPECT_TRUE(WaitFor([&] { return status->GetModeText() == "Run mode"; })) << status->GetModeText();
  // A running system changes on the screen: the lights take turns. The first picture is
  // the one with the run's frame drawn round the view.
  auto greenFrame = [](const wxImage& shot) {
    return CountPixels(shot, wxRect(0, 0, shot.GetWidth(), 2), wxColour(0, 255, 0), 60) >
           shot.GetWidth() / 2;
  };
  const wxImage first = WaitForScreen(client, greenFrame);
  const wxImage later = WaitForScreen(client, [&](const wxImage& shot) {
    return Differences(shot, first) > 50;
  });
  SaveScreenshot(first, "main_frame_run_first");
  SaveScreenshot(later, "main_frame_run_later");
  EXPECT_GT(Differences(later, first), 50);
  EXPECT_TRUE(WaitFor([&] { return bar->IsButtonChecked(kCmdRun); }));

  // Space stops the run and the window says so: the run's frame goes and Run is up again,
  // ready to start the run once more.
  PressKey(WXK_SPACE);
  ASSERT_TRUE(WaitFor([] { return !Doc().GetSystem()->IsRunning(); }));
  EXPECT_EQ(Doc().GetSystem()->GetRunMode(), CscSystem::kRun);
  EXPECT_TRUE(WaitFor([&] { return !bar->IsButtonChecked(kCmdRun); }));
  const wxImage stopped = WaitForScreen(client, [&](const wxImage& shot) { return !greenFrame(shot); });
  SaveScreenshot(stopped, "main_frame_run_stopped");
  EXPECT_FALSE(greenFrame(stopped));
  press(kCmdRun);
  ASSERT_TRUE(WaitFor([] { return Doc().GetSystem()->IsRunning(); }));
  EXPECT_TRUE(WaitFor([&] { return bar->IsButtonChecked(kCmdRun); }));
  EXPECT_TRUE(greenFrame(WaitForScreen(client, greenFrame)));

  press(kCmdDesign);
  EXPECT_TRUE(WaitFor([] { return Doc().GetSystem()->GetRunMode() == CscSystem::kDesign; }));
  EXPECT_TRUE(WaitFor([&] { return status->GetModeText() == "Design mode"; }));
  EXPECT_FALSE(Doc().GetSystem()->IsRunning());
}

// What the clipboard holds in a format, read back as another program would.
template <class Data>
bool ReadClipboard(Data& data) {
  if (!wxTheClipboard->Open()) return false;
  const bool read = wxTheClipboard->IsSupported(data.GetFormat()) && wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  return read;
}

// Edit menu by its mnemonic, then the items counted up from its end; false when the menu
// did not open.
bool ChooseFromEditMenuEnd(int upPresses) {
  if (!OpenMenuByKey('E')) return false;
  for (int i = 0; i < upPresses; ++i) PressKey(WXK_UP);
  PressKey(WXK_RETURN);
  return true;
}

TEST_F(MainFrameTest, CopyPicturePutsTheViewAtZoomOneOnTheClipboardAsPngAndSvg) {
  const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  CcvRoot* view = Frame().GetSplit()->GetModeView();
  ASSERT_NE(view, nullptr);
  view->SetZoom(1.0);
  view->ScrollToPosition(POINT{0, 0});
  RECT bounds{};
  ASSERT_TRUE(view->GetContentBounds(bounds));
  ASSERT_TRUE(CaaCopyTextToClipboard(u"before"));

  // At another zoom, so that the copy shows it draws at zoom 1 whatever the view shows.
  view->SetZoom(2.0);
  Pump();
  ASSERT_TRUE(ChooseFromEditMenuEnd(2));
  wxCustomDataObject svg{wxDataFormat(kCaaSvgFormat)};
  ASSERT_TRUE(WaitFor([&] { return ReadClipboard(svg); })) << "no SVG on the clipboard";
  EXPECT_DOUBLE_EQ(view->GetZoom(), 2.0) << "the view keeps its zoom";
  const std::string vector(static_cast<const char*>(svg.GetData()), svg.GetSize());
  EXPECT_NE(vector.find("<svg"), std::string::npos);
  wxBitmapDataObject bitmap;
  ASSERT_TRUE(ReadClipboard(bitmap));
  const wxImage picture = bitmap.GetBitmap().ConvertToImage();
  SaveScreenshot(picture, "copy_picture");
  // The content's bounds with a small margin, in pixels at zoom 1.
  EXPECT_NEAR(picture.GetWidth(), bounds.right - bounds.left, 6);
  EXPECT_NEAR(picture.GetHeight(), bounds.bottom - bounds.top, 6);
  EXPECT_NE(vector.find("width=\"" + std::to_string(picture.GetWidth())), std::string::npos);
  // Where the picture is drawn it shows what the view shows at zoom 1.
  ASSERT_TRUE(picture.HasAlpha());
  const int left = std::max<int>(0, bounds.left - 2), top = std::max<int>(0, bounds.top - 2);
  int drawn = 0, same = 0;
  auto compare = [&](const wxImage& screen) {
    drawn = same = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
      for (int x = 0; x < picture.GetWidth(); ++x) {
        if (picture.GetAlpha(x, y) < 255) continue;
        ++drawn;
        const int sx = x + left, sy = y + top;
        if (sx >= screen.GetWidth() || sy >= screen.GetHeight()) continue;
        same += std::abs(picture.GetRed(x, y) - screen.GetRed(sx, sy)) < 24 &&
                std::abs(picture.GetGreen(x, y) - screen.GetGreen(sx, sy)) < 24 &&
                std::abs(picture.GetBlue(x, y) - screen.GetBlue(sx, sy)) < 24;
      }
    }
    return same > drawn * 9 / 10;
  };
  view->SetZoom(1.0);
  view->ScrollToPosition(POINT{0, 0});
  const wxImage screen = WaitForScreen(view, compare);
  SaveScreenshot(screen, "copy_picture_screen");
  compare(screen);
  EXPECT_GT(drawn, picture.GetWidth() * picture.GetHeight() / 20) << "the picture is drawn";
  EXPECT_GT(same, drawn * 9 / 10) << same << " of " << drawn;
}

TEST_F(MainFrameTest, CopyScriptPutsTheProgramOnTheClipboardAsText) {
  const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
  ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  ASSERT_TRUE(CaaCopyTextToClipboard(u"before"));
  ASSERT_TRUE(ChooseFromEditMenuEnd(1));
  wxTextDataObject text;
  ASSERT_TRUE(WaitFor([&] { return ReadClipboard(text) && text.GetText() != "before"; }));
  const std::string script = text.GetText().utf8_string();
  // Each module's name on a line of its own, then its sentences indented, in order.
  const CsoObjectArray& modules = Doc().GetSystem()->GetEntity().GetModules();
  ASSERT_GT(modules.GetSize(), 0);
  size_t at = 0;
  int sentences = 0;
  for (int32_t m = 0; m < modules.GetSize(); ++m) {
    auto* module = static_cast<CsmModule*>(modules.GetAt(m));
    const std::string name = CaaToWx(module->GetDisplayName().Std()).utf8_string();
    at = script.find(name + "\n", at);
    ASSERT_NE(at, std::string::npos) << name << " in\n" << script;
    ASSERT_TRUE(at == 0 || script[at - 1] == '\n') << name;
    for (int32_t s = 0; s < module->GetLineCount(); ++s, ++sentences) {
      const std::string line =
          "\n\t" + CaaToWx(module->GetLineAt(s)->GetDisplayText().Std()).utf8_string() + "\n";
      at = script.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << " in\n" << script;
    }
  }
  EXPECT_GT(sentences, 0);
}

TEST_F(MainFrameTest, CtrlNOpensTheChooserAndAChosenSampleOpensAsUntitled) {
  Answers answers;
  wxString title;
  std::vector<std::string> tabs, tutorials;
  int frameDark = 0;
  int examples = -1;
  RunChooser([&](CaaDirDlgNew& chooser, int step) {
    auto* notebook = wxDynamicCast(chooser.FindWindow(XRCID("25121")), wxNotebook);
    if (!notebook) return false;
    switch (step) {
      case 0: {
        if (!PicturesRead(chooser) || chooser.GetItems().empty()) return false;
        // The selected first item is framed: dark lines on the white grid round its cell. The
        // step comes again on the next tick until the frame is on the screen.
        const wxImage shot = Screenshot(chooser.GetGrid());
        const RECT c = chooser.GetItems()[0]->m_cell;
        frameDark = CountPixels(shot, wxRect(c.left - 2, c.top - 2, c.right - c.left + 4, 3),
                                wxColour(0, 0, 0), 40);
        if (frameDark <= 20) return false;
        SaveScreenshot(shot, "chooser_tutorials");
        title = chooser.GetTitle();
        tabs.clear();
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
          tabs.push_back(notebook->GetPageText(i).utf8_string());
        tutorials.clear();
        for (CaaDirObj* item : chooser.GetItems())
          tutorials.push_back(CaaToWx(item->m_name.Std()).utf8_string());
        // The tab of the examples, found by hit-testing along the tab strip.
        for (int x = 0; x < notebook->GetSize().x; x += 4) {
          if (notebook->HitTest(wxPoint(x, 12)) == 4) {
            ClickAt(notebook, wxPoint(x + 8, 12));
            return true;
          }
        }
        return false;
      }
      case 1:
        if (chooser.GetCurrentTab() != 4 || !PicturesRead(chooser)) return false;
        examples = ItemNamed(chooser, "Traffic lights.wqs");
        if (examples < 0) return false;
        ClickItem(chooser, examples);
        return true;
      case 2:
        if (chooser.GetItems().m_selected != ItemNamed(chooser, "Traffic lights.wqs")) return false;
        ClickButton(chooser.FindWindow(wxID_OK));
        return true;
    }
    return false;
  }, 2);
  EXPECT_EQ(title, "Pelmora Zoket - Home");
  EXPECT_EQ(tabs, (std::vector<std::string>{"Tutorials", "Exercises", "Experiments", "Projects",
                                             "Examples"}));
  EXPECT_EQ(tutorials, (std::vector<std::string>{"(New)", "Doorbell.wqs", "Night light.wqs",
                                                  "Push button light.wqs"}));
  EXPECT_GT(frameDark, 20) << "the selection frame is drawn";
  EXPECT_TRUE(WaitFor([&] { return Title() == "Pelmora Zoket - Traffic lights.wqs"; })) << Title();
  EXPECT_TRUE(Doc().GetPathName().empty()) << "a sample opens untitled";
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  EXPECT_FALSE(Doc().IsModified());
}

// The "(New)" item has no document to read a picture from: it shows the program's icon, in
// a tab of samples as in the empty Projects tab, where its cell is the icon's size.
TEST_F(MainFrameTest, TheChoosersNewItemShowsTheProgramsIcon) {
  struct Look {
    int tab;
    const char* name;
    int iconInk = -1;
    RECT cell{};
  };
  Look looks[] = {{0, "tutorials"}, {3, "projects"}};
  const wxColour iconBlue(0x2b, 0x5f, 0xb0);
  // True once the icon is on the screen; the step comes again on the next tick until then.
  auto look = [&](CaaDirDlgNew& chooser, Look& l) {
    CaaDirObj* item = chooser.GetItems()[0];
    l.cell = item->m_cell;
    const wxImage shot = Screenshot(chooser.GetGrid());
    const RECT& c = l.cell;
    l.iconInk = CountPixels(shot, wxRect(c.left, c.top, c.right - c.left, c.bottom - c.top), iconBlue, 30);
    if (l.iconInk <= 48 * 48 / 3) return false;
    SaveScreenshot(shot, std::string("chooser_new_item_") + l.name);
    return true;
  };
  RunChooser([&](CaaDirDlgNew& chooser, int step) {
    auto* notebook = wxDynamicCast(chooser.FindWindow(XRCID("25121")), wxNotebook);
    if (!notebook || step >= 2) return false;
    Look& l = looks[step];
    if (chooser.GetCurrentTab() != l.tab) {
      // The chooser opens at the tab it was left at: the tab is found along the strip.
      for (int x = 0; x < notebook->GetSize().x; x += 4) {
        if (notebook->HitTest(wxPoint(x, 12)) == l.tab) {
          ClickAt(notebook, wxPoint(x + 8, 12));
          break;
        }
      }
      return false;
    }
    if (!PicturesRead(chooser) || chooser.GetItems().empty()) return false;
    if (CaaToWx(chooser.GetItems()[0]->m_name.Std()) != "(New)") return false;
    if (!look(chooser, l)) return false;
    if (step == 1) ClickButton(chooser.FindWindow(wxID_CANCEL));
    return true;
  }, 1);
  for (const Look& l : looks) {
    // The icon is 48 pixels square: most of it is its blue tile.
    EXPECT_GT(l.iconInk, 48 * 48 / 3) << l.name;
    EXPECT_GE(l.cell.right - l.cell.left, 48 + 4) << l.name;
    EXPECT_GT(l.cell.bottom - l.cell.top, 48 + 4) << l.name << ": the icon and its name";
  }
}

TEST_F(MainFrameTest, TheChoosersNewAndBrowseButtons) {
  struct Case {
    const char* button;
    const char* what;
  };
  const Case cases[] = {{"25146", "New starts the untitled template"},
                        {"25137", "Browse goes on to the file prompt"}};
  for (const Case& c : cases) {
    Answers answers;
    AddObject();
    Doc().SetModified(false);
    const int32_t changed = ObjectCount();
    RunChooser([&](CaaDirDlgNew& chooser, int) {
      ClickButton(chooser.FindWindow(XRCID(c.button)));
      return true;
    }, 0);
    if (std::string(c.button) == "25146") {
      EXPECT_TRUE(WaitFor([&] { return ObjectCount() != changed; })) << c.what;
      EXPECT_EQ(Title(), "Pelmora Zoket - Untitled") << c.what;
    } else {
      EXPECT_TRUE(WaitFor([&] { return answers.prompts == 1; })) << c.what;
      EXPECT_EQ(ObjectCount(), changed) << c.what;
    }
  }
}

TEST_F(MainFrameTest, F1OpensTheHelpPageOfTheViewOrTheRunMode) {
  struct Case {
    int32_t view;
    int32_t mode;
    const char* page;
  };
  const Case cases[] = {{kCmdDisplaySystem, kCmdDesign, "system.htm"},
                        {kCmdDisplayScene, kCmdDesign, "scene.htm"},
                        {kCmdDisplayConnections, kCmdDesign, "connections.htm"},
                        {kCmdDisplayScene, kCmdRun, "run.htm"}};
  for (const Case& c : cases) {
    CWrenDocExecute(Doc(), c.view);
    CWrenDocExecute(Doc(), c.mode);
    ASSERT_TRUE(BringToFront(&Frame()));
    PressKey(WXK_F1);
    ASSERT_TRUE(WaitFor([&] {
      return CaaHelpWindow::GetOpen() && CaaHelpWindow::GetOpen()->GetPagePath().EndsWith(c.page);
    })) << c.page;
    CaaHelpWindow* help = CaaHelpWindow::GetOpen();
    ASSERT_TRUE(WaitFor([&] { return help->IsShownOnScreen(); }));
    // The page is drawn: its text shows dark on the white page.
    const wxImage shot = WaitForScreen(help->GetHtml(), [](const wxImage& s) {
      return CountPixels(s, wxRect(s.GetSize()), wxColour(0, 0, 0), 90) > 200;
    });
    SaveScreenshot(shot, std::string("help_") + c.page);
    EXPECT_GT(CountPixels(shot, wxRect(shot.GetSize()), wxColour(0, 0, 0), 90), 200) << c.page;
    EXPECT_TRUE(help->GetTitle().Contains("Korvane help")) << help->GetTitle();
  }
  CWrenDocExecute(Doc(), kCmdDesign);
  // The pages' links open the pages they name: "Contents" is the last link at the top.
  CaaHelpWindow* help = CaaHelpWindow::GetOpen();
  ASSERT_TRUE(WaitUntilSettled(help));
  auto findLink = [](const wxImage& top) {
    wxPoint link(-1, -1);
    for (int x = top.GetWidth() - 1; x >= 0 && link.x < 0; --x)
      for (int y = 8; y < 28 && link.x < 0; ++y)
        if (top.GetBlue(x, y) > 150 && top.GetRed(x, y) < 90) link = wxPoint(x - 3, y);
    return link;
  };
  const wxImage top = WaitForScreen(help->GetHtml(), [&](const wxImage& s) {
    return findLink(s).x >= 0;
  });
  const wxPoint link = findLink(top);
  ASSERT_GE(link.x, 0) << "no link drawn";
  ClickAt(help->GetHtml(), link);
  EXPECT_TRUE(WaitFor([&] { return help->GetPagePath().EndsWith("contents.htm"); }))
      << help->GetPagePath();
  // A page that is not there says so, and opens nothing new.
  Answers answers;
  answers.box = IDOK;
  EXPECT_FALSE(CaaHelpWindow::ShowTopic(u"::/html/missing.htm "));
  EXPECT_EQ(answers.boxes, std::vector<std::string>{"Failed to launch help."});
  EXPECT_TRUE(CaaHelpWindow::GetOpen()->GetPagePath().EndsWith("contents.htm"));
  CaaHelpWindow::GetOpen()->Destroy();
  Pump();
}

}  // namespace
