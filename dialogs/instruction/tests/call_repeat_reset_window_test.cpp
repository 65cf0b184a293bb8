// The call, reset and repeat dialogs opened by the edit controller for a module's sentence in
// real views: what their lists offer, real input changing the sentence at once, and the one
// change each reports when it goes being one undo step.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

#include <string>
#include <vector>

#include "dialogs/instruction/call_dialog.h"
#include "dialogs/instruction/repeat_dialog.h"
#include "dialogs/instruction/reset_dialog.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "flowchart/module/module.h"
#include "scene/objects/entity.h"

namespace {

using namespace sentence_dialog_test;

// Codes handed to CreateObjectByCode, directly through Make or for the module that EditNewModule
// sets up. The value object's code is a character, so it is the number 42.
constexpr int32_t kCallModule = 10;
constexpr int32_t kResetModule = 11;
constexpr int32_t kRepeatModule = 13;
constexpr int32_t kValueObject = '*';

class CallRepeatReset : public SentenceDialogs {
 protected:
  // A code that gives no object, or one of another type than T, ends as null through the
  // dynamic_cast. EXPECT_NE notes the failure but lets the test run on, so a caller that goes on
  // to use the pointer has to assert it first.
  template <typename T = CsoObject>
  T* Make(int32_t code) {
    auto* made = dynamic_cast<T*>(doc.GetSystem()->CreateObjectByCode(code));
    EXPECT_NE(made, nullptr) << code;
    return made;
  }
  // Keeps the rows in list order, so an index into the result is also the row number that StepRows
  // and GetSelection work with.
  static std::vector<std::string> Entries(wxComboBox* list) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < list->GetCount(); ++i)
      entries.push_back(list->GetString(i).ToStdString(wxConvUTF8));
    return entries;
  }
  // The lists show a name with a capital, so a first letter from a to z is raised before
  // comparing: "value 1" becomes "Value 1". Other first characters stay, and an empty name is
  // returned before name[0] is looked at.
  static std::string NameOf(const CsoObject* object) {
    std::string name = object->GetName().ToStdStringUtf8();
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
    return name;
  }
};

TEST_F(CallRepeatReset, TheCallListLeavesOutItsModuleAndItsCallersAndAChoiceIsUndoneOnce) {
  auto* caller = Make<CsmModule>(kCallModule);
  auto* edited = EditNewModule(kCallModule);
  ASSERT_TRUE(edited && caller);
  // The caller already calls the edited module, so offering it in the list would let the two call
  // each other.
  ASSERT_TRUE(caller->SetCallSettings(edited, 1));
  // The setup is applied before the text is taken, so the undo at the end is measured against a
  // document that already holds the caller's Call.
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().EditCall(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgICall>();
  ASSERT_NE(dialog, nullptr);
  auto* list = wxDynamicCast(dialog->FindWindow(CdgICall::kIdList), wxComboBox);
  auto* link = wxDynamicCast(dialog->FindWindow(CdgICall::kIdShowLink), wxCheckBox);
  ASSERT_TRUE(list && link);
  Shot(dialog, "call_dialog_639");
  ASSERT_EQ(Entries(list).size(), 2u) << "the placeholder and the one module that may be called";
  EXPECT_EQ(Entries(list)[0], "(Module?)");
  EXPECT_NE(Entries(list)[1], NameOf(edited));
  EXPECT_NE(Entries(list)[1], NameOf(caller));
  EXPECT_TRUE(link->GetValue()) << "a new Call shows its link";

  StepRows(list, 1);
  // Reads the settings from the controller while the dialog is still open. The flag starts at -1,
  // so a value that was not filled in cannot pass for the 0 of a cleared box.
  auto called = [] {
    CsmModule* target = nullptr;
    int32_t shown = -1;
    CcdEditController::Instance().GetCallData(target, shown);
    return std::make_pair(target, shown);
  };
  ASSERT_TRUE(WaitFor([&] { return called().first != nullptr; }));
  EXPECT_EQ(NameOf(called().first), Entries(list)[1]);
  EXPECT_NE(Text(), before);

  // The click lands 8 pixels from the left edge, at mid height, where the box itself stands.
  ClickAt(link, wxPoint(8, link->GetSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return called().second == 0; }));
  EXPECT_NE(called().first, nullptr) << "the link flag leaves the module";
  CloseWithEscape();
  // Two changes were made, the module and the link flag, and a single undo has to take back both.
  ExpectOneUndoBringsBack(before);
}

TEST_F(CallRepeatReset, ChoosingThePlaceholderAgainStoresNoObject) {
  auto* value = Make(kValueObject);
  // Made only so that the list has something to leave out; the comparison of the whole list below
  // would show it as an extra row.
  Make(14);
  auto* edited = EditNewModule(kResetModule);
  ASSERT_TRUE(edited && value);
  CcdEditController::Instance().EditReset(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIReset>();
  ASSERT_NE(dialog, nullptr);
  auto* list = wxDynamicCast(dialog->FindWindow(CdgIReset::kIdList), wxComboBox);
  ASSERT_NE(list, nullptr);
  Shot(dialog, "reset_dialog_640");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"(Value?)", NameOf(value)}))
      << "a value object is offered, a push button not";
  auto target = [] {
    CsoObject* object = nullptr;
    int32_t shown = 0;
    CcdEditController::Instance().GetResetData(object, shown);
    return object;
  };
  StepRows(list, 1);
  // Waiting for the value object first matters: the target is null before any choice, so the later
  // wait for null proves something only once it has been set.
  ASSERT_TRUE(WaitFor([&] { return target() == value; }));
  EXPECT_NE(Text().find(value->GetName().ToStdStringUtf8()), std::string::npos) << Text();
  StepRows(list, -1);
  ASSERT_TRUE(WaitFor([&] { return target() == nullptr; }));
  EXPECT_EQ(list->GetStringSelection(), "(Value?)");
  CloseWithEscape();
}

TEST_F(CallRepeatReset, ARepeatOfFiveTimesOpensOnItsEntryAndTwiceStoresTwo) {
  auto* edited = EditNewModule(kRepeatModule);
  ASSERT_NE(edited, nullptr);
  // The 6 is a row of the list, not a count. Rows 0 and 1 are the two "until" entries and row n
  // from 2 on means n - 1 times, so 6 is five times and the last row, 21, is twenty.
  ASSERT_TRUE(edited->SetRepeatSettings(6, 0));
  doc.ApplyChange(nullptr, 1);
  const std::string before = Text();
  CcdEditController::Instance().EditRepeat(Visual(edited), Visual(edited));
  auto* dialog = WaitForDialog<CdgIRepeat>();
  ASSERT_NE(dialog, nullptr);
  auto* list = wxDynamicCast(dialog->FindWindow(CdgIRepeat::kIdRepeat), wxComboBox);
  ASSERT_NE(list, nullptr);
  Shot(dialog, "repeat_dialog_630");
  const std::vector<std::string> entries = Entries(list);
  // Two "until" entries and the counts from 1 to 20.
  ASSERT_EQ(entries.size(), 22u);
  EXPECT_EQ(entries[0], "until exit.");
  EXPECT_EQ(entries[1], "until the 'Until' condition is met.");
  EXPECT_EQ(entries[2], "once.");
  EXPECT_EQ(entries[3], "twice.");
  EXPECT_EQ(entries[4], "3 times.");
  EXPECT_EQ(entries[21], "20 times.");
  EXPECT_EQ(list->GetSelection(), 6) << "five times";
  EXPECT_EQ(list->GetStringSelection(), "5 times.");

  // Three rows up from 6 is row 3, "twice.", and the stored number is again the row, 3, not the
  // count 2.
  StepRows(list, -3);
  auto entry = [] {
    int32_t n = -1, op = 0;
    CcdEditController::Instance().GetRepeatData(n, op);
    return n;
  };
  ASSERT_TRUE(WaitFor([&] { return entry() == 3; })) << entry();
  EXPECT_NE(Text().find("twice"), std::string::npos) << Text();
  CloseWithEscape();
  ExpectOneUndoBringsBack(before);
}

}  // namespace
