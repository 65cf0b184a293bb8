// Which documents enter the recent-file list, and its order.
#include "app/logic/recent_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/routines/native_path.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace {

TEST(RecentFiles, OnlyDocumentsOutsideTheProgramFolderEnter) {
  // The program folder differs from machine to machine, so the "inside" paths are built from it at
  // run time.
  const std::u16string program = AaSystemPath(PlatProgramDir());
  std::u16string upper = program;
  // Only ASCII letters change, by 32 ('a' 97 becomes 'A' 65); other characters stay as they are.
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  struct Case {
    const char* what;
    std::u16string path;
    bool openAsNew;
    bool admitted;
  };
  // The first and fourth rows share one path, so only openAsNew can account for their different
  // results.
  const Case cases[] = {
      {"outside", u"\\home\\ann\\lift.wqs", false, true},
      {"inside", program + u"\\Samples\\lift.wqs", false, false},
      {"inside, other case", upper + u"\\SAMPLES\\LIFT.WQS", false, false},
      {"outside, opened as new", u"\\home\\ann\\lift.wqs", true, false},
      {"nothing", u"", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CWrenRecentFiles::Admits(c.path, c.openAsNew), c.admitted) << c.what;
}

TEST(RecentFiles, NewestFirstFourAtMostAndNoTwiceTheSame) {
  CWrenRecentFiles recent;
  // Five paths go in and four stay: "\a.wqs", the oldest, drops out, leaving e, d, c, b.
  for (const char16_t* path : {u"\\a.wqs", u"\\b.wqs", u"\\c.wqs", u"\\d.wqs", u"\\e.wqs"}) recent.Add(path);
  // This matches "\c.wqs" despite its case: the old entry goes, the new spelling takes the front,
  // and "\b.wqs" keeps its place.
  recent.Add(u"\\C.WQS");
  const std::vector<std::u16string> expected = {u"\\C.WQS", u"\\e.wqs", u"\\d.wqs", u"\\b.wqs"};
  EXPECT_EQ(recent.Items(), expected);
}

TEST(RecentFiles, TheMenuShowsANameOrAShortenedPath) {
  struct Case {
    const char16_t* path;
    const char16_t* current;
    const char16_t* shown;
  };
  // Shortening keeps the volume and as many trailing folders as fit in about thirty characters:
  // "\home\...\Projects\lift.wqs" has 27, while "\Year 7" would make it 34. For a network path the
  // volume is server and share together.
  const Case cases[] = {
      {u"\\home\\ann\\lift.wqs", u"\\tmp", u"\\home\\ann\\lift.wqs"},  // short enough
      {u"\\home\\ann\\lift.wqs", u"\\home\\ann", u"lift.wqs"},            // in the current folder
      {u"\\home\\ann\\lift.wqs", u"\\home\\ann\\", u"lift.wqs"},
      {u"\\home\\ann\\Documents\\Korvane\\lift.wqs", u"\\tmp", u"\\home\\...\\Korvane\\lift.wqs"},
      {u"\\home\\ann\\Documents\\Year 7\\Projects\\lift.wqs", u"\\", u"\\home\\...\\Projects\\lift.wqs"},
      // The volume and "\\...\\" leave too little room: the name alone.
      {u"\\home\\ann\\Documents\\a traffic light model.wqs", u"\\tmp", u"a traffic light model.wqs"},
      {u"\\media\\usb\\a name longer than thirty letters.wqs", u"\\tmp", u"a name longer than thirty letters.wqs"},
      {u"\\a folder name well over thirty\\lift.wqs", u"\\tmp", u"lift.wqs"},
      {u"\\\\school\\pupils\\ann\\Documents\\lift.wqs", u"\\tmp", u"\\\\school\\pupils\\...\\lift.wqs"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CWrenRecentFiles::DisplayName(c.path, c.current), std::u16string(c.shown))
        << AaNativePath(c.path) << " from " << AaNativePath(c.current);
}

TEST(RecentFiles, TheListSurvivesInTheProfile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korvane-recent-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The profile path is shared by the whole process, so it is kept here and put back before the
  // folder is removed.
  const std::string before = PlatProfile::Path();
  PlatProfile::SetPath((folder / "settings.ini").string());
  CWrenRecentFiles written;
  written.Add(u"\\one.wqs");
  written.Add(u"\\two.wqs");
  written.WriteProfile();
  // A second, empty list can get its items only from the profile; the comparison covers their
  // order too.
  CWrenRecentFiles read;
  read.ReadProfile();
  EXPECT_EQ(read.Items(), written.Items());
  PlatProfile::SetPath(before);
  std::filesystem::remove_all(folder);
}

}  // namespace
