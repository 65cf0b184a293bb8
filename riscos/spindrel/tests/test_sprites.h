/*
 * Builds the input and the expected output of the sprite tests. TestSprite::Build lays out a
 * complete sprite block from plain pixel, mask and palette lists, while DibHead produces the
 * headers and colour table that a converted DIB should start with, leaving the rows to the test.
 * RoIniPath locates the INI file that supplies the modes and default palettes.
 */
#pragma once
// Sprites and DIB bytes built in code for the tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Tests fill this by position in braces, so reordering the fields would silently change their
// sprites.
struct TestSprite {
  int32_t mode = 0;
  int32_t bpp = 1;  // the depth the mode has in our RO.INI
  int32_t width = 1;
  int32_t rows = 1;
  int32_t first_bit = 0;
  std::vector<uint32_t> pixels;   // rows x width, top row first
  std::vector<uint32_t> mask;     // empty: no mask
  std::vector<uint32_t> palette;  // COLORREFs; each becomes a pair of colour words

  std::vector<uint8_t> Build() const {
    // A row counts the unused bits before its first pixel too. Three 4 bpp pixels from bit 8 need
    // 20 bits: one word, with last bit 19.
    int32_t bits = first_bit + width * bpp;
    int32_t words = (bits + 31) / 32;
    int32_t last_bit = bits - 1 - 32 * (words - 1);
    int32_t plane = words * 4 * rows;
    int32_t image = 44 + 8 * static_cast<int32_t>(palette.size());
    // Without a mask both offsets are equal, and the block ends after the one plane.
    int32_t mask_at = mask.empty() ? image : image + plane;
    int32_t size = mask_at + plane;
    std::vector<uint8_t> s(size, 0);
    auto put = [&](int at, int32_t v) { std::memcpy(s.data() + at, &v, 4); };
    put(0, size);
    std::memcpy(s.data() + 4, "test", 4);
    put(16, words - 1);
    put(20, rows - 1);
    put(24, first_bit);
    put(28, last_bit);
    put(32, image);
    put(36, mask_at);
    put(40, mode);
    for (size_t i = 0; i < palette.size(); ++i) {
      // Shifting moves a COLORREF into the upper three bytes: 0x123456 becomes 0x12345600.
      put(44 + 8 * static_cast<int>(i), static_cast<int32_t>(palette[i] << 8));
      put(48 + 8 * static_cast<int>(i), static_cast<int32_t>(palette[i] << 8));
    }
    // Pixels run from the low bit of each byte upwards. At 4 bpp from bit 0, a value of 8 at x = 1
    // sets bit 4 + 3 = 7, so byte 0 gains 0x80. Only set bits are written, which relies on the
    // zeroed block.
    auto plane_put = [&](int32_t base, const std::vector<uint32_t>& values) {
      for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x) {
          int64_t bit = first_bit + int64_t{x} * bpp;
          uint32_t v = values[size_t(y) * width + x];
          for (int32_t b = 0; b < bpp; ++b)
            if (v >> b & 1) {
              int64_t at = base + int64_t{y} * words * 4 + (bit + b) / 8;
              s[size_t(at)] |= static_cast<uint8_t>(1u << ((bit + b) % 8));
            }
        }
    };
    plane_put(image, pixels);
    if (!mask.empty()) plane_put(mask_at, mask);
    return s;
  }
};

inline void PutWord(std::vector<uint8_t>& v, int32_t w) {
  for (int i = 0; i < 4; ++i)
    v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
}

// The file header and info header SpriteToDIB writes, then the colour table as RGBQUADs.
inline std::vector<uint8_t> DibHead(int32_t width, int32_t rows, int32_t depth,
                                    const std::vector<uint32_t>& colours, int32_t image_bytes,
                                    int32_t colours_used = 0) {
  std::vector<uint8_t> v = {'B', 'M'};
  // 14 bytes of file header and 40 of info header precede the colours, so a 2-colour image starts
  // at 62.
  int32_t offset = 54 + 4 * static_cast<int32_t>(colours.size());
  PutWord(v, offset + image_bytes);
  PutWord(v, 0);
  PutWord(v, offset);
  PutWord(v, 40);
  PutWord(v, width);
  PutWord(v, rows);
  v.push_back(1);
  v.push_back(0);
  v.push_back(static_cast<uint8_t>(depth));
  v.push_back(0);
  PutWord(v, 0);
  PutWord(v, image_bytes);
  PutWord(v, 0);
  PutWord(v, 0);
  PutWord(v, colours_used);
  PutWord(v, 0);
  for (uint32_t c : colours) {
    // An RGBQUAD stores blue first, the reverse of the COLORREF's byte order.
    v.push_back(static_cast<uint8_t>(c >> 16));
    v.push_back(static_cast<uint8_t>(c >> 8));
    v.push_back(static_cast<uint8_t>(c));
    v.push_back(0);
  }
  return v;
}

inline std::string RoIniPath() {
  const char* src = std::getenv("KORVANE_SOURCE_DIR");
  return std::string(src ? src : "../../..") + "/riscos/spindrel/RO.INI";
}
