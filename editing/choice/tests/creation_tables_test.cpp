/*
 * Checks the creation tables and their lookups against written-out lists, and the number lists
 * built for the dialogs. The table tests share a fixture that installs the program's string table
 * and puts the inputs page back, since the page flag outlives a single test. The number-list test
 * needs neither and runs as a plain test, because those texts are formatted from numbers.
 */
#include "editing/choice/creation_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/msg.h"
#include "editing/choice/number_lists.h"
#include "editing/choice/tests/editing_strings.h"

namespace {

// The object and flag arguments are ignored by FlowChoiceText, so null and 0 do. The text is
// returned by value, as the local string it is read from ends here.
std::u16string TextAt(int32_t kind, int32_t n) {
  CxxTString text;
  return FlowChoiceText(nullptr, 0, kind, n, text).Std();
}

// Starts and leaves each test on page A, so a test that turns the page cannot change the outcome
// of the next one.
class CreationTables : public testing::Test {
 protected:
  void SetUp() override { FlowMenuSetChoice(false, kCreateInputs); }
  void TearDown() override { FlowMenuSetChoice(false, kCreateInputs); }
  EditingStrings strings_;
};

}  // namespace

TEST_F(CreationTables, EachTableListsItsTilesInOrder) {
  struct Case {
    int32_t kind;
    // Sets the inputs flag before the case runs; it has no effect on the rows of outputs,
    // instructions and gates.
    bool pageB;
    std::vector<std::u16string> texts;
    std::vector<int32_t> codes;
  };
  const Case cases[] = {
      {kCreateInputs, false,
       {u"micro:bit button", u"Acceleration", u"Tilt", u"Gesture", u"Compass", u"Push Button",
        u"Switch", u"Touch", u"Temperature", u"Light Level", u"More..."},
       {72, 69, 70, 82, 68, 14, 15, 73, 22, 23, 0}},
      {kCreateInputs, true,
       {u"Back...", u"Screen Button", u"Microswitch", u"Magnet Switch", u"Light Switch",
        u"Sound Level", u"Potentiometer", u"Moisture", u"Ultrasonic Distance", u"Radio RX"},
       {0, 81, 16, 18, 19, 24, 75, 86, 83, 85}},
      {kCreateOutputs, false,
       {u"LEDs", u"LED", u"Buzzer", u"Piezo Sounder", u"Light", u"Relay", u"Solenoid", u"Motor",
        u"Servo", u"Buggy", u"Output", u"Radio TX"},
       {71, 77, 28, 76, 27, 30, 31, 32, 80, 33, 74, 84}},
      {kCreateInstructions, false,
       {u"Simple Control", u"Signal Control", u"Pulse Control", u"Timer", u"Counter", u"Assign",
        u"Calculation", u"Message", u"Sound", u"Pause", u"Repeat"},
       {1, 2, 3, 4, 5, 78, 64, 7, 8, 12, 13}},
      {kCreateGates, false,
       {u"NOT", u"AND", u"OR", u"XOR", u"NAND", u"NOR", u"XNOR", u"NIB"},
       {46, 47, 48, 49, 50, 51, 52, 53}},
      // Any other kind reads as the inputs.
      {9, false, {}, {72, 69, 70, 82, 68, 14, 15, 73, 22, 23, 0}},
  };
  // The count is asserted before any position is read: positions wrap, so a missing row would
  // otherwise show up as a repeat of an earlier one.
  for (const auto& c : cases) {
    FlowMenuSetChoice(c.pageB, kCreateInputs);
    ASSERT_EQ(FlowChoiceCount(nullptr, 0, c.kind), static_cast<int32_t>(c.codes.size())) << c.kind;
    for (int32_t n = 0; n < static_cast<int32_t>(c.codes.size()); ++n) {
      EXPECT_EQ(FlowChoiceCode(nullptr, 0, c.kind, n), c.codes[n]) << c.kind << " " << n;
      // The case of kind 9 gives no texts and compares codes only.
      if (!c.texts.empty()) {
        EXPECT_EQ(TextAt(c.kind, n), c.texts[n]) << c.kind << " " << n;
      }
    }
  }
  EXPECT_EQ(FlowMenuTableSize(nullptr, 0), 12);
}

TEST_F(CreationTables, PositionsWrapAndCountByTheirSize) {
  EXPECT_EQ(FlowChoiceCode(nullptr, 0, kCreateGates, 9), 47);   // 9 mod 8 = 1
  EXPECT_EQ(FlowChoiceCode(nullptr, 0, kCreateGates, -2), 48);  // |-2|
  // |-13| mod 12 = 1, the second output.
  EXPECT_EQ(TextAt(kCreateOutputs, -13), u"LED");
  // The paging entry reads "Back..." only at position 0.
  FlowMenuSetChoice(true, kCreateInputs);
  EXPECT_EQ(TextAt(kCreateInputs, 0), u"Back...");
  EXPECT_EQ(TextAt(kCreateInputs, 10), u"More...");  // wraps to row 0, but n is not 0
}

TEST_F(CreationTables, OnlyTheInputsFlagTurnsAPageAndTheOthersAreReset) {
  EXPECT_FALSE(FlowGetChoice(kCreateInputs));
  // The false is written and then overwritten by the reset of kinds 1 to 3, so the flag still
  // reads true.
  FlowMenuSetChoice(false, kCreateGates);
  EXPECT_TRUE(FlowGetChoice(kCreateGates));
  // Turns the page the way a toggle does, from the flag's present value; 10 rows then prove that
  // page B is showing.
  FlowMenuSetChoice(!FlowGetChoice(kCreateInputs), kCreateInputs);
  EXPECT_TRUE(FlowGetChoice(kCreateInputs));
  EXPECT_EQ(FlowChoiceCount(nullptr, 0, kCreateInputs), 10);
  // A kind outside 0 to 3 has no flag and reads as false.
  EXPECT_FALSE(FlowGetChoice(7));
  // Known keys follow the page shown.
  EXPECT_TRUE(FlowIsKnownKey(81));
  EXPECT_FALSE(FlowIsKnownKey(72));
  FlowMenuSetChoice(false, kCreateInputs);
  EXPECT_TRUE(FlowIsKnownKey(72));
  EXPECT_FALSE(FlowIsKnownKey(81));
  EXPECT_TRUE(FlowIsKnownKey(45));
  // 0 is the code of the paging entry, which must not pass as a key.
  EXPECT_FALSE(FlowIsKnownKey(0));
}

TEST_F(CreationTables, CatalogueCodesAndDefaultTexts) {
  int32_t count = 0;
  // Adds one per accepted code. A code listed twice in the table would count once here and make
  // the sum fall short of 54.
  for (int32_t code = 0; code < 100; ++code) count += FlowIsCatalogueCode(code);
  EXPECT_EQ(count, 54);
  EXPECT_FALSE(FlowIsCatalogueCode(6));
  EXPECT_TRUE(FlowIsCatalogueCode(86));
  struct Case {
    int32_t variant;
    const char16_t* start;
    const char16_t* end;
  };
  // Variant 2 shares its texts with variant 1, and 40 is in neither table, so it must get the
  // defaults.
  const Case cases[] = {
      {2, u"Switch on straight away.", u"Keep switched on until reset."},
      {6, u"Call the module straight away.", u"Call the module once only."},
      {15, u"Set variable straight away.", u"Set variable until exit."},
      {40, u"Switch on straight away.", u"Keep switched on until reset."},
  };
  for (const auto& c : cases) {
    CxxTString start, end;
    CxxTStringLoadString(start, FlowDefaultStartText(c.variant));
    CxxTStringLoadString(end, FlowDefaultEndText(c.variant));
    EXPECT_EQ(start.Std(), c.start) << c.variant;
    EXPECT_EQ(end.Std(), c.end) << c.variant;
  }
}

// Each list starts as tens: 11 items up to 100, 21 for the signed range and 19 up to 180. A value
// that is in range and not a ten adds one. 35 follows 0, 10, 20 and 30 and so lands at index 4;
// -35 is stored as 65 and lands at index 7, after 0 to 60.
TEST(NumberChoices, TheValueGoesInItsPlaceOnce) {
  struct Case {
    void (*fill)(CcdChoiceList&, int32_t);
    int32_t value;
    size_t count;
    size_t at;  // where the value's own item is, when one was added
    int32_t itemValue;
    const char16_t* text;
  };
  const Case cases[] = {
      {FlowNumberChoices99, 35, 12, 4, 35, u"35"},
      {FlowNumberChoices99, 40, 11, 0, 0, nullptr},
      {FlowNumberChoices99, 0, 11, 0, 0, nullptr},
      {FlowNumberChoices99, 100, 11, 0, 0, nullptr},
      {FlowNumberChoices99, 5, 12, 1, 5, u"5"},
      {FlowSignedNumberChoices, -35, 22, 7, 65, u"-35"},
      {FlowSignedNumberChoices, 55, 22, 16, 155, u"55"},
      {FlowSignedNumberChoices, -100, 21, 0, 0, nullptr},
      {FlowNumberChoices179, 179, 20, 18, 179, u"179"},
      {FlowNumberChoices179, 180, 19, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    CcdChoiceList list;
    c.fill(list, c.value);
    ASSERT_EQ(list.size(), c.count) << c.value;
    // Strictly rising values show both that the order holds and that no value appears twice.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].value, list[i].value) << c.value;
    if (c.text) {
      EXPECT_EQ(list[c.at].value, c.itemValue) << c.value;
      EXPECT_EQ(list[c.at].text.Std(), c.text) << c.value;
    }
  }
  CcdChoiceList signedList;
  // 0 is stored as 100, which is already a ten, so nothing is inserted; the two ends show that the
  // texts are shifted back by 100.
  FlowSignedNumberChoices(signedList, 0);
  EXPECT_EQ(signedList.front().text.Std(), u"-100");
  EXPECT_EQ(signedList.back().text.Std(), u"100");
}
