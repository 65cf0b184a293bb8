/*
 * Runs the sprite converters and renderers over real sprite files, then over one good sprite whose
 * header is damaged a word at a time. The first test walks a folder, cuts each file into single
 * sprites by their size words, and lets SpriteBPP of the mode decide whether a sprite has to draw
 * or be refused. The second expects refusal from the same calls and from several more. Both lean
 * on the fixture, which loads the mode settings before each test.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_settings.h"
#include "riscos/spindrel/tests/test_sprites.h"
#include "riscos/spindrel/tests/test_surface.h"

namespace {
int32_t Word(const std::vector<uint8_t>& v, size_t at) {
  int32_t w;
  std::memcpy(&w, v.data() + at, 4);
  return w;
}
void SetWord(std::vector<uint8_t>& v, size_t at, int32_t w) {
  std::memcpy(v.data() + at, &w, 4);
}

std::string SpriteFolder() {
  const char* data = std::getenv("KORVANE_TESTDATA");
  return std::string(data ? data : "../../../testdata") + "/riscos/sprite";
}

class SpriteFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { SpriteSettings::Instance().Load(RoIniPath()); }
};

// Every sprite of every file in the test data: each is handed over in a buffer of exactly
// its own size, so any read past it is caught. Sprites of modes our RO.INI lists convert and
// draw; new-format and unknown modes are refused.
TEST_F(SpriteFilesTest, EverySpriteFileIsReadAndDrawnOrRefused) {
  DIR* dir = opendir(SpriteFolder().c_str());
  ASSERT_NE(dir, nullptr) << SpriteFolder();
  int files = 0, drawn = 0, refused = 0;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    // The length test comes first so that size() - 4 cannot wrap; it also drops the folder's own
    // dot entries.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".ff9") continue;
    std::ifstream in(SpriteFolder() + "/" + name, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(file.size(), 12u) << name;
    ++files;
    int32_t count = Word(file, 0);
    size_t at = static_cast<size_t>(Word(file, 4) - 4);  // the area's size word is not stored
    for (int32_t i = 0; i < count; ++i) {
      ASSERT_LE(at + 4, file.size()) << name;
      int32_t size = Word(file, at);
      ASSERT_GE(size, 44) << name;
      ASSERT_LE(at + size, file.size()) << name;
      std::vector<uint8_t> sprite(file.begin() + at, file.begin() + at + size);
      at += size;
      int32_t mode = Word(sprite, 40);
      int32_t bpp = SpriteBPP(mode);
      bool known = bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8;
      std::string what = name + " sprite " + std::to_string(i);

      HGLOBAL dib = SpriteToDIB(sprite.data(), nullptr, FALSE);
      TestSurface s(64, 64);
      const DrawTransform m{0x10000, 0, 0, 0x10000, 0, 0};
      // 46341 / 65536 is about 0.7071, the sine and cosine of 45 degrees. With b and c nonzero the
      // sprite is resampled, while m takes the stretched blit.
      const DrawTransform turn{46341, 46341, -46341, 46341, 32 << 8, 0};
      BOOL plain = SpriteRenderTransformed(sprite.data(), s.dc(), &m);
      BOOL turned = SpriteRenderTransformed(sprite.data(), s.dc(), &turn);
      if (known) {
        ASSERT_NE(dib, nullptr) << what;
        BITMAPINFOHEADER info;
        // The info header follows a 14-byte file header, so its 32-bit fields may be unaligned and
        // are copied out.
        std::memcpy(&info, static_cast<const uint8_t*>(GlobalLock(dib)) + 14, sizeof info);
        GlobalUnlock(dib);
        // A row is stored as its words less one, with the first and last bit used. Values 0, 0 and
        // 11 give 0 * 32 + 11 - 0 + 1 = 12 bits, which is 3 pixels at 4 bits each.
        int32_t bits = Word(sprite, 16) * 32 + Word(sprite, 28) - Word(sprite, 24) + 1;
        EXPECT_EQ(info.biWidth, bits / bpp) << what;
        EXPECT_EQ(info.biHeight, Word(sprite, 20) + 1) << what;
        EXPECT_TRUE(plain) << what;
        EXPECT_TRUE(turned) << what;
        ++drawn;
      } else {
        EXPECT_EQ(dib, nullptr) << what;
        EXPECT_FALSE(plain) << what;
        EXPECT_FALSE(turned) << what;
        ++refused;
      }
      GlobalFree(dib);
    }
  }
  closedir(dir);
  EXPECT_EQ(files, 23);
  EXPECT_GT(drawn, 300);
  EXPECT_GT(refused, 150);  // new-format sprites, modes 67 and 100
}

// A good sprite with one header field spoilt at a time; each is refused by every entry point.
TEST_F(SpriteFilesTest, MalformedHeadersAreRefusedWithoutReadingOutside) {
  TestSprite t{12, 4, 3, 2, 0, {1, 8, 15, 0, 7, 11}, {15, 15, 0, 0, 15, 0}, {}};
  const std::vector<uint8_t> good = t.Build();
  struct Case {
    const char* what;
    // Byte offset of the header word to replace. The word at 20 holds the rows less one, so 2
    // there claims three rows of a two-row sprite.
    size_t at;
    int32_t value;
  };
  const Case cases[] = {
      {"size below the header", 0, 40},        {"negative width", 16, -1},
      {"huge width", 16, 0x7FFFFFFF},          {"negative height", 20, -5},
      {"height past the sprite", 20, 2},       {"huge height", 20, 0x7FFFFFFE},
      {"first bit past the word", 24, 32},     {"negative last bit", 28, -1},
      {"last bit before first bit", 24, 20},   {"image offset inside the header", 32, 40},
      {"image offset past the end", 32, 1000}, {"image offset near overflow", 32, 0x7FFFFFF0},
      {"mask offset past the end", 36, 64},    {"negative mask offset", 36, -8},
  };
  TestSurface s(16, 16);
  const DrawTransform m{0x10000, 0, 0, 0x10000, 0, 0};
  // SpriteRenderTransformed checks the geometry before it chooses between blit and resampling, so
  // both matrices have to end in the same refusal.
  const DrawTransform turn{0, 0x10000, -0x10000, 0, 8 << 8, 0};
  for (const Case& c : cases) {
    std::vector<uint8_t> sprite = good;
    SetWord(sprite, c.at, c.value);
    EXPECT_EQ(SpriteToDIB(sprite.data(), nullptr, FALSE), nullptr) << c.what;
    EXPECT_EQ(SpriteToDIB(sprite.data(), nullptr, TRUE), nullptr) << c.what;
    EXPECT_EQ(SpriteBuildPaletteTable(sprite.data(), nullptr, nullptr, FALSE), nullptr) << c.what;
    EXPECT_EQ(SpriteGetPixel(sprite.data(), 2, 1, nullptr, nullptr, 0), 0u) << c.what;
    HGLOBAL pair[2];
    EXPECT_FALSE(SpriteToIcon(sprite.data(), s.dc(), pair)) << c.what;
    EXPECT_FALSE(SpriteToTransformedIcon(sprite.data(), s.dc(), &turn, pair)) << c.what;
    EXPECT_FALSE(SpriteRenderTransformed(sprite.data(), s.dc(), &m)) << c.what;
    EXPECT_FALSE(SpriteRenderTransformed(sprite.data(), s.dc(), &turn)) << c.what;
    // No result is tested here; the call just has to return.
    SpritePut(s.dc(), sprite.data(), 0, 0);
  }
}
}  // namespace
