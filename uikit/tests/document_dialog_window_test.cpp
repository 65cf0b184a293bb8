// Dialogs attached to a document: its updates reach them, and closing the document's
// dialogs closes their windows, modeless or modal.
#include "uikit/dialog/document_dialog.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "base/app/ui_services.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// Checks how a document and its attached dialogs work together, using a bare document that has
// empty names and refuses to save, and a dialog with two text fields. Tests attach dialogs, send
// updates or close them through the document, then look at the hints each dialog recorded, the
// document's list and the count of destroyed dialogs. The last test works on the dialog's own data
// exchange, one control at a time and then whole. The destruction count is shared by all the
// dialogs, so the test that reads it sets it to zero first.
class Document : public CxDocument {
 public:
  const std::u16string& GetPathName() const override { return m_none; }
  const std::u16string& GetTitle() const override { return m_none; }
  bool OnSaveDocument(const std::u16string&) override { return false; }
  void SetPathName(const std::u16string&, bool) override {}

 private:
  std::u16string m_none;
};

// Two text fields, each exchanged with a member; the hints it was told.
class FieldsDialog : public CxDialog {
 public:
  explicit FieldsDialog(wxWindow* parent) {
    Create(parent, wxID_ANY, "fields", wxDefaultPosition, wxSize(300, 160));
    first = new wxTextCtrl(this, 101, "");
    second = new wxTextCtrl(this, 102, "");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(first, 0, wxEXPAND | wxALL, 10);
    sizer->Add(second, 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    Layout();
  }
  ~FieldsDialog() override { ++destroyed; }

  void OnDocumentUpdate(const void*, int32_t hint, void*) override { hints.push_back(hint); }
  // An exchangeItemId of -1 runs the exchange for both fields; any other value skips the fields
  // whose id differs. With 102 the first field and firstValue are left alone, whichever way the
  // data goes.
  bool DoDataExchangeEx(bool save) override {
    for (auto [id, control, value] : {std::tuple{101, first, &firstValue},
                                      std::tuple{102, second, &secondValue}}) {
      if (exchangeItemId != -1 && exchangeItemId != id) continue;
      if (save) {
        *value = control->GetValue();
      } else {
        // ChangeValue sends no text event, so filling a field from its member does not look like
        // the user typing.
        control->ChangeValue(*value);
      }
    }
    return true;
  }

  wxTextCtrl* first;
  wxTextCtrl* second;
  wxString firstValue, secondValue;
  std::vector<int32_t> hints;
  static inline int destroyed = 0;
};

// Compares pointers without following them, so it may be asked about a window that has already
// been deleted.
bool IsTopLevel(wxWindow* window) {
  return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), window) !=
         wxTopLevelWindows.end();
}

TEST(DocumentDialog, AModelessDialogHearsOthersUpdatesAndClosesWithTheDocumentsDialogs) {
  TestMainWindow main;
  Document doc;
  FieldsDialog::destroyed = 0;
  auto* dialog = new FieldsDialog(main.frame);
  auto* other = new FieldsDialog(main.frame);
  doc.AttachDialog(dialog);
  doc.AttachDialog(other);
  ASSERT_TRUE(ShowAndWait(dialog));
  doc.UpdateAllViewsAndDialogs(nullptr, 12, nullptr);
  // A dialog that edits the model sends as itself and is not told.
  doc.UpdateAllViewsAndDialogs(dialog, 30, nullptr);
  // Hint 12 had no sender and reached both dialogs; hint 30 was sent as `dialog` and reached only
  // `other`.
  EXPECT_EQ(dialog->hints, std::vector<int32_t>{12});
  EXPECT_EQ(other->hints, (std::vector<int32_t>{12, 30}));
  EXPECT_EQ(dialog->GetOwnerDocument(), &doc);
  doc.CloseAllDialogs();
  EXPECT_TRUE(doc.GetDialogs().empty());
  // `other` was attached but never shown, and it has to go as well, hence two.
  EXPECT_TRUE(WaitFor([&] { return FieldsDialog::destroyed == 2; }));
  EXPECT_FALSE(IsTopLevel(dialog));
}

TEST(DocumentDialog, ClosingTheDocumentsDialogsEndsAModalOneAsCancel) {
  TestMainWindow main;
  Document doc;
  // This one lives on the stack, so closing it has to end its modal loop and leave the object to
  // the test.
  FieldsDialog dialog(main.frame);
  doc.AttachDialog(&dialog);
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // DoModal blocks, so the close comes from a timer tick inside its loop. A tick before the
    // dialog is on the screen does nothing, and the next one tries again.
    if (dialog.IsShownOnScreen()) doc.CloseAllDialogs();
  });
  CaaDialog::SetModalHook([&](CaaDialog&) { closer.Start(50); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The hook refers to the local timer, so it is taken away before the timer goes out of scope.
  CaaDialog::SetModalHook({});
  closer.Stop();
  EXPECT_TRUE(doc.GetDialogs().empty());
  EXPECT_EQ(dialog.GetOwnerDocument(), nullptr);
}

TEST(DocumentDialog, OneControlsDataGoesEitherWayAlone) {
  TestMainWindow main;
  Document doc;
  auto* dialog = new FieldsDialog(main.frame);
  ASSERT_TRUE(ShowAndWait(dialog));
  dialog->Raise();
  ASSERT_TRUE(WaitFor([&] { return dialog->IsActive(); }));
  // The first field has the keyboard when the dialog opens.
  ASSERT_TRUE(WaitFor([&] { return dialog->first->HasFocus(); }));
  TypeText("typed");
  ASSERT_TRUE(WaitFor([&] { return dialog->first->GetValue() == "typed"; }));
  dialog->second->ChangeValue("untouched");
  EXPECT_TRUE(dialog->SaveDataFor(101));
  EXPECT_EQ(dialog->firstValue, "typed");
  // The second field shows "untouched", so an empty member proves that only control 101 was saved.
  EXPECT_EQ(dialog->secondValue, "");
  dialog->firstValue = "also";
  dialog->secondValue = "from the model";
  EXPECT_TRUE(dialog->UpdateDataFor(102));
  EXPECT_EQ(dialog->second->GetValue(), "from the model");
  EXPECT_EQ(dialog->first->GetValue(), "typed");
  // The whole exchange once more afterwards.
  EXPECT_TRUE(dialog->TransferDataToWindow());
  EXPECT_EQ(dialog->first->GetValue(), "also");
  // Destroyed without the document's help, it leaves the document's list.
  doc.AttachDialog(dialog);
  delete dialog;
  EXPECT_TRUE(doc.GetDialogs().empty());
}

}  // namespace
