/*
 * Checks the words, sounds and thresholds that belong to a device kind by looking them up and
 * comparing them with values written out here. Two small readers turn a table cell into a string,
 * so comparisons go by characters and not by pointer. The lookups need no system, device or run,
 * and the tests share no state, so their order does not matter. A wording changed in the table has
 * to be changed here as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/kinds/device_kind_table.h"
#include "scene/kinds/kind_defaults.h"

namespace {

// Building the string from a null pointer would be undefined, so this relies on the rule the first
// test checks: a cell without words holds an empty string, not null.
std::u16string Entry(int32_t kind, int32_t entry) {
  return CsdKindTable::Row(kind)[entry];
}
// The test number goes through PhraseEntry, so the cases below keep working if the phrases move to
// another place within the row.
std::u16string Phrase(int32_t kind, int32_t test) {
  return CsdKindTable::Row(kind)[CsdKindTable::PhraseEntry(test)];
}

// Each row repeats its own index as decimal text, so row 42 must hold "42". A row added or dropped
// in the middle of the table would shift the later ones and fail from that row on.
TEST(DeviceKindTable, EveryRowCarriesItsCodeAndNoNullEntry) {
  for (int32_t k = 0; k < CsdKindCount; ++k) {
    const CsdKindRow& row = CsdKindTable::Row(k);
    for (const char16_t* entry : row) ASSERT_NE(entry, nullptr) << k;
    const std::string digits = std::to_string(k);
    // Widening the digits one by one is enough, as ASCII digits have the same codes in UTF-16.
    EXPECT_EQ(std::u16string(row[CsdKindEntryCode]), std::u16string(digits.begin(), digits.end()));
  }
}

// Code 94 still has a name of its own in the next test; 95 and -1 already fall back to row 0.
TEST(DeviceKindTable, CodesOutsideTheTableGiveRowZero) {
  EXPECT_EQ(std::u16string(CsdKindTable::KindName(95)), u"object");
  EXPECT_EQ(std::u16string(CsdKindTable::KindName(-1)), u"object");
  // Compares addresses: the fallback is row 0 itself, not a row with equal words.
  EXPECT_EQ(&CsdKindTable::Row(1000), &CsdKindTable::Row(0));
}

TEST(DeviceKindTable, KindNames) {
  struct Case {
    int32_t kind;
    const char16_t* name;
  };
  const Case cases[] = {
      {0, u"object"},         {3, u"push button"}, {11, u"motor"},         {28, u"sensor"},
      {29, u"device"},        {35, u"value"},      {43, u"NOT gate"},      {50, u"NIB gate"},
      {59, u"OUT port"},      {68, u"button"},     {72, u"piezo sounder"}, {77, u"servo"},
      {78, u"screen button"}, {87, u"3g motion"},  {92, u"radio signal"},  {94, u"screen switch"}};
  for (const Case& c : cases) EXPECT_EQ(std::u16string(CsdKindTable::KindName(c.kind)), c.name);
}

// A bare "%s" adds no words around the pin, while the empty entry of kind 1 leaves no place for
// one.
TEST(DeviceKindTable, PinPhrases) {
  struct Case {
    int32_t kind;
    const char16_t* pin;
  };
  const Case cases[] = {{0, u"at %s"},
                        {1, u""},
                        {2, u"at module %s"},
                        {3, u"at input %s"},
                        {93, u"at input %s"},
                        {7, u"at output %s"},
                        {77, u"at output %s"},
                        {12, u"at value %s"},
                        {74, u"at value %s"},
                        {36, u"at image %s"},
                        {41, u"at buggy %s"},
                        {48, u"at NOR gate %s"},
                        {62, u"at IN port %s"},
                        {68, u"%s"},
                        {85, u"%s"},
                        {94, u"%s"}};
  for (const Case& c : cases) EXPECT_EQ(Entry(c.kind, CsdKindEntryPin), c.pin) << c.kind;
}

TEST(DeviceKindTable, RowZeroWordsAllTwentyTestsAndTheFallback) {
  EXPECT_EQ(Phrase(0, 1), u"the %u is high");
  EXPECT_EQ(Phrase(0, 6), u"the %u stays low for a while");
  EXPECT_EQ(Phrase(0, 9), u"the %u is equal to %v");
  EXPECT_EQ(Phrase(0, 10), u"the %u runs forwards");
  EXPECT_EQ(Phrase(0, 17), u"the %u reverses left");
  EXPECT_EQ(Phrase(0, 18), u"the %u is not equal to %v");
  EXPECT_EQ(Phrase(0, 19), u"the %u indicates shake");
  EXPECT_EQ(Phrase(0, 20), u"the %u becomes equal to %v");
  // Number 0 is no test of its own; its cell holds the fallback wording.
  EXPECT_EQ(Phrase(0, 0), u"the %u condition?");
  // Covers the numbers not spelled out above, so that row 0 has words for each of tests 1 to 20.
  for (int32_t test = 1; test <= 20; ++test) EXPECT_FALSE(Phrase(0, test).empty()) << test;
}

// Picks rows whose wording departs from row 0: plural verbs for kind 67, "it is" sentences for
// kinds 18, 19 and 75, and a quantity such as speed or angle put before the comparison. One row
// may mix styles, as kind 18 does with tests 1 and 20.
TEST(DeviceKindTable, TellingRows) {
  struct Case {
    int32_t kind;
    int32_t test;
    const char16_t* phrase;
  };
  const Case cases[] = {
      {3, 1, u"the %u is pressed"},
      {3, 6, u"the %u is released for a while"},
      {6, 6, u"the %u is free for a while"},
      {68, 4, u"the %u gets released"},
      {4, 2, u"the %u is open"},
      {11, 7, u"the %u speed is greater than %v"},
      {41, 20, u"the %u speed becomes equal to %v"},
      {76, 9, u"the %u angle is equal to %v"},
      {73, 18, u"the %u brightness is not equal to %v"},
      {18, 1, u"it is hot %w"},
      {75, 8, u"it is cooler than %v %w"},
      {18, 20, u"the %u becomes %v"},
      {19, 8, u"it is darker than %v %w"},
      {23, 3, u"it gets lighter %w"},
      {51, 4, u"the %u becomes shaded"},
      {67, 3, u"the %u go on"},
      {67, 20, u"the %u become equal to %v"},
      {85, 4, u"the micro:bit stops being shaken"},
      {92, 2, u"the %u is undetected"},
      {92, 9, u"the %u is %v"},
      {94, 5, u"the %u is on for a while"},
      {8, 5, u"the %u stays on for a while"},
      {26, 3, u"the %u starts ringing"},
      {21, 7, u"the %u is greater than %v"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Phrase(c.kind, c.test), c.phrase) << c.kind << "/" << c.test;
}

// Here even the fallback cell is empty, so a caller that wants words for these kinds has to get
// them elsewhere.
TEST(DeviceKindTable, RowsWithoutPhrasesLeaveEveryTestEmpty) {
  for (int32_t kind : {1, 2, 13, 14, 15, 28, 37, 42, 50, 55, 59, 63, 74})
    for (int32_t test = 0; test <= 20; ++test) EXPECT_TRUE(Phrase(kind, test).empty()) << kind;
}

TEST(DeviceKindTable, TwoStateRowsStopAfterTheirTests) {
  EXPECT_TRUE(Phrase(3, 7).empty());
  EXPECT_TRUE(Phrase(51, 5).empty());
  EXPECT_TRUE(Phrase(11, 10).empty());  // motors take the moving tests from row 0
  // The fallback cell is empty too, although row 0 has one.
  EXPECT_TRUE(Phrase(3, 0).empty());
}

// This row stands apart from the numbered kinds and has its own accessor, but it is laid out like
// them, so the same entry constants and PhraseEntry apply.
TEST(DeviceKindTable, VariableRowSaysTrueAndFalse) {
  const CsdKindRow& row = CsdKindTable::VariableBoolRow();
  EXPECT_EQ(std::u16string(row[CsdKindEntryName]), u"variable");
  EXPECT_EQ(std::u16string(row[CsdKindEntryPin]), u"at value %s");
  EXPECT_EQ(std::u16string(row[CsdKindTable::PhraseEntry(1)]), u"the %u is true");
  EXPECT_EQ(std::u16string(row[CsdKindTable::PhraseEntry(4)]), u"the %u becomes false");
  EXPECT_EQ(std::u16string(row[CsdKindTable::PhraseEntry(7)]), u"the %u is greater than %v");
}

// A null pointer means that the kind has no sound for that event, so it has to be tested before a
// string is made of it. Kind 3 has sounds for going on and off but none for being on.
TEST(KindDefaults, SoundsOfTheKindsThatHaveThem) {
  const CsdKindSounds push = CsdKindDefaultSounds(3);
  EXPECT_EQ(std::u16string(push.goesOn), u"Pushbut3.wav");
  EXPECT_EQ(std::u16string(push.goesOff), u"Click.wav");
  EXPECT_EQ(push.isOn, nullptr);
  EXPECT_EQ(std::u16string(CsdKindDefaultSounds(26).isOn), u"Alrmring.wav");
  EXPECT_EQ(std::u16string(CsdKindDefaultSounds(10).goesOff), u"flapdown.wav");
  const CsdKindSounds none = CsdKindDefaultSounds(5);
  EXPECT_EQ(none.goesOn, nullptr);
  EXPECT_EQ(none.isOn, nullptr);
}

// The kind alone does not decide: kind 18 gives 20 under type 2 but 10 under type 1. The values
// are whole numbers, so comparing doubles exactly is fine.
TEST(KindDefaults, ThresholdsByTypeAndKind) {
  EXPECT_EQ(CsdKindDefaultThreshold(2, 18), 20.0);
  EXPECT_EQ(CsdKindDefaultThreshold(23, 75), 20.0);
  EXPECT_EQ(CsdKindDefaultThreshold(2, 19), 50.0);
  EXPECT_EQ(CsdKindDefaultThreshold(2, 93), 50.0);
  EXPECT_EQ(CsdKindDefaultThreshold(2, 21), 10.0);
  EXPECT_EQ(CsdKindDefaultThreshold(1, 18), 10.0);
}

}  // namespace
