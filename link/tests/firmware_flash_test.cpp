// Sending the firmware to drives found in a mount table of the test's own, over folders
// standing for the drives; a helper thread plays the board that flashes itself, whose drive
// goes and comes back.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <stop_token>
#include <thread>

#include "base/tests/file_size_limit.h"
#include "link/firmware_flash.h"
#include "link/tests/mount_table_reads.h"

namespace fs = std::filesystem;

namespace {

struct Mount {
  std::string folder, type, source;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FirmwareFlash : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("korvane-flash-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "program" / "Firmware");
    if (const char* old = std::getenv("KORVANE_PROGRAM_DIR")) oldProgram = old;
    setenv("KORVANE_PROGRAM_DIR", (root / "program").c_str(), 1);
    table = (root / "mountinfo").string();
    CmbFirmwareFlasher::SetMountTable(table);
    CmbFirmwareFlasher::SetDevRoot((root / "dev").string());
    CmbFirmwareFlasher::SetRemountTimeout(30000, 30000);
  }
  void TearDown() override {
    if (board.joinable()) board.join();
    CmbFirmwareFlasher::SetMountTable("");
    CmbFirmwareFlasher::SetDevRoot("");
    CmbFirmwareFlasher::SetRemountTimeout(30000, 30000);
    if (oldProgram.empty())
      unsetenv("KORVANE_PROGRAM_DIR");
    else
      setenv("KORVANE_PROGRAM_DIR", oldProgram.c_str(), 1);
    fs::remove_all(root);
  }

  // Lists the mounts in mountinfo form, with a space in one name as the kernel escapes it.
  void WriteTable(const std::vector<Mount>& mounts) {
    std::string text;
    int id = 30;
    for (const Mount& m : mounts) {
      std::string point = (root / "media" / m.folder).string();
      std::string escaped;
      for (char c : point) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
      text += std::to_string(id++) + " 1 8:17 / " + escaped + " rw,nosuid - " + m.type + " " +
              m.source + " rw\n";
      fs::create_directories(point);
    }
    std::ofstream(table + ".new") << text;
    fs::rename(table + ".new", table);  // the kernel's table changes at once, too
  }
  void PutFirmware(const std::string& content) {
    std::ofstream(root / "program" / "Firmware" / "PELMORA-ZOKET.HEX") << content;
  }
  std::string Drive(const std::string& folder) { return (root / "media" / folder).string(); }

  // The board: once firmware.hex is whole on its drive, the drive goes, then comes back,
  // with FAIL.TXT when the board refused the file.
  void PlayBoard(const std::vector<Mount>& all, const std::string& folder, bool remount,
                 const std::string& failText) {
    board = std::thread([=, this] {
      const fs::path file = fs::path(Drive(folder)) / "firmware.hex";
      // The board takes the file once it is whole.
      const auto whole = fs::file_size(root / "program" / "Firmware" / "PELMORA-ZOKET.HEX");
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      std::error_code ec;
      while ((!fs::exists(file, ec) || fs::file_size(file, ec) != whole) &&
             std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      copied = ReadAll(file);
      std::vector<Mount> without;
      for (const Mount& m : all)
        if (m.folder != folder) without.push_back(m);
      FileEvents tableReads(table);
      WriteTable(without);
      if (!remount) return;
      // Gone until the flasher, however long its copy took, has read the table without it.
      WaitForTableRead(tableReads);
      fs::remove(file);
      if (!failText.empty()) std::ofstream(fs::path(Drive(folder)) / "FAIL.TXT") << failText;
      WriteTable(all);
    });
  }

  fs::path root;
  std::string table, oldProgram;
  std::thread board;
  std::string copied;
};

const std::vector<Mount> kMounts = {
    {"MICROBIT", "vfat", "/dev/sdb"},
    {"DATA STICK", "vfat", "/dev/sdc1"},
    {"MICROBIT1", "vfat", "/dev/sdd"},
    {"MICROBITS", "vfat", "/dev/sde"},
    {"home/MICROBIT", "ext4", "/dev/sda2"},
};

TEST_F(FirmwareFlash, FindsRemovableDrivesLabelledMicrobitOnly) {
  WriteTable(kMounts);
  // A stick mounted elsewhere whose label the system gives through by-label.
  fs::create_directories(root / "dev" / "disk" / "by-label");
  std::ofstream(root / "dev" / "sdc1").put('x');
  fs::create_symlink(root / "dev" / "sdc1", root / "dev" / "disk" / "by-label" / "MICROBIT");
  std::vector<Mount> mounts = kMounts;
  mounts[1].source = (root / "dev" / "sdc1").string();
  WriteTable(mounts);

  std::vector<std::string> roots;
  for (const CmbMountedDrive& d : CmbFirmwareFlasher::MicrobitDrives()) roots.push_back(d.root);
  const std::vector<std::string> expected = {Drive("MICROBIT"), Drive("DATA STICK"),
                                             Drive("MICROBIT1")};
  EXPECT_EQ(roots, expected);
}

TEST_F(FirmwareFlash, MissingFirmwareIsSaidPlainlyAndNothingIsWritten) {
  WriteTable(kMounts);
  EXPECT_EQ(CmbFirmwareFlasher::FirmwarePath(), "");
  const CmbFlashResult r = CmbFirmwareFlasher::FlashDrive({Drive("MICROBIT"), "/dev/sdb"});
  EXPECT_EQ(r.outcome, CmbFlashOutcome::NoFirmware);
  EXPECT_FALSE(fs::exists(fs::path(Drive("MICROBIT")) / "firmware.hex"));
}

TEST_F(FirmwareFlash, CopiesWaitsForTheRemountAndReadsTheBoardsAnswer) {
  struct Case {
    const char* what;
    bool remount;
    const char* failText;
    CmbFlashOutcome outcome;
  };
  const Case cases[] = {
      {"flashed", true, "", CmbFlashOutcome::Flashed},
      {"refused", true, "error: The hex file cannot be decoded.\r\n", CmbFlashOutcome::BoardFailed},
      {"never back", false, "", CmbFlashOutcome::NotRemounted},
  };
  PutFirmware(":020000040000FA\n:00000001FF\n");
  for (const Case& c : cases) {
    // A board that never comes back is waited for only briefly.
    CmbFirmwareFlasher::SetRemountTimeout(30000, c.remount ? 30000 : 300);
    WriteTable(kMounts);
    fs::remove(fs::path(Drive("MICROBIT1")) / "FAIL.TXT");
    PlayBoard(kMounts, "MICROBIT1", c.remount, c.failText);
    const CmbFlashResult r = CmbFirmwareFlasher::FlashDrive({Drive("MICROBIT1"), "/dev/sdd"});
    board.join();
    EXPECT_EQ(copied, ":020000040000FA\n:00000001FF\n") << c.what;
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    if (c.outcome == CmbFlashOutcome::BoardFailed) {
      EXPECT_EQ(r.failText, "error: The hex file cannot be decoded.") << c.what;
    }
  }
}

TEST_F(FirmwareFlash, ADriveThatCannotBeWrittenFailsTheCopy) {
  PutFirmware("x");
  const CmbFlashResult r =
      CmbFirmwareFlasher::FlashDrive({(root / "media" / "gone").string(), "/dev/sdx"});
  EXPECT_EQ(r.outcome, CmbFlashOutcome::CopyFailed);
  EXPECT_FALSE(r.failText.empty());
}

// A copy cut short by a full drive leaves no firmware.hex behind, not even one that was
// there before: the board would flash a cut file and only answer with FAIL.TXT.
TEST_F(FirmwareFlash, AFailedCopyLeavesNoCutFileOnTheDrive) {
  PutFirmware(std::string(200 * 1024, 'f'));
  WriteTable(kMounts);
  const fs::path target = fs::path(Drive("MICROBIT")) / "firmware.hex";
  for (bool before : {false, true}) {
    if (before) std::ofstream(target) << "an older firmware";
    CmbFlashResult r;
    {
      FileSizeLimit limit(64 * 1024);
      r = CmbFirmwareFlasher::FlashDrive({Drive("MICROBIT"), "/dev/sdb"});
    }
    EXPECT_EQ(r.outcome, CmbFlashOutcome::CopyFailed) << before;
    EXPECT_EQ(r.failText, std::strerror(EFBIG)) << before;
    EXPECT_FALSE(fs::exists(target)) << before;
  }
}

// The board's FAIL.TXT is read only as far as the limit: the drive is the user's, and a
// big file there must not fill the program's memory.
TEST_F(FirmwareFlash, OnlyTheStartOfAHugeFailTextIsRead) {
  PutFirmware(":00000001FF\n");
  WriteTable(kMounts);
  std::string text = "error: The hex file cannot be decoded.\r\n";
  text += std::string(8u << 20, 'x');
  PlayBoard(kMounts, "MICROBIT", true, text);
  const CmbFlashResult r = CmbFirmwareFlasher::FlashDrive({Drive("MICROBIT"), "/dev/sdb"});
  board.join();
  EXPECT_EQ(r.outcome, CmbFlashOutcome::BoardFailed);
  EXPECT_EQ(r.failText.size(), kCmbFailTextLimit);
  EXPECT_EQ(r.failText.rfind("error: The hex file cannot be decoded.\r\nxxx", 0), 0u);
}

// Asked to stop while the board is awaited, the flasher ends at once instead of waiting out
// the time the board has to go and come back.
TEST_F(FirmwareFlash, AStopEndsTheWaitForTheBoard) {
  PutFirmware(":00000001FF\n");
  WriteTable(kMounts);
  // The drive never goes, and it would be waited for an hour.
  CmbFirmwareFlasher::SetRemountTimeout(3600000, 3600000);
  std::stop_source stop;
  auto flashing = std::async(std::launch::async, [&] {
    return CmbFirmwareFlasher::FlashDrive({Drive("MICROBIT"), "/dev/sdb"}, stop.get_token());
  });
  const fs::path file = fs::path(Drive("MICROBIT")) / "firmware.hex";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::error_code ec;
  while (fs::file_size(file, ec) != 12 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(fs::file_size(file, ec), 12u) << "the copy is on the drive";
  stop.request_stop();
  if (flashing.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the stop was not heard";
    // Let the board go and come back, so that the flasher ends and the test with it.
    std::vector<Mount> without(kMounts.begin() + 1, kMounts.end());
    FileEvents reads(table);
    WriteTable(without);
    WaitForTableRead(reads);
    WriteTable(kMounts);
  }
  EXPECT_EQ(flashing.get().outcome, CmbFlashOutcome::Stopped);
}

}  // namespace
