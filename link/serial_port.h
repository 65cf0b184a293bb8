#pragma once
// The serial port module: one process-wide port over termios (raw, no flow control unless
// asked, opened without becoming the controlling terminal), with timed reads and writes.
// In USB mode every operation goes to the global USB HID channel instead. Routines answer
// true on success.
#include <cstddef>
#include <cstdint>
#include <string>

// Longest port path accepted; a longer one is refused, never cut.
inline constexpr size_t kAaSerialMaxPath = 4095;

struct AaSerialPortName {
  std::u16string name;
  uint32_t usbMode = 0;
};

// Error codes of the last open or line set-up.
enum AaSerialError : int32_t {
  kAaSerialOk = 0,
  kAaSerialCannotOpen = 1,
  kAaSerialBadSettings = 2,
  kAaSerialSerialInUsbMode = 3,
  kAaSerialUsbInSerialMode = 4,
};

bool AaSerialSetPortName(const AaSerialPortName& block);
AaSerialPortName AaSerialGetPortName();
// "/dev/ttyS<n-1>", the port that Windows calls COMn; USB mode 0. Answers the name length.
int32_t AaSerialSetPortNumber(int32_t number);
bool AaSerialIsUsb();
int32_t AaSerialLastError();
// The system's error number (errno) of the last open that could not open the port; 0 when
// the open succeeded or failed for another reason.
int AaSerialLastOpenErrno();

bool AaSerialIsOpen();
bool AaSerialOpen();
bool AaSerialOpenUsb();
bool AaSerialOpenAny();
bool AaSerialClose();

// Line settings: parity 'E', 'M', 'N', 'O' or 'S'; stop bits 1, 2 (0 means one and a half,
// which the line here carries as two).
bool AaSerialSetup(int32_t baud, char parity, int32_t dataBits, int32_t stopBits);
bool AaSerialSetupStandard(int32_t baud, char parity, int32_t dataBits, int32_t stopBits);
bool AaSerialSetupMode(int32_t mode, int32_t baud, char parity, int32_t dataBits, int32_t stopBits);
struct AaSerialLines {
  int32_t rtsControl = 0;  // 0 off, 1 on, 2 handshake
  int32_t dtrControl = 0;  // 0 off, 1 on
  bool ctsOutputFlow = false;
  bool dsrOutputFlow = false;
  bool dsrSensitivity = false;
};
bool AaSerialSetupHandshake(const AaSerialLines& lines, int32_t baud, char parity, int32_t dataBits,
                            int32_t stopBits);

// Applies a caller's line settings; failure: error code 2.
struct termios;
bool AaSerialSetDcb(const termios& settings);

// When on, failures are also shown as message boxes. The application leaves it off.
void AaSerialSetReport(bool on);

void AaSerialSetTimeout(uint32_t ms);
uint32_t AaSerialGetTimeout();
void AaSerialSetDefaultTimeout(uint32_t ms);
void AaSerialUseDefaultTimeout();

uint32_t AaSerialBytesWaiting();
uint32_t AaSerialBytesQueued();
uint32_t AaSerialOutputSpace();

// Waits until input is waiting, AaSerialWakeWaiters is called during the wait or `ms` pass;
// true when input waits. A closed or hung-up port waits only for the wake or the time.
bool AaSerialWaitInput(uint32_t ms);
void AaSerialWakeWaiters();
// The callers inside AaSerialWaitInput now: a wake reaches only those.
int AaSerialWaiters();
// The waits that input ended before their time, since the start.
uint64_t AaSerialWaitsEndedByInput();
// Reads what is waiting, at most `count` bytes, without waiting; answers the count read.
size_t AaSerialReadAvailable(uint8_t* data, size_t count);

bool AaSerialWriteTimeout(const uint8_t* data, size_t count);
bool AaSerialReadTimeout(uint8_t* data, size_t count);
bool AaSerialWriteByte(uint8_t byte);
int32_t AaSerialReadByte();
bool AaSerialReadU16(uint16_t& value);
bool AaSerialReadU16BigEndian(uint16_t& value);
bool AaSerialWriteU16(uint16_t value);
bool AaSerialWriteU16BigEndian(uint16_t value);
bool AaSerialWaitForByte(uint8_t value, uint32_t ms);
// Reads into buffer (keeping at most `size`, counting all) until `terminator` (0-255; -1 for
// none) or `ms` pass; `size` comes back as the count.
bool AaSerialReadUntil(uint8_t* buffer, size_t& size, int32_t terminator, uint32_t ms);
bool AaSerialWaitOutputEmpty(uint32_t ms);
// Flags: 1 drop pending input (then read and drop bytes until the line is quiet for
// `perByteMs`, at most `totalMs`), 2 drop pending output.
void AaSerialPurge(uint32_t flags, uint32_t perByteMs, uint32_t totalMs);
bool AaSerialSendBreak(uint32_t ms);

// Load and unload the HID layer; termination closes the port first. The start always
// succeeds (AaHidIsLoaded tells whether the HID library came).
bool AaCommsInit();
void AaCommsTerm();
// Makes the routines' start-up and shut-down (AaLibStartup, AaLibShutdown) start and end
// this module; the application calls it before AaLibStartup.
void AaInstallCommsServices();
