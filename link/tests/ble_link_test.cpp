// The real link and Bluetooth LE transport over a BlueZ stand-in on a private bus, whose
// UART relays to the simulated board on a pseudo-terminal; discovery from the stand-in's
// object manager; GUID texts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "link/ble/ble_pairing.h"
#include "link/ble/ble_transport.h"
#include "link/ble/bluez.h"
#include "link/ble/guid_text.h"
#include "link/link.h"
#include "link/router.h"
#include "link/tests/link_test_support.h"
#include "platform/text_codec.h"
#include "tools/bluez_standin/bluez_standin.h"
#include "tools/simboard/sim_board.h"

namespace {

// Each text goes through CmbTextToGuid, and an accepted one is also turned back to text, so one
// table checks both directions.
TEST(GuidText, ReadsLongAndShortFormsAndRefusesTheRest) {
  struct Case {
    const char16_t* text;
    bool ok;
    const char16_t* canonical;
  };
  // Short forms are filled out with the Bluetooth base UUID, so 2902 becomes
  // 00002902-0000-1000-8000-00805f9b34fb. The refused texts are one digit short, have a plus for a
  // hyphen, hold a G among the hex digits, have three digits, or are empty.
  const Case cases[] = {
      {u"{6E400001-B5A3-F393-E0A9-E50E24DCCA9E}", true, u"{6e400001-b5a3-f393-e0a9-e50e24dcca9e}"},
      {u"6e400003-b5a3-f393-e0a9-e50e24dcca9e", true, u"{6e400003-b5a3-f393-e0a9-e50e24dcca9e}"},
      {u"2902", true, u"{00002902-0000-1000-8000-00805f9b34fb}"},
      {u"{0000180A}", true, u"{0000180a-0000-1000-8000-00805f9b34fb}"},
      {u"6E400001-B5A3-F393-E0A9-E50E24DCCA9", false, nullptr},
      {u"6E400001+B5A3-F393-E0A9-E50E24DCCA9E", false, nullptr},
      {u"6E40000G-B5A3-F393-E0A9-E50E24DCCA9E", false, nullptr},
      {u"290", false, nullptr},
      {u"", false, nullptr},
  };
  for (const Case& c : cases) {
    CmbGuid g;
    // A nonzero field beforehand shows that a refused text resets the GUID instead of leaving the
    // 7 in it.
    g.data1 = 7;
    EXPECT_EQ(CmbTextToGuid(c.text, g), c.ok) << PlatUtf16ToUtf8(c.text);
    if (c.ok)
      EXPECT_EQ(CmbGuidToText(g), c.canonical) << PlatUtf16ToUtf8(c.text);
    else
      EXPECT_EQ(g, CmbGuid{}) << PlatUtf16ToUtf8(c.text);
  }
  EXPECT_TRUE(CmbUuidIs("6e400002-b5a3-f393-e0a9-e50e24dcca9e", kCmbUartWrite));
  // This id differs from the write characteristic's in one digit, 3 against 2, so the comparison
  // must cover more than the shared tail.
  EXPECT_FALSE(CmbUuidIs("6e400003-b5a3-f393-e0a9-e50e24dcca9e", kCmbUartWrite));
  EXPECT_TRUE(CmbUuidIs("00002902-0000-1000-8000-00805f9b34fb", u"2902"));
}

// The first flag says whether the system has paired the device, the second whether it offers the
// UART service.
const BluezStandinDevice kZatov{"BBC micro:bit [zatov]", "C4:7A:1B:2C:3D:4E", true, true};

// Three of the five devices must drop out, each for one reason: gepiv is not paired, the band has
// another kind of name, and pupet lacks the UART service.
TEST(BleDiscovery, ListsPairedMicrobitsOfferingTheUartAndNothingElse) {
  BluezStandin standin;
  ASSERT_TRUE(standin.Start("", {
                                    kZatov,
                                    {"BBC micro:bit [gepiv]", "C4:00:00:00:00:02", false, true},
                                    {"Fitness band", "C4:00:00:00:00:03", true, true},
                                    {"BBC micro:bit", "C4:00:00:00:00:04", true, true},
                                    {"BBC micro:bit [pupet]", "C4:00:00:00:00:05", true, false},
                                }));
  CmbDeviceV found;
  EXPECT_TRUE(found.AddInterfaceDevices(kCmbUartService));
  ASSERT_EQ(found.Count(), 2u);
  // In the object manager's order; the unpaired board has no service list yet.
  EXPECT_EQ(found[0].name, u"BBC micro:bit");
  EXPECT_EQ(found[1].name, u"BBC micro:bit [zatov]");
  EXPECT_EQ(found[1].path, PlatUtf8ToUtf16(BluezStandin::DevicePath(kZatov.address)));
  EXPECT_EQ(found[1].serial, 0);

  // The router lists them before any USB board and gives the plain name its known full one.
  CmbioPort& port = CmbioPort::Instance();
  CmbDeviceV first;
  port.FindDevices(first);
  // Only a lower bound, since real USB boards on the machine running the test may follow. Serial 0
  // marks a Bluetooth entry; serial ports carry 1.
  ASSERT_GE(first.Count(), 2u);
  EXPECT_EQ(first[0].serial, 0);
  EXPECT_EQ(first[1].serial, 0);

  // A board paired since shows up at the next search.
  standin.AddDevice({"BBC micro:bit [tivoz]", "C4:00:00:00:00:06", true, true});
  // The list is emptied first so that the count of 3 covers this search alone. The new address
  // ends in 06 and sorts between the one ending in 04 and C4:7A, hence index 1.
  found.Clear();
  found.AddInterfaceDevices(kCmbUartService);
  ASSERT_EQ(found.Count(), 3u);
  EXPECT_EQ(found[1].name, u"BBC micro:bit [tivoz]") << "in path order";
}

TEST(BleDiscovery, WithoutBluezBluetoothIsUnavailableAndFindsNothing) {
  BluezStandin standin;
  ASSERT_TRUE(standin.Start("", {kZatov}));
  const std::string bus = standin.BusAddress();
  CmbBluez& bluez = CmbBluez::Instance();
  // A bus where nobody owns BlueZ's name.
  standin.Stop();
  // No socket exists at this path, so the connection to the bus itself fails. Both the search and
  // the later Open have to cope with that by returning false.
  bluez.SetBusAddress("unix:path=/nonexistent/korvane-no-bus");
  EXPECT_FALSE(bluez.Available());
  CmbDeviceV found;
  EXPECT_FALSE(found.AddInterfaceDevices(kCmbUartService));
  EXPECT_EQ(found.Count(), 0u);

  CmbDeviceVItem device;
  device.path = PlatUtf8ToUtf16(BluezStandin::DevicePath(kZatov.address));
  device.name = u"BBC micro:bit [zatov]";
  CmbioPort::Instance().SetDevice(device);
  StatusRecorder status;
  CmbioPort::Instance().SetOwnerWindow(&status);
  EXPECT_FALSE(CmbLink::Instance().Open());
  EXPECT_EQ(CmbioPort::Instance().GetResult(), kCmbResultFailed);
  EXPECT_TRUE(CmbioBLE::Instance().Unavailable());
  EXPECT_GT(status.count, 0);
  // The recorder lives on this test's stack while the port is a process-wide singleton, so it is
  // detached before it goes out of scope.
  CmbioPort::Instance().SetOwnerWindow(nullptr);
  CmbLink::Instance().Close();
  // CmbBluez is shared by the whole process, so the dead address must not stay in place for later
  // tests.
  bluez.SetBusAddress("");
}

class BleLink : public ::testing::Test {
 protected:
  void SetUp() override { Plug({}); }
  void TearDown() override {
    link.Close();
    standin.Stop();
    board.Stop();
  }
  void Plug(SimBoardOptions options) {
    board.SetOptions(options);
    ASSERT_TRUE(board.Open());
    board.Start();
    ASSERT_TRUE(standin.Start(board.PortPath(), {kZatov}));
    CmbDeviceVItem device;
    device.serial = 0;
    device.path = PlatUtf8ToUtf16(BluezStandin::DevicePath(kZatov.address));
    device.name = PlatUtf8ToUtf16(kZatov.name);
    port.SetDevice(device);
    CmbStateData config;
    config.SetPinMode(0, 4);   // output, group 0
    config.SetPinMode(1, 1);   // input, group 0
    link.SetFaceConfig(config);
  }
  // The predicate is polled until it holds or the limit of 30 seconds passes, so a healthy run
  // does not wait out the limit.
  bool Until(const std::function<bool()>& pred, int ms = 30000) { return board.WaitFor(pred, ms); }
  bool Running() {
    return Until([&] { return port.GetState() == kCmbStateRunning && port.GetResult() == 8; });
  }

  VirtualClock clock;
  SimBoard board;
  BluezStandin standin;
  CmbLink& link = CmbLink::Instance();
  CmbioPort& port = CmbioPort::Instance();
};

TEST_F(BleLink, ConnectsSubscribesAndWritesWithoutResponseToRunning) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  EXPECT_TRUE(link.IsBluetooth());
  EXPECT_EQ(board.Phase(), SimBoardPhase::Running);
  std::vector<uint8_t> types;
  for (const auto& f : board.Received()) types.push_back(f.Type());
  const std::vector<uint8_t> expected = {kCmbConnect, kCmbPinSetup, kCmbInputSetup};
  // The order matters as much as the content: the connect frame goes first, then the pin setup,
  // then the input setup.
  EXPECT_EQ(types, expected);
  EXPECT_EQ(standin.CountCalls("Connect " + BluezStandin::DevicePath(kZatov.address)), 1u);
  EXPECT_EQ(standin.CountCalls("StartNotify 6e400003-b5a3-f393-e0a9-e50e24dcca9e"), 1u);
  // Three frames make three writes of 20 bytes, one for each type listed above. They go as
  // commands, which the peripheral does not acknowledge, so the count of requests below must stay
  // zero.
  EXPECT_EQ(standin.CountCalls("WriteValue command 20"), 3u);
  EXPECT_EQ(standin.CountCalls("WriteValue request"), 0u);
  EXPECT_FALSE(CmbioBLE::Instance().WatchdogRunning());
  EXPECT_EQ(port.BurstSize(), 5);
}

TEST_F(BleLink, ReadingsArriveAndOutputsReachTheBoard) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  board.SetButtons(1, 0);
  board.SetPinValue(1, 612);
  CmbStateData in;
  // Each poll fetches the state anew. Both values have to be seen in the same snapshot, and pin 1
  // can be read because Plug set it up as an input.
  ASSERT_TRUE(Until([&] {
    link.GetState(in);
    return in.body.buttonA == 1 && in.body.pinValues[1] == 612;
  }));
  CmbStateData out;
  out.SetAnalog(0, true, 700);
  // Pin 0 is the one Plug made an output. The wait is needed because SendOutputs returning true
  // does not yet mean that the board has the value.
  ASSERT_TRUE(link.SendOutputs(out));
  EXPECT_TRUE(Until([&] { return board.OutputValue(0) == 700; }));
}

TEST_F(BleLink, ProgramImageTransfersOverTheUart) {
  // The image is 16 * 9 + 20 = 164 bytes, which is not a multiple of 16, so a tail that was padded
  // or lost would show in the comparison with the board's copy.
  std::vector<uint8_t> image = MakeImage(16 * 9 + 20, true);
  ASSERT_TRUE(link.OpenForTransfer(image.data(), image.size()));
  ASSERT_TRUE(Running());
  EXPECT_EQ(board.ProgramImage(), image);
  EXPECT_EQ(board.Phase(), SimBoardPhase::Program);
  EXPECT_FLOAT_EQ(link.TransferPercent(), 100.0f);
}

TEST_F(BleLink, BoardThatDropsTheConnectionEndsItAtOnce) {
  StatusRecorder status;
  port.SetOwnerWindow(&status);
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  // Taken once the link is running, so that notices sent while connecting cannot satisfy the check
  // after the drop.
  const int before = status.count;
  standin.Drop();
  // Nobody calls Close here: the lost connection alone has to set the result and close the link.
  EXPECT_TRUE(Until([&] { return port.GetResult() == kCmbResultFailed; }));
  EXPECT_FALSE(link.IsOpen());
  EXPECT_GT(status.count, before);
  port.SetOwnerWindow(nullptr);
}

TEST_F(BleLink, CloseUnsubscribesAndDisconnects) {
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(Running());
  link.Close();
  // There is no wait after Close, so the unsubscribe, the disconnect and the stop to the board
  // must all have happened by the time it returns.
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(port.GetResult(), kCmbResultNone);
  EXPECT_EQ(standin.CountCalls("StopNotify 6e400003"), 1u);
  EXPECT_EQ(standin.CountCalls("Disconnect "), 1u);
  EXPECT_GE(board.StopsSeen(), 1u);
  // And a second connection after it.
  ASSERT_TRUE(link.Open());
  // The singletons are used again without any reset, so Close must not leave anything behind that
  // blocks a new handshake.
  EXPECT_TRUE(Running());
}

// The board gives no answers here, so the link stays in its connecting state and the test alone
// decides when time passes and which notifications arrive.
class SilentBleLink : public BleLink {
 protected:
  void SetUp() override { Plug({.silent = true}); }
  // Moves the clock as a board that answers every keep-alive would let it, but without
  // a frame that would re-arm the watchdog.
  void AdvanceKeptAlive(uint32_t ms) {
    // Steps of 500 ms with a clear after each keep the keep-alive from running out in one long
    // jump. A span of 9500 takes 19 steps.
    for (uint32_t t = 0; t < ms; t += 500) {
      clock.Advance(500);
      port.ClearKeepAlive();
    }
  }
  void NotifyAndWait(size_t length) {
    CmbioBLE& ble = CmbioBLE::Instance();
    // The counter is read before sending, since a value that arrived in between would otherwise be
    // missed and the wait would time out.
    const uint32_t seen = ble.NotificationsSeen();
    standin.Notify(std::vector<uint8_t>(length, kCmbHello));
    ASSERT_TRUE(Until([&] { return ble.NotificationsSeen() > seen; }));
  }
};

// Lengths 19 and 21 lie on either side of the 20-byte frame. Although filled with hello bytes,
// neither may count as a hello. The last one arrives at 10000 ms; the link is still open 9500 ms
// later and ends within the next 1000, so the period is counted from that value and not from the
// opening.
TEST_F(SilentBleLink, NotificationsOfAnotherLengthAreDroppedButRearmTheWatchdog) {
  ASSERT_TRUE(link.Open());
  ASSERT_EQ(port.GetState(), kCmbStateConnecting);
  AdvanceKeptAlive(5000);
  NotifyAndWait(19);
  AdvanceKeptAlive(5000);
  NotifyAndWait(21);
  // Past the first watchdog period, yet open: each dropped value started it again.
  AdvanceKeptAlive(9500);
  EXPECT_TRUE(link.IsOpen());
  EXPECT_TRUE(link.HelloAwaited());
  EXPECT_EQ(port.GetResult(), kCmbResultNone);
  AdvanceKeptAlive(1000);
  EXPECT_TRUE(Until([&] { return port.GetResult() == kCmbResultNoHello; }));
  EXPECT_FALSE(link.IsOpen());
}

TEST_F(BleLink, DeviceWithoutTheUartFailsToOpenWithResult4) {
  standin.AddDevice({"BBC micro:bit [pupet]", "C4:00:00:00:00:05", true, false});
  CmbDeviceVItem device;
  device.path = PlatUtf8ToUtf16(BluezStandin::DevicePath("C4:00:00:00:00:05"));
  port.SetDevice(device);
  EXPECT_FALSE(link.Open());
  EXPECT_EQ(port.GetResult(), kCmbResultFailed);
  // Tells this failure from a missing BlueZ, which gives the same result code but sets
  // Unavailable.
  EXPECT_FALSE(CmbioBLE::Instance().Unavailable());
  EXPECT_FALSE(link.IsOpen());
}

}  // namespace

namespace {

// Waits in real time for the pairing test, which has no simulated board to wait on. The predicate
// is tried before the deadline is looked at, so a condition that already holds returns without
// sleeping.
bool Until(const std::function<bool()>& pred, int ms = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(BlePairing, PairsThroughTheSystemsAgentOrFailsWithoutFallingBack) {
  struct Case {
    const char* mode;
    bool paired;
  };
  for (const Case c : {Case{"agent", true}, Case{"refuse", false}}) {
    BluezStandin standin;
    ASSERT_TRUE(standin.Start("", {}));
    standin.SetPairMode(c.mode);
    CmbBlePairing pairing;
    ASSERT_TRUE(pairing.Begin());
    EXPECT_EQ(standin.CountCalls("StartDiscovery"), 1u) << c.mode;
    // The board in pairing mode turns up while discovery runs.
    const BluezStandinDevice board{"BBC micro:bit [topez]", "C4:00:00:00:00:09", false, true};
    standin.AddDevice(board);
    pairing.Poll();
    pairing.Poll();  // one attempt per board
    // Finished counts attempts that have ended either way, so it reaches 1 for the refused board
    // too.
    EXPECT_TRUE(Until([&] { return pairing.Finished() == 1; })) << c.mode;
    pairing.End();
    EXPECT_EQ(standin.CountCalls("Pair " + BluezStandin::DevicePath(board.address)), 1u);
    EXPECT_EQ(standin.CountCalls("StopDiscovery"), 1u) << c.mode;
    // Nothing but pairing: no connection to a board that refused it.
    EXPECT_EQ(standin.CountCalls("Connect"), 0u) << c.mode;
    const std::vector<std::string> failures = pairing.TakeFailures();
    EXPECT_EQ(failures.empty(), c.paired) << c.mode;
    // The check above does not stop the test, so the guard keeps failures[0] from being read out
    // of an empty vector.
    if (!c.paired && !failures.empty()) {
      EXPECT_NE(failures[0].find("BBC micro:bit [topez]: "), std::string::npos);
      EXPECT_NE(failures[0].find("Authentication Failed"), std::string::npos);
    }
    CmbDeviceV found;
    found.AddInterfaceDevices(kCmbUartService);
    // The board was added unpaired but with the UART service, so the pairing alone decides whether
    // the search lists it.
    EXPECT_EQ(found.Count(), c.paired ? 1u : 0u) << c.mode;
  }
}

}  // namespace
