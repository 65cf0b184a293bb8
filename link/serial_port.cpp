/*
 * Drives one process-wide serial line through termios and poll, or hands the same calls to the USB
 * channel when the port name block selects USB mode. A caller sets the port name, opens, then
 * calls one of the setup functions, because opening alone does not apply baud rate, parity or
 * handshake. Reads and writes wait in poll against a shared timeout, and the byte and 16-bit
 * helpers are built on them. Waiters for input also watch an event descriptor, which lets a close
 * interrupt them before it takes the port lock.
 */
#include "link/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "base/routines/lib_startup.h"
#include "base/routines/message_box.h"
#include "link/hid_layer.h"
#include "link/usb_channel.h"
#include "platform/mmtime.h"
#include "platform/text_codec.h"

namespace {

// Open and close take the lock alone; reads and writes share it, so the handle never
// changes under a transfer running on another thread.
std::shared_mutex gPortLock;
// Guards the name block alone. UsbMode takes it while gPortLock may be held, so gPortLock must
// never be taken while holding this one.
std::mutex gNameLock;
AaSerialPortName gName{u"/dev/ttyS0", 0};
std::atomic<int> gFd{-1};
std::atomic<int32_t> gError{0};
// Milliseconds a read or write may go without progress; AaSerialPurge changes it for a while.
std::atomic<uint32_t> gTimeout{20};
std::atomic<uint32_t> gDefaultTimeout{20};
termios gSaved{};
// True only between a successful open and its close, so that a close restores settings that were
// really read.
bool gHaveSaved = false;

// The line settings below outlive a close; they change under the exclusive port lock and reach the
// device only through ConfigureLine.
int32_t gBaud = 9600;
char gParity = 'N';
int32_t gDataBits = 8;
int32_t gStopBits = 2;
int32_t gHandshake = 6;
AaSerialLines gLines;

std::atomic<bool> gReport{false};

// Says nothing until AaSerialSetReport turns it on; the error code is stored by the callers either
// way.
void Report(const char16_t* format, const char16_t* detail = nullptr) {
  if (!gReport) return;
  if (detail)
    AaReportError(format, detail);
  else
    AaReportError(format);
}

void ReportCannotOpen() {
  Report(u"Serial communications error: %s", u"Device not open");
}

// Read afresh by the public functions, so a new name block redirects them at once, even while a
// serial descriptor is open.
bool UsbMode() {
  std::lock_guard guard(gNameLock);
  return gName.usbMode == 1;
}

uint32_t Elapsed(uint32_t since) {
  // Unsigned subtraction stays right when the tick wraps: since 0xFFFFFFF0 and now 0x10 give 32
  // ms.
  return timeGetTime() - since;
}

speed_t SpeedOf(int32_t baud, bool& known) {
  known = true;
  switch (baud) {
    case 110:
      return B110;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    default:
      // The returned B9600 is only a filler here; ConfigureLine sees known as false and leaves the
      // line's speed as it was.
      known = false;
      return B9600;
  }
}

// The caller holds gPortLock alone. The exchange makes a second call do nothing, and the saved
// settings go back while the descriptor is still valid.
void CloseLocked() {
  int fd = gFd.exchange(-1);
  if (fd < 0) return;
  if (gHaveSaved) tcsetattr(fd, TCSANOW, &gSaved);
  gHaveSaved = false;
  flock(fd, LOCK_UN);
  close(fd);
}

// Starts from the line's current settings and replaces what the port controls; the caller holds
// gPortLock alone. False when the port is closed or the device refuses the settings.
bool ConfigureLine() {
  int fd = gFd;
  if (fd < 0) return false;
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  bool known;
  speed_t speed = SpeedOf(gBaud, known);
  if (known) {
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
  }
  // Size, parity, stop and flow bits are cleared together because the switches below only set
  // bits; a leftover PARODD would turn even parity into odd.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CMSPAR);
  // CLOCAL ignores the carrier line, so a device that does not raise it still works; CREAD enables
  // the receiver.
  t.c_cflag |= CLOCAL | CREAD;
  switch (gDataBits) {
    case 5:
      t.c_cflag |= CS5;
      break;
    case 6:
      t.c_cflag |= CS6;
      break;
    case 7:
      t.c_cflag |= CS7;
      break;
    default:
      t.c_cflag |= CS8;
      break;
  }
  switch (gParity) {
    case 'E':
      t.c_cflag |= PARENB;
      break;
    case 'O':
      t.c_cflag |= PARENB | PARODD;
      break;
    case 'M':
      // CMSPAR makes the parity bit constant: 1 with PARODD set, 0 without it.
      t.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case 'S':
      t.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if (gStopBits != 1) t.c_cflag |= CSTOPB;
  bool cts, rtsOn, dtrOn;
  // Mode 256 takes the lines from gLines. Otherwise bits decide: 6 has bit 0 clear and bit 2 set,
  // so hardware flow control is on and DTR is raised; 5 has both set, so flow control is off and
  // RTS and DTR are raised.
  if (gHandshake == 256) {
    cts = gLines.ctsOutputFlow || gLines.rtsControl == 2;
    rtsOn = gLines.rtsControl == 1;
    dtrOn = gLines.dtrControl == 1;
  } else {
    cts = (gHandshake & 1) == 0;
    rtsOn = (gHandshake & 1) != 0;
    dtrOn = (gHandshake & 4) != 0;
  }
  if (cts) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With both at zero a read returns at once with whatever is there; the waiting is done by poll.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &t) != 0) return false;
  // Modem lines: a pseudo-terminal has none, so their failure is no error.
  int rts = TIOCM_RTS, dtr = TIOCM_DTR;
  ioctl(fd, rtsOn ? TIOCMBIS : TIOCMBIC, &rts);
  ioctl(fd, dtrOn ? TIOCMBIS : TIOCMBIC, &dtr);
  return true;
}

// Wakes a waiter for input, so that closing the port or stopping a worker never waits out
// its period.
int WakeFd() {
  // Created on first use and kept for the life of the process. Non-blocking, so that draining it
  // when no wake is pending returns at once.
  static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return fd;
}

std::atomic<int> gWaiters{0};
std::atomic<uint64_t> gEndedByInput{0};

void DrainWake() {
  // One read resets the event counter to zero, however many wakes were written.
  uint64_t count;
  if (WakeFd() >= 0 && read(WakeFd(), &count, sizeof count) < 0) count = 0;
}

// Counts a waiter for the wake and clears what woke it, so that a later wait starts afresh.
struct Waiter {
  Waiter() { ++gWaiters; }
  ~Waiter() {
    --gWaiters;
    DrainWake();
  }
};

bool WaitFd(int fd, short events, uint32_t ms) {
  pollfd p{fd, events, 0};
  int r = poll(&p, 1, static_cast<int>(ms));
  // False covers a timeout, a signal and a hang-up without the wanted event, so callers judge by
  // their own clock whether to try again.
  return r > 0 && (p.revents & events);
}

}  // namespace

bool AaSerialSetPortName(const AaSerialPortName& block) {
  // A name that is too long leaves the old block in place.
  if (block.name.size() > kAaSerialMaxPath) return false;
  std::lock_guard guard(gNameLock);
  gName = block;
  return true;
}

AaSerialPortName AaSerialGetPortName() {
  std::lock_guard guard(gNameLock);
  return gName;
}

int32_t AaSerialSetPortNumber(int32_t number) {
  // Port numbers count from 1 while the device names count from 0: 3 gives /dev/ttyS2, and zero or
  // less gives /dev/ttyS0.
  std::string name = "/dev/ttyS" + std::to_string(number > 0 ? number - 1 : 0);
  AaSerialSetPortName({PlatUtf8ToUtf16(name), 0});
  return static_cast<int32_t>(name.size());
}

bool AaSerialIsUsb() {
  return UsbMode();
}
namespace {
// Set only when the open call itself fails; other reasons for a failed AaSerialOpen leave it 0.
std::atomic<int> gOpenErrno{0};
}  // namespace

int AaSerialLastOpenErrno() {
  return gOpenErrno;
}

int32_t AaSerialLastError() {
  // Cleared by the next open attempt; plain reads and writes do not touch it.
  return gError;
}

bool AaSerialIsOpen() {
  if (UsbMode()) return AaUsbGlobalChannel().IsOpen();
  return gFd >= 0;
}

// Closes the old port first, so a failed open leaves none. The descriptor is published in gFd only
// after the terminal, lock and settings checks have passed.
bool AaSerialOpen() {
  std::unique_lock guard(gPortLock);
  CloseLocked();
  gError = kAaSerialOk;
  gOpenErrno = 0;
  if (UsbMode()) {
    gError = kAaSerialSerialInUsbMode;
    Report(u"Please choose a serial port");
    return false;
  }
  std::string path = PlatUtf16ToUtf8(AaSerialGetPortName().name);
  // Only a terminal device is ever opened as a port, whatever the settings say.
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
    gError = kAaSerialCannotOpen;
    ReportCannotOpen();
    return false;
  }
  // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
  // becoming the controlling terminal.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    gOpenErrno = errno;
    gError = kAaSerialCannotOpen;
    ReportCannotOpen();
    return false;
  }
  // No sharing: a port that another program holds stays theirs.
  if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    gError = kAaSerialCannotOpen;
    ReportCannotOpen();
    return false;
  }
  if (tcgetattr(fd, &gSaved) != 0) {
    close(fd);
    gError = kAaSerialBadSettings;
    Report(u"Serial communications error: %s", u"Device not open");
    return false;
  }
  gHaveSaved = true;
  gFd = fd;
  // The purge takes the port lock shared, so keeping it exclusively here would deadlock.
  guard.unlock();
  // Drops both directions, then discards input until 50 ms pass in silence or 3 seconds are over.
  AaSerialPurge(3, 50, 3000);
  return true;
}

bool AaSerialOpenUsb() {
  AaSerialClose();
  gError = kAaSerialOk;
  if (!UsbMode()) {
    gError = kAaSerialUsbInSerialMode;
    return false;
  }
  return AaUsbGlobalChannel().Open() == 0;
}

bool AaSerialOpenAny() {
  AaSerialClose();
  return UsbMode() ? AaSerialOpenUsb() : AaSerialOpen();
}

bool AaSerialClose() {
  AaUsbGlobalChannel().Close();
  // Must come before the exclusive lock: a waiter holds the lock shared while it polls, so the
  // close would otherwise wait out its whole period.
  AaSerialWakeWaiters();
  std::unique_lock guard(gPortLock);
  CloseLocked();
  return true;
}

bool AaSerialSetup(int32_t baud, char parity, int32_t dataBits, int32_t stopBits) {
  std::unique_lock guard(gPortLock);
  // Stored before the mode check, so the values are kept in USB mode too, where they are not
  // applied. On a serial port that is closed or refuses them, the call fails and the port ends up
  // closed.
  gBaud = baud;
  gParity = parity;
  gDataBits = dataBits;
  gStopBits = stopBits;
  if (UsbMode()) return true;
  if (!ConfigureLine()) {
    gError = kAaSerialBadSettings;
    CloseLocked();
    Report(u"Unable to set serial communications port");
    return false;
  }
  return true;
}

bool AaSerialSetDcb(const termios& settings) {
  std::shared_lock guard(gPortLock);
  int fd = gFd;
  if (fd < 0 || tcsetattr(fd, TCSANOW, &settings) != 0) {
    gError = kAaSerialBadSettings;
    return false;
  }
  return true;
}

void AaSerialSetReport(bool on) {
  gReport = on;
}

bool AaSerialSetupStandard(int32_t baud, char parity, int32_t dataBits, int32_t stopBits) {
  return AaSerialSetupMode(6, baud, parity, dataBits, stopBits);
}

bool AaSerialSetupMode(int32_t mode, int32_t baud, char parity, int32_t dataBits,
                       int32_t stopBits) {
  {
    // The lock is released at the end of this block because AaSerialSetup takes it again.
    std::unique_lock guard(gPortLock);
    gHandshake = mode;
  }
  return AaSerialSetup(baud, parity, dataBits, stopBits);
}

bool AaSerialSetupHandshake(const AaSerialLines& lines, int32_t baud, char parity, int32_t dataBits,
                            int32_t stopBits) {
  {
    std::unique_lock guard(gPortLock);
    gHandshake = 256;
    gLines = lines;
  }
  return AaSerialSetup(baud, parity, dataBits, stopBits);
}

void AaSerialSetTimeout(uint32_t ms) {
  gTimeout = ms;
}
uint32_t AaSerialGetTimeout() {
  return gTimeout;
}
void AaSerialSetDefaultTimeout(uint32_t ms) {
  gDefaultTimeout = ms;
}
void AaSerialUseDefaultTimeout() {
  gTimeout = gDefaultTimeout.load();
}

uint32_t AaSerialBytesWaiting() {
  if (UsbMode()) return static_cast<uint32_t>(AaUsbGlobalChannel().ReceivedCount());
  std::shared_lock guard(gPortLock);
  int fd = gFd, n = 0;
  if (fd < 0 || ioctl(fd, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<uint32_t>(n);
}

uint32_t AaSerialBytesQueued() {
  if (UsbMode()) return 0;
  std::shared_lock guard(gPortLock);
  int fd = gFd, n = 0;
  if (fd < 0 || ioctl(fd, TIOCOUTQ, &n) != 0 || n < 0) return 0;
  return static_cast<uint32_t>(n);
}

uint32_t AaSerialOutputSpace() {
  uint32_t queued = AaSerialBytesQueued();
  // Counts against a fixed 256 bytes: 100 queued leaves 156, and 256 or more gives 0 instead of
  // wrapping around.
  return queued >= 256 ? 0 : 256 - queued;
}

bool AaSerialWaitInput(uint32_t ms) {
  if (UsbMode()) {
    AaUsbChannel& channel = AaUsbGlobalChannel();
    uint32_t since = timeGetTime();
    while (channel.ReceivedCount() == 0 && Elapsed(since) < ms)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return channel.ReceivedCount() > 0;
  }
  // Counted before the lock is taken, so a close that starts meanwhile sees the waiter and writes
  // the wake.
  Waiter waiter;
  std::shared_lock guard(gPortLock);
  pollfd p[2] = {{WakeFd(), POLLIN, 0}, {gFd, POLLIN, 0}};
  // With the port closed only the wake is watched, and the call sleeps until it comes or the time
  // is up.
  nfds_t count = p[1].fd >= 0 ? 2 : 1;
  const uint32_t since = timeGetTime();
  for (;;) {
    const uint32_t spent = Elapsed(since);
    if (spent >= ms) return false;
    const int r = poll(p, count, static_cast<int>(ms - spent));
    // After a signal the loop works out the remaining time again, so interruptions do not lengthen
    // the wait.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    if (p[0].revents & POLLIN) {
      // Input that arrived together with the wake still counts as input.
      const bool input = count == 2 && (p[1].revents & POLLIN);
      if (input) ++gEndedByInput;
      return input;
    }
    // A line that hung up reports itself at once, again and again: wait out the time on
    // the wake alone rather than spin.
    if (p[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
      count = 1;
      continue;
    }
    ++gEndedByInput;
    return true;
  }
}

int AaSerialWaiters() {
  return gWaiters.load();
}

uint64_t AaSerialWaitsEndedByInput() {
  return gEndedByInput.load();
}

void AaSerialWakeWaiters() {
  const uint64_t one = 1;
  // Writes only when someone waits; otherwise the count would stay in the descriptor and end the
  // next wait at once.
  if (gWaiters > 0 && WakeFd() >= 0 && write(WakeFd(), &one, sizeof one) < 0) return;
}

// Never waits for data: it returns what is there, up to count. Zero stands for no input, a closed
// port and a read error alike.
size_t AaSerialReadAvailable(uint8_t* data, size_t count) {
  if (UsbMode()) {
    AaUsbChannel& channel = AaUsbGlobalChannel();
    size_t n = std::min(count, channel.ReceivedCount());
    return n > 0 && channel.Read(data, n) ? n : 0;
  }
  std::shared_lock guard(gPortLock);
  int fd = gFd;
  if (fd < 0) return 0;
  ssize_t n;
  do {
    n = read(fd, data, count);
  } while (n < 0 && errno == EINTR);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// The timeout limits each stall, not the whole transfer: at 20 ms, three pieces accepted 15 ms
// apart all go out although 45 ms pass. On false, part of the data may already have been sent.
bool AaSerialWriteTimeout(const uint8_t* data, size_t count) {
  if (UsbMode()) return AaUsbGlobalChannel().Write(data, count);
  std::shared_lock guard(gPortLock);
  int fd = gFd;
  if (fd < 0) return false;
  size_t done = 0;
  uint32_t timeout = gTimeout, since = timeGetTime();
  while (done < count) {
    uint32_t spent = Elapsed(since);
    if (spent > timeout) return false;
    if (!WaitFd(fd, POLLOUT, timeout - spent)) continue;
    ssize_t n = write(fd, data + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      since = timeGetTime();
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool AaSerialReadTimeout(uint8_t* data, size_t count) {
  uint32_t timeout = gTimeout, since = timeGetTime();
  if (UsbMode()) {
    AaUsbChannel& channel = AaUsbGlobalChannel();
    // Here the timeout covers the whole count, unlike the serial branch, which restarts it after
    // each piece.
    while (channel.ReceivedCount() < count) {
      if (Elapsed(since) > timeout || !channel.IsOpen()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return channel.Read(data, count);
  }
  std::shared_lock guard(gPortLock);
  int fd = gFd;
  if (fd < 0) return false;
  size_t done = 0;
  while (done < count) {
    uint32_t spent = Elapsed(since);
    if (spent > timeout) return false;
    if (!WaitFd(fd, POLLIN, timeout - spent)) continue;
    ssize_t n = read(fd, data + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      // The silence limit starts again after each piece received.
      since = timeGetTime();
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      return false;
    }
  }
  return true;
}

bool AaSerialWriteByte(uint8_t byte) {
  return AaSerialWriteTimeout(&byte, 1);
}

int32_t AaSerialReadByte() {
  uint8_t byte;
  // Bytes come back as 0-255, so -1 cannot be mistaken for data; it covers both timeout and
  // failure.
  return AaSerialReadTimeout(&byte, 1) ? byte : -1;
}

bool AaSerialReadU16(uint16_t& value) {
  uint8_t b[2];
  if (!AaSerialReadTimeout(b, 2)) return false;
  // Low byte first: 0x34 then 0x12 gives 0x1234. The big-endian version swaps the two.
  value = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool AaSerialReadU16BigEndian(uint16_t& value) {
  uint8_t b[2];
  if (!AaSerialReadTimeout(b, 2)) return false;
  value = static_cast<uint16_t>(b[1] | (b[0] << 8));
  return true;
}

bool AaSerialWriteU16(uint16_t value) {
  uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  return AaSerialWriteTimeout(b, 2);
}

bool AaSerialWriteU16BigEndian(uint16_t value) {
  uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return AaSerialWriteTimeout(b, 2);
}

// Discards other bytes until the wanted one comes; at least one read is made, even with ms at 0.
bool AaSerialWaitForByte(uint8_t value, uint32_t ms) {
  uint32_t since = timeGetTime();
  int32_t got = -1;
  do {
    got = AaSerialReadByte();
    if (got == value) return true;
  } while (Elapsed(since) < ms);
  return got >= 0;
}

bool AaSerialReadUntil(uint8_t* buffer, size_t& size, int32_t terminator, uint32_t ms) {
  size_t kept = 0, counted = 0;
  uint32_t since = timeGetTime();
  bool last = false;
  while (Elapsed(since) < ms) {
    int32_t got = AaSerialReadByte();
    last = got >= 0;
    if (!last) continue;
    // Bytes beyond the buffer's capacity are read and counted but not stored. With room for 4 and
    // 6 received, size comes back as 6 while the buffer holds the first 4.
    if (kept < size) buffer[kept++] = static_cast<uint8_t>(got);
    ++counted;
    if (terminator >= 0 && got == terminator) {
      size = counted;
      return true;
    }
  }
  size = counted;
  return terminator < 0 && last;
}

// Succeeds at once in USB mode, where the queue count is 0, and also when the port is closed
// during the wait.
bool AaSerialWaitOutputEmpty(uint32_t ms) {
  uint32_t since = timeGetTime();
  while (AaSerialIsOpen() && AaSerialBytesQueued() > 0) {
    if (Elapsed(since) >= ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void AaSerialPurge(uint32_t flags, uint32_t perByteMs, uint32_t totalMs) {
  if (!AaSerialIsOpen()) return;
  if (UsbMode()) {
    AaUsbGlobalChannel().Purge(flags, perByteMs, totalMs);
    return;
  }
  {
    // Held for the flush alone, because AaSerialReadByte below takes the same lock itself.
    std::shared_lock guard(gPortLock);
    int fd = gFd;
    if (fd < 0) return;
    if (flags & 2) tcflush(fd, TCOFLUSH);
    if (flags & 1) tcflush(fd, TCIFLUSH);
  }
  if (flags & 1) {
    uint32_t saved = gTimeout, since = timeGetTime();
    // The byte reads take their limit from gTimeout, so the per-byte limit stands there during the
    // loop and the old value is put back after it.
    gTimeout = perByteMs;
    while (Elapsed(since) < totalMs && AaSerialReadByte() >= 0) {
    }
    gTimeout = saved;
  }
}

bool AaSerialSendBreak(uint32_t ms) {
  if (UsbMode()) return true;
  // Held until the break is cleared, so a close cannot take the descriptor away in the middle.
  std::shared_lock guard(gPortLock);
  int fd = gFd;
  if (fd < 0) return false;
  if (ioctl(fd, TIOCSBRK) != 0) return false;
  uint32_t since = timeGetTime();
  while (Elapsed(since) < ms) {
  }
  ioctl(fd, TIOCCBRK);
  return true;
}

bool AaCommsInit() {
  // Without the HID library the serial port still works: the load's result is kept in the
  // HID layer's loaded flag, and the start goes on.
  AaHidLoad();
  return true;
}

void AaCommsTerm() {
  // The ports are closed before the HID layer is unloaded.
  AaSerialClose();
  AaHidUnload();
}

// Hands the start-up code these functions as pointers; no port is opened and no library loaded
// here.
void AaInstallCommsServices() {
  AaCommsServices services;
  services.init = &AaCommsInit;
  services.term = &AaCommsTerm;
  services.isUsb = &AaSerialIsUsb;
  AaSetCommsServices(&services);
}
