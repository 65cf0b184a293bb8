/*
 * Resolves a wanted face ID and port name against a driver list built from two test plug-ins. The
 * fixture copies the plug-ins into its temporary folder and scans it before each test; Wanting
 * then builds a request, and the select calls rewrite that request in place with what the list
 * holds. The tests therefore read the spec after each call as well as the returned flag, since a
 * failed call can still have changed it. The port name lookup at the end runs without plug-ins.
 */
#include <gtest/gtest.h>

#include <string>

#include "boards/drivers/driver_list.h"
#include "boards/drivers/face_spec.h"
#include "boards/tests/drivers/drivers_test_support.h"

namespace {

using drivers_test::Interface;

class DriverSelect : public Interface {
 protected:
  void SetUp() override {
    folder.AddDriver("basic", "a_basic.so");
    folder.AddDriver("seven_a", "b_seven.so");
    list.FindDrivers();
    // The tests rely on fixed indexes: 0 is face 101 with COM1 and Usb Box, 1 is face 102 without
    // ports, 2 is face 103, and 3 is the fallback face with port A1. A failed assert here keeps
    // the test body from running.
    ASSERT_EQ(list.GetFaceCount(), 4);
  }
  static CqtaFaceSpec Wanting(int32_t faceId, const char16_t* port) {
    CqtaFaceSpec spec;
    spec.face.faceId = faceId;
    spec.SetPortName(port);
    return spec;
  }
  CqtaDrivers list;
};

TEST_F(DriverSelect, StoredChoiceFindsItsFaceAndPortIgnoringCase) {
  CqtaFaceSpec spec = Wanting(101, u"usb box");
  ASSERT_TRUE(list.Select(spec));
  EXPECT_EQ(std::u16string(spec.face.name), u"Test Logger");
  // The request held just an ID and a port name; flags, port type and query words are filled in
  // from the list.
  EXPECT_EQ(spec.face.flags, kCqtaFaceHasOptions);
  EXPECT_EQ(std::u16string(spec.PortName()), u"Usb Box");
  EXPECT_EQ(spec.port.type, kCqtuPortTypeUsb);
  EXPECT_EQ(spec.query.words[1], 41);
  EXPECT_EQ(std::u16string(spec.driverFile.Path()), std::u16string(list.drivers[0].file.Path()));
}

// ID 555 is unknown, so the last face is taken, and its first port A1 replaces B1. Face 101 lacks
// COM7, so it gets COM1, or Usb Box once that port has been remembered.
TEST_F(DriverSelect, FallsBackToTheLastFaceAndThenToRememberedOrFirstPort) {
  struct Case {
    int32_t faceId;
    const char16_t* port;
    const char16_t* remembered;  // RememberPorts first, when set
    const char16_t* face;
    const char16_t* chosenPort;
  };
  const Case cases[] = {
      {555, u"B1", nullptr, u"Fallback A", u"A1"},
      {101, u"COM7", nullptr, u"Test Logger", u"COM1"},
      {101, u"COM7", u"USB BOX", u"Test Logger", u"Usb Box"},
  };
  for (const Case& c : cases) {
    // Works on a copy, so a port remembered in one case cannot affect the next.
    CqtaDrivers copy = list;
    // The port is remembered under face ID 0 and still applies to face 101.
    if (c.remembered) copy.RememberPorts(Wanting(0, c.remembered));
    CqtaFaceSpec spec = Wanting(c.faceId, c.port);
    EXPECT_TRUE(copy.Select(spec)) << c.faceId;
    EXPECT_EQ(std::u16string(spec.face.name), c.face) << c.faceId;
    EXPECT_EQ(std::u16string(spec.PortName()), c.chosenPort) << c.faceId;
  }
}

TEST_F(DriverSelect, FaceWithoutPortsLeavesThePortCleared) {
  CqtaFaceSpec spec = Wanting(102, u"COM1");
  // A nonzero type is planted so that the zero below shows the port was cleared, even though the
  // face itself was found.
  spec.port.type = 3;
  EXPECT_FALSE(list.Select(spec));
  EXPECT_EQ(std::u16string(spec.face.name), u"Test Meter");
  EXPECT_EQ(spec.PortName()[0], 0);
  EXPECT_EQ(spec.port.type, 0);
}

TEST_F(DriverSelect, EmptyListResetsTheSpec) {
  CqtaDrivers empty;
  CqtaFaceSpec spec = Wanting(101, u"COM1");
  spec.query.words[1] = 8;
  spec.face.flags = 3;
  EXPECT_FALSE(empty.Select(spec));
  EXPECT_EQ(spec.face.faceId, kCqtaDefaultFaceId);
  EXPECT_EQ(spec.face.flags, 0);
  EXPECT_EQ(spec.query.words[1], 0);
  EXPECT_EQ(spec.PortName()[0], 0);
  // Past the end of an empty list there is still a (default) face to read.
  EXPECT_EQ(empty.FaceAt(0).face.faceId, kCqtaDefaultFaceId);
}

TEST_F(DriverSelect, SelectingByIndexChecksTheRange) {
  CqtaFaceSpec spec = Wanting(0, u"");
  // With four faces, 4 is the first index out of range. Both refusals leave the spec as it was.
  EXPECT_FALSE(list.SelectFace(spec, 4));
  EXPECT_FALSE(list.SelectFace(spec, -1));
  EXPECT_EQ(spec.face.faceId, 0);
  EXPECT_TRUE(list.SelectFace(spec, 3));
  EXPECT_EQ(std::u16string(spec.PortName()), u"A1");

  EXPECT_TRUE(list.SelectFacePort(spec, 0, 1));
  EXPECT_EQ(std::u16string(spec.PortName()), u"Usb Box");
  // A valid face is taken even when the port is not.
  EXPECT_FALSE(list.SelectFacePort(spec, 2, 5));
  EXPECT_EQ(spec.face.faceId, 103);
  EXPECT_EQ(spec.PortName()[0], 0);
  // A bad face index changes nothing, so face 103 from the call before is still there.
  EXPECT_FALSE(list.SelectFacePort(spec, 9, 0));
  EXPECT_EQ(spec.face.faceId, 103);
}

TEST_F(DriverSelect, FindFaceAndPortAnswersBothIndexes) {
  int32_t face = 0, port = 0;
  EXPECT_TRUE(list.FindFaceAndPort(Wanting(101, u"usb box"), face, port));
  EXPECT_EQ(face, 0);
  EXPECT_EQ(port, 1);
  // Face 7 is found at index 3 but has no COM1, so the face index is still answered while the port
  // is -1.
  EXPECT_FALSE(list.FindFaceAndPort(Wanting(7, u"COM1"), face, port));
  EXPECT_EQ(face, 3);
  EXPECT_EQ(port, -1);
  // Port A1 exists on face 3, but without a matching face no port is reported.
  EXPECT_FALSE(list.FindFaceAndPort(Wanting(999, u"A1"), face, port));
  EXPECT_EQ(face, -1);
  EXPECT_EQ(port, -1);
  // A default record carries the default face ID, which is that of the fallback face.
  CqtaFaceRecord seven;
  EXPECT_EQ(list.IndexOfFaceId(seven), 3);
}

TEST(PortVector, IndexOfNameIgnoresCase) {
  CqtuPortVector ports;
  for (const char16_t* name : {u"COM1", u"Usb Box", u"com1"}) {
    CqtuPort port;
    port.SetName(name);
    ports.push_back(port);
  }
  // COM1 and com1 both match; the first one, index 0, wins over index 2.
  EXPECT_EQ(ports.IndexOfName(u"com1"), 0);
  EXPECT_EQ(ports.IndexOfName(u"USB BOX"), 1);
  // The whole name has to match, so a leading part such as USB finds nothing.
  EXPECT_EQ(ports.IndexOfName(u"USB"), -1);
  EXPECT_EQ(ports.IndexOfName(u""), -1);
}

}  // namespace
