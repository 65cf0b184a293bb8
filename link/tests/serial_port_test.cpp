/*
 * Exercises the serial port functions against real paths and against a simulated board on a
 * pseudo-terminal. The functions take no handle: port name, mode, open port and report switch are
 * shared by the whole process. Each test therefore names its port before opening it, and closes it
 * or restores the switches it changed. Time limits on steps expected to succeed are generous, so
 * that a loaded machine does not fail them.
 */
#include "link/serial_port.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "base/app/ui_services.h"
#include "platform/text_codec.h"
#include "tools/simboard/sim_board.h"

namespace {

TEST(SerialPort, OverlongPathIsRefusedNotCut) {
  AaSerialPortName name{std::u16string(kAaSerialMaxPath + 1, u'a'), 0};
  EXPECT_FALSE(AaSerialSetPortName(name));
  // Five characters and 200 more make 205, and the name must come back at that full length.
  AaSerialPortName ok{u"/dev/" + std::u16string(200, u'b'), 0};
  EXPECT_TRUE(AaSerialSetPortName(ok));
  EXPECT_EQ(AaSerialGetPortName().name.size(), 205u);
}

TEST(SerialPort, OnlyATerminalIsOpened) {
  // A writable array, because mkstemp replaces the X's in place.
  char file[] = "/tmp/korvane-not-a-port-XXXXXX";
  int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  close(fd);
  // An ordinary file, a character device that is no terminal, a directory and a missing name all
  // end in the same error. The file is unlinked only after the loop, or it would be just another
  // missing name.
  const char* paths[] = {file, "/dev/null", "/tmp", "/dev/korvane-missing"};
  for (const char* p : paths) {
    AaSerialSetPortName({PlatUtf8ToUtf16(p), 0});
    EXPECT_FALSE(AaSerialOpen()) << p;
    EXPECT_EQ(AaSerialLastError(), kAaSerialCannotOpen) << p;
    EXPECT_FALSE(AaSerialIsOpen());
  }
  unlink(file);
}

TEST(SerialPort, UsbModeRefusesASerialOpenAndTheReverse) {
  // The second member selects the mode: 1 is USB, 0 is serial. Each open function refuses the
  // other's mode with its own error code.
  AaSerialSetPortName({u"/dev/ttyS0", 1});
  EXPECT_TRUE(AaSerialIsUsb());
  EXPECT_FALSE(AaSerialOpen());
  EXPECT_EQ(AaSerialLastError(), kAaSerialSerialInUsbMode);
  EXPECT_TRUE(AaSerialSendBreak(10));  // nothing to do in USB mode
  AaSerialSetPortName({u"/dev/ttyS0", 0});
  EXPECT_FALSE(AaSerialOpenUsb());
  EXPECT_EQ(AaSerialLastError(), kAaSerialUsbInSerialMode);
  // Port numbers count from one, so 3 names /dev/ttyS2.
  EXPECT_EQ(AaSerialSetPortNumber(3), 10);
  EXPECT_EQ(AaSerialGetPortName().name, u"/dev/ttyS2");
}

TEST(SerialPort, TimedReadsAndWritesOverAPseudoTerminal) {
  SimBoard board;
  ASSERT_TRUE(board.Open());
  AaSerialSetPortName({PlatUtf8ToUtf16(board.PortPath()), 0});
  ASSERT_TRUE(AaSerialOpen());
  ASSERT_TRUE(AaSerialSetupStandard(9600, 'N', 8, 1));
  AaSerialSetTimeout(200);
  // A marker byte, then a number with its low byte first: 0x34, 0x12 reads as 0x1234. WaitForByte
  // must consume the marker, or ReadU16 would start one byte early.
  const uint8_t hello[3] = {0xAB, 0x34, 0x12};
  board.SendBytes(hello, 3);
  EXPECT_TRUE(AaSerialWaitForByte(0xAB, 30000));
  uint16_t v = 0;
  EXPECT_TRUE(AaSerialReadU16(v));
  EXPECT_EQ(v, 0x1234);
  EXPECT_EQ(AaSerialReadByte(), -1);  // nothing more within the time-out
  const uint8_t line[4] = {'o', 'k', '\n', 'x'};
  board.SendBytes(line, 4);
  uint8_t buffer[8];
  // Size goes in as the capacity, 8, and comes back as the bytes read, 3 with the newline. The x
  // behind it stays queued for the purge to drop.
  size_t size = sizeof buffer;
  EXPECT_TRUE(AaSerialReadUntil(buffer, size, '\n', 30000));
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(AaSerialBytesWaiting(), 1u);
  AaSerialPurge(1, 20, 200);
  EXPECT_EQ(AaSerialBytesWaiting(), 0u);
  EXPECT_TRUE(AaSerialWriteU16BigEndian(0x0102));
  EXPECT_TRUE(AaSerialWaitOutputEmpty(30000));
  EXPECT_TRUE(AaSerialClose());
  EXPECT_FALSE(AaSerialIsOpen());
  EXPECT_FALSE(AaSerialWriteByte(1));
}

// The wait ends when a byte arrives or a waker calls, long before its time; a hung-up line
// waits out its time instead of spinning.
TEST(SerialPort, WaitForInputEndsOnArrivalWakeOrHangUp) {
  using Clock = std::chrono::steady_clock;
  // The byte or the wake comes once the wait has begun; a wait that ran out its two minutes
  // would show, however loaded the machine.
  auto waited = [](const std::function<void()>& meanwhile, bool expectInput) {
    const auto start = Clock::now();
    std::thread other([&] {
      while (AaSerialWaiters() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      meanwhile();
    });
    // Read before the wait starts; the other thread acts only once a waiter is counted, so its
    // byte cannot be missed by this baseline.
    const uint64_t ended = AaSerialWaitsEndedByInput();
    EXPECT_EQ(AaSerialWaitInput(120000), expectInput);
    EXPECT_EQ(AaSerialWaitsEndedByInput() - ended, expectInput ? 1u : 0u);
    other.join();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };
  SimBoard board;
  ASSERT_TRUE(board.Open());
  AaSerialSetPortName({PlatUtf8ToUtf16(board.PortPath()), 0});
  ASSERT_TRUE(AaSerialOpen());
  ASSERT_TRUE(AaSerialSetupStandard(9600, 'N', 8, 1));
  const uint8_t bytes[5] = {1, 2, 3, 4, 5};
  EXPECT_LT(waited([&] { board.SendBytes(bytes, 5); }, true), 60000);
  uint8_t got[8] = {};
  // Takes 3 of the 5 bytes; the next call gets the remaining 2 without waiting for more.
  EXPECT_EQ(AaSerialReadAvailable(got, 3), 3u);
  EXPECT_EQ(AaSerialReadAvailable(got + 3, 8), 2u);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 5), std::vector<uint8_t>(bytes, bytes + 5));
  EXPECT_EQ(AaSerialReadAvailable(got, 8), 0u);  // nothing waits: no wait either
  EXPECT_LT(waited([] { AaSerialWakeWaiters(); }, false), 60000);
  board.Unplug();
  const auto start = Clock::now();
  EXPECT_FALSE(AaSerialWaitInput(100));
  // The margin of 5 ms allows for timer rounding; a wait that returned at once on the hung-up line
  // would fail here.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(95));
  AaSerialClose();
  EXPECT_FALSE(AaSerialWaitInput(10));
}

TEST(SerialPort, ASecondOpenOfTheSamePortIsRefused) {
  SimBoard board;
  ASSERT_TRUE(board.Open());
  AaSerialSetPortName({PlatUtf8ToUtf16(board.PortPath()), 0});
  ASSERT_TRUE(AaSerialOpen());
  // The plain open succeeds, and O_NOCTTY keeps the terminal from becoming the test's controlling
  // one. What is refused is the lock: flock belongs to the open file description, so even the same
  // process conflicts with itself, and LOCK_NB makes it fail instead of block.
  int other = open(board.PortPath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);  // held without sharing
  close(other);
  AaSerialClose();
}

class CountingUi final : public CxxUiServices {
 public:
  int32_t DoMessageBox(std::u16string_view text, std::u16string_view, uint32_t style,
                       uint32_t) override {
    // Copied, because the view need not outlive the call.
    last = std::u16string(text);
    ++boxes;
    return CxxUiDefaultAnswer(style);
  }
  int boxes = 0;
  std::u16string last;
};

TEST(SerialPort, FailuresShowNoBoxUnlessReportsAreOn) {
  CountingUi ui;
  CxxUiServices* previous = CxxSetUiServices(&ui);
  AaSerialSetPortName({u"/dev/korvane-missing", 0});
  EXPECT_FALSE(AaSerialOpen());
  AaSerialSetPortName({u"/dev/ttyS0", 1});
  EXPECT_FALSE(AaSerialOpen());
  // Neither a missing device nor a wrong mode may show a box while reports are off.
  EXPECT_EQ(ui.boxes, 0);
  AaSerialSetReport(true);
  AaSerialSetPortName({u"/dev/korvane-missing", 0});
  EXPECT_FALSE(AaSerialOpen());
  EXPECT_EQ(ui.boxes, 1);
  EXPECT_EQ(ui.last, u"Serial communications error: Device not open");
  AaSerialSetReport(false);
  // ui is a local object, so the earlier services go back before it is destroyed.
  CxxSetUiServices(previous);
}

TEST(SerialPort, CallersLineSettingsApplyToAnOpenPort) {
  termios t{};
  cfmakeraw(&t);
  EXPECT_FALSE(AaSerialSetDcb(t));  // closed
  EXPECT_EQ(AaSerialLastError(), kAaSerialBadSettings);
  SimBoard board;
  ASSERT_TRUE(board.Open());
  AaSerialSetPortName({PlatUtf8ToUtf16(board.PortPath()), 0});
  ASSERT_TRUE(AaSerialOpen());
  // The zeroed termios still has speed B0, which asks a terminal to hang up, and cfmakeraw does
  // not change speeds.
  cfsetospeed(&t, B19200);
  EXPECT_TRUE(AaSerialSetDcb(t));
  AaSerialClose();
}

}  // namespace
