/*
 * Reads, sets and merges bits of packed images five pixels wide. Coordinates that OnDisplay
 * rejects read as off and write nothing.
 */
#include "base/routines/display_pixels.h"

namespace {
constexpr int32_t kImageBytes = 4;

bool OnDisplay(int32_t x, int32_t y) { return x >= 0 && x < 5 && y >= 0; }
}  // namespace

bool CmbDisplayGetPixel(const uint8_t* image, int32_t x, int32_t y) {
  if (!image || !OnDisplay(x, y)) return false;
  const int32_t bit = x + 5 * y;
  return (image[bit / 8] >> (bit % 8)) & 1;
}

void CmbDisplaySetPixel(uint8_t* image, int32_t x, int32_t y, bool on) {
  if (!image || !OnDisplay(x, y)) return;
  // Pixel (3, 2) is bit 13, which lies in byte 1 under mask 0x20.
  const int32_t bit = x + 5 * y;
  const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
  if (on)
    image[bit / 8] |= mask;
  else
    image[bit / 8] &= static_cast<uint8_t>(~mask);
}

void CmbDisplayOr(uint8_t* into, const uint8_t* image) {
  if (!into || !image) return;
  for (int32_t i = 0; i < kImageBytes; ++i) into[i] |= image[i];
}
