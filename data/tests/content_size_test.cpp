// The data that ships beside the program stays small: every file of the program folder but
// the programs and libraries themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "data/tests/program_folder.h"

namespace {

namespace fs = std::filesystem;

bool IsProgramOrLibrary(const fs::path& file) {
  char magic[4] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(magic, sizeof magic);
  return in.gcount() == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

TEST(ShippedData, StaysUnderTwentyMegabytes) {
  uintmax_t bytes = 0;
  int files = 0;
  for (const auto& [key, file] : data_test::Files()) {
    if (IsProgramOrLibrary(file)) continue;
    bytes += fs::file_size(file);
    ++files;
  }
  std::cout << "shipped data: " << files << " files, " << bytes << " bytes\n";
  EXPECT_GT(files, 200);
  EXPECT_LT(bytes, 20u * 1024 * 1024);
}

}  // namespace
