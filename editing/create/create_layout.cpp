#include "editing/create/create_layout.h"

#include <algorithm>

#include "editing/choice/creation_tables.h"

int32_t CcmCreateLayout::GetRowCount() const { return FlowChoiceCount(nullptr, 0, m_table); }

int32_t CcmCreateLayout::GetRowCode(int32_t n) const {
  return FlowChoiceCode(nullptr, 0, m_table, n);
}

CxxTString CcmCreateLayout::GetRowText(int32_t n) const {
  CxxTString text;
  FlowChoiceText(nullptr, 0, m_table, n, text);
  return text;
}

bool CcmCreateLayout::CommandToCode(int32_t& code, int32_t position) const {
  if (position < 0 || position >= GetRowCount()) return false;
  code = GetRowCode(position);
  return true;
}

uint32_t CcmCreateLayout::TileColour(int32_t table) {
  switch (table) {
    case 0:
      return CcmRgb(127, 190, 224);
    case 1:
      return CcmRgb(232, 147, 164);
    case 2:
      return CcmRgb(192, 220, 192);
    case 3:
      return CcmRgb(192, 192, 192);
    default:
      return CcmRgb(255, 230, 100);
  }
}

int32_t CcmCreateLayout::TileSize(const CcmScreenMetrics& metrics, int32_t textHeight) const {
  const int32_t height = std::max(metrics.workAreaHeight, 1);
  const int32_t rows = std::max(GetRowCount(), 1);
  int32_t paging = 0;
  for (int32_t n = 0; n < rows; ++n) paging += IsPagingRow(n);
  const int32_t tiles = std::max(rows - paging, 1);
  const int32_t pagingHeight = 2 * metrics.checkWidth + 2 * textHeight;
  // The column opens below the mouse and must not be pushed up over the window it came
  // from: the tiles share the room below the point. Opened so low that less than half the
  // work area is left, it shares half the work area and is moved up into it.
  const int32_t below = metrics.roomBelow > 0 ? std::max(metrics.roomBelow, height / 2) : height;
  // The paging rows take their own height out of that room before the tiles share it.
  const int32_t room = std::max(std::min(below, height) - paging * pagingHeight, tiles);
  int32_t size = std::min({height / FlowMenuTableSize(nullptr, 0), room / tiles, metrics.dpi});
  return std::max(size, 1);
}

CcmItemSize CcmCreateLayout::MeasureItem(int32_t n, const CcmScreenMetrics& metrics,
                                         int32_t textWidth, int32_t textHeight) const {
  // The text is drawn inside the check-mark margins less 2 pixels more on each side: the
  // width makes room for those too, or a long name ("Ultrasonic Distance") is cut at both
  // ends and runs into its tile's edges.
  const int32_t startWidth = 2 * metrics.checkWidth + 2 * metrics.borderWidth + 2 * kTextInset;
  textWidth = std::max(textWidth, metrics.checkWidth);
  textHeight = std::max(textHeight, metrics.checkHeight);
  const int32_t size = TileSize(metrics, textHeight);
  const int32_t height = IsPagingRow(n) ? 2 * metrics.checkWidth + 2 * textHeight : size;
  return {std::max(size - textHeight, startWidth + textWidth), height};
}
