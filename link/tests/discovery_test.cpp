// Discovery over a sysfs fixture tree built in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/device_list.h"
#include "link/router.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

namespace {

// Each test lays out only the sysfs folders, attributes and links it needs, then runs the real
// search over them. The roots are static settings of CmbDeviceV, so TearDown has to point the
// sysfs one back at /sys before other tests use it.
class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's trees, and the
    // removal clears what an aborted run with the same id left.
    root = fs::temp_directory_path() / ("korvane-sysfs-" + std::to_string(::getpid()));
    fs::remove_all(root);
    CmbDeviceV::SetSysfsRoot(root.string());
    CmbDeviceV::SetDevRoot("/dev");
  }
  void TearDown() override {
    CmbDeviceV::SetSysfsRoot("/sys");
    fs::remove_all(root);
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The line break matches real sysfs attributes, which end with one, so the reader has to trim
    // it.
    std::ofstream(file) << text << "\n";
  }
  // A USB device with one serial interface, and its tty in /sys/class/tty.
  void AddUsbTty(const std::string& tty, const std::string& busId, const std::string& vendor,
                 const std::string& product, const std::string& description) {
    fs::path usb = root / "devices/pci0000:00/usb1" / busId;
    Write(usb / "idVendor", vendor);
    Write(usb / "idProduct", product);
    fs::path iface = usb / (busId + ":1.1");
    Write(iface / "bInterfaceNumber", "01");
    if (!description.empty()) Write(iface / "interface", description);
    fs::create_directories(iface / "tty" / tty);
    fs::create_directories(root / "class/tty" / tty);
    // As in the real sysfs, the class entry links to the interface folder. The interface number is
    // found there, and the vendor and product ids one level up.
    fs::create_directory_symlink(iface, root / "class/tty" / tty / "device");
  }
  // This port has a device link but no USB ids above it, so a search must pass over it without
  // failing.
  void AddPlainTty(const std::string& tty) {
    fs::path dev = root / "devices/platform/serial8250" / tty;
    fs::create_directories(dev);
    fs::create_directories(root / "class/tty" / tty);
    fs::create_directory_symlink(dev, root / "class/tty" / tty / "device");
  }
  fs::path root;
};

TEST_F(Discovery, FindsTheBoardByVendorAndProduct) {
  AddUsbTty("ttyACM0", "1-2", "0d28", "0204", "mbed Serial Port");
  AddUsbTty("ttyACM1", "1-3", "2341", "0043", "Arduino");
  AddUsbTty("ttyUSB0", "1-4", "0D28", "0205", "");
  AddPlainTty("ttyS0");
  CmbDeviceV list;
  EXPECT_TRUE(list.AddSerialDevices(u"mbed Serial Port", 0x0D28, 0x0204));
  // ttyACM1 has other ids, ttyUSB0 has the right vendor but product 0205, and ttyS0 has no ids,
  // which leaves one board.
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list[0].serial, 1);
  EXPECT_EQ(list[0].path, u"/dev/ttyACM0");
  EXPECT_EQ(list[0].name, u"/dev/ttyACM0");
  // Put together from idVendor, idProduct and bInterfaceNumber, with the hex digits in upper case
  // although the fixture wrote 0d28.
  EXPECT_EQ(list[0].hardwareId, u"USB\\VID_0D28&PID_0204&MI_01");
}

TEST_F(Discovery, FallsBackToTheDescriptionOnlyWhenNothingMatchedById) {
  AddUsbTty("ttyACM3", "1-5", "1234", "5678", "MBED serial port");
  AddUsbTty("ttyACM4", "1-6", "1234", "5679", "mbed Serial Port");
  AddUsbTty("ttyACM5", "1-7", "1234", "5670", "Something else");
  CmbDeviceV list;
  EXPECT_TRUE(list.AddSerialDevices(u"mbed Serial Port", 0x0D28, 0x0204));
  // No ids match, so the description decides. Case is ignored, which lets "MBED serial port" in,
  // and the third port's text differs.
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list[0].path, u"/dev/ttyACM3");
  EXPECT_EQ(list[1].path, u"/dev/ttyACM4");
}

TEST_F(Discovery, NothingFoundInAnEmptyTree) {
  AddPlainTty("ttyS0");
  CmbDeviceV list;
  EXPECT_FALSE(list.AddSerialDevices(u"mbed Serial Port", 0x0D28, 0x0204));
  // A root that does not exist gives the same false as a tree without boards, not an exception.
  CmbDeviceV::SetSysfsRoot((root / "missing").string());
  EXPECT_FALSE(list.AddSerialDevices(u"mbed Serial Port", 0x0D28, 0x0204));
}

TEST_F(Discovery, FindDevicesReplacesTheKnownBoards) {
  AddUsbTty("ttyACM0", "1-2", "0d28", "0204", "mbed Serial Port");
  AddUsbTty("ttyACM7", "1-8", "0d28", "0204", "mbed Serial Port");
  CmbDeviceV found;
  CmbioPort::Instance().FindDevices(found);
  ASSERT_EQ(found.Count(), 2u);
  // The port is a singleton that other tests may have filled, so exactly 2 shows that the old list
  // was replaced and not extended.
  ASSERT_EQ(CmbioPort::Instance().KnownDevices().Count(), 2u);
  EXPECT_EQ(CmbioPort::Instance().KnownDevices()[1].path, u"/dev/ttyACM7");
}

TEST_F(Discovery, DriveAndPortOfOneBoardAreTheSameBoard) {
  AddUsbTty("ttyACM0", "1-2", "0d28", "0204", "mbed Serial Port");
  AddUsbTty("ttyACM1", "1-3", "0d28", "0204", "mbed Serial Port");
  // The board's drive: a block device under the mass-storage interface of the same device.
  fs::path disk = root / "devices/pci0000:00/usb1/1-2/1-2:1.0/host3/target3:0:0/3:0:0:0/block/sdb";
  fs::create_directories(disk / "sdb1");
  fs::create_directories(root / "class/block");
  // The drive hangs under interface 1-2:1.0 and ttyACM0 under 1-2:1.1, so the two meet only at USB
  // device 1-2. ttyACM1 belongs to 1-3.
  fs::create_directory_symlink(disk / "sdb1", root / "class/block/sdb1");
  CmbDeviceV list;
  ASSERT_TRUE(list.AddSerialDevicesById(0x0D28, 0x0204));
  ASSERT_EQ(list.Count(), 2u);
  bool same = false;
  EXPECT_TRUE(CmbDeviceV::SameBoard(u"/dev/sdb1", list[0], same));
  EXPECT_TRUE(same);
  EXPECT_FALSE(CmbDeviceV::SameBoard(u"/dev/sdb1", list[1], same));
  // The flag was true from the call before, so this shows that a mismatch clears it.
  EXPECT_FALSE(same);
  EXPECT_FALSE(CmbDeviceV::SameBoard(u"", list[0], same));
  EXPECT_FALSE(CmbDeviceV::SameBoard(u"/dev/sdz", list[0], same));
  CmbDeviceVItem byPath;
  // Only the path is filled in, so the match has to be worked out from the tty's place in sysfs
  // and not from the hardware id.
  byPath.path = u"/dev/ttyACM0";
  EXPECT_TRUE(CmbDeviceV::SameBoard(u"/dev/sdb1", byPath, same));
}

}  // namespace
