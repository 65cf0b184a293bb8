#pragma once
// The connection dialog without its window: a recording view, recorded message boxes, a
// clock the test moves, the simulated board on a real pseudo-terminal found by discovery
// through a sysfs tree of the test's own, and the application's board object and system.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/app/ui_services.h"
#include "boards/tests/board_app_fixture.h"
#include "link/ble/bluez.h"
#include "link/connect/connect_dialog.h"
#include "link/link.h"
#include "link/router.h"
#include "platform/text_codec.h"
#include "resources/strings/string_table.h"
#include "tools/simboard/sim_board.h"

namespace fs = std::filesystem;

class RecordingView final : public CdgMBConnectView {
 public:
  void ShowControls(const CdgMBConnectControls& c) override {
    controls = c;
    ++shows;
  }
  void ReadControls(int32_t& microbit, int32_t& board) override {
    if (microbitChoice >= 0) microbit = microbitChoice;
    if (boardChoice >= 0) board = boardChoice;
  }
  void EndDialog(int32_t r) override { result = r; }
  void Wake() override { ++wakes; }
  bool OpenHelp(const char* t) override {
    topic = t;
    return helpOpens;
  }
  bool OpenBluetoothSettings() override { return settingsOpen; }
  void BeginPairingPlacement() override { ++placements; }
  void EndPairingPlacement() override { --placements; }

  CdgMBConnectControls controls;
  int shows = 0;
  int wakes = 0;
  int32_t microbitChoice = -1, boardChoice = -1;
  int32_t result = 0;
  std::string topic;
  bool helpOpens = true;
  bool settingsOpen = true;
  int placements = 0;
};

class BoxRecorder final : public CxxUiServices {
 public:
  int32_t DoMessageBox(std::u16string_view text, std::u16string_view, uint32_t style,
                       uint32_t) override {
    boxes.push_back(PlatUtf16ToUtf8(std::u16string(text)));
    styles.push_back(style);
    return IDOK;
  }
  std::vector<std::string> boxes;
  std::vector<uint32_t> styles;
};

class ConnectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KorvaneInstallStringTable();
    previousUi_ = CxxSetUiServices(&ui);
    CmbBluez::Instance().SetBusAddress("unix:path=/nonexistent/korvane-no-bus");
    root = fs::temp_directory_path() / ("korvane-connect-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "dev");
    CmbDeviceV::SetSysfsRoot((root / "sys").string());
    CmbDeviceV::SetDevRoot((root / "dev").string());
    CmbioPort::Instance().SetDevice(CmbDeviceVItem{});
    dialog.SetClock([this] { return now; });
    dialog.SetView(&view);
  }
  void TearDown() override {
    dialog.OnDestroy();
    CmbLink::Instance().Close();
    CmbioPort::Instance().SetOwnerWindow(nullptr);
    sim.Stop();
    extra.Stop();
    CmbDeviceV::SetSysfsRoot("/sys");
    CmbDeviceV::SetDevRoot("/dev");
    CmbBluez::Instance().SetBusAddress("");
    CxxSetUiServices(previousUi_);
    fs::remove_all(root);
  }

  // A micro:bit on USB: its interface in sysfs and its node a link to the board's terminal.
  void PlugUsb(SimBoard& board, const std::string& tty, const std::string& busId) {
    ASSERT_TRUE(board.Open());
    board.Start();
    AddUsbNode(tty, busId, board.PortPath());
  }
  // The board's interface in sysfs; its node links to `target`, or is a folder that no
  // one can open as a port when there is none.
  void AddUsbNode(const std::string& tty, const std::string& busId, const std::string& target) {
    fs::path usb = root / "sys/devices/pci0000:00/usb1" / busId;
    Write(usb / "idVendor", "0d28");
    Write(usb / "idProduct", "0204");
    fs::path iface = usb / (busId + ":1.1");
    Write(iface / "bInterfaceNumber", "01");
    Write(iface / "interface", "mbed Serial Port");
    fs::create_directories(iface / "tty" / tty);
    fs::create_directories(root / "sys/class/tty" / tty);
    fs::create_directory_symlink(iface, root / "sys/class/tty" / tty / "device");
    if (target.empty())
      fs::create_directories(root / "dev" / tty);
    else
      fs::create_symlink(target, root / "dev" / tty);
  }
  std::u16string UsbPath(const std::string& tty) { return PlatUtf8ToUtf16((root / "dev" / tty).string()); }
  // The router's device before the dialog opens, as the last session left it.
  void RememberUsb(const std::string& tty) {
    CmbDeviceVItem d;
    d.serial = 1;
    d.path = d.name = UsbPath(tty);
    CmbioPort::Instance().SetDevice(d);
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
  }

  // Moves the dialog's clock and runs what is due.
  void Advance(uint32_t ms) {
    now += ms;
    dialog.Pump();
  }
  // Pumps the posted commands until the condition holds (the board answers in real time).
  bool PumpUntil(const std::function<bool()>& done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      dialog.Pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  bool Ends(int32_t result) {
    return PumpUntil([&] { return view.result == result; });
  }
  std::u16string Text(int32_t id) { return view.controls[id].text; }
  bool Shown(int32_t id) { return view.controls[id].shown; }
  bool Enabled(int32_t id) { return view.controls[id].enabled; }

  BoxRecorder ui;
  BoardApplication app;
  BoardSystemHolder holder;
  CscSystem* system = holder.system.get();
  SimBoard sim, extra;
  fs::path root;
  uint32_t now = 1000;
  RecordingView view;
  CdgMBConnect dialog;

 private:
  CxxUiServices* previousUi_ = nullptr;
};
