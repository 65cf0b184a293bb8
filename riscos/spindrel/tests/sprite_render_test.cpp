/*
 * Draws small hand-made sprites onto memory surfaces and compares single device pixels with the
 * colours worked out by hand. A shared table of cases supplies pixels, masks and expected colours,
 * and one helper checks any drawing that puts a sprite at (10, 10) four times its size. Sprites go
 * through the upright and the rotated path, and icon pairs and DIBs through their own entry
 * points, whose y axis runs the other way. The last test leaves drawing aside and reads and writes
 * pixels in the sprite's bytes. The fixture loads the mode settings before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_settings.h"
#include "riscos/spindrel/tests/test_sprites.h"
#include "riscos/spindrel/tests/test_surface.h"

namespace {
constexpr COLORREF kBackground = 0xFF00FF;

class SpriteRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { SpriteSettings::Instance().Load(RoIniPath()); }
};

struct RenderCase {
  const char* name;
  TestSprite sprite;
  std::vector<COLORREF> colours;  // what each pixel shows; kBackground where masked
};

// Other tests take entry 2, the masked 4bpp sprite, by its index, so new cases belong at the end.
// The last entry has the same pixels without a mask: value 15 at (2, 0) shows as 0xFFBB00 there
// and as background in entry 2.
std::vector<RenderCase> DepthCases() {
  std::vector<uint32_t> own4 = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
  return {
      {"1bpp",
       {0, 1, 3, 2, 0, {1, 0, 1, 0, 1, 1}, {1, 1, 0, 0, 1, 1}, {}},
       {0x000000, 0xFFFFFF, kBackground, kBackground, 0x000000, 0x000000}},
      {"2bpp",
       {8, 2, 3, 2, 0, {0, 1, 2, 3, 2, 1}, {3, 0, 3, 0, 3, 3}, own4},
       {0x0000FF, kBackground, 0xFF0000, kBackground, 0xFF0000, 0x00FF00}},
      {"4bpp",
       {12, 4, 3, 2, 0, {1, 8, 15, 0, 7, 11}, {15, 15, 0, 0, 15, 0}, {}},
       {0xDDDDDD, 0x994400, kBackground, kBackground, 0x000000, kBackground}},
      {"8bpp",
       {28, 8, 3, 2, 0, {0, 0x10, 0xFF, 3, 4, 5}, {0xFF, 0, 0xFF, 0, 0xFF, 0}, {}},
       {0x000000, kBackground, 0xFFFFFF, kBackground, 0x000044, kBackground}},
      {"4bpp no mask",
       {12, 4, 3, 2, 0, {1, 8, 15, 0, 7, 11}, {}, {}},
       {0xDDDDDD, 0x994400, 0xFFBB00, 0xFFFFFF, 0x000000, 0x0000DD}},
  };
}

// Each sprite pixel drawn 4 x 4 from (10, 10): its centre shows its colour.
void ExpectScaledBy4(const TestSurface& s, const RenderCase& c, const char* how) {
  // Source column x covers device columns 10 + 4x to 13 + 4x, so 12 + 4x lies well inside it:
  // column 2 covers 18 to 21 and is read at 20.
  for (int32_t y = 0; y < c.sprite.rows; ++y)
    for (int32_t x = 0; x < c.sprite.width; ++x)
      EXPECT_EQ(s.At(12 + 4 * x, 12 + 4 * y), c.colours[size_t(y) * c.sprite.width + x])
          << c.name << " " << how << " pixel " << x << "," << y;
  EXPECT_EQ(s.At(9, 9), kBackground) << c.name;
  EXPECT_EQ(s.At(10 + 4 * c.sprite.width, 10 + 4 * c.sprite.rows), kBackground) << c.name;
}

TEST_F(SpriteRenderTest, ScaledSpritesShowTheirColoursAndLetTheMaskThrough) {
  const DrawTransform m{0x40000, 0, 0, 0x40000, 10 << 8, 10 << 8};
  for (const RenderCase& c : DepthCases()) {
    std::vector<uint8_t> sprite = c.sprite.Build();
    TestSurface screen(40, 40, kBackground);
    EXPECT_TRUE(SpriteRenderTransformed(sprite.data(), screen.dc(), &m)) << c.name;
    ExpectScaledBy4(screen, c, "screen");
    // Devices that cannot blit get one rectangle a pixel.
    TestSurface printer(40, 40, kBackground, DT_RASPRINTER);
    EXPECT_TRUE(SpriteRenderTransformed(sprite.data(), printer.dc(), &m)) << c.name;
    ExpectScaledBy4(printer, c, "printer");
  }
}

TEST_F(SpriteRenderTest, RotationByNinetyDegreesPutsTheLeastCornerAtThePosition) {
  const RenderCase c = DepthCases()[2];  // 3 x 2, masked
  std::vector<uint8_t> sprite = c.sprite.Build();
  TestSurface s(40, 40, kBackground);
  // (x, y) -> (-y, x): the drawn bitmap is 2 wide and 3 tall.
  const DrawTransform m{0, 0x10000, -0x10000, 0, 20 << 8, 20 << 8};
  EXPECT_TRUE(SpriteRenderTransformed(sprite.data(), s.dc(), &m));
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 2; ++i) {
      // The inverse of the matrix takes (x, y) to (y, -x), and the least corner is at x = -2. The
      // centre of device pixel (i, j) is x = i - 1.5, y = j + 0.5, so u = j and v = floor(1.5 - i)
      // = 1 - i.
      int32_t u = j, v = 1 - i;
      EXPECT_EQ(s.At(20 + i, 20 + j), c.colours[size_t(v) * 3 + u]) << i << "," << j;
    }
  EXPECT_EQ(s.At(22, 20), kBackground);
  EXPECT_EQ(s.At(20, 23), kBackground);
  // This pixel would be painted if the sprite's origin, not the least corner of the turned bitmap,
  // sat at the matrix position.
  EXPECT_EQ(s.At(19, 20), kBackground);

  HGLOBAL pair[2] = {nullptr, nullptr};
  ASSERT_TRUE(SpriteToTransformedIcon(sprite.data(), s.dc(), &m, pair));
  BITMAPINFOHEADER info;
  std::memcpy(&info, static_cast<const uint8_t*>(GlobalLock(pair[0])) + 14, sizeof info);
  EXPECT_EQ(info.biWidth, 2);
  EXPECT_EQ(info.biHeight, 3);
  GlobalUnlock(pair[0]);
  GlobalFree(pair[0]);
  GlobalFree(pair[1]);
}

TEST_F(SpriteRenderTest, HugeRotatedScaleDrawsOnlyWhatTheDeviceShows) {
  TestSprite t{12, 4, 2, 2, 0, {7, 7, 7, 7}, {}, {}};
  std::vector<uint8_t> sprite = t.Build();
  TestSurface s(16, 16, kBackground);
  // 45 degrees at a scale of 23000: the whole bitmap would be 65536 pixels square. Its
  // centre, (32768, 32768) from its least corner, goes to (8, 8).
  const DrawTransform m{0x3FFFFFFF, 0x3FFFFFFF,        -0x3FFFFFFF,
                        0x3FFFFFFF, (8 - 32768) * 256, (8 - 32768) * 256};
  // The drawing starts at 8 - 32768 = -32760, so the clip box leaves columns and rows 32760 to
  // 32775 of the bitmap. Just that 16 x 16 window is allocated and sampled.
  EXPECT_TRUE(SpriteRenderTransformed(sprite.data(), s.dc(), &m));
  EXPECT_EQ(s.At(8, 8), 0x000000u);
}

TEST_F(SpriteRenderTest, DibAndIconPairDrawUpFromTheMatrixPosition) {
  const RenderCase c = DepthCases()[2];
  std::vector<uint8_t> sprite = c.sprite.Build();
  TestSurface s(40, 40, kBackground);
  HGLOBAL pair[2] = {nullptr, nullptr};
  ASSERT_TRUE(SpriteToIcon(sprite.data(), s.dc(), pair));
  // A DIB's matrix frame has y up: with d = -4 it rises 8 pixels above f.
  const DrawTransform m{0x40000, 0, 0, -0x40000, 10 << 8, 18 << 8};
  // The top edge comes out as 18 + 2 * -4 = 10, and the blit then gets -d = 4, so the picture
  // stands upright at (10, 10) as the helper expects.
  EXPECT_TRUE(IconRenderTransformed(pair, s.dc(), &m));
  ExpectScaledBy4(s, c, "icon");

  TestSurface plain(40, 40, kBackground);
  const void* dib = GlobalLock(pair[0]);
  EXPECT_TRUE(BmpRenderTransformed(dib, plain.dc(), &m));
  GlobalUnlock(pair[0]);
  EXPECT_EQ(plain.At(12 + 8, 12), 0xFFBB00u);  // hidden by the mask in the pair, shown here

  TestSurface put(40, 40, kBackground);
  SpritePutIcon(pair, put.dc(), 10, 10);
  EXPECT_EQ(put.At(10, 10), 0xDDDDDDu);
  EXPECT_EQ(put.At(12, 10), kBackground);
  EXPECT_EQ(put.At(11, 11), 0x000000u);
  GlobalFree(pair[0]);
  GlobalFree(pair[1]);
}

TEST_F(SpriteRenderTest, PixelsReadAndWriteInsideTheSpriteOnly) {
  TestSprite t{12, 4, 3, 2, 0, {1, 8, 15, 0, 7, 11}, {}, {}};
  std::vector<uint8_t> sprite = t.Build();
  EXPECT_EQ(SpriteGetBits(sprite.data(), 2, 0, 4, 1, FALSE), 15);
  EXPECT_EQ(SpriteGetPixel(sprite.data(), 1, 0, nullptr, nullptr, 0), 0x994400u);
  SpriteSetBits(sprite.data(), 1, 1, 4, 1, FALSE, 9);
  EXPECT_EQ(SpriteGetBits(sprite.data(), 1, 1, 4, 1, FALSE), 9);
  // At 4 bits a pixel, (0, 1) shares a byte with the pixel just written, so this catches a write
  // that spills into its neighbour.
  EXPECT_EQ(SpriteGetBits(sprite.data(), 0, 1, 4, 1, FALSE), 0);
  // Rows or columns past the sprite's own size are never touched.
  std::vector<uint8_t> before = sprite;
  SpriteSetBits(sprite.data(), 0, 2, 4, 1, FALSE, 5);
  // Three 4-bit pixels fit in one 32-bit word, which has room for eight, so column 8 is the first
  // beyond the row's storage.
  SpriteSetBits(sprite.data(), 8, 0, 4, 1, FALSE, 5);
  // The position is inside the sprite this time; a depth of 3 in place of its 4 has to leave the
  // bytes alone.
  SpriteSetBits(sprite.data(), 0, 0, 3, 1, FALSE, 5);
  EXPECT_EQ(sprite, before);
  EXPECT_EQ(SpriteGetBits(sprite.data(), 0, 100000, 4, 1, FALSE), 0);
  EXPECT_EQ(SpriteGetBits(nullptr, 0, 0, 4, 1, FALSE), 0);
}
}  // namespace
