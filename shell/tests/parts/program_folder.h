/*
 * Makes a unique directory under the host's temporary folder, sets it as the base folder, and on
 * destruction restores the earlier base folder and deletes the tree. Write and Remove work on
 * names relative to that root; Native and Spec give the same file as a host path and as the
 * program's own file specification. MakeBmp supplies bytes for Write.
 */
#pragma once
// A temporary folder that is the program folder of relative media paths while it lives,
// and a small picture file built in code.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/file_spec.h"
#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"

class ProgramFolder {
 public:
  ProgramFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-parts-XXXXXX").string();
    // mkdtemp replaces the six X in place and returns the same buffer, so the pattern has to be a
    // writable string.
    root_ = ::mkdtemp(pattern.data());
    previous_ = AaGetBaseFolder();
    AaSetBaseFolder((AaSystemPath(root_.string()) + u"\\").c_str());
  }
  ~ProgramFolder() {
    AaSetBaseFolder(previous_.c_str());
    std::error_code ignored;
    // The overload with an error code keeps a failed deletion from throwing out of the destructor.
    std::filesystem::remove_all(root_, ignored);
  }
  // A copy would delete the same folder and restore the base folder a second time.
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::filesystem::path Native(const std::string& name) const { return root_ / name; }
  CxxFileSpec Spec(const std::string& name) const {
    CxxFileSpec spec;
    spec.SetPath(AaSystemPath((root_ / name).string()).c_str());
    return spec;
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories(Native(name).parent_path());
    std::ofstream out(Native(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Remove(const std::string& name) const { std::filesystem::remove(Native(name)); }

 private:
  std::filesystem::path root_;
  std::u16string previous_;
};

// A 24-bit BMP file of width x 1 pixels of one colour.
inline std::vector<uint8_t> MakeBmp(int32_t width, uint8_t blue) {
  // Rows are padded to a multiple of four bytes: width 3 needs 9 bytes and gets (9 + 3) & ~3 = 12.
  const uint32_t row = static_cast<uint32_t>((width * 3 + 3) & ~3);
  const uint32_t size = 14 + 40 + row;
  std::vector<uint8_t> b;
  // Low byte first, as the BMP format stores its numbers.
  auto u16 = [&b](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  b.push_back('B');
  b.push_back('M');
  u32(size);
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<uint32_t>(width));
  u32(1);
  u16(1);
  u16(24);
  u32(0);
  u32(row);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int32_t x = 0; x < width; ++x) {
    b.push_back(blue);
    b.push_back(0);
    b.push_back(0);
  }
  while (b.size() < size) b.push_back(0);
  return b;
}
