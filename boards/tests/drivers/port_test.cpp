/*
 * Checks what a port leaves in the serial module when it is applied, and how a name that came from
 * a driver is ended. ApplySerialPort changes state shared by the whole module, so the fixture
 * saves the port name before each test and sets it again afterwards.
 */
#include "boards/drivers/port.h"

#include <gtest/gtest.h>

#include <string>

#include "link/serial_port.h"

namespace {

class SerialPortHandOver : public ::testing::Test {
 protected:
  void SetUp() override { before_ = AaSerialGetPortName(); }
  void TearDown() override { AaSerialSetPortName(before_); }

  static CqtuPort Port(const char16_t* name, int32_t type) {
    CqtuPort port;
    port.SetName(name);
    port.record.type = type;
    return port;
  }

 private:
  AaSerialPortName before_;
};

TEST_F(SerialPortHandOver, SerialPortGivesItsNameInSerialMode) {
  ASSERT_TRUE(Port(u"/dev/ttyACM0", 1).ApplySerialPort());
  EXPECT_EQ(AaSerialGetPortName().name, u"/dev/ttyACM0");
  EXPECT_FALSE(AaSerialIsUsb());
}

TEST_F(SerialPortHandOver, NameIsCutTo63Units) {
  // 79 units are the longest name the record can hold with its end; the module's own name keeps 63
  // of them.
  ASSERT_TRUE(Port(std::u16string(79, u'n').c_str(), 0).ApplySerialPort());
  EXPECT_EQ(AaSerialGetPortName().name, std::u16string(63, u'n'));
}

TEST_F(SerialPortHandOver, UsbPortNeedsVendorAndProductId) {
  // A serial port goes in first, so that each refused USB call below has a known name and mode to
  // leave unchanged.
  ASSERT_TRUE(Port(u"/dev/ttyACM1", 1).ApplySerialPort());
  // Without ids any HID device at all would be opened: refused, the module unchanged.
  for (auto [vendor, product] : {std::pair<uint16_t, uint16_t>{0, 0}, {0x0D28, 0}, {0, 0x0204}}) {
    EXPECT_FALSE(Port(u"Usb Box", kCqtuPortTypeUsb).ApplySerialPort(vendor, product));
    EXPECT_EQ(AaSerialGetPortName().name, u"/dev/ttyACM1");
    EXPECT_FALSE(AaSerialIsUsb());
  }
  EXPECT_TRUE(Port(u"Usb Box", kCqtuPortTypeUsb).ApplySerialPort(0x0D28, 0x0204));
  EXPECT_TRUE(AaSerialIsUsb());
  EXPECT_EQ(AaSerialGetPortName().name, u"Usb Box");
}

TEST(PortRecord, NameFromADriverIsEndedWithinItsField) {
  CqtuPortRecord record;
  // Every unit is filled, the last one too, so the record carries no end; the port has to give up
  // the last unit for it, which leaves 79.
  for (char16_t& c : record.name) c = u'x';
  CqtuPort port(record);
  EXPECT_EQ(std::u16string(port.Name()), std::u16string(79, u'x'));
  port.Clear();
  EXPECT_EQ(port.Name()[0], 0);
  EXPECT_EQ(port.record.type, 0);
  EXPECT_EQ(port.record.number, 0);
}

}  // namespace
