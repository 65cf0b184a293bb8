/*
 * Checks the helpers that turn times and numbers into text and back, the rounding they rely on,
 * and the tick arithmetic. Times are doubles in milliseconds, shown as a clock or in words, and
 * CsdNoValue is the question mark in both directions. The tests are mostly tables, with one row
 * for each rule or edge case.
 */
#include <gtest/gtest.h>

#include "scene/values/no_value.h"
#include "scene/values/value_texts.h"

namespace {

TEST(NoValue, HasItsBitPattern) {
  // The mark is a finite number and not a NaN: it equals itself, but arithmetic on it gives an
  // ordinary-looking result, so code has to test for it first.
  EXPECT_EQ(std::bit_cast<uint64_t>(CsdNoValue), 0xFFEE42C58605AD0Eull);
  EXPECT_NEAR(CsdNoValue, -1.69999e308, 1e303);
}

TEST(ValueTexts, TimesInClockAndWordsForm) {
  struct Case {
    double ms;
    int32_t places;
    const char16_t* clock;
    const char16_t* words;
  };
  // Places of -1 mean as many decimals as needed: 1250 gives 1.25 and 1200 gives 1.2. The words
  // leave out zero parts that the clock fills in, so 7200000 is "2 hours" but "02:00:00". A
  // negative time carries one sign in front.
  const Case cases[] = {
      {65000, 0, u"01:05", u"1 minute 5 seconds"},
      {1000, 0, u"1", u"1 second"},
      {0, 0, u"0", u"0 seconds"},
      {1499, 1, u"1.5", u"1.5 seconds"},
      {1250, -1, u"1.25", u"1.25 seconds"},
      {1200, -1, u"1.2", u"1.2 seconds"},
      {1234, -1, u"1.234", u"1.234 seconds"},
      {90061000, 0, u"01:01:01:01", u"1 day 1 hour 1 minute 1 second"},
      {-61000, 0, u"-01:01", u"-1 minute 1 second"},
      {7200000, 0, u"02:00:00", u"2 hours"},
      {61500, 1, u"01:01.5", u"1 minute 1.5 seconds"},
      {CsdNoValue, 0, u"?", u"?"},
  };
  for (const Case& c : cases) {
    CxxTString clock, words;
    CsdFormatTimeText(clock, c.ms, c.places);
    CsdFormatTimeWords(words, c.ms, c.places);
    EXPECT_EQ(clock.Std(), c.clock) << c.ms;
    EXPECT_EQ(words.Std(), c.words) << c.ms;
  }
}

TEST(ValueTexts, PluralFlagFollowsTheLastPart) {
  CxxTString out;
  EXPECT_EQ(CsdFormatValueText(0, out, 1000, false), 0);
  EXPECT_EQ(CsdFormatValueText(0, out, 2000, false), 1);
  // 61 seconds end in "1 second", so the flag is singular although the whole time is not.
  EXPECT_EQ(CsdFormatValueText(0, out, 61000, true), 0);   // "... 1 second"
  EXPECT_EQ(CsdFormatValueText(0, out, 120000, true), 1);  // "2 minutes"
  EXPECT_EQ(CsdFormatValueText(0, out, CsdNoValue, true), 0);
}

TEST(ValueTexts, RoundingModes) {
  struct Case {
    double x;
    int32_t places, mode;
    double result;
  };
  // Places set the unit: 0 rounds to 1000, 1 to 100, 2 to 10, and 3 leaves milliseconds alone.
  // Mode 0 takes the nearest with halves away from zero, 1 goes away from zero, 3 goes up and 4
  // goes down, as the rows with 1001 and -1001 show.
  const Case cases[] = {
      {-1500, 0, 0, -2000}, {1500, 0, 2, 1000},   {1001, 0, 3, 2000},   {1499, 0, 0, 1000},
      {1500, 0, 0, 2000},   {-1001, 0, 3, -1000}, {-1001, 0, 4, -2000}, {1001, 0, 1, 2000},
      {-1001, 0, 1, -2000}, {1234, 2, 0, 1230},   {1235, 2, 0, 1240},   {0, 0, 1, 0},
      {1234, 3, 0, 1234},   {1250, 1, 9, 1200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CsdRoundValue(c.x, c.places, c.mode), c.result) << c.x << " " << c.mode;
  EXPECT_EQ(CsdRoundUnsigned(1500, 0), 2000u);
  EXPECT_EQ(CsdRoundUnsigned(1449, 1), 1400u);
  EXPECT_EQ(CsdRoundUnsigned(1234, 5), 1234u);
  // 4294967295 is nearest to 4294967000, so the largest input does not wrap.
  EXPECT_EQ(CsdRoundUnsigned(UINT32_MAX, 0), 4294967000u);
}

TEST(ValueTexts, ParsingNumbers) {
  struct Case {
    const char16_t* text;
    bool ok;
    double number;
  };
  // The whole text must be a number apart from blanks around it, so a trailing unit, hexadecimal
  // and "inf" are refused. A refusal overwrites the result with CsdNoValue.
  const Case cases[] = {
      {u"0", true, 0.0},       {u" 0.5 ", true, 0.5},  {u".5", true, 0.5},  {u"\t12\t", true, 12.0},
      {u"-3.25", true, -3.25}, {u"1e3", true, 1000.0}, {u"-0", false, 0},   {u"abc", false, 0},
      {u"5 volts", false, 0},  {u"", false, 0},        {u"0x10", false, 0}, {u"inf", false, 0},
  };
  for (const Case& c : cases) {
    double x = 0;
    EXPECT_EQ(CsdParseNumber(CxxTString(c.text), x), c.ok) << CxxTString(c.text).ToStdString();
    if (c.ok)
      EXPECT_EQ(x, c.number);
    else
      EXPECT_TRUE(CsdIsNoValue(x));
  }
  // The lenient reader takes the leading number and ignores the rest, and gives 0 when there is
  // none.
  EXPECT_EQ(CsdTextToDouble(CxxTString(u" 2.5kg")), 2.5);
  EXPECT_EQ(CsdTextToDouble(CxxTString(u"kg")), 0.0);
}

TEST(ValueTexts, ParsingTimes) {
  struct Case {
    const char16_t* text;
    double ms;
  };
  // A minus at either part negates the whole time: "1:-30" is -90 seconds, not 30. A missing part
  // counts as 0, so ":5" is 5 seconds.
  const Case cases[] = {{u"1:30", 90000}, {u"1:-30", -90000},  {u"", 0},
                        {u"2.5", 2500},   {u"1:0:0", 3600000}, {u"1:1:1:1", 90061000},
                        {u":5", 5000},    {u"-1:00", -60000}};
  for (const Case& c : cases) {
    double ms = -1;
    EXPECT_TRUE(CsdParseTimeText(ms, CxxTString(c.text)));
    EXPECT_EQ(ms, c.ms) << CxxTString(c.text).ToStdString();
  }
  double ms = 0;
  // The question mark is a valid entry that means no value, so parsing succeeds here, while
  // CsdTextToMilliseconds, which cannot express it, returns false.
  EXPECT_TRUE(CsdParseTimeText(ms, CxxTString(u"?")));
  EXPECT_TRUE(CsdIsNoValue(ms));
}

TEST(ValueTexts, TextToMilliseconds) {
  uint32_t ms = 7;
  EXPECT_TRUE(CsdTextToMilliseconds(ms, CxxTString(u"1:30")));
  EXPECT_EQ(ms, 90000u);
  EXPECT_FALSE(CsdTextToMilliseconds(ms, CxxTString(u"?")));
  EXPECT_EQ(ms, 0u);
  EXPECT_FALSE(CsdTextToMilliseconds(ms, CxxTString(u"-2")));
  // A negative time is refused, yet the magnitude is left in the result, so callers must look at
  // the return value.
  EXPECT_EQ(ms, 2000u);
}

TEST(ValueTexts, NumbersByDecimalPlaces) {
  CxxTString out;
  CsdFormatNumber(out, 2.5, nullptr);
  EXPECT_EQ(out.Std(), u"2.5");
  CsdFormatNumber(out, 1e20, nullptr);
  // The exponent has three digits, where C's printf writes at least two.
  EXPECT_EQ(out.Std(), u"1e+020");
  CsdFormatNumber(out, CsdNoValue, nullptr);
  EXPECT_TRUE(out.IsEmpty());
  // Trailing zeros count, since they are part of the precision that was typed.
  EXPECT_EQ(CsdCountDecimals(CxxTString(u"1.250")), 3);
  EXPECT_EQ(CsdCountDecimals(CxxTString(u"12")), 0);
}

// Ticks wrap after 2^32 ms; differences and sums are plain modulo-2^32 arithmetic.
TEST(TickArithmetic, WrapsModulo2To32) {
  struct Case {
    uint32_t a, b, diff, sum;
  };
  // In the first row, 16 ticks lead up to the wrap and 16 follow it, so the difference is 32, or
  // 0x20, and the sum is exactly 2^32, which is 0.
  const Case cases[] = {
      {0xFFFFFFF0u, 0x10u, 0x20u, 0x0u},
      {100u, 250u, 150u, 350u},
      {0xFFFFFFFFu, 0u, 1u, 0xFFFFFFFFu},
      {5u, 5u, 0u, 10u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AaTickDiff(c.a, c.b), c.diff) << c.a << " " << c.b;
    EXPECT_EQ(AaTickAdd(c.a, c.b), c.sum) << c.a << " " << c.b;
  }
  // Adding the difference to the start lands on the end, across the wrap too.
  EXPECT_EQ(AaTickAdd(0xFFFFFFF0u, AaTickDiff(0xFFFFFFF0u, 0x10u)), 0x10u);
}

}  // namespace
