// A selected module's label handles as a pupil uses them with the mouse: what a click and
// a double click on a label do, what the pointer shows while a link mode is on, where the
// next device goes after "Add AND/OR", and that an edit from a label acts on the selected
// module alone.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/cursor.h>

#include <string>
#include <utility>
#include <vector>

#include "app/tests/program_building_fixture.h"
#include "dialogs/instruction/condition_dialog.h"
#include "editing/choice/creation_tables.h"
#include "editing/tools/tool.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "scene/devices/device.h"
#include "shell/parts/content_views.h"
#include "uikit/app/wx_text.h"
#include "uikit/menu/popup_menu.h"
#include "views/base/view_editing.h"

namespace {

using namespace program_building_test;

constexpr int32_t kInputs = 33087, kOutputs = 33089, kInstructions = 33088;

class SentenceHandles : public ProgramBuilding {
 protected:
  static CcdView& List() { return *View()->GetVisualList(); }
  // The tile's module (some tiles make its timer or counter with it), carried to `at`.
  static CsmModule* PlaceModule(wxPoint at, int32_t tile = 0) {
    if (!CreateFromTile(kInstructions, kCreateInstructions, tile)) return nullptr;
    const CsoObjectArray& objects = System().GetEntity().GetObjects();
    for (int32_t i = objects.GetSize() - 1; i >= 0; --i)
      if (auto* module = dynamic_cast<CsmModule*>(objects.GetAt(i))) {
        Drag(CentreOf(module), at);
        return module;
      }
    return nullptr;
  }
  // The handle's rectangle in client units.
  static wxRect HandleRect(CsoObject* module, int32_t handle) {
    const RECT r = CcvEditingOf(*View()).GetPartRect(View()->FindVisual(module), handle);
    const wxPoint a = Client(POINT{r.left, r.top}), b = Client(POINT{r.right, r.bottom});
    return wxRect(a, b);
  }
  // The link from the module's handle dropped on the device; the dialog it opens closed.
  static bool DropOn(CsmModule* module, int32_t handle, CsoObject* device) {
    if (!SelectModule(module)) return false;
    Drag(PartOf(module, handle), CentreOf(device));
    if (!WaitForDialog<CdgICondition>()) return false;
    return CloseDialogByEscape();
  }
  // Which objects' link line passes under the client point: the two ends, or nothing.
  static std::pair<CsoObject*, CsoObject*> LinkAt(wxPoint at) {
    POINT logical{};
    CsvRootVisual* second = nullptr;
    int32_t flag = 0;
    CsvRootVisual* first = CcvEditingOf(*View()).HitTestLinks(POINT{at.x, at.y}, logical, &second, &flag);
    return {first ? first->GetOwner() : nullptr, second ? second->GetOwner() : nullptr};
  }
};

// A double click on a label is two clicks on it, never the module's menu; after a drop
// (which leaves its link mode on) the first click ends the mode and the second one does
// what a click on the label does.
TEST_F(SentenceHandles, ADoubleClickOnALabelClicksItTwiceAndOpensNoModuleMenu) {
  struct Case {
    const char* what;
    int32_t tile;     // of the Instructions tiles
    int32_t dropped;  // the handle dropped on the device first, or 0
    int32_t clicked;  // the handle double clicked
    int32_t mode;     // the link mode after
    bool dialog;      // an instruction dialog is open after
  };
  const Case cases[] = {
      {"pulse: Outputs dropped on the LED, then its label", 2, kCsvPort4, kCsvPort4, 3, true},
      {"timer: its Timing label", 3, 0, kCsvPort4, 0, true},
      {"switch: When dropped on the button, then Until", 0, kCsvPort1, kCsvPort2, 0, false},
  };
  CsoObject* button = PlaceFromTile(kInputs, kCreateInputs, 5, wxPoint(120, 120));
  CsoObject* led = PlaceFromTile(kOutputs, kCreateOutputs, 1, wxPoint(120, 420));
  ASSERT_TRUE(button && led);
  int menus = 0;
  CaaPopupMenu::SetTestChooser([&menus](const CaaPopupMenu&) {
    ++menus;
    return 0;
  });
  int column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CsmModule* module = PlaceModule(wxPoint(420 + 260 * column++, 280), c.tile);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(SelectModule(module));
    if (c.dropped) {
      Drag(PartOf(module, c.dropped), CentreOf(c.dropped == kCsvPort1 ? button : led));
      ASSERT_TRUE(WaitFor([&] { return List().GetLinkMode() != 0; }));
      ASSERT_TRUE(WaitUntilHandled());
      if (OpenDialog<CdgIBase>()) {
        ASSERT_TRUE(CloseDialogByEscape());
      }
      ASSERT_TRUE(List().IsSingleSelectedModule(View()->FindVisual(module)));
    }
    menus = 0;
    DoubleClickAt(View(), PartOf(module, c.clicked));
    ASSERT_TRUE(WaitUntilHandled());
    if (c.dialog) {
      EXPECT_NE(WaitForDialog<CdgIBase>(), nullptr);
    }
    EXPECT_EQ(OpenDialog<CdgIBase>() != nullptr, c.dialog);
    EXPECT_EQ(List().GetLinkMode(), c.mode);
    EXPECT_EQ(menus, 0) << "no module menu";
    EXPECT_TRUE(List().IsSingleSelectedModule(View()->FindVisual(module)));
    if (OpenDialog<CdgIBase>()) {
      ASSERT_TRUE(CloseDialogByEscape());
    }
  }
}

// After a drop the link mode stays on, and while the dialog the drop opened is up, a click
// on a device the pair can take adds it (the click only takes the activation from the
// dialog). The pointer over a device shows whether a click adds it; the click then does.
TEST_F(SentenceHandles, ThePointerShowsWhereAClickAddsADeviceToTheSentence) {
  CsoObject* button = PlaceFromTile(kInputs, kCreateInputs, 5, wxPoint(120, 120));
  CsoObject* led = PlaceFromTile(kOutputs, kCreateOutputs, 1, wxPoint(120, 420));
  CsoObject* other = PlaceFromTile(kOutputs, kCreateOutputs, 1, wxPoint(120, 620));
  CsmModule* module = PlaceModule(wxPoint(480, 280));
  ASSERT_TRUE(button && led && other && module);
  const wxCursor adds = CcvCursorOf(kCursorAdd);
  const wxPoint nothing(View()->GetClientSize().x - 30, View()->GetClientSize().y - 30);
  auto pointerAdds = [&](CsoObject* over) {
    MoveTo(View(), over ? CentreOf(over) : nothing);
    EXPECT_TRUE(WaitUntilHandled());
    return View()->GetCursor().IsSameAs(adds);
  };
  ASSERT_TRUE(SelectModule(module));
  EXPECT_FALSE(pointerAdds(led)) << "no link mode, no adding";

  Drag(PartOf(module, kCsvPort1), CentreOf(button));
  ASSERT_NE(WaitForDialog<CdgICondition>(), nullptr);
  ASSERT_EQ(List().GetLinkMode(), 1);
  struct Case {
    const char* what;
    CsoObject* over;  // null: the empty view
    bool adds;
  };
  const Case dialogUp[] = {
      {"the LED, which When can take", led, true},
      {"the button, which When has already", button, false},
      {"empty space", nullptr, false},
  };
  for (const Case& c : dialogUp) EXPECT_EQ(pointerAdds(c.over), c.adds) << c.what;

  // What the pointer showed, the click does.
  ASSERT_TRUE(pointerAdds(led));
  ClickAt(View(), CentreOf(led));
  ASSERT_TRUE(WaitFor([&] { return module->UsesObject(led); })) << Sentence(module, 0);
  EXPECT_FALSE(pointerAdds(led)) << "the sentence has the LED now";

  // Without a dialog to dismiss, a click on what the module is not linked to ends the
  // link mode and selects it: the pointer promises nothing there.
  ASSERT_NE(WaitForDialog<CdgICondition>(), nullptr);
  ASSERT_TRUE(CloseDialogByEscape());
  ASSERT_EQ(List().GetLinkMode(), 1);
  EXPECT_FALSE(pointerAdds(other));
  ClickAt(View(), CentreOf(other));
  ASSERT_TRUE(WaitFor([] { return List().GetLinkMode() == 0; }));
  EXPECT_FALSE(module->UsesObject(other)) << Sentence(module, 0);
}

// "Add AND/OR" on a comparing condition leaves the second place for a device of its own:
// the next device clicked (or dropped) goes there, as a second device dropped on the pair
// does, with no "Only two inputs allowed".
TEST_F(SentenceHandles, AddAndOrLeavesTheSecondPlaceForTheNextDevice) {
  CsoObject* button = PlaceFromTile(kInputs, kCreateInputs, 5, wxPoint(120, 420));
  CsmModule* timing = PlaceModule(wxPoint(700, 120), 3);
  ASSERT_NE(timing, nullptr);
  CsoObject* timer = nullptr;
  const CsoObjectArray& objects = System().GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (objects.GetAt(i)->IsDevice() && objects.GetAt(i) != button) timer = objects.GetAt(i);
  ASSERT_NE(timer, nullptr) << "the Timing tile makes its timer";
  CsmModule* module = PlaceModule(wxPoint(480, 320));
  ASSERT_NE(module, nullptr);
  std::vector<std::string> boxes;
  App().SetMessageBoxHook([&](const std::u16string& text, uint32_t) {
    boxes.push_back(CaaToWx(text).utf8_string());
    return 1;
  });

  ASSERT_TRUE(SelectModule(module));
  Drag(PartOf(module, kCsvPort1), CentreOf(timer));
  auto* dialog = WaitForDialog<CdgICondition>();
  ASSERT_NE(dialog, nullptr);
  auto* tests = wxDynamicCast(dialog->FindWindow(1756), wxComboBox);
  ASSERT_NE(tests, nullptr);
  const int less = tests->FindString("is less than");
  ASSERT_GT(less, 0);
  StepRows(tests, less - std::max(tests->GetSelection(), 0));
  ASSERT_TRUE(WaitFor([&] { return Sentence(module, 0).find("is less than") != std::string::npos; }))
      << Sentence(module, 0);
  wxWindow* add = dialog->FindWindow(CdgICondition::kIdAdd);
  ASSERT_TRUE(WaitFor([&] { return add->IsShownOnScreen(); })) << "a comparing test can be paired";
  ClickAt(add, wxPoint(add->GetSize().x / 2, add->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return dialog->FindWindow(CdgICondition::kIdOperator)->IsShown(); }));
  const CsmBiCondition& when = module->GetCurrentLine()->StartCondition();
  EXPECT_EQ(when.GetOp(), CsmOpAnd);
  EXPECT_EQ(static_cast<CsoObject*>(when.GetCondition(0)->GetDevice()), timer);
  EXPECT_TRUE(when.GetCondition(1)->IsEmpty()) << Sentence(module, 0);
  const std::string paired = Sentence(module, 0);
  EXPECT_EQ(paired.find("timer"), paired.rfind("timer")) << "the timer is named once: " << paired;
  EXPECT_EQ(List().GetLinkMode(), 1) << "the next device clicked goes into When";

  ClickAt(View(), CentreOf(button));
  ASSERT_TRUE(WaitFor([&] { return module->UsesObject(button); })) << Sentence(module, 0);
  EXPECT_EQ(static_cast<CsoObject*>(when.GetCondition(0)->GetDevice()), timer);
  EXPECT_EQ(static_cast<CsoObject*>(when.GetCondition(1)->GetDevice()), button);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  // The dialog opens on the new part, whose device is the button.
  auto* second = WaitForDialog<CdgICondition>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CcdEditController::Instance().GetPart(), when.GetCondition(1));
  EXPECT_TRUE(second->FindWindow(1765)->IsShown()) << "the button's tests to choose from";
  const std::string both = Sentence(module, 0);
  EXPECT_NE(both.find(" and the button"), std::string::npos) << both;
  App().SetMessageBoxHook({});
  ASSERT_TRUE(CloseDialogByEscape());
}

// Three modules; the second waits for two buttons, and its link line to the second button
// runs across the first module's Time label. "Until", then "Time" on the first module,
// whose sentence already ends "for 2 seconds": the time dialog opens on that module's time,
// and the other modules keep their sentences.
TEST_F(SentenceHandles, UntilThenTimeEditsTheSelectedModulesTimeAndNoOtherModule) {
  CsoObject* a = PlaceFromTile(kInputs, kCreateInputs, 5, wxPoint(620, 90));
  CsoObject* b = PlaceFromTile(kInputs, kCreateInputs, 5, wxPoint(70, 460));
  CsmModule* first = PlaceModule(wxPoint(320, 260));
  CsmModule* second = PlaceModule(wxPoint(620, 460));
  CsmModule* third = PlaceModule(wxPoint(940, 260));
  ASSERT_TRUE(a && b && first && second && third);
  // The second button and the second module level with the first module's Time label, to
  // its left and right, so that the line between them crosses the label.
  ASSERT_TRUE(SelectModule(first));
  const wxRect time = HandleRect(first, kCsvPort3);
  ASSERT_FALSE(time.IsEmpty());
  const int32_t level = time.y + time.height / 2;
  Drag(CentreOf(b), wxPoint(std::max(time.x - time.width, 20), level));
  Drag(CentreOf(second), wxPoint(time.GetRight() + 2 * time.width, level));
  ASSERT_TRUE(DropOn(second, kCsvPort2, a));
  ASSERT_TRUE(DropOn(second, kCsvPort2, b));
  const std::string others = Sentence(second, 0) + " / " + Sentence(third, 0);
  ASSERT_NE(Sentence(second, 0).find(" and "), std::string::npos) << Sentence(second, 0);
  const std::string own = Sentence(first, 0);
  ASSERT_NE(own.find("for 2 seconds"), std::string::npos) << own;

  ASSERT_TRUE(SelectModule(first));
  ClickAt(View(), PartOf(first, kCsvPort2));
  ASSERT_TRUE(WaitFor([] { return List().GetLinkMode() == 2; }));
  // Where on the label the line runs.
  const wxRect label = HandleRect(first, kCsvPort3);
  wxPoint onLine(-1, -1);
  for (int y = label.y + 2; y < label.GetBottom() - 2 && onLine.x < 0; ++y)
    for (int x = label.x + label.width / 4; x < label.GetRight() - label.width / 4 && onLine.x < 0; x += 2)
      if (LinkAt(wxPoint(x, y)) == std::pair<CsoObject*, CsoObject*>(second, b)) onLine = wxPoint(x, y);
  ASSERT_GE(onLine.x, 0) << "the second module's line to the second button crosses the Time label";
  ClickAt(View(), onLine);
  auto* dialog = WaitForDialog<CdgICondition>();
  ASSERT_NE(dialog, nullptr) << "the time dialog opens";
  CcdEditController& edit = CcdEditController::Instance();
  EXPECT_EQ(edit.GetTargetModule(), first);
  ASSERT_NE(edit.GetPart(), nullptr);
  EXPECT_EQ(edit.GetPart()->GetKind(), CsmKindTime);
  EXPECT_EQ(edit.GetPart(), first->GetCurrentLine()->EndCondition().GetCondition(0));
  EXPECT_EQ(Sentence(first, 0), own) << "the time stays for the dialog to set";
  EXPECT_EQ(Sentence(second, 0) + " / " + Sentence(third, 0), others);
  EXPECT_TRUE(List().IsSingleSelectedModule(View()->FindVisual(first)));
  ASSERT_TRUE(CloseDialogByEscape());
  EXPECT_EQ(Sentence(second, 0) + " / " + Sentence(third, 0), others);
}

}  // namespace
