#pragma once
// A fresh temporary folder for a test, removed with everything in it afterwards, and the
// base folder of relative paths pointed at it meanwhile.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"

class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-base-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    previousBase_ = AaGetBaseFolder();
    AaSetBaseFolder((AaSystemPath(root_.string()) + u"\\").c_str());
  }
  ~TestFolder() {
    AaSetBaseFolder(previousBase_.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The native path of a name inside the folder.
  std::filesystem::path Native(const std::string& name) const { return root_ / name; }
  // The system form ("\" separators) of a name inside the folder.
  std::u16string System(const std::string& name = "") const {
    return name.empty() ? AaSystemPath(root_.string()) : AaSystemPath((root_ / name).string());
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(Native(name).parent_path());
    std::ofstream(Native(name), std::ios::binary) << bytes;
  }
  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void MakeFolder(const std::string& name) const {
    std::filesystem::create_directories(Native(name));
  }

 private:
  std::filesystem::path root_;
  std::u16string previousBase_;
};
