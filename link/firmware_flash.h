#pragma once
// Sending the board firmware: the drives labelled "MICROBIT" come from the mount table; the
// firmware file is copied onto each as "firmware.hex" and made durable; the board then
// flashes itself, its drive goes and comes back, and a "FAIL.TXT" on it tells of a failure.
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

inline constexpr const char* kCmbFirmwareFile = "pelmora-zoket.hex";
inline constexpr const char* kCmbFirmwareFolder = "firmware";
inline constexpr const char* kCmbFirmwareTarget = "firmware.hex";
inline constexpr const char* kCmbDriveLabel = "MICROBIT";
// The most of FAIL.TXT that is read: the board writes a line or two, and the drive is the
// user's to fill with anything.
inline constexpr size_t kCmbFailTextLimit = 4096;

struct CmbMountedDrive {
  std::string root;    // the mount point
  std::string source;  // the block device
};

enum class CmbFlashOutcome {
  Flashed,        // copied, the drive came back without FAIL.TXT
  NoFirmware,     // the program folder has no firmware file
  CopyFailed,     // the copy or its flush failed
  NotRemounted,   // the drive did not go and come back in time
  BoardFailed,    // the drive came back with FAIL.TXT
  Stopped,        // asked to stop; a copy cut short was removed
};

struct CmbFlashResult {
  CmbFlashOutcome outcome = CmbFlashOutcome::CopyFailed;
  // The start of FAIL.TXT (at most kCmbFailTextLimit bytes), or the system's reason for a
  // failed copy.
  std::string failText;
};

class CmbFirmwareFlasher {
 public:
  // The mount table read ("/proc/self/mountinfo"); tests hand in a file of their own.
  static void SetMountTable(const std::string& path);
  // The folder where "/dev/disk/by-label" lives ("/dev"), for the label of a drive whose
  // mount point does not carry it.
  static void SetDevRoot(const std::string& path);
  // How long the board gets to go and to come back.
  static void SetRemountTimeout(uint32_t goneMs, uint32_t backMs);

  // The mounted drives labelled "MICROBIT", in the table's order.
  static std::vector<CmbMountedDrive> MicrobitDrives();
  // "firmware/pelmora-zoket.hex" under the program folder, found ignoring case; empty
  // when there is none.
  static std::string FirmwarePath();
  // Copies the firmware to the drive and waits for the board's answer, until `stop` is
  // asked. A copy that fails or is stopped part way is removed: the board flashes whatever
  // firmware.hex it finds whole, and a cut one would only give a FAIL.TXT.
  static CmbFlashResult FlashDrive(const CmbMountedDrive& drive, std::stop_token stop = {});
};
