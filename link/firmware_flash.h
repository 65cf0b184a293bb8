#pragma once
// Sending the board firmware: the drives labelled "MICROBIT" come from the mount table; the
// firmware file is copied onto each as "firmware.hex" and made durable; the board then
// flashes itself, its drive goes and comes back, and a "FAIL.TXT" on it tells of a failure.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kCmbFirmwareFile = "pelmora-zoket.hex";
inline constexpr const char* kCmbFirmwareFolder = "firmware";
inline constexpr const char* kCmbFirmwareTarget = "firmware.hex";
inline constexpr const char* kCmbDriveLabel = "MICROBIT";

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
};

struct CmbFlashResult {
  CmbFlashOutcome outcome = CmbFlashOutcome::CopyFailed;
  std::string failText;  // FAIL.TXT's content, or the system's reason for a failed copy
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
  // Copies the firmware to the drive and waits for the board's answer.
  static CmbFlashResult FlashDrive(const CmbMountedDrive& drive);
};
