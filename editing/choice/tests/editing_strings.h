#pragma once
// The program's string table, as built from resources/strings, installed in a string table
// of the test's own, so that a test fails on an id the editing code uses without its text.
#include "base/tests/test_string_table.h"
#include "resources/strings/string_table.h"

class EditingStrings {
 public:
  EditingStrings() : table_({}) {
    for (const auto& entry : KorvaneStringTable()) table_.Set(entry.id, entry.text);
  }

 private:
  TestStringTable table_;
};
