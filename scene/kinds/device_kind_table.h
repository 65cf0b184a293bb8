#pragma once
// The device-kind table: for each of the 95 device kinds its name, the phrase that names
// its pin and the default English wording of its twenty tests.
#include <array>
#include <cstdint>

// Row layout: 0 kind code (as text), 1 kind name, 2 pin phrase (one "%s"), 3 test 20,
// 4 test 19, 5 test 18, 6-14 tests 1-9, 15 fallback phrase, 16-23 tests 10-17.
// Empty entries are empty texts, never null.
using CsdKindRow = std::array<const char16_t*, 24>;

inline constexpr int32_t CsdKindCount = 95;

enum CsdKindEntry : int32_t {
  CsdKindEntryCode = 0,
  CsdKindEntryName = 1,
  CsdKindEntryPin = 2,
  CsdKindEntryTest20 = 3,
  CsdKindEntryTest19 = 4,
  CsdKindEntryTest18 = 5,
  CsdKindEntryTest1 = 6,  // tests 1-9 follow in order
  CsdKindEntryFallback = 15,
  CsdKindEntryTest10 = 16,  // tests 10-17 follow in order
};

class CsdKindTable {
 public:
  // The row of a kind; a code outside 0-94 gives row 0.
  static const CsdKindRow& Row(int32_t kind);
  // Entry 1 of the row, with the same clamping.
  static const char16_t* KindName(int32_t kind);
  // The extra row of a variable that holds true/false values.
  static const CsdKindRow& VariableBoolRow();
  // The entry of a row that holds test phrase n (1-20); any other n gives the fallback.
  static int32_t PhraseEntry(int32_t n);
};
