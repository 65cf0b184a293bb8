#pragma once
// A module and a push button in real views of a new document, with the sentence dialogs
// installed: what the window tests of the sentence dialogs open their dialogs on.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>

#include "app/edit/ui/edit_views.h"
#include "dialogs/instruction/edit_dialogs.h"
#include "dialogs/instruction/instruction_base.h"
#include "drawing/draw/draw_services.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_classes.h"
#include "editing/edit/edit_controller.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "resources/strings/string_table.h"
#include "scene/objects/entity.h"
#include "shell/system/draw_services.h"
#include "shell/tests/document/document_fixture.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/wren_split.h"

namespace sentence_dialog_test {

using namespace korvane::testing;
using document_test::DocumentTest;

inline constexpr int32_t kStartPair = 12;
inline constexpr int32_t kEndPair = 13;

class DialogFrame final : public wxFrame {
 public:
  explicit DialogFrame(CWrenDoc& doc)
      : wxFrame(nullptr, wxID_ANY, "dialogs", wxPoint(10, 10), wxSize(900, 640)) {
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

template <typename T>
T* OpenDialog() {
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<T*>(top); dialog && !dialog->IsBeingDeleted()) return dialog;
  return nullptr;
}

inline wxPoint Middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }

class SentenceDialogs : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    KorvaneInstallStringTable();
    previousFactory_ = CsvInstallVisualFactory();
    previousDraw_ = CscInstallDrawServices();
    CcvInstallEditing();
    previousViews_ = CcdInstallWindowViews();
    previousDialogs_ = CdgInstallEditDialogs();
    ASSERT_TRUE(doc.OnNewDocument());
    module = dynamic_cast<CsmModule*>(doc.GetSystem()->CreateObjectByCode(1));
    button = dynamic_cast<CsoEntity*>(doc.GetSystem()->CreateObjectByCode(14));
    ASSERT_NE(module, nullptr);
    ASSERT_NE(button, nullptr);
    doc.ApplyChange(nullptr, 1);
    frame = new DialogFrame(doc);
    wxTheApp->SetTopWindow(frame);
    ASSERT_TRUE(ShowAndWait(frame));
    ASSERT_TRUE(WaitFor([&] { return View() && View()->IsShownOnScreen(); }));
    ASSERT_TRUE(WaitFor([&] { return View()->FindVisual(module) && View()->FindVisual(button); }));
  }
  void TearDown() override {
    for (wxWindow* top : wxTopLevelWindows)
      if (auto* open = dynamic_cast<CdgIBase*>(top)) open->Destroy();
    Pump();
    CcdEditController::Instance().ResetTarget();
    CcdEditController::SetDialogs(previousDialogs_);
    CcdEditController::SetViews(previousViews_);
    if (frame) frame->Destroy();
    Pump();
    CdwSetSceneServices(previousDraw_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }

  CcvBase* View() const { return dynamic_cast<CcvBase*>(frame->split->GetModeView()); }
  CsvRoot* Visual(CsoObject* object) const { return View()->FindVisual(object); }
  CsmLine& Line() { return *module->GetCurrentLine(); }
  std::string Text() const {
    CxxTString text;
    module->GetCurrentLineText(text);
    return text.ToStdStringUtf8();
  }
  // The pupil's change is on record: the sentence as it was comes back with one undo.
  // The undone document has new objects in the old places; `module` becomes the edited one's.
  void ExpectOneUndoBringsBack(const std::string& before) {
    ASSERT_TRUE(doc.CanUndo());
    const int32_t at = Objects().IndexOf(module);
    ASSERT_TRUE(doc.OnUndo());
    module = dynamic_cast<CsmModule*>(Objects().GetAt(at));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Text(), before) << "one undo takes the dialog's change back";
  }
  const CsoObjectArray& Objects() const { return doc.GetSystem()->GetEntity().GetObjects(); }
  // A new module of creation code `code`, the edited one once its picture is in the view.
  CsmModule* EditNewModule(int32_t code) {
    auto* made = dynamic_cast<CsmModule*>(doc.GetSystem()->CreateObjectByCode(code));
    EXPECT_NE(made, nullptr) << code;
    if (!made) return nullptr;
    doc.ApplyChange(nullptr, 1);
    module = made;
    EXPECT_TRUE(WaitFor([&] { return Visual(made) != nullptr; }));
    return made;
  }
  // A drop-down list with an entry: the focus by a click, then `rows` down (up when
  // negative) with the keyboard.
  static void StepRows(wxWindow* list, int rows) {
    ClickAt(list, Middle(list));
    EXPECT_TRUE(WaitFor([list] { return wxWindow::FindFocus() == list; }));
    for (int i = 0; i < std::abs(rows); ++i) PressKey(rows > 0 ? WXK_DOWN : WXK_UP);
  }
  template <typename T>
  T* WaitForDialog() {
    T* dialog = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (dialog = OpenDialog<T>()) && dialog->IsShownOnScreen(); }));
    if (dialog) {
      EXPECT_TRUE(BringToFront(dialog));
    }
    return dialog;
  }
  void CloseWithEscape() {
    PressKey(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([] { return OpenDialog<CdgIBase>() == nullptr; }));
  }

  // Once the dialog has painted where it settled.
  static void Shot(wxTopLevelWindow* dialog, const std::string& name) {
    WaitUntilSettled(dialog);
    // Not a steady screen: a dialog may animate its preview.
    WaitUntilHandled();
    SaveScreenshot(Screenshot(dialog, true), name);
  }

  CWrenDoc doc;
  CsmModule* module = nullptr;
  CsoEntity* button = nullptr;
  DialogFrame* frame = nullptr;

 private:
  CsoVisualFactory* previousFactory_ = nullptr;
  CdwSceneServices* previousDraw_ = nullptr;
  CcdEditViews* previousViews_ = nullptr;
  CcdEditDialogs* previousDialogs_ = nullptr;
};

}  // namespace sentence_dialog_test
