#pragma once
// Small records the dialogs share: the names of the display types and their channels, the
// 5 x 5 LED pattern word, and the text record of three short texts and seven values.
#include <cstdint>

// The display types of the display option dialogs, and their names.
enum XcDisplayType : uint32_t {
  kXcDisplayPoint = 0,
  kXcDisplayXYBar = 1,
  kXcDisplay1Bar = 2,
  kXcDisplay2Bars = 3,
  kXcDisplay3Bars = 4,
  kXcDisplay4Bars = 5,
  kXcDisplay5Bars = 6,
  kXcDisplayTrace = 7,
  kXcDisplayTraceGauge = 8,
};

// The empty text for a type outside the table.
const char16_t* XcDisplayTypeName(uint32_t type);
const char16_t* XcDisplayChannelName(uint32_t type, int channel);
int XcDisplayChannelCount(uint32_t type);

// An LED pattern is 4 bytes: light (column, row) of the 5 x 5 matrix is bit row * 5 + column,
// counted from bit 0 of byte 0; bits 1-7 of byte 3 are not lights and are left alone.
inline constexpr int kXcPatternBytes = 4;
bool XcGetPatternBit(const void* pattern, int column, int row);
void XcSetPatternBit(void* pattern, int column, int row, bool on);
void XcPatternClear(void* pattern);
void XcPatternInvert(void* pattern);
bool XcPatternIsEmpty(const void* pattern);
// 1 + the index of the last pattern with a light on among the first `n`; 0 when none has.
int XcCountUsedEntries(const void* patterns, int n);

struct XcTextRecord {
  char16_t text1[10];
  char16_t text2[10];
  char16_t text3[10];
  int32_t values[7];
};
static_assert(sizeof(XcTextRecord) == 88);

// Empty texts and the values 0, 0, 4, 0, 0, 0, 4.
void XcTextRecordInit(XcTextRecord* record);
// The texts by character code (up to their ends) and the seven values.
bool XcTextRecordEqual(const XcTextRecord& a, const XcTextRecord& b);
