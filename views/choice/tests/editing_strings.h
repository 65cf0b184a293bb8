#pragma once
// The editing texts as the program ships them (resources/strings/editing.txt), loaded into
// a string table of the test's own, so that a test fails on an id without its text.
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "base/tests/test_string_table.h"
#include "base/text/tstring.h"

class EditingStrings {
 public:
  EditingStrings() : table_({}) {
    const char* root = std::getenv("KORVANE_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : "..") + "/resources/strings/editing.txt");
    EXPECT_TRUE(in.good()) << "resources/strings/editing.txt";
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      std::string text;
      for (size_t i = tab + 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          char c = line[++i];
          text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
          text += line[i];
        }
      }
      CxxTString converted;
      converted.AssignUtf8(text.c_str());
      table_.Set(static_cast<uint32_t>(std::stoul(line.substr(0, tab))), converted.Std());
    }
  }

 private:
  TestStringTable table_;
};
