/*
 * Gives dialogs the names and channel counts of display types, edits 25-light patterns bit by bit
 * or whole, and initialises and compares text records. The functions keep no state: patterns and
 * records belong to the caller and are changed in place. The pattern functions share one bit
 * layout, in which the top seven bits of the last byte are carried through untouched.
 */
#include "base/routines/dialog_records.h"

#include <cstring>
#include <iterator>

namespace {

// Indexed by the display type's value, so the order must follow the enum.
constexpr const char16_t* kDisplayTypeNames[] = {
    u"Point",  // kXcDisplayPoint
    u"XY Bar", u"1 Bar", u"2 Bars", u"3 Bars", u"4 Bars", u"5 Bars",
    u"Trace",  // kXcDisplayTrace
    u"Trace gauge",
};

constexpr const char16_t* kBarNames[] = {u"Bar 1", u"Bar 2", u"Bar 3", u"Bar 4", u"Bar 5"};

constexpr int kLights = 25;
// Byte 3 holds only light 24, in its bit 0.
constexpr uint8_t kLastByteLights = 0x01;

bool IsLight(int column, int row) { return column >= 0 && column < 5 && row >= 0 && row < 5; }

// Characters after a shared terminator are ignored; `size` stops the loop for a text that fills
// its array without one.
bool TextsEqual(const char16_t* a, const char16_t* b, int size) {
  for (int i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace

const char16_t* XcDisplayTypeName(uint32_t type) {
  return type < std::size(kDisplayTypeNames) ? kDisplayTypeNames[type] : u"";
}

const char16_t* XcDisplayChannelName(uint32_t type, int channel) {
  // Points and the XY bar share this branch, and here each channel other than 0 is named Y.
  if (type <= kXcDisplayXYBar) return channel == 0 ? u"X" : u"Y";
  if (type <= kXcDisplay5Bars)
    return channel >= 0 && channel < static_cast<int>(std::size(kBarNames)) ? kBarNames[channel]
                                                                           : u"";
  if (type <= kXcDisplayTraceGauge) return u"Trace";
  return u"Variable";
}

int XcDisplayChannelCount(uint32_t type) {
  if (type <= kXcDisplayXYBar) return 2;
  // The bar types run from 2 to 6, so subtracting 1 gives 1 to 5 bars.
  if (type <= kXcDisplay5Bars) return static_cast<int>(type) - 1;
  return 1;
}

bool XcGetPatternBit(const void* pattern, int column, int row) {
  if (!pattern || !IsLight(column, row)) return false;
  // Light (3, 2) is bit 2 * 5 + 3 = 13, which is bit 5 of byte 1.
  const int bit = row * 5 + column;
  return (static_cast<const uint8_t*>(pattern)[bit / 8] >> (bit % 8)) & 1;
}

void XcSetPatternBit(void* pattern, int column, int row, bool on) {
  if (!pattern || !IsLight(column, row)) return;
  const int bit = row * 5 + column;
  uint8_t& byte = static_cast<uint8_t*>(pattern)[bit / 8];
  const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
  byte = on ? (byte | mask) : (byte & ~mask);
}

void XcPatternClear(void* pattern) {
  if (!pattern) return;
  auto* bytes = static_cast<uint8_t*>(pattern);
  bytes[0] = bytes[1] = bytes[2] = 0;
  // The mask is 0xFE, so just light 24 goes out.
  bytes[3] &= static_cast<uint8_t>(~kLastByteLights);
}

void XcPatternInvert(void* pattern) {
  if (!pattern) return;
  auto* bytes = static_cast<uint8_t*>(pattern);
  bytes[0] ^= 0xFF, bytes[1] ^= 0xFF, bytes[2] ^= 0xFF;
  bytes[3] ^= kLastByteLights;
}

bool XcPatternIsEmpty(const void* pattern) {
  if (!pattern) return true;
  const auto* bytes = static_cast<const uint8_t*>(pattern);
  return bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && (bytes[3] & kLastByteLights) == 0;
}

// Searches from the end, so empty patterns between lit ones still count: lit, empty, lit, empty
// gives 3. A null array gives 0.
int XcCountUsedEntries(const void* patterns, int n) {
  const auto* bytes = static_cast<const uint8_t*>(patterns);
  for (int i = n - 1; bytes && i >= 0; --i)
    if (!XcPatternIsEmpty(bytes + i * kXcPatternBytes)) return i + 1;
  return 0;
}

void XcTextRecordInit(XcTextRecord* record) {
  if (!record) return;
  std::memset(record, 0, sizeof *record);
  record->values[2] = 4;
  record->values[6] = 4;
}

bool XcTextRecordEqual(const XcTextRecord& a, const XcTextRecord& b) {
  // The three texts have the same length, so the size of one serves for all.
  constexpr int size = static_cast<int>(std::size(XcTextRecord{}.text1));
  if (!TextsEqual(a.text1, b.text1, size) || !TextsEqual(a.text2, b.text2, size) ||
      !TextsEqual(a.text3, b.text3, size))
    return false;
  return std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

// Clearing, inverting and the empty test spell out three full bytes plus one bit; this ties that
// layout to the light count.
static_assert(kLights == 3 * 8 + 1);
