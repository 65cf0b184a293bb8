/*
 * Converts sprites built in memory and compares the resulting DIBs byte for byte with expected
 * ones. TestSprite::Build makes the sprite block, SpriteToDIB turns it into a global memory block,
 * Take copies and frees that block, and DibHead plus hand-written rows give the bytes to match.
 * Further tests look at the palette table alone and at the pair of handles from SpriteToIcon. The
 * default palettes come from the shared SpriteSettings, so the fixture loads RO.INI before each
 * test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_settings.h"
#include "riscos/spindrel/tests/test_sprites.h"
#include "riscos/spindrel/tests/test_surface.h"

namespace {
// Our RO.INI's desktop palettes, as COLORREFs (0x00BBGGRR).
const std::vector<uint32_t> kPal2 = {0xFFFFFF, 0x000000};
const std::vector<uint32_t> kWimp16 = {0xFFFFFF, 0xDDDDDD, 0xBBBBBB, 0x999999, 0x777777, 0x555555,
                                       0x333333, 0x000000, 0x994400, 0x00EEEE, 0x00CC00, 0x0000DD,
                                       0xBBEEEE, 0x008855, 0x00BBFF, 0xFFBB00};

// The 256-colour default: bits 0-1 tint, 2 red, 3 blue, 4 red, 5 green, 6 green, 7 blue.
std::vector<uint32_t> Default256() {
  std::vector<uint32_t> p;
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t t = i & 3;
    // Each channel is a 4-bit level made of two colour bits above the shared tint, and times 17
    // spreads 0-15 over 0-255. For i = 0x83 the tint is 3, so red and green are 3 * 17 = 0x33 and
    // blue is (8 + 3) * 17 = 0xBB.
    uint32_t r = ((i >> 4 & 1) << 3 | (i >> 2 & 1) << 2 | t) * 17;
    uint32_t g = ((i >> 6 & 1) << 3 | (i >> 5 & 1) << 2 | t) * 17;
    uint32_t b = ((i >> 7 & 1) << 3 | (i >> 3 & 1) << 2 | t) * 17;
    p.push_back(r | g << 8 | b << 16);
  }
  return p;
}

// The colour table expected of a mask DIB: black except for the last entry, so a fully set mask
// pixel shows white. n must be at least 1, since back() needs an element.
std::vector<uint32_t> MaskTable(int n) {
  std::vector<uint32_t> t(n, 0);
  t.back() = 0xFFFFFF;
  return t;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Takes ownership of the handle and frees it after copying. A null handle gives an empty vector,
// which fails the comparison with a nonempty image instead of crashing. GlobalSize sets the
// length, so surplus bytes in the block would also show up as a difference.
std::vector<uint8_t> Take(HGLOBAL h) {
  std::vector<uint8_t> out;
  if (!h) return out;
  const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
  out.assign(p, p + GlobalSize(h));
  GlobalUnlock(h);
  GlobalFree(h);
  return out;
}

class SpriteToDibTest : public ::testing::Test {
 protected:
  void SetUp() override { SpriteSettings::Instance().Load(RoIniPath()); }
};

struct DibCase {
  const char* name;
  TestSprite sprite;
  std::vector<uint8_t> image;
  std::vector<uint8_t> mask;
};

// Sprite pixels are listed top row first, while the expected DIB rows run bottom row first, with
// the leftmost pixel in the high bits and padding to 4 bytes. In the 1 bpp case the lower row
// 0,1,1 packs to binary 011 and gives 0x60, then the upper row 1,0,1 gives 0xA0. At 4 bpp the
// lower row 0,7,11 gives 0x07, 0xB0.
std::vector<DibCase> Cases() {
  std::vector<uint32_t> own4 = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
  std::vector<uint32_t> pal4 = own4;
  pal4.resize(16, 0);
  // A colour found nowhere in the default palette, so any use of the sprite's own 16 entries would
  // break the 8 bpp comparison.
  std::vector<uint32_t> sixteen(16, 0x010203);
  return {
      // mode 0: 1 bpp, the default 2-colour palette
      {"1bpp",
       {0, 1, 3, 2, 0, {1, 0, 1, 0, 1, 1}, {1, 1, 0, 0, 1, 1}, {}},
       Concat(DibHead(3, 2, 1, kPal2, 8), {0x60, 0, 0, 0, 0xA0, 0, 0, 0}),
       Concat(DibHead(3, 2, 1, MaskTable(2), 8), {0x60, 0, 0, 0, 0xC0, 0, 0, 0})},
      // mode 8: 2 bpp with its own 4 colours widens to 4 bpp with 12 black entries
      {"2bpp",
       {8, 2, 3, 2, 0, {0, 1, 2, 3, 2, 1}, {3, 0, 3, 0, 3, 3}, own4},
       Concat(DibHead(3, 2, 4, pal4, 8), {0x32, 0x10, 0, 0, 0x01, 0x20, 0, 0}),
       Concat(DibHead(3, 2, 4, MaskTable(16), 8), {0x0F, 0xF0, 0, 0, 0xF0, 0xF0, 0, 0})},
      // mode 12: 4 bpp, the Wimp's 16 colours
      {"4bpp",
       {12, 4, 3, 2, 0, {1, 8, 15, 0, 7, 11}, {15, 15, 0, 0, 15, 0}, {}},
       Concat(DibHead(3, 2, 4, kWimp16, 8), {0x07, 0xB0, 0, 0, 0x18, 0xF0, 0, 0}),
       Concat(DibHead(3, 2, 4, MaskTable(16), 8), {0x0F, 0x00, 0, 0, 0xFF, 0x00, 0, 0})},
      // the same pixels with rows starting 8 bits into their first word
      {"4bpp first bit 8",
       {12, 4, 3, 2, 8, {1, 8, 15, 0, 7, 11}, {15, 15, 0, 0, 15, 0}, {}},
       Concat(DibHead(3, 2, 4, kWimp16, 8), {0x07, 0xB0, 0, 0, 0x18, 0xF0, 0, 0}),
       Concat(DibHead(3, 2, 4, MaskTable(16), 8), {0x0F, 0x00, 0, 0, 0xFF, 0x00, 0, 0})},
      // mode 15: 8 bpp whose 16-entry palette gives way to the default 256 colours
      {"8bpp",
       {15, 8, 3, 2, 0, {0, 0x10, 0xFF, 3, 4, 5}, {0xFF, 0, 0xFF, 0, 0xFF, 0}, sixteen},
       Concat(DibHead(3, 2, 8, Default256(), 8), {3, 4, 5, 0, 0, 0x10, 0xFF, 0}),
       Concat(DibHead(3, 2, 8, MaskTable(256), 8), {0, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0})},
  };
}

TEST_F(SpriteToDibTest, ImageAndMaskBytesAreExactForEachDepth) {
  for (const DibCase& c : Cases()) {
    std::vector<uint8_t> sprite = c.sprite.Build();
    EXPECT_EQ(Take(SpriteToDIB(sprite.data(), nullptr, FALSE)), c.image) << c.name;
    EXPECT_EQ(Take(SpriteToDIB(sprite.data(), nullptr, TRUE)), c.mask) << c.name;
  }
}

TEST_F(SpriteToDibTest, EightBitSpriteWithSixtyFourColoursUsesTheDefaultPalette) {
  TestSprite t{28, 8, 1, 1, 0, {0x10}, {}, std::vector<uint32_t>(64, 0x0A0B0C)};
  std::vector<uint8_t> sprite = t.Build();
  int32_t count = 0;
  HGLOBAL table = SpriteBuildPaletteTable(sprite.data(), nullptr, &count, FALSE);
  ASSERT_NE(table, nullptr);
  // The count must be fatal when wrong, because the vector below reads 256 entries straight from
  // the block.
  ASSERT_EQ(count, 256);
  const COLORREF* c = static_cast<const COLORREF*>(GlobalLock(table));
  EXPECT_EQ(std::vector<uint32_t>(c, c + 256), Default256());
  GlobalUnlock(table);
  GlobalFree(table);
}

TEST_F(SpriteToDibTest, PaletteTableWithMaskIsBlackWithAWhiteLastEntry) {
  TestSprite t{12, 4, 1, 1, 0, {3}, {15}, {}};
  std::vector<uint8_t> sprite = t.Build();
  int32_t count = 0;
  HGLOBAL table = SpriteBuildPaletteTable(sprite.data(), nullptr, &count, TRUE);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(count, 16);
  const COLORREF* c = static_cast<const COLORREF*>(GlobalLock(table));
  EXPECT_EQ(std::vector<uint32_t>(c, c + 16), MaskTable(16));
  GlobalUnlock(table);
  GlobalFree(table);
}

TEST_F(SpriteToDibTest, SpriteWithoutMaskGivesAnImageAndNoMask) {
  TestSprite t{12, 4, 2, 2, 0, {1, 2, 3, 4}, {}, {}};
  std::vector<uint8_t> sprite = t.Build();
  // Slot 0 receives the image and slot 1 the mask; the test owns what comes back and frees the
  // image itself.
  HGLOBAL pair[2] = {nullptr, nullptr};
  TestSurface surface(4, 4);
  ASSERT_TRUE(SpriteToIcon(sprite.data(), surface.dc(), pair));
  EXPECT_NE(pair[0], nullptr);
  EXPECT_EQ(pair[1], nullptr);
  GlobalFree(pair[0]);
}
}  // namespace
