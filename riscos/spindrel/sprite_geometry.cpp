/*
 * Turns a raw sprite header into checked offsets and sizes, then reads single pixels with them.
 * SpriteReadPixel does not repeat the checks, so it depends on a geometry that SpriteReadGeometry
 * accepted for the same sprite. Depth comes from the mode table in SpriteSettings, which must be
 * loaded first or the sprite has no pixel width.
 */
#include "riscos/spindrel/sprite_geometry.h"

#include <cstring>

#include "riscos/spindrel/sprite_settings.h"

namespace {
int32_t Word(const uint8_t* p, int at) {
  uint32_t v;
  std::memcpy(&v, p + at, 4);
  return static_cast<int32_t>(v);
}

bool ValidDepth(int32_t bpp) {
  return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 32;
}

// The plane (image or mask) at `offset` holds rows * row bytes inside the sprite.
bool PlaneFits(int32_t offset, int64_t plane_bytes, int32_t size) {
  // The offset is tested before the subtraction, and the plane size is 64-bit because the largest
  // rows and widths multiply to 2^34 bytes.
  return offset >= 44 && offset <= size && plane_bytes <= int64_t{size} - offset;
}
}  // namespace

bool SpriteReadGeometry(const void* sprite, SpriteGeometry* out) {
  if (!sprite || !out) return false;
  const uint8_t* p = static_cast<const uint8_t*>(sprite);
  SpriteGeometry g;
  g.size = Word(p, 0);
  if (g.size < 44 || g.size > kSpriteMaxBytes) return false;
  int32_t width_words_1 = Word(p, 16);
  int32_t rows_1 = Word(p, 20);
  // The header stores the count less one; testing it before adding 1 keeps the addition from
  // overflowing.
  if (width_words_1 < 0 || width_words_1 >= kSpriteMaxWidthWords) return false;
  if (rows_1 < 0 || rows_1 >= kSpriteMaxRows) return false;
  g.width_words = width_words_1 + 1;
  g.rows = rows_1 + 1;
  g.first_bit = Word(p, 24);
  g.last_bit = Word(p, 28);
  if (g.first_bit < 0 || g.first_bit > 31 || g.last_bit < 0 || g.last_bit > 31) return false;
  // Two words with first bit 0 and last bit 15 give 32 + 15 - 0 + 1 = 48 bits, or 12 pixels at 4
  // bits each.
  g.bits_width = width_words_1 * 32 + g.last_bit - g.first_bit + 1;
  if (g.bits_width < 1) return false;
  g.image = Word(p, 32);
  g.mask = Word(p, 36);
  g.mode = Word(p, 40);
  int64_t plane = int64_t{g.rows} * g.width_words * 4;
  if (!PlaneFits(g.image, plane, g.size)) return false;
  if (g.HasMask() && !PlaneFits(g.mask, plane, g.size)) return false;
  // The palette fills the gap between header and image: an image at 172 leaves 128 bytes, so 16
  // pairs.
  g.palette_entries = (g.image - 44) / 8;

  if (const SpriteModeRow* row = SpriteSettings::Instance().Find(g.mode)) {
    g.bpp = row->bpp;
    g.xeig = row->xeig;
    g.yeig = row->yeig;
    if (ValidDepth(g.bpp)) {
      int32_t width = g.bits_width / g.bpp;
      // Too many pixels leave the width at 0, so the geometry is still returned but is not
      // drawable.
      if (width > 0 && int64_t{width} * g.rows <= kSpriteMaxPixels) g.pixel_width = width;
    }
  }
  *out = g;
  return true;
}

uint32_t SpriteReadPixel(const uint8_t* sprite, const SpriteGeometry& g, int32_t x, int32_t y,
                         bool mask) {
  int64_t row = int64_t{mask ? g.mask : g.image} + int64_t{y} * g.width_words * 4;
  int64_t bit = int64_t{g.first_bit} + int64_t{x} * g.bpp;
  int64_t at = row + bit / 8;
  int shift = static_cast<int>(bit % 8);
  // A pixel spans at most five bytes (32 bits at an odd first bit); never read past the
  // row's last word, which the geometry check put inside the sprite.
  int64_t row_end = row + int64_t{g.width_words} * 4;
  uint64_t v = 0;
  for (int i = 0; i < 5 && at + i < row_end; ++i) v |= uint64_t{sprite[at + i]} << (8 * i);
  v >>= shift;
  // Shifting a 32-bit one by 32 is undefined, so full-width pixels skip the mask.
  return g.bpp == 32 ? static_cast<uint32_t>(v) : static_cast<uint32_t>(v & ((1u << g.bpp) - 1));
}
