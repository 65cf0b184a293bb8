/*
 * Tells whether one rectangle added earlier hides a given one, by searching a single cell's list.
 * Add and Covers clip to the area first, so both compare the parts inside it. A rectangle hidden
 * only by several others together counts as not covered.
 */
#include "drawing/draw/cover_grid.h"

#include <algorithm>

namespace {
// About this many cells along the longer side of the area.
constexpr int32_t kCellsAcross = 32;

bool Holds(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}
}  // namespace

CdwCoverGrid::CdwCoverGrid(const RECT& area) : m_area(area) {
  const int32_t w = std::max<int32_t>(1, area.right - area.left);
  const int32_t h = std::max<int32_t>(1, area.bottom - area.top);
  // Rounding up keeps the longer side within 32 cells: a side of 100 gives (100 + 31) / 32 = 4 per
  // cell and 25 cells.
  m_cell = std::max<int32_t>(1, (std::max(w, h) + kCellsAcross - 1) / kCellsAcross);
  m_columns = (w + m_cell - 1) / m_cell;
  m_rows = (h + m_cell - 1) / m_cell;
  m_cells.resize(size_t(m_columns) * size_t(m_rows));
}

bool CdwCoverGrid::Clip(const RECT& r, RECT& out) const {
  out = RECT{std::max(r.left, m_area.left), std::max(r.top, m_area.top),
             std::min(r.right, m_area.right), std::min(r.bottom, m_area.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

int32_t CdwCoverGrid::CellOf(int32_t x, int32_t y) const {
  const int32_t column = std::clamp((x - m_area.left) / m_cell, 0, m_columns - 1);
  const int32_t row = std::clamp((y - m_area.top) / m_cell, 0, m_rows - 1);
  return row * m_columns + column;
}

bool CdwCoverGrid::Covers(const RECT& r) const {
  RECT part;
  if (!Clip(r, part)) return true;
  for (const int32_t index : m_cells[size_t(CellOf(part.left, part.top))])
    if (Holds(m_rects[size_t(index)], part)) return true;
  return false;
}

void CdwCoverGrid::Add(const RECT& r) {
  RECT part;
  if (!Clip(r, part) || Covers(part)) return;
  const auto index = static_cast<int32_t>(m_rects.size());
  m_rects.push_back(part);
  // Right and bottom are exclusive, so the last pixel is one less: with cells of 4 from 0, a right
  // edge of 8 ends in column 1.
  const int32_t first = CellOf(part.left, part.top), last = CellOf(part.right - 1, part.bottom - 1);
  for (int32_t row = first / m_columns; row <= last / m_columns; ++row)
    for (int32_t column = first % m_columns; column <= last % m_columns; ++column)
      m_cells[size_t(row * m_columns + column)].push_back(index);
}
