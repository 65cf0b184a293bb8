// Number symbols from the string resources and number text: unit markers, local decimal
// points, fields that fit their capacity, and parsing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/routines/modules.h"
#include "base/routines/number_symbols.h"
#include "base/routines/number_text.h"
#include "base/routines/text_convert.h"

namespace {

// Loads the symbols from a resource module with the given texts (none: the defaults).
class Symbols {
 public:
  // The order matters: the module gets its texts and becomes the resource module before
  // AaNumberSymbolsInit runs, because that call looks the symbols up there. The reset just before
  // it clears what an earlier test loaded.
  explicit Symbols(std::vector<std::pair<unsigned, std::u16string>> strings = {}) {
    AaResetModulesForTesting();
    module_ = AaModuleCreate(u"C:\\Prog\\KorvaneR.so");
    for (auto& [id, text] : strings) AaModuleSetString(module_, id, text);
    AaSetResourceInstance(module_);
    AaResetNumberSymbolsForTesting();
    AaNumberSymbolsInit();
  }
  // Leaves the defaults behind for the next test: the registration is dropped before the module it
  // refers to is destroyed, and the symbols are loaded once more with no resource texts.
  ~Symbols() {
    AaResetModulesForTesting();
    AaModuleDestroy(module_);
    AaResetNumberSymbolsForTesting();
    AaNumberSymbolsInit();
  }

 private:
  HMODULE module_;
};

// The caller owns the result. The tests hold it in a unique_ptr so that the destructor brings the
// dot back even when an assertion ends the test early.
Symbols* Comma() {
  return new Symbols({{26110, u","}});
}

// Formats into a buffer filled with '~' that has 8 spare characters after the capacity, so a write
// past the end shows up as a failure instead of damaging memory. Capacity counts the terminator,
// as in all the field functions here.
std::u16string Fit(int capacity, double x, int decimals, bool local = false) {
  std::vector<char16_t> buf(capacity + 8, u'~');
  if (local)
    AaFormatFitLocal(buf.data(), capacity, x, decimals);
  else
    AaFormatFit(buf.data(), capacity, x, decimals);
  for (size_t i = capacity; i < buf.size(); ++i)
    EXPECT_EQ(buf[i], u'~') << "wrote past capacity " << capacity << " for " << x;
  // With capacity 0 even buf[0] is a guard character and no terminator is expected, so the buffer
  // must not be read as a string. The same holds when the first character was left untouched.
  return capacity > 0 && buf[0] != u'~' ? std::u16string(buf.data()) : u"<nothing>";
}

TEST(RoutinesNumberSymbols, DefaultsAreThePlainSignsAndTheDot) {
  Symbols defaults;
  EXPECT_EQ(std::u16string(AaGetDecimalPointText()), u".");
  EXPECT_EQ(AaGetDecimalPoint(), u'.');
  EXPECT_FALSE(AaHasLocalPoint());
  EXPECT_EQ(std::u16string(AaGetUnitSymbol(1)), u"\u00B0");
  EXPECT_EQ(std::u16string(AaGetUnitSymbol(2)), u"\u00B2");
  EXPECT_EQ(std::u16string(AaGetUnitSymbol(3)), u"\u00B3");
  EXPECT_EQ(std::u16string(AaGetUnitPlain(1)), u"degrees ");
  EXPECT_EQ(std::u16string(AaGetUnitPlain(2)), u"2");
  EXPECT_EQ(std::u16string(AaGetUnitPlain(3)), u"3");
  EXPECT_EQ(AaGetCodePage(), 1252);
}

TEST(RoutinesNumberSymbols, ResourceTextsReplaceTheDefaultsAndAreCut) {
  // Identifiers run from the decimal point at 26110: symbol 1 is 26111, symbol 2 is 26112, the
  // plain form of 2 is 26115 and the code page is 26118. Nothing is set for symbol 3, which
  // therefore has to keep its default.
  Symbols s({{26110, u","},
             {26111, u"deg"},
             {26112, std::u16string(20, u's')},
             {26115, u"^2"},
             {26118, u"65001x"}});
  EXPECT_EQ(AaGetDecimalPoint(), u',');
  EXPECT_TRUE(AaHasLocalPoint());
  EXPECT_EQ(std::u16string(AaGetUnitSymbol(1)), u"deg");
  // Twenty characters go in and eleven come out, so a long resource text is cut and not refused.
  EXPECT_EQ(std::u16string(AaGetUnitSymbol(2)), std::u16string(11, u's'));
  EXPECT_EQ(std::u16string(AaGetUnitSymbol(3)), u"\u00B3");
  EXPECT_EQ(std::u16string(AaGetUnitPlain(2)), u"^2");
  // The code page is read from the leading digits of its text; the trailing x is ignored.
  EXPECT_EQ(AaGetCodePage(), 65001);
  EXPECT_TRUE(AaNumberSymbolsInit());
  EXPECT_TRUE(AaNumberSymbolsInit2());
}

// A mark is the sign's own code with 0xFF00 added: the degree sign 0x00B0 becomes 0xFFB0, and 0xB2
// and 0xB3 follow the same pattern. Each default symbol is one character, so the length stays the
// same in both directions.
TEST(RoutinesNumberSymbols, MarkersAndSymbolsTurnIntoEachOther) {
  Symbols defaults;
  char16_t marks[32], back[32];
  AaUnitSymbolsToMarks(marks, u"20\u00B0C 3m\u00B2 4m\u00B3", 32);
  EXPECT_EQ(std::u16string(marks), u"20\uFFB0C 3m\uFFB2 4m\uFFB3");
  AaMarksToUnitSymbols(back, marks, 32);
  EXPECT_EQ(std::u16string(back), u"20\u00B0C 3m\u00B2 4m\u00B3");
  // In place, too.
  AaMarksToUnitSymbols(marks, marks, 32);
  EXPECT_EQ(std::u16string(marks), u"20\u00B0C 3m\u00B2 4m\u00B3");

  char16_t plain[32];
  // The default plain form of the degree sign ends in a space, and the text has one of its own,
  // hence the two spaces before m2.
  AaUnitSymbolsToPlainCopy(plain, u"25\u00B0 m\u00B2", 32);
  EXPECT_EQ(std::u16string(plain), u"25degrees  m2");
  // The size counts the terminator: 6 leaves room for five characters, so the replacement text is
  // cut in the middle, after "deg".
  AaUnitSymbolsToPlainCopy(plain, u"25\u00B0", 6);
  EXPECT_EQ(std::u16string(plain), u"25deg");
}

// Only one-character symbols can be recognised in a text. With "deg" as symbol 1, neither "deg", a
// lone d, nor the degree sign it replaced is turned into a mark, while the way back from mark to
// symbol still expands to all three letters.
TEST(RoutinesNumberSymbols, LongUnitSymbolsNeverBecomeMarkersOrPlainForms) {
  Symbols s({{26111, u"deg"}});
  char16_t out[32];
  AaUnitSymbolsToMarks(out, u"d 20deg \u00B0", 32);
  EXPECT_EQ(std::u16string(out), u"d 20deg \u00B0");
  AaUnitSymbolsToPlainCopy(out, u"20deg", 32);
  EXPECT_EQ(std::u16string(out), u"20deg");
  AaMarksToUnitSymbols(out, u"20\uFFB0", 32);
  EXPECT_EQ(std::u16string(out), u"20deg");
}

TEST(RoutinesNumberSymbols, ExpandingMarksStaysInsideTheCapacity) {
  Symbols s({{26111, u"degrees"}});
  char16_t out[8] = {};
  out[7] = u'~';
  // The full result "9degrees" needs eight characters and a terminator. Capacity 7 keeps six
  // characters, "9degre", and ends at out[6], so the guard in out[7] survives.
  AaMarksToUnitSymbols(out, u"9\uFFB0", 7);
  EXPECT_EQ(std::u16string(out), u"9degre");
  EXPECT_EQ(out[7], u'~');
  char16_t text[16] = u"a\u00B2b.c";
  // Here the caller chooses the marks, and zero stands for no mark. The two that are given expand
  // to the default texts for the same signs, so the text comes back unchanged.
  AaExpandUnitMarks(text, 0, u'\u00B2', 0, u'.', 16);
  EXPECT_EQ(std::u16string(text), u"a\u00B2b.c");
}

TEST(RoutinesNumberSymbols, ReplacingSymbolsSkipsZeroReplacements) {
  std::unique_ptr<Symbols> s(Comma());
  char16_t text[16] = u"1,5\u00B0 2\u00B2 \u00B3";
  // The arguments are the replacements for symbols 1, 2 and 3 and for the decimal point. Zero for
  // symbol 2 leaves it as it is, and the local comma becomes a dot: "1,5" turns into "1.5".
  AaReplaceUnitSymbols(text, u'd', 0, u'c', u'.');
  EXPECT_EQ(std::u16string(text), u"1.5d 2\u00B2 c");
}

TEST(RoutinesNumberSymbols, DecimalPointTurnsBetweenDotAndLocal) {
  std::unique_ptr<Symbols> s(Comma());
  char16_t text[16] = u"1.5.2";
  // Only the first point is exchanged: "1.5.2" becomes "1,5.2" and the second dot stays. The call
  // back finds that one comma and restores the text.
  AaDecimalPointToLocal(text);
  EXPECT_EQ(std::u16string(text), u"1,5.2");
  AaDecimalPointToDot(text);
  EXPECT_EQ(std::u16string(text), u"1.5.2");

  struct Case {
    const char16_t* text;
    bool converts;
    const char16_t* c;
  };
  // A conversion takes place only if the comma comes before any dot. "1.000,5" meets the dot first
  // and is refused, "1,000.5" meets the comma first and becomes "1.000.5", and "15" has nothing to
  // convert.
  const Case cases[] = {{u"1,5", true, u"1.5"},
                        {u"15", false, u""},
                        {u"1.000,5", false, u""},
                        {u"1,000.5", true, u"1.000.5"},
                        {u"-0,25e3", true, u"-0.25e3"}};
  for (const auto& c : cases) {
    char16_t dst[20] = {};
    EXPECT_EQ(AaLocalNumberToC(c.text, dst), c.converts);
    if (c.converts) {
      EXPECT_EQ(std::u16string(dst), c.c);
    }
  }
}

TEST(RoutinesNumberText, FieldsDropDecimalsUntilTheValueFits) {
  Symbols defaults;
  struct Case {
    int capacity;
    double x;
    int decimals;
    const char16_t* expect;
  };
  // Capacity 5 leaves four characters. 99.99 shows why each step must round again: "99.99" and
  // then "100.0" are both five long, so it ends as "100". 99999 fits neither as digits nor as
  // "1e+005" and becomes "#". At capacity 12 the 21 digits of 1e20 do not fit, but "1e+020" does.
  // Capacity 1 has room for the terminator alone, and decimals of -1 print 0.5 with just the
  // digits it needs.
  const Case cases[] = {
      {5, 3.14159, 2, u"3.14"},  {5, 31.4159, 2, u"31.4"},
      {5, 314.159, 2, u"314"},   {5, 99999, 2, u"#"},
      {5, -3.14159, 2, u"-3.1"}, {5, 9.999, 2, u"10.0"},
      {5, 99.99, 2, u"100"},     {5, -0.0, 2, u"-0.0"},
      {1, 3.0, 0, u""},          {2, 12.0, 0, u"#"},
      {2, 7.0, 3, u"#"},         {2, 7.0, 0, u"7"},
      {12, 1e20, 2, u"1e+020"},  {14, -1.5e300, 0, u"-1.5e+300"},
      {8, 0.5, -1, u"0.5"},      {4, 0.0, 1, u"0.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Fit(c.capacity, c.x, c.decimals), c.expect) << c.capacity << " " << c.x;
  EXPECT_EQ(Fit(0, 1.0, 0), u"<nothing>");
  // Wide fields keep every digit they have room for.
  // (1e150 as a double has 150 integer digits, 99999999999999998...)
  const std::u16string wide = Fit(1200, 1e150, 1000);
  // These 1151 characters and the terminator fit in 1200, so no decimal may be dropped.
  EXPECT_EQ(wide.size(), 150u + 1u + 1000u);
  EXPECT_EQ(wide.substr(150, 3), u".00");
  EXPECT_EQ(wide.back(), u'0');
}

TEST(RoutinesNumberText, FieldsNeverWritePastTheirCapacity) {
  Symbols defaults;
  const double values[] = {0.0,
                           -0.0,
                           9.9999,
                           -9.9999,
                           99.5,
                           999.95,
                           0.000123,
                           1e15,
                           -1e-300,
                           123456789.0,
                           1e308,
                           -1e308,
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  // The texts are not compared here; the check is the guard loop inside Fit. The sweep makes 25 x
  // 14 x 8 = 2800 calls, among them values with over 300 integer digits, infinity and NaN.
  for (int capacity = 0; capacity <= 24; ++capacity)
    for (double x : values)
      for (int decimals = -1; decimals <= 6; ++decimals) Fit(capacity, x, decimals);
}

TEST(RoutinesNumberText, IntegerFieldsFallBackToExponentOrHash) {
  Symbols defaults;
  struct Case {
    int capacity, value;
    const char16_t* expect;
  };
  // The ten digits of 2147483647 need capacity 11, so at 10 the nine characters of "2.15e+009" are
  // used. The smallest int is written as a subtraction because 2147483648 itself does not fit an
  // int.
  const Case cases[] = {
      {4, 123, u"123"},
      {4, 1234, u"#"},
      {4, -12, u"-12"},
      {4, -123, u"#"},
      {1, 0, u""},
      {2, 0, u"0"},
      {10, 2147483647, u"2.15e+009"},
      {12, -2147483647 - 1, u"-2147483648"},
      {0, 5, nullptr},
  };
  for (const auto& c : cases) {
    char16_t buf[32];
    std::fill(std::begin(buf), std::end(buf), u'~');
    AaFormatIntFit(buf, c.capacity, c.value);
    for (int i = std::max(c.capacity, 0); i < 32; ++i) ASSERT_EQ(buf[i], u'~') << c.value;
    // At capacity 0 nothing is written, not even a terminator, so the buffer must not be read as a
    // string.
    if (c.expect) {
      EXPECT_EQ(std::u16string(buf), c.expect) << c.capacity << " " << c.value;
    }
  }
  std::unique_ptr<Symbols> s(Comma());
  char16_t buf[16];
  // Integer fields have no separate local form: the exponent text takes the local point by itself.
  AaFormatIntFit(buf, 10, 2147483647);
  EXPECT_EQ(std::u16string(buf), u"2,15e+009");
}

TEST(RoutinesNumberText, FormatsFollowTheTableAndStayInsideTheCapacity) {
  Symbols defaults;
  char16_t buf[64];
  struct Case {
    int index, precision;
    double x;
    const char16_t* expect;
  };
  // Index 0 is fixed, 1 is exponent and 2 is general notation; other indexes give an empty text.
  // Precision counts decimals for the first two and significant digits for the third, so 314.15
  // with 3 becomes "314".
  const Case cases[] = {{0, 2, 3.14159, u"3.14"},
                        {1, 2, 31415.9, u"3.14e+004"},
                        {2, 3, 0.000031415, u"3.14e-005"},
                        {2, 3, 314.15, u"314"},
                        {3, 2, 1.0, u""},
                        {-1, 2, 1.0, u""}};
  for (const auto& c : cases) {
    AaFormatNumber(buf, 64, c.x, c.index, c.precision);
    EXPECT_EQ(std::u16string(buf), c.expect) << c.index;
  }
  AaFormatG(buf, 64, 0.5);
  EXPECT_EQ(std::u16string(buf), u"0.5");
  AaFormatPrecG(buf, 64, 2.0 / 3.0, 4);
  EXPECT_EQ(std::u16string(buf), u"0.6667");
  AaFormatPrecE(buf, 64, 1500, 1);
  EXPECT_EQ(std::u16string(buf), u"1.5e+003");
  // The last argument is the limit where fixed gives way to exponent notation. It is compared with
  // the magnitude: 1500 stays fixed, while -15000 is beyond 1e4 and switches.
  AaFormatFOrE(buf, 64, 1500, 1, 1e4);
  EXPECT_EQ(std::u16string(buf), u"1500.0");
  AaFormatFOrE(buf, 64, -15000, 1, 1e4);
  EXPECT_EQ(std::u16string(buf), u"-1.5e+004");

  buf[5] = u'~';
  // Unlike the fitting functions, this one cuts the text: "123456.789" becomes "1234" with neither
  // rounding nor a "#". Callers must therefore supply enough room for the whole number.
  AaFormatNumber(buf, 5, 123456.789, 0, 3);
  EXPECT_EQ(std::u16string(buf), u"1234");
  EXPECT_EQ(buf[5], u'~');
}

TEST(RoutinesNumberText, LocalTwinsWriteTheSameTextWithTheDot) {
  Symbols defaults;
  char16_t a[32], b[32];
  AaFormatNumber(a, 32, 2.5, 0, 2);
  AaFormatNumberLocal(b, 32, 2.5, 0, 2);
  EXPECT_EQ(std::u16string(a), std::u16string(b));
  AaFormatGLocal(b, 32, 2.5);
  EXPECT_EQ(std::u16string(b), u"2.5");
  EXPECT_EQ(Fit(6, 2.25, 2, true), u"2.25");
  char16_t dst[20];
  // With the dot as local point there is nothing to convert, so the answer is false even for a
  // text that has a dot.
  EXPECT_FALSE(AaLocalNumberToC(u"1.5", dst));
  EXPECT_FALSE(AaLocalNumberToC(u"15", dst));
}

TEST(RoutinesNumberText, LocalTwinsWriteTheLocalPoint) {
  std::unique_ptr<Symbols> s(Comma());
  char16_t buf[32];
  AaFormatNumberLocal(buf, 32, 2.5, 0, 2);
  EXPECT_EQ(std::u16string(buf), u"2,50");
  AaFormatPrecGLocal(buf, 32, 0.125, 3);
  EXPECT_EQ(std::u16string(buf), u"0,125");
  AaFormatPrecELocal(buf, 32, 1500, 1);
  EXPECT_EQ(std::u16string(buf), u"1,5e+003");
  AaFormatFOrELocal(buf, 32, 1.5, 1, 10);
  EXPECT_EQ(std::u16string(buf), u"1,5");
  EXPECT_EQ(Fit(5, 3.14159, 2, true), u"3,14");
  // The function without Local in its name keeps the dot even while the comma is in force.
  AaFormatNumber(buf, 32, 2.5, 0, 2);
  EXPECT_EQ(std::u16string(buf), u"2.50");
}

TEST(RoutinesNumberText, StrictParsingNeedsTheWholeText) {
  Symbols defaults;
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  };
  // Blanks are accepted before the number but not after it, and an empty text is no number.
  const Case cases[] = {{u"1.5", true, 1.5}, {u"-2e3", true, -2000}, {u"1.5x", false, 0},
                        {u"", false, 0},     {u"1,5", false, 0},     {u" 7", true, 7},
                        {u"7 ", false, 0}};
  for (const auto& c : cases) {
    // The starting value lies outside the expected results, so a parser that reports success
    // without storing a number is caught.
    double v = -99;
    EXPECT_EQ(AaParseNumberStrict(c.text, &v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
  EXPECT_DOUBLE_EQ(AaParseNumber(u"12.5kg"), 12.5);
  // The lenient parser returns 0 when no number is found, which cannot be told from a real zero.
  // Callers that need the difference must use the strict one.
  EXPECT_DOUBLE_EQ(AaParseNumber(u"kg"), 0.0);
  EXPECT_DOUBLE_EQ(AaParseNumberLocal(u"3.25"), 3.25);
}

TEST(RoutinesNumberText, LocalPointIsAcceptedWhenParsing) {
  std::unique_ptr<Symbols> s(Comma());
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{u"1,5", true, 1.5},
                        {u"1,5x", false, 0},
                        {u"", false, 0},
                        {u"1.5", true, 1.5},
                        {u"-0,25", true, -0.25},
                        // Characters past the 19 that the converted copy holds still count.
                        {u"1,00000000000000000000x", false, 0},
                        {u"1,000000000000000000001", true, 1.0}};
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(AaParseNumberStrict(c.text, &v), c.ok) << std::u16string(c.text).size();
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
    // Cleared again so that the result of the first parser cannot pass for one from the second.
    // Both have to accept the comma and the dot alike.
    v = -99;
    EXPECT_EQ(AaParseNumberLocalStrict(c.text, &v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
  EXPECT_DOUBLE_EQ(AaParseNumberLocal(u"2,25"), 2.25);
  EXPECT_DOUBLE_EQ(AaParseNumberLocal(u"2,25 m"), 2.25);
}

}  // namespace
