// Online Support: the page the program ships beside itself is the one it looks up, and the
// desktop's opener gets its path as one argument, untouched by any shell.
#include "app/shell/online_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for each test, removed afterwards.
class Scratch {
 public:
  Scratch() : m_path(fs::temp_directory_path() / ("korvane-support-" + std::to_string(::getpid()))) {
    fs::remove_all(m_path);
    fs::create_directories(m_path);
  }
  ~Scratch() { fs::remove_all(m_path); }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

// PATH for the life of the object.
class SearchPath {
 public:
  explicit SearchPath(const std::string& path) : m_old(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", path.c_str(), 1);
  }
  ~SearchPath() { setenv("PATH", m_old.c_str(), 1); }

 private:
  std::string m_old;
};

TEST(OnlineSupport, TheProgramFindsThePageItShipsBesideItself) {
  const std::string folder = PlatProgramDir();
  const std::string page = CWrenSupportPage(folder, folder + "/korvane");
  ASSERT_FALSE(page.empty()) << "no support page in " << folder;
  EXPECT_EQ(fs::path(page).parent_path(), fs::path(folder));
  EXPECT_NE(Read(page).find("<h1>Korvane support</h1>"), std::string::npos) << page;
}

TEST(OnlineSupport, ThePageIsNamedLikeTheProgramWhateverTheCase) {
  Scratch scratch;
  std::ofstream(scratch.path() / "KORVANE.htm") << "page";
  std::ofstream(scratch.path() / "other.HTM") << "page";
  const std::string folder = scratch.path().string();
  struct Case {
    std::string program, found;  // the file found, or "" for none
  };
  const Case cases[] = {
      {"/usr/lib/korvane/korvane", "KORVANE.htm"},
      {"korvane", "KORVANE.htm"},
      {"/opt/Korvane.EXE", "KORVANE.htm"},  // the extension gives way to ".HTM"
      {"/usr/bin/other", "other.HTM"},
      {"/usr/bin/missing", ""},
      {"/usr/bin/", ""},
  };
  for (const Case& c : cases) {
    const std::string page = CWrenSupportPage(folder, c.program);
    EXPECT_EQ(page.empty() ? "" : fs::path(page).filename().string(), c.found) << c.program;
  }
}

TEST(OnlineSupport, TheOpenerGetsThePathAsOneArgumentThatNoShellRead) {
  Scratch scratch;
  const fs::path record = scratch.path() / "arguments";
  const fs::path opener = scratch.path() / "xdg-open";
  // A stand-in opener that writes down how many arguments it had, and each.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record.string() << ".part\"\n"
                        << "mv \"" << record.string() << ".part\" \"" << record.string() << "\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  const fs::path touched = scratch.path() / "touched";
  const std::string page = (scratch.path() / "a page; $(touch ").string() + touched.string() +
                           ") 'quoted' \"double\" `x`.htm";
  // Found before the desktop's own, and the tools it uses after it.
  SearchPath path(scratch.path().string() + ":" + std::getenv("PATH"));
  ASSERT_TRUE(CWrenOpenInBrowser(page));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(record)) << "the opener did not run";
  EXPECT_EQ(Read(record), "1\n" + page + "\n");
  EXPECT_FALSE(fs::exists(touched)) << "a shell read the path";
}

TEST(OnlineSupport, WithoutAnOpenerTheBrowserCannotStart) {
  Scratch scratch;  // nothing on this path
  SearchPath path(scratch.path().string());
  EXPECT_FALSE(CWrenOpenInBrowser("/usr/lib/korvane/korvane.htm"));
  EXPECT_FALSE(CWrenOpenInBrowser(""));
}

}  // namespace
