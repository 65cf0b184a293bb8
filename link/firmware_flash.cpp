/*
 * Copies the firmware file onto a mounted micro:bit drive and judges the outcome from how the
 * mount table changes afterwards. Drives() is the common base: it parses the table afresh on each
 * call, and both the public listing and the polling in WaitFor go through it. FlashDrive runs
 * copy, wait for the drive to go, wait for its return and the look for FAIL.TXT in that order, and
 * the first step that fails decides the result. Paths and timeouts are process-wide settings,
 * copied out under gLock so that the lock is not held during file work or sleeping.
 */
#include "link/firmware_flash.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {

std::mutex gLock;
std::string gMountTable = "/proc/self/mountinfo";
std::string gDevRoot = "/dev";
uint32_t gGoneMs = 30000;
uint32_t gBackMs = 30000;

// Mount table fields escape space, tab, newline and backslash as octal.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    auto octal = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '7'; };
    // All three digits must be there, so a backslash near the end of the field is copied as it
    // stands. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
    if (s[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct Mount {
  std::string root, source, type;
};

// Reads mountinfo ("id parent major:minor root mountpoint options ... - type source opts")
// or the older mounts form ("source mountpoint type options 0 0").
std::vector<Mount> ReadMounts(const std::string& table) {
  std::vector<Mount> out;
  std::ifstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    size_t dash = 0;
    while (dash < f.size() && f[dash] != "-") ++dash;
    Mount m;
    // The number of optional fields before the dash varies, so type and source are counted from
    // the dash. In "36 35 8:17 / /media/MICROBIT rw - vfat /dev/sdb1 rw" the dash is field 6, the
    // mount point field 4, the type field 7 and the source field 8. A line without a fitting dash
    // is read in the older form.
    if (dash < f.size() && dash >= 5 && dash + 2 < f.size()) {
      m.root = Unescape(f[4]);
      m.type = f[dash + 1];
      m.source = Unescape(f[dash + 2]);
    } else if (f.size() >= 3) {
      m.source = Unescape(f[0]);
      m.root = Unescape(f[1]);
      m.type = f[2];
    } else {
      continue;
    }
    out.push_back(m);
  }
  return out;
}

// The desktop mounts a volume at a folder named after its label, a second one of the same
// label with a number after it ("MICROBIT1").
bool FolderNamesLabel(const std::string& root) {
  std::string base = fs::path(root).filename().string();
  const std::string label = kCmbDriveLabel;
  if (base.compare(0, label.size(), label) != 0) return false;
  // Only digits may follow the label: "MICROBIT" and "MICROBIT12" pass, "MICROBIT-old" does not.
  for (size_t i = label.size(); i < base.size(); ++i)
    if (base[i] < '0' || base[i] > '9') return false;
  return true;
}

bool SourceHasLabel(const std::string& source, const std::string& devRoot) {
  std::error_code ec;
  fs::path link = fs::path(devRoot) / "disk" / "by-label" / kCmbDriveLabel;
  // Both sides are resolved through their links, so two names of one device compare equal. A
  // missing label link or a source that is no existing path answers false.
  fs::path target = fs::canonical(link, ec);
  if (ec) return false;
  fs::path device = fs::canonical(source, ec);
  return !ec && device == target;
}

bool IsRemovableType(const std::string& type) {
  return type == "vfat" || type == "msdos" || type == "fuseblk" || type == "exfat";
}

std::vector<CmbMountedDrive> Drives() {
  std::string table, devRoot;
  {
    std::lock_guard guard(gLock);
    table = gMountTable;
    devRoot = gDevRoot;
  }
  std::vector<CmbMountedDrive> out;
  for (const Mount& m : ReadMounts(table))
    if (IsRemovableType(m.type) && (FolderNamesLabel(m.root) || SourceHasLabel(m.source, devRoot)))
      out.push_back({m.root, m.source});
  return out;
}

// Copies and flushes; the board starts flashing once the last block is written, so the file
// must be on the drive before the copy counts. A copy that fails or is stopped is removed
// again, so that no cut firmware.hex stays on the drive.
bool CopyDurably(const std::string& from, const std::string& to, const std::stop_token& stop,
                 std::string& reason, bool& stopped) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    reason = std::strerror(errno);
    return false;
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    reason = std::strerror(errno);
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    // The stop is looked at between blocks of at most 64 KiB, so a block already read is written
    // out first.
    if (stop.stop_requested()) {
      stopped = true;
      ok = false;
      break;
    }
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    // A write may take fewer bytes than asked; the loop goes on from `done`. A write of 0 counts
    // as failure, or the loop could spin forever.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  if (ok && ::fsync(out) != 0) ok = false;
  // Read errno here, before close and unlink can overwrite it. A stopped copy leaves the reason
  // empty.
  if (!ok && !stopped) reason = std::strerror(errno);
  // close can still report a write error; it is taken only when nothing failed earlier, so the
  // first reason is kept.
  if (::close(out) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  ::close(in);
  // The drive may have gone with the failure; then there is nothing left to remove.
  if (!ok) ::unlink(to.c_str());
  return ok;
}

// The start of the board's FAIL.TXT, without its line ends at the end.
std::string ReadFailText(const std::string& path) {
  std::string text(kCmbFailTextLimit, '\0');
  // A file that cannot be opened yields a count of 0 and so an empty text.
  std::ifstream in(path, std::ios::binary);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Matches by mount point or by device, since the drive may come back under another folder or
// device name. It counts as gone only when neither is in the table. `now` receives the entry
// found, with its present mount point.
bool Mounted(const CmbMountedDrive& drive, CmbMountedDrive* now) {
  for (const CmbMountedDrive& d : Drives())
    if (d.root == drive.root || (!drive.source.empty() && d.source == drive.source)) {
      if (now) *now = d;
      return true;
    }
  return false;
}

// Polls every 50 ms and looks before it checks the deadline, so a timeout of 0 still gets one
// look. False means timeout or stop; the caller asks the token which.
bool WaitFor(bool wantMounted, const CmbMountedDrive& drive, uint32_t ms, CmbMountedDrive* now,
             const std::stop_token& stop) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (stop.stop_requested()) return false;
    if (Mounted(drive, now) == wantMounted) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

void CmbFirmwareFlasher::SetMountTable(const std::string& path) {
  std::lock_guard guard(gLock);
  gMountTable = path.empty() ? "/proc/self/mountinfo" : path;
}

void CmbFirmwareFlasher::SetDevRoot(const std::string& path) {
  std::lock_guard guard(gLock);
  gDevRoot = path.empty() ? "/dev" : path;
}

void CmbFirmwareFlasher::SetRemountTimeout(uint32_t goneMs, uint32_t backMs) {
  std::lock_guard guard(gLock);
  gGoneMs = goneMs;
  gBackMs = backMs;
}

std::vector<CmbMountedDrive> CmbFirmwareFlasher::MicrobitDrives() {
  return Drives();
}

std::string CmbFirmwareFlasher::FirmwarePath() {
  std::string folder = PlatFindNoCase(PlatProgramDir(), kCmbFirmwareFolder);
  if (folder.empty()) return {};
  std::string file = PlatFindNoCase(folder, kCmbFirmwareFile);
  // With the error code, a file system error counts as no firmware instead of throwing.
  std::error_code ec;
  return !file.empty() && fs::is_regular_file(file, ec) ? file : std::string();
}

CmbFlashResult CmbFirmwareFlasher::FlashDrive(const CmbMountedDrive& drive, std::stop_token stop) {
  CmbFlashResult result;
  const std::string firmware = FirmwarePath();
  if (firmware.empty()) {
    result.outcome = CmbFlashOutcome::NoFirmware;
    return result;
  }
  bool stopped = false;
  if (!CopyDurably(firmware, (fs::path(drive.root) / kCmbFirmwareTarget).string(), stop,
                   result.failText, stopped)) {
    result.outcome = stopped ? CmbFlashOutcome::Stopped : CmbFlashOutcome::CopyFailed;
    return result;
  }
  uint32_t goneMs, backMs;
  {
    std::lock_guard guard(gLock);
    goneMs = gGoneMs;
    backMs = gBackMs;
  }
  CmbMountedDrive back = drive;
  // The order matters: right after the copy the drive is still mounted, so waiting for its return
  // first would succeed at once. Each wait has its own limit, by default 30 s and 30 s. The second
  // one fills `back`, where FAIL.TXT is then looked for.
  if (!WaitFor(false, drive, goneMs, nullptr, stop) || !WaitFor(true, drive, backMs, &back, stop)) {
    result.outcome = stop.stop_requested() ? CmbFlashOutcome::Stopped : CmbFlashOutcome::NotRemounted;
    return result;
  }
  std::string fail = PlatFindNoCase(back.root, "FAIL.TXT");
  if (!fail.empty()) {
    result.failText = ReadFailText(fail);
    result.outcome = CmbFlashOutcome::BoardFailed;
    return result;
  }
  result.outcome = CmbFlashOutcome::Flashed;
  return result;
}
