// The micro:bit face's writing of the scene's outputs into the board state, and its radio
// frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "boards/faces/face_mb.h"
#include "boards/tests/faces/mb_scene.h"
#include "link/byte_routines.h"
#include "link/frame.h"
#include "link/state_data.h"
#include "scene/devices/led_display.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"

namespace {

// Keeps what the face would hand to the link.
class OutputFace final : public CmbFaceMB {
 public:
  // Copies the finished state before answering, so a test can inspect what was written even when
  // the send is made to fail.
  bool SendOutputs(CmbStateData& state) override {
    sent = state.body;
    pinText = state.PinText();
    return sendResult;
  }
  bool SendFrame(const CmbFrame& frame) override {
    frames.push_back(frame);
    // The frame has already been stored, so its index is size - 1. The results repeat in turn:
    // {true, false} passes the first frame, fails the second and passes the third. An empty list
    // lets every frame pass.
    return frameResults.empty() || frameResults[(frames.size() - 1) % frameResults.size()];
  }
  CmbStateBody sent;
  std::vector<uint8_t> pinText;
  bool sendResult = true;
  std::vector<CmbFrame> frames;
  std::vector<bool> frameResults;
};

TEST(MbWriteOutputs, ServoPulseWidthsFollowTheirDriveAndHold) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t state, direction, drive;
    int32_t value;  // pin value: the pulse width, 0 when off
  };
  // An angle servo's pulse runs linearly from 600 at drive 0 to 2250 at 1800, so 900 gives 600 +
  // 1650 / 2 = 1425. With state 0, direction 2 holds: the angle servo keeps its pulse and the
  // rotation servo gets its stop pulse of 1500. Direction 3 releases the servo, and the value is
  // 0.
  const Case cases[] = {
      {"rotation servo on hold stops", 77, 0, 2, 1800, 1500},
      {"rotation servo full speed", 77, 1, 2, 1800, 1000},
      {"rotation servo released", 77, 0, 3, 900, 0},
      {"angle servo at 0", 76, 1, 2, 0, 600},
      {"angle servo at 180", 76, 1, 3, 1800, 2250},
      {"angle servo on hold keeps its angle", 76, 0, 2, 900, 1425},
      {"angle servo released", 76, 0, 3, 900, 0},
  };
  for (const Case& c : cases) {
    MbScene scene;
    auto* servo = scene.Add<CsdServo>(CsoTypeServo, c.kind, 4);
    servo->SetPendingDrive(c.state, c.direction, c.drive);
    OutputFace face;
    EXPECT_TRUE(face.WriteOutputs(nullptr)) << c.name;
    EXPECT_EQ(face.sent.pinValues[4], c.value) << c.name;
    // The mask has one bit for each pin, so pin 4 is tested with 1 << 4. A released servo has the
    // value 0, and this bit is what still marks it as changed.
    EXPECT_NE(face.sent.pinValueMask & (1u << 4), 0u) << c.name << ": a pending change is marked";
  }
}

TEST(MbWriteOutputs, FlagsAndMotorsSetTheirPins) {
  MbScene scene;
  auto* lamp = scene.Add<CsdFlag>(3, 7, 0);
  auto* idle = scene.Add<CsdFlag>(3, 7, 1);
  auto* motor = scene.Add<CsdMotor>(4, 11, 2);
  auto* led = scene.Add<CsdMotor>(4, 73, 8);
  auto* reverse = scene.Add<CsdMotor>(4, 11, kCmbCodeFirstMotor);
  lamp->SetPendingState(1);
  idle->SetPendingState(0);
  motor->SetPendingDrive(1, 2, 100);
  led->SetPendingDrive(1, 2, 50);
  reverse->SetPendingDrive(1, 3, 100);
  OutputFace face;
  face.WriteOutputs(nullptr);
  EXPECT_EQ(face.sent.pinValues[0], 1023);
  EXPECT_EQ(face.sent.pinValues[1], 0);
  EXPECT_EQ(face.sent.pinValues[2], 1023);
  // Half brightness gives 0.5 cubed, or 0.125, of 1023, which is 127.9 and is cut to 127. The
  // plain motor above goes to the full 1023 at 100.
  EXPECT_EQ(face.sent.pinValues[8], 127) << "a dimmable LED follows the cube curve";
  // One motor code stands for two pins, and the direction decides which of them is driven. The
  // code itself is not an index into the pin values, so both pins are looked up.
  const int32_t a = CmbMotorPinA(kCmbCodeFirstMotor), b = CmbMotorPinB(kCmbCodeFirstMotor);
  EXPECT_EQ(face.sent.pinValues[a], 1023) << "backwards drives pin A";
  EXPECT_EQ(face.sent.pinValues[b], 0);
}

TEST(MbWriteOutputs, PiezoSounderSendsItsTuneWithOnAndOffValues) {
  for (int32_t on : {1, 0}) {
    MbScene scene;
    auto* piezo = scene.Add<CsdPiezoTune>(CsoTypePiezoTune, 72, 0);
    piezo->SetPendingState(on);
    OutputFace face;
    face.WriteOutputs(nullptr);
    // The on and off values lie just above 1023, the full value of a driven pin, so they cannot be
    // confused with an ordinary duty.
    EXPECT_EQ(face.sent.pinValues[0], on ? 1024 : 1025);
    EXPECT_EQ(face.sent.pinTextParameter, 100) << "the default tempo";
  }
}

TEST(MbWriteOutputs, DisplayShowsItsImageWhenOn) {
  MbScene scene;
  auto* display = scene.Add<CsdLEDs>(CsoTypeLEDs, 67, kCmbCodeDisplay);
  CsdDeviceValueLEDs content;
  content.m_mode = CsdLedsImage;
  content.m_image = 0x1F;
  content.m_brightness = 4;
  display->ApplyValue(1, &content, true);
  OutputFace face;
  face.WriteOutputs(nullptr);
  EXPECT_EQ(face.sent.displayOn, 1u);
  EXPECT_EQ(CmbGetU32(face.sent.singleImage), 0x1Fu);
  // The brightness is compared in the low byte alone, so the other bits of the field do not affect
  // the check.
  EXPECT_EQ(face.sent.brightness & 0xFF, 4u);
  EXPECT_EQ(face.sent.displayKind, static_cast<uint32_t>(CsdLedsImage));
}

TEST(MbWriteOutputs, DisplayCombinesThePatternsOfOneStep) {
  MbScene scene;
  auto* display = scene.Add<CsdLEDs>(CsoTypeLEDs, 67, kCmbCodeDisplay);
  CsdDeviceValueLEDs first, second;
  first.m_image = 0x01;
  second.m_image = 0x10;
  display->ApplyValue(1, &first, true);
  // No tick separates the two values, so they belong to one step and their images are merged: 0x01
  // and 0x10 give 0x11. The second does not replace the first.
  display->ApplyValue(1, &second, true);
  OutputFace face;
  face.WriteOutputs(nullptr);
  EXPECT_EQ(CmbGetU32(face.sent.singleImage), 0x11u);
  EXPECT_NE(face.sent.sensorMask & kCmbChangedDisplay, 0u) << "new settings mark the display";
}

TEST(MbWriteOutputs, DisplayWithTheSameContentResendsItsSettings) {
  MbScene scene;
  auto* display = scene.Add<CsdLEDs>(CsoTypeLEDs, 67, kCmbCodeDisplay);
  CsdDeviceValueLEDs content;
  content.m_image = 0x01;
  display->ApplyValue(1, &content, true);
  // The tick ends the step, so the second value is compared with the content already shown instead
  // of being merged with it. The image is the same, and the changed brightness alone must leave
  // the display pending.
  display->OnTick();
  content.m_brightness = 3;
  display->ApplyValue(1, &content, true);
  ASSERT_NE(display->GetPending(), 0) << "only the brightness differs";
  OutputFace face;
  face.WriteOutputs(nullptr);
  EXPECT_NE(face.sent.sensorMask & kCmbChangedDisplaySettings, 0u);
  EXPECT_EQ(face.sent.brightness & 0xFF, 3u);
}

TEST(MbWriteOutputs, UnconnectedOutputsAndTheSendResult) {
  MbScene scene;
  auto* lamp = scene.Add<CsdFlag>(3, 7);
  lamp->SetPendingState(1);
  OutputFace face;
  face.sendResult = false;
  EXPECT_FALSE(face.WriteOutputs(nullptr)) << "the result is the send's";
  // The lamp is pending but has no pin, so its state must not land on any pin value, pin 0
  // included.
  for (int pin = 0; pin < kCmbPinCount; ++pin) EXPECT_EQ(face.sent.pinValues[pin], 0) << pin;
}

class MbRadioOut : public ::testing::Test {
 protected:
  // The sender number comes from the configuration held by the shared link object, so it has to be
  // set there before a test sends. The frames themselves stop at `OutputFace` and need no open
  // link.
  void SetUp() override {
    CmbStateData config;
    config.body.radioSender = 0x1234;
    CmbLink::Instance().SetFaceConfig(config);
  }
  OutputFace face;
};

TEST_F(MbRadioOut, NumberGoesAsOneFrameWithTheSender) {
  EXPECT_TRUE(face.RadioSendNumber(-2));
  ASSERT_EQ(face.frames.size(), 1u);
  const CmbFrame& f = face.frames[0];
  EXPECT_EQ(f.Type(), kCmbRadioNumber);
  EXPECT_EQ(CmbGetU16(&f.b[1]), 0x1234);
  // The number follows the two sender bytes, and the cast back to signed recovers -2 from its
  // 32-bit pattern.
  EXPECT_EQ(static_cast<int32_t>(CmbGetU32(&f.b[3])), -2);
}

TEST_F(MbRadioOut, TextsUpTo17BytesGoInOneFrameLongerOnesInTwo) {
  struct Case {
    size_t length;
    std::vector<uint8_t> types;
    size_t carried;
  };
  // A short text starts at byte 3, after the type and sender, and has room for 17 bytes. A long
  // body has no sender and starts at byte 1, which gives 19. A text of 25 is therefore cut to 19,
  // and the call still returns true.
  const Case cases[] = {
      {17, {kCmbRadioText}, 17},
      {18, {kCmbRadioLongHead, kCmbRadioLongBody}, 18},
      {25, {kCmbRadioLongHead, kCmbRadioLongBody}, 19},
  };
  for (const Case& c : cases) {
    face.frames.clear();
    const std::string text(c.length, 'a');
    EXPECT_TRUE(face.RadioSendString(text.data(), static_cast<int32_t>(text.size()))) << c.length;
    ASSERT_EQ(face.frames.size(), c.types.size()) << c.length;
    for (size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(face.frames[i].Type(), c.types[i]);
    const CmbFrame& last = face.frames.back();
    const int at = last.Type() == kCmbRadioText ? 3 : 1;
    // The bound matters for a full frame, where no byte other than 'a' follows to stop the count.
    size_t carried = 0;
    while (at + carried < kCmbFrameSize && last.b[at + carried] == 'a') ++carried;
    EXPECT_EQ(carried, c.carried) << c.length;
    // The first frame holds the sender in both forms, whether it is the short text or the head of
    // a long one.
    EXPECT_EQ(CmbGetU16(&face.frames[0].b[1]), 0x1234) << c.length;
  }
}

TEST_F(MbRadioOut, LongTextIsTrueOnlyWhenBothFramesWent) {
  const std::string text(20, 'b');
  face.frameResults = {false};
  EXPECT_FALSE(face.RadioSendString(text.data(), 20));
  EXPECT_EQ(face.frames.size(), 1u) << "no body after a failed head";
  // The stored frames are cleared because `SendFrame` picks its result by their number; without
  // this the next head would take the second result, false, instead of the first.
  face.frames.clear();
  face.frameResults = {true, false};
  EXPECT_FALSE(face.RadioSendString(text.data(), 20));
  EXPECT_EQ(face.frames.size(), 2u);
}

TEST_F(MbRadioOut, ValueNameIsCutTo12Bytes) {
  EXPECT_TRUE(face.RadioSendValueText(CxxTString(u"temperatureXYZ1"), 300));
  ASSERT_EQ(face.frames.size(), 1u);
  const CmbFrame& f = face.frames[0];
  EXPECT_EQ(f.Type(), kCmbRadioNameValue);
  // "temperature" has 11 letters, so the X is the last one that fits. The rest of the name must
  // not run into the value at byte 15.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f.b[3]), 12), "temperatureX");
  EXPECT_EQ(CmbGetU32(&f.b[15]), 300u);
}

TEST_F(MbRadioOut, StringTextIsSentAsAnsi) {
  EXPECT_TRUE(face.RadioSendStringText(CxxTString(u"caf\u00e9")));
  ASSERT_EQ(face.frames.size(), 1u);
  // The first three letters fill bytes 3 to 5. The accented letter takes the single byte 0xE9,
  // where UTF-8 would need two, so byte 7 is already 0.
  EXPECT_EQ(face.frames[0].b[6], 0xE9);
  EXPECT_EQ(face.frames[0].b[7], 0);
}

}  // namespace
