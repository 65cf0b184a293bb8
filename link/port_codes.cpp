/*
 * Translates port codes into display names and motor pin pairs, and pins into their group and slot
 * and back, from constant tables. The lookups check their range first and answer a fallback
 * instead of reading outside a table. Nothing here changes at run time, so calls need no lock or
 * order.
 */
#include "link/port_codes.h"

namespace {

// Indexed by code, and the text is not always the number: code 17 shows "19" and code 19 shows
// "17".
const char16_t* const kNames[kCmbCodeCount] = {
    u"0",  u"1",  u"2",   u"3",     u"4",   u"5",    u"6",    u"7",    u"8",  u"9",  u"10", u"11",
    u"12", u"13", u"14",  u"15",    u"16",  u"19",   u"20",   u"17",   u"18", u"21", u"22", u"A",
    u"B",  u"AT", u"AX",  u"AY",    u"AZ",  u"AP",   u"AR",   u"MX",   u"MY", u"MZ", u"C",  u"T",
    u"L",  u"3V", u"GND", u"12+16", u"0+8", u"1+12", u"8+12", u"0+16", u"G",  u"TX", u"RX", u"?"};

// Rows follow the motor codes in order: code 41 is row 2, pins 1 and 12.
const int32_t kMotorPins[5][2] = {{12, 16}, {0, 8}, {1, 12}, {8, 12}, {0, 16}};

// Pins 0-18 appear once each, so the reverse searches have one answer; -1 fills the unused seventh
// slots.
const int32_t kGroups[3][7] = {
    {0, 1, 2, 5, 11, 8, 12}, {3, 4, 6, 7, 9, 10, -1}, {13, 14, 15, 16, 17, 18, -1}};

}  // namespace

const char16_t* CmbInputCodeName(int32_t code) {
  if (code < 0 || code >= kCmbCodeCount) return u"?";
  return kNames[code];
}

int32_t CmbMotorPinA(int32_t code) {
  if (code < kCmbCodeFirstMotor || code > kCmbCodeLastMotor) return kCmbCodeNone;
  return kMotorPins[code - kCmbCodeFirstMotor][0];
}

int32_t CmbMotorPinB(int32_t code) {
  if (code < kCmbCodeFirstMotor || code > kCmbCodeLastMotor) return kCmbCodeNone;
  return kMotorPins[code - kCmbCodeFirstMotor][1];
}

int32_t CmbPinOfGroupSlot(int32_t group, int32_t slot) {
  if (group < 0 || group > 2 || slot < 0 || slot > 6) return -1;
  return kGroups[group][slot];
}

int32_t CmbGroupOfPin(int32_t pin) {
  // Without this test, -1 would match a filler slot and answer group 1.
  if (pin < 0) return -1;
  for (int g = 0; g < 3; ++g)
    for (int s = 0; s < 7; ++s)
      if (kGroups[g][s] == pin) return g;
  return -1;
}

int32_t CmbSlotOfPin(int32_t pin) {
  if (pin < 0) return -1;
  for (int g = 0; g < 3; ++g)
    for (int s = 0; s < 7; ++s)
      if (kGroups[g][s] == pin) return s;
  return -1;
}

bool CmbIsInputModeValue(uint8_t mode) {
  // Modes 4-8 count as outputs; 0 and values above 12 belong to neither class.
  return mode == 1 || mode == 2 || mode == 3 || (mode >= 9 && mode <= 12);
}
bool CmbIsOutputModeValue(uint8_t mode) {
  return mode >= 4 && mode <= 8;
}

bool CmbIsInputMode(const uint8_t* modes, int32_t pin) {
  return pin >= 0 && pin < kCmbPinCount && CmbIsInputModeValue(modes[pin]);
}
bool CmbIsOutputMode(const uint8_t* modes, int32_t pin) {
  return pin >= 0 && pin < kCmbPinCount && CmbIsOutputModeValue(modes[pin]);
}
