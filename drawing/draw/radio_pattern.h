#pragma once
// The 5 x 5 bar pattern of a radio group as the radio windows draw it: the grid's place in
// a rectangle, the receiver's small picture (set cells filled in one colour) and the
// sender's editing grid (set cells red framed yellow, clear cells grey framed black), and
// the cell under a point.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

struct CdwRadioGrid {
  int left = 0;
  int top = 0;
  int cell = 1;  // a cell's width and height
  int step = 0;  // from one cell's corner to the next one's
};

// The grid centred in the rectangle: cells a sixth of its shorter side (at least 1), five
// of them a step apart.
CdwRadioGrid CdwRadioGridIn(const RECT& rect);
RECT CdwRadioCellRect(const CdwRadioGrid& grid, int column, int row);

// Only the set cells, filled.
void CdwDrawRadioPattern(HDC dc, const RECT& square, uint32_t pattern, COLORREF colour);
// Every cell, set or clear.
void CdwDrawRadioPatternEditor(HDC dc, const RECT& rect, uint32_t pattern);

// The column and row of a point, counted from the grid's corner by steps (either may be
// outside 0-4); false for a grid without a step.
bool CdwRadioCellAt(const CdwRadioGrid& grid, POINT at, int& column, int& row);

// A click in column `column` at row `row`: the column's bar from that row down, so that a
// click below the last row empties it. A column outside 0-4 changes nothing.
uint32_t CdwRadioPatternClick(uint32_t pattern, int column, int row);
