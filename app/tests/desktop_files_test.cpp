// The desktop entry and the ".wqs" type a program run from its build folder writes into the
// user's data folder, and only where no data folder has them yet.
#include "app/shell/desktop_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs CWrenInstallDesktopFiles and CWrenDesktopEntryFor against real files in a scratch tree. The
// fixture builds a program folder, a user data folder and a system data folder, and points the XDG
// variables at the last two, so an install called in a test body stays inside the tree. Results
// are judged by what lies on disk, read back as whole text by Read, which gives an empty string
// for a file that cannot be opened. The last test needs no folders and compares entry text in with
// entry text out.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program folder with the shipped files, and empty user and system data folders.
class DesktopFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart; a tree left under a
    // reused id is cleared first.
    root = fs::temp_directory_path() / ("korvane-desktop-" + std::to_string(getpid()));
    fs::remove_all(root);
    // The space in "my programs" makes the written Exec line need its quotes.
    program = root / "my programs" / "korvane";
    home = root / "home-data";
    system = root / "system-data";
    fs::create_directories(program / "desktop");
    fs::create_directories(home);
    fs::create_directories(system);
    const char* source = std::getenv("KORVANE_SOURCE_DIR");
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_NE(source, nullptr);
    for (const char* name : {kWrenDesktopFile, kWrenMimeFile})
      fs::copy_file(fs::path(source) / "data" / "desktop" / name, program / "desktop" / name);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("XDG_DATA_DIRS", system.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    fs::remove_all(root);
  }

  fs::path root, program, home, system;
};

TEST_F(DesktopFilesTest, WhatIsMissingEverywhereIsWrittenForTheUser) {
  struct Case {
    const char* what;
    bool systemEntry, systemType;
  };
  const Case cases[] = {{"neither installed", false, false},
                        {"the entry installed", true, false},
                        {"the type installed", false, true},
                        {"both installed", true, true}};
  for (const Case& c : cases) {
    // Each case starts from nothing, and even the user folder itself is gone, so the install has
    // to create the path down to its files.
    fs::remove_all(home);
    fs::remove_all(system);
    if (c.systemEntry) {
      fs::create_directories(system / "applications");
      fs::copy_file(program / "desktop" / kWrenDesktopFile, system / "applications" / kWrenDesktopFile);
    }
    if (c.systemType) {
      fs::create_directories(system / "mime" / "packages");
      fs::copy_file(program / "desktop" / kWrenMimeFile, system / "mime" / "packages" / kWrenMimeFile);
    }
    // True is expected in the fourth case too, where both files are found in the system folder and
    // none is written.
    ASSERT_TRUE(CWrenInstallDesktopFiles(program.string())) << c.what;
    const fs::path entry = home / "applications" / kWrenDesktopFile;
    const fs::path type = home / "mime" / "packages" / kWrenMimeFile;
    EXPECT_EQ(fs::exists(entry), !c.systemEntry) << c.what;
    EXPECT_EQ(fs::exists(type), !c.systemType) << c.what;
    if (!c.systemType) {
      // The user's type database names the type, so the desktop knows a .wqs file.
      EXPECT_NE(Read(home / "mime" / "globs2").find("application/x-pelmora-zoket:*.wqs"),
                std::string::npos)
          << c.what;
    }
    if (!c.systemEntry) {
      const std::string text = Read(entry);
      EXPECT_NE(text.find("Exec=\"" + (program / "korvane").string() + "\" %f\n"), std::string::npos)
          << text;
      // The desktop opens the type with the entry.
      EXPECT_NE(Read(home / "applications" / "mimeinfo.cache")
                    .find("application/x-pelmora-zoket=korvane.desktop"),
                std::string::npos)
          << c.what;
      // The desktop's own check passes the written entry.
      const std::string check = "desktop-file-validate '" + entry.string() + "' >/dev/null 2>&1";
      // Zero needs the tool to be found as well as to pass the entry: a shell that cannot find it
      // returns a nonzero status.
      EXPECT_EQ(std::system(check.c_str()), 0) << c.what;
    }
  }
}

TEST_F(DesktopFilesTest, WithoutTheShippedFilesNothingIsRegistered) {
  fs::remove_all(program / "desktop");
  EXPECT_FALSE(CWrenInstallDesktopFiles(program.string()));
  EXPECT_FALSE(fs::exists(home / "applications" / kWrenDesktopFile));
}

TEST(DesktopEntry, TheCommandBecomesTheProgramQuotedWhereItMustBe) {
  struct Case {
    const char* program;
    const char* exec;
  };
  const Case cases[] = {
      {"/opt/korvane/bin/korvane", "Exec=/opt/korvane/bin/korvane %f"},
      {"/home/ann/my apps/korvane", "Exec=\"/home/ann/my apps/korvane\" %f"},
      {"/home/ann/$x\"y`z\\/korvane", "Exec=\"/home/ann/\\$x\\\"y\\`z\\\\/korvane\" %f"},
  };
  for (const Case& c : cases) {
    const std::string out =
        CWrenDesktopEntryFor("[Desktop Entry]\nName=Pelmora Zoket\nExec=korvane %f\nTerminal=false\n", c.program);
    EXPECT_EQ(out, std::string("[Desktop Entry]\nName=Pelmora Zoket\n") + c.exec + "\nTerminal=false\n")
        << c.program;
  }
}

}  // namespace
