/*
 * Works out the contents of a tool bar as a plain list of buttons and separators, with no window
 * involved. The main bar is put together from fixed groups of table indexes, chosen by run mode
 * and view mode, and its spare width goes into the gaps between them. Other bars pass their own
 * entries, which are filtered and may be centred. Both layouts run from left to right.
 */
#include "views/frame/tool_layout.h"

#include <algorithm>
#include <array>

namespace {

// Rows are reached by position, so row n must be the one for option n.
constexpr std::array<CvwBarSizes, 6> kSizes{{
    {0, 23, 23, 16, 16, 634, 633, 0xFC41FC, 0xFC41FC, false},
    {1, 30, 29, 23, 22, 636, 635, 0xBFBFBF, 0xC0C0C0, false},
    {2, 39, 39, 32, 32, 632, 631, 0xFC41FC, 0xFC41FC, false},
    {3, 55, 55, 48, 48, 630, 629, 0xFC41FC, 0xFC41FC, false},
    {4, 23, 22, 16, 15, 2, 7, 0xC0C0C0, 0xC0C0C0, true},
    {5, 30, 29, 23, 22, 9, 613, 0xC0C0C0, 0xC0C0C0, true},
}};

// The index field must equal the position: lookup by index goes by position, while the search by
// command returns the field. Command 33029 stands at both 1 and 8, and the search returns 1.
constexpr std::array<CvwToolCommand, 36> kCommands{{
    {0, 57600},   // New
    {1, 33029},   // Home
    {2, 57603},   // Save
    {3, 33092},   // Reveal
    {4, 33065},   // Logic Gate
    {5, 57637},   // Paste
    {6, 57607},   // Print
    {7, 51167},   // Help
    {8, 33029},   // Home
    {9, 32952},   // Zoom Out
    {10, 32953},  // Zoom To Fit
    {11, 32951},  // Zoom In
    {12, 32808},  // Design
    {13, 32809},  // Run
    {14, 32810},  // Check
    {15, 32811},  // Control
    {16, 32940},  // Select
    {17, 32927},  // Link
    {18, 32928},  // Unlink
    {19, 32935},  // Stop / Reset
    {20, 32937},  // Pause
    {21, 32938},  // Start
    {22, 32776},  // Display Scene
    {23, 32777},  // Display System
    {24, 32925},  // Display Connections
    {25, 33024},  // Display Gallery
    {26, 33022},  // Caption
    {27, 57643},  // Undo
    {28, 57644},  // Redo
    {29, 33087},  // Input Sensor
    {30, 33088},  // Control Module
    {31, 33089},  // Output Device
    {32, 33090},  // Object
    {33, 57632},  // Erase
    {34, 33106},  // Communicate
    {35, 33050},  // Duplicate
}};

// The groups of the main tool bar, as table indexes.
constexpr int32_t kFirst[] = {8, 2, 6};
constexpr int32_t kZoom[] = {10};
constexpr int32_t kViews[] = {22, 23, 24};
constexpr int32_t kModes[] = {12, 13, 34};
constexpr int32_t kEditing[] = {35, 27, 28, 33};
constexpr int32_t kCreateSystem[] = {29, 30, 31, 26};
constexpr int32_t kCreateScene[] = {29, 30, 31, 32, 26};
constexpr int32_t kLast[] = {3, 7};

}  // namespace

const CvwBarSizes& CvwBarSizesFor(int32_t largeToolBars) {
  if (largeToolBars < 0 || largeToolBars >= static_cast<int32_t>(kSizes.size())) return kSizes[0];
  return kSizes[static_cast<size_t>(largeToolBars)];
}

std::span<const CvwToolCommand> CvwMainToolCommands() {
  return kCommands;
}

int32_t CvwMainToolCommand(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kCommands.size())) return index;
  return kCommands[static_cast<size_t>(index)].command;
}

int32_t CvwMainToolIndexOf(int32_t command) {
  for (const CvwToolCommand& c : kCommands)
    if (c.command == command) return c.index;
  return -1;
}

std::vector<CvwBarEntry> CvwLayoutMainToolBar(int32_t runMode, int32_t viewMode,
                                              int32_t clientWidth, int32_t buttonWidth) {
  std::vector<std::span<const int32_t>> groups{kFirst, kZoom, kViews, kModes};
  // Run modes 1 to 3 leave out the editing and creation groups. View mode 2 has editing but no
  // creation group.
  const bool design = runMode < 1 || runMode > 3;
  if (design) {
    groups.push_back(kEditing);
    if (viewMode == 0) groups.push_back(kCreateSystem);
    if (viewMode == 1) groups.push_back(kCreateScene);
  }
  groups.push_back(kLast);

  int32_t buttons = 0;
  for (auto g : groups) buttons += static_cast<int32_t>(g.size());
  // At least five groups are present, so the division by gaps below is never by zero.
  const int32_t gaps = static_cast<int32_t>(groups.size()) - 1;
  const int32_t spare = clientWidth - buttons * buttonWidth;
  // With 800 pixels and 30-pixel buttons, design in view mode 0 has 20 buttons and 6 gaps: 200
  // spare, 33 a gap. The upper bound can't fall below 12, which std::clamp needs. A client width
  // that is too small still gets gaps of 12, and the bar overruns it.
  const int32_t e = std::clamp(spare / gaps, 12, std::max(12, 2 * buttonWidth));

  std::vector<CvwBarEntry> out;
  // Both branches add the same total width: 33 beside a 30-pixel button becomes 31 and 2, while 30
  // stays whole.
  auto addGap = [&](int32_t width) {
    if (width > buttonWidth) {
      out.push_back({-1, width - 2});
      out.push_back({-1, 2});
    } else {
      out.push_back({-1, width});
    }
  };
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) {
      const bool last = g + 1 == groups.size();
      // When gaps are wider than a button, the last takes the rounding remainder and the bar ends
      // at the right edge: 200 - 33 * 5 = 35. Narrower gaps stay equal and can leave a few pixels
      // over.
      addGap(last && e > buttonWidth ? spare - e * (gaps - 1) : e);
    }
    for (int32_t index : groups[g]) out.push_back({index, buttonWidth});
  }
  return out;
}

std::vector<CvwBarEntry> CvwLayoutList(std::span<const CvwListEntry> list, bool centred,
                                       int32_t clientWidth, int32_t buttonWidth) {
  int32_t sum = 0;
  for (const CvwListEntry& e : list) {
    if (e.entry == -1) break;
    if (e.shown) sum += e.entry >= 0 ? buttonWidth : -e.entry;
  }
  std::vector<CvwBarEntry> out;
  // A 300-pixel bar holding 100 pixels gets 100 on each side. Content as wide as the bar or wider
  // gets no margin and starts at the left.
  const int32_t margin = centred ? (clientWidth - sum) / 2 : 0;
  if (margin > 0) out.push_back({-1, margin});
  for (const CvwListEntry& e : list) {
    if (e.entry == -1) break;
    if (!e.shown) continue;
    out.push_back(e.entry >= 0 ? CvwBarEntry{e.entry, buttonWidth} : CvwBarEntry{-1, -e.entry});
  }
  if (margin > 0) out.push_back({-1, margin});
  return out;
}
