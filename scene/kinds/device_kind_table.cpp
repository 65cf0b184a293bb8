#include "scene/kinds/device_kind_table.h"

namespace {

// Phrases of tests 1-9, 18 and 20 in that order; null where a kind has none.
struct Tests {
  const char16_t* t[11];
};

constexpr const char16_t* kEmpty = u"";

// Tests 1-6 only.
constexpr Tests TwoState(const char16_t* on, const char16_t* off, const char16_t* goesOn,
                         const char16_t* goesOff, const char16_t* staysOn,
                         const char16_t* staysOff) {
  return {
      {on, off, goesOn, goesOff, staysOn, staysOff, nullptr, nullptr, nullptr, nullptr, nullptr}};
}

constexpr Tests kRow0 = {{u"the %u is high", u"the %u is low", u"the %u goes high",
                          u"the %u goes low", u"the %u stays high for a while",
                          u"the %u stays low for a while", u"the %u is greater than %v",
                          u"the %u is less than %v", u"the %u is equal to %v",
                          u"the %u is not equal to %v", u"the %u becomes equal to %v"}};

constexpr const char16_t* kRow0Moves[8] = {u"the %u runs forwards",  u"the %u runs backwards",
                                           u"the %u spins right",    u"the %u spins left",
                                           u"the %u steers right",   u"the %u steers left",
                                           u"the %u reverses right", u"the %u reverses left"};

constexpr Tests kPush = TwoState(u"the %u is pressed", u"the %u is free", u"the %u gets pressed",
                                 u"the %u gets released", u"the %u is pressed for a while",
                                 u"the %u is released for a while");
constexpr Tests kMat = TwoState(u"the %u is pressed", u"the %u is free", u"the %u gets pressed",
                                u"the %u gets released", u"the %u is pressed for a while",
                                u"the %u is free for a while");
constexpr Tests kClosed =
    TwoState(u"the %u is closed", u"the %u is open", u"the %u gets closed", u"the %u gets opened",
             u"the %u is closed for a while", u"the %u is opened for a while");
constexpr Tests kLightGate = TwoState(
    u"the %u is clear", u"the %u is blocked", u"the %u becomes clear", u"the %u becomes blocked",
    u"the %u is clear for a while", u"the %u is blocked for a while");
constexpr Tests kTouch =
    TwoState(u"the %u is connected", u"the %u is disconnected", u"the %u gets connected",
             u"the %u gets disconnected", u"the %u is connected for a while",
             u"the %u is disconnected for a while");
constexpr Tests kScreenSwitch =
    TwoState(u"the %u is on", u"the %u is off", u"the %u goes on", u"the %u goes off",
             u"the %u is on for a while", u"the %u is off for a while");
constexpr Tests kOnOff =
    TwoState(u"the %u is on", u"the %u is off", u"the %u goes on", u"the %u goes off",
             u"the %u stays on for a while", u"the %u stays off for a while");
constexpr Tests kBell = TwoState(u"the %u is ringing", u"the %u is silent",
                                 u"the %u starts ringing", u"the %u stops ringing",
                                 u"the %u is ringing for a while", u"the %u is silent for a while");
constexpr Tests kLightSwitch =
    TwoState(u"it is light %w", u"it is dark %w", u"it gets lighter %w", u"it gets darker %w",
             u"it stays light for a while %w", u"it stays dark for a while %w");
constexpr Tests kPhotodiode = {{u"the %u is illuminated", u"the %u is shaded",
                                u"the %u becomes illuminated", u"the %u becomes shaded", nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
constexpr Tests kSignal = {{u"the %u signal is high", u"the %u signal is low",
                            u"the %u signal goes high", u"the %u signal goes low", nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr}};
constexpr Tests kOnOffFour = {{u"the %u is on", u"the %u is off", u"the %u goes on",
                               u"the %u goes off", nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr}};

constexpr Tests kTemperature = {
    {u"it is hot %w", u"it is cold %w", u"it gets hotter %w", u"it gets colder %w",
     u"it is hot for a while %w", u"it is cold for a while %w", u"it is warmer than %v %w",
     u"it is cooler than %v %w", u"the %u is %v", u"the %u is not %v", u"the %u becomes %v"}};
constexpr Tests kLightLevel = {
    {u"it is light %w", u"it is dark %w", u"it gets lighter %w", u"it gets darker %w",
     u"it stays light for a while %w", u"it stays dark for a while %w", u"it is lighter than %v %w",
     u"it is darker than %v %w", u"the %u is %v", u"the %u is not %v", u"the %u becomes %v"}};
constexpr Tests kSoundLevel = {{u"it is noisy %w", u"it is quiet %w", u"it gets noisier %w",
                                u"it gets quieter %w", u"it stays noisy for a while %w",
                                u"it stays quiet for a while %w", u"it is noisier than %v %w",
                                u"it is quieter than %v %w", u"the %u is %v", u"the %u is not %v",
                                u"the %u becomes %v"}};

#define KV_DRIVEN(word)                                                                \
  Tests {                                                                              \
    {                                                                                  \
      u"the %u is on", u"the %u is off", u"the %u goes on", u"the %u goes off",        \
          u"the %u stays on for a while", u"the %u stays off for a while",             \
          u"the %u " word u" is greater than %v", u"the %u " word u" is less than %v", \
          u"the %u " word u" is equal to %v", u"the %u " word u" is not equal to %v",  \
          u"the %u " word u" becomes equal to %v"                                      \
    }                                                                                  \
  }
constexpr Tests kMotor = KV_DRIVEN(u"speed");
constexpr Tests kServoAngle = KV_DRIVEN(u"angle");
constexpr Tests kDimmable = KV_DRIVEN(u"brightness");
#undef KV_DRIVEN

constexpr Tests kLEDs = {{u"the %u are on", u"the %u are off", u"the %u go on", u"the %u go off",
                          u"the %u stay on for a while", u"the %u stay off for a while",
                          u"the %u are greater than %v", u"the %u are less than %v",
                          u"the %u are equal to %v", u"the %u are not equal to %v",
                          u"the %u become equal to %v"}};
constexpr Tests kRadioSignal = {
    {u"the %u is received", u"the %u is undetected", u"the %u is received", u"the %u is undetected",
     u"the %u stays high for a while", u"the %u stays low for a while",
     u"the %u is greater than %v", u"the %u is less than %v", u"the %u is %v", u"the %u is not %v",
     u"the %u becomes equal to %v"}};

// The gesture rows, worded as "is X / is not X / becomes X / stops being X".
#define KV_GESTURE(x)                                                                       \
  TwoState(u"the micro:bit is " x, u"the micro:bit is not " x, u"the micro:bit becomes " x, \
           u"the micro:bit stops being " x, u"the micro:bit is " x, u"the micro:bit is not " x)
constexpr Tests kFaceUp = KV_GESTURE(u"face up");
constexpr Tests kFaceDown = KV_GESTURE(u"face down");
constexpr Tests kUpright = KV_GESTURE(u"upright");
constexpr Tests kInverted = KV_GESTURE(u"inverted");
constexpr Tests kTiltedLeft = KV_GESTURE(u"tilted left");
constexpr Tests kTiltedRight = KV_GESTURE(u"tilted right");
constexpr Tests kShaken = KV_GESTURE(u"shaken");
#undef KV_GESTURE
constexpr Tests kFreefall =
    TwoState(u"the micro:bit is in freefall", u"the micro:bit is not in freefall",
             u"the micro:bit goes into freefall", u"the micro:bit leaves freefall",
             u"the micro:bit is in freefall", u"the micro:bit is not in freefall");
#define KV_MOTION(g)                                                                       \
  TwoState(u"the micro:bit motion exceeds " g, u"the micro:bit motion does not exceed " g, \
           u"the micro:bit motion starts exceeding " g,                                    \
           u"the micro:bit motion stops exceeding " g, u"the micro:bit motion exceeds " g, \
           u"the micro:bit motion does not exceed " g)
constexpr Tests kMotion3 = KV_MOTION(u"3g");
constexpr Tests kMotion6 = KV_MOTION(u"6g");
constexpr Tests kMotion8 = KV_MOTION(u"8g");
#undef KV_MOTION

constexpr const char16_t* kCodes[CsdKindCount] = {
    u"0",  u"1",  u"2",  u"3",  u"4",  u"5",  u"6",  u"7",  u"8",  u"9",  u"10", u"11",
    u"12", u"13", u"14", u"15", u"16", u"17", u"18", u"19", u"20", u"21", u"22", u"23",
    u"24", u"25", u"26", u"27", u"28", u"29", u"30", u"31", u"32", u"33", u"34", u"35",
    u"36", u"37", u"38", u"39", u"40", u"41", u"42", u"43", u"44", u"45", u"46", u"47",
    u"48", u"49", u"50", u"51", u"52", u"53", u"54", u"55", u"56", u"57", u"58", u"59",
    u"60", u"61", u"62", u"63", u"64", u"65", u"66", u"67", u"68", u"69", u"70", u"71",
    u"72", u"73", u"74", u"75", u"76", u"77", u"78", u"79", u"80", u"81", u"82", u"83",
    u"84", u"85", u"86", u"87", u"88", u"89", u"90", u"91", u"92", u"93", u"94"};

constexpr const char16_t* kNames[CsdKindCount] = {
    u"object",        u"form",          u"module",        u"push button",   u"switch",
    u"light gate",    u"pressure mat",  u"light",         u"buzzer",        u"relay",
    u"solenoid",      u"motor",         u"logger",        u"timer",         u"counter",
    u"memory",        u"message",       u"sound",         u"temperature",   u"light level",
    u"sound level",   u"position",      u"voltage",       u"light switch",  u"microswitch",
    u"magnet switch", u"bell",          u"sign",          u"sensor",        u"device",
    u"sensor",        u"sensor",        u"device",        u"motor",         u"value",
    u"value",         u"image",         u"caption",       u"tilt switch",   u"left motor",
    u"right motor",   u"buggy",         u"gate",          u"NOT gate",      u"AND gate",
    u"OR gate",       u"XOR gate",      u"NAND gate",     u"NOR gate",      u"XNOR gate",
    u"NIB gate",      u"photodiode",    u"receiver",      u"ultrasound",    u"piezo receiver",
    u"LED",           u"transmitter",   u"ultrasound",    u"piezo sounder", u"OUT port",
    u"output",        u"result",        u"IN port",       u"input",         u"compass",
    u"acceleration",  u"pitch",         u"LEDs",          u"button",        u"touch input",
    u"output",        u"potentiometer", u"piezo sounder", u"LED",           u"variable",
    u"temperature",   u"servo",         u"servo",         u"screen button", u"face up",
    u"face down",     u"upright",       u"inverted",      u"tilted left",   u"tilted right",
    u"shaken",        u"freefall",      u"3g motion",     u"6g motion",     u"8g motion",
    u"distance",      u"radio tx",      u"radio signal",  u"moisture",      u"screen switch"};

const char16_t* PinPhrase(int k) {
  switch (k) {
    case 0:
      return u"at %s";
    case 1:
      return kEmpty;
    case 2:
      return u"at module %s";
    case 3:
    case 4:
    case 5:
    case 6:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 28:
    case 30:
    case 31:
    case 38:
    case 51:
    case 52:
    case 53:
    case 54:
    case 63:
    case 64:
    case 65:
    case 66:
    case 69:
    case 71:
    case 75:
    case 90:
    case 93:
      return u"at input %s";
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 26:
    case 27:
    case 29:
    case 32:
    case 33:
    case 39:
    case 40:
    case 55:
    case 56:
    case 57:
    case 58:
    case 60:
    case 67:
    case 70:
    case 72:
    case 73:
    case 76:
    case 77:
      return u"at output %s";
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 34:
    case 35:
    case 61:
    case 74:
      return u"at value %s";
    case 36:
      return u"at image %s";
    case 37:
      return u"at caption %s";
    case 41:
      return u"at buggy %s";
    case 42:
      return u"at gate %s";
    case 43:
      return u"at NOT gate %s";
    case 44:
      return u"at AND gate %s";
    case 45:
      return u"at OR gate %s";
    case 46:
      return u"at XOR gate %s";
    case 47:
      return u"at NAND gate %s";
    case 48:
      return u"at NOR gate %s";
    case 49:
      return u"at XNOR gate %s";
    case 50:
      return u"at NIB gate %s";
    case 59:
      return u"at OUT port %s";
    case 62:
      return u"at IN port %s";
    default:
      return u"%s";  // 68, 78-89, 91, 92, 94
  }
}

// The test phrases of a kind; null for kinds without any.
const Tests* TestsOf(int k) {
  switch (k) {
    case 3:
    case 24:
    case 68:
    case 78:
      return &kPush;
    case 4:
    case 25:
    case 38:
      return &kClosed;
    case 5:
      return &kLightGate;
    case 6:
      return &kMat;
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 16:
    case 17:
    case 27:
    case 70:
    case 72:
      return &kOnOff;
    case 11:
    case 39:
    case 40:
    case 41:
      return &kMotor;
    case 18:
    case 75:
      return &kTemperature;
    case 19:
      return &kLightLevel;
    case 20:
      return &kSoundLevel;
    case 21:
    case 22:
    case 64:
    case 65:
    case 66:
    case 71:
    case 90:
    case 91:
    case 93:
      return &kRow0;
    case 23:
      return &kLightSwitch;
    case 26:
      return &kBell;
    case 51:
      return &kPhotodiode;
    case 52:
    case 53:
    case 54:
    case 56:
    case 57:
      return &kSignal;
    case 58:
      return &kOnOffFour;
    case 67:
      return &kLEDs;
    case 69:
      return &kTouch;
    case 73:
      return &kDimmable;
    case 76:
      return &kServoAngle;
    case 77:
      return &kMotor;
    case 79:
      return &kFaceUp;
    case 80:
      return &kFaceDown;
    case 81:
      return &kUpright;
    case 82:
      return &kInverted;
    case 83:
      return &kTiltedLeft;
    case 84:
      return &kTiltedRight;
    case 85:
      return &kShaken;
    case 86:
      return &kFreefall;
    case 87:
      return &kMotion3;
    case 88:
      return &kMotion6;
    case 89:
      return &kMotion8;
    case 92:
      return &kRadioSignal;
    case 94:
      return &kScreenSwitch;
    default:
      return nullptr;
  }
}

const char16_t* Or(const char16_t* p) {
  return p ? p : kEmpty;
}

void PutTests(CsdKindRow& row, const Tests& t) {
  for (int n = 1; n <= 9; ++n) row[6 + n - 1] = Or(t.t[n - 1]);
  row[5] = Or(t.t[9]);
  row[3] = Or(t.t[10]);
}

CsdKindRow MakeRow(int k) {
  CsdKindRow row;
  row.fill(kEmpty);
  row[0] = kCodes[k];
  row[1] = kNames[k];
  row[2] = PinPhrase(k);
  if (k == 0) {
    PutTests(row, kRow0);
    for (int n = 0; n < 8; ++n) row[16 + n] = kRow0Moves[n];
    row[4] = u"the %u indicates shake";
    row[15] = u"the %u condition?";
  } else if (const Tests* t = TestsOf(k)) {
    PutTests(row, *t);
  }
  return row;
}

struct Table {
  std::array<CsdKindRow, CsdKindCount> rows;
  CsdKindRow variableBool;
  Table() {
    for (int k = 0; k < CsdKindCount; ++k) rows[k] = MakeRow(k);
    variableBool = rows[0];
    variableBool[0] = kCodes[74];
    variableBool[1] = u"variable";
    variableBool[2] = u"at value %s";
    const Tests truth = TwoState(u"the %u is true", u"the %u is false", u"the %u becomes true",
                                 u"the %u becomes false", u"the %u stays true for a while",
                                 u"the %u stays false for a while");
    for (int n = 1; n <= 6; ++n) variableBool[6 + n - 1] = truth.t[n - 1];
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}

}  // namespace

const CsdKindRow& CsdKindTable::Row(int32_t kind) {
  if (kind < 0 || kind >= CsdKindCount) kind = 0;
  return TheTable().rows[kind];
}

const char16_t* CsdKindTable::KindName(int32_t kind) {
  return Row(kind)[CsdKindEntryName];
}

const CsdKindRow& CsdKindTable::VariableBoolRow() {
  return TheTable().variableBool;
}

int32_t CsdKindTable::PhraseEntry(int32_t n) {
  if (n >= 1 && n <= 9) return 6 + n - 1;
  if (n >= 10 && n <= 17) return 16 + n - 10;
  if (n == 18) return 5;
  if (n == 19) return 4;
  if (n == 20) return 3;
  return CsdKindEntryFallback;
}
