/*
 * Pins down the numbering of input codes: their short names, the pins behind the motor ports, the
 * grouping of pins and the split of pin modes into input and output. The tables are written out by
 * hand here, so a change of numbering in the link shows up as a mismatch.
 */
#include "link/port_codes.h"

#include <gtest/gtest.h>

#include <string>

TEST(PortCodes, ShortNamesOfEveryCode) {
  // The index is the code, and a code is not always the number in its name: code 17 is named "19"
  // and code 19 is named "17".
  const char16_t* expected[48] = {
      u"0",  u"1",  u"2",   u"3",     u"4",   u"5",    u"6",    u"7",    u"8",  u"9",  u"10", u"11",
      u"12", u"13", u"14",  u"15",    u"16",  u"19",   u"20",   u"17",   u"18", u"21", u"22", u"A",
      u"B",  u"AT", u"AX",  u"AY",    u"AZ",  u"AP",   u"AR",   u"MX",   u"MY", u"MZ", u"C",  u"T",
      u"L",  u"3V", u"GND", u"12+16", u"0+8", u"1+12", u"8+12", u"0+16", u"G",  u"TX", u"RX", u"?"};
  for (int code = 0; code < 48; ++code)
    EXPECT_EQ(std::u16string(CmbInputCodeName(code)), expected[code]) << code;
  EXPECT_EQ(std::u16string(CmbInputCodeName(48)), u"?");
  EXPECT_EQ(std::u16string(CmbInputCodeName(-1)), u"?");
}

TEST(PortCodes, MotorPortsArePairsOfPins) {
  struct Case {
    int code, a, b;
  };
  // Codes 39 to 43 are the pairs, first pin first; the neighbours 38 and 44 give 47 for both pins.
  const Case cases[] = {{39, 12, 16}, {40, 0, 8},   {41, 1, 12},  {42, 8, 12},
                        {43, 0, 16},  {38, 47, 47}, {44, 47, 47}, {0, 47, 47}};
  for (const auto& c : cases) {
    EXPECT_EQ(CmbMotorPinA(c.code), c.a) << c.code;
    EXPECT_EQ(CmbMotorPinB(c.code), c.b) << c.code;
  }
}

TEST(PortCodes, PinGroupTable) {
  // Only the first group fills seven slots; -1 marks the empty last slot of the others. Pin 11 is
  // group 0, slot 4, and must map back to both.
  const int groups[3][7] = {
      {0, 1, 2, 5, 11, 8, 12}, {3, 4, 6, 7, 9, 10, -1}, {13, 14, 15, 16, 17, 18, -1}};
  for (int g = 0; g < 3; ++g)
    for (int s = 0; s < 7; ++s) {
      EXPECT_EQ(CmbPinOfGroupSlot(g, s), groups[g][s]);
      if (groups[g][s] >= 0) {
        EXPECT_EQ(CmbGroupOfPin(groups[g][s]), g);
        EXPECT_EQ(CmbSlotOfPin(groups[g][s]), s);
      }
    }
  EXPECT_EQ(CmbPinOfGroupSlot(3, 0), -1);
  EXPECT_EQ(CmbPinOfGroupSlot(0, 7), -1);
  EXPECT_EQ(CmbGroupOfPin(-1), -1);
  EXPECT_EQ(CmbGroupOfPin(19), -1);
}

TEST(PortCodes, ModeClasses) {
  uint8_t modes[19] = {};
  // Pin m gets mode m, so one array covers modes 0 to 13.
  for (int m = 0; m < 19 && m <= 13; ++m) modes[m] = static_cast<uint8_t>(m);
  const bool input[14] = {false, true,  true, true, false, false, false,
                          false, false, true, true, true,  true,  false};
  const bool output[14] = {false, false, false, false, true,  true,  true,
                           true,  true,  false, false, false, false, false};
  for (int m = 0; m <= 13; ++m) {
    EXPECT_EQ(CmbIsInputMode(modes, m), input[m]) << m;
    EXPECT_EQ(CmbIsOutputMode(modes, m), output[m]) << m;
  }
  EXPECT_FALSE(CmbIsOutputMode(modes, 19));
}
