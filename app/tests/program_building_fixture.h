#pragma once
// The main window of a new document, driven as a pupil drives it: the tool bar's create
// buttons and their tiles, drags in the shown view, the label handles of a selected module,
// the sentence dialogs that open, the keys of the menus.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>

#include "app/create/ui/create_popup.h"
#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "app/tests/main_window_fixture.h"
#include "dialogs/instruction/instruction_base.h"
#include "drawing/visuals/visual_base.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool_view.h"
#include "flowchart/module/module.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"
#include "views/lines/program_lines.h"

namespace program_building_test {

using namespace korvane::testing;

inline CscSystem& System() { return *Doc().GetSystem(); }
// The undo names of the condition, counting and pulse dialogs' changes.
inline constexpr int32_t kUndoCondition = 201, kUndoCounting = 202, kUndoPulses = 204;
inline int32_t ObjectCount() { return System().GetEntity().GetObjects().GetSize(); }
inline std::string Describe(const wxRect& r) {
  return wxString::Format("%d,%d %dx%d", r.x, r.y, r.width, r.height).ToStdString();
}

// The sentence or condition dialog of type T that is open, or null.
template <typename T = CdgIBase>
T* OpenDialog() {
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<T*>(top); dialog && !dialog->IsBeingDeleted()) return dialog;
  return nullptr;
}

class ProgramEditing : public MainWindowTest {
 protected:
  void TearDown() override {
    if (CcmCreatePopup* popup = CcmCreatePopup::Shown()) popup->Close();
    for (wxWindow* top : wxTopLevelWindows)
      if (auto* open = dynamic_cast<CdgIBase*>(top)) open->Destroy();
    WaitUntilHandled();
    Doc().SetModified(false);
  }
  static void Press(int32_t command) { ClickToolBarButton(command); }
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

// Building with the mouse in the shown view.
class ProgramBuilding : public ProgramEditing {
 protected:
  void SetUp() override {
    ProgramEditing::SetUp();
    // A menu the mouse opens by the way closes with no choice.
    CaaPopupMenu::SetTestChooser([](const CaaPopupMenu&) { return 0; });
  }
  void TearDown() override {
    CaaPopupMenu::SetTestChooser(nullptr);
    if (CcfFrame* script = Frame().GetScriptWindow()) script->Destroy();
    if (System().GetRunMode() != CscSystem::kDesign) Doc().SetModeDesign();
    ProgramEditing::TearDown();
  }
  static CcvBase* View() { return dynamic_cast<CcvBase*>(Frame().GetSplit()->GetModeView()); }
  static wxPoint Client(POINT logical) {
    View()->LPtoDPPoint(logical);
    return wxPoint(logical.x, logical.y);
  }
  static RECT RectOf(CsoObject* object) { return CsvVisualOf(View()->FindVisual(object))->GetRect(); }
  static wxPoint CentreOf(CsoObject* object) {
    const RECT r = RectOf(object);
    return Client(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  static wxPoint PartOf(CsoObject* object, int32_t code) {
    const RECT r = CcvEditingOf(*View()).GetPartRect(View()->FindVisual(object), code);
    return Client(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  static CsoObject* Newest() {
    const CsoObjectArray& objects = System().GetEntity().GetObjects();
    return objects.GetSize() ? objects.GetAt(objects.GetSize() - 1) : nullptr;
  }
  // A tile of a create button's table, chosen with the mouse.
  static CsoObject* CreateFromTile(int32_t command, int32_t table, int32_t entry) {
    const int32_t before = ObjectCount();
    Press(command);
    CcmCreatePopup* popup = AwaitTiles(table);
    if (!popup) return nullptr;
    ClickEntry(popup, entry);
    if (!WaitFor([&] { return ObjectCount() > before; })) return nullptr;
    CsoObject* made = Newest();
    WaitFor([&] { return View()->FindVisual(made) != nullptr; });
    return made;
  }
  // A tile's object moved with the mouse to `to` of the view.
  static CsoObject* PlaceFromTile(int32_t command, int32_t table, int32_t entry, wxPoint to) {
    CsoObject* made = CreateFromTile(command, table, entry);
    if (made) Drag(CentreOf(made), to);
    return made;
  }
  // A drag with real button presses, in steps the view sees as motion.
  static void Drag(wxPoint from, wxPoint to) {
    DragFromTo(View(), from, to);
  }
  // The module made the single selection by a click on it.
  static bool SelectModule(CsmModule* module) {
    ClickAt(View(), CentreOf(module));
    return WaitFor([&] {
      return View()->GetVisualList()->IsSingleSelectedModule(nullptr) &&
             View()->GetVisualList()->GetSingleSelection() == View()->FindVisual(module);
    });
  }
  static std::string Text(const CxxTString& text) {
    std::string out;
    for (char16_t c : text.Std()) out += static_cast<char>(c < 128 ? c : '?');
    return out;
  }
  static std::string Sentence(CsmModule* module, int32_t n) {
    const int32_t current = module->GetCurrentLineIndex();
    module->SetEditLine(n);
    CxxTString text;
    module->GetCurrentLineText(text);
    module->SetEditLine(current);
    return Text(text);
  }
  // The Edit menu's Undo item as the menu shows it now.
  static wxString UndoItem() {
    wxMenuItem* item = Frame().GetMenuBar()->FindItem(CaaWxId(57643));
    Frame().GetMenuBar()->UpdateMenus();
    return item ? item->GetItemLabel() : wxString();
  }
  // The number of ink pixels in a window's client area.
  static int Ink(wxWindow* window, const wxImage& shot) {
    return CountPixels(shot, wxRect(window->GetClientSize()), *wxBLACK, 60);
  }
  // The dialog of type T, open and in front.
  template <typename T>
  static T* WaitForDialog() {
    T* dialog = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (dialog = OpenDialog<T>()) && dialog->IsShownOnScreen(); }));
    if (dialog) {
      EXPECT_TRUE(BringToFront(dialog));
    }
    return dialog;
  }
  // A drop-down list: the focus by a click, then `rows` down (up when negative) by the keys.
  static void StepRows(wxWindow* list, int rows) {
    // A read-only combo box takes the focus by the click and steps by the keys, its list
    // closed; the click has been handled when ClickAt returns.
    ClickAt(list, wxPoint(list->GetSize().x / 2, list->GetSize().y / 2));
    for (int i = 0; i < std::abs(rows); ++i) PressKey(rows > 0 ? WXK_DOWN : WXK_UP);
  }
  // Escape closes the open dialog; true once it is gone.
  static bool CloseDialogByEscape() {
    PressKey(WXK_ESCAPE);
    return WaitFor([] { return OpenDialog<CdgIBase>() == nullptr; });
  }
};

}  // namespace program_building_test
