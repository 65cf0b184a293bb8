/*
 * Serves the tiles of the creation dialogs from constant tables and answers small lookups over
 * catalogue codes and module variants. Count, code and text requests all pass through
 * FlowChoiceRows, so they agree on the table in use. For the inputs that table depends on a page
 * flag kept in file-wide state, which FlowMenuSetChoice writes; a position is therefore only
 * meaningful for the page showing at the time of the call. FlowIsKnownKey reads through the same
 * function and so changes its answers with the page, while the catalogue and start/end text
 * lookups do not.
 */
#include "editing/choice/creation_tables.h"

#include <array>
#include <cstdlib>

#include "base/text/msg.h"

namespace {

constexpr CcdCreationRow kInputsPageA[] = {
    {72, 51172},  // micro:bit button
    {69, 51169},  // Acceleration
    {70, 51170},  // Tilt
    {82, 51185},  // Gesture
    {68, 51168},  // Compass
    {14, 51013},  // Push Button
    {15, 51014},  // Switch
    {73, 51173},  // Touch
    {22, 51021},  // Temperature
    {23, 51022},  // Light Level
    {0, 0},       // More...
};

constexpr CcdCreationRow kInputsPageB[] = {
    {0, 0},       // Back...
    {81, 51184},  // Screen Button
    {16, 51015},  // Microswitch
    {18, 51017},  // Magnet Switch
    {19, 51018},  // Light Switch
    {24, 51023},  // Sound Level
    {75, 51175},  // Potentiometer
    {86, 51199},  // Moisture
    {83, 51186},  // Ultrasonic Distance
    {85, 51188},  // Radio RX
};

constexpr CcdCreationRow kOutputs[] = {
    {71, 51171}, {77, 51039}, {28, 51027}, {76, 51042}, {27, 51026}, {30, 51029},
    {31, 51030}, {32, 51031}, {80, 51033}, {33, 33063}, {74, 51174}, {84, 51187},
};

constexpr CcdCreationRow kInstructions[] = {
    {1, 46}, {2, 47}, {3, 48}, {4, 49}, {5, 50}, {78, 51181},
    {64, 191}, {7, 52}, {8, 53}, {12, 56}, {13, 165},
};

constexpr CcdCreationRow kGates[] = {
    {46, 33066}, {47, 33067}, {48, 33068}, {49, 33069},
    {50, 33070}, {51, 33071}, {52, 33072}, {53, 33073},
};

constexpr int32_t kCatalogueCodes[] = {1,  2,  3,  4,  5,  7,  8,  10, 11, 12, 13, 14, 15, 16,
                                       18, 19, 22, 23, 24, 26, 27, 28, 30, 31, 32, 33, 35, 36,
                                       37, 38, 40, 41, 58, 64, 65, 68, 69, 70, 71, 72, 73, 74,
                                       75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86};
// Must change together with the table whenever a code is added or removed.
static_assert(std::size(kCatalogueCodes) == 54);

// Page flags of the four kinds; only the inputs' flag selects a page.
std::array<bool, 4> gChoicePages = {false, true, true, true};

// Folds any position into the table by magnitude, so negative positions mirror instead of counting
// from the end: with 8 rows, 9 gives 1 and -2 gives 2, not 6. `count` must not be 0.
int32_t Wrap(int32_t n, int32_t count) { return static_cast<int32_t>(std::abs(n)) % count; }

// {variant, string id}; variant 16 ends a table and holds its default.
struct VariantText {
  int32_t variant;
  uint32_t id;
};
constexpr VariantText kStartTexts[] = {
    {1, 59470}, {2, 59470}, {3, 59471}, {4, 59472},  {5, 59473},  {6, 59474},
    {7, 59475}, {8, 59476}, {9, 59477}, {10, 59478}, {11, 59479}, {12, 59480},
    {13, 59481}, {14, 59482}, {15, 59483}, {16, 59470},
};
constexpr VariantText kEndTexts[] = {
    {1, 59485}, {2, 59485}, {3, 59486}, {4, 59487},  {5, 59488},  {6, 59489},
    {7, 59490}, {8, 59491}, {9, 59492}, {10, 59493}, {11, 59494}, {12, 59495},
    {13, 59496}, {14, 59497}, {15, 59498}, {16, 59485},
};

// Walks until the variant or the row of 16 is met, with no other bound, so each table must end
// with a 16 row. Variant 40 matches nothing and takes that row's id, 59470 in the start table.
uint32_t VariantLookup(const VariantText* table, int32_t variant) {
  const VariantText* row = table;
  while (row->variant != 16 && row->variant != variant) ++row;
  return row->id;
}

}  // namespace

std::span<const CcdCreationRow> FlowChoiceRows(int32_t kind) {
  switch (kind) {
    case kCreateOutputs:
      return kOutputs;
    case kCreateInstructions:
      return kInstructions;
    case kCreateGates:
      return kGates;
    default:
      return gChoicePages[0] ? std::span<const CcdCreationRow>(kInputsPageB)
                             : std::span<const CcdCreationRow>(kInputsPageA);
  }
}

int32_t FlowChoiceCount(const void*, int32_t, int32_t kind) {
  return static_cast<int32_t>(FlowChoiceRows(kind).size());
}

int32_t FlowChoiceCode(const void* object, int32_t flag, int32_t kind, int32_t n) {
  auto rows = FlowChoiceRows(kind);
  return rows[Wrap(n, static_cast<int32_t>(rows.size()))].code;
}

// Cuts at the first line break only; a third line would stay in the result together with its
// break.
CxxTString FlowMenuTextOf(uint32_t stringId) {
  CxxTString whole;
  CxxTStringLoadString(whole, stringId);
  size_t lineBreak = whole.Std().find(u'\n');
  if (lineBreak == std::u16string::npos) return whole;
  return CxxTString(whole.Std().substr(lineBreak + 1));
}

const CxxTString& FlowChoiceText(const void*, int32_t, int32_t kind, int32_t n, CxxTString& text) {
  auto rows = FlowChoiceRows(kind);
  const CcdCreationRow& row = rows[Wrap(n, static_cast<int32_t>(rows.size()))];
  // A zero string id marks the paging entry. The choice of text looks at the unwrapped `n`: on
  // page B, n = 10 wraps to row 0 but still reads as the "more" text.
  if (row.stringId == 0)
    CxxTStringLoadString(text, n == 0 ? kChoiceBackId : kChoiceMoreId);
  else
    text = FlowMenuTextOf(row.stringId);
  // The result refers to the caller's own `text`, so it lives only as long as that string.
  return text;
}

// Equals the row count of kOutputs, the longest table; nothing ties the two numbers together.
int32_t FlowMenuTableSize(const void*, int32_t) { return 12; }

bool FlowGetChoice(int32_t kind) {
  return kind >= 0 && kind < 4 ? gChoicePages[static_cast<size_t>(kind)] : false;
}

bool FlowMenuSetChoice(bool value, int32_t kind) {
  if (kind >= 0 && kind < 4) gChoicePages[static_cast<size_t>(kind)] = value;
  // Runs after the write above, so a value given for kinds 1 to 3 is overwritten at once and only
  // kind 0 keeps what it was given.
  for (size_t k = 1; k < 4; ++k) gChoicePages[k] = true;
  return true;
}

bool FlowIsKnownKey(int32_t code) {
  // Code 45 is accepted although no creation table has a row for it.
  if (code == 45) return true;
  // For the inputs only the showing page is searched: 81 is known on page B and 72 on page A. The
  // zero check below keeps the paging entry from counting as a key.
  for (int32_t kind : {kCreateInstructions, kCreateInputs, kCreateOutputs, kCreateGates})
    for (const auto& row : FlowChoiceRows(kind))
      if (row.code != 0 && row.code == code) return true;
  return false;
}

bool FlowIsCatalogueCode(int32_t code) {
  for (int32_t c : kCatalogueCodes)
    if (c == code) return true;
  return false;
}

uint32_t FlowDefaultStartText(int32_t variant) { return VariantLookup(kStartTexts, variant); }
uint32_t FlowDefaultEndText(int32_t variant) { return VariantLookup(kEndTexts, variant); }
