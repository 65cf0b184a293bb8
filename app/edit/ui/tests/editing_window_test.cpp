// Building a system from nothing with the mouse in the real views: a push button and a lamp
// from the Create tiles, a module placed by its create command, the module's tabs dragged
// onto the button and the lamp, a run in which holding the button down lights the lamp in
// the Scene, and Undo back to the empty document one named step at a time.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/create/ui/create_popup.h"
#include "app/edit/ui/edit_views.h"
#include "drawing/draw/draw_services.h"
#include "drawing/draw/root_dc.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_classes.h"
#include "editing/choice/creation_tables.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tests/undo_causes.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "resources/strings/string_table.h"
#include "scene/devices/device.h"
#include "scene/objects/scene_object.h"
#include "shell/system/draw_services.h"
#include "shell/system/edit_services.h"
#include "shell/tests/document/document_fixture.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/wren_split.h"

namespace {

using namespace korvane::testing;
using document_test::DocumentTest;

constexpr int32_t kPushButtonTile = 5;  // on the input tiles' page A
constexpr int32_t kLightTile = 4;       // on the output tiles

// The link editor of a dropped input, as the user answers it: the test of the first list
// entry that tests for "on" (the button is pressed), through the controller's accessors.
class LinkEditorAnswers final : public CcdEditDialogs {
 public:
  void OpenInstructionDialog(int32_t targetKind, CsvRoot*) override {
    if (targetKind != kTargetDevicePart) return;
    CcdEditController& edit = CcdEditController::Instance();
    int32_t op = 0, test = 0;
    CxxTString operand, text;
    if (!edit.GetConditionText(0, op, test, operand, text)) return;
    for (const CcdChoiceItem& item : edit.GetChoices())
      if (item.value == CsdTestIsOn) {
        answered += edit.SetLinePart(0, op, CsdTestIsOn, nullptr, text);
        return;
      }
  }
  int answered = 0;
};

class EditingFrame final : public wxFrame {
 public:
  explicit EditingFrame(CWrenDoc& doc)
      : wxFrame(nullptr, wxID_ANY, "editing", wxPoint(10, 10), wxSize(1000, 720)) {
    split = CWrenSplit::CreatePanes(this, doc);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(split, 1, wxEXPAND);
    SetSizer(sizer);
  }

 protected:
  bool TryBefore(wxEvent& event) override {
    if (split && split->RouteEvent(event)) return true;
    return wxFrame::TryBefore(event);
  }

 public:
  CWrenSplit* split = nullptr;
};

class EditingWindow : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    KorvaneInstallStringTable();
    previousFactory_ = CsvInstallVisualFactory();
    previousDraw_ = CscInstallDrawServices();
    previousModule_ = CscInstallEditServices();
    CcvInstallEditing();
    previousViews_ = CcdInstallWindowViews();
    // A menu the mouse opens by the way (a quick second click is a double click) closes
    // with no choice; the test chooses where it means to.
    CaaPopupMenu::SetTestChooser([](const CaaPopupMenu&) { return 0; });
    previousDialogs_ = CcdEditController::SetDialogs(&dialogs_);
    FlowMenuSetChoice(false, kCreateInputs);
    // The tiles create through the document: the object, then one "create" step.
    CcdEditController::Instance().SetCreator([this](CscSystem* system, int32_t code) {
      if (system && system->CreateObjectByCode(code)) doc.ApplyChange(nullptr, kCauseCreate);
    });
    ASSERT_TRUE(doc.OnNewDocument());
    frame = new EditingFrame(doc);
    wxTheApp->SetTopWindow(frame);
    ASSERT_TRUE(ShowAndWait(frame));
    ASSERT_TRUE(WaitFor([&] { return View() && View()->IsShownOnScreen(); }));
  }
  void TearDown() override {
    if (CcmCreatePopup* popup = CcmCreatePopup::Shown()) popup->Close();
    CaaPopupMenu::SetTestChooser(nullptr);
    CcdEditController::Instance().SetCreator(nullptr);
    CcdEditController::SetViews(previousViews_);
    CcdEditController::SetDialogs(previousDialogs_);
    if (frame) frame->Destroy();
    Pump();
    CsmSetEditServices(previousModule_);
    CdwSetSceneServices(previousDraw_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }

  CcvBase* View() const { return dynamic_cast<CcvBase*>(frame->split->GetModeView()); }
  CcdView& List() const { return *View()->GetVisualList(); }
  CscSystem& System() const { return *doc.GetSystem(); }
  int32_t ObjectCount() const { return System().GetEntity().GetObjects().GetSize(); }
  CsoObject* Newest() const {
    const CsoObjectArray& objects = System().GetEntity().GetObjects();
    return objects.GetSize() ? objects.GetAt(objects.GetSize() - 1) : nullptr;
  }
  wxPoint Client(POINT logical) const {
    View()->LPtoDPPoint(logical);
    return wxPoint(logical.x, logical.y);
  }
  wxPoint CentreOf(CsoObject* object) const {
    const RECT r = CsvVisualOf(View()->FindVisual(object))->GetRect();
    return Client(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  wxPoint PartOf(CsoObject* object, int32_t code) const {
    const RECT r = CcvEditingOf(*View()).GetPartRect(View()->FindVisual(object), code);
    return Client(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Opens the tiles of a table as the main frame's create button does and clicks a tile.
  void ChooseTile(int32_t table, int32_t tile) {
    const wxPoint at = frame->ClientToScreen(wxPoint(60, 60));
    CcdEditController::Instance().OpenCreatePopup(table, at.x, at.y, &System());
    CcmCreatePopup* popup = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      popup = CcmCreatePopup::Shown();
      return popup && popup->IsShownOnScreen() && popup->GetTable() == table;
    }));
    const wxRect r = popup->GetEntryRect(tile);
    MoveTo(popup, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    ClickAt(popup, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    ASSERT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() == nullptr; }));
  }
  // Drags with real button presses, in steps the view sees as motion.
  void Drag(wxPoint from, wxPoint to) {
    DragFromTo(View(), from, to);
  }
  std::string Sentence(CsmModule* module) const {
    CxxTString text;
    module->GetCurrentLineText(text);
    std::string out;
    for (char16_t c : std::u16string(text.c_str())) out += static_cast<char>(c < 128 ? c : '?');
    return out;
  }
  std::vector<int32_t> Causes() { return UndoCauses(doc); }

  CWrenDoc doc;
  EditingFrame* frame = nullptr;
  LinkEditorAnswers dialogs_;

 private:
  CsoVisualFactory* previousFactory_ = nullptr;
  CdwSceneServices* previousDraw_ = nullptr;
  CsmEditServices* previousModule_ = nullptr;
  CcdEditViews* previousViews_ = nullptr;
  CcdEditDialogs* previousDialogs_ = nullptr;
};

TEST_F(EditingWindow, ButtonLampAndModuleBuiltByMouseRunAndUndoneToNothing) {
  // The push button and the lamp from their tiles, each moved where it belongs.
  ChooseTile(kCreateInputs, kPushButtonTile);
  ASSERT_EQ(ObjectCount(), 1);
  CsoObject* button = Newest();
  ASSERT_EQ(button->GetObjectType(), CsoTypeSwitch);
  ASSERT_TRUE(WaitFor([&] { return View()->FindVisual(button) != nullptr; }));
  Drag(CentreOf(button), wxPoint(120, 120));
  ChooseTile(kCreateOutputs, kLightTile);
  ASSERT_EQ(ObjectCount(), 2);
  CsoObject* light = Newest();
  Drag(CentreOf(light), wxPoint(120, 420));

  // The module follows the pointer from its create command until the click drops it.
  wxUIActionSimulator sim;
  MoveTo(View(), wxPoint(480, 260));
  wxCommandEvent create(wxEVT_MENU, 51101);
  View()->ProcessWindowEvent(create);
  ASSERT_EQ(CcvTool::Current->GetId(), kToolPlace);
  auto* module = dynamic_cast<CsmModule*>(Newest());
  ASSERT_NE(module, nullptr);
  MoveTo(View(), wxPoint(500, 280));
  sim.MouseClick();
  ASSERT_TRUE(WaitFor([] { return CcvTool::Current->GetId() == kToolSelect; }));
  EXPECT_EQ(Causes(), (std::vector<int32_t>{141, 153, 141, 153, 141}));

  // Select the module; its "When" tab onto the button, its output tab onto the lamp.
  ClickAt(View(), CentreOf(module));
  ASSERT_TRUE(WaitFor([&] { return List().IsSingleSelectedModule(nullptr); }));
  Drag(PartOf(module, kCsvPort1), CentreOf(button));
  ASSERT_TRUE(WaitFor([&] { return module->UsesObject(button); }));
  EXPECT_EQ(dialogs_.answered, 1);
  Drag(PartOf(module, kCsvPort4), CentreOf(light));
  ASSERT_TRUE(WaitFor([&] { return module->UsesObject(light); }));
  EXPECT_EQ(Sentence(module).find("When the button is pressed"), 0u) << Sentence(module);
  EXPECT_NE(Sentence(module).find("switch on the light for 2 seconds."), std::string::npos)
      << Sentence(module);
  SaveScreenshot(Screenshot(View()), "editing_built_system");

  // A right click on the module opens its menu; "Add instruction" adds a sentence and
  // offers the instruction tiles for it.
  std::vector<int32_t> offered;
  CaaPopupMenu::SetTestChooser([&](const CaaPopupMenu& menu) {
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) offered.push_back(menu.GetItemId(i));
    return 51165;
  });
  const int32_t lines = module->GetLineCount();
  ClickAt(View(), CentreOf(module), wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(WaitFor([&] { return module->GetLineCount() == lines + 1; }));
  for (int32_t id : {51162, 51163, 51165})  // a module of one sentence
    EXPECT_NE(std::find(offered.begin(), offered.end(), id), offered.end()) << id;
  ASSERT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() != nullptr; }));
  EXPECT_EQ(CcmCreatePopup::Shown()->GetTable(), kCreateInstructions);
  CcmCreatePopup::Shown()->Close();
  ASSERT_TRUE(WaitFor([] { return CcmCreatePopup::Shown() == nullptr; }));
  CaaPopupMenu::SetTestChooser([](const CaaPopupMenu&) { return 0; });
  // Back to the one sentence the rest of the test reads.
  module->DeleteLine();
  module->SetEditLine(0);

  // Run: in the Scene, holding the button down lights the lamp.
  auto* lamp = dynamic_cast<CsdDevice*>(light);
  ASSERT_NE(lamp, nullptr);
  doc.SetModeRun();
  doc.OnStart();
  frame->split->SetViewMode(1);
  ASSERT_TRUE(WaitFor([&] { return View()->IsShownOnScreen() && View()->FindVisual(button); }));
  ASSERT_EQ(CcvTool::Current->GetId(), kToolRun);
  MoveTo(View(), CentreOf(button));
  sim.MouseDown();
  EXPECT_TRUE(WaitFor([&] {
    doc.OnIdle();
    return lamp->IsOn();
  }));
  sim.MouseUp();
  EXPECT_TRUE(WaitFor([&] {
    doc.OnIdle();
    return !dynamic_cast<CsdDevice*>(button)->IsOn();
  }));
  // The System view shows the lamp lit while it is on.
  frame->split->SetViewMode(0);
  ASSERT_TRUE(WaitFor([&] { return View()->IsShownOnScreen(); }));
  const RECT lr = CsvVisualOf(View()->FindVisual(light))->GetRect();
  const wxPoint a = Client(POINT{lr.left, lr.top}), b = Client(POINT{lr.right, lr.bottom});
  const wxRect lampArea(a.x + 3, a.y + 3, b.x - a.x - 6, (b.y - a.y) / 2);
  // A lit lamp's face fills with its family colour. The run stands still until the view
  // shows it, so that the lamp's two seconds cannot run out meanwhile.
  const wxColour litColour(232, 147, 164);
  const wxImage lit = WaitForScreen(View(), [&](const wxImage& shot) {
    return CountPixels(shot, lampArea, litColour, 4) > lampArea.width * lampArea.height / 2;
  });
  SaveScreenshot(lit, "editing_lamp_on");
  EXPECT_TRUE(WaitFor([&] {
    doc.OnIdle();
    return !lamp->IsOn();
  }));
  const wxImage dark = WaitForScreen(View(), [&](const wxImage& shot) {
    return CountPixels(shot, lampArea, litColour, 4) < lampArea.width * lampArea.height / 2;
  });
  SaveScreenshot(dark, "editing_lamp_off");
  EXPECT_LT(CountPixels(dark, lampArea, litColour, 4), lampArea.width * lampArea.height / 2);
  EXPECT_GT(CountPixels(lit, lampArea, litColour, 4), lampArea.width * lampArea.height / 2);

  // Design again; every Undo steps back by one named change to the empty document.
  doc.SetModeDesign();
  const std::vector<int32_t> steps = Causes();
  EXPECT_EQ(steps, (std::vector<int32_t>{141, 153, 141, 153, 141, 146, 146}));
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(System().GetChangeCause(), steps[steps.size() - 1 - i]) << i;
    ASSERT_TRUE(doc.CanUndo()) << i;
    ASSERT_TRUE(doc.OnUndo()) << i;
  }
  EXPECT_EQ(ObjectCount(), 0);
  EXPECT_FALSE(doc.CanUndo());
}

}  // namespace
