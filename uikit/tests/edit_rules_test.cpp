// The rules behind the dialogs' edits and spins, without a window: which characters each
// kind of edit takes, the power edit's tens, the line step a spin's click becomes, and the
// numbers the edits and the data exchange read and write.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "uikit/dialog/dialog_numbers.h"
#include "uikit/edit/char_filter.h"
#include "uikit/edit/edit_rules.h"

namespace {

// Runs the number and character rules over tables of cases, with no control involved. Each test
// calls one or two plain functions per row and compares the result with the row's expected value.
// The decimal separator is static state that the number functions consult, so the tests that need
// a comma set it through a guard, and their point cases come before that guard. The guard's end
// puts the point back for whatever test runs next.
struct SeparatorGuard {
  explicit SeparatorGuard(const char16_t* separator) {
    CxxTString::SetDecimalSeparator(separator);
  }
  // Puts back the point, not the separator that was there before, so a guard inside another
  // guard's scope would end the outer one's setting too early.
  ~SeparatorGuard() { CxxTString::SetDecimalSeparator(u"."); }
};

std::string Utf8(const CxxTString& text) { return text.ToStdStringUtf8(); }

TEST(CharFilter, EachEditKindTakesItsCharacters) {
  struct Kind {
    const char* name;
    uint16_t mask;
    const char16_t* extra;
    // The characters of `probe` it takes, as '1' or '0' per character.
    const char* takes;
  };
  // Digit, plus, minus, point, e, E, x, comma, space, Backspace, Ctrl+V.
  const char32_t probe[] = {U'7', U'+', U'-', U'.', U'e', U'E', U'x', U',', U' ', 0x08, 0x16};
  // Position n of `takes` answers for character n of `probe`. In "11111100011" the digit, both
  // signs, the point, e and E pass, x, comma and space do not, and Backspace and Ctrl+V do. The
  // rows also show the mask's bits at work: 0x0001 admits digits, 0x0004 other printable
  // characters and 0x8000 the extras, while a mask of 0 stops even the control characters.
  const Kind kinds[] = {
      {"a new edit takes nothing, not even Backspace", 0, u"", "00000000000"},
      {"signed real mode", 0x8001, u"+-.eE", "11111100011"},
      {"unsigned real mode", 0x8001, u".eE", "10011100011"},
      {"value edit without a partner", 0x8001, u"+-.", "11110000011"},
      {"power edit", 0x0001, u"", "10000000011"},
      {"on/off partner: 0 and 1 only", 0x8000, u"01", "00000000011"},
      {"other printable characters only", 0x0004, u"", "01110001111"},
      {"digits, letters and extras", 0x8003, u"+", "11001110011"},
  };
  for (const Kind& k : kinds) {
    std::string got;
    for (char32_t ch : probe) got += CaaCharAccepted(k.mask, k.extra, ch) ? '1' : '0';
    EXPECT_EQ(got, k.takes) << k.name;
  }
  // The probe's only digit is 7, so the two digits that matter to this kind are tried here. '1'
  // passes as an extra, since the mask lacks the digit bit.
  EXPECT_TRUE(CaaCharAccepted(0x8000, u"01", U'1'));
  EXPECT_FALSE(CaaCharAccepted(0x8000, u"01", U'2'));
}

TEST(CharFilter, ClassesFollowUnicodeNotTheCLocale) {
  struct Case {
    char32_t ch;
    uint16_t bits;
  };
  const Case cases[] = {
      {U'5', CaaCharDigit},      {0x0663, CaaCharDigit},  // Arabic-Indic three
      {U'q', CaaCharLetter},     {0x00E9, CaaCharLetter},  // e acute
      {0x03A9, CaaCharLetter},   {U'%', CaaCharOther},     // Omega
      {0x00B0, CaaCharOther},    {0x1F600, CaaCharOther},  // degree, a face beyond 16 bits
      {U'\t', CaaCharControl},   {0x7F, CaaCharControl},   {0x200B, CaaCharControl},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CaaCharClass(c.ch, u""), c.bits) << std::hex << static_cast<uint32_t>(c.ch);
  // Being an extra adds a bit to the character's own class and does not replace it, so either bit
  // in a mask can let it in.
  EXPECT_EQ(CaaCharClass(U'e', u"eE"), CaaCharLetter | CaaCharExtra);
  // The extras are 16-bit text, where U+1F600 is the pair D83D DE00. The pair has to be joined
  // before comparing, or the lone half tested next would match as well.
  EXPECT_EQ(CaaCharClass(0x1F600, u"a\U0001F600"), CaaCharOther | CaaCharExtra)
      << "an extra beyond 16 bits is matched whole";
  EXPECT_EQ(CaaCharClass(0xD83D, u"\U0001F600"), CaaCharControl)
      << "half of it is not";
}

TEST(PowerEdit, StepsGoByTensAndStayWithinZeroToAHundred) {
  struct Case {
    int value, step, out;
  };
  // A value between tens goes to the neighbouring ten: 37 becomes 40 or 30. The limits apply to
  // the result and not to the starting value: 150 stepped down gives 100, where limiting it to 100
  // first would have given 90.
  const Case cases[] = {
      {37, 1, 40},  {37, -1, 30}, {40, 1, 50},   {40, -1, 30}, {100, 1, 100}, {0, -1, 0},
      {95, 1, 100}, {5, -1, 0},   {99, 1, 100},  {1, 1, 10},   {105, 1, 100}, {150, -1, 100},
      {-5, 1, 10},  {-5, -1, 0},  {-20, -1, 0},  {10, 3, 40},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CucStepPower(c.value, c.step), c.out) << c.value << " by " << c.step;
}

TEST(SpinSteps, AThumbMessageIsFollowedByALineInTheDirectionOfTheLastDelta) {
  EXPECT_EQ(CaaSpinLineCode(-1), SB_LINEUP) << "the up arrow";
  EXPECT_EQ(CaaSpinLineCode(1), SB_LINEDOWN) << "the down arrow";
  EXPECT_EQ(CaaSpinLineCode(0), SB_LINEDOWN);
  // The sign turns over on the way: a delta of -1 becomes SB_LINEUP, which is a step of +1, so the
  // up arrow raises the value.
  EXPECT_EQ(CaaLineStep(SB_LINEUP), 1);
  EXPECT_EQ(CaaLineStep(SB_LINEDOWN), -1);
  for (int code : {SB_PAGEUP, SB_PAGEDOWN, SB_THUMBPOSITION, SB_THUMBTRACK, SB_ENDSCROLL})
    EXPECT_EQ(CaaLineStep(code), 0) << "code " << code << " steps nothing";
}

TEST(EditNumbers, IntegersAreReadUpToTheFirstOtherCharacter) {
  struct Case {
    const char16_t* text;
    int value;
  };
  // Numbers too large for an int stop at its limits. A sign must touch its digits, so "- 3" gives
  // 0, the same answer as for an empty text.
  const Case cases[] = {{u"12abc", 12},       {u"", 0},          {u"abc", 0},
                        {u"  -7", -7},        {u"+3", 3},        {u"4 5", 4},
                        {u"99999999999", INT_MAX}, {u"-99999999999", INT_MIN}, {u"- 3", 0}};
  for (const Case& c : cases) EXPECT_EQ(CaaTextToInt(c.text), c.value) << Utf8(c.text);
}

TEST(EditNumbers, AnEditReadsNumbersWithTheUsersSeparatorAndZeroForAnythingElse) {
  EXPECT_DOUBLE_EQ(CaaTextToDoubleLocale(u"1.5e-3"), 0.0015);
  // Unlike the integer reader, which gets 12 from this text, this one wants the whole text to be a
  // number.
  EXPECT_DOUBLE_EQ(CaaTextToDoubleLocale(u"12abc"), 0.0);
  EXPECT_DOUBLE_EQ(CaaTextToDoubleLocale(u""), 0.0);
  SeparatorGuard comma(u",");
  EXPECT_DOUBLE_EQ(CaaTextToDoubleLocale(u"0,5"), 0.5);
  EXPECT_DOUBLE_EQ(CaaTextToDoubleLocale(u"-2,25"), -2.25);
}

TEST(DialogNumbers, GFormatWritesTheUsersSeparatorAndThreeExponentDigits) {
  struct Case {
    double x;
    const char* dot;
    const char* comma;
  };
  // Six significant digits are kept, so 1234567 is written as 1.23457e+006. The exponent is padded
  // to three digits, where printf's %g would stop at two on most platforms.
  const Case cases[] = {{0.5, "0.5", "0,5"},          {1e20, "1e+020", "1e+020"},
                        {-2.25, "-2.25", "-2,25"},    {1234567, "1.23457e+006", "1,23457e+006"},
                        {0.0001, "0.0001", "0,0001"}, {3, "3", "3"}};
  for (const Case& c : cases) {
    CxxTString text;
    CaaFormatG(text, c.x);
    EXPECT_EQ(Utf8(text), c.dot);
  }
  SeparatorGuard comma(u",");
  for (const Case& c : cases) {
    CxxTString text;
    CaaFormatG(text, c.x);
    EXPECT_EQ(Utf8(text), c.comma);
  }
}

TEST(DialogNumbers, OnlyAWholeFiniteNumberIsRead) {
  struct Case {
    const char16_t* text;
    bool ok;
    double x;
  };
  const Case cases[] = {{u"2.5", true, 2.5},   {u"  2.5  ", true, 2.5}, {u"-1e3", true, -1000},
                        {u"", false, 0},       {u"   ", false, 0},      {u"abc", false, 0},
                        {u"2.5x", false, 0},   {u"2,5", false, 0},      {u"1e400", false, 0},
                        {u"nan", false, 0},    {u"inf", false, 0},      {u"2.5.1", false, 0}};
  for (const Case& c : cases) {
    // 77 is no row's expected value, so a failed read that wrote anything at all would show.
    double x = 77;
    EXPECT_EQ(CaaReadNumber(c.text, x), c.ok) << Utf8(c.text);
    EXPECT_DOUBLE_EQ(x, c.ok ? c.x : 77) << "a text that is no number leaves the value";
  }
  float f = 1;
  EXPECT_TRUE(CaaReadFloat(u"3e38", f));
  EXPECT_FLOAT_EQ(f, 3e38f);
  // 1e39 fits a double but not a float, whose limit is about 3.4e38. The value read just before
  // must survive the refusal.
  EXPECT_FALSE(CaaReadFloat(u"1e39", f)) << "beyond a float";
  EXPECT_FLOAT_EQ(f, 3e38f);
  SeparatorGuard comma(u",");
  double x = 0;
  // The same text was refused in the table above, while the point was the separator.
  EXPECT_TRUE(CaaReadNumber(u"2,5", x));
  EXPECT_DOUBLE_EQ(x, 2.5);
}

}  // namespace
