/*
 * Checks how the port keeps its current board and its list of known boards in the profile. Each
 * test starts with no profile file, at a temporary path that carries the process id. CmbioPort is
 * a singleton that outlives a test, so each test sets or loads the current device itself before
 * checking it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "link/router.h"
#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

class RouterProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    file =
        fs::temp_directory_path() / ("korvane-link-profile-" + std::to_string(::getpid()) + ".ini");
    fs::remove(file);
    PlatProfile::SetPath(file.string());
  }
  void TearDown() override { fs::remove(file); }
  fs::path file;
};

CmbDeviceVItem Item(uint8_t serial, const std::u16string& path, const std::u16string& name) {
  CmbDeviceVItem d;
  d.serial = serial;
  d.path = path;
  d.name = name;
  d.hardwareId = u"hw-" + name;
  d.instanceId = u"inst-" + name;
  d.containerId = u"{c}";
  return d;
}

TEST_F(RouterProfile, SavingTwoKnownBoardsWritesCountAndTwelveValues) {
  CmbioPort& port = CmbioPort::Instance();
  // A current device is set apart from the known list, which comes in only through LoadDevices.
  port.SetDevice(Item(1, u"/dev/ttyACM0", u"/dev/ttyACM0"));
  // Fill the known list through the profile, as a previous run would have left it.
  PlatProfile::WriteInt(u"qvrInterface", u"Count", 2);
  for (int i = 0; i < 2; ++i) {
    std::u16string n = i ? u"1" : u"0";
    PlatProfile::WriteInt(u"qvrInterface", u"COM" + n, 1);
    PlatProfile::WriteString(u"qvrInterface", u"Path" + n, u"/dev/ttyACM" + n);
  }
  port.LoadDevices();
  ASSERT_EQ(port.KnownDevices().Count(), 2u);
  // With the seeded file gone, the values read below can only come from SaveDevices.
  fs::remove(file);
  port.SetDevice(Item(1, u"/dev/ttyACM9", u"board"));
  port.SaveDevices();
  EXPECT_EQ(PlatProfile::GetInt(u"qvrInterface", u"Count", -1), 2);
  EXPECT_EQ(PlatProfile::GetString(u"qvrInterface", u"Path", u""), u"/dev/ttyACM9");
  EXPECT_EQ(PlatProfile::GetString(u"qvrInterface", u"Hardware", u""), u"hw-board");
  for (const char16_t* key :
       {u"COM0", u"Path0", u"Name0", u"Hardware0", u"Instance0", u"Container0", u"COM1", u"Path1",
        u"Name1", u"Hardware1", u"Instance1", u"Container1"})
    EXPECT_NE(PlatProfile::GetString(u"qvrInterface", key, u"<none>"), u"<none>") << "missing";
  // The new current device, ttyACM9, must not displace an entry of the known list.
  EXPECT_EQ(PlatProfile::GetString(u"qvrInterface", u"Path1", u""), u"/dev/ttyACM1");
}

TEST_F(RouterProfile, LoadingSkipsBoardsWithoutAPath) {
  PlatProfile::WriteInt(u"qvrInterface", u"COM", 1);
  PlatProfile::WriteString(u"qvrInterface", u"Path", u"/dev/ttyACM2");
  PlatProfile::WriteString(u"qvrInterface", u"Name", u"my board");
  PlatProfile::WriteInt(u"qvrInterface", u"Count", 3);
  PlatProfile::WriteString(u"qvrInterface", u"Path0", u"/dev/a");
  // The gap is in the middle on purpose: stopping there would give 1 board and trusting Count
  // would give 3, while skipping it gives 2.
  PlatProfile::WriteString(u"qvrInterface", u"Path1", u"");
  PlatProfile::WriteString(u"qvrInterface", u"Path2", u"/dev/c");
  CmbioPort& port = CmbioPort::Instance();
  port.LoadDevices();
  EXPECT_EQ(port.KnownDevices().Count(), 2u);
  CmbDeviceVItem current;
  port.GetDevice(current);
  EXPECT_EQ(current.path, u"/dev/ttyACM2");
  EXPECT_EQ(current.name, u"my board");
  EXPECT_FALSE(port.IsBluetooth());
}

TEST_F(RouterProfile, BluetoothWithoutATransportAnswersAsClosed) {
  CmbioPort& port = CmbioPort::Instance();
  // Serial 0 here, where the boards of the other tests have 1.
  port.SetDevice(Item(0, u"ble-path", u"BBC micro:bit [zatov]"));
  EXPECT_TRUE(port.IsBluetooth());
  EXPECT_FALSE(port.IsOpen());
  // With no transport to ask, the burst size still has a usable value, 5, while Open fails and
  // leaves result 4.
  EXPECT_EQ(port.BurstSize(), 5);
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(port.GetResult(), 4);
  port.Close();
}

}  // namespace
