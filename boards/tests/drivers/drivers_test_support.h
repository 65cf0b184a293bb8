#pragma once
// Shared pieces of the driver tests: a program folder of our own with a "Drivers" folder
// that the tests fill with the test plug-ins, the interface global with the interface
// layer's message texts, and a recording stand-in for the message boxes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "base/files/file_spec.h"
#include "base/routines/native_path.h"
#include "base/tests/fake_ui_services.h"
#include "base/tests/test_string_table.h"
#include "boards/drivers/interface_global.h"
#include "boards/drivers/interface_messages.h"

namespace drivers_test {

namespace fs = std::filesystem;

inline fs::path PluginFile(const std::string& kind) {
  return fs::path(KORVANE_TEST_DRIVER_DIR) / ("test_driver_" + kind + ".so");
}

// A temporary program folder while it lives, with an empty "Drivers" folder in it.
class ProgramFolder {
 public:
  ProgramFolder() {
    std::string pattern = (fs::temp_directory_path() / "korvane-drivers-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::create_directories(Drivers());
    if (const char* before = ::getenv("KORVANE_PROGRAM_DIR")) previous_ = before;
    ::setenv("KORVANE_PROGRAM_DIR", root_.c_str(), 1);
  }
  ~ProgramFolder() {
    if (previous_)
      ::setenv("KORVANE_PROGRAM_DIR", previous_->c_str(), 1);
    else
      ::unsetenv("KORVANE_PROGRAM_DIR");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  fs::path Root() const { return root_; }
  fs::path Drivers() const { return root_ / "Drivers"; }

  // Copies a test plug-in into the "Drivers" folder under the name, with the mode.
  fs::path AddDriver(const std::string& kind, const std::string& name, mode_t mode = 0755) const {
    fs::path to = Drivers() / name;
    fs::create_directories(to.parent_path());
    fs::copy_file(PluginFile(kind), to, fs::copy_options::overwrite_existing);
    ::chmod(to.c_str(), mode);
    return to;
  }
  fs::path AddFile(const std::string& name, const std::string& bytes) const {
    fs::path to = Drivers() / name;
    fs::create_directories(to.parent_path());
    std::ofstream(to, std::ios::binary) << bytes;
    ::chmod(to.c_str(), 0644);
    return to;
  }

 private:
  fs::path root_;
  std::optional<std::string> previous_;
};

inline CxxFileSpec SpecOf(const fs::path& file) {
  CxxFileSpec spec;
  spec.SetPath(AaSystemPath(file.string()).c_str());
  return spec;
}

inline TestStringTable* NewInterfaceStrings() {
  auto* table = new TestStringTable({});
  for (const auto& m : CqtaInterfaceMessages()) table->Set(m.id, m.text);
  return table;
}

// The interface global with its message texts and recorded boxes.
class Interface : public ::testing::Test {
 protected:
  FakeUiServices ui;
  std::unique_ptr<TestStringTable> strings{NewInterfaceStrings()};
  CqtaGlobal global;
  ProgramFolder folder;
};

}  // namespace drivers_test
