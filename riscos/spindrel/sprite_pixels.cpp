// Single pixels of a sprite, bounded by the sprite's own size word.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_geometry.h"

namespace {
int32_t Word(const uint8_t* p, int at) {
  uint32_t v;
  std::memcpy(&v, p + at, 4);
  return static_cast<int32_t>(v);
}

// The byte range of pixel (x, y) in a sprite laid out with `row_words` words a row: its
// first byte, its shift inside the bytes and how many bytes it touches. False when any of
// them lies outside the sprite or the arguments make no pixel.
struct PixelSpot {
  int64_t at;
  int shift;
  int bytes;
};
bool Locate(const uint8_t* p, int32_t x, int32_t y, int32_t bpp, int32_t row_words, bool mask,
            PixelSpot* spot) {
  if (!p || x < 0 || y < 0 || row_words <= 0) return false;
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 32) return false;
  int32_t size = Word(p, 0);
  if (size < 44 || size > kSpriteMaxBytes) return false;
  int32_t base = Word(p, mask ? 36 : 32);
  int32_t first_bit = Word(p, 24);
  if (base < 44 || base > size || first_bit < 0 || first_bit > 31) return false;
  int64_t bit = int64_t{first_bit} + int64_t{x} * bpp;
  if (bit >= int64_t{row_words} * 32) return false;  // beyond the row
  int64_t at = int64_t{base} + int64_t{y} * row_words * 4 + bit / 8;
  int shift = static_cast<int>(bit % 8);
  int bytes = (shift + bpp + 7) / 8;
  if (at + bytes > size) return false;
  *spot = {at, shift, bytes};
  return true;
}
}  // namespace

int32_t SpriteGetBits(const void* sprite, int32_t x, int32_t y, int32_t bpp, int32_t row_words,
                      BOOL mask) {
  const uint8_t* p = static_cast<const uint8_t*>(sprite);
  PixelSpot s;
  if (!Locate(p, x, y, bpp, row_words, mask != FALSE, &s)) return 0;
  uint64_t v = 0;
  for (int i = 0; i < s.bytes; ++i) v |= uint64_t{p[s.at + i]} << (8 * i);
  v >>= s.shift;
  return static_cast<int32_t>(bpp == 32 ? v : v & ((1u << bpp) - 1));
}

void SpriteSetBits(void* sprite, int32_t x, int32_t y, int32_t bpp, int32_t row_words, BOOL mask,
                   int32_t value) {
  uint8_t* p = static_cast<uint8_t*>(sprite);
  PixelSpot s;
  if (!Locate(p, x, y, bpp, row_words, mask != FALSE, &s)) return;
  uint64_t field = (bpp == 32 ? 0xFFFFFFFFull : (1ull << bpp) - 1) << s.shift;
  uint64_t v = 0;
  for (int i = 0; i < s.bytes; ++i) v |= uint64_t{p[s.at + i]} << (8 * i);
  v = (v & ~field) | ((uint64_t{static_cast<uint32_t>(value)} << s.shift) & field);
  for (int i = 0; i < s.bytes; ++i) p[s.at + i] = static_cast<uint8_t>(v >> (8 * i));
}

COLORREF SpriteGetPixel(const void* sprite, int32_t x, int32_t y, HGLOBAL palette, int32_t* count,
                        int32_t bpp) {
  SpriteGeometry g;
  if (!SpriteReadGeometry(sprite, &g)) return 0;
  if (bpp == 0) bpp = g.bpp;
  if (bpp == 0) return 0;
  HGLOBAL table = palette;
  if (!table) {
    table = SpriteBuildPaletteTable(sprite, nullptr, nullptr, FALSE);
    if (!table) return 0;
  }
  // The index is checked against both the caller's count and the block itself.
  int32_t entries = static_cast<int32_t>(GlobalSize(table) / sizeof(COLORREF));
  if (palette && count && *count >= 0 && *count < entries) entries = *count;
  int32_t value = SpriteGetBits(sprite, x, y, bpp, g.width_words, FALSE);
  COLORREF colour = 0;
  if (const COLORREF* c = static_cast<const COLORREF*>(GlobalLock(table))) {
    if (value >= 0 && value < entries) colour = c[value];
    GlobalUnlock(table);
  }
  if (!palette) {
    GlobalFree(table);
    if (count) *count = entries;
  }
  return colour;
}

void SpritePut(HDC dc, const void* sprite, int32_t x, int32_t y) {
  SpriteGeometry g;
  if (!dc || !SpriteReadGeometry(sprite, &g) || !g.Drawable()) return;
  const uint8_t* p = static_cast<const uint8_t*>(sprite);
  for (int32_t row = 0; row < g.rows; ++row)
    for (int32_t col = 0; col < g.pixel_width; ++col)
      if (PtVisible(dc, x + col, y + row))
        SetPixel(dc, x + col, y + row,
                 PALETTEINDEX(static_cast<WORD>(SpriteReadPixel(p, g, col, row, false))));
}
