// Fuzzes Spindrel's sprite reader: the input is one sprite. Its size word is the bound the
// reader trusts, so it is clamped to the input the way a caller checks it against the object.
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_settings.h"

namespace {
// Surface and device context are made once and reused, so drawings from earlier inputs stay on the
// image when the next one is rendered.
HDC Surface() {
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  static HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  return dc;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool loaded = [] {
    SpriteSettings::Instance().Load(SPRITE_READER_RO_INI);
    return true;
  }();
  (void)loaded;
  // Four bytes is the least that holds the size word copied out below.
  if (size < 4 || size > (1u << 20)) return 0;
  std::vector<uint8_t> sprite(data, data + size);
  int32_t declared;
  std::memcpy(&declared, sprite.data(), 4);
  // Only a negative or oversized word is rewritten: 5000 in a 60-byte input becomes 60, while 40
  // stays, so sizes shorter than the data are exercised too.
  if (declared < 0 || static_cast<size_t>(declared) > size) {
    int32_t clamped = static_cast<int32_t>(size);
    std::memcpy(sprite.data(), &clamped, 4);
  }
  HDC dc = Surface();
  for (BOOL mask : {FALSE, TRUE}) {
    GlobalFree(SpriteToDIB(sprite.data(), nullptr, mask));
    int32_t count = 0;
    GlobalFree(SpriteBuildPaletteTable(sprite.data(), dc, &count, mask));
  }
  SpriteGetPixel(sprite.data(), 1, 1, nullptr, nullptr, 0);
  SpriteGetBits(sprite.data(), 3, 2, 4, 2, TRUE);
  HGLOBAL pair[2];
  // The pair starts uninitialised, so its handles are used and freed only after a conversion
  // reports success.
  if (SpriteToIcon(sprite.data(), dc, pair)) {
    SpritePutIcon(pair, dc, 1, 1);
    GlobalFree(pair[0]);
    GlobalFree(pair[1]);
  }
  // With 0x10000 as one, these are a doubling, a quarter turn and an eighth turn: 46341 / 65536 is
  // about 0.7071, the sine of 45 degrees.
  const DrawTransform matrices[] = {{0x20000, 0, 0, 0x20000, 256, 256},
                                    {0, 0x10000, -0x10000, 0, 16 << 8, 0},
                                    {46341, 46341, -46341, 46341, 8 << 8, 0}};
  for (const DrawTransform& m : matrices) {
    SpriteRenderTransformed(sprite.data(), dc, &m);
    if (SpriteToTransformedIcon(sprite.data(), dc, &m, pair)) {
      IconRenderTransformed(pair, dc, &m);
      GlobalFree(pair[0]);
      GlobalFree(pair[1]);
    }
  }
  return 0;
}
