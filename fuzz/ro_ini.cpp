// Arbitrary bytes as "RO.INI": the palettes and the mode table read into fresh settings,
// then every answer they give looked up.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "riscos/spindrel/sprite_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static const std::string path = "/tmp/korvane-fuzz-ro-" + std::to_string(::getpid()) + ".ini";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SpriteSettings settings;
  settings.Load(path);
  for (int32_t mode = 0; mode < 64; ++mode) settings.Find(mode);
  static volatile uint32_t sink = 0;
  for (int32_t bpp : {1, 2, 4, 8, 16})
    if (const COLORREF* palette = settings.DefaultPalette(bpp)) sink = sink + palette[0];
  ::unlink(path.c_str());
  return 0;
}
