#pragma once
// The 5 x 5 grid of the LED display as boxes in a square: the display's plain face and the
// pattern editor of the LED dialog place their LEDs alike, and the editor maps a click back
// to the LED under it.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

struct CdwLedGrid {
  int32_t left = 0;
  int32_t top = 0;
  int32_t dot = 1;   // the side of one LED's box
  int32_t step = 0;  // from one LED to the next
};

// The grid centred in `r`: a box a sixth of the smaller side (at least 1), the five boxes
// spread over that side.
CdwLedGrid CdwLedGridIn(const RECT& r);
RECT CdwLedBox(const CdwLedGrid& grid, int32_t column, int32_t row);
// The LED of the point (each LED owns its box and the gap after it); false outside the grid
// or when the grid has no room.
bool CdwLedAt(const CdwLedGrid& grid, int32_t x, int32_t y, int32_t& column, int32_t& row);

// The pattern editor of a client area: the grid inside an 8-pixel margin.
CdwLedGrid CdwLedEditorGrid(const RECT& client);
// Paints the editor: the area light grey, each LED a black-framed box, yellow when its bit
// (column + 5 row) is set, else black.
void CdwDrawLedEditor(HDC dc, const RECT& client, uint32_t pattern);
