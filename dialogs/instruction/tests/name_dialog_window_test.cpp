// The edit controller's real dialogs in real views: "Edit module name" of a module's menu
// (a double click on the module) opens "Name" beside it; typing renames the module at once,
// Escape closes it, and the document records the whole rename as one undo step as it goes.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>

#include "app/edit/ui/edit_views.h"
#include "dialogs/instruction/edit_dialogs.h"
#include "dialogs/instruction/name_dialog.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "drawing/draw/draw_services.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_classes.h"
#include "editing/choice/flow_menus.h"
#include "editing/edit/edit_controller.h"
#include "resources/strings/string_table.h"
#include "scene/objects/entity.h"
#include "shell/system/draw_services.h"
#include "shell/tests/document/document_fixture.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/wren_split.h"

namespace {

using namespace korvane::testing;
using document_test::DocumentTest;

using sentence_dialog_test::DialogFrame;

// Opens the real name dialog over a document that holds one new module, and checks what typing,
// Escape and a click elsewhere do to the title and the undo history. The fixture installs global
// hooks for visuals, drawing, views, dialogs and the menu's answer, keeping each replaced service
// so that TearDown can put it back. Tests act through real mouse and key events, which take effect
// later, so they poll with WaitFor before they read a result.
class NameDialogWindow : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    KorvaneInstallStringTable();
    previousFactory_ = CsvInstallVisualFactory();
    previousDraw_ = CscInstallDrawServices();
    CcvInstallEditing();
    previousViews_ = CcdInstallWindowViews();
    previousDialogs_ = CdgInstallEditDialogs();
    // The module's menu answers "Edit module name".
    CaaPopupMenu::SetTestChooser([](const CaaPopupMenu&) { return kCmdEditModuleName; });
    ASSERT_TRUE(doc.OnNewDocument());
    button = dynamic_cast<CsoEntity*>(doc.GetSystem()->CreateObjectByCode(1));
    ASSERT_NE(button, nullptr);
    doc.ApplyChange(nullptr, 1);
    frame = new DialogFrame(doc);
    wxTheApp->SetTopWindow(frame);
    ASSERT_TRUE(ShowAndWait(frame));
    ASSERT_TRUE(WaitFor([&] { return View() && View()->IsShownOnScreen(); }));
    // CentreOf dereferences the module's visual unchecked, so no test may start before the view
    // has made one.
    ASSERT_TRUE(WaitFor([&] { return View()->FindVisual(button) != nullptr; }));
  }
  void TearDown() override {
    // A failed assertion can leave the dialog open, and it has to go before the hooks and the
    // frame it works with.
    if (CdgIName* open = OpenDialog()) open->Destroy();
    CaaPopupMenu::SetTestChooser(nullptr);
    CcdEditController::SetDialogs(previousDialogs_);
    CcdEditController::SetViews(previousViews_);
    // TearDown also runs after SetUp stopped at a failed assertion, when the frame may not exist
    // yet.
    if (frame) frame->Destroy();
    // Destroy only queues a top-level window for deletion. Running the events here lets the frame
    // go while the drawing services and the visual factory are still installed.
    Pump();
    CdwSetSceneServices(previousDraw_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }

  CcvBase* View() const { return dynamic_cast<CcvBase*>(frame->split->GetModeView()); }
  static CdgIName* OpenDialog() {
    // A window already destroyed stays in this list until its queued deletion runs, so those being
    // deleted are passed over and count as closed.
    for (wxWindow* top : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<CdgIName*>(top); dialog && !dialog->IsBeingDeleted())
        return dialog;
    return nullptr;
  }
  void DoubleClickModule() { DoubleClickAt(View(), CentreOf(button)); }
  wxPoint CentreOf(CsoObject* object) const {
    const RECT r = CsvVisualOf(View()->FindVisual(object))->GetRect();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The rectangle is in the view's logical units; the conversion to client pixels, which the
    // mouse helpers take, happens in place.
    View()->LPtoDPPoint(p);
    return wxPoint(p.x, p.y);
  }
  std::string Title() const { return button->GetTitle().ToStdStringUtf8(); }
  // The text of the last change's undo name in the string table.
  std::u16string UndoName() const {
    // The cause of the last change doubles as the id of its text in the string table; an id with
    // no entry gives "?".
    const uint32_t cause = static_cast<uint32_t>(doc.GetSystem()->GetChangeCause());
    for (const KorvaneStringEntry& entry : KorvaneStringTable())
      if (entry.id == cause) return entry.text;
    return u"?";
  }

  CWrenDoc doc;
  CsoEntity* button = nullptr;
  DialogFrame* frame = nullptr;

 private:
  CsoVisualFactory* previousFactory_ = nullptr;
  CdwSceneServices* previousDraw_ = nullptr;
  CcdEditViews* previousViews_ = nullptr;
  CcdEditDialogs* previousDialogs_ = nullptr;
};

TEST_F(NameDialogWindow, EditModuleNameRenamesAsTypedAndEscapeLeavesOneUndoStep) {
  const std::string before = Title();
  // Creating the module may already have left something to undo, so later checks compare with this
  // state instead of assuming an empty history.
  const bool couldUndo = doc.CanUndo();
  DoubleClickModule();
  CdgIName* dialog = nullptr;
  // The predicate also stores the pointer it finds, so the dialog is both found and visible once
  // the wait succeeds.
  ASSERT_TRUE(WaitFor([&] { return (dialog = OpenDialog()) && dialog->IsShownOnScreen(); }));
  auto* name = wxDynamicCast(dialog->FindWindow(CdgIName::kIdName), wxTextCtrl);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetValue().utf8_string(), before) << "the field opens on the present name";
  SaveScreenshot(Screenshot(dialog), "name_dialog_623");

  // Beside the module, not over it, once the window manager has put it where it was placed.
  EXPECT_TRUE(WaitFor([&] {
    return !dialog->GetScreenRect().Contains(View()->ClientToScreen(CentreOf(button)));
  })) << "over the module at "
      << dialog->GetScreenRect().x << "," << dialog->GetScreenRect().y;

  name->SetFocus();
  // With everything selected, the first typed letter replaces the old name instead of adding to
  // it.
  name->SelectAll();
  wxUIActionSimulator sim;
  sim.Text("Doorbell");
  ASSERT_TRUE(WaitFor([&] { return Title() == "Doorbell"; })) << Title();
  EXPECT_EQ(doc.CanUndo(), couldUndo) << "nothing is recorded while the dialog is open";

  PressKey(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return OpenDialog() == nullptr; }));
  EXPECT_EQ(Title(), "Doorbell") << "Escape keeps what was written";
  ASSERT_TRUE(doc.CanUndo());
  EXPECT_EQ(UndoName(), u"name") << "Edit > Undo names the rename";
  ASSERT_TRUE(doc.OnUndo());
  // The module is fetched again because Title() reads through this pointer, and one held from
  // before the undo is not relied on.
  button = dynamic_cast<CsoEntity*>(doc.GetSystem()->GetEntity().GetObjects().GetAt(0));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Title(), before) << "one undo takes the whole rename back";
}

TEST_F(NameDialogWindow, AClickElsewhereHidesItAndTheNextHintDestroysItWithoutAChange) {
  const bool couldUndo = doc.CanUndo();
  DoubleClickModule();
  CdgIName* dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = OpenDialog()) && dialog->IsShownOnScreen(); }));
  ClickAt(View(), wxPoint(View()->GetClientSize().x - 20, View()->GetClientSize().y - 20));
  // The click only hides the dialog, so the held pointer can still be asked here. After the next
  // hint it may be gone, and the test searches the window list instead.
  ASSERT_TRUE(WaitFor([&] { return !dialog->IsShown(); }));
  doc.UpdateAllViewsAndDialogs(nullptr, 3, nullptr);
  ASSERT_TRUE(WaitFor([] { return OpenDialog() == nullptr; }));
  EXPECT_EQ(doc.CanUndo(), couldUndo) << "opening and leaving the name records nothing";
}

}  // namespace
