#pragma once
// What the Create popup shows: the rows of its table, their texts, the tile colour of the
// table and the size of its tiles. The popup window paints and measures by this.
#include <cstdint>

#include "base/text/tstring.h"

class CscSystem;

// Screen metrics the size rule reads.
struct CcmScreenMetrics {
  int32_t workAreaHeight = 768;  // height of the screen's work area, in pixels
  // Height of the work area below the point the column opens at; 0 when it opens at the
  // top of the work area.
  int32_t roomBelow = 0;
  int32_t dpi = 96;              // horizontal pixels per inch
  int32_t checkWidth = 16;       // menu check mark
  int32_t checkHeight = 16;
  int32_t borderWidth = 1;
};

// The text rectangle of an entry lies this far inside its check-mark margins.
inline constexpr int32_t kTextInset = 2;

struct CcmItemSize {
  int32_t width;
  int32_t height;
};

class CcmCreateLayout {
 public:
  // Tables: 0 inputs, 1 outputs, 2 instruction kinds, 3 gates; modes: 0 opened from the
  // main frame, 1 inside a module.
  int32_t GetTable() const { return m_table; }
  void SetTable(int32_t table) { m_table = table; }
  uint8_t GetMode() const { return m_mode; }
  void SetMode(uint8_t mode) { m_mode = mode; }
  CscSystem* GetSystem() const { return m_system; }
  void SetSystem(CscSystem* system) { m_system = system; }

  int32_t GetRowCount() const;
  // Positions select row |n| modulo the row count.
  int32_t GetRowCode(int32_t n) const;
  CxxTString GetRowText(int32_t n) const;
  bool IsPagingRow(int32_t n) const { return GetRowCode(n) == 0; }
  // False for a position outside the current table and page.
  bool CommandToCode(int32_t& code, int32_t position) const;
  // RGB of the table's tiles.
  static uint32_t TileColour(int32_t table);

  // The tile size L of the table: no more than a twelfth of the work area, the inch, and
  // what lets every row of the table, paging rows included, fit the work area below the
  // point it opens at (or, opened low on the screen, half the work area).
  int32_t TileSize(const CcmScreenMetrics& metrics, int32_t textHeight) const;
  // Size of entry n, given the width and height of its text.
  CcmItemSize MeasureItem(int32_t n, const CcmScreenMetrics& metrics, int32_t textWidth,
                          int32_t textHeight) const;

 private:
  int32_t m_table = 2;
  uint8_t m_mode = 0;
  CscSystem* m_system = nullptr;
};

// RGB packed as 0x00BBGGRR.
constexpr uint32_t CcmRgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
