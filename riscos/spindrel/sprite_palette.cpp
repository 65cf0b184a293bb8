// The palette table of a sprite: its own colours, or the default palette of its depth.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_geometry.h"
#include "riscos/spindrel/sprite_palette_table.h"
#include "riscos/spindrel/sprite_settings.h"

bool SpriteMakePaletteTable(const uint8_t* sprite, const SpriteGeometry& g, HDC dc, bool mask,
                            std::vector<COLORREF>* out) {
  int32_t bpp = g.bpp;
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) return false;
  int32_t k = g.palette_entries;
  const SpriteSettings& settings = SpriteSettings::Instance();
  std::vector<COLORREF>& table = *out;
  table.clear();
  if (g.image < 52 || (bpp == 8 && k == 16)) {
    const COLORREF* def = settings.DefaultPalette(bpp);
    table.assign(def, def + (1 << bpp));
  } else if (k == 64 && bpp == 8) {
    const COLORREF* def = settings.DefaultPalette(8);
    table.assign(def, def + 256);
  } else if (k == 4 && bpp == 2) {
    table.assign(16, 0);
    for (int i = 0; i < 4; ++i) {
      uint32_t word;
      std::memcpy(&word, sprite + 44 + 8 * i, 4);
      table[i] = word >> 8;
    }
  } else {
    // Never more colours than the DIB's depth can index: a longer palette is cut there.
    int32_t limit = bpp == 2 ? 16 : 1 << bpp;
    int32_t n = k < limit ? k : limit;
    table.resize(n);
    for (int32_t i = 0; i < n; ++i) {
      uint32_t word;
      std::memcpy(&word, sprite + 44 + 8 * i, 4);
      table[i] = word >> 8;
    }
  }
  if (dc) {
    // This device layer is always true colour, so the nearest colour is asked of the DC.
    for (COLORREF& c : table) c = GetNearestColor(dc, c) & 0xFFFFFF;
  }
  if (mask) {
    // The mask's all-ones pixel must find the white entry, so the table spans the depth.
    table.assign(bpp == 2 ? 16 : 1 << bpp, 0);
    table.back() = 0xFFFFFF;
  }
  return true;
}

HGLOBAL SpriteBuildPaletteTable(const void* sprite, HDC dc, int32_t* count, BOOL mask) {
  SpriteGeometry g;
  if (!SpriteReadGeometry(sprite, &g)) return nullptr;
  std::vector<COLORREF> table;
  if (!SpriteMakePaletteTable(static_cast<const uint8_t*>(sprite), g, dc, mask != FALSE, &table))
    return nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, table.size() * sizeof(COLORREF));
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  if (!table.empty()) std::memcpy(p, table.data(), table.size() * sizeof(COLORREF));
  GlobalUnlock(h);
  if (count) *count = static_cast<int32_t>(table.size());
  return h;
}
