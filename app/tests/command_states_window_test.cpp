// Every command of the main window's menus and bars either does what it is there for or
// is greyed: none is enabled and silent. The table holds each command once, with what it
// does when chosen; a command without an action is one the program cannot carry out yet.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/create/ui/create_popup.h"
#include "app/logic/doc_commands.h"
#include "app/shell/main_menu.h"
#include "app/tests/main_window_fixture.h"
#include "boards/drivers/board_table.h"
#include "dialogs/object/io_panels.h"
#include "dialogs/object/move_dialog.h"
#include "editing/creation/creation_bars.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/forwarders/board_face.h"
#include "shell/parts/content_views.h"
#include "shell/parts/gallery.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "uikit/app/clipboard.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/file_prompts.h"
#include "uikit/app/help_window.h"
#include "uikit/testing/window_test.h"
#include "views/base/graphic_view.h"
#include "views/frame/creation_bar.h"
#include "views/frame/tool_bar.h"
#include "views/frame/tool_layout.h"
#include "views/frame/wren_split.h"
#include "views/lines/program_lines.h"
#include "views/panes/quick_help.h"

namespace {

using namespace korvane::testing;

CscSystem& System() { return *Doc().GetSystem(); }
int32_t ObjectCount() { return System().GetEntity().GetObjects().GetSize(); }
CcvRoot* View() { return Frame().GetSplit()->GetModeView(); }

// Modal dialogs are answered with Cancel before they show; their titles are kept.
class ModalCatcher final : public wxModalDialogHook {
 public:
  ModalCatcher() { Register(); }
  ~ModalCatcher() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    titles.push_back(dialog ? dialog->GetTitle().utf8_string() : std::string());
    return wxID_CANCEL;
  }
  std::vector<std::string> titles;
};

// Message boxes and file prompts of the commands, answered and counted.
class Prompts {
 public:
  Prompts() {
    App().SetMessageBoxHook([this](const std::u16string&, uint32_t) {
      ++boxes;
      return answer;
    });
    CaaSetFilePromptHook([this](CaaFilePrompt&) {
      ++files;
      return false;
    });
  }
  ~Prompts() {
    App().SetMessageBoxHook({});
    CaaSetFilePromptHook({});
  }
  int32_t answer = IDCANCEL;
  int boxes = 0;
  int files = 0;
};

// Chooses the command as its menu item or button would.
// The state the menu bar shows for the command: its menu asks the frame, as on opening.
bool MenuEnabled(int32_t id) {
  wxMenu* menu = nullptr;
  wxMenuItem* item = Frame().GetMenuBar()->FindItem(CaaWxId(id), &menu);
  if (!item || !menu) {
    ADD_FAILURE() << id << " is not in the menu bar";
    return false;
  }
  menu->UpdateUI(&Frame());
  return item->IsEnabled();
}

bool BarEnabled(CWrenBar* bar, int32_t id) {
  bar->UpdateButtonStates();
  return bar->IsButtonEnabled(id);
}

bool ClipboardHas(const wxDataFormat& format) {
  if (!wxTheClipboard->Open()) return false;
  const bool has = wxTheClipboard->IsSupported(format);
  wxTheClipboard->Close();
  return has;
}

std::string ClipboardText() {
  wxTextDataObject text;
  if (!wxTheClipboard->Open()) return {};
  const bool read = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(text);
  wxTheClipboard->Close();
  return read ? text.GetText().utf8_string() : std::string();
}

bool HelpOpened() {
  const bool open = WaitFor([] { return CaaHelpWindow::GetOpen() != nullptr; });
  if (CaaHelpWindow* help = CaaHelpWindow::GetOpen()) help->Destroy();
  Pump();
  return open;
}

bool TilesOpened() {
  const bool open = WaitFor([] { return CcmCreatePopup::Shown() != nullptr; });
  if (CcmCreatePopup* popup = CcmCreatePopup::Shown()) popup->Close();
  WaitUntilHandled();
  return open;
}

// A command that opens a modal dialog: the dialog was asked for.
bool OpensModal(int32_t id) {
  ModalCatcher catcher;
  ChooseCommand(id);
  Pump();
  return !catcher.titles.empty();
}

// The lamp's property window shows; it is closed again.
bool PropertyWindowOpens() {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == "608" && window->IsShown()) {
      window->Close();
      Pump();
      return true;
    }
  return false;
}

bool ObjectMade(int32_t id) {
  const int32_t before = ObjectCount();
  ChooseCommand(id);
  return WaitFor([&] { return ObjectCount() > before; });
}

bool ChangeCauseIs(int32_t id, int32_t cause) {
  ChooseCommand(id);
  return WaitFor([&] { return System().GetChangeCause() == cause; });
}

bool ViewModeBecomes(int32_t id, int32_t mode) {
  ChooseCommand(id);
  return WaitFor([&] { return System().GetViewMode() == mode; });
}

// The command opens its panel; the panel goes again.
template <class Panel>
bool PanelOpens(int32_t id) {
  ChooseCommand(id);
  if (!WaitFor([] { return Doc().FindDialog<Panel>() != nullptr; })) return false;
  Doc().FindDialog<Panel>()->DestroyDialogWindow();
  Pump();
  return true;
}

struct Row {
  int32_t id;
  const char* name;
  // What choosing it does, checked; none for a command that is greyed.
  std::function<bool()> acts;
  // The state it needs first, beyond a design-mode scene with one selected lamp.
  std::function<void()> prepare = {};
  // Enabled, and not chosen here: what it does is another test's.
  bool elsewhere = false;
};

class CommandStates : public MainWindowTest {
 protected:
  void TearDown() override {
    if (CcfFrame* script = Frame().GetScriptWindow()) script->Destroy();
    if (CcfQuickHelp* help = Frame().GetQuickHelpWindow()) help->Destroy();
    if (System().GetRunMode() != CscSystem::kDesign) Doc().SetModeDesign();
    Doc().SetModified(false);
    App().OnFileNew();
    Frame().RecalcLayout();
    // The menus show the new document's states (Undo and Redo without a cause), as after
    // any opening of them.
    wxMenuBar* bar = Frame().GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) bar->GetMenu(m)->UpdateUI(&Frame());
    Pump();
  }
  // A design-mode document with the Construction menu, showing the scene, with one lamp
  // selected in it.
  CsoObject* Fresh(int32_t viewMode = 1) {
    Doc().SetModified(false);
    App().OnFileNew();
    Pump();
    Doc().GetSystem()->GetOption().GetData().m_construction = 1;
    CWrenDocSetViewMode(Doc(), viewMode);
    Frame().RecalcLayout();
    CsoObject* lamp = System().CreateObjectByCode(27);
    if (!lamp) return nullptr;
    Doc().ApplyChange(lamp, 141);
    WaitFor([&] { return View() && View()->FindVisual(lamp) != nullptr; });
    if (viewMode != 2) View()->SelectObject(lamp, false);
    Pump();
    return lamp;
  }
};

std::vector<Row> Rows() {
  return {
      // File
      {57600, "New", [] {
         Prompts prompts;
         prompts.answer = IDNO;
         ChooseCommand(57600);
         return prompts.boxes == 1 && ObjectCount() == 0;
       }},
      {57601, "Open", [] {
         Prompts prompts;
         ChooseCommand(57601);
         return prompts.files == 1;
       }},
      {57603, "Save", [] {
         Prompts prompts;
         ChooseCommand(57603);
         return prompts.files == 1;  // an untitled document asks for its name
       }},
      {57604, "Save As", [] {
         Prompts prompts;
         ChooseCommand(57604);
         return prompts.files == 1;
       }},
      {57607, "Print", [] { return OpensModal(57607); }},
      {57609, "Print Preview", [] { return OpensModal(57609); }},
      {57606, "Print Setup", [] { return OpensModal(57606); }},
      {57616, "Recent File (none yet)", nullptr},
      {57665, "Exit", [] {
         // The unsaved lamp is asked about, and Cancel keeps the window.
         Prompts prompts;
         ChooseCommand(57665);
         Pump();
         return prompts.boxes == 1 && App().GetMainFrame() != nullptr;
       }},
      // Edit
      {57643, "Undo", [] {
         ChooseCommand(57643);
         return WaitFor([] { return ObjectCount() == 0; });
       }},
      {57644, "Redo", [] {
         ChooseCommand(57644);
         return WaitFor([] { return ObjectCount() == 1; });
       }, [] { ChooseCommand(57643); }},
      {33050, "Duplicate", [] { return ObjectMade(33050); }},
      {57632, "Delete", [] {
         ChooseCommand(57632);
         return WaitFor([] { return ObjectCount() == 0; });
       }},
      {33040, "Bring To Front", [] { return ChangeCauseIs(33040, 150); }},
      {33041, "Send To Back", [] { return ChangeCauseIs(33041, 151); }},
      {33028, "Properties", [] {
         ChooseCommand(33028);
         return WaitFor([] { return PropertyWindowOpens(); });
       }},
      {33045, "Sound", [] { return OpensModal(33045); }},
      {33027, "Movement", [] {
         ChooseCommand(33027);
         if (!WaitFor([] { return Doc().FindDialog<CdgMove>() && Doc().FindDialog<CdgMove>()->IsShown(); }))
           return false;
         Doc().FindDialog<CdgMove>()->DestroyDialogWindow();
         Pump();
         return true;
       }},
      {33025, "Background", [] { return OpensModal(33025); }},
      {32939, "Preferences", [] { return OpensModal(32939); }},
      {33061, "Copy Picture", [] {
         if (!CaaCopyTextToClipboard(u"before")) return false;
         ChooseCommand(33061);
         return WaitFor([] { return ClipboardHas(wxDataFormat(kCaaSvgFormat)); });
       }},
      {33062, "Copy Script", [] {
         if (!CaaCopyTextToClipboard(u"before")) return false;
         ChooseCommand(33062);
         return WaitFor([] { return ClipboardText() != "before"; });
       }},
      // View
      {32779, "Program Script", [] {
         ChooseCommand(32779);
         return WaitFor([] { return Frame().GetScriptWindow() != nullptr; });
       }},
      {32780, "Inputs", [] { return PanelOpens<CdgInputs>(32780); }},
      {32781, "Outputs", [] { return PanelOpens<CdgOutputs>(32781); }},
      {32782, "Values && Viewers", [] { return PanelOpens<CdgValues>(32782); }},
      // Construction
      {32996, "Edit Pictures", [] { return OpensModal(32996); }},
      {32997, "Edit Text", [] { return OpensModal(32997); }},
      {33030, "Copy To Gallery", [] {
         const int32_t before = System().GetGallery().GetItemCount();
         ChooseCommand(33030);
         return WaitFor([&] { return System().GetGallery().GetItemCount() > before; });
       }},
      {33039, "Delete From Gallery (nothing in the gallery is selected)", nullptr},
      {33046, "Create Object", [] {
         // It asks for the picture file first.
         Prompts prompts;
         ChooseCommand(33046);
         return prompts.files == 1;
       }},
      {33084, "Set Thumbnail", [] { return OpensModal(33084); }},
      // Help
      {57667, "Help Topics", [] {
         ChooseCommand(57667);
         return HelpOpened();
       }},
      // It hands the support page to the desktop's browser, which a test does not start;
      // the page and the hand-over are OnlineSupport's tests in app_tests.
      {32963, "Online Support", nullptr, {}, true},
      {57664, "About", [] { return OpensModal(57664); }},
      // The main tool bar
      {33029, "Home", [] { return OpensModal(33029); }},
      {32953, "Zoom To Fit", [] {
         View()->SetZoom(3.0);
         ChooseCommand(32953);
         return WaitFor([] { return View()->GetZoom() != 3.0; });
       }},
      {32776, "Display Scene", [] { return ViewModeBecomes(32776, 1); },
       [] { CWrenDocSetViewMode(Doc(), 0); }},
      {32777, "Display System", [] { return ViewModeBecomes(32777, 0); }},
      {32925, "Display Connections", [] { return ViewModeBecomes(32925, 2); }},
      {32808, "Design", [] {
         ChooseCommand(32808);
         return WaitFor([] { return System().GetRunMode() == CscSystem::kDesign; });
       }, [] { Doc().SetModeRun(); }},
      {32809, "Run", [] {
         ChooseCommand(32809);
         return WaitFor([] { return System().GetRunMode() == CscSystem::kRun; });
       }},
      {33106, "Communicate", [] {
         // Its menu shows under the button; Escape closes it.
         bool opened = false;
         auto note = [&](wxMenuEvent& event) {
           opened = true;
           event.Skip();
         };
         Frame().Bind(wxEVT_MENU_OPEN, note);
         wxTimer escape;
         escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
           if (!opened) return;
           wxUIActionSimulator().Char(WXK_ESCAPE);
         });
         escape.Start(100);
         ChooseCommand(33106);
         escape.Stop();
         Frame().Unbind(wxEVT_MENU_OPEN, note);
         return opened;
       }},
      {33087, "Input Sensor", [] {
         ChooseCommand(33087);
         return TilesOpened();
       }},
      {33088, "Control Module", [] {
         ChooseCommand(33088);
         return TilesOpened();
       }},
      {33089, "Output Device", [] {
         ChooseCommand(33089);
         return TilesOpened();
       }},
      {33090, "Object", [] {
         ChooseCommand(33090);
         return WaitFor([] {
           return Frame().GetGalleryWindow() && System().GetGallery().GetPage() == CcdGallery::kObjects;
         });
       }, [] {
         // A picture in the gallery.
         System().GetGallery().CopyToGallery(System().CreateObjectByCode('#'));
       }},
      {33022, "Caption", [] { return ObjectMade(33022); }},
      {33092, "Reveal", [] {
         const uint8_t before = System().GetRevealInputs();
         ChooseCommand(33092);
         return System().GetRevealInputs() != before;
       }},
      // Without notes, the first press opens the quick help.
      {51167, "Help", [] {
         ChooseCommand(51167);
         return WaitFor([] { return Frame().GetQuickHelpWindow() != nullptr; });
       }},
  };
}

// The menu bar's commands and the bars' buttons in each view of the document.
std::set<int32_t> MenuCommands() {
  std::set<int32_t> ids;
  wxMenuBar* bar = Frame().GetMenuBar();
  for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
      if (!item->IsSeparator()) ids.insert(CaaCommandId(item->GetId()));
  return ids;
}

std::set<int32_t> ShownButtons(CWrenBar* bar, std::span<const int32_t> candidates) {
  std::set<int32_t> ids;
  for (int32_t id : candidates)
    if (!bar->GetButtonRect(id).IsEmpty()) ids.insert(id);
  return ids;
}

std::vector<int32_t> MainBarCandidates() {
  std::vector<int32_t> ids;
  for (const CvwToolCommand& c : CvwMainToolCommands()) ids.push_back(c.command);
  return ids;
}

TEST_F(CommandStates, EveryMenuItemAndButtonActsOrIsGreyed) {
  const std::vector<Row> rows = Rows();
  std::map<int32_t, const Row*> byId;
  for (const Row& row : rows) byId[row.id] = &row;

  // Which surfaces show each command, over the three views.
  std::map<int32_t, int> sources;  // 1 menu, 2 main bar, both 3
  ASSERT_NE(Fresh(1), nullptr);
  for (int32_t id : MenuCommands()) sources[id] |= 1;
  for (int32_t viewMode : {0, 1, 2}) {
    CWrenDocSetViewMode(Doc(), viewMode);
    Frame().RecalcLayout();
    Pump();
    for (int32_t id : ShownButtons(Frame().GetToolBarWindow(), MainBarCandidates()))
      sources[id] |= 2;
  }
  for (const auto& [id, where] : sources)
    EXPECT_TRUE(byId.count(id)) << "command " << id << " has no row";
  for (const Row& row : rows)
    EXPECT_TRUE(sources.count(row.id)) << row.id << " " << row.name << " is on no menu or bar";

  for (const auto& [id, where] : sources) {
    if (!byId.count(id)) continue;
    const Row& row = *byId[id];
    SCOPED_TRACE(std::to_string(id) + " " + row.name);
    ASSERT_NE(Fresh(), nullptr);
    if (row.prepare) row.prepare();
    Pump();
    const bool enabled = row.acts != nullptr || row.elsewhere;
    if (where & 1) {
      EXPECT_EQ(MenuEnabled(id), enabled) << "in the menu";
    }
    CBarTool* bar = Frame().GetToolBarWindow();
    if ((where & 2) && !bar->GetButtonRect(id).IsEmpty()) {
      EXPECT_EQ(BarEnabled(bar, id), enabled) << "on the tool bar";
    }
    if (row.acts) {
      EXPECT_TRUE(row.acts()) << "chosen, it did nothing";
    }
  }
}

// The gate bar's buttons each create their gate.
TEST_F(CommandStates, EveryGateBarButtonCreatesItsGate) {
  ASSERT_NE(Fresh(0), nullptr);
  CBarGate* gates = Frame().GetGateBar();
  ASSERT_NE(gates, nullptr);
  gates->SetWanted(true);
  Frame().RecalcLayout();
  ASSERT_TRUE(WaitFor([&] { return gates->IsShownOnScreen(); }));
  const auto buttons = CcvCreationBarOf(CcvCreationBar::kGate).buttons;
  int checked = 0;
  for (int32_t index : buttons) {
    if (index < 0) continue;
    const int32_t id = kCreationCommands[static_cast<size_t>(index)].command;
    SCOPED_TRACE(id);
    if (gates->GetButtonRect(id).IsEmpty()) continue;
    ++checked;
    EXPECT_TRUE(BarEnabled(gates, id));
    const int32_t before = ObjectCount();
    const wxRect r = gates->GetButtonRect(id);
    ClickAt(gates, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    EXPECT_TRUE(WaitFor([&] { return ObjectCount() > before; }));
  }
  EXPECT_GT(checked, 0);
  gates->ShowBar(false);
}

// The board menu's entries choose the board; a run started before goes on with it.
TEST_F(CommandStates, ABoardMenuEntrySelectsItsBoardAndTheRunStartsAgain) {
  CcdFace* face = AppGetFace();
  ASSERT_NE(face, nullptr);
  const int32_t original = CqtaBoards::IndexOf(face->GetBoard());
  ASSERT_GE(original, 0);
  ASSERT_GT(CqtaBoards::Count(), 1);
  const int32_t other = original == 0 ? 1 : 0;
  ASSERT_TRUE(App().OnCommand(kCmdRun));
  ASSERT_EQ(System().GetRunMode(), CscSystem::kRun);
  CWrenCommandState state;
  ASSERT_TRUE(App().OnUpdateCommand(kCmdFirstBoardMenu + other, state));
  EXPECT_TRUE(state.enabled);
  ASSERT_TRUE(App().OnCommand(kCmdFirstBoardMenu + other));
  EXPECT_EQ(face->GetBoard(), CqtaBoards::IdAt(other));
  EXPECT_EQ(System().GetRunMode(), CscSystem::kRun);
  Doc().SetModeDesign();
  ASSERT_TRUE(App().OnCommand(kCmdFirstBoardMenu + original));
  EXPECT_EQ(face->GetBoard(), CqtaBoards::IdAt(original));
  EXPECT_EQ(System().GetRunMode(), CscSystem::kDesign);
}

// A run goes on while a menu or a modal dialog waits for the user: the documents are
// stepped at each idle moment of its loop, not only by the frame's 100 ms timer.
TEST_F(CommandStates, AModalDialogKeepsTheDocumentsStepping) {
  struct StepCounter final : CWrenDocListener {
    void OnDocumentUpdate(const void*, int32_t hint, CsoObject*) override {
      if (hint >= CWrenDoc::kHintStepRun && hint <= CWrenDoc::kHintStepDesign) ++steps;
    }
    int steps = 0;
  } counter;
  // Without the timer only the idle moments step them.
  Frame().StopTimer();
  Doc().AddListener(&counter);
  wxDialog dialog(&Frame(), wxID_ANY, "Waiting");
  // The dialog's own messages: a tick each 20 ms, each one an idle moment of the modal loop.
  int ticks = 0;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (++ticks >= 5000 || counter.steps >= 50) dialog.EndModal(wxID_OK);
  });
  end.Start(20);
  dialog.ShowModal();
  end.Stop();
  Doc().RemoveListener(&counter);
  Frame().StartTimer(CMainFrame::kFrameTimerMs);
  // The idle moments step them: 50 steps in no more than 125 of the dialog's ticks, where the
  // message rule alone (a step at most once per 100 ms) would need 250.
  EXPECT_GE(counter.steps, 50);
  EXPECT_LE(ticks, 125);
}

}  // namespace
