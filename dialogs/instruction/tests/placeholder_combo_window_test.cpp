// A list with a placeholder: shown while closed with no choice, gone while dropped down,
// and never in the way of the real entries' numbers.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "dialogs/instruction/placeholder_combo.h"
#include "uikit/testing/window_test.h"

namespace {

using namespace korvane::testing;

// Drives a CdgPlaceholderCombo over a read-only wxComboBox in a shown dialog and checks that entry
// numbers and entry data stay those of the three filled modules, whether or not the placeholder
// row is in the list. SetUp builds dialog, combo and wrapper anew for each test. The tests call
// OnDropDown and OnCloseUp themselves instead of opening the list, then read the combo for what
// shows and the wrapper for what is chosen.
constexpr int kList = 1803;

class PlaceholderList : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = new wxDialog(nullptr, wxID_ANY, "placeholder");
    auto* combo = new wxComboBox(dialog, kList, wxEmptyString, wxDefaultPosition, wxSize(200, -1),
                                 0, nullptr, wxCB_READONLY | wxCB_DROPDOWN);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(combo, 0, wxALL, 12);
    dialog->SetSizerAndFit(sizer);
    list = std::make_unique<CdgPlaceholderCombo>(dialog, kList, CxxTString(u"(Module?)"));
    list->Fill([](wxComboBox& c) {
      for (int i = 0; i < 3; ++i)
        c.Append(wxString::Format("Module %d", i + 1),
                 reinterpret_cast<void*>(static_cast<intptr_t>(0x8000 + i)));
    });
    ASSERT_TRUE(ShowAndWait(dialog));
  }
  void TearDown() override {
    // The wrapper goes first because it works on the dialog's combo; wxWidgets defers the dialog's
    // own deletion, which Pump then lets happen.
    list.reset();
    dialog->Destroy();
    Pump();
  }
  wxComboBox& Combo() { return *list->List(); }

  wxDialog* dialog = nullptr;
  std::unique_ptr<CdgPlaceholderCombo> list;
};

TEST_F(PlaceholderList, ClosedWithoutAChoiceItShowsThePlaceholder) {
  EXPECT_EQ(list->RealCount(), 3);
  EXPECT_EQ(Combo().GetStringSelection(), "(Module?)");
  EXPECT_EQ(list->GetSelectedEntry(), -1);
  list->OnDropDown();
  EXPECT_EQ(Combo().GetCount(), 3u) << "no placeholder while dropped down";
  EXPECT_EQ(list->GetSelectedEntry(), -1);
  list->OnCloseUp();
  EXPECT_EQ(Combo().GetCount(), 4u);
  EXPECT_EQ(Combo().GetStringSelection(), "(Module?)");
}

TEST_F(PlaceholderList, AChosenEntryKeepsItsNumberOpenAndClosed) {
  list->SelectEntry(1);
  EXPECT_EQ(Combo().GetStringSelection(), "Module 2");
  // Entry 1 was filled with 0x8000 + 1, so a placeholder row must not shift the number.
  EXPECT_EQ(list->DataOf(list->GetSelectedEntry()), 0x8001);
  list->OnDropDown();
  EXPECT_EQ(Combo().GetStringSelection(), "Module 2");
  EXPECT_EQ(list->GetSelectedEntry(), 1);
  list->SelectEntry(2);  // chosen while the list is down
  list->OnCloseUp();
  EXPECT_EQ(Combo().GetStringSelection(), "Module 3");
  EXPECT_EQ(list->GetSelectedEntry(), 2);
  EXPECT_EQ(list->DataOf(2), 0x8002);
}

}  // namespace
