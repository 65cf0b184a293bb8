// Sprites as packed DIBs with a file header: the image, or the mask as a black-and-white
// bitmap, re-packed from RISC OS pixel order into DIB order.
#include <cstring>
#include <vector>

#include "riscos/format/dib_layout.h"
#include "riscos/spindrel/dib_writer.h"
#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_geometry.h"
#include "riscos/spindrel/sprite_palette_table.h"

HGLOBAL SpriteToDIB(const void* sprite, HDC dc, BOOL mask) {
  SpriteGeometry g;
  if (!SpriteReadGeometry(sprite, &g) || !g.Drawable()) return nullptr;
  if (g.bpp != 1 && g.bpp != 2 && g.bpp != 4 && g.bpp != 8) return nullptr;
  const uint8_t* p = static_cast<const uint8_t*>(sprite);
  std::vector<COLORREF> table;
  if (!SpriteMakePaletteTable(p, g, dc, mask != FALSE, &table)) return nullptr;

  // 2-bit sprites widen to 4-bit DIBs.
  int32_t depth = g.bpp == 2 ? 4 : g.bpp;
  DibWriter dib;
  if (!DibCreate(g.pixel_width, g.rows, depth, table, &dib)) return nullptr;
  bool from_mask = mask && g.HasMask();
  uint32_t all_ones = (1u << g.bpp) - 1;
  uint32_t dib_ones = (1u << depth) - 1;
  for (int32_t r = 0; r < g.rows; ++r) {
    uint8_t* row = dib.bits + size_t{dib.row_bytes} * r;
    int32_t y = g.rows - 1 - r;  // DIB row 0 is the sprite's last row
    if (g.bpp == 8 && g.first_bit == 0 && !mask) {
      std::memcpy(row, p + g.image + int64_t{y} * g.width_words * 4, size_t(g.pixel_width));
      continue;
    }
    for (int32_t x = 0; x < g.pixel_width; ++x) {
      uint32_t v;
      if (!mask)
        v = SpriteReadPixel(p, g, x, y, false);
      else if (from_mask)
        // Only the all-ones value is visible; it becomes the DIB's all-ones (white) pixel.
        v = SpriteReadPixel(p, g, x, y, true) == all_ones ? dib_ones : 0;
      else
        v = dib_ones;  // a sprite without a mask is visible everywhere
      DibPutPixel(row, x, depth, v);
    }
  }
  return DibFinish(&dib);
}

BOOL SpriteToIcon(const void* sprite, HDC dc, HGLOBAL pair[2]) {
  if (!sprite || !dc || !pair) return FALSE;
  pair[0] = pair[1] = nullptr;
  SpriteGeometry g;
  if (!SpriteReadGeometry(sprite, &g)) return FALSE;
  pair[0] = SpriteToDIB(sprite, dc, FALSE);
  if (pair[0] && g.HasMask()) pair[1] = SpriteToDIB(sprite, dc, TRUE);
  if (!pair[0] || (g.HasMask() && !pair[1])) {
    pair[0] = GlobalFree(pair[0]);
    pair[1] = GlobalFree(pair[1]);
    return FALSE;
  }
  return TRUE;
}
