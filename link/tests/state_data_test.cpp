/*
 * Checks the record of a board's state from both sides: setters that turn device settings into pin
 * values, display fields and notes, and readers that turn raw sensor values into the numbers a
 * program sees. Setters and MarkChanged also set bits in the change masks, and ComputeChangeMasks
 * derives the masks by comparing two bodies. Most cases start from a fresh record, so that a mask
 * can be compared exactly. The tune parser is shared by the process and is removed again by the
 * test that installs it.
 */
#include "link/state_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "link/tune_notes.h"

TEST(StateData, DefaultsOfANewRecord) {
  // Later tests compare two new bodies that differ in one field, which works only because a new
  // body always starts with the same values.
  CmbStateData s;
  EXPECT_EQ(s.body.temperatureInterval, 20u);
  EXPECT_EQ(s.body.accelInterval, 20u);
  EXPECT_EQ(s.body.compassInterval, 20u);
  EXPECT_EQ(s.body.pinTextParameter, 100);
  EXPECT_EQ(s.body.radioSender, 1u);
  EXPECT_EQ(s.body.displayOn, 0u);
}

TEST(StateData, CurveFollowsTheCubeOfThePercent) {
  struct Case {
    bool on;
    int percent, value;
  };
  // 50 percent gives 1023 * 0.5 * 0.5 * 0.5 = 127.875, cut to 127. Switched off, the pin gets 0
  // but is still marked as changed.
  const Case cases[] = {{true, 50, 127}, {true, 100, 1023}, {false, 100, 0}, {true, 0, 0}};
  for (const auto& c : cases) {
    CmbStateData s;
    s.SetCurve(3, c.on, false, c.percent);
    EXPECT_EQ(s.body.pinValues[3], c.value) << c.percent;
    EXPECT_EQ(s.body.pinValueMask, 1u << 3);
  }
}

TEST(StateData, MotorSettersDriveThePinsOfAPort) {
  struct Case {
    int kind;  // 0 plain, 1 swapped, 2 PWM
    int code;
    bool on, direction;
    int percent, a, b, pinA, pinB;
  };
  // With the plain setter, direction true drives the first pin and false the second; the swapped
  // one does the reverse. PWM uses the second pin as the direction, 1 or 0, and the first for the
  // strength: 25 percent is 255, or 1023 - 255 = 768 when direction is true. Off clears both pins
  // whatever the direction.
  const Case cases[] = {
      {0, 39, true, true, 100, 1023, 0, 12, 16}, {0, 39, true, false, 100, 0, 1023, 12, 16},
      {1, 39, true, true, 100, 0, 1023, 12, 16}, {1, 39, true, false, 100, 1023, 0, 12, 16},
      {2, 40, true, true, 25, 768, 1, 0, 8},     {2, 40, true, false, 25, 255, 0, 0, 8},
      {0, 39, false, true, 100, 0, 0, 12, 16},   {2, 40, false, true, 25, 0, 0, 0, 8},
  };
  for (const auto& c : cases) {
    CmbStateData s;
    // 77 is a value no case expects, so a pin the setter failed to write would show.
    s.body.pinValues[c.pinA] = s.body.pinValues[c.pinB] = 77;
    if (c.kind == 0) s.SetMotor(c.code, c.on, c.direction, c.percent);
    if (c.kind == 1) s.SetMotorSwapped(c.code, c.on, c.direction, c.percent);
    if (c.kind == 2) s.SetMotorPWM(c.code, c.on, c.direction, c.percent);
    EXPECT_EQ(s.body.pinValues[c.pinA], c.a) << c.kind << " " << c.code;
    EXPECT_EQ(s.body.pinValues[c.pinB], c.b) << c.kind << " " << c.code;
    EXPECT_EQ(s.body.pinValueMask, (1u << c.pinA) | (1u << c.pinB));
  }
}

TEST(StateData, MotorOnAPlainPinAndOnOtherCodes) {
  CmbStateData s;
  s.SetMotor(5, true, false, 50);
  // Linear on a single pin: 1023 * 50 / 100 = 511.5, cut to 511, where SetCurve gives 127 for the
  // same percent.
  EXPECT_EQ(s.body.pinValues[5], 511);
  CmbStateData t;
  // Codes 44 and 23 are neither plain pins nor motor ports, so nothing is written and no pin is
  // marked.
  t.SetMotor(44, true, true, 100);
  t.SetMotorPWM(23, true, true, 100);
  EXPECT_EQ(t.body.pinValueMask, 0u);
}

TEST(StateData, DisplayCombinesImagesAndTakesSettingsFromTheFirstDevice) {
  CmbStateData s;
  s.ClearDisplay();
  CmbLedContent one;
  one.mode = 1;
  one.image = 0x1;
  one.brightnessLevel = 7;
  one.fade = 2;
  one.speed = 3;
  CmbLedContent two = one;
  two.image = 0x2;
  two.brightnessLevel = 4;
  // After ClearDisplay the first device supplies the settings even though its fourth argument is
  // false. The second adds only its image, 0x1 | 0x2 = 0x3, and brightness stays 7.
  s.SetDisplay(kCmbCodeDisplay, true, one, false, false);
  s.SetDisplay(kCmbCodeDisplay, true, two, false, false);
  EXPECT_EQ(s.body.singleImage[0], 0x3);
  EXPECT_EQ(s.body.brightness, 7u);
  EXPECT_EQ(s.body.displayOn, 1u);
  EXPECT_EQ(s.body.displayKind, 1u);
  // With the fourth argument true, the settings are taken from this device, so brightness becomes
  // 4.
  s.SetDisplay(kCmbCodeDisplay, true, two, true, false);
  EXPECT_EQ(s.body.brightness, 4u);
}

TEST(StateData, DisplayIgnoresOtherCodesAndOff) {
  CmbStateData s;
  CmbLedContent leds;
  leds.image = 0xFF;
  // Both calls pass true for the fourth argument, so only the code or the off state can be what
  // stops them.
  s.SetDisplay(35, true, leds, true, false);
  s.SetDisplay(kCmbCodeDisplay, false, leds, true, false);
  EXPECT_EQ(s.body.displayOn, 0u);
  EXPECT_EQ(s.body.singleImage[0], 0);
}

TEST(StateData, DisplayTextIsCutOnACharacterBoundary) {
  CmbStateData s;
  CmbLedContent leds;
  leds.mode = 3;
  // 54 ASCII letters and then a two-byte character that would end at byte 56.
  leds.text = std::u16string(54, u'a') + u"\u00e9";
  s.SetDisplay(kCmbCodeDisplay, true, leds, true, false);
  // 54 and not 55: the last character is dropped whole instead of leaving its first byte behind.
  EXPECT_EQ(std::strlen(s.body.displayText), 54u);
  leds.secondForm = true;
  leds.secondText = u"\u20ac\u20ac";  // three bytes each
  // The second form brings its own text and its own display kind. Its 6 bytes replace 54, so the
  // comparison also shows that no tail of the old text remains.
  s.SetDisplayFromDevice(kCmbCodeDisplay, true, leds, true);
  EXPECT_STREQ(s.body.displayText, "\xe2\x82\xac\xe2\x82\xac");
  EXPECT_EQ(s.body.displayKind, static_cast<uint32_t>(kCmbDisplayText2Kind));
  // Two characters need 6 bytes; a limit of 5 leaves room for one, so 3 bytes are returned.
  EXPECT_EQ(CmbUtf8Limited(u"\u20ac\u20ac", 5), "\xe2\x82\xac");
}

TEST(StateData, AnimationCopiesTheWholeSequence) {
  CmbStateData s;
  CmbLedContent leds;
  leds.mode = 2;
  leds.frames[0] = 0xDEAD;  // the lead word is copied but never sent
  leds.frames[23] = 0x1FFFFFF;
  s.SetDisplay(kCmbCodeDisplay, true, leds, true, false);
  // Words are stored low byte first: 0xDEAD starts with 0xAD, and the fourth byte of 0x1FFFFFF is
  // 0x01.
  EXPECT_EQ(s.body.imageSequence[0][0], 0xAD);
  EXPECT_EQ(s.body.imageSequence[23][3], 0x01);
  EXPECT_EQ(s.body.displayKind, 2u);
}

TEST(StateData, PinTextMarksThePinAndKeepsTheNotes) {
  // This parser returns one byte per character, so "CDE" must give a length of 3.
  CmbSetTuneParser(
      [](std::u16string_view text) { return std::vector<uint8_t>(text.size(), 0x42); });
  CmbStateData s;
  s.SetPinText(2, true, u"CDE", 7);
  // 1024 and 1025 lie above the largest analog value, 1023, so they can mark a pin text as on or
  // off without being taken for a level.
  EXPECT_EQ(s.body.pinValues[2], 1024);
  EXPECT_EQ(s.body.pinTextLength, 3);
  EXPECT_EQ(s.body.pinTextParameter, 7);
  s.SetPinText(2, false, u"", 9);
  EXPECT_EQ(s.body.pinValues[2], 1025);
  EXPECT_EQ(s.body.pinTextLength, 0);
  // Besides preparing the next check, this keeps the parser from reaching other tests.
  CmbSetTuneParser(nullptr);
  s.SetPinText(2, true, u"CDE", 7);
  EXPECT_EQ(s.body.pinTextLength, 0);  // no parser installed: no notes
  const uint8_t bytes[] = {1, 2, 3, 4};
  s.SetPinTextBytes(40, true, bytes, 4, 1);  // not a pin
  EXPECT_EQ(s.body.pinTextLength, 0);
  s.SetPinTextBytes(4, true, bytes, 4, 1);
  EXPECT_EQ(s.PinText().size(), 4u);
}

TEST(StateData, MotionOfABoardLyingFlat) {
  CmbStateData s;
  // Raw readings count 1024 to the g, so they are scaled by 1000 / 1024.
  s.body.accelZ = -1024;      // -1000 milli-g
  EXPECT_EQ(s.Motion(5), 0);  // roll
  EXPECT_EQ(s.Motion(4), 0);  // pitch
  EXPECT_EQ(s.Motion(3), 1000);
  EXPECT_EQ(s.Value(kCmbCodeAccelZ), -1000);
  // With no reading on any axis the angles have no direction to follow; they must come out as 0.
  CmbStateData level;
  EXPECT_EQ(level.Motion(4), 0);  // X = Z = 0
  EXPECT_EQ(level.Motion(5), 0);
  CmbStateData tilted;
  tilted.body.accelX = 1024;
  EXPECT_EQ(tilted.Motion(5), 90);
  tilted.body.accelY = 512;
  // Y changes sign on reading, 512 becoming -500, while X and Z keep theirs.
  EXPECT_EQ(tilted.Value(kCmbCodeAccelY), -500);
  // A selector that names no motion value gives 0.
  EXPECT_EQ(tilted.Motion(9), 0);
}

TEST(StateData, ChangeMasksNameWhatDiffers) {
  CmbStateBody before, after;
  after.heading = 90;
  after.buttonA = 1;
  after.pinValues[4] = 3;
  after.pinModes[6] = 2;
  after.brightness = 0x100;  // only the low byte counts
  // The masks are written into the first argument; the second is only the state to compare with.
  CmbStateData::ComputeChangeMasks(after, before);
  EXPECT_EQ(after.sensorMask, uint32_t{kCmbChangedHeading | kCmbChangedButtonA});
  EXPECT_EQ(after.pinValueMask, 1u << 4);
  EXPECT_EQ(after.pinModeMask, 1u << 6);
  // Unlike the high bytes of brightness, a change of fade does count as a display change.
  after.fade = 1;
  CmbStateData::ComputeChangeMasks(after, before);
  EXPECT_TRUE(after.sensorMask & kCmbChangedDisplay);
}

TEST(StateData, EachInputCodeMarksTheBitsOfWhatItReads) {
  constexpr uint32_t kAccel = kCmbChangedAccelX | kCmbChangedAccelY | kCmbChangedAccelZ;
  struct Case {
    int32_t code;
    uint32_t sensorMask, pinValueMask;
  };
  // Strength and pitch depend on all three axes, but roll only on X and Z, so a change of Y must
  // not mark it. Code 19 is the first past the pins, which end at 18.
  const Case cases[] = {
      {0, 0, 1u << 0},
      {18, 0, 1u << 18},
      {kCmbCodeButtonA, kCmbChangedButtonA, 0},
      {kCmbCodeButtonB, kCmbChangedButtonB, 0},
      {kCmbCodeStrength, kAccel, 0},
      {kCmbCodeAccelX, kCmbChangedAccelX, 0},
      {kCmbCodeAccelY, kCmbChangedAccelY, 0},
      {kCmbCodeAccelZ, kCmbChangedAccelZ, 0},
      {kCmbCodePitch, kAccel, 0},
      {kCmbCodeRoll, kCmbChangedAccelX | kCmbChangedAccelZ, 0},
      {kCmbCodeMagX, kCmbChangedMagX, 0},
      {kCmbCodeMagY, kCmbChangedMagY, 0},
      {kCmbCodeMagZ, kCmbChangedMagZ, 0},
      {kCmbCodeCompass, kCmbChangedHeading, 0},
      {kCmbCodeTemperature, kCmbChangedTemperature, 0},
      {kCmbCodeDisplay, kCmbChangedDisplay, 0},
      {19, 0, 0},
      {kCmbCodeFirstMotor, 0, 0},
      {kCmbCodeNone, 0, 0},
      {-1, 0, 0},
  };
  for (const auto& c : cases) {
    CmbStateData s;
    s.MarkChanged(c.code);
    EXPECT_EQ(s.body.sensorMask, c.sensorMask) << c.code;
    EXPECT_EQ(s.body.pinValueMask, c.pinValueMask) << c.code;
  }
}

TEST(StateData, EachInputCodeReadsItsOwnValue) {
  CmbStateData s;
  s.body.accelX = 1024;  // 1000 milli-g
  s.body.accelY = 512;
  s.body.accelZ = -1024;
  s.body.magX = 11;
  s.body.magY = -12;
  s.body.magZ = 13;
  s.body.heading = 270;
  s.body.temperature = 21;
  s.body.buttonA = s.body.buttonB = 1;
  s.body.pinValues[5] = 300;
  struct Case {
    int32_t code;
    double value;
  };
  // Strength is the length of (1000, -500, -1000): the root of 2250000, which is 1500. Pitch is
  // the arcsine of 500 / 1500, 19.47 degrees cut to 19, and roll is 45 because X and Z are equally
  // large.
  const Case cases[] = {
      {5, 300},
      {kCmbCodeAccelX, 1000},
      {kCmbCodeAccelY, -500},
      {kCmbCodeAccelZ, -1000},
      {kCmbCodeStrength, 1500},
      {kCmbCodePitch, 19},
      {kCmbCodeRoll, 45},
      {kCmbCodeMagX, 11},
      {kCmbCodeMagY, -12},
      {kCmbCodeMagZ, 13},
      {kCmbCodeCompass, 270},
      {kCmbCodeTemperature, 21},
      {kCmbCodeButtonA, 0},  // a button is on or off, not a value
      {kCmbCodeDisplay, 0},
      {kCmbCodeFirstMotor, 0},
      {kCmbCodeNone, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Value(c.code), c.value) << c.code;
}

TEST(StateData, EachReadingThatDiffersSetsItsOwnChangeBit) {
  struct Case {
    void (*change)(CmbStateBody&);
    uint32_t bit;
  };
  // Each case changes one field from its default. The kind and the image share the display bit,
  // and a gesture has no bit at all.
  const Case cases[] = {
      {[](CmbStateBody& b) { b.accelInterval = 7; }, kCmbChangedAccelInterval},
      {[](CmbStateBody& b) { b.accelX = -3; }, kCmbChangedAccelX},
      {[](CmbStateBody& b) { b.accelY = 4; }, kCmbChangedAccelY},
      {[](CmbStateBody& b) { b.accelZ = 5; }, kCmbChangedAccelZ},
      {[](CmbStateBody& b) { b.compassInterval = 0; }, kCmbChangedCompassInterval},
      {[](CmbStateBody& b) { b.magX = 1; }, kCmbChangedMagX},
      {[](CmbStateBody& b) { b.magY = 1; }, kCmbChangedMagY},
      {[](CmbStateBody& b) { b.magZ = 1; }, kCmbChangedMagZ},
      {[](CmbStateBody& b) { b.heading = 359; }, kCmbChangedHeading},
      {[](CmbStateBody& b) { b.features = 2; }, kCmbChangedFeatures},
      {[](CmbStateBody& b) { b.buttonA = 1; }, kCmbChangedButtonA},
      {[](CmbStateBody& b) { b.buttonB = 1; }, kCmbChangedButtonB},
      {[](CmbStateBody& b) { b.temperatureInterval = 1; }, kCmbChangedTempInterval},
      {[](CmbStateBody& b) { b.temperature = -10; }, kCmbChangedTemperature},
      {[](CmbStateBody& b) { b.displayKind = kCmbDisplaySequence; }, kCmbChangedDisplay},
      {[](CmbStateBody& b) { b.singleImage[3] = 1; }, kCmbChangedDisplay},
      {[](CmbStateBody& b) { b.gesture = 3; }, 0},
  };
  for (const auto& c : cases) {
    CmbStateBody before, after;
    c.change(after);
    CmbStateData::ComputeChangeMasks(after, before);
    EXPECT_EQ(after.sensorMask, c.bit) << std::hex << c.bit;
  }
}

TEST(StateData, MarkChangedAndIsOn) {
  CmbStateData s;
  s.MarkChanged(kCmbCodeStrength);
  EXPECT_EQ(s.body.sensorMask, 0xEu);
  // Cleared so that the axes marked for strength, 0xE, cannot hide which ones roll marks: bits 1
  // and 3, making 0xA.
  s.body.sensorMask = 0;
  s.MarkChanged(kCmbCodeRoll);
  EXPECT_EQ(s.body.sensorMask, 0xAu);
  s.SetDigital(17, true);
  EXPECT_TRUE(s.IsOn(17));
  EXPECT_FALSE(s.IsOn(kCmbCodeButtonA));
  s.body.buttonA = 1;
  EXPECT_TRUE(s.IsOn(kCmbCodeButtonA));
  // Code 40 is a motor port, which has no on state to read.
  EXPECT_FALSE(s.IsOn(40));
  // Giving pin 6 a mode is enough to count as using the display's pins, until the modes are
  // cleared.
  s.SetPinMode(6, 2);
  EXPECT_TRUE(s.UsesDisplayPins());
  s.ClearPinModes();
  EXPECT_FALSE(s.UsesDisplayPins());
}
