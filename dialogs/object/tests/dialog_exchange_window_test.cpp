// The dialogs' data exchange on a real text field and choice list: each type both ways,
// the clamps and defaults of a save, and a load that leaves an unchanged text alone.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>

#include "dialogs/object/dialog_exchange.h"
#include "resources/strings/string_table.h"
#include "scene/values/no_value.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/testing/window_test.h"

namespace {

using namespace korvane::testing;

constexpr int kField = 100;
constexpr int kList = 101;

// A single text field and a single choice list serve all the exchange functions, which find them
// by dialog and id. True as the first argument saves from the control into the variable; false
// loads the control.
class DialogExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    KorvaneInstallStringTable();
    dialog = new wxDialog(nullptr, wxID_ANY, "exchange");
    field = new wxTextCtrl(dialog, kField);
    list = new wxChoice(dialog, kList);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(field, 0, wxALL, 12);
    sizer->Add(list, 0, wxALL, 12);
    dialog->SetSizerAndFit(sizer);
    // A failure here skips the test's body, but TearDown still runs and destroys the dialog.
    ASSERT_TRUE(ShowAndWait(dialog));
  }
  void TearDown() override {
    dialog->Destroy();
    // wxWidgets puts off deleting a top-level window, so the event loop has to run for the dialog
    // to go.
    Pump();
  }
  // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so a text set by the test looks like no
  // user's change.
  void Type(const char* text) { field->ChangeValue(wxString::FromUTF8(text)); }
  std::string Text() const { return field->GetValue().utf8_string(); }

  wxDialog* dialog = nullptr;
  wxTextCtrl* field = nullptr;
  wxChoice* list = nullptr;
};

TEST_F(DialogExchange, SavesClampAndDefaultAsTheirTypesSay) {
  struct Case {
    const char* typed;
    int byteValue, percent, state, base;
  };
  // Out of range goes different ways: "-5" gives 255 as a byte but 0 as a percentage. A state is 0
  // or 1 and otherwise 2, even for "-0", which the numbers read as 0. "%" selects base 2 and "&"
  // base 16; other texts give 10.
  const Case cases[] = {
      {"300", 255, 100, 2, 10}, {"-1", 255, 0, 2, 10}, {"150", 150, 100, 2, 10},
      {"-5", 255, 0, 2, 10},    {"0", 0, 0, 0, 10},    {"1", 1, 1, 1, 10},
      {"?", 0, 0, 2, 10},       {"%", 0, 0, 2, 2},     {"&", 0, 0, 2, 16},
      {"", 0, 0, 2, 10},        {"8", 8, 8, 2, 10},    {" 1", 1, 1, 2, 10},
      {"-05", 255, 0, 2, 10},   {"-0", 0, 0, 2, 10},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    // No case expects 7, so a save that leaves its variable alone fails.
    uint8_t byte = 7;
    int32_t percent = 7, state = 7, base = 7;
    DDX_ByteText(true, dialog, kField, byte);
    DDX_Percent(true, dialog, kField, percent);
    DDX_StateText(true, dialog, kField, state);
    DDX_NumberBasePrefix(true, dialog, kField, base);
    EXPECT_EQ(byte, c.byteValue) << '"' << c.typed << '"';
    EXPECT_EQ(percent, c.percent) << '"' << c.typed << '"';
    EXPECT_EQ(state, c.state) << '"' << c.typed << '"';
    EXPECT_EQ(base, c.base) << '"' << c.typed << '"';
  }
}

TEST_F(DialogExchange, LoadsWriteTheTextsOfTheirTypes) {
  int32_t percent = 150;
  DDX_Percent(false, dialog, kField, percent);
  EXPECT_EQ(Text(), "150") << "only a save clamps";

  // A load can also change the variable: 5 is no state, so it shows as "?" and becomes 2.
  int32_t state = 5;
  DDX_StateText(false, dialog, kField, state);
  EXPECT_EQ(Text(), "?");
  EXPECT_EQ(state, 2);

  int32_t base = 8;
  DDX_NumberBasePrefix(false, dialog, kField, base);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(base, 10) << "a base it cannot show reads back as 10";
  base = 16;
  DDX_NumberBasePrefix(false, dialog, kField, base);
  EXPECT_EQ(Text(), "&");

  struct Time {
    double ms;
    const char* text;
  };
  // Times are kept in milliseconds and shown in seconds, with minutes and hours added as needed:
  // 65500 is one minute and 5.5 seconds. Each text is read back and must give exactly the value it
  // came from, "?" included.
  for (const Time& t : {Time{5000, "5"}, Time{1230, "1.23"}, Time{65500, "01:05.5"},
                        Time{3600000, "01:00:00"}, Time{CsdNoValue, "?"}}) {
    double ms = t.ms;
    DDX_TimeText(false, dialog, kField, ms);
    EXPECT_EQ(Text(), t.text) << t.ms;
    double back = 0;
    DDX_TimeText(true, dialog, kField, back);
    EXPECT_EQ(back, t.ms) << t.text;
  }

  double none = CsdNoValue;
  DDX_DoubleText(false, dialog, kField, none);
  EXPECT_EQ(Text(), "");
  Type("2.5x");
  double number = 0;
  DDX_DoubleText(true, dialog, kField, number);
  EXPECT_EQ(number, CsdNoValue) << "a text that is not wholly a number";

  uint32_t ms = 7;
  for (const char* unreadable : {"?", "many"}) {
    Type(unreadable);
    DDX_Milliseconds(true, dialog, kField, ms);
    EXPECT_EQ(ms, 0u) << unreadable;
  }
  // The text is in seconds, so "-2" is 2000 milliseconds once its sign is gone.
  Type("-2");
  DDX_Milliseconds(true, dialog, kField, ms);
  EXPECT_EQ(ms, 2000u) << "a negative time gives its magnitude";
}

TEST_F(DialogExchange, ALoadOfTheSameValueLeavesTheCaretWhereTheUserHadIt) {
  field->SetFocus();
  Type("42");
  field->SetInsertionPoint(1);
  int changes = 0;
  // Counting starts after the text is set. Writing the same "42" again would show as an event or a
  // moved caret; the load of 43 has to send exactly one.
  field->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });
  int32_t value = 42;
  DDX_IntText(false, dialog, kField, value);
  EXPECT_EQ(field->GetInsertionPoint(), 1);
  EXPECT_EQ(changes, 0);
  value = 43;
  DDX_IntText(false, dialog, kField, value);
  EXPECT_EQ(Text(), "43");
  EXPECT_EQ(changes, 1);
}

TEST_F(DialogExchange, FillersAppendWithTheirItemDataAndTheResetFormEmptiesFirst) {
  CdgAddComboItem(dialog, kList, 7, CxxTString(u"seven"));
  CdgFillNumberCombo99(dialog, kList, 45);
  ASSERT_GT(list->GetCount(), 2u);
  EXPECT_EQ(list->GetString(0), "seven");
  bool found45 = false;
  for (unsigned i = 1; i < list->GetCount(); ++i)
    found45 |= list->GetString(i) == "45";
  EXPECT_TRUE(found45) << "the value is put among the tens";
  EXPECT_EQ(list->GetString(1), "0");

  // The entry with string id -1 ends the table, so three entries make two lines. Both lines have
  // the same text, and only their data, 3 and 9, tells them apart.
  const CdgStringItem items[] = {{3, 33083}, {9, 33083}, {0, -1}};
  CdgResetComboFromStringTable(dialog, kList, items);
  ASSERT_EQ(list->GetCount(), 2u);
  EXPECT_EQ(list->GetString(0), "Reset all");
  list->SetSelection(1);
  int32_t data = 0;
  CaaDialog::DDX_ComboData(true, dialog, kList, data);
  EXPECT_EQ(data, 9);
}

}  // namespace
