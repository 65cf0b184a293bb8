/*
 * Builds the wording of the device kinds once and hands out references into it. The phrase sets
 * are shared by address among the rows of kKinds, and MakeRow spreads each set over the 24-entry
 * layout of the header, putting the empty text where a phrase is absent. Kind 0 also gets tests
 * 10-17, test 19 and the fallback, and the row for true/false variables starts as a copy of kind
 * 0. A caller takes a row from Row or VariableBoolRow and indexes it with the result of
 * PhraseEntry.
 */
#include "scene/kinds/device_kind_table.h"

namespace {

// The test phrases of a kind, tests 1-9, 18 and 20 in that order; null where a kind has none.
struct Tests {
  // The phrase sets below are filled by position, so a field inserted or moved here shifts the
  // later phrases to other tests without a compile error. TwoState and PutTests depend on the same
  // order and have to change with it.
  const char16_t* is;            // test 1
  const char16_t* isNot;         // test 2
  const char16_t* becomes;       // test 3
  const char16_t* stops;         // test 4
  const char16_t* staysOn;       // test 5
  const char16_t* staysOff;      // test 6
  const char16_t* greater;       // test 7
  const char16_t* less;          // test 8
  const char16_t* equal;         // test 9
  const char16_t* notEqual;      // test 18
  const char16_t* becomesEqual;  // test 20
};

// Stands for an absent phrase in the finished rows, so a reader of a row needs no null test. It
// also serves as the pin phrase of kind 1.
constexpr const char16_t* kEmpty = u"";

// Tests 1-6 only.
constexpr Tests TwoState(const char16_t* on, const char16_t* off, const char16_t* goesOn,
                         const char16_t* goesOff, const char16_t* staysOn,
                         const char16_t* staysOff) {
  // The five nulls are tests 7, 8, 9, 18 and 20, the ones that compare with a value. PutTests
  // turns them into the empty text later.
  return {on, off, goesOn, goesOff, staysOn, staysOff, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// Shared by kinds 0, 21, 22, 64, 65, 66, 71, 90, 91 and 93, so a new wording here reaches them
// all. The true/false variable row also takes its tests 7-9, 18 and 20 from this set, by way of
// row 0.
constexpr Tests kRow0 = {u"the %u is high",
                         u"the %u is low",
                         u"the %u goes high",
                         u"the %u goes low",
                         u"the %u stays high for a while",
                         u"the %u stays low for a while",
                         u"the %u is greater than %v",
                         u"the %u is less than %v",
                         u"the %u is equal to %v",
                         u"the %u is not equal to %v",
                         u"the %u becomes equal to %v"};

// Index n holds the phrase of test 10 + n: index 2 is test 12, "spins right". MakeRow puts these
// into row 0 only, and the true/false variable row gets them by copying that row.
constexpr const char16_t* kRow0Moves[8] = {u"the %u runs forwards",  u"the %u runs backwards",
                                           u"the %u spins right",    u"the %u spins left",
                                           u"the %u steers right",   u"the %u steers left",
                                           u"the %u reverses right", u"the %u reverses left"};

// Differs from kMat in test 6 alone, which says "released" here and "free" there. Kinds 3, 24, 68
// and 78 share this set, while kMat serves kind 6.
constexpr Tests kPush = TwoState(u"the %u is pressed", u"the %u is free", u"the %u gets pressed",
                                 u"the %u gets released", u"the %u is pressed for a while",
                                 u"the %u is released for a while");
constexpr Tests kMat = TwoState(u"the %u is pressed", u"the %u is free", u"the %u gets pressed",
                                u"the %u gets released", u"the %u is pressed for a while",
                                u"the %u is free for a while");
constexpr Tests kClosed =
    TwoState(u"the %u is closed", u"the %u is open", u"the %u gets closed", u"the %u gets opened",
             u"the %u is closed for a while", u"the %u is opened for a while");
// The first argument is the on state, and for a light gate that is the clear beam. Test 1
// therefore reads "is clear" and test 2 "is blocked"; swapping them would reverse the meaning of
// the sentences.
constexpr Tests kLightGate = TwoState(
    u"the %u is clear", u"the %u is blocked", u"the %u becomes clear", u"the %u becomes blocked",
    u"the %u is clear for a while", u"the %u is blocked for a while");
constexpr Tests kTouch =
    TwoState(u"the %u is connected", u"the %u is disconnected", u"the %u gets connected",
             u"the %u gets disconnected", u"the %u is connected for a while",
             u"the %u is disconnected for a while");
// Tests 5 and 6 say "is on for a while" where kOnOff says "stays on for a while"; the other four
// phrases are the same.
constexpr Tests kScreenSwitch =
    TwoState(u"the %u is on", u"the %u is off", u"the %u goes on", u"the %u goes off",
             u"the %u is on for a while", u"the %u is off for a while");
constexpr Tests kOnOff =
    TwoState(u"the %u is on", u"the %u is off", u"the %u goes on", u"the %u goes off",
             u"the %u stays on for a while", u"the %u stays off for a while");
constexpr Tests kBell = TwoState(u"the %u is ringing", u"the %u is silent",
                                 u"the %u starts ringing", u"the %u stops ringing",
                                 u"the %u is ringing for a while", u"the %u is silent for a while");
// These phrases speak of "it" and end in %w instead of naming the device with %u, so code that
// fills them in cannot count on finding a %u.
constexpr Tests kLightSwitch =
    TwoState(u"it is light %w", u"it is dark %w", u"it gets lighter %w", u"it gets darker %w",
             u"it stays light for a while %w", u"it stays dark for a while %w");
// Written out in full because TwoState demands six phrases and this set has four. The nulls for
// tests 5 and 6 become empty texts in entries 10 and 11 of the row.
constexpr Tests kPhotodiode = {u"the %u is illuminated",
                               u"the %u is shaded",
                               u"the %u becomes illuminated",
                               u"the %u becomes shaded",
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr};
constexpr Tests kSignal = {u"the %u signal is high",
                           u"the %u signal is low",
                           u"the %u signal goes high",
                           u"the %u signal goes low",
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr};
// The first four phrases of kOnOff without the "for a while" pair. Kind 58 uses this set, while
// kind 72, which has the same name, uses the full kOnOff.
constexpr Tests kOnOffFour = {u"the %u is on",
                              u"the %u is off",
                              u"the %u goes on",
                              u"the %u goes off",
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};

// Tests 1-8 speak of "it" and end in %w, but tests 9, 18 and 20 name the device with %u and have
// no %w. The light level and sound level sets below follow the same split.
constexpr Tests kTemperature = {u"it is hot %w",
                                u"it is cold %w",
                                u"it gets hotter %w",
                                u"it gets colder %w",
                                u"it is hot for a while %w",
                                u"it is cold for a while %w",
                                u"it is warmer than %v %w",
                                u"it is cooler than %v %w",
                                u"the %u is %v",
                                u"the %u is not %v",
                                u"the %u becomes %v"};
constexpr Tests kLightLevel = {u"it is light %w",
                               u"it is dark %w",
                               u"it gets lighter %w",
                               u"it gets darker %w",
                               u"it stays light for a while %w",
                               u"it stays dark for a while %w",
                               u"it is lighter than %v %w",
                               u"it is darker than %v %w",
                               u"the %u is %v",
                               u"the %u is not %v",
                               u"the %u becomes %v"};
constexpr Tests kSoundLevel = {u"it is noisy %w",
                               u"it is quiet %w",
                               u"it gets noisier %w",
                               u"it gets quieter %w",
                               u"it stays noisy for a while %w",
                               u"it stays quiet for a while %w",
                               u"it is noisier than %v %w",
                               u"it is quieter than %v %w",
                               u"the %u is %v",
                               u"the %u is not %v",
                               u"the %u becomes %v"};

// A macro because the phrases are joined from adjacent string literals at compile time, which a
// function parameter cannot do; the argument must therefore be a literal itself. With u"speed"
// test 7 becomes "the %u speed is greater than %v", while tests 1-6 do not use the word.
#define KV_DRIVEN(word)                                                              \
  Tests {                                                                            \
    u"the %u is on", u"the %u is off", u"the %u goes on", u"the %u goes off",        \
        u"the %u stays on for a while", u"the %u stays off for a while",             \
        u"the %u " word u" is greater than %v", u"the %u " word u" is less than %v", \
        u"the %u " word u" is equal to %v", u"the %u " word u" is not equal to %v",  \
        u"the %u " word u" becomes equal to %v"                                      \
  }
constexpr Tests kMotor = KV_DRIVEN(u"speed");
constexpr Tests kServoAngle = KV_DRIVEN(u"angle");
constexpr Tests kDimmable = KV_DRIVEN(u"brightness");
#undef KV_DRIVEN

// The plural form of the wording, for a kind whose name is itself a plural. It is written out
// because the verbs change as well: "are", "go", "stay", "become".
constexpr Tests kLEDs = {u"the %u are on",
                         u"the %u are off",
                         u"the %u go on",
                         u"the %u go off",
                         u"the %u stay on for a while",
                         u"the %u stay off for a while",
                         u"the %u are greater than %v",
                         u"the %u are less than %v",
                         u"the %u are equal to %v",
                         u"the %u are not equal to %v",
                         u"the %u become equal to %v"};
// Tests 1 and 3 have the same text, and so do tests 2 and 4. The wording alone cannot tell a state
// from a change here; only the test number does.
constexpr Tests kRadioSignal = {
    u"the %u is received",        u"the %u is undetected",          u"the %u is received",
    u"the %u is undetected",      u"the %u stays high for a while", u"the %u stays low for a while",
    u"the %u is greater than %v", u"the %u is less than %v",        u"the %u is %v",
    u"the %u is not %v",          u"the %u becomes equal to %v"};

// The gesture rows, worded as "is X / is not X / becomes X / stops being X".
#define KV_GESTURE(x)                                                                       \
  TwoState(u"the micro:bit is " x, u"the micro:bit is not " x, u"the micro:bit becomes " x, \
           u"the micro:bit stops being " x, u"the micro:bit is " x, u"the micro:bit is not " x)
// In the gesture sets tests 5 and 6 repeat the texts of tests 1 and 2, so a search by text would
// find the lower test number first. Identify a phrase by its entry, not by its words.
constexpr Tests kFaceUp = KV_GESTURE(u"face up");
constexpr Tests kFaceDown = KV_GESTURE(u"face down");
constexpr Tests kUpright = KV_GESTURE(u"upright");
constexpr Tests kInverted = KV_GESTURE(u"inverted");
constexpr Tests kTiltedLeft = KV_GESTURE(u"tilted left");
constexpr Tests kTiltedRight = KV_GESTURE(u"tilted right");
constexpr Tests kShaken = KV_GESTURE(u"shaken");
#undef KV_GESTURE
// Spelled out because "goes into" and "leaves" do not fit the "becomes" and "stops being" pattern
// of the gesture macro.
constexpr Tests kFreefall =
    TwoState(u"the micro:bit is in freefall", u"the micro:bit is not in freefall",
             u"the micro:bit goes into freefall", u"the micro:bit leaves freefall",
             u"the micro:bit is in freefall", u"the micro:bit is not in freefall");
// The limit ends each of the six phrases, again by joining literals: u"3g" gives "the micro:bit
// motion starts exceeding 3g" for test 3.
#define KV_MOTION(g)                                                                       \
  TwoState(u"the micro:bit motion exceeds " g, u"the micro:bit motion does not exceed " g, \
           u"the micro:bit motion starts exceeding " g,                                    \
           u"the micro:bit motion stops exceeding " g, u"the micro:bit motion exceeds " g, \
           u"the micro:bit motion does not exceed " g)
constexpr Tests kMotion3 = KV_MOTION(u"3g");
constexpr Tests kMotion6 = KV_MOTION(u"6g");
constexpr Tests kMotion8 = KV_MOTION(u"8g");
#undef KV_MOTION

// The pin phrases shared by several kinds. Each has exactly one "%s", and a phrase added here must
// keep to that; kBare adds no words around it.
constexpr const char16_t* kAt = u"at %s";
constexpr const char16_t* kAtInput = u"at input %s";
constexpr const char16_t* kAtOutput = u"at output %s";
constexpr const char16_t* kAtValue = u"at value %s";
constexpr const char16_t* kBare = u"%s";

// One row per kind, in kind order.
struct KindSpec {
  // MakeRow copies code, name and pin as they are, without the null check that the test phrases
  // get. A null in one of these three would reach the finished row and break the promise that
  // entries are never null.
  const char16_t* code;  // the kind code as text
  const char16_t* name;
  const char16_t* pin;  // names the pin, with one "%s"
  const Tests* tests;   // null for kinds without tests
};

// clang-format off
constexpr KindSpec kKinds[CsdKindCount] = {
    {u"0", u"object", kAt, &kRow0},
    {u"1", u"form", kEmpty, nullptr},
    {u"2", u"module", u"at module %s", nullptr},
    {u"3", u"push button", kAtInput, &kPush},
    {u"4", u"switch", kAtInput, &kClosed},
    {u"5", u"light gate", kAtInput, &kLightGate},
    {u"6", u"pressure mat", kAtInput, &kMat},
    {u"7", u"light", kAtOutput, &kOnOff},
    {u"8", u"buzzer", kAtOutput, &kOnOff},
    {u"9", u"relay", kAtOutput, &kOnOff},
    {u"10", u"solenoid", kAtOutput, &kOnOff},
    {u"11", u"motor", kAtOutput, &kMotor},
    {u"12", u"logger", kAtValue, &kOnOff},
    {u"13", u"timer", kAtValue, nullptr},
    {u"14", u"counter", kAtValue, nullptr},
    {u"15", u"memory", kAtValue, nullptr},
    {u"16", u"message", kAtValue, &kOnOff},
    {u"17", u"sound", kAtValue, &kOnOff},
    {u"18", u"temperature", kAtInput, &kTemperature},
    {u"19", u"light level", kAtInput, &kLightLevel},
    {u"20", u"sound level", kAtInput, &kSoundLevel},
    {u"21", u"position", kAtInput, &kRow0},
    {u"22", u"voltage", kAtInput, &kRow0},
    {u"23", u"light switch", kAtInput, &kLightSwitch},
    {u"24", u"microswitch", kAtInput, &kPush},
    {u"25", u"magnet switch", kAtInput, &kClosed},
    {u"26", u"bell", kAtOutput, &kBell},
    {u"27", u"sign", kAtOutput, &kOnOff},
    {u"28", u"sensor", kAtInput, nullptr},
    {u"29", u"device", kAtOutput, nullptr},
    {u"30", u"sensor", kAtInput, nullptr},
    {u"31", u"sensor", kAtInput, nullptr},
    {u"32", u"device", kAtOutput, nullptr},
    {u"33", u"motor", kAtOutput, nullptr},
    {u"34", u"value", kAtValue, nullptr},
    {u"35", u"value", kAtValue, nullptr},
    {u"36", u"image", u"at image %s", nullptr},
    {u"37", u"caption", u"at caption %s", nullptr},
    {u"38", u"tilt switch", kAtInput, &kClosed},
    {u"39", u"left motor", kAtOutput, &kMotor},
    {u"40", u"right motor", kAtOutput, &kMotor},
    {u"41", u"buggy", u"at buggy %s", &kMotor},
    {u"42", u"gate", u"at gate %s", nullptr},
    {u"43", u"NOT gate", u"at NOT gate %s", nullptr},
    {u"44", u"AND gate", u"at AND gate %s", nullptr},
    {u"45", u"OR gate", u"at OR gate %s", nullptr},
    {u"46", u"XOR gate", u"at XOR gate %s", nullptr},
    {u"47", u"NAND gate", u"at NAND gate %s", nullptr},
    {u"48", u"NOR gate", u"at NOR gate %s", nullptr},
    {u"49", u"XNOR gate", u"at XNOR gate %s", nullptr},
    {u"50", u"NIB gate", u"at NIB gate %s", nullptr},
    {u"51", u"photodiode", kAtInput, &kPhotodiode},
    {u"52", u"receiver", kAtInput, &kSignal},
    {u"53", u"ultrasound", kAtInput, &kSignal},
    {u"54", u"piezo receiver", kAtInput, &kSignal},
    {u"55", u"LED", kAtOutput, nullptr},
    {u"56", u"transmitter", kAtOutput, &kSignal},
    {u"57", u"ultrasound", kAtOutput, &kSignal},
    {u"58", u"piezo sounder", kAtOutput, &kOnOffFour},
    {u"59", u"OUT port", u"at OUT port %s", nullptr},
    {u"60", u"output", kAtOutput, nullptr},
    {u"61", u"result", kAtValue, nullptr},
    {u"62", u"IN port", u"at IN port %s", nullptr},
    {u"63", u"input", kAtInput, nullptr},
    {u"64", u"compass", kAtInput, &kRow0},
    {u"65", u"acceleration", kAtInput, &kRow0},
    {u"66", u"pitch", kAtInput, &kRow0},
    {u"67", u"LEDs", kAtOutput, &kLEDs},
    {u"68", u"button", kBare, &kPush},
    {u"69", u"touch input", kAtInput, &kTouch},
    {u"70", u"output", kAtOutput, &kOnOff},
    {u"71", u"potentiometer", kAtInput, &kRow0},
    {u"72", u"piezo sounder", kAtOutput, &kOnOff},
    {u"73", u"LED", kAtOutput, &kDimmable},
    {u"74", u"variable", kAtValue, nullptr},
    {u"75", u"temperature", kAtInput, &kTemperature},
    {u"76", u"servo", kAtOutput, &kServoAngle},
    {u"77", u"servo", kAtOutput, &kMotor},
    {u"78", u"screen button", kBare, &kPush},
    {u"79", u"face up", kBare, &kFaceUp},
    {u"80", u"face down", kBare, &kFaceDown},
    {u"81", u"upright", kBare, &kUpright},
    {u"82", u"inverted", kBare, &kInverted},
    {u"83", u"tilted left", kBare, &kTiltedLeft},
    {u"84", u"tilted right", kBare, &kTiltedRight},
    {u"85", u"shaken", kBare, &kShaken},
    {u"86", u"freefall", kBare, &kFreefall},
    {u"87", u"3g motion", kBare, &kMotion3},
    {u"88", u"6g motion", kBare, &kMotion6},
    {u"89", u"8g motion", kBare, &kMotion8},
    {u"90", u"distance", kAtInput, &kRow0},
    {u"91", u"radio tx", kBare, &kRow0},
    {u"92", u"radio signal", kBare, &kRadioSignal},
    {u"93", u"moisture", kAtInput, &kRow0},
    {u"94", u"screen switch", kBare, &kScreenSwitch},
};
// clang-format on

const char16_t* Or(const char16_t* p) {
  // Lets the phrase sets mark a missing test with null while the finished rows hold a text in its
  // place.
  return p ? p : kEmpty;
}

void PutTests(CsdKindRow& row, const Tests& t) {
  // Tests 1-9 lie side by side in the row, so a loop can place them: n = 4 writes the test 5
  // phrase to entry 10. Tests 18 and 20 sit at entries 5 and 3, in front of that block, and are
  // set one by one.
  const char16_t* const first[9] = {t.is,       t.isNot,   t.becomes, t.stops, t.staysOn,
                                    t.staysOff, t.greater, t.less,    t.equal};
  for (int n = 0; n < 9; ++n) row[CsdKindEntryTest1 + n] = Or(first[n]);
  row[CsdKindEntryTest18] = Or(t.notEqual);
  row[CsdKindEntryTest20] = Or(t.becomesEqual);
}

CsdKindRow MakeRow(int k) {
  // The position in kKinds is the kind; the code text is not compared with it. A row inserted in
  // the middle would give the kinds after it the wrong wording, and a row left out would leave
  // null pointers at the end, since the array length is fixed.
  const KindSpec& spec = kKinds[k];
  CsdKindRow row;
  // Needed before anything else, because the array starts with indeterminate pointers and the
  // lines below set only some entries. A kind without tests keeps this text in all twenty test
  // entries.
  row.fill(kEmpty);
  row[CsdKindEntryCode] = spec.code;
  row[CsdKindEntryName] = spec.name;
  row[CsdKindEntryPin] = spec.pin;
  if (spec.tests != nullptr) PutTests(row, *spec.tests);
  // Only kind 0 has phrases for tests 10-17 and 19 and a fallback. For the other kinds these
  // entries stay empty, so a caller that gets an empty text there must find its wording elsewhere,
  // for example in row 0.
  if (k == 0) {
    for (int n = 0; n < 8; ++n) row[CsdKindEntryTest10 + n] = kRow0Moves[n];
    row[CsdKindEntryTest19] = u"the %u indicates shake";
    row[CsdKindEntryFallback] = u"the %u condition?";
  }
  return row;
}

// The rows hold pointers, not copies of the texts. The pointers lead to string literals, which
// last as long as the program, so copying a row is cheap and leaves nothing to free.
struct Table {
  std::array<CsdKindRow, CsdKindCount> rows;
  CsdKindRow variableBool;
  Table() {
    // Has to finish before the copy of rows[0] below, which would otherwise take over unset
    // pointers.
    for (int k = 0; k < CsdKindCount; ++k) rows[k] = MakeRow(k);
    variableBool = rows[0];
    // Takes the code of kind 74, so the code entry of this row equals that of the plain variable
    // row; the two differ in their phrases, not in their kind.
    variableBool[CsdKindEntryCode] = kKinds[74].code;
    variableBool[CsdKindEntryName] = u"variable";
    variableBool[CsdKindEntryPin] = kAtValue;
    // This set is local, but the row takes over only its pointers to literals, which outlive the
    // constructor.
    const Tests truth = TwoState(u"the %u is true", u"the %u is false", u"the %u becomes true",
                                 u"the %u becomes false", u"the %u stays true for a while",
                                 u"the %u stays false for a while");
    const char16_t* const first[6] = {truth.is,    truth.isNot,   truth.becomes,
                                      truth.stops, truth.staysOn, truth.staysOff};
    // Stops after six because TwoState leaves the other phrases null. Tests 7-9, 18 and 20 thus
    // keep the wording of row 0, such as "the %u is greater than %v"; a longer loop would put
    // nulls into the row.
    for (int n = 0; n < 6; ++n) variableBool[CsdKindEntryTest1 + n] = first[n];
  }
};

const Table& TheTable() {
  // Built on the first call and kept until the program ends. The language guarantees a single
  // construction even when threads arrive together, and since the table is const, the references
  // handed out stay valid and their contents do not change.
  static const Table table;
  return table;
}

}  // namespace

const CsdKindRow& CsdKindTable::Row(int32_t kind) {
  // Checked before indexing, so -1 and 95 both give the row of kind 0 and the caller always gets a
  // valid reference. An unknown kind therefore shows up as "object", not as an error.
  if (kind < 0 || kind >= CsdKindCount) kind = 0;
  return TheTable().rows[kind];
}

const char16_t* CsdKindTable::KindName(int32_t kind) {
  return Row(kind)[CsdKindEntryName];
}

const CsdKindRow& CsdKindTable::VariableBoolRow() {
  // Kept outside the rows array, so no kind number leads to it. The caller has to know that a
  // variable holds true/false values and ask for this row instead of Row(74).
  return TheTable().variableBool;
}

int32_t CsdKindTable::PhraseEntry(int32_t n) {
  // Test 1 maps to entry 6 and test 9 to entry 14, the last one before the fallback at 15.
  if (n >= 1 && n <= 9) return CsdKindEntryTest1 + n - 1;
  // Test 10 maps to entry 16 and test 17 to entry 23, the end of the 24-entry row.
  if (n >= 10 && n <= 17) return CsdKindEntryTest10 + n - 10;
  if (n == 18) return CsdKindEntryTest18;
  if (n == 19) return CsdKindEntryTest19;
  if (n == 20) return CsdKindEntryTest20;
  // Reached for 0, 21 or a negative number. The result is always a valid index, but the entry has
  // words only in row 0 and in the true/false variable row.
  return CsdKindEntryFallback;
}
