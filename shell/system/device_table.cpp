/*
 * Holds the pin records in one contiguous byte block, header first, and gives typed access into
 * it. The constructor fixes the size and writes the count, which the record lookup then uses as
 * its bound. Raising that count later would let the lookup reach past the block.
 */
#include "shell/system/device_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct KindClass {
  int32_t kind;
  int32_t portClass;
};

// Walked in order, first match wins.
constexpr KindClass kPortClasses[] = {
    {0, 0},   {1, 0},   {2, 1},   {3, 23},  {4, 24},  {5, 25},  {6, 26},  {7, 43},  {8, 44},
    {9, 45},  {10, 46}, {11, 54}, {12, 5},  {13, 2},  {14, 3},  {15, 4},  {16, 6},  {17, 7},
    {18, 37}, {19, 38}, {20, 39}, {21, 40}, {22, 36}, {23, 27}, {24, 28}, {25, 29}, {26, 47},
    {27, 48}, {38, 30}, {39, 55}, {40, 56}, {41, 8},  {50, 16}, {43, 9},  {44, 10}, {45, 11},
    {46, 12}, {47, 13}, {48, 14}, {49, 15}, {51, 31}, {52, 32}, {53, 33}, {54, 34}, {55, 49},
    {56, 50}, {57, 51}, {58, 52}, {59, 17}, {60, 53}, {61, 18}, {74, 19}, {62, 20}, {63, 35},
    {64, 63}, {65, 57}, {66, 57}, {67, 67}, {68, 68}, {69, 69}, {70, 70}, {71, 71}, {93, 72},
    {90, 73}, {72, 74}, {73, 76}, {75, 77}, {76, 79}, {77, 80}, {78, 22}, {94, 21}, {79, 81},
    {80, 82}, {81, 83}, {82, 84}, {83, 85}, {84, 86}, {85, 87}, {86, 88}, {87, 89}, {88, 90},
    {89, 91}, {91, 94}, {92, 95},
};

}  // namespace

// Kinds may share a class, as 65 and 66 both give 57. A result of 0 is ambiguous: kinds 0 and 1
// have it in the table, and kind 28 gets it for lack of a row.
int32_t CcdPortClassOfKind(int32_t kind) {
  for (const KindClass& entry : kPortClasses)
    if (entry.kind == kind) return entry.portClass;
  return 0;
}

void CcdDeviceRecord::SetPinText(const CxxTString& text) {
  // Clearing all 40 units first removes the tail of a longer earlier text and leaves the last unit
  // as terminator.
  std::fill(std::begin(pinText), std::end(pinText), u'\0');
  const size_t n = std::min<size_t>(text.GetLength(), kPinTextMax);
  std::copy_n(text.c_str(), n, pinText);
  std::copy(std::begin(pinText), std::end(pinText), pinText2);
}

CxxTString CcdDeviceRecord::GetPinText() const {
  size_t n = 0;
  while (n < kPinTextMax && pinText[n]) ++n;
  return CxxTString(std::u16string(pinText, n));
}

// A negative count is treated as 0, leaving just the header; 3 records take 20 + 3 * 184 = 572
// bytes.
CcdDeviceTable::CcdDeviceTable(int32_t count)
    : m_bytes(kHeaderBytes + kRecordBytes * static_cast<size_t>(std::max(count, 0)), 0) {
  Header().count = std::max(count, 0);
}

CcdDeviceTableHeader& CcdDeviceTable::Header() {
  return *reinterpret_cast<CcdDeviceTableHeader*>(m_bytes.data());
}

const CcdDeviceTableHeader& CcdDeviceTable::Header() const {
  return *reinterpret_cast<const CcdDeviceTableHeader*>(m_bytes.data());
}

CcdDeviceRecord* CcdDeviceTable::Record(int32_t i) {
  if (i < 0 || i >= GetCount()) return nullptr;
  // Record 2 starts at 20 + 2 * 184 = 388.
  return reinterpret_cast<CcdDeviceRecord*>(m_bytes.data() + kHeaderBytes + kRecordBytes * i);
}

const CcdDeviceRecord* CcdDeviceTable::Record(int32_t i) const {
  if (i < 0 || i >= GetCount()) return nullptr;
  return reinterpret_cast<const CcdDeviceRecord*>(m_bytes.data() + kHeaderBytes +
                                                  kRecordBytes * i);
}
