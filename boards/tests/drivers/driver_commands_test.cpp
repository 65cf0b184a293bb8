#include <gtest/gtest.h>

#include <string>

#include "boards/drivers/driver.h"
#include "boards/drivers/driver_list.h"
#include "boards/drivers/face_spec.h"
#include "boards/tests/drivers/drivers_test_support.h"

namespace {

using drivers_test::Interface;

class DriverCommands : public Interface {
 protected:
  // The spec of the basic driver's logger face on the named port.
  CqtaFaceSpec LoggerOn(const char16_t* port) {
    CqtaDrivers list;
    list.FindDrivers();
    CqtaFaceSpec spec;
    spec.face.faceId = 101;
    spec.SetPortName(port);
    EXPECT_TRUE(list.Select(spec));
    return spec;
  }
  void SetUp() override { folder.AddDriver("basic", "basic.so"); }
};

TEST_F(DriverCommands, OpenOptionsAndCloseAnswerThroughTheLastResult) {
  CqtaFaceSpec spec = LoggerOn(u"COM1");
  CqtaDriver driver;
  global.LastDriverResult = 99;
  ASSERT_TRUE(driver.Open(spec));
  EXPECT_TRUE(driver.IsLoaded());
  EXPECT_EQ(global.LastDriverResult, 0);
  EXPECT_EQ(spec.query.words[1], 41);
  // The driver asks the host back during command 30 and gets "not supported".
  EXPECT_TRUE(driver.ShowOptions());
  EXPECT_TRUE(driver.Close());
  EXPECT_TRUE(driver.IsLoaded());
  EXPECT_FALSE(driver.Close());
  EXPECT_EQ(global.LastDriverResult, 6);
  EXPECT_FALSE(driver.ShowOptions());
  EXPECT_EQ(global.LastDriverResult, 6);
}

TEST_F(DriverCommands, RefusedOpenFreesTheDriver) {
  CqtaFaceSpec spec = LoggerOn(u"Usb Box");
  CqtaDriver driver;
  // Asked to confirm the second port, the test driver's user gives up.
  EXPECT_FALSE(driver.OpenWithSetup(spec));
  EXPECT_EQ(global.LastDriverResult, 4);
  EXPECT_FALSE(driver.IsLoaded());
  // A port the face does not offer: "could not link".
  spec.SetPortName(u"COM9");
  EXPECT_FALSE(driver.Open(spec));
  EXPECT_EQ(global.LastDriverResult, 5);
  EXPECT_FALSE(driver.IsLoaded());
}

TEST_F(DriverCommands, WithoutADriverEveryCommandIsNotSupported) {
  CqtaDriver driver;
  CqtaFaceRecord face;
  CqtuPortRecord port;
  struct Case {
    const char* what;
    bool (*run)(CqtaDriver&, CqtaFaceRecord&, CqtuPortRecord&);
  };
  const Case cases[] = {
      {"4", [](CqtaDriver& d, CqtaFaceRecord& f, CqtuPortRecord&) { return d.DescribeFace(f, 0); }},
      {"5",
       [](CqtaDriver& d, CqtaFaceRecord& f, CqtuPortRecord& p) { return d.DescribePort(f, p, 0); }},
      {"6", [](CqtaDriver& d, CqtaFaceRecord& f, CqtuPortRecord& p) { return d.OpenFace(f, p); }},
      {"35", [](CqtaDriver& d, CqtaFaceRecord& f,
                CqtuPortRecord& p) { return d.OpenFaceWithSetup(f, p); }},
      {"30", [](CqtaDriver& d, CqtaFaceRecord&, CqtuPortRecord&) { return d.ShowOptions(); }},
      {"34", [](CqtaDriver& d, CqtaFaceRecord&, CqtuPortRecord&) { return d.Close(); }},
  };
  for (const Case& c : cases) {
    global.LastDriverResult = 0;
    EXPECT_FALSE(c.run(driver, face, port)) << c.what;
    EXPECT_EQ(global.LastDriverResult, kCqtaResultNotSupported) << c.what;
  }
  // A spec whose driver file is gone cannot be opened either.
  CqtaFaceSpec spec;
  spec.driverFile = drivers_test::SpecOf(folder.Drivers() / "gone.so");
  EXPECT_FALSE(driver.Open(spec));
  EXPECT_EQ(global.LastDriverResult, kCqtaResultNotSupported);
  global.ReportDriverError(global.LastDriverResult & 0x7FFF);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, u"Not supported");
}

TEST_F(DriverCommands, LoadRequiresTheQueryWordZero) {
  CqtaDriver driver;
  CqtaQueryResult query;
  EXPECT_FALSE(driver.Load(drivers_test::SpecOf(folder.AddDriver("bad_query", "q.so")), query));
  EXPECT_FALSE(driver.IsLoaded());
  EXPECT_TRUE(driver.Load(drivers_test::SpecOf(folder.Drivers() / "basic.so"), query));
  EXPECT_EQ(query.words[1], 41);
  driver.Free();
  EXPECT_FALSE(driver.IsLoaded());
}

TEST_F(DriverCommands, TwoDriversLoadedAtOnceStayApart) {
  // Each load goes through a descriptor of its own name: a second driver must not be
  // handed the library of the first.
  folder.AddDriver("seven_a", "seven.so");
  CqtaDriver first, second;
  CqtaQueryResult a, b;
  ASSERT_TRUE(first.Load(drivers_test::SpecOf(folder.Drivers() / "basic.so"), a));
  ASSERT_TRUE(second.Load(drivers_test::SpecOf(folder.Drivers() / "seven.so"), b));
  EXPECT_EQ(a.words[1], 41);
  EXPECT_EQ(b.words[1], 42);
  CqtaFaceRecord face;
  ASSERT_TRUE(second.DescribeFace(face, 0));
  EXPECT_EQ(std::u16string(face.name), u"Fallback A");
  ASSERT_TRUE(first.DescribeFace(face, 0));
  EXPECT_EQ(std::u16string(face.name), u"Test Logger");
  // The same file twice is one library, and freeing one keeps the other working.
  CqtaDriver third;
  ASSERT_TRUE(third.Load(drivers_test::SpecOf(folder.Drivers() / "basic.so"), a));
  first.Free();
  ASSERT_TRUE(third.DescribeFace(face, 1));
  EXPECT_EQ(std::u16string(face.name), u"Test Meter");
  CqtaDriver fourth;
  ASSERT_TRUE(fourth.Load(drivers_test::SpecOf(folder.Drivers() / "seven.so"), b));
  ASSERT_TRUE(fourth.DescribeFace(face, 0));
  EXPECT_EQ(std::u16string(face.name), u"Fallback A");
}

TEST_F(DriverCommands, HostCallbackClearsTheLastResultAndIsNotSupported) {
  global.LastDriverResult = 17;
  EXPECT_EQ(CqtaDriverBase::HostCallback(1, nullptr, nullptr, 0), kCqtaResultNotSupported);
  EXPECT_EQ(global.LastDriverResult, 0);
}

}  // namespace
