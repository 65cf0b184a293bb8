#include "scene/services/board_services.h"

namespace {
CsoBoardServices g_defaults;
CsoBoardServices* g_installed = nullptr;

constexpr int32_t kImageBytes = 4;  // 25 bits

bool InImage(int32_t x, int32_t y) {
  return x >= 0 && x < 5 && y >= 0 && y < 5;
}
}  // namespace

CsoBoardServices& CsoBoard() {
  return g_installed ? *g_installed : g_defaults;
}

CsoBoardServices* CsoSetBoardServices(CsoBoardServices* services) {
  CsoBoardServices* previous = g_installed;
  g_installed = services;
  return previous;
}

// The link defines these routines too (for image runs as well); where both libraries are
// linked its definitions serve, so these are weak. For one image they agree.
__attribute__((weak)) bool CmbDisplayGetPixel(const uint8_t* image, int32_t x, int32_t y) {
  if (!image || !InImage(x, y)) return false;
  const int32_t bit = x + 5 * y;
  return (image[bit / 8] >> (bit % 8)) & 1;
}

__attribute__((weak)) void CmbDisplaySetPixel(uint8_t* image, int32_t x, int32_t y, bool on) {
  if (!image || !InImage(x, y)) return;
  const int32_t bit = x + 5 * y;
  if (on)
    image[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  else
    image[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
}

__attribute__((weak)) void CmbDisplayOr(uint8_t* target, const uint8_t* source) {
  if (!target || !source) return;
  for (int32_t i = 0; i < kImageBytes; ++i) target[i] |= source[i];
}
