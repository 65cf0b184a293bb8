#pragma once
// The checked shape of one RISC OS sprite. A sprite arrives as a bare pointer, so its own
// size word (the offset to the next sprite) is the bound of every read: the header, the
// palette, the image and the mask must all lie inside it. Callers holding a sprite inside
// a larger object check that size against the object first.
#include <cstdint>

struct SpriteGeometry {
  int32_t size = 0;         // bytes of the sprite
  int32_t width_words = 0;  // row length in words
  int32_t rows = 0;
  int32_t first_bit = 0;
  int32_t last_bit = 0;
  int32_t image = 0;  // offset of the image
  int32_t mask = 0;   // offset of the mask (== image when there is none)
  int32_t mode = 0;
  int32_t palette_entries = 0;  // pairs of colour words after the header
  int32_t bits_width = 0;       // pixel width in bits: (width words - 1) * 32 + last - first + 1
  // From the mode table; 0 when the mode is not listed.
  int32_t bpp = 0;
  int32_t xeig = 0;
  int32_t yeig = 0;
  int32_t pixel_width = 0;  // bits_width / bpp, 0 when the mode is unknown

  bool HasMask() const { return mask != image; }
  // The mode is listed with a depth whose pixels can be read.
  bool Drawable() const { return pixel_width > 0; }
};

// Sprites larger than this in either direction are refused; it keeps every product of
// dimensions well inside 64 bits and bitmap sizes sane.
inline constexpr int32_t kSpriteMaxRows = 1 << 16;
inline constexpr int32_t kSpriteMaxWidthWords = 1 << 16;
inline constexpr int64_t kSpriteMaxPixels = int64_t{1} << 26;
// The largest sprite accepted at all.
inline constexpr int32_t kSpriteMaxBytes = 1 << 30;

// False for a NULL sprite or any header field that would send a read outside the sprite.
// The mode may still be unknown (Drawable() false) when this answers true.
bool SpriteReadGeometry(const void* sprite, SpriteGeometry* geometry);

// One pixel value of the image (mask false) or the mask, for a geometry that passed
// SpriteReadGeometry with a known depth and a pixel inside the sprite.
uint32_t SpriteReadPixel(const uint8_t* sprite, const SpriteGeometry& g, int32_t x, int32_t y,
                         bool mask);
