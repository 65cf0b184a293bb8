// The link's frames and dispatcher, against a transport that records what it is given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/byte_routines.h"
#include "link/link.h"
#include "link/router.h"
#include "link/tests/link_test_support.h"

namespace {

// Runs the link against a fake transport: tests hand incoming frames straight to the dispatcher
// and read the link's answers back from the fake's record. SetUp makes the fake the Bluetooth
// transport of the shared port, names the status recorder as owner and applies a pin
// configuration. Most tests then walk the connection through connect, hello, pin setup and
// running, with an acknowledgement where the send window has to open. The link and port are
// singletons that outlive a test, so state left in them would reach the next one.
class LinkFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    CmbioPort::Instance().SetBluetoothTransport(&fake);
    CmbDeviceVItem device;
    device.serial = 0;
    device.path = u"fake";
    CmbioPort::Instance().SetDevice(device);
    CmbioPort::Instance().SetOwnerWindow(&status);
    Configure();
  }
  // The face's configure step, which runs before every connection.
  void Configure() {
    // The intervals and the radio group exceed one byte on purpose: the pin setup carries the
    // intervals in two bytes, the input setup only their low bytes. An interval of 0x150 therefore
    // shows up as 0x50, 0x01 in one frame and as 0x50 in the other.
    CmbStateData config;
    config.body.features = 0x1A5;
    config.body.temperatureInterval = 0x150;
    config.body.accelInterval = 0x2A0;
    config.body.compassInterval = 0;
    config.body.radioGroup = 0x107;
    config.SetPinMode(0, 4);    // output
    config.SetPinMode(1, 1);    // input
    config.SetPinMode(3, 6);    // text output
    config.SetPinMode(4, 5);    // output
    config.SetPinMode(13, 9);   // input
    config.SetPinMode(18, 12);  // input, alone in the last mode byte
    link.SetFaceConfig(config);
    link.SetCalibrateCompass(false);
  }
  // The link is reset while the transport and owner are still attached. Both pointers are then
  // cleared because the fake and the recorder are members that die with the fixture, while the
  // port singleton would go on holding them.
  void TearDown() override {
    link.Reset();
    CmbioPort::Instance().SetOwnerWindow(nullptr);
    CmbioPort::Instance().SetBluetoothTransport(nullptr);
  }

  void Receive(const CmbFrame& f) { link.Dispatch(f); }
  void Ack() { Receive(CmbFrame(kCmbAck)); }
  // Leaves the link greeted, with its pin setup acknowledged but not yet running. A failed ASSERT
  // here returns only from this helper, so the calling test carries on.
  void OpenAndGreet() {
    ASSERT_TRUE(link.Open());
    Ack();
    Receive(MakeFrame({kCmbHello, 106}));
    Ack();
  }
  // Each frame the link sends on the way is acknowledged, so even with a window of one nothing is
  // outstanding at the end. The record is cleared last, and tests that start here see only the
  // frames they cause themselves.
  void OpenAndRun() {
    OpenAndGreet();
    Receive(CmbFrame(kCmbReadyForSetup));
    Ack();
    Receive(CmbFrame(kCmbRunning));
    fake.ClearSent();
  }

  CmbLink& link = CmbLink::Instance();
  FakeTransport fake;
  StatusRecorder status;
  VirtualClock clock;
};

TEST_F(LinkFrames, ConnectHelloSetupAndRunning) {
  ASSERT_TRUE(link.Open());
  ASSERT_EQ(fake.Sent().size(), 1u);
  EXPECT_EQ(fake.Sent()[0], CmbFrame(kCmbConnect));
  EXPECT_TRUE(link.HelloAwaited());
  Ack();
  Receive(MakeFrame({kCmbHello, 106}));
  EXPECT_FALSE(link.HelloAwaited());
  auto setup = fake.SentOfType(kCmbPinSetup);
  ASSERT_EQ(setup.size(), 1u);
  // Modes are packed two pins to a byte from byte 9, the even pin in the low nibble. Pin 0 with
  // mode 4 and pin 1 with mode 1 give 0x14; pin 13 falls in byte 9 + 13/2 = 15 and, being odd,
  // gives 0x90; pin 18 has byte 18 to itself as 0x0C.
  const CmbFrame expected = MakeFrame({kCmbPinSetup, 0xA5, 0x50, 0x01, 0xA0, 0x02, 0, 0, 0,
                                       0x14,  // pins 0 and 1
                                       0x60,  // pins 2 and 3
                                       0x05,  // pin 4
                                       0, 0, 0,
                                       0x90,          // pin 13 in the high nibble of byte 15
                                       0, 0, 0x0C});  // pin 18 alone
  EXPECT_EQ(setup[0], expected);
  Ack();
  Receive(CmbFrame(kCmbReadyForSetup));
  auto input = fake.SentOfType(kCmbInputSetup);
  ASSERT_EQ(input.size(), 1u);
  // Bytes 1 to 4 are the low bytes of the features and the temperature, accelerometer and compass
  // intervals, and byte 8 is the low byte of radio group 0x107.
  EXPECT_EQ(input[0], MakeFrame({kCmbInputSetup, 0xA5, 0x50, 0xA0, 0x00, 1, 1, 1, 0x07}));
  EXPECT_EQ(fake.GetState(), kCmbStateConnecting);
  Receive(CmbFrame(kCmbRunning));
  EXPECT_EQ(fake.GetState(), kCmbStateRunning);
  EXPECT_EQ(fake.GetResult(), kCmbResultReady);
  EXPECT_GT(status.count, 0);
}

// The flag is byte 8 of the pin setup, straight after the three intervals. Asking for calibration
// does not count as using the compass: that depends on the compass interval, which the fixture
// leaves at 0.
TEST_F(LinkFrames, CalibrateCompassFlagTravelsInThePinSetup) {
  link.SetCalibrateCompass(true);
  ASSERT_TRUE(link.Open());
  Ack();
  Receive(MakeFrame({kCmbHello, 106}));
  ASSERT_EQ(fake.SentOfType(kCmbPinSetup).size(), 1u);
  EXPECT_EQ(fake.SentOfType(kCmbPinSetup)[0].b[8], 1);
  EXPECT_FALSE(link.UsesCompass());
}

TEST_F(LinkFrames, WrongFirmwareVersionEndsWithoutSetup) {
  // The versions on both sides of 106 are tried, since the match has to be exact and a newer board
  // is turned away like an older one.
  for (uint8_t version : {105, 107}) {
    ASSERT_TRUE(link.Open());
    Ack();
    Receive(MakeFrame({kCmbHello, version}));
    EXPECT_EQ(fake.GetResult(), kCmbResultWrongFirmware) << int(version);
    EXPECT_TRUE(fake.SentOfType(kCmbPinSetup).empty()) << int(version);
    EXPECT_FALSE(fake.IsOpen());
    // Without the reset and the cleared record, the second version would start from the first
    // one's ended connection and its recorded frames.
    link.Reset();
    fake.ClearSent();
  }
}

// The dispatcher judges a frame by the phase of the connection as well as by its type. An early
// "running" must not skip the setup, and a repeated hello must not send a second pin setup to a
// board that already has one.
TEST_F(LinkFrames, FramesOutOfTheirPhaseAreIgnored) {
  ASSERT_TRUE(link.Open());
  Ack();
  // No running, set-up or chunks before a hello.
  Receive(CmbFrame(kCmbRunning));
  Receive(CmbFrame(kCmbReadyForSetup));
  Receive(CmbFrame(kCmbStateFrame));
  EXPECT_EQ(fake.GetState(), kCmbStateConnecting);
  EXPECT_TRUE(fake.SentOfType(kCmbInputSetup).empty());
  Receive(MakeFrame({kCmbHello, 106}));
  Ack();
  // No chunk request outside a transfer; a second hello changes nothing.
  Receive(MakeFrame({kCmbChunkRequest, 3}));
  EXPECT_TRUE(fake.SentOfType(kCmbImageChunk).empty());
  EXPECT_EQ(fake.GetResult(), kCmbResultNone);
  Receive(MakeFrame({kCmbHello, 106}));
  EXPECT_EQ(fake.SentOfType(kCmbPinSetup).size(), 1u);
  Receive(CmbFrame(99));  // unknown types are ignored
  EXPECT_EQ(fake.GetState(), kCmbStateConnecting);
}

TEST_F(LinkFrames, ReadingsAndRadioBeforeTheHelloLeaveTheImageAlone) {
  CmbFrame sensors = MakeFrame({kCmbSensors, 1, 1, 30});
  CmbPutS16(&sensors.b[16], 90);
  CmbFrame pins(kCmbPins0);
  CmbPutS16(&pins.b[3], 500);  // slot 1 is pin 1, an input
  pins.b[19] = 4;
  const CmbFrame frames[] = {sensors, pins, MakeFrame({kCmbRadioNumber, 2, 0, 42}),
                             MakeFrame({kCmbRadioLongHead, 0x34, 0x12})};
  ASSERT_TRUE(link.Open());
  Ack();
  // The image is checked after each frame, so a failure names the frame type that leaked through.
  // Radio frames are stored whole, type byte included, so a zero in radioFrame[0] means none was
  // taken.
  for (const CmbFrame& f : frames) {
    Receive(f);
    const CmbStateBody image = link.StateImage();
    EXPECT_EQ(image.buttonA, 0u) << int(f.Type());
    EXPECT_EQ(image.heading, 0) << int(f.Type());
    EXPECT_EQ(image.pinValues[1], 0) << int(f.Type());
    EXPECT_EQ(image.gesture, 0u) << int(f.Type());
    EXPECT_EQ(image.radioFrame[0], 0) << int(f.Type());
  }
  // The same frames after the hello do reach the image.
  Receive(MakeFrame({kCmbHello, 106}));
  Receive(sensors);
  Receive(pins);
  Receive(frames[2]);
  const CmbStateBody image = link.StateImage();
  EXPECT_EQ(image.heading, 90);
  EXPECT_EQ(image.pinValues[1], 500);
  // The sensor frame carries gesture 0 and the pin frame carries 4 in its last byte. The pin frame
  // is applied later, so its gesture is the one that remains.
  EXPECT_EQ(image.gesture, 4u);
  EXPECT_EQ(image.radioFrame[3], 42);
}

TEST_F(LinkFrames, ErrorFramesSetTheirResults) {
  struct Case {
    uint8_t type;
    int32_t result;
  };
  const Case cases[] = {{kCmbError, 4}, {kCmbError2, 4}, {kCmbBoardError, 10}};
  for (const auto& c : cases) {
    OpenAndRun();
    Receive(CmbFrame(c.type));
    EXPECT_EQ(fake.GetResult(), c.result) << int(c.type);
    link.Reset();
  }
}

// The connect fills the window of one and the three keep-alives wait in the queue.
// Acknowledgements one to three each release one frame, giving 2, 3 and 4 sent, and the fourth
// settles the last keep-alive.
TEST_F(LinkFrames, SerialWindowNeedsOneAcknowledgementPerFrame) {
  fake.burst = 1;
  ASSERT_TRUE(link.Open());  // the connect is outstanding
  for (int i = 0; i < 3; ++i) link.SendType(kCmbKeepAlive);
  EXPECT_EQ(fake.Sent().size(), 1u);
  for (size_t acks = 1; acks <= 3; ++acks) {
    Ack();
    EXPECT_EQ(fake.Sent().size(), 1 + acks);
  }
  Ack();
  EXPECT_EQ(link.Unacknowledged(), 0);
  EXPECT_EQ(link.SendQueueCount(), 0u);
}

TEST_F(LinkFrames, BluetoothWindowLetsFiveFramesGo) {
  fake.burst = 5;
  ASSERT_TRUE(link.Open());
  for (int i = 0; i < 6; ++i) link.SendType(kCmbKeepAlive);
  EXPECT_EQ(fake.Sent().size(), 5u);  // the connect and four keep-alives
  Ack();
  // Two of the six keep-alives were still queued, and this single acknowledgement lets both go. In
  // a window of five, one acknowledgement thus frees more than one place.
  EXPECT_EQ(fake.Sent().size(), 7u);
}

// A surplus acknowledgement must not drive the count below zero, which would widen the window for
// later frames. It posts one status message instead and leaves the result alone.
TEST_F(LinkFrames, AcknowledgementWithNothingOutstandingPostsStatus) {
  OpenAndRun();
  Ack();
  EXPECT_EQ(link.Unacknowledged(), 0);
  int before = status.count;
  Ack();
  EXPECT_EQ(link.Unacknowledged(), 0);
  EXPECT_EQ(status.count, before + 1);
  EXPECT_EQ(fake.GetResult(), kCmbResultReady);
}

TEST_F(LinkFrames, AFrameThatCannotBeQueuedReturnsFalse) {
  fake.burst = 1;
  ASSERT_TRUE(link.Open());
  bool refused = false;
  // Nothing is acknowledged, so the window stays shut and the frames pile up in the queue until it
  // refuses one. The limit of 2000 only keeps the loop finite should that never happen.
  for (int i = 0; i < 2000 && !refused; ++i) refused = !link.SendType(kCmbKeepAlive);
  EXPECT_TRUE(refused);
}

// The stop frame must not wait its turn: with an unacknowledged output frame filling the window, a
// queued stop would never leave before the port closes. Close therefore drops the queue and sends
// the stop past the window.
TEST_F(LinkFrames, StopReachesTheBoardOnCloseEvenWithAFullWindow) {
  fake.burst = 1;
  OpenAndRun();
  CmbStateData out;
  out.SetDigital(0, true);
  out.SetDigital(4, true);
  link.SendOutputs(out);  // one group frame, outstanding
  link.SendType(kCmbKeepAlive);
  ASSERT_EQ(fake.Sent().size(), 1u);
  link.Close();
  auto sent = fake.Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), CmbFrame(kCmbStop));
  EXPECT_TRUE(fake.SentOfType(kCmbKeepAlive).empty());  // dropped with the queue
}

TEST_F(LinkFrames, SensorFrameFillsTheStateImage) {
  OpenAndRun();
  CmbFrame f(kCmbSensors);
  f.b[1] = 1;
  f.b[2] = 0;
  // The temperature is one signed byte: -5 travels as 0xFB and has to come back as -5, not 251.
  // The negative accelerometer and magnetometer values check the sign of the 16-bit fields in the
  // same way.
  f.b[3] = static_cast<uint8_t>(-5);
  CmbPutS16(&f.b[4], -1024);
  CmbPutS16(&f.b[6], 512);
  CmbPutS16(&f.b[8], 100);
  CmbPutS16(&f.b[10], -7);
  CmbPutS16(&f.b[12], 8);
  CmbPutS16(&f.b[14], 9);
  CmbPutS16(&f.b[16], 359);
  f.b[18] = 0x21;
  Receive(f);
  CmbStateBody s = link.StateImage();
  EXPECT_EQ(s.buttonA, 1u);
  EXPECT_EQ(s.temperature, -5);
  EXPECT_EQ(s.accelX, -1024);
  EXPECT_EQ(s.accelY, 512);
  EXPECT_EQ(s.accelZ, 100);
  EXPECT_EQ(s.magX, -7);
  EXPECT_EQ(s.magZ, 9);
  EXPECT_EQ(s.heading, 359);
  EXPECT_EQ(s.gesture, 0x21u);
  CmbStateData got;
  link.GetState(got);
  EXPECT_TRUE(got.body.sensorMask & kCmbChangedButtonA);
  EXPECT_TRUE(got.body.sensorMask & kCmbChangedHeading);
}

// A pin frame holds 16-bit values from byte 1 in a fixed slot order that is not the pin order.
// Slot 1 sits at byte 3 and holds 501, which reaches pin 1 because it is an input. An output pin's
// reading is dropped, so it cannot overwrite the value the host set.
TEST_F(LinkFrames, PinValueFramesChangeOnlyInputPins) {
  OpenAndRun();
  CmbFrame f(kCmbPins0);  // pins 0, 1, 2, 5, 11, 8, 12
  for (int slot = 0; slot < 7; ++slot) CmbPutS16(&f.b[1 + 2 * slot], 500 + slot);
  f.b[19] = 3;
  Receive(f);
  CmbStateBody s = link.StateImage();
  EXPECT_EQ(s.pinValues[1], 501);  // input
  EXPECT_EQ(s.pinValues[0], 0);    // output
  EXPECT_EQ(s.pinValues[2], 0);    // unconfigured
  EXPECT_EQ(s.gesture, 3u);
  CmbFrame g(kCmbPins2);
  CmbPutS16(&g.b[1], -3);    // pin 13
  CmbPutS16(&g.b[11], 700);  // pin 18
  Receive(g);
  s = link.StateImage();
  EXPECT_EQ(s.pinValues[13], -3);
  EXPECT_EQ(s.pinValues[18], 700);
}

// Each group frame gives a slot two bytes, low byte first, starting at byte 1. For pin 0, 300 is
// 0x012C and goes out as 0x2C, 0x01; pin 4 is slot 1 of its group, so 1023 lands in bytes 3 and 4
// as 0xFF, 0x03.
TEST_F(LinkFrames, PinOutputsGoInTheirGroupFrames) {
  OpenAndRun();
  CmbStateData out;
  out.SetAnalog(0, true, 300);   // group 0 slot 0
  out.SetAnalog(4, true, 1023);  // group 1 slot 1
  out.SetAnalog(1, true, 99);    // an input: never sent
  EXPECT_TRUE(link.SendOutputs(out));
  auto g0 = fake.SentOfType(kCmbPinOut0);
  auto g1 = fake.SentOfType(kCmbPinOut1);
  ASSERT_EQ(g0.size(), 1u);
  ASSERT_EQ(g1.size(), 1u);
  EXPECT_EQ(g0[0], MakeFrame({kCmbPinOut0, 0x2C, 0x01}));
  EXPECT_EQ(g1[0], MakeFrame({kCmbPinOut1, 0, 0, 0xFF, 0x03}));
  EXPECT_TRUE(fake.SentOfType(kCmbPinOut2).empty());
  fake.ClearSent();
  // The same values again change nothing, so nothing is sent.
  link.SendOutputs(out);
  EXPECT_TRUE(fake.SentOfType(kCmbPinOut0).empty());
  // A change of pin 0 resends group 0 only, with pin 4's value untouched in group 1.
  CmbStateData next;
  next.SetAnalog(0, true, 0);
  link.SendOutputs(next);
  ASSERT_EQ(fake.SentOfType(kCmbPinOut0).size(), 1u);
  EXPECT_EQ(fake.SentOfType(kCmbPinOut0)[0], CmbFrame(kCmbPinOut0));
}

TEST_F(LinkFrames, PinTextFramesBeforeTheValue) {
  struct Case {
    size_t length;
    size_t moreFrames;
    bool block;
  };
  // The first text frame has room for 17 bytes after its type, value and length, so 17 fit exactly
  // and the 18th opens a follow-up frame. With no block at all, a text frame of length 0 still
  // goes out.
  const Case cases[] = {{17, 0, true}, {18, 1, true}, {0, 0, false}};
  for (const auto& c : cases) {
    OpenAndRun();
    std::vector<uint8_t> notes(c.length);
    for (size_t i = 0; i < c.length; ++i) notes[i] = static_cast<uint8_t>(i + 1);
    CmbStateData out;
    if (c.block)
      out.SetPinTextBytes(3, true, notes.data(), notes.size(), 55);
    else
      out.SetPinTextBytes(3, true, nullptr, 0, 55);
    link.SendOutputs(out);
    auto sent = fake.Sent();
    ASSERT_GE(sent.size(), 2u + c.moreFrames) << c.length;
    EXPECT_EQ(sent[0].Type(), kCmbPinText);
    EXPECT_EQ(sent[0].b[1], 55);
    EXPECT_EQ(sent[0].b[2], c.length);
    for (size_t i = 0; i < std::min<size_t>(c.length, 17); ++i) EXPECT_EQ(sent[0].b[3 + i], i + 1);
    EXPECT_EQ(fake.SentOfType(kCmbPinTextMore).size(), c.moreFrames);
    if (c.moreFrames) {
      EXPECT_EQ(sent[1].b[1], 18);
      EXPECT_EQ(sent[1].b[2], 0);
    }
    auto group = fake.SentOfType(kCmbPinOut1);  // pin 3 is group 1 slot 0
    ASSERT_EQ(group.size(), 1u);
    // The group slot carries 1024 whatever the pin's value is; the 55 travels only in the text
    // frame. The group frame comes last, so the board has the whole text by the time it arrives.
    EXPECT_EQ(CmbGetU16(&group[0].b[1]), 1024);
    EXPECT_EQ(sent.back().Type(), kCmbPinOut1);
    link.Reset();
    fake.ClearSent();
    // The next case needs pin 3 as a text output again, so the configuration is applied anew after
    // the reset.
    Configure();
  }
}

TEST_F(LinkFrames, ImageSequenceFrames) {
  struct Case {
    int images;
    size_t moreFrames;
  };
  // An image takes 25 bits. The first frame has 16 bytes for images, enough for 5, and a follow-up
  // frame has 19, enough for 6. So 5 images need no follow-up, 6 need one, and 23 need (23 - 5) /
  // 6 = 3.
  const Case cases[] = {{0, 0}, {5, 0}, {6, 1}, {23, 3}};
  for (const auto& c : cases) {
    OpenAndRun();
    CmbStateData out;
    out.body.displayOn = 1;
    out.body.displayKind = kCmbDisplaySequence;
    out.body.speed = 4;
    out.body.brightness = 9;
    out.body.sensorMask = kCmbChangedDisplay;
    CmbPutU32(out.body.imageSequence[0], 0x1FFFFFF);  // the lead word never travels
    for (int i = 1; i <= c.images; ++i) CmbPutU32(out.body.imageSequence[i], 1u << (i % 25));
    link.SendOutputs(out);
    auto first = fake.SentOfType(kCmbImageSequence);
    ASSERT_EQ(first.size(), 1u) << c.images;
    EXPECT_EQ(first[0].b[1], 4);
    EXPECT_EQ(first[0].b[2], 9);
    EXPECT_EQ(first[0].b[3], c.images);
    auto more = fake.SentOfType(kCmbImageSequenceMore);
    EXPECT_EQ(more.size(), c.moreFrames) << c.images;
    // Image k's pixel bit b sits at bit 25k + b of the frame's image bytes.
    for (int i = 1; i <= c.images; ++i) {
      // Image 23 has bit 23 set and lies in follow-up frame (23 - 6) / 6 = 2 at place 17 % 6 = 5.
      // That is bit 25 * 5 + 23 = 148, or bit 4 of image byte 18, which is the last byte of the
      // frame.
      int bit = i % 25;
      const CmbFrame& f = i <= 5 ? first[0] : more[(i - 6) / 6];
      int k = i <= 5 ? i - 1 : (i - 6) % 6;
      const uint8_t* base = i <= 5 ? &f.b[4] : &f.b[1];
      int at = 25 * k + bit;
      EXPECT_TRUE((base[at / 8] >> (at % 8)) & 1) << "image " << i;
    }
    if (c.images == 0) {
      EXPECT_EQ(first[0], MakeFrame({kCmbImageSequence, 4, 9, 0}));
    }
    link.Reset();
    fake.ClearSent();
  }
}

TEST_F(LinkFrames, DisplayTextFrames) {
  struct Case {
    size_t length;
    size_t moreFrames;
  };
  // The first frame takes 17 characters and each follow-up 19, so 55 fills one first frame and two
  // follow-ups exactly. The state holds no length of its own; the link has to find it from the
  // text.
  const Case cases[] = {{17, 0}, {18, 1}, {0, 0}, {55, 2}};
  for (const auto& c : cases) {
    OpenAndRun();
    CmbStateData out;
    out.body.displayOn = 1;
    out.body.displayKind = kCmbDisplayTextKind;
    out.body.brightness = 10;
    out.body.speed = 7;
    out.body.sensorMask = kCmbChangedDisplay;
    std::memset(out.body.displayText, 'x', c.length);
    link.SendOutputs(out);
    auto first = fake.SentOfType(kCmbDisplayText);
    ASSERT_EQ(first.size(), 1u);
    // Brightness goes in the high nibble and speed in the low one: 10 and 7 give 167, or 0xA7.
    EXPECT_EQ(first[0].b[1], static_cast<uint8_t>(10 * 16 + 7));
    EXPECT_EQ(first[0].b[2], c.length);
    auto more = fake.SentOfType(kCmbDisplayTextMore);
    ASSERT_EQ(more.size(), c.moreFrames) << c.length;
    if (c.length == 18) {
      EXPECT_EQ(more[0].b[1], 'x');
      EXPECT_EQ(more[0].b[2], 0);
    }
    link.Reset();
    fake.ClearSent();
  }
}

TEST_F(LinkFrames, DisplayImageOffAndSettings) {
  OpenAndRun();
  CmbStateData out;
  out.body.displayOn = 1;
  out.body.displayKind = kCmbDisplayOneImage;
  out.body.fade = 3;
  out.body.brightness = 6;
  out.body.sensorMask = kCmbChangedDisplay;
  CmbPutU32(out.body.singleImage, 0x01020304);
  link.SendOutputs(out);
  ASSERT_EQ(fake.SentOfType(kCmbDisplayImage).size(), 1u);
  EXPECT_EQ(fake.SentOfType(kCmbDisplayImage)[0],
            MakeFrame({kCmbDisplayImage, 3, 6, 0x04, 0x03, 0x02, 0x01}));
  // Settings only: frame 26.
  CmbStateData settings = out;
  // The copy still holds the image, but only the settings bit is in its mask, so just fade and
  // brightness are sent.
  settings.body.sensorMask = kCmbChangedDisplaySettings;
  settings.body.brightness = 2;
  link.SendOutputs(settings);
  ASSERT_EQ(fake.SentOfType(kCmbDisplaySettings).size(), 1u);
  EXPECT_EQ(fake.SentOfType(kCmbDisplaySettings)[0], MakeFrame({kCmbDisplaySettings, 3, 2}));
  // Off differs from what was last sent, so frame 18 goes even without the mask bit.
  CmbStateData off;
  off.body.brightness = 1;
  link.SendOutputs(off);
  ASSERT_EQ(fake.SentOfType(kCmbDisplayOff).size(), 1u);
  EXPECT_EQ(fake.SentOfType(kCmbDisplayOff)[0], MakeFrame({kCmbDisplayOff, 0, 1}));
}

TEST_F(LinkFrames, ProgramTransferInChunks) {
  struct Case {
    uint32_t size;
    size_t chunks;  // frames 30
  };
  // The start frame carries the first 18 bytes, so a size of 18 needs no chunk and 19 needs one
  // with a single byte in it. The largest case ends in a chunk of 5 bytes and pushes the chunk
  // number past one byte.
  const Case cases[] = {{18, 0}, {19, 1}, {18 * 257 + 5, 257}};
  for (const auto& c : cases) {
    std::vector<uint8_t> image(c.size);
    for (uint32_t i = 0; i < c.size; ++i) image[i] = static_cast<uint8_t>(i * 7);
    // The image begins with its own length, which overwrites the first four pattern bytes.
    // OpenForTransfer checks this word against the size of the block.
    CmbPutU32(image.data(), c.size);
    fake.burst = 5;
    ASSERT_TRUE(link.OpenForTransfer(image.data(), image.size()));
    Ack();
    Receive(MakeFrame({kCmbHello, 106}));
    Ack();
    Receive(CmbFrame(kCmbReadyForSetup));
    EXPECT_EQ(fake.GetState(), kCmbStateTransferring);
    auto start = fake.SentOfType(kCmbImageStart);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].b[1], 0);
    EXPECT_EQ(std::memcmp(&start[0].b[2], image.data(), std::min<uint32_t>(c.size, 18)), 0);
    EXPECT_TRUE(fake.SentOfType(kCmbInputSetup).empty());
    // Ask for more than remain, a batch at a time; acknowledge as the board would.
    for (int guard = 0; guard < 100 && fake.SentOfType(kCmbImageChunk).size() < c.chunks; ++guard) {
      Ack();
      Receive(MakeFrame({kCmbChunkRequest, 200}));
      for (int a = 0; a < 60; ++a) Ack();
    }
    auto chunks = fake.SentOfType(kCmbImageChunk);
    ASSERT_EQ(chunks.size(), c.chunks) << c.size;
    for (size_t i = 0; i < chunks.size(); ++i) {
      uint32_t index = static_cast<uint32_t>(i + 1);
      // The frame holds only the low byte of the chunk number, so chunk 256 is sent as 0 and chunk
      // 257 as 1.
      EXPECT_EQ(chunks[i].b[1], static_cast<uint8_t>(index));
      uint32_t m = std::min<uint32_t>(c.size - index * 18, 18);
      EXPECT_EQ(std::memcmp(&chunks[i].b[2], image.data() + index * 18, m), 0);
    }
    if (c.chunks >= 256) {
      EXPECT_EQ(chunks[255].b[1], 0);  // chunk 256
    }
    EXPECT_FLOAT_EQ(link.TransferPercent(), 100.0f);
    Receive(CmbFrame(kCmbRunning));
    EXPECT_EQ(fake.GetResult(), kCmbResultReady);
    link.Reset();
    fake.ClearSent();
  }
}

TEST_F(LinkFrames, ChunkRequestSendsNoMoreThanAsked) {
  std::vector<uint8_t> image(18 * 10);
  CmbPutU32(image.data(), static_cast<uint32_t>(image.size()));
  ASSERT_TRUE(link.OpenForTransfer(image.data(), image.size()));
  Ack();
  Receive(MakeFrame({kCmbHello, 106}));
  Ack();
  Receive(CmbFrame(kCmbReadyForSetup));
  Ack();
  Receive(MakeFrame({kCmbChunkRequest, 2}));
  EXPECT_EQ(fake.SentOfType(kCmbImageChunk).size(), 2u);
  // The start frame counts as progress: 18 bytes there and two chunks of 18 make 54 of 180 bytes.
  EXPECT_FLOAT_EQ(link.TransferPercent(), 30.0f);
  EXPECT_EQ(fake.GetResult(), kCmbResultTransferring);
}

TEST_F(LinkFrames, ImageWhoseLengthWordOverrunsTheBlockIsRefused) {
  std::vector<uint8_t> image(40);
  CmbPutU32(image.data(), 41);
  EXPECT_FALSE(link.OpenForTransfer(image.data(), image.size()));
  EXPECT_FALSE(link.OpenForTransfer(nullptr, 0));
  // A refused image must leave the board undisturbed, so not even a connect frame is sent.
  EXPECT_TRUE(fake.Sent().empty());
}

TEST_F(LinkFrames, SensorSnapshotsCollapseButButtonEdgesStay) {
  OpenAndRun();
  link.ClearSnapshots();
  for (int i = 0; i < 5; ++i) {
    CmbFrame f(kCmbSensors);
    CmbPutS16(&f.b[4], static_cast<int16_t>(100 * i));
    CmbPutS16(&f.b[16], static_cast<int16_t>(i));
    Receive(f);
  }
  // The readings differ only in acceleration and heading, so each new one is merged into the
  // snapshot already waiting.
  EXPECT_EQ(link.SnapshotCount(), 1u);
  CmbFrame press(kCmbSensors);
  press.b[1] = 1;
  Receive(press);
  Receive(CmbFrame(kCmbSensors));  // release
  // The press joins the waiting snapshot, which had no button change yet, and so the first one
  // read shows both the button and the acceleration. The release needs a snapshot of its own,
  // because merging it would erase the press before anyone read it.
  EXPECT_EQ(link.SnapshotCount(), 2u);
  CmbStateData first, second, none;
  link.GetState(first);
  link.GetState(second);
  EXPECT_TRUE(first.body.sensorMask & kCmbChangedButtonA);
  EXPECT_TRUE(first.body.sensorMask & kCmbChangedAccelX);
  EXPECT_EQ(first.body.buttonA, 1u);
  EXPECT_TRUE(second.body.sensorMask & kCmbChangedButtonA);
  EXPECT_EQ(second.body.buttonA, 0u);
  link.GetState(none);  // nothing waiting: the last known state
  EXPECT_EQ(none.body.buttonA, 0u);
}

TEST_F(LinkFrames, ANewConnectionDoesNotReadTheLastBoardsInputs) {
  OpenAndRun();
  CmbFrame press(kCmbSensors);
  press.b[1] = 1;
  Receive(press);
  CmbStateData pressed, again;
  link.GetState(pressed);
  ASSERT_EQ(pressed.body.buttonA, 1u);
  // The queue is empty by now, so this read returns the last known state, with the button still
  // down.
  link.GetState(again);
  EXPECT_EQ(again.body.buttonA, 1u) << "the board's last word holds while it runs";
  link.Close();
  Configure();
  OpenAndRun();
  CmbStateData fresh;
  link.GetState(fresh);
  EXPECT_EQ(fresh.body.buttonA, 0u);
}

TEST_F(LinkFrames, SnapshotQueueIsCappedWithoutLosingEdges) {
  OpenAndRun();
  link.ClearSnapshots();
  // From the second frame on, each one flips the button, so none can be merged into its neighbour.
  // Three times the limit arrives, and the queue has to stay at the limit with a button change
  // still marked in its oldest entry.
  for (size_t i = 0; i < CmbLink::kMaxSnapshots * 3; ++i) {
    CmbFrame f(kCmbSensors);
    f.b[1] = static_cast<uint8_t>(i % 2);
    Receive(f);
  }
  EXPECT_EQ(link.SnapshotCount(), CmbLink::kMaxSnapshots);
  CmbStateData oldest;
  link.GetState(oldest);
  EXPECT_TRUE(oldest.body.sensorMask & kCmbChangedButtonA);
}

// Once the board has said hello, readings update the state image, but they are not queued as
// snapshots until it runs. The state frame is the exception: it is queued at once and itself sets
// the ready result.
TEST_F(LinkFrames, StateFrameIsQueuedBeforeRunningOthersOnlyWhileRunning) {
  OpenAndGreet();
  link.ClearSnapshots();
  Receive(MakeFrame({kCmbSensors, 1}));
  EXPECT_EQ(link.SnapshotCount(), 0u);
  Receive(CmbFrame(kCmbStateFrame));
  EXPECT_EQ(link.SnapshotCount(), 1u);
  EXPECT_EQ(fake.GetResult(), kCmbResultReady);
}

TEST_F(LinkFrames, RadioMessageIsDeliveredOnce) {
  OpenAndRun();
  link.ClearSnapshots();
  CmbFrame head = MakeFrame({kCmbRadioLongHead, 0x34, 0x12});
  CmbFrame body(kCmbRadioLongBody);
  for (int i = 1; i < 20; ++i) body.b[i] = static_cast<uint8_t>('a' + i);
  Receive(head);
  Receive(body);
  EXPECT_EQ(link.SnapshotCount(), 2u);  // two different radio frames stay apart
  CmbStateData a, b, c;
  link.GetState(a);
  link.GetState(b);
  // The third read finds the queue empty and falls back to the last known state. The radio flag
  // has to be clear there, or the same message would be taken for a new one at each later read.
  link.GetState(c);
  EXPECT_EQ(a.body.radioFlag, 1);
  EXPECT_EQ(std::memcmp(a.body.radioFrame, head.data(), 20), 0);
  EXPECT_EQ(std::memcmp(b.body.radioFrame, body.data(), 20), 0);
  EXPECT_EQ(c.body.radioFlag, 0);
  EXPECT_EQ(link.StateImage().radioFlag, 0);
}

// Heading changes normally merge into the waiting snapshot. A snapshot that holds a radio message
// is kept apart, and the flag is not carried into the reading that follows.
TEST_F(LinkFrames, ReadingAfterARadioMessageDoesNotSwallowIt) {
  OpenAndRun();
  link.ClearSnapshots();
  Receive(MakeFrame({kCmbRadioNumber, 2, 0, 42}));
  CmbFrame reading(kCmbSensors);
  CmbPutS16(&reading.b[16], 90);
  Receive(reading);
  ASSERT_EQ(link.SnapshotCount(), 2u);
  CmbStateData radio, after;
  link.GetState(radio);
  link.GetState(after);
  EXPECT_EQ(radio.body.radioFlag, 1);
  EXPECT_EQ(radio.body.radioFrame[3], 42);
  EXPECT_EQ(after.body.radioFlag, 0);
  EXPECT_EQ(after.body.heading, 90);
}

TEST_F(LinkFrames, FaceFramesLeaveAsGiven) {
  OpenAndRun();
  CmbFrame radio = MakeFrame({kCmbRadioNumber, 1, 0, 0x78, 0x56, 0x34, 0x12});
  EXPECT_TRUE(link.SendFrame(radio));
  ASSERT_EQ(fake.SentOfType(kCmbRadioNumber).size(), 1u);
  EXPECT_EQ(fake.SentOfType(kCmbRadioNumber)[0], radio);
}

// The first period without a frame only sends a keep-alive, giving the board a chance to answer.
// The connection is given up when a second period passes in silence, which holds before the hello
// too.
TEST_F(LinkFrames, SilentBoardGivesResult12AfterTwoKeepAlivePeriods) {
  ASSERT_TRUE(link.Open());  // still connecting: no hello ever comes
  clock.Advance(kCmbKeepAliveMs);
  EXPECT_EQ(fake.SentOfType(kCmbKeepAlive).size(), 1u);
  EXPECT_EQ(fake.GetResult(), kCmbResultNone);
  clock.Advance(kCmbKeepAliveMs);
  EXPECT_EQ(fake.GetResult(), kCmbResultSilent);
}

TEST_F(LinkFrames, AnyFrameKeepsTheConnectionAlive) {
  OpenAndRun();
  for (int i = 0; i < 5; ++i) {
    clock.Advance(kCmbKeepAliveMs);
    // A bare acknowledgement is enough to show that the board is there. It arrives after each
    // period's keep-alive, so the silence never spans two periods.
    Ack();
  }
  EXPECT_EQ(fake.GetResult(), kCmbResultReady);
  EXPECT_EQ(fake.SentOfType(kCmbKeepAlive).size(), 5u);
}

// Taking a new configuration rebuilds the image: the modes and intervals come from it, the pin
// values do not. Both the 5 sent on the last connection and the 77 in the configuration have to be
// gone. The compass interval of 40 is what makes the link report compass use.
TEST_F(LinkFrames, FaceConfigStartsTheImageFromDefaults) {
  OpenAndRun();
  CmbStateData out;
  out.SetAnalog(0, true, 5);
  link.SendOutputs(out);
  link.Close();
  CmbStateData config;
  config.body.compassInterval = 40;
  config.SetPinMode(0, 4);
  config.body.pinValues[0] = 77;  // values do not come across
  link.SetFaceConfig(config);
  CmbStateBody image = link.StateImage();
  EXPECT_EQ(image.pinValues[0], 0);
  EXPECT_EQ(image.pinModes[0], 4);
  EXPECT_TRUE(link.UsesCompass());
}

}  // namespace
