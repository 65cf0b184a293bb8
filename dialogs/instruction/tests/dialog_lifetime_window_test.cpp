// A sentence dialog's life against the document's: an undo puts a new system in place of the
// one the dialog edits, so the dialog must be gone before its target is.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <string>

#include "dialogs/instruction/condition_dialog.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "flowchart/conditions/conditions.h"

namespace {

using namespace sentence_dialog_test;

using DialogLifetime = SentenceDialogs;

TEST_F(DialogLifetime, AnUndoClosesTheOpenDialogAndItReportsNothingToTheSystemThatWent) {
  CsmCondition* part = Line().EndCondition().GetCondition(0);
  part->SetKind(CsmKindTime);
  part->SetTime(1000);
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().OpenLinkProperties(Visual(module), part, Visual(module));
  auto* dialog = WaitForDialog<CdgICondition>();
  ASSERT_NE(dialog, nullptr);
  auto* edit = wxDynamicCast(dialog->FindWindow(1770), wxTextCtrl);
  ASSERT_NE(edit, nullptr);
  ClickAt(edit, Middle(edit));
  edit->SelectAll();
  TypeText("5");
  ASSERT_TRUE(WaitFor([&] { return part->GetTime() == 5000; }));

  // Still open and changed, the dialog meets an undo of the step before it.
  ASSERT_TRUE(doc.CanUndo());
  const int32_t at = Objects().IndexOf(module);
  ASSERT_TRUE(doc.OnUndo());
  EXPECT_FALSE(dialog->IsShown()) << "the dialog goes with the system it edited";
  EXPECT_TRUE(WaitFor([] { return OpenDialog<CdgICondition>() == nullptr; }));
  module = dynamic_cast<CsmModule*>(Objects().GetAt(at));
  ASSERT_NE(module, nullptr);
  EXPECT_NE(Text(), "") << before;
  EXPECT_EQ(Text().find("5 seconds"), std::string::npos) << "the undone system has no 5 s: " << Text();
}

}  // namespace
