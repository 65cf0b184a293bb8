/*
 * Scans real folders of small plugin libraries and checks which of them end up in the driver list,
 * in what order, and with which faces and ports. A test fills a program folder with plugins, calls
 * FindDrivers and then reads the list through one running face index that spans the drivers. That
 * call answers true even when it finds nothing, so the tests look at the list itself to see what
 * was accepted. The basic plugin, with its three faces, is the usual known good driver beside the
 * odd ones.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "boards/drivers/driver.h"
#include "boards/drivers/driver_list.h"
#include "boards/tests/drivers/drivers_test_support.h"

namespace {

using drivers_test::Interface;

// The empty subclass gives these tests a suite name of their own on the shared fixture.
class DriverScan : public Interface {};

std::u16string FaceName(const CqtaDrivers& list, int32_t k) {
  return list.FaceAt(k).face.name;
}

TEST_F(DriverScan, ListsEveryFaceWithItsPorts) {
  folder.AddDriver("basic", "basic.so");
  CqtaDrivers list;
  EXPECT_TRUE(list.FindDrivers());
  ASSERT_EQ(list.drivers.size(), 1u);
  const CqtaDriverInfo& driver = list.drivers[0];
  EXPECT_EQ(driver.query.words[0], 0);
  EXPECT_EQ(driver.query.words[1], 41);
  EXPECT_EQ(std::u16string(driver.file.Path()),
            AaSystemPath((folder.Drivers() / "basic.so").string()));
  ASSERT_EQ(list.GetFaceCount(), 3);

  const CqtaFaceInfo& logger = list.FaceAt(0);
  EXPECT_EQ(logger.face.faceId, 101);
  EXPECT_EQ(logger.face.version, 3);
  EXPECT_EQ(logger.face.flags, kCqtaFaceHasOptions);
  EXPECT_EQ(FaceName(list, 0), u"Test Logger");
  EXPECT_EQ(logger.defaultPort, 0);
  ASSERT_EQ(logger.ports.size(), 2u);
  EXPECT_EQ(std::u16string(logger.ports[0].Name()), u"COM1");
  EXPECT_EQ(logger.ports[0].record.type, 1);
  EXPECT_EQ(logger.ports[0].record.number, 1);
  EXPECT_EQ(std::u16string(logger.ports[1].Name()), u"Usb Box");
  EXPECT_EQ(logger.ports[1].record.type, kCqtuPortTypeUsb);
  EXPECT_EQ(logger.ports[1].record.number, 2);

  // Command 5 fails at port index 0: a face without ports.
  EXPECT_EQ(FaceName(list, 1), u"Test Meter");
  EXPECT_TRUE(list.FaceAt(1).ports.empty());

  // A name that fills its whole field is ended within it.
  EXPECT_EQ(FaceName(list, 2), std::u16string(79, u'W'));
  // Comparing addresses shows that DriverOfFace hands out the list's own entry and not a copy.
  EXPECT_EQ(&list.DriverOfFace(2), &list.drivers[0]);
}

// A driver whose face has the default face id is a fallback. Only one is kept, the one whose file
// comes later, and its face goes behind the others.
TEST_F(DriverScan, LaterFallbackDriverIsKeptAndListedLast) {
  struct Case {
    const char* first;
    const char* second;
    const char16_t* kept;
  };
  // The two cases swap the plugins but not the file names, so the result must follow the position
  // of the file and not the plugin in it.
  const Case cases[] = {{"seven_a", "seven_b", u"Fallback B"},
                        {"seven_b", "seven_a", u"Fallback A"}};
  for (const Case& c : cases) {
    drivers_test::ProgramFolder program;
    program.AddDriver(c.first, "a_first.so");
    program.AddDriver("basic", "b_basic.so");
    program.AddDriver(c.second, "c_second.so");
    CqtaDrivers list;
    ASSERT_TRUE(list.FindDrivers());
    // Three files leave two drivers, because the second fallback replaces the first. The faces are
    // then the three of basic at 0 to 2 and the kept fallback at 3, although a_first.so sorts
    // before b_basic.so.
    ASSERT_EQ(list.drivers.size(), 2u) << c.first;
    ASSERT_EQ(list.GetFaceCount(), 4) << c.first;
    EXPECT_EQ(FaceName(list, 0), u"Test Logger");
    EXPECT_EQ(FaceName(list, 3), c.kept);
    EXPECT_EQ(list.FaceAt(3).face.faceId, kCqtaDefaultFaceId);
  }
}

TEST_F(DriverScan, DriverWithoutFacesStaysButAddsNoFace) {
  folder.AddDriver("empty", "a_empty.so");
  folder.AddDriver("basic", "b_basic.so");
  CqtaDrivers list;
  ASSERT_TRUE(list.FindDrivers());
  ASSERT_EQ(list.drivers.size(), 2u);
  EXPECT_TRUE(list.drivers[0].faces.empty());
  EXPECT_EQ(list.GetFaceCount(), 3);
  EXPECT_EQ(FaceName(list, 0), u"Test Logger");
  // The driver without faces still takes place 0 in the list, so face 0 belongs to driver 1. Face
  // indexes and driver indexes must not be mixed up.
  EXPECT_EQ(&list.DriverOfFace(0), &list.drivers[1]);
}

TEST_F(DriverScan, MissingOrEmptyFolderGivesAnEmptyList) {
  CqtaDrivers list;
  EXPECT_TRUE(list.FindDrivers());
  EXPECT_TRUE(list.drivers.empty());
  // The same list is scanned again once the folder itself is gone; that counts as no drivers and
  // not as a failure.
  std::filesystem::remove_all(folder.Drivers());
  EXPECT_TRUE(list.FindDrivers());
  EXPECT_TRUE(list.drivers.empty());
  EXPECT_EQ(list.GetFaceCount(), 0);
}

TEST_F(DriverScan, FolderIsFoundIgnoringCase) {
  // The folder is renamed while it is still empty, and the library is then copied straight into
  // the renamed one.
  std::filesystem::rename(folder.Drivers(), folder.Root() / "DRIVERS");
  std::filesystem::copy_file(drivers_test::PluginFile("basic"),
                             folder.Root() / "DRIVERS" / "basic.so");
  CqtaDrivers list;
  ASSERT_TRUE(list.FindDrivers());
  EXPECT_EQ(list.GetFaceCount(), 3);
}

TEST_F(DriverScan, ScanningAgainDoesNotListDriversTwice) {
  folder.AddDriver("basic", "basic.so");
  folder.AddDriver("seven_a", "seven.so");
  CqtaDrivers list;
  list.FindDrivers();
  list.FindDrivers();
  // The counts must be those of a single scan: two drivers, with three faces from basic and one
  // from the fallback.
  EXPECT_EQ(list.drivers.size(), 2u);
  EXPECT_EQ(list.GetFaceCount(), 4);
}

// Each entry alone in "Drivers" gives no driver at all.
TEST_F(DriverScan, FilesThatAreNoTrustedDriverAreIgnored) {
  struct Case {
    const char* what;
    // A plain function pointer is enough here because the lambdas capture nothing; each gets the
    // folder it has to fill.
    void (*make)(const drivers_test::ProgramFolder&);
  };
  const Case cases[] = {
      {"a library without the library extension",
       [](const drivers_test::ProgramFolder& p) { p.AddDriver("basic", "basic.dll"); }},
      {"a library under another extension",
       [](const drivers_test::ProgramFolder& p) { p.AddDriver("basic", "basic.so.txt"); }},
      {"a text file named as a library",
       [](const drivers_test::ProgramFolder& p) { p.AddFile("notes.so", "not a library\n"); }},
      {"a world-writable library",
       [](const drivers_test::ProgramFolder& p) { p.AddDriver("basic", "open.so", 0666); }},
      {"a group-writable library",
       [](const drivers_test::ProgramFolder& p) { p.AddDriver("basic", "group.so", 0775); }},
      {"a library in a sub-folder",
       [](const drivers_test::ProgramFolder& p) { p.AddDriver("basic", "sub/basic.so"); }},
      {"a link to a library",
       [](const drivers_test::ProgramFolder& p) {
         // The link points to the plugin that other tests load successfully, so it is the link
         // itself that gets refused.
         std::filesystem::create_symlink(drivers_test::PluginFile("basic"),
                                         p.Drivers() / "link.so");
       }},
      {"a folder named as a library",
       [](const drivers_test::ProgramFolder& p) {
         std::filesystem::create_directories(p.Drivers() / "folder.so");
       }},
      {"a library without the entry point",
       [](const drivers_test::ProgramFolder& p) { p.AddDriver("no_entry", "no_entry.so"); }},
      {"a driver whose query word is not 0",
       [](const drivers_test::ProgramFolder& p) { p.AddDriver("bad_query", "bad_query.so"); }},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the entry of one case from affecting the next.
    drivers_test::ProgramFolder program;
    c.make(program);
    CqtaDrivers list;
    EXPECT_TRUE(list.FindDrivers()) << c.what;
    EXPECT_TRUE(list.drivers.empty()) << c.what;
  }
  // Refused files are passed over silently: no message box may appear for any of the cases.
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DriverScan, DriverThatNeverEndsItsFacesOrPortsIsRefused) {
  // The two endless drivers sort before basic, so the scan has to give up on both and still go on
  // to the good one.
  folder.AddDriver("endless", "a_endless.so");
  folder.AddDriver("endless_ports", "b_endless_ports.so");
  folder.AddDriver("basic", "c_basic.so");
  auto start = std::chrono::steady_clock::now();
  CqtaDrivers list;
  ASSERT_TRUE(list.FindDrivers());
  // ReadFacesStopsAtTheLimits counts where the reading stops; this guards the scan as a
  // whole (milliseconds here) against a driver that holds it up.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  ASSERT_EQ(list.drivers.size(), 1u);
  EXPECT_EQ(FaceName(list, 0), u"Test Logger");
}

TEST_F(DriverScan, ReadFacesStopsAtTheLimits) {
  for (const char* kind : {"endless", "endless_ports"}) {
    CqtaDriver driver;
    CqtaDriverInfo info;
    // Loading must succeed first, so that the failure below comes from reading the faces and not
    // from the query.
    ASSERT_TRUE(driver.Load(drivers_test::SpecOf(folder.AddDriver(kind, std::string(kind) + ".so")),
                            info.query))
        << kind;
    EXPECT_FALSE(info.ReadFaces(driver)) << kind;
    // Faces read before the limit was reached are dropped as well, so a refused driver leaves no
    // partial list behind.
    EXPECT_TRUE(info.faces.empty()) << kind;
  }
}

TEST_F(DriverScan, LibrariesAreFreedAfterTheScan) {
  // Only a loaded library keeps its mapping: the scan must leave none behind.
  folder.AddDriver("basic", "basic.so");
  // The list is still alive when the mappings are read below, which shows that its entries do not
  // keep a library loaded.
  CqtaDrivers list;
  list.FindDrivers();
  // On Linux this file names the path of each file mapped into the process, so a library left
  // loaded would show up under the test's driver folder.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  bool mapped = false;
  while (std::getline(maps, line))
    if (line.find(folder.Drivers().string()) != std::string::npos) mapped = true;
  EXPECT_FALSE(mapped);
}

}  // namespace
