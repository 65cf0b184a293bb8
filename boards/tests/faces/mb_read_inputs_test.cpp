// The micro:bit face's reading of the board state into the scene's input devices.
#include <gtest/gtest.h>

#include <cstring>

#include "boards/faces/face_mb.h"
#include "boards/tests/faces/mb_scene.h"
#include "link/byte_routines.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"

namespace {

// Nothing is offered to the link here, so the read must report false and leave the switch without
// a pending value, rather than giving it a state of 0.
TEST(MbReadInputs, ClosedLinkReadsNothing) {
  MbScene scene;
  MbLink link;
  auto* input = scene.Add<CsdSwitch>(1, 4, 0);
  CmbFaceMB face;
  EXPECT_FALSE(face.ReadInputs(nullptr));
  EXPECT_EQ(input->GetPending(), 0);
}

TEST(MbReadInputs, SwitchesTakeTheirPinOrButton) {
  MbScene scene;
  MbLink link;
  auto* pin0 = scene.Add<CsdSwitch>(1, 4, 0);
  auto* pin1 = scene.Add<CsdSwitch>(1, 4, 1);
  auto* buttonA = scene.Add<CsdSwitch>(1, 68, kCmbCodeButtonA);
  auto* loose = scene.Add<CsdSwitch>(1, 4);
  CmbStateBody body;
  // Pin 1 is left at its default, so its switch must read 0 while its neighbour on pin 0 reads 1.
  // The button's switch takes its state from its own field of the body, not from a pin value.
  body.pinValues[0] = 1;
  body.buttonA = 1;
  link.Offer(body);
  CmbFaceMB face;
  ASSERT_TRUE(face.ReadInputs(nullptr));
  EXPECT_EQ(pin0->GetPendingState(), 1);
  EXPECT_EQ(pin1->GetPendingState(), 0);
  EXPECT_EQ(buttonA->GetPendingState(), 1);
  EXPECT_EQ(loose->GetPending(), 0) << "a switch without a port is left alone";
}

TEST(MbReadInputs, LevelsReadAsPercentExceptCompassTemperatureAndDistance) {
  struct Case {
    int32_t kind;
    int32_t pin;
    int32_t raw;
    double expected;
  };
  // Percentages are taken of 1023 and rounded to one decimal: 512 gives 50.05 and so 50.0, and 1
  // gives 0.098 and so 0.1. Kind 90 sits on an ordinary pin and still keeps its raw 150, so the
  // kind has to be looked at as well as the pin.
  const Case cases[] = {
      {19, 0, 1023, 100.0}, {19, 0, 512, 50.0}, {19, 0, 0, 0.0},     {19, 2, 1, 0.1},
      {64, 34, 271, 271.0}, {75, 35, 23, 23.0}, {90, 1, 150, 150.0},
  };
  for (const Case& c : cases) {
    MbScene scene;
    MbLink link;
    auto* level = scene.Add<CsdLevel>(2, c.kind, c.pin);
    CmbStateBody body;
    // The compass and temperature codes are not pins. Their raw values go into their own fields,
    // and the check keeps such a code from being used as an index into the pin values.
    if (c.pin < kCmbPinCount) body.pinValues[c.pin] = c.raw;
    if (c.pin == kCmbCodeCompass) body.heading = c.raw;
    if (c.pin == kCmbCodeTemperature) body.temperature = c.raw;
    link.Offer(body);
    CmbFaceMB face;
    ASSERT_TRUE(face.ReadInputs(nullptr));
    EXPECT_DOUBLE_EQ(level->GetPendingLevel(), c.expected) << c.kind << " raw " << c.raw;
  }
}

// Both devices sit on the same code, so the axis is what tells them apart. Readings are scaled by
// 1000 / 1024: 512 becomes 500 and -1024 becomes -1000, with the sign kept.
TEST(MbReadInputs, AccelerationTakesTheMotionOfItsAxis) {
  MbScene scene;
  MbLink link;
  auto* x = scene.Add<CsdAcceleration>(23, 65, kCmbCodeStrength);
  x->SetAxis(CsdAxisX);
  auto* z = scene.Add<CsdAcceleration>(23, 65, kCmbCodeStrength);
  z->SetAxis(CsdAxisZ);
  CmbStateBody body;
  body.accelX = 512;
  body.accelZ = -1024;
  link.Offer(body);
  CmbFaceMB face;
  ASSERT_TRUE(face.ReadInputs(nullptr));
  EXPECT_DOUBLE_EQ(x->GetPendingLevel(), 500.0);
  EXPECT_DOUBLE_EQ(z->GetPendingLevel(), -1000.0);
}

TEST(MbReadInputs, GesturesFollowTheGestureFlags) {
  struct Case {
    int32_t kind;
    uint32_t g;
    int32_t state;
  };
  // The low bits hold a number that is compared whole, not bit by bit: kind 79 accepts 5 but not
  // 6. Higher bits are independent of it, as kind 86 still finds its 7 in 0x47. Kind 87 accepts
  // 0x10 or 0x20, whereas 89 needs more than 0x20 alone.
  const Case cases[] = {
      {79, 5, 1},    {79, 6, 0}, {80, 6, 1},    {81, 1, 1},    {82, 2, 1},    {83, 3, 1},
      {84, 4, 1},    {86, 7, 1}, {86, 0x47, 1}, {85, 0x40, 1}, {85, 0x05, 0}, {87, 0x10, 1},
      {87, 0x20, 1}, {87, 0, 0}, {88, 0x20, 1}, {88, 0x10, 0}, {89, 0x30, 1}, {89, 0x20, 0},
  };
  for (const Case& c : cases) {
    MbScene scene;
    MbLink link;
    // The gesture device is added without a pin and is read all the same, unlike a switch, which
    // is skipped when it has no port.
    auto* gesture = scene.Add<CsdGesture>(CsoTypeGesture, c.kind);
    CmbStateBody body;
    body.gesture = c.g;
    link.Offer(body);
    CmbFaceMB face;
    ASSERT_TRUE(face.ReadInputs(nullptr));
    EXPECT_EQ(gesture->GetPendingState(), c.state) << c.kind << " g " << c.g;
  }
}

// One face serves all deliveries of a test. That matters for long texts, because the face keeps
// the sender of the head until the body arrives in a later read.
class MbRadioIn : public ::testing::Test {
 protected:
  // A negative `onlyFrom` means no filter, while 0 is a real filter for sender 0. The receiver's
  // radio group doubles as the sender number it accepts.
  CsdMRadioRX* Receiver(bool text, int32_t onlyFrom = -1, const char16_t* name = nullptr) {
    auto* rx = scene.Add<CsdMRadioRX>(CsoTypeRadioRX, 92);
    rx->SetTextMode(text);
    if (onlyFrom >= 0) {
      rx->SetOwnGroupOnly(true);
      rx->SetRadioGroup(onlyFrom);
    }
    if (name) rx->SetValueName(CxxTString(name));
    return rx;
  }
  // The assertion sits in a helper that returns void, so a failure leaves this function but not
  // the calling test.
  void Deliver(const CmbFrame& frame) {
    CmbStateBody body;
    body.radioFlag = 1;
    std::memcpy(body.radioFrame, frame.data(), kCmbFrameSize);
    link.Offer(body);
    ASSERT_TRUE(face.ReadInputs(nullptr));
  }
  static CmbFrame Frame(uint8_t type, int32_t sender, const char* text = nullptr, int at = 3) {
    CmbFrame f(type);
    CmbPutU16(&f.b[1], static_cast<uint32_t>(sender));
    // The text is copied after the sender because a long body starts its text at byte 1 and so
    // overwrites the two sender bytes. No terminator is copied.
    if (text) std::memcpy(&f.b[at], text, std::strlen(text));
    return f;
  }

  MbScene scene;
  MbLink link;
  CmbFaceMB face;
};

TEST_F(MbRadioIn, TextAndNumbersReachTheReceiversOfTheirKind) {
  auto* texts = Receiver(true);
  auto* numbers = Receiver(false);
  Deliver(Frame(kCmbRadioText, 4, "hello"));
  EXPECT_EQ(texts->GetPending(), 1);
  EXPECT_EQ(numbers->GetPending(), 0);

  CmbFrame number = Frame(kCmbRadioNumber, 4);
  // A negative number travels as its unsigned 32-bit pattern and must come out signed again.
  CmbPutU32(&number.b[3], static_cast<uint32_t>(-25));
  Deliver(number);
  // The tick turns pending values into current ones. It runs after both deliveries, so the text
  // also has to survive the number frame that came in between.
  texts->OnTick();
  numbers->OnTick();
  EXPECT_EQ(texts->GetText(), CxxTString(u"hello"));
  EXPECT_DOUBLE_EQ(numbers->GetNumber(), -25.0);
}

TEST_F(MbRadioIn, NamedValueReachesUnnamedReceiversAndTheExactName) {
  auto* anyName = Receiver(false);
  auto* speed = Receiver(false, -1, u"speed");
  auto* other = Receiver(false, -1, u"Speed");
  // The name starts at byte 3 and has 12 bytes, which puts the value at byte 15.
  CmbFrame f = Frame(kCmbRadioNameValue, 1, "speed");
  CmbPutU32(&f.b[15], 77);
  Deliver(f);
  EXPECT_EQ(anyName->GetPending(), 1);
  EXPECT_EQ(speed->GetPending(), 1);
  EXPECT_EQ(other->GetPending(), 0) << "names compare with case";
}

TEST_F(MbRadioIn, SenderFilterKeepsOnlyItsSender) {
  auto* fromFive = Receiver(true, 5);
  auto* fromSix = Receiver(true, 6);
  Deliver(Frame(kCmbRadioText, 5, "x"));
  EXPECT_EQ(fromFive->GetPending(), 1);
  EXPECT_EQ(fromSix->GetPending(), 0);
}

TEST_F(MbRadioIn, LongTextKeepsTheSenderOfItsHeadUntilTheBody) {
  auto* fromNine = Receiver(true, 9);
  Deliver(Frame(kCmbRadioLongHead, 9));
  // The head carries the sender and the body does not, so the filter for sender 9 can pass the
  // body only through the number kept here. Once the body is handled it returns to -1, so a later
  // body cannot inherit it.
  EXPECT_EQ(face.GetPendingRadioSender(), 9);
  EXPECT_EQ(fromNine->GetPending(), 0) << "the head carries no text";
  Deliver(Frame(kCmbRadioLongBody, 0, "a long text of 19 c", 1));
  EXPECT_EQ(face.GetPendingRadioSender(), -1);
  fromNine->OnTick();
  EXPECT_EQ(fromNine->GetText(), CxxTString(u"a long text of 19 c"));
}

TEST_F(MbRadioIn, BodyWithoutHeadReachesOnlyUnfilteredReceivers) {
  // The filter for sender 0 is the telling case: without a head the sender is unknown, and unknown
  // must not be taken for 0.
  auto* filtered = Receiver(true, 0);
  auto* open = Receiver(true);
  Deliver(Frame(kCmbRadioLongBody, 0, "orphan", 1));
  EXPECT_EQ(filtered->GetPending(), 0);
  EXPECT_EQ(open->GetPending(), 1);
}

}  // namespace
