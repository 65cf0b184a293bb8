#pragma once
// Rectangles known to be painted over, within an area, asked whether one of them holds a
// given rectangle: how the scene drawer leaves out visuals that a later one hides. The
// area is cut into cells; each rectangle is listed in the cells it meets, and a rectangle
// holding another holds its top-left corner, so one cell's list answers.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

class CdwCoverGrid {
 public:
  explicit CdwCoverGrid(const RECT& area);

  // True when one rectangle added so far holds all of `r` that lies in the area (and for a
  // rectangle wholly outside it).
  bool Covers(const RECT& r) const;
  // A rectangle painted over; one already covered adds nothing.
  void Add(const RECT& r);

 private:
  bool Clip(const RECT& r, RECT& out) const;
  int32_t CellOf(int32_t x, int32_t y) const;

  RECT m_area;
  int32_t m_cell = 1;
  int32_t m_columns = 1;
  int32_t m_rows = 1;
  std::vector<RECT> m_rects;
  std::vector<std::vector<int32_t>> m_cells;
};
