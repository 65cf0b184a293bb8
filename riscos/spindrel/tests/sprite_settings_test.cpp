/*
 * Checks what the sprite lookups answer after an INI file is loaded into the one SpriteSettings
 * instance. A test loads either the RO.INI of the source tree, a small INI written to a temporary
 * file, or a path that does not exist, then asks for depths, eigen values, default palettes or a
 * conversion. Because that instance outlives a test, the fixture loads RO.INI again afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_settings.h"
#include "riscos/spindrel/tests/test_sprites.h"

namespace {
class SpriteSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Loading comes first so that no later test in the process sees the table of a temporary INI.
    SpriteSettings::Instance().Load(RoIniPath());
    for (const std::string& f : files_) std::remove(f.c_str());
  }
  std::string WriteIni(const std::string& text) {
    // mkstemp overwrites the six X's in place, so this must be a writable array, not a pointer to
    // a literal.
    char name[] = "/tmp/spindrel_ini_XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(name) << text;
    files_.push_back(name);
    return name;
  }
  std::vector<std::string> files_;
};

TEST_F(SpriteSettingsTest, OurRoIniListsTheScreenModes) {
  SpriteSettings::Instance().Load(RoIniPath());
  struct Case {
    int32_t mode, bpp, xeig, yeig;
  };
  const Case cases[] = {{0, 1, 1, 2},  {1, 2, 2, 2},  {2, 4, 3, 2},  {8, 2, 1, 2},  {12, 4, 1, 2},
                        {13, 8, 2, 2}, {15, 8, 1, 2}, {18, 1, 1, 1}, {20, 4, 1, 1}, {21, 8, 1, 1},
                        {27, 4, 1, 1}, {28, 8, 1, 1}, {31, 4, 1, 1}, {47, 8, 2, 1}, {49, 8, 2, 1}};
  for (const Case& c : cases) {
    int32_t xeig = -1, yeig = -1;
    EXPECT_EQ(SpriteBPP(c.mode), c.bpp) << c.mode;
    EXPECT_TRUE(Sprite_ModeEigenValues(c.mode, &xeig, &yeig)) << c.mode;
    EXPECT_EQ(xeig, c.xeig) << c.mode;
    EXPECT_EQ(yeig, c.yeig) << c.mode;
  }
  for (int32_t mode = 0; mode <= 49; ++mode) EXPECT_NE(SpriteBPP(mode), 0) << mode;
  EXPECT_EQ(SpriteBPP(100), 0);
  EXPECT_FALSE(Sprite_ModeEigenValues(67, nullptr, nullptr));
}

TEST_F(SpriteSettingsTest, OurRoIniHoldsTheDesktopPalettes) {
  SpriteSettings::Instance().Load(RoIniPath());
  COLORREF* p = nullptr;
  Sprite_DefPal2(&p);
  EXPECT_EQ(p[0], 0xFFFFFFu);
  EXPECT_EQ(p[1], 0u);
  Sprite_DefPal4(&p);
  EXPECT_EQ(p[1], 0xBBBBBBu);
  EXPECT_EQ(p[2], 0x777777u);
  EXPECT_EQ(p[15], 0u);
  Sprite_DefPal16(&p);
  EXPECT_EQ(p[8], 0x994400u);   // dark blue
  EXPECT_EQ(p[11], 0x0000DDu);  // red
  Sprite_DefPal256(&p);
  // Index 0x10 sets only the upper red bit: 8 * 17 = 0x88 in the low byte of the COLORREF.
  EXPECT_EQ(p[0x10], 0x000088u);  // red bit 3 alone
  EXPECT_EQ(p[0x83], 0xBB3333u);  // blue bit 3 with tint 3
  EXPECT_EQ(p[255], 0xFFFFFFu);
}

TEST_F(SpriteSettingsTest, ModeTableStopsAtTheFirstMissingRow) {
  // nModes promises three rows but row 3 is absent, so two modes count. Row 2 reads as mode 9 with
  // 4 bpp.
  SpriteSettings::Instance().Load(WriteIni("[ModeBPP]\r\nnModes=3\r\n1=0,1,1,2\r\n2=9,4,2,2\r\n"));
  EXPECT_EQ(SpriteSettings::Instance().ModeCount(), 2u);
  EXPECT_EQ(SpriteBPP(9), 4);
}

TEST_F(SpriteSettingsTest, MissingPaletteKeysAreBlack) {
  SpriteSettings::Instance().Load(WriteIni("[4bppPalette]\n0=255,128,1\n2=1,2,3\n"));
  COLORREF* p = nullptr;
  Sprite_DefPal16(&p);
  // The INI lists red, green, blue; a COLORREF keeps red lowest, so 255,128,1 becomes 0x0180FF.
  EXPECT_EQ(p[0], 0x0180FFu);
  EXPECT_EQ(p[1], 0u);
  EXPECT_EQ(p[2], 0x030201u);
}

TEST_F(SpriteSettingsTest, WithoutRoIniNoModeIsKnownAndNoSpriteConverts) {
  SpriteSettings::Instance().Load("/nonexistent/RO.INI");
  EXPECT_EQ(SpriteSettings::Instance().ModeCount(), 0u);
  EXPECT_EQ(SpriteBPP(0), 0);
  TestSprite t{12, 4, 2, 1, 0, {1, 2}, {}, {}};
  std::vector<uint8_t> sprite = t.Build();
  EXPECT_EQ(SpriteToDIB(sprite.data(), nullptr, FALSE), nullptr);
  EXPECT_EQ(SpriteBuildPaletteTable(sprite.data(), nullptr, nullptr, FALSE), nullptr);
}
}  // namespace
