/*
 * Checks the string class: splitting into fields, trimming, searching, number conversion,
 * formatting, 8-bit conversion and line reading. Most tests run a table of inputs through one
 * method and compare the results as UTF-8, so that a failure prints readable text. The decimal
 * separator, the unit symbols and the C locale are shared by the whole process, so a test that
 * changes one of them has to put a harmless value back before the next test runs.
 */
#include "base/text/tstring.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "base/text/tstring_format.h"
#include "platform/text_codec.h"

namespace {

std::string U8(const CxxTString& s) {
  return PlatUtf16ToUtf8(s.Std());
}
// Null is treated as empty text, so a null pointer can be compared and printed too.
std::string U8(const char16_t* s) {
  return PlatUtf16ToUtf8(s ? s : u"");
}

// Restores the process-wide separator whatever a test did to it.
class SeparatorGuard {
 public:
  explicit SeparatorGuard(const char16_t* sep) { CxxTString::SetDecimalSeparator(sep); }
  // Sets "." and not the value found at construction, so guards don't nest: after an inner one
  // ends, the outer separator is gone.
  ~SeparatorGuard() { CxxTString::SetDecimalSeparator(u"."); }
};

// The marker -7 shows whether a "%n" conversion stored a count here.
int g_written = -7;

// Nothing checks the arguments against the format, so each one must have the type that its
// conversion reads.
CxxTString Fmt(const char16_t* format, ...) {
  CxxTString s;
  va_list ap;
  va_start(ap, format);
  s.FormatV(format, ap);
  va_end(ap);
  return s;
}

TEST(TextFields, DelimitedFieldsHonourQuotes) {
  struct Case {
    const char16_t* text;
    int32_t index;
    bool found;
    const char16_t* field;
  };
  // A delimiter inside quotes doesn't split, so field 1 of the first text is "b,c" without its
  // quotes. Blanks around the quotes are dropped and those inside are kept. Empty text still has
  // one empty field 0, and a delimiter at the end opens one more empty field.
  const Case cases[] = {
      {u"a,\"b,c\",d", 0, true, u"a"},
      {u"a,\"b,c\",d", 1, true, u"b,c"},
      {u"a,\"b,c\",d", 2, true, u"d"},
      {u"a,\"b,c\",d", 3, false, u""},
      {u"", 0, true, u""},
      {u"", 1, false, u""},
      {u"x,  \" in side \"  ,y", 1, true, u" in side "},
      {u"x,ab\"c,y", 1, true, u"ab\"c,y"},  // a lone quote runs to the end and stays
      {u"a,,b", 1, true, u""},
      {u"a,b,", 2, true, u""},
  };
  for (const auto& c : cases) {
    // Starts with other text to show that the output is emptied when the field isn't found.
    CxxTString out(u"previous");
    EXPECT_EQ(CxxTString(c.text).GetField(out, u',', c.index), c.found) << U8(c.text) << c.index;
    EXPECT_EQ(U8(out), U8(c.field)) << U8(c.text) << " field " << c.index;
  }
}

TEST(TextFields, SplitKeepsQuotesAndSpaces) {
  CxxTString out;
  // Unlike GetField, SplitField returns the raw piece between the delimiters, with its quotes and
  // blanks.
  EXPECT_TRUE(CxxTString(u"a, \"b\" ,c").SplitField(out, u',', 1));
  EXPECT_EQ(U8(out), " \"b\" ");
}

TEST(TextFields, QuoteNeverMatchesAsDelimiter) {
  size_t pos = 0;
  EXPECT_FALSE(CxxTString(u"a\"b\"c").FindDelimiter(u'"', pos));
  // On failure the position ends at the length of the text, which is 5 here.
  EXPECT_EQ(pos, 5u);
}

TEST(TextFields, WhiteSpaceFields) {
  struct Case {
    const char16_t* text;
    int32_t index;
    bool found;
    const char16_t* field;
  };
  // A run of blanks counts as one separator, so "two" is field 1 after three spaces. Quoted text
  // stays whole.
  const Case cases[] = {
      {u"one two", 0, true, u"one"},
      {u"one   two", 1, true, u"two"},
      {u"one \"t w o\" three", 1, true, u"t w o"},
      {u"one \"t w o\" three", 2, true, u"three"},
      {u"one two", 2, false, u""},
      {u"   ", 1, false, u""},
  };
  for (const auto& c : cases) {
    CxxTString out;
    EXPECT_EQ(CxxTString(c.text).GetFieldWS(out, c.index), c.found) << U8(c.text) << c.index;
    EXPECT_EQ(U8(out), U8(c.field)) << U8(c.text) << c.index;
  }
}

TEST(TextFields, UnquoteRemovesFirstAndLastQuoteAtDepthOne) {
  struct Case {
    const char16_t* text;
    bool result;
    const char16_t* after;
  };
  // The pair needn't stand at the ends: a"b"c becomes abc. A single quote without a partner gives
  // false and leaves the text alone. In the last case all six quotes go, the doubled ones
  // included.
  const Case cases[] = {
      {u"plain", true, u"plain"}, {u"\"quoted\"", true, u"quoted"},
      {u"a\"b\"c", true, u"abc"}, {u"single\"", false, u"single\""},
      {u"\"\"", true, u""},       {u"\"say \"\"hi\"\"\"", true, u"say hi"},
  };
  for (const auto& c : cases) {
    CxxTString s(c.text);
    EXPECT_EQ(s.Unquote(1), c.result) << U8(c.text);
    EXPECT_EQ(U8(s), U8(c.after)) << U8(c.text);
  }
}

TEST(TextFields, FieldIndexAndContainedField) {
  // The object is the text looked for and the argument is the list. The last parameter true
  // ignores case.
  EXPECT_EQ(CxxTString(u"Beta").FindFieldIndex(u"alpha,beta,gamma", u',', true), 1);
  EXPECT_EQ(CxxTString(u"Beta").FindFieldIndex(u"alpha,beta,gamma", u',', false), -1);
  EXPECT_EQ(CxxTString(u"gamma").FindFieldIndex(u"alpha,beta,gamma", u',', false), 2);
  // Here the search runs the other way: the fields of the list are looked for inside the object.
  EXPECT_EQ(CxxTString(u"the GAMMA ray").FindFieldContained(u"alpha,gamma", u',', true), 1);
  EXPECT_EQ(CxxTString(u"the GAMMA ray").FindFieldContained(u"alpha,gamma", u',', false), -1);
}

TEST(TextTrim, TrimsAndKeepsLineEnds) {
  struct Case {
    const char16_t* text;
    const char16_t* left;
    const char16_t* right;
    const char16_t* leftEol;
    const char16_t* rightEol;
  };
  // Text made only of blanks is left unchanged by all four methods. The variants that keep line
  // ends stop at the first CR or LF they meet, so "x \n\t " loses its tail only as far as the line
  // feed.
  const Case cases[] = {
      {u"  a b  ", u"a b  ", u"  a b", u"a b  ", u"  a b"},
      {u"   ", u"   ", u"   ", u"   ", u"   "},
      {u"\t\r\n x", u"x", u"\t\r\n x", u"\r\n x", u"\t\r\n x"},
      {u"x \n\t ", u"x \n\t ", u"x", u"x \n\t ", u"x \n"},
      {u"", u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    CxxTString a(c.text), b(c.text), d(c.text), e(c.text);
    a.TrimLeft();
    b.TrimRight();
    d.TrimLeftKeepEol();
    e.TrimRightKeepEol();
    EXPECT_EQ(U8(a), U8(c.left)) << U8(c.text);
    EXPECT_EQ(U8(b), U8(c.right)) << U8(c.text);
    EXPECT_EQ(U8(d), U8(c.leftEol)) << U8(c.text);
    EXPECT_EQ(U8(e), U8(c.rightEol)) << U8(c.text);
  }
}

TEST(TextTrim, ControlCharactersBecomeSpaces) {
  // The literal is split because the 'c' would otherwise be read as part of \x01. Each control
  // character gives one space, U+0085 included.
  CxxTString s(
      u"a\tb\x01"
      u"c\u0085d");
  s.ReplaceControlChars();
  EXPECT_EQ(U8(s), "a b c d");
}

TEST(TextSearch, CompareNoCaseFoldsOnlyAsciiLetters) {
  EXPECT_EQ(CxxTString(u"Hello").CompareNoCase(u"hELLO"), 0);
  EXPECT_LT(CxxTString(u"abc").CompareNoCase(u"ABD"), 0);
  EXPECT_GT(CxxTString(u"abcd").CompareNoCase(u"ABC"), 0);
  // Letters outside ASCII are compared as they are, so upper and lower case E with an acute accent
  // stay different.
  EXPECT_NE(CxxTString(u"\u00C9").CompareNoCase(u"\u00E9"), 0);
  EXPECT_TRUE(CxxTString(u"Some Text").ContainsNoCase(u"me te"));
  EXPECT_FALSE(CxxTString(u"Some Text").Contains(u"me te"));
}

TEST(TextSearch, ReplaceContinuesAfterTheReplacement) {
  struct Case {
    const char16_t* text;
    const char16_t* search;
    const char16_t* with;
    const char16_t* result;
  };
  // The search goes on behind the inserted text. With "a" replaced by "aa", "aXa" gives "aaXaa"
  // and the new letters aren't matched again. An empty search text changes nothing.
  const Case cases[] = {
      {u"aXa", u"a", u"aa", u"aaXaa"},
      {u"abc", u"", u"z", u"abc"},
      {u"aaaa", u"aa", u"b", u"bb"},
      {u"x.y.z", u".", u"", u"xyz"},
  };
  for (const auto& c : cases) {
    CxxTString s(c.text);
    s.Replace(c.search, c.with);
    EXPECT_EQ(U8(s), U8(c.result)) << U8(c.text);
  }
  const char16_t text[] = u"find the needle";
  // The result points into the searched text itself, 9 characters in, behind "find the ".
  EXPECT_EQ(CxxFindText(text, u"needle"), text + 9);
  EXPECT_EQ(CxxFindText(text, u"pin"), nullptr);
}

TEST(TextNumbers, SetDoubleKeepsWithinNineteenCharacters) {
  SeparatorGuard comma(u",");
  struct Case {
    double value;
    int32_t decimals;
    const char* text;
  };
  // Decimals are given up until the text fits 19 characters. 123456789012 with 10 decimals would
  // need 23, so 6 remain: 12 + 1 + 6 = 19. 1e17 has 18 digits and no room for a point and a
  // decimal. 1e300 doesn't fit even without decimals and takes the exponent form. With -1 as the
  // number of decimals, both thirds come out 15 characters long, sign and separator included.
  const Case cases[] = {
      {3.14159, 2, "3,14"},
      {1e17, 2, "100000000000000000"},
      {-2.5, 1, "-2,5"},
      {1234.5678, 0, "1235"},
      {1.0 / 3.0, -1, "0,3333333333333"},
      {-1.0 / 3.0, -1, "-0,333333333333"},
      {1e300, 2, "1e+300"},
      {123456789012.0, 10, "123456789012,000000"},
  };
  for (const auto& c : cases) {
    CxxTString s;
    s.SetDouble(c.value, c.decimals);
    EXPECT_EQ(U8(s), c.text) << c.value << " " << c.decimals;
  }
  CxxTString plain;
  // The plain variant writes "." although the guard has set a comma.
  plain.SetDoublePlain(3.14159, 2);
  EXPECT_EQ(U8(plain), "3.14");
  CxxTString nan;
  nan.SetDoublePlain(std::nan(""), 2);
  EXPECT_EQ(U8(nan).find('.'), std::string::npos);  // a NaN never fits, so "%g"
}

TEST(TextNumbers, ExtremeDecimalsAndWidthsStayBounded) {
  CxxTString s;
  s.SetDoublePlain(1.0, 2147483647);
  EXPECT_EQ(U8(s), "1.00000000000000000");
  s.SetDoublePlain(0.0, 2147483647);
  // 343 characters are "0." and 341 decimals, so 19 is no upper bound for a zero.
  EXPECT_EQ(s.GetLength(), 343u);  // fits at 10^-323, the smallest power above 0
  CxxTString unchanged(u"same");
  // A negative width, even the smallest int, leaves the text as it was.
  unchanged.SetIntFitted(5, -2147483647 - 1);
  EXPECT_EQ(U8(unchanged), "same");
  unchanged.SetIntFitted(-5, 2147483647);
  EXPECT_EQ(U8(unchanged), "-5");
}

TEST(TextNumbers, FixedOrExponent) {
  struct Case {
    double value;
    int32_t decimals;
    double limit;
    const char* text;
  };
  // 12345 is above the limit of 1000, so it is written with an exponent and 2 decimals. The other
  // two values are below it in size and keep the fixed form.
  const Case cases[] = {
      {12.5, 1, 1000, "12.5"},
      {12345.0, 2, 1000, "1.23e+004"},
      {-0.001, 3, 1000, "-0.001"},
  };
  for (const auto& c : cases) {
    CxxTString s;
    s.SetDoubleFixedOrExpPlain(c.value, c.decimals, c.limit);
    EXPECT_EQ(U8(s), c.text) << c.value;
  }
}

TEST(TextNumbers, IntFittedIntoItsRoom) {
  struct Case {
    int32_t value;
    int32_t width;
    const char* text;
  };
  // The text may have at most one character less than the width. 12345 fits in 6, but 123456
  // doesn't, and its shortest exponent form 1e+005 also needs six, so "#" appears. 123456789 in 9
  // has room for the eight characters of "1.2e+008". A width of 1 leaves no room, so the text
  // becomes empty.
  const Case cases[] = {
      {12345, 6, "12345"},
      {123456, 6, "#"},
      {123456789, 9, "1.2e+008"},
      {-12345, 7, "-12345"},
      {-123456, 7, "#"},
      {5, 1, ""},
      {-2147483647 - 1, 12, "-2147483648"},
  };
  for (const auto& c : cases) {
    CxxTString s(u"before");
    s.SetIntFitted(c.value, c.width);
    EXPECT_EQ(U8(s), c.text) << c.value << " in " << c.width;
  }
  CxxTString unchanged(u"before");
  unchanged.SetIntFitted(5, 0);
  EXPECT_EQ(U8(unchanged), "before");
}

TEST(TextNumbers, ParsingIsStrict) {
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  };
  // Blanks are allowed before the number, U+00A0 included, but nothing may follow it.
  const Case cases[] = {
      {u"  2.5", true, 2.5}, {u"2.5 ", false, 0}, {u"", false, 0},       {u"-1e3", true, -1000},
      {u"2,5", false, 0},    {u"abc", false, 0},  {u"\u00A02", true, 2},
  };
  for (const auto& c : cases) {
    // The marker -99 shows that a failed conversion leaves the output untouched.
    double out = -99;
    EXPECT_EQ(CxxTString(c.text).ToDouble(out), c.ok) << U8(c.text);
    EXPECT_EQ(out, c.ok ? c.value : -99) << U8(c.text);
  }
  // GetDouble is lenient: it takes the number at the start, ignores the rest, and gives 0 when
  // there is none.
  EXPECT_EQ(CxxTString(u"12.5kg").GetDouble(), 12.5);
  EXPECT_EQ(CxxTString(u"kg").GetDouble(), 0);
}

TEST(TextNumbers, LocaleParsingUsesTheSeparator) {
  SeparatorGuard comma(u",");
  double out = 0;
  EXPECT_TRUE(CxxTString(u"2,5").ToDoubleLocale(out));
  EXPECT_EQ(out, 2.5);
  EXPECT_EQ(CxxTString(u"3,25x").GetDoubleLocale(), 3.25);
  CxxTString copy;
  EXPECT_FALSE(copy.AssignWithPoint(CxxTString(u"1.000,5")));  // a point before the comma
  EXPECT_TRUE(copy.AssignWithPoint(CxxTString(u"1,5")));
  EXPECT_EQ(U8(copy), "1.5");
  EXPECT_TRUE(CxxTString::HasLocalDecimal());
  EXPECT_EQ(CxxTString::GetDecimalChar(), u',');
}

TEST(TextNumbers, LocaliseOnlyWithALocalSeparator) {
  CxxTString s(u"1.5");
  // While the separator is still ".", localising changes nothing. The same call turns the point
  // into a comma once the guard is in place.
  s.LocaliseDecimal();
  EXPECT_EQ(U8(s), "1.5");
  SeparatorGuard comma(u",");
  s.LocaliseDecimal();
  EXPECT_EQ(U8(s), "1,5");
  s.DelocaliseDecimal();
  EXPECT_EQ(U8(s), "1.5");
}

TEST(TextSymbols, UnitSymbolsHoldElevenCharacters) {
  EXPECT_EQ(U8(CxxTString(CxxTString::GetUnitSymbol(CxxTString::kUnitDegree))), "\u00B0");
  EXPECT_EQ(U8(CxxTString(CxxTString::GetUnitSymbol(CxxTString::kUnitDegreeWord))), "degrees ");
  // A symbol is cut to 11 characters, so the last five of these 16 are lost.
  CxxTString::SetUnitSymbol(CxxTString::kUnitSquaredPlain, u"0123456789ABCDEF");
  EXPECT_EQ(U8(CxxTString(CxxTString::GetUnitSymbol(CxxTString::kUnitSquaredPlain))),
            "0123456789A");
  // The symbols are static state that outlives the test, so the long value is replaced.
  CxxTString::SetUnitSymbol(CxxTString::kUnitSquaredPlain, u"2");
  EXPECT_EQ(CxxTString::GetNoCharacter(), 0xFFFFu);
  EXPECT_EQ(CxxTString::GetNoPosition(), -1);
}

TEST(TextFormat, WindowsConventions) {
  struct Case {
    CxxTString got;
    const char* want;
  };
  const char16_t wide[] = u"w\u00E9de";
  // In this wide format "%s" reads 16-bit text, while "%hs" and "%S" read 8-bit text. "%ld" is
  // given a plain int, since a long has 32 bits on Windows. Exponents have at least three digits,
  // so 1.5e9 prints as 1.500000e+009. A negative precision passed through "*" counts as none
  // given, which leaves the usual six decimals.
  const Case cases[] = {
      {Fmt(u"%s|%5s|%-5s|%.2s", wide, u"ab", u"ab", u"abc"), "w\u00E9de|   ab|ab   |ab"},
      {Fmt(u"%hs %S", "narrow", "\xE9t\xE9"), "narrow \u00E9t\u00E9"},
      {Fmt(u"%d %ld %i %u", -5, -6, 7, 4294967295u), "-5 -6 7 4294967295"},
      {Fmt(u"%05d|%-4d|%+d|% d|%.3d", 42, 7, 3, 4, 5), "00042|7   |+3| 4|005"},
      {Fmt(u"%x %X %#x %o %#o", 255u, 255u, 255u, 8u, 8u), "ff FF 0xff 10 010"},
      {Fmt(u"%lld %I64d %llu", -9000000000LL, 9000000000LL, 18446744073709551615ULL),
       "-9000000000 9000000000 18446744073709551615"},
      {Fmt(u"%zu", static_cast<size_t>(12)), "12"},
      {Fmt(u"%e", 1.5e9), "1.500000e+009"},
      {Fmt(u"%.1e", 1.2e-5), "1.2e-005"},
      {Fmt(u"%E", 1e100), "1.000000E+100"},
      {Fmt(u"%g %g %g", 1e10, 0.0001, 123456.0), "1e+010 0.0001 123456"},
      {Fmt(u"%.2f %8.3f %-8.1f|", 3.14159, 2.5, 1.0), "3.14    2.500 1.0     |"},
      {Fmt(u"%012.3e", -1.5), "-01.500e+000"},
      {Fmt(u"%c%c", u'A', 0x263A), "A\u263A"},
      {Fmt(u"%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 0.26), "   1|2  |0.3"},
      {Fmt(u"100%%"), "100%"},
      {Fmt(u"%s", static_cast<const char16_t*>(nullptr)), "(null)"},
      {Fmt(u"%.*f", -1, 1.5), "1.500000"},
      {Fmt(u"a%nb|%d", &g_written, 3), "ab|3"},  // "%n" writes nothing
      {Fmt(u"%y|%d", 5), "%y|5"},                // unknown conversions stay as written
  };
  for (const auto& c : cases) EXPECT_EQ(U8(c.got), c.want);
}

TEST(TextFormat, PercentNNeverWrites) {
  Fmt(u"%n", &g_written);
  EXPECT_EQ(g_written, -7);
}

TEST(TextFormat, IgnoresTheProcessLocale) {
  // The toolkit sets the user's locale; numbers keep "." whatever it is.
  std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  const char* comma = nullptr;
  // The same locale may be installed under different spellings, so several are tried. A failed
  // setlocale changes nothing, which is why the skip below needs no restoring.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = name;
      break;
    }
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
  std::string got = U8(Fmt(u"%.1f %g", 2.5, 0.25));
  double parsed = 0;
  bool ok = CxxTString(u"1.5").ToDouble(parsed);
  // Both results are taken while the comma locale is active, and the locale is put back before
  // anything is compared.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(got, "2.5 0.25");
  EXPECT_TRUE(ok);
  EXPECT_EQ(parsed, 1.5);
}

TEST(TextFormat, CutsAt1023Characters) {
  std::u16string big(2000, u'x');
  CxxTString s;
  s.Format(u"%s", big.c_str());
  EXPECT_EQ(s.GetLength(), 1023u);
  s.Format(u"%2000d", 7);
  // Width and precision are bound by the same limit as inserted text.
  EXPECT_EQ(s.GetLength(), 1023u);
  s.Format(u"%.5000f", 1.0);
  EXPECT_EQ(s.GetLength(), 1023u);
  EXPECT_EQ(U8(s).substr(0, 4), "1.00");
  // A huge width from the arguments does not loop or allocate beyond the limit.
  s.Format(u"%*d", 2000000000, 1);
  EXPECT_EQ(s.GetLength(), 1023u);
  CxxTString appended(u"ab");
  appended.AppendFormat(u"%s", big.c_str());
  // The limit holds for the formatted part alone: 2 characters already there and 1023 new ones
  // make 1025.
  EXPECT_EQ(appended.GetLength(), 1025u);
}

TEST(TextFormat, FormatMayReadItsOwnText) {
  CxxTString s(u"self");
  // The argument points into the string being assigned, so the result has to be complete before
  // the old text is overwritten.
  s.Format(u"[%s]", s.c_str());
  EXPECT_EQ(U8(s), "[self]");
}

TEST(TextConvert, EightBitConversions) {
  CxxTString s(u"keep");
  // Assigning empty 8-bit text keeps the old content, while constructing from it gives an empty
  // string.
  s.AssignMultiByte("");
  EXPECT_EQ(U8(s), "keep");
  s.AssignMultiByte("caf\xE9");
  EXPECT_EQ(U8(s), "caf\u00E9");
  CxxTString empty("");
  EXPECT_TRUE(empty.IsEmpty());
  s.AssignUtf8("\xE2\x82\xAC");
  EXPECT_EQ(s.Std(), u"\u20AC");
  s.AssignAnsi("\x80");
  EXPECT_EQ(s.Std(), u"\u20AC");
  s.AssignCodePage("\x80", 0);
  EXPECT_EQ(s.Std(), u"\u20AC");
  s.AssignCodePage("\xE2\x82\xAC", 65001);
  EXPECT_EQ(s.Std(), u"\u20AC");
  // The byte 80 depends on the code page: U+20AC in the ANSI one above, U+00C7 in 437.
  s.AssignCodePage("\x80", 437);
  EXPECT_EQ(s.Std(), u"\u00C7");
  // An unknown code page empties the text instead of keeping the old one.
  s.AssignCodePage("x", 99999);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(TextConvert, NarrowBuffersEmptyWhenTooSmall) {
  CxxTString s(u"\u20ACuro");
  char buffer[8];
  // The text needs 4 bytes and a terminator in the ANSI code page, so a buffer of 4 is too small.
  // In UTF-8 it needs 3 + 3 + 1 = 7, which fits 8 but not 6. A short buffer gets an empty string,
  // never a cut one.
  EXPECT_STREQ(s.ToNarrow(buffer, sizeof buffer), "\x80uro");
  EXPECT_STREQ(s.ToNarrow(buffer, 4), "");
  EXPECT_STREQ(s.ToUtf8(buffer, sizeof buffer), "\xE2\x82\xACuro");
  EXPECT_STREQ(s.ToUtf8(buffer, 6), "");
  // The whole text converts, also where UTF-8 needs three bytes a unit.
  std::u16string cjk(50, u'\u6F22');
  EXPECT_EQ(CxxTString(cjk).ToStdStringUtf8().size(), 150u);
  EXPECT_EQ(s.ToStdString(), "\x80uro");
}

TEST(TextLines, ReadsCrLfAndCrAndLf) {
  CxxTStringStream stream(u"x\r\ny\rz");
  CxxTString line;
  EXPECT_TRUE(CxxStreamReadLine(stream, line));
  EXPECT_EQ(U8(line), "x");
  EXPECT_TRUE(CxxStreamReadLine(stream, line));
  EXPECT_EQ(U8(line), "y");
  // False means that the stream ended before a line end, not that nothing was read: "z" is still
  // delivered. A loop that tests only the result would lose a last line like this one.
  EXPECT_FALSE(CxxStreamReadLine(stream, line));
  EXPECT_EQ(U8(line), "z");
  EXPECT_FALSE(CxxStreamReadLine(stream, line));
  EXPECT_TRUE(line.IsEmpty());
}

TEST(TextLines, UFFFFEndsALine) {
  CxxTStringStream stream(std::u16string(u"ab\uFFFFcd\n"));
  CxxTString line;
  // The unit U+FFFF ends the line, and reading goes on behind it with the next call.
  EXPECT_TRUE(CxxStreamReadLine(stream, line));
  EXPECT_EQ(U8(line), "ab");
  EXPECT_TRUE(CxxStreamReadLine(stream, line));
  EXPECT_EQ(U8(line), "cd");
}

TEST(TextLines, NarrowLinesWidenBytesUnsigned) {
  CxxStringStream stream("caf\xE9\nend");
  CxxTString line;
  EXPECT_TRUE(CxxStreamReadLineNarrow(stream, line));
  // As a signed char the byte E9 is negative and would widen to U+FFE9, so it has to pass through
  // an unsigned type first.
  EXPECT_EQ(line.Std(), u"caf\u00E9");
  EXPECT_FALSE(CxxStreamReadLineNarrow(stream, line));
  EXPECT_EQ(U8(line), "end");
}

TEST(TextType, ValueSemantics) {
  CxxTString a(u"one");
  CxxTString b = a;
  // Changing the copy must not reach the original, which still reads "one" below.
  b += u" two";
  b += u'!';
  EXPECT_EQ(U8(a), "one");
  EXPECT_EQ(U8(b), "one two!");
  EXPECT_TRUE(a == u"one");
  EXPECT_EQ(U8(a + b), "oneone two!");
  // A null pointer is accepted and gives an empty string.
  CxxTString n(static_cast<const char16_t*>(nullptr));
  EXPECT_TRUE(n.IsEmpty());
}

}  // namespace
