/*
 * Places five by five LED boxes in a rectangle, paints a bit pattern with them and finds the LED
 * under a point. Painting takes its grid from CdwLedEditorGrid, so a hit test agrees with the
 * picture when it uses that same grid.
 */
#include "drawing/draw/led_grid.h"

#include <algorithm>

#include "media/picture/drawing_context.h"

CdwLedGrid CdwLedGridIn(const RECT& r) {
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  const int32_t a = std::min(w, h);
  CdwLedGrid grid;
  grid.dot = std::max(1, a / 6);
  grid.step = std::max(0, (a - grid.dot) / 4);
  // A side of 50 gives dot 8, step 10 and span 48, which leaves one pixel at each side.
  const int32_t span = grid.dot + 4 * grid.step;
  grid.left = r.left + (w - span) / 2;
  grid.top = r.top + (h - span) / 2;
  return grid;
}

RECT CdwLedBox(const CdwLedGrid& g, int32_t column, int32_t row) {
  const int32_t x = g.left + column * g.step, y = g.top + row * g.step;
  return RECT{x, y, x + g.dot, y + g.dot};
}

bool CdwLedAt(const CdwLedGrid& g, int32_t x, int32_t y, int32_t& column, int32_t& row) {
  // Left of or above the grid is the margin, not the first LED.
  if (g.step <= 0 || x < g.left || y < g.top) return false;
  // With step 10, 39 pixels in is column 3, while 50 gives 5 and fails the range test.
  column = (x - g.left) / g.step;
  row = (y - g.top) / g.step;
  return column >= 0 && column < 5 && row >= 0 && row < 5;
}

CdwLedGrid CdwLedEditorGrid(const RECT& client) {
  return CdwLedGridIn(RECT{client.left + 8, client.top + 8, client.right - 8, client.bottom - 8});
}

void CdwDrawLedEditor(HDC dc, const RECT& client, uint32_t pattern) {
  CaaDC out(dc);
  out.FillRect(client, PALETTERGB(192, 192, 192));
  const CdwLedGrid grid = CdwLedEditorGrid(client);
  for (int32_t row = 0; row < 5; ++row)
    for (int32_t column = 0; column < 5; ++column)
      out.DrawStateBox(CdwLedBox(grid, column, row), (pattern >> (column + 5 * row)) & 1u);
}
