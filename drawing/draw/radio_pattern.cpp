/*
 * Lays out, draws and edits a 5 x 5 pattern kept in the low 25 bits of an integer. Drawing and hit
 * testing share one grid, so a click falls on the cell that was drawn there if both use the same
 * rectangle.
 */
#include "drawing/draw/radio_pattern.h"

#include <algorithm>

#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"

namespace {

// Bits run along the rows: column 2 of row 1 is bit 7.
bool IsSet(uint32_t pattern, int column, int row) { return (pattern >> (column + 5 * row)) & 1u; }

}  // namespace

CdwRadioGrid CdwRadioGridIn(const RECT& rect) {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  const int a = std::min(w, h);
  CdwRadioGrid grid;
  // A 60 x 60 square gives cells of 10, a step of (60 - 10) / 4 = 12 and a grid of 58, placed 1 in
  // from the left and top.
  grid.cell = std::max(a / 6, 1);
  grid.step = std::max((a - grid.cell) / 4, 0);
  const int size = grid.cell + 4 * grid.step;
  grid.left = rect.left + (w - size) / 2;
  grid.top = rect.top + (h - size) / 2;
  return grid;
}

RECT CdwRadioCellRect(const CdwRadioGrid& grid, int column, int row) {
  const int x = grid.left + column * grid.step;
  const int y = grid.top + row * grid.step;
  return RECT{x, y, x + grid.cell, y + grid.cell};
}

void CdwDrawRadioPattern(HDC dc, const RECT& square, uint32_t pattern, COLORREF colour) {
  const CdwRadioGrid grid = CdwRadioGridIn(square);
  CaaDC draw(dc);
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column)
      if (IsSet(pattern, column, row)) draw.FillRect(CdwRadioCellRect(grid, column, row), colour);
}

void CdwDrawRadioPatternEditor(HDC dc, const RECT& rect, uint32_t pattern) {
  const CdwRadioGrid grid = CdwRadioGridIn(rect);
  CaaDC draw(dc);
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column)
      draw.DrawStateBoxColours(CdwRadioCellRect(grid, column, row), IsSet(pattern, column, row),
                               RGB(160, 160, 160), RGB(255, 0, 0), RGB(0, 0, 0),
                               RGB(255, 255, 0));
}

bool CdwRadioCellAt(const CdwRadioGrid& grid, POINT at, int& column, int& row) {
  // A tiny rectangle can give a step of 0, which would be divided by below.
  if (grid.step <= 0) return false;
  // Towards zero, as the grid's own arithmetic does.
  column = (at.x - grid.left) / grid.step;
  row = (at.y - grid.top) / grid.step;
  return true;
}

uint32_t CdwRadioPatternClick(uint32_t pattern, int column, int row) {
  if (column < 0 || column > 4) return pattern;
  // A click at column 1, row 3 clears bits 1, 6 and 11 and sets bits 16 and 21.
  for (int r = 0; r < 5; ++r) {
    const uint32_t bit = 1u << (column + 5 * r);
    if (r < row)
      pattern &= ~bit;
    else
      pattern |= bit;
  }
  return pattern;
}
