// The picture list of "Background": which lines of the list file name a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/routines/native_path.h"
#include "dialogs/object/picture_choosers.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of small picture files under the system's temporary folder. The process
// id in its name keeps test processes running at the same time apart.
class BackgroundList : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("korvane-backs-" + std::to_string(getpid()));
    // "folder.jpg" is a directory in spite of its name, so a check that a path merely exists would
    // wrongly list it. The call creates "Pictures" on the way.
    fs::create_directories(folder_ / "Pictures" / "folder.jpg");
    std::ofstream(folder_ / "Pictures" / "room.jpg") << "x";
    std::ofstream(folder_ / "Pictures" / "road.jpg") << "x";
  }
  void TearDown() override {
    std::error_code error;
    // With an error code the removal does not throw, so a failed cleanup cannot end the test run.
    fs::remove_all(folder_, error);
  }
  // The names the list keeps from the file's bytes.
  std::vector<std::string> Read(const std::string& bytes) {
    const fs::path list = folder_ / "backs.txt";
    // Binary mode keeps the line endings under test as they are given. The temporary stream closes
    // at the end of the statement, so the bytes are written before ReadList opens the file, and
    // each call replaces the former list.
    std::ofstream(list, std::ios::binary) << bytes;
    CxxFileSpec spec;
    spec.SetPath(AaSystemPath(list.string()).c_str());
    std::vector<CxxTString> names;
    CxxFileSpecVector files;
    CdgCBackStdComboBox::ReadList(spec, names, files);
    // Names and files run in parallel: a name's index is also its file's.
    EXPECT_EQ(names.size(), files.size());
    std::vector<std::string> out;
    for (const CxxTString& name : names) out.push_back(name.ToStdStringUtf8());
    return out;
  }

  fs::path folder_;
};

TEST_F(BackgroundList, OnlyLinesWithANameAndAnExistingPictureFileAreListed) {
  // The list names files in the program's own path form.
  auto listed = [&](const char* file) {
    return CxxTString(AaSystemPath((folder_ / "Pictures" / file).string()).c_str()).ToStdStringUtf8();
  };
  const std::string room = listed("room.jpg");
  const std::string road = listed("road.jpg");
  const std::string folder = listed("folder.jpg");
  const std::string missing = listed("missing.jpg");
  // The first case names room.jpg twice, as "Room" and "Again", and expects both: a repeated
  // picture is not dropped.
  struct Case {
    const char* shows;
    std::string bytes;
    std::vector<std::string> names;
  } cases[] = {
      {"CR LF, LF and CR endings", "Room," + room + "\r\nRoad," + road + "\nAgain," + room + "\r",
       {"Room", "Road", "Again"}},
      {"a line without a comma", "Room\r\nRoad," + road, {"Road"}},
      {"a missing file", "Gone," + missing + "\nRoad," + road, {"Road"}},
      {"a folder", "Folder," + folder + "\nRoom," + room, {"Room"}},
      {"a quoted name with a comma", "\"Room, blue\"," + room, {"Room, blue"}},
      {"a UTF-8 mark and name", "\xEF\xBB\xBF" "Caf\xC3\xA9," + room, {"Caf\xC3\xA9"}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    EXPECT_EQ(Read(c.bytes), c.names);
  }
}

// "none.txt" is never written, so ReadList has to cope with a file it cannot open.
TEST_F(BackgroundList, AMissingListFileGivesAnEmptyList) {
  CxxFileSpec spec;
  spec.SetPath(AaSystemPath((folder_ / "none.txt").string()).c_str());
  std::vector<CxxTString> names;
  CxxFileSpecVector files;
  CdgCBackStdComboBox::ReadList(spec, names, files);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(files.empty());
}

}  // namespace
