// The real link and serial transport over a real pseudo-terminal, against the simulated
// board of tools/simboard.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/byte_routines.h"
#include "link/link.h"
#include "link/router.h"
#include "link/serial_port.h"
#include "link/serial_transport.h"
#include "link/tests/link_test_support.h"
#include "platform/text_codec.h"
#include "tools/simboard/sim_board.h"

namespace {

class SerialLink : public ::testing::Test {
 protected:
  void SetUp() override { Plug({}); }
  void TearDown() override {
    link.Close();
    board.Stop();
  }
  void Plug(SimBoardOptions options) {
    board.SetOptions(options);
    ASSERT_TRUE(board.Open());
    board.Start();
    CmbDeviceVItem device;
    device.serial = 1;
    device.path = PlatUtf8ToUtf16(board.PortPath());
    device.name = device.path;
    port.SetDevice(device);
    CmbStateData config;
    config.SetPinMode(0, 4);   // output, group 0
    config.SetPinMode(1, 1);   // input, group 0
    config.SetPinMode(16, 5);  // output, group 2
    link.SetFaceConfig(config);
  }
  bool Until(const std::function<bool()>& pred, int ms = 30000) { return board.WaitFor(pred, ms); }
  bool Running() {
    return Until([&] { return port.GetState() == kCmbStateRunning && port.GetResult() == 8; });
  }
  // Lets the board answer a keep-alive before the clock moves on.
  void AdvanceAnswered(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 500) {
      clock.Advance(500);
      Until([&] { return !port.KeepAlivePending(); });
    }
  }

  VirtualClock clock;
  SimBoard board;
  CmbLink& link = CmbLink::Instance();
  CmbioPort& port = CmbioPort::Instance();
};

TEST_F(SerialLink, ConnectsThroughHelloAndSetupToRunning) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  EXPECT_EQ(board.Phase(), SimBoardPhase::Running);
  std::vector<uint8_t> types;
  for (const auto& f : board.Received()) types.push_back(f.Type());
  const std::vector<uint8_t> expected = {kCmbConnect, kCmbPinSetup, kCmbInputSetup};
  EXPECT_EQ(types, expected);
  EXPECT_TRUE(link.IsOpen());
  EXPECT_FALSE(link.IsBluetooth());
  EXPECT_FALSE(CmbioCOM::Instance().WatchdogRunning());
}

TEST_F(SerialLink, InputsArriveAsSnapshotsAndOutputsReachTheBoard) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  board.SetButtons(1, 0);
  board.SetPinValue(1, 612);
  board.SetPinValue(0, 999);  // an output pin: the link keeps its own value
  CmbStateData in;
  ASSERT_TRUE(Until([&] {
    link.GetState(in);
    return in.body.buttonA == 1 && in.body.pinValues[1] == 612;
  }));
  EXPECT_EQ(in.body.pinValues[0], 0);
  CmbStateData out;
  out.SetAnalog(0, true, 700);
  out.SetAnalog(16, true, 1023);
  EXPECT_TRUE(link.SendOutputs(out));
  EXPECT_TRUE(Until([&] { return board.OutputValue(0) == 700 && board.OutputValue(16) == 1023; }));
}

TEST_F(SerialLink, WrongFirmwareGivesResult7AndNoPinSetup) {
  for (uint8_t version : {105, 107}) {
    SimBoardOptions options;
    options.helloVersion = version;
    board.SetOptions(options);
    ASSERT_TRUE(link.Open());
    EXPECT_TRUE(Until([&] { return port.GetResult() == kCmbResultWrongFirmware; }));
    EXPECT_EQ(board.CountReceived(kCmbPinSetup), 0u);
    link.Close();
    board.ClearReceived();
  }
}

TEST_F(SerialLink, SilentBoardGivesResult12AfterTwoKeepAlivePeriods) {
  SimBoardOptions options;
  options.silent = true;
  board.SetOptions(options);
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Until([&] { return board.CountReceived(kCmbConnect) == 1; }));
  clock.Advance(kCmbKeepAliveMs);
  EXPECT_EQ(port.GetResult(), kCmbResultNone);
  clock.Advance(kCmbKeepAliveMs);
  EXPECT_EQ(port.GetResult(), kCmbResultSilent);
  EXPECT_FALSE(link.IsOpen());
}

TEST_F(SerialLink, BoardThatNeverSaysHelloGivesResult9At10Seconds) {
  SimBoardOptions options;
  options.sayHello = false;
  board.SetOptions(options);
  ASSERT_TRUE(link.Open());
  AdvanceAnswered(kCmbWatchdogMs - 500);
  EXPECT_EQ(port.GetResult(), kCmbResultNone);
  // Each keep-alive was answered, so none of them ended the connection.
  EXPECT_TRUE(Until([&] { return board.CountReceived(kCmbKeepAlive) == 3; }));
  AdvanceAnswered(500);
  EXPECT_EQ(port.GetResult(), kCmbResultNoHello);
}

TEST_F(SerialLink, WatchdogAfterTheHelloGivesResult2) {
  // The board greets but never acknowledges: the pin setup never leaves.
  SimBoardOptions options;
  options.acknowledge = false;
  board.SetOptions(options);
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Until([&] { return !link.HelloAwaited(); }));
  clock.Advance(kCmbWatchdogMs, 10000);  // one step: the keep-alive does not run first
  EXPECT_EQ(port.GetResult(), kCmbResultNoFrames);
}

TEST_F(SerialLink, ThirtyNineBytesGiveOneFrameAndLeaveNineteen) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  board.Stop();  // the test speaks for the board now
  link.ClearSnapshots();
  CmbFrame first(kCmbSensors), second(kCmbSensors);
  first.b[16] = 45;  // heading
  second.b[1] = 1;   // button A
  uint8_t bytes[40];
  std::memcpy(bytes, first.data(), 20);
  std::memcpy(bytes + 20, second.data(), 20);
  board.SendBytes(bytes, 39);
  ASSERT_TRUE(Until([&] { return link.StateImage().heading == 45; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kCmbPollMs));
  EXPECT_EQ(link.StateImage().buttonA, 0u);  // the nineteen wait for their twentieth
  board.SendBytes(bytes + 39, 1);
  EXPECT_TRUE(Until([&] { return link.StateImage().buttonA == 1; }));
}

TEST_F(SerialLink, RepeatRequestResendsTheLastFrame) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  CmbFrame radio = MakeFrame({kCmbRadioText, 1, 0, 'h', 'i'});
  ASSERT_TRUE(link.SendFrame(radio));
  ASSERT_TRUE(Until([&] { return board.CountReceived(kCmbRadioText) == 1; }));
  board.RequestRepeat();
  ASSERT_TRUE(Until([&] { return board.CountReceived(kCmbRadioText) == 2; }));
  EXPECT_EQ(board.Received().back(), radio);
}

TEST_F(SerialLink, SerialWindowIsOneFrame) {
  SimBoardOptions options;
  options.acknowledge = false;
  board.SetOptions(options);
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Until([&] { return !link.HelloAwaited(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(board.CountReceived(kCmbPinSetup), 0u);  // waits behind the connect
  EXPECT_EQ(port.BurstSize(), 1);
  board.SendAck();
  EXPECT_TRUE(Until([&] { return board.CountReceived(kCmbPinSetup) == 1; }));
}

// Each acknowledgement is read as it arrives, so frames follow each other much faster than
// one a poll period: the reader's waits end on the input, not at the end of their period. (An
// acknowledgement that comes while the reader is still reading is taken without a wait, so a
// loaded machine counts a few less than one a frame; a reader deaf to input counts none.)
TEST_F(SerialLink, AcknowledgedFramesFollowFasterThanThePollPeriod) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  constexpr int kFrames = 40;
  const uint64_t ended = AaSerialWaitsEndedByInput();
  for (int i = 0; i < kFrames; ++i) link.SendType(kCmbRadioNumber);
  ASSERT_TRUE(Until([&] { return board.CountReceived(kCmbRadioNumber) == kFrames; }));
  EXPECT_GE(AaSerialWaitsEndedByInput() - ended, uint64_t{kFrames / 2}) << "of " << kFrames;
}

TEST_F(SerialLink, StopReachesTheBoardOnClose) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  CmbStateData out;
  out.SetAnalog(0, true, 1023);
  link.SendOutputs(out);
  ASSERT_TRUE(Until([&] { return board.OutputValue(0) == 1023; }));
  // The board stops acknowledging: the window is full when the link closes.
  SimBoardOptions options;
  options.acknowledge = false;
  board.SetOptions(options);
  out.SetAnalog(0, true, 500);
  link.SendOutputs(out);
  link.SendType(kCmbKeepAlive);
  EXPECT_TRUE(link.Close());
  EXPECT_TRUE(Until([&] { return board.StopsSeen() == 1; }));
  EXPECT_EQ(board.OutputValue(0), 0);
  EXPECT_EQ(port.GetResult(), kCmbResultNone);
}

TEST_F(SerialLink, FailedWriteGivesResult4AtOnce) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  ASSERT_TRUE(Until([&] { return link.Unacknowledged() == 0; }));
  board.Stop();
  board.Unplug();
  link.SendFrame(MakeFrame({kCmbRadioNumber, 1}));
  // Straight away, not after a keep-alive or the watchdog.
  EXPECT_EQ(port.GetResult(), kCmbResultFailed);
  EXPECT_FALSE(link.IsOpen());
}

TEST_F(SerialLink, WholeFramesOfOtherTypesAreIgnored) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  struct Case {
    uint8_t type;
    const char* what;
  };
  const Case cases[] = {
      {99, "a type nobody sends"},
      {0, "an all-zero frame"},
      {kCmbConnect, "a type only the host sends"},
  };
  uint8_t button = 0;
  for (const auto& c : cases) {
    board.Stop();
    board.SendFrame(CmbFrame(c.type));
    button ^= 1;
    board.SetButtons(button, 0);
    board.Start();
    // The readings sent after the frame still arrive: the connection went on.
    CmbStateData in;
    EXPECT_TRUE(Until([&] {
      link.GetState(in);
      return in.body.buttonA == button;
    })) << c.what;
    EXPECT_TRUE(link.IsOpen()) << c.what;
    EXPECT_EQ(port.GetResult(), kCmbResultReady) << c.what;
  }
}

TEST_F(SerialLink, BoardErrorFrameGivesResult10) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  board.ReportBoardError();
  EXPECT_TRUE(Until([&] { return port.GetResult() == kCmbResultBoardError; }));
}

// The error closes the port; a state frame read in the same poll must not revive it.
TEST_F(SerialLink, FramesReadWithAnErrorDieWithThePort) {
  struct Case {
    uint8_t error, state;
    int32_t result;
  };
  const Case cases[] = {
      {kCmbError, kCmbRunning, kCmbResultFailed},
      {kCmbError2, kCmbStateFrame, kCmbResultFailed},
      {kCmbBoardError, kCmbRunning, kCmbResultBoardError},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.error) + "+" + std::to_string(c.state);
    ASSERT_TRUE(link.Open()) << what;
    ASSERT_TRUE(Running()) << what;
    board.Stop();  // the test speaks for the board now
    uint8_t bytes[2 * kCmbFrameSize] = {};
    bytes[0] = c.error;
    bytes[kCmbFrameSize] = c.state;
    board.SendBytes(bytes, sizeof bytes);
    EXPECT_TRUE(Until([&] { return port.GetResult() == c.result && !link.IsOpen(); })) << what;
    // Long enough for the worker to dispatch what it read and poll again.
    EXPECT_FALSE(Until([&] { return port.GetResult() != c.result; }, 10 * kCmbPollMs)) << what;
    EXPECT_FALSE(link.IsOpen()) << what;
    link.Close();
    board.Start();
  }
}

TEST_F(SerialLink, ProgramImageTransfersAndTheBoardChecksIt) {
  std::vector<uint8_t> image = MakeImage(16 * 9 + 20, true);
  ASSERT_TRUE(link.OpenForTransfer(image.data(), image.size()));
  ASSERT_TRUE(Running());
  EXPECT_EQ(board.ProgramImage(), image);
  EXPECT_EQ(board.Phase(), SimBoardPhase::Program);
  EXPECT_FLOAT_EQ(link.TransferPercent(), 100.0f);
  EXPECT_EQ(board.CountReceived(kCmbInputSetup), 0u);
}

TEST_F(SerialLink, DamagedProgramImageGivesResult4) {
  std::vector<uint8_t> image = MakeImage(60, false);
  ASSERT_TRUE(link.OpenForTransfer(image.data(), image.size()));
  EXPECT_TRUE(Until([&] { return port.GetResult() == kCmbResultFailed; }));
}

TEST_F(SerialLink, MissingPortFailsWithResult4) {
  CmbDeviceVItem device;
  device.serial = 1;
  device.path = u"/dev/korvane-no-such-port";
  port.SetDevice(device);
  StatusRecorder status;
  port.SetOwnerWindow(&status);
  EXPECT_FALSE(link.Open());
  EXPECT_EQ(port.GetResult(), kCmbResultFailed);
  EXPECT_GT(status.count, 0);
  port.SetOwnerWindow(nullptr);
}

TEST_F(SerialLink, ReopeningAfterCloseWorks) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  link.Close();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(port.GetResult(), kCmbResultNone);
  ASSERT_TRUE(link.Open());
  EXPECT_TRUE(Running());
}

// Bytes lost at the start shift every frame, so the board's hello is never seen: the keep-alive
// finds the board silent, or the watchdog gives up on the hello (a shifted block read between
// the keep-alive's ticks answers it), and the port closes with the link, rather than staying
// "connecting" on a closed port.
TEST_F(SerialLink, GarbageAtOpenEndsWithThePortAndTheLinkClosed) {
  SimBoardOptions options;
  options.sayHello = false;
  board.SetOptions(options);
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Until([&] { return board.CountReceived(kCmbConnect) == 1; }));
  const uint32_t dispatched = link.DispatchedCount();
  const uint8_t garbage[7] = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
  board.SendBytes(garbage, sizeof garbage);
  CmbFrame hello(kCmbHello);
  hello.b[1] = kCmbProtocolVersion;
  board.SendFrame(hello);
  ASSERT_TRUE(Until([&] { return link.DispatchedCount() > dispatched; }));
  EXPECT_TRUE(link.HelloAwaited()) << "a shifted hello is no hello";
  // Within the watchdog's time of the link's own clock, with a margin.
  for (uint32_t ms = 0; ms < kCmbWatchdogMs + 2000 && port.GetState() != kCmbStateClosed; ms += 500) {
    clock.Advance(500);
    Until([&] { return !port.KeepAlivePending() || port.GetState() == kCmbStateClosed; }, 200);
  }
  EXPECT_TRUE(port.GetResult() == kCmbResultSilent || port.GetResult() == kCmbResultNoHello)
      << port.GetResult();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(port.GetState(), kCmbStateClosed);
  link.Close();
  EXPECT_EQ(port.GetState(), kCmbStateClosed);
}

}  // namespace
