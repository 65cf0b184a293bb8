// Editing in the running program: the main window's create buttons open the Create tiles
// below the mouse and a tile creates its object as one named undo step; a system built
// from nothing with the mouse, its condition chosen in the condition dialog that the drop
// opens, shows its sentences in the lines pane and the Program Script window, runs with a click on its button in the Scene, and Undo takes it back one named
// step at a time; in the Connections view a device's port menu moves its wire.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/create/ui/create_popup.h"
#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "app/tests/main_window_fixture.h"
#include "app/tests/program_building_fixture.h"
#include "boards/board/board_face.h"
#include "dialogs/instruction/condition_dialog.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/visual_base.h"
#include "editing/choice/creation_tables.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool_view.h"
#include "flowchart/module/module.h"
#include "scene/devices/device.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/connect.h"
#include "shell/system/device_table.h"
#include "shell/system/system.h"
#include "uikit/app/area_tip.h"
#include "uikit/app/command_ids.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/creation_bar.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"
#include "views/lines/program_lines.h"

namespace {

using namespace program_building_test;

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
    // Its top 32 pixels below the mouse, below the window's title and tool bar, and the
    // whole column inside the work area: the twelve outputs too.
    const wxPoint mouse = wxGetMousePosition();
    const wxRect at = popup->GetScreenRect();
    const wxRect work = wxDisplay(static_cast<unsigned>(wxDisplay::GetFromPoint(mouse))).GetClientArea();
    EXPECT_EQ(at.y, mouse.y + 32) << c.command;
    EXPECT_TRUE(work.Contains(at)) << c.command << " " << Describe(at) << " in " << Describe(work);
    const wxRect tile = popup->GetEntryRect(1);
    const wxImage shot = WaitForScreen(popup, [&](const wxImage& image) {
      return CountPixels(image, tile, c.tile, 3) > tile.width * tile.height / 4;
    });
    SaveScreenshot(shot, "program_tiles_" + std::to_string(c.table));
    EXPECT_GT(CountPixels(shot, tile, c.tile, 3), tile.width * tile.height / 4) << c.command;
    // Escape closes the tiles, and so does a click beside them.
    if (c.table == kCreateInputs)
      PressKey(WXK_ESCAPE);
    else
      ClickAt(&Frame(), Frame().ScreenToClient(wxPoint(at.GetRight() + 40, at.y + 10)));
    ASSERT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() == nullptr; })) << c.command;
  }
  EXPECT_EQ(ObjectCount(), 0) << "closing the tiles creates nothing";
}

TEST_F(ProgramEditing, AnOpenPopupMenuLeavesTheToolBarButtonsAsTheyWere) {
  CBarTool* bar = Frame().GetToolBarWindow();
  ASSERT_NE(bar, nullptr);
  constexpr int32_t kDesign = 32808, kRedo = 57644, kZoomToFit = 32953;
  ASSERT_TRUE(WaitFor([&] { return bar->IsButtonChecked(kDesign) && !bar->IsButtonEnabled(kRedo); }))
      << "a new document in Design has nothing to redo";
  const bool fitPressed = bar->IsButtonChecked(kZoomToFit);
  // A choice menu of the shown view, as a sentence part's menu opens, and the bar's idle
  // passes while it is on the screen.
  CcvRoot* view = Frame().GetSplit()->GetModeView();
  ASSERT_NE(view, nullptr);
  CaaPopupMenu menu;
  ASSERT_TRUE(menu.Create());
  ASSERT_TRUE(menu.AppendItem(CaaPopupMenu::kFirstId, "the button", false));
  ASSERT_TRUE(menu.AppendItem(CaaPopupMenu::kFirstId + 1, "the light", false));
  menu.SetPositionAt(view, wxPoint(60, 60));
  bool open = false;
  int idles = 0;
  auto onOpen = [&](wxMenuEvent& event) {
    open = true;
    event.Skip();
  };
  auto onIdle = [&](wxIdleEvent& event) {
    if (open) ++idles;
    event.Skip();
  };
  view->Bind(wxEVT_MENU_OPEN, onOpen);
  bar->Bind(wxEVT_IDLE, onIdle);
  // The menu holds its own loop: a timer reads the buttons once the bar has idled three
  // times with the menu open, then closes it with Escape.
  bool read = false, design = false, redo = true, fit = !fitPressed;
  wxTimer reader;
  const auto giveUp = std::chrono::steady_clock::now() + kHangGuard;
  reader.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxWakeUpIdle();
    if (read) return;
    if (std::chrono::steady_clock::now() > giveUp) {
      wxUIActionSimulator().Char(WXK_ESCAPE);
      return;
    }
    if (!open || idles < 3) return;
    read = true;
    design = bar->IsButtonChecked(kDesign);
    redo = bar->IsButtonEnabled(kRedo);
    fit = bar->IsButtonChecked(kZoomToFit);
    wxUIActionSimulator().Char(WXK_ESCAPE);
  });
  reader.Start(30);
  int32_t chosen = 0;
  menu.Track(&chosen);
  reader.Stop();
  bar->Unbind(wxEVT_IDLE, onIdle);
  view->Unbind(wxEVT_MENU_OPEN, onOpen);
  const bool idled = read;
  ASSERT_TRUE(idled) << "the menu opened and the bar had its idle passes";
  EXPECT_TRUE(design) << "Design stays pressed";
  EXPECT_FALSE(redo) << "Redo stays greyed";
  EXPECT_EQ(fit, fitPressed) << "Zoom To Fit keeps its look";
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


TEST_F(ProgramEditing, TheGateBarStaysHiddenUntilWantedAndThenShowsInDesignOnly) {
  CBarGate* gates = Frame().GetGateBar();
  ASSERT_NE(gates, nullptr);
  Frame().RecalcLayout();
  EXPECT_FALSE(gates->IsShown());
  gates->SetWanted(true);
  Frame().RecalcLayout();
  ASSERT_TRUE(WaitFor([&] { return gates->IsShownOnScreen(); }));
  // Its NIB button creates a NIB gate in the document.
  const int32_t before = ObjectCount();
  const wxRect nib = gates->GetButtonRect(33073);
  ASSERT_FALSE(nib.IsEmpty());
  ClickAt(gates, wxPoint(nib.x + nib.width / 2, nib.y + nib.height / 2));
  ASSERT_TRUE(WaitFor([&] { return ObjectCount() > before; }));
  EXPECT_EQ(System().GetChangeCause(), 141);
  // A run hides it and keeps the wish; hiding it by hand drops the wish.
  Doc().SetModeRun();
  ASSERT_TRUE(WaitFor([&] { return !gates->IsShown(); }));
  EXPECT_TRUE(gates->IsWanted());
  Doc().SetModeDesign();
  ASSERT_TRUE(WaitFor([&] { return gates->IsShown(); }));
  gates->ShowBar(false);
  EXPECT_FALSE(gates->IsWanted());
  Frame().RecalcLayout();
  EXPECT_FALSE(gates->IsShown());
}

TEST_F(ProgramBuilding, FromANewDocumentASystemIsBuiltRunAndUndoneByTheMouse) {
  ASSERT_EQ(ObjectCount(), 0);
  ASSERT_EQ(System().GetViewMode(), 0);
  // A push button and a lamp from the tiles, each moved where it belongs.
  CsoObject* button = CreateFromTile(33087, kCreateInputs, 5);
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->GetObjectType(), CsoTypeSwitch);
  Drag(CentreOf(button), wxPoint(120, 120));
  CsoObject* lamp = CreateFromTile(33089, kCreateOutputs, 4);
  ASSERT_NE(lamp, nullptr);
  Drag(CentreOf(lamp), wxPoint(120, 400));
  // A module from the instruction tiles.
  auto* module = dynamic_cast<CsmModule*>(CreateFromTile(33088, kCreateInstructions, 0));
  ASSERT_NE(module, nullptr);
  Drag(CentreOf(module), wxPoint(460, 260));

  // Its "When" tab onto the button, its output tab onto the lamp.
  ClickAt(View(), CentreOf(module));
  ASSERT_TRUE(WaitFor([&] { return View()->GetVisualList()->IsSingleSelectedModule(nullptr); }));
  Drag(PartOf(module, kCsvPort1), CentreOf(button));
  ASSERT_TRUE(WaitFor([&] { return module->UsesObject(button); }));
  // The condition dialog opens on the dropped button; its test is chosen by the keys and
  // Enter closes it.
  auto* condition = WaitForDialog<CdgICondition>();
  ASSERT_NE(condition, nullptr);
  auto* tests = wxDynamicCast(condition->FindWindow(1756), wxComboBox);
  ASSERT_NE(tests, nullptr);
  const int pressed = tests->FindString("is pressed");
  ASSERT_GT(pressed, 0);
  StepRows(tests, pressed - std::max(tests->GetSelection(), 0));
  ASSERT_TRUE(WaitFor([&] { return Sentence(module, 0).find("When the button is pressed") == 0; }))
      << Sentence(module, 0);
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([] { return OpenDialog<CdgIBase>() == nullptr; }));
  ASSERT_TRUE(WaitFor([] { return System().GetChangeCause() == kUndoCondition; }));
  ASSERT_TRUE(SelectModule(module));
  Drag(PartOf(module, kCsvPort4), CentreOf(lamp));
  ASSERT_TRUE(WaitFor([&] { return module->UsesObject(lamp); }));
  const std::string sentence = Sentence(module, 0);
  EXPECT_EQ(sentence.find("When the button is pressed"), 0u) << sentence;
  EXPECT_NE(sentence.find("switch on the light for 2 seconds."), std::string::npos) << sentence;

  // The lines pane shows the selected module's sentence; a click on it keeps it current.
  auto* lines = dynamic_cast<CcvLines*>(Frame().GetSplit()->GetLinesPane());
  ASSERT_NE(lines, nullptr);
  ASSERT_TRUE(WaitFor([&] { return lines->IsSingleModuleShown(); }));
  const wxImage linesShot = WaitForScreen(lines, [&](const wxImage& shot) { return Ink(lines, shot) > 50; });
  SaveScreenshot(linesShot, "program_lines_pane");
  EXPECT_GT(Ink(lines, linesShot), 50);
  // The Program Script window from the View menu, by its keys.
  ASSERT_TRUE(OpenMenuByKey('V'));
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([] { return Frame().GetScriptWindow() && Frame().GetScriptWindow()->IsShownOnScreen(); }));
  CcvScript* script = Frame().GetScriptWindow()->GetView();
  const wxImage scriptShot = WaitForScreen(script, [&](const wxImage& shot) { return Ink(script, shot) > 50; });
  SaveScreenshot(scriptShot, "program_script_window");
  EXPECT_GT(Ink(script, scriptShot), 50);
  // Its right edge on the main window's, its top just below the main tool bar so that it
  // hides none of its buttons, wherever the window manager first put it.
  const wxRect tools = Frame().GetToolBarWindow()->GetScreenRect();
  EXPECT_TRUE(WaitFor([&] {
    const wxRect shown = ServerRect(Frame().GetScriptWindow());
    return std::abs(shown.GetRight() - Frame().GetScreenRect().GetRight()) <= 2 &&
           shown.y > tools.GetBottom() && shown.y <= tools.GetBottom() + 2 && !shown.Intersects(tools);
  })) << "the script window at " << Describe(ServerRect(Frame().GetScriptWindow()))
       << ", the main window at " << Describe(Frame().GetScreenRect()) << ", its tool bar at " << Describe(tools);
  Frame().GetScriptWindow()->Close();
  ASSERT_TRUE(BringToFront(&Frame()));

  // Run in the Scene: holding the button down lights the lamp, and its picture turns on.
  const std::vector<int32_t> causes = {141, 153, 141, 153, 141, 153, 146, kUndoCondition, 146};
  Press(32809);  // Run
  ASSERT_TRUE(WaitFor([] { return System().IsRunning(); }));
  Press(32776);  // Display Scene
  ASSERT_TRUE(WaitFor([&] { return System().GetViewMode() == 1 && View() && View()->IsShownOnScreen() && View()->FindVisual(button); }));
  auto* light = dynamic_cast<CsdDevice*>(lamp);
  auto* scene = dynamic_cast<CsvDeviceVisual*>(lamp->GetSceneVisual());
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->Media().GetFrame(1), nullptr) << "the lamp's scene face has its lit picture";
  const RECT lr = RectOf(lamp);
  const wxPoint a = Client(POINT{lr.left, lr.top}), b = Client(POINT{lr.right, lr.bottom});
  const wxRect lampArea(a, b);
  const wxImage dark =
      WaitForSteadyScreen(View()).GetSubImage(lampArea.Intersect(wxRect(View()->GetClientSize())));
  wxUIActionSimulator sim;
  MoveTo(View(), CentreOf(button));
  sim.MouseDown();
  EXPECT_TRUE(WaitFor([&] { return light->IsOn() && scene->Media().currentFrame == 1; }));
  const wxImage lit = WaitForScreen(View(), [&](const wxImage& shot) {
    const wxImage now = shot.GetSubImage(lampArea.Intersect(wxRect(View()->GetClientSize())));
    int changed = 0;
    for (int i = 0; i < now.GetWidth() * now.GetHeight() * 3; ++i) changed += now.GetData()[i] != dark.GetData()[i];
    return changed > 100;
  });
  sim.MouseUp();
  SaveScreenshot(lit, "program_scene_lamp_lit");
  SaveScreenshot(dark, "program_scene_lamp_dark");
  EXPECT_TRUE(WaitFor([&] { return !dynamic_cast<CsdDevice*>(button)->IsOn(); }));

  // Design again; every Undo names its cause and steps back to the empty document.
  Press(32808);  // Design
  ASSERT_TRUE(WaitFor([] { return System().GetRunMode() == CscSystem::kDesign; }));
  Press(32777);  // Display System
  ASSERT_TRUE(WaitFor([] { return System().GetViewMode() == 0; }));
  auto nameOf = [](int32_t cause) {
    return cause == 141 ? "create" : cause == 153 ? "move" : cause == kUndoCondition ? "condition" : "link";
  };
  for (size_t i = 0; i < causes.size(); ++i) {
    const int32_t cause = causes[causes.size() - 1 - i];
    EXPECT_EQ(System().GetChangeCause(), cause) << i;
    EXPECT_EQ(UndoItem(), wxString::Format("Undo '%s'\tCtrl+Z", nameOf(cause))) << i;
    const int32_t redo = Doc().GetUndoHistory().GetRedoList().GetCount();
    PressKey('Z', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return Doc().GetUndoHistory().GetRedoList().GetCount() == redo + 1; }))
        << i;
  }
  EXPECT_EQ(ObjectCount(), 0);
  EXPECT_FALSE(Doc().CanUndo());
  EXPECT_EQ(UndoItem(), "Undo\tCtrl+Z");
}

// The pin of a device as the entity's device table gives it.
int32_t PinOf(CsoObject* device) {
  const auto table = System().GetEntity().BuildDeviceTable();
  const CcdDeviceRecord* record =
      table ? table->Record(System().GetEntity().GetObjects().IndexOf(device)) : nullptr;
  return record ? record->pin : -1;
}

// Back in Design after a Run, the System view shows the push button and the module exactly
// as before it, their labels at the same size.
TEST_F(ProgramBuilding, AfterARunDesignDrawsTheFacesAsBefore) {
  CsoObject* button = CreateFromTile(33087, kCreateInputs, 5);
  ASSERT_NE(button, nullptr);
  Drag(CentreOf(button), wxPoint(120, 120));
  auto* module = dynamic_cast<CsmModule*>(CreateFromTile(33088, kCreateInstructions, 0));
  ASSERT_NE(module, nullptr);
  Drag(CentreOf(module), wxPoint(400, 200));
  struct Case {
    int32_t display, viewMode;
    const char* name;
  };
  for (const Case& c : {Case{32777, 0, "system"}, Case{32776, 1, "scene"}}) {
    Press(c.display);
    ASSERT_TRUE(WaitFor([&] { return System().GetViewMode() == c.viewMode && View() && View()->IsShownOnScreen(); }));
    ClickAt(View(), wxPoint(View()->GetClientSize().x - 20, View()->GetClientSize().y - 20));
    ASSERT_TRUE(WaitFor([&] { return View()->GetVisualList()->GetMarkedCount() == 0; }));
    const wxImage before = WaitForSteadyScreen(View());
    Press(32809);  // Run
    ASSERT_TRUE(WaitFor([] { return System().IsRunning(); }));
    WaitForSteadyScreen(View());
    Press(32808);  // Design
    ASSERT_TRUE(WaitFor([] { return System().GetRunMode() == CscSystem::kDesign; }));
    const wxImage after =
        WaitForScreen(View(), [&](const wxImage& shot) { return DifferingBytes(shot, before) == 0; });
    SaveScreenshot(before, std::string("design_before_run_") + c.name);
    SaveScreenshot(after, std::string("design_after_run_") + c.name);
    EXPECT_EQ(DifferingBytes(after, before), 0) << c.name;
  }
}

TEST_F(ProgramBuilding, TheTipOfADeletedModuleGoesWithIt) {
  auto* module = dynamic_cast<CsmModule*>(CreateFromTile(33088, kCreateInstructions, 0));
  ASSERT_NE(module, nullptr);
  Drag(CentreOf(module), wxPoint(300, 200));
  ClickAt(View(), CentreOf(module));
  ASSERT_TRUE(WaitFor([&] { return View()->GetVisualList()->GetMarkedCount() == 1; }));
  MoveTo(View(), CentreOf(module) + wxPoint(2, 0));
  MoveTo(View(), CentreOf(module));
  ASSERT_TRUE(WaitFor([&] { return !CaaGetAreaTip(View()).empty(); })) << "the module's script as its tip";
  PressKey(WXK_DELETE);
  ASSERT_TRUE(WaitFor([] { return ObjectCount() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return CaaGetAreaTip(View()).empty(); })) << CaaGetAreaTip(View());
}

TEST_F(ProgramBuilding, DeleteSparesASharedLampDuplicateCopiesAndANudgeIsOneStepOnRelease) {
  CsoObject* button = CreateFromTile(33087, kCreateInputs, 5);
  ASSERT_NE(button, nullptr);
  Drag(CentreOf(button), wxPoint(120, 100));
  CsoObject* lamp = CreateFromTile(33089, kCreateOutputs, 4);
  ASSERT_NE(lamp, nullptr);
  Drag(CentreOf(lamp), wxPoint(120, 420));
  auto* first = dynamic_cast<CsmModule*>(CreateFromTile(33088, kCreateInstructions, 0));
  ASSERT_NE(first, nullptr);
  Drag(CentreOf(first), wxPoint(460, 160));
  auto* second = dynamic_cast<CsmModule*>(CreateFromTile(33088, kCreateInstructions, 0));
  ASSERT_NE(second, nullptr);
  Drag(CentreOf(second), wxPoint(460, 420));
  // The first module uses the button and the lamp, the second the lamp.
  for (CsmModule* module : {first, second}) {
    ClickAt(View(), CentreOf(module));
    ASSERT_TRUE(WaitFor([&] { return View()->GetVisualList()->IsSingleSelectedModule(nullptr); }));
    Drag(PartOf(module, kCsvPort4), CentreOf(lamp));
    ASSERT_TRUE(WaitFor([&] { return module->UsesObject(lamp); }));
  }
  ClickAt(View(), CentreOf(first));
  Drag(PartOf(first, kCsvPort1), CentreOf(button));
  ASSERT_TRUE(WaitFor([&] { return first->UsesObject(button); }));
  ASSERT_EQ(ObjectCount(), 4);

  // A right click on a module opens its menu.
  std::vector<int32_t> offered;
  CaaPopupMenu::SetTestChooser([&](const CaaPopupMenu& menu) {
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) offered.push_back(menu.GetItemId(i));
    return 0;
  });
  ClickAt(View(), CentreOf(second), wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(WaitFor([&] { return !offered.empty(); }));
  for (int32_t id : {51162, 51163, 51165})
    EXPECT_NE(std::find(offered.begin(), offered.end(), id), offered.end()) << id;
  CaaPopupMenu::SetTestChooser([](const CaaPopupMenu&) { return 0; });

  // Delete on the first module takes the button it alone used, not the shared lamp.
  ClickAt(View(), CentreOf(first));
  ASSERT_TRUE(WaitFor([&] { return View()->GetVisualList()->GetMarkedCount() == 1; }));
  PressKey(WXK_DELETE);
  ASSERT_TRUE(WaitFor([] { return ObjectCount() == 2; })) << ObjectCount();
  const CsoObjectArray& objects = System().GetEntity().GetObjects();
  EXPECT_GE(objects.IndexOf(lamp), 0);
  EXPECT_GE(objects.IndexOf(second), 0);
  EXPECT_TRUE(second->UsesObject(lamp));
  EXPECT_EQ(System().GetChangeCause(), 145);

  // Ctrl+D copies the selected lamp.
  ClickAt(View(), CentreOf(lamp));
  ASSERT_TRUE(WaitFor([&] { return View()->GetVisualList()->GetMarkedCount() == 1; }));
  PressKey('D', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([] { return ObjectCount() == 3; }));
  EXPECT_EQ(System().GetChangeCause(), 152);
  EXPECT_EQ(Newest()->GetKind(), lamp->GetKind());

  // A held arrow key moves the selection at every repeat; its release is one move step.
  ClickAt(View(), CentreOf(second));
  ASSERT_TRUE(WaitFor([&] { return View()->GetVisualList()->GetMarkedCount() == 1; }));
  MoveTo(View(), wxPoint(700, 40));  // over nothing, so the selection moves
  const RECT before = RectOf(second);
  // The X server of the tests does not repeat keys that XTest holds down, so the repeats
  // of a held key are the tools' own tests; here one press moves, and only the release
  // records the step.
  wxUIActionSimulator sim;
  sim.KeyDown(WXK_RIGHT);
  ASSERT_TRUE(WaitFor([&] { return RectOf(second).left == before.left + 1; }));
  ASSERT_TRUE(WaitUntilHandled());
  EXPECT_EQ(System().GetChangeCause(), 152) << "no step while the key is down";
  EXPECT_EQ(wxWindow::FindFocus(), View()) << "the arrow keeps the keyboard in the view";
  sim.KeyUp(WXK_RIGHT);
  ASSERT_TRUE(WaitFor([&] { return System().GetChangeCause() == 153; }));
  EXPECT_EQ(RectOf(second).top, before.top);
  PressKey('Z', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return Doc().GetUndoHistory().GetRedoList().GetCount() == 1; }));
  // Undo replaced the system by its copy: the module is found again by its place.
  CsoObject* restored = nullptr;
  for (int32_t i = 0; i < System().GetEntity().GetObjects().GetSize(); ++i)
    if (System().GetEntity().GetObjects().GetAt(i)->GetObjectType() == CsoTypeModule)
      restored = System().GetEntity().GetObjects().GetAt(i);
  ASSERT_NE(restored, nullptr);
  ASSERT_TRUE(WaitFor([&] { return View()->FindVisual(restored) != nullptr; }));
  EXPECT_EQ(RectOf(restored).left, before.left);
}

TEST_F(ProgramBuilding, TheConnectionsViewsPortMenuListsThePortsAndResetAllAndMovesTheWire) {
  CsoObject* lamp = CreateFromTile(33089, kCreateOutputs, 4);
  ASSERT_NE(lamp, nullptr);
  Press(32925);  // Display Connections
  ASSERT_TRUE(WaitFor([&] {
    return System().GetViewMode() == 2 && View() && View()->IsShownOnScreen() && View()->FindVisual(lamp);
  }));
  std::vector<std::string> texts;
  std::vector<int32_t> ids;
  int32_t chosen = 0;
  CaaPopupMenu::SetTestChooser([&](const CaaPopupMenu& menu) {
    texts.clear();
    ids.clear();
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
      texts.push_back(menu.GetItemText(i).utf8_string());
      ids.push_back(menu.GetItemId(i));
    }
    return chosen < 0 ? ids.back() : ids.size() > 1 ? ids[static_cast<size_t>(chosen)] : 0;
  });
  // The picture to compare with, and the lamp's port, once the view has done drawing the
  // lamp on it.
  const wxImage wired = WaitForSteadyScreen(View());
  const int32_t pin = PinOf(lamp);
  // A click on the lamp's face opens its port menu: a port other than its own moves it.
  const int32_t other = pin == 0 ? 1 : 0;
  chosen = other;
  // A page that shows nothing: the choice turns the view to the new port's page.
  constexpr int32_t kNoPage = 99;
  System().GetConnect().SetPage(kNoPage);
  ClickAt(View(), CentreOf(lamp));
  ASSERT_TRUE(WaitFor([&] { return !texts.empty(); }));
  ASSERT_GE(texts.size(), 3u) << "candidate ports and Reset all";
  EXPECT_EQ(texts.back(), "Reset all");
  ASSERT_TRUE(WaitFor([&] { return PinOf(lamp) != pin; })) << pin;
  EXPECT_EQ(System().GetChangeCause(), 154);
  auto* face = dynamic_cast<CcdBoardFace*>(AppGetFace());
  ASSERT_NE(face, nullptr);
  int32_t slot = 0;
  const int32_t page = face->FindDevicePage(&System().GetConnect(), PinOf(lamp), slot);
  ASSERT_GE(page, 0) << PinOf(lamp);
  EXPECT_EQ(System().GetConnect().GetPage(), page);
  const wxImage moved = WaitForScreen(View(), [&](const wxImage& shot) {
    int changed = 0;
    for (int i = 0; i < shot.GetWidth() * shot.GetHeight() * 3 && shot.GetSize() == wired.GetSize(); ++i)
      changed += shot.GetData()[i] != wired.GetData()[i];
    return changed > 50;
  });
  SaveScreenshot(wired, "program_connect_wired");
  SaveScreenshot(moved, "program_connect_moved");
  // "Reset all" assigns the pins again from the start.
  texts.clear();
  chosen = -1;
  ClickAt(View(), CentreOf(lamp));
  ASSERT_TRUE(WaitFor([&] { return !texts.empty(); }));
  EXPECT_TRUE(WaitFor([&] { return PinOf(lamp) == pin; })) << PinOf(lamp);
  Press(32777);
  ASSERT_TRUE(WaitFor([] { return System().GetViewMode() == 0; }));
}

// A module of five sentences, selected: each click on its next-sentence arrow makes the
// next sentence current, and the program lines pane, three lines high, scrolls so that the
// current sentence shows in it.
TEST_F(ProgramBuilding, TheLinesPaneScrollsToTheCurrentSentence) {
  auto* module = dynamic_cast<CsmModule*>(PlaceFromTile(33088, kCreateInstructions, 0, wxPoint(460, 260)));
  ASSERT_NE(module, nullptr);
  for (int i = 0; i < 4; ++i) module->AddLine();
  module->SetEditLine(0);
  System().NotifyObjectChanged(module);
  auto* lines = dynamic_cast<CcvLines*>(Frame().GetSplit()->GetLinesPane());
  ASSERT_NE(lines, nullptr);
  ASSERT_TRUE(SelectModule(module));
  ASSERT_TRUE(WaitFor([&] { return lines->IsSingleModuleShown(); }));
  // Whether a point of the pane's three lines hits sentence n of the module.
  const auto shows = [&](int32_t n) {
    for (int y = 0; y < lines->GetClientSize().y; ++y) {
      lines->HitTestAt(POINT{30, y});
      if (lines->GetTextDC().hitModule == 0 && lines->GetTextDC().hitSentence == n) return true;
    }
    return false;
  };
  ASSERT_TRUE(WaitFor([&] { return shows(0); }));
  for (int32_t n = 1; n < 5; ++n) {
    SCOPED_TRACE(n);
    ClickAt(View(), PartOf(module, kCsvNextLine));
    ASSERT_TRUE(WaitFor([&] { return module->GetCurrentLineIndex() == n; }));
    EXPECT_TRUE(WaitFor([&] { return shows(n); })) << "the lines pane shows from y " << lines->GetScrollPosition().y << " of " << lines->GetClientSize().y
        << " high; the current sentence lies at " << lines->GetTextDC().highlightTop << "-"
        << lines->GetTextDC().highlightBottom;
  }
  SaveScreenshot(WaitForSteadyScreen(lines), "program_lines_fifth_sentence");
}

}  // namespace
