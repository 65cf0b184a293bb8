// The main of the application's window test programs: a home folder of their own, so that
// the settings and documents the tests write never touch the user's.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "app/shell/wren_app.h"
#include "uikit/testing/window_test.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const fs::path home = fs::temp_directory_path() / ("korvane-frame-" + std::to_string(getpid()));
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", home.c_str(), 1);
  // A plain start shows the splash rather than the modal start page, which tests open
  // themselves.
  fs::create_directories(home / "config" / "Vostrand");
  std::ofstream(home / "config" / "Vostrand" / "settings.ini") << "[Options]\nStartupNew=0\n";
  const int result = korvane::testing::WindowTestMain(argc, argv, [] { return new CWrenApp; });
  std::error_code error;
  fs::remove_all(home, error);
  return result;
}
