#pragma once
// A program module with a string table of its own for the duration of a test, so that
// message texts come from the test; restores the modules it replaced.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "base/routines/modules.h"

class TestStringTable {
 public:
  explicit TestStringTable(std::initializer_list<std::pair<uint32_t, std::u16string_view>> texts)
      : module_(AaModuleCreate(u"\\test\\korvane")),
        program_(AaGetProgramInstance()),
        resources_(AaGetResourceInstance()) {
    for (const auto& [id, text] : texts) AaModuleSetString(module_, id, text);
    AaSetProgramInstance(module_);
    AaSetResourceInstance(module_);
  }
  ~TestStringTable() {
    AaSetProgramInstance(program_);
    AaSetResourceInstance(resources_);
    AaModuleDestroy(module_);
  }
  TestStringTable(const TestStringTable&) = delete;
  TestStringTable& operator=(const TestStringTable&) = delete;

  void Set(uint32_t id, std::u16string_view text) { AaModuleSetString(module_, id, text); }
  HMODULE Module() const { return module_; }

 private:
  HMODULE module_;
  HMODULE program_;
  HMODULE resources_;
};
