// Quillon's bitmap objects in a render pass: sprites, transformed sprites and DIBs drawn
// through Draw_RenderDiag onto image surfaces, and the outlines of sprite objects.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "riscos/quillon/quillon.h"
#include "riscos/spindrel/tests/test_sprites.h"
#include "riscos/spindrel/tests/test_surface.h"

namespace {
constexpr COLORREF kBackground = 0xFF00FF;

void Append(std::vector<uint8_t>& v, int32_t w) {
  PutWord(v, w);
}

// A diagram of the given objects, with a header box that holds them all.
class Diagram {
 public:
  explicit Diagram(const std::vector<std::vector<uint8_t>>& objects) {
    std::vector<uint8_t> bytes = {'D', 'r', 'a', 'w'};
    Append(bytes, 201);
    Append(bytes, 0);
    bytes.insert(bytes.end(), 12, ' ');
    for (int32_t w : {-(1 << 24), -(1 << 24), 1 << 24, 1 << 24}) Append(bytes, w);
    for (const auto& o : objects) bytes.insert(bytes.end(), o.begin(), o.end());
    Load(bytes);
  }
  explicit Diagram(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    Load(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  }
  ~Diagram() { GlobalFree(d_.handle); }
  DrawDiag* get() { return &d_; }

 private:
  void Load(const std::vector<uint8_t>& bytes) {
    d_.handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
    if (!bytes.empty())
      std::memcpy(GlobalLock(d_.handle), bytes.data(), bytes.size());
    else
      GlobalLock(d_.handle);
    GlobalUnlock(d_.handle);
    d_.size = static_cast<int32_t>(bytes.size());
  }
  DrawDiag d_{};
};

// Type 5: the sprite stretched over its box (draw units).
std::vector<uint8_t> SpriteObject(const std::vector<uint8_t>& sprite, DrawBox box) {
  std::vector<uint8_t> o;
  Append(o, kDrawSprite);
  Append(o, static_cast<int32_t>(24 + sprite.size()));
  for (int32_t w : {box.x0, box.y0, box.x1, box.y1}) Append(o, w);
  o.insert(o.end(), sprite.begin(), sprite.end());
  return o;
}

std::vector<uint8_t> TransformedSpriteObject(const std::vector<uint8_t>& sprite, DrawBox box,
                                             const DrawTransform& m) {
  std::vector<uint8_t> o;
  Append(o, kDrawTransformedSprite);
  Append(o, static_cast<int32_t>(48 + sprite.size()));
  for (int32_t w : {box.x0, box.y0, box.x1, box.y1}) Append(o, w);
  for (int32_t w : {m.a, m.b, m.c, m.d, m.e, m.f}) Append(o, w);
  o.insert(o.end(), sprite.begin(), sprite.end());
  return o;
}

// A 2 x 2 24-bit DIB: bottom row blue, green; top row red, white.
std::vector<uint8_t> DibObject(DrawBox box) {
  std::vector<uint8_t> o;
  Append(o, kDrawDib);
  Append(o, 24 + 40 + 16);
  for (int32_t w : {box.x0, box.y0, box.x1, box.y1}) Append(o, w);
  for (int32_t w : {40, 2, 2}) Append(o, w);
  Append(o, 0x00180001);  // one plane, 24 bits
  for (int i = 0; i < 6; ++i) Append(o, 0);
  const uint8_t rows[16] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  o.insert(o.end(), rows, rows + 16);
  return o;
}

// One OS unit (256 draw units) to one pixel; y = 0 at the bottom of a 64-pixel surface.
const DrawTransform kView{0x10000, 0, 0, -0x10000, 0, 64 << 8};
const int32_t kClip[4] = {0, 0, 64, 64};

// Draw units of the device pixel (x, y) corner.
int32_t DX(int32_t x) {
  return x * 256;
}
int32_t DY(int32_t y) {
  return (64 - y) * 256;
}

class DrawSpriteObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Quillon_IsBound());
    Draw_SetColourMapping(1, 0);
  }
  BOOL Render(Diagram& d, TestSurface& s) {
    DrawError error{};
    return Draw_RenderDiag(d.get(), s.dc(), kClip, &kView, &error);
  }
};

TestSprite Masked4bpp() {
  return {12, 4, 3, 2, 0, {1, 8, 15, 0, 7, 11}, {15, 15, 0, 0, 15, 0}, {}};
}
const COLORREF kMasked4bpp[6] = {0xDDDDDD,    0x994400, kBackground,
                                 kBackground, 0x000000, kBackground};

TEST_F(DrawSpriteObjectsTest, SpritesOfEachDepthFillTheirBoxesAndKeepTheirMasks) {
  struct Case {
    const char* name;
    TestSprite sprite;
    COLORREF colours[6];
  };
  const Case cases[] = {
      {"1bpp",
       {0, 1, 3, 2, 0, {1, 0, 1, 0, 1, 1}, {1, 1, 0, 0, 1, 1}, {}},
       {0x000000, 0xFFFFFF, kBackground, kBackground, 0x000000, 0x000000}},
      {"2bpp",
       {8,
        2,
        3,
        2,
        0,
        {0, 1, 2, 3, 2, 1},
        {3, 0, 3, 0, 3, 3},
        {0x0000FF, 0x00FF00, 0xFF0000, 0x123456}},
       {0x0000FF, kBackground, 0xFF0000, kBackground, 0xFF0000, 0x00FF00}},
      {"4bpp",
       Masked4bpp(),
       {kMasked4bpp[0], kMasked4bpp[1], kMasked4bpp[2], kMasked4bpp[3], kMasked4bpp[4],
        kMasked4bpp[5]}},
      {"8bpp",
       {28, 8, 3, 2, 0, {0, 0x10, 0xFF, 3, 4, 5}, {0xFF, 0, 0xFF, 0, 0xFF, 0}, {}},
       {0x000000, kBackground, 0xFFFFFF, kBackground, 0x000044, kBackground}},
  };
  for (const Case& c : cases) {
    // Each pixel 4 x 4 from (10, 10).
    Diagram d({SpriteObject(c.sprite.Build(), {DX(10), DY(18), DX(22), DY(10)})});
    TestSurface s(64, 64, kBackground);
    ASSERT_TRUE(Render(d, s)) << c.name;
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x)
        EXPECT_EQ(s.At(12 + 4 * x, 12 + 4 * y), c.colours[3 * y + x])
            << c.name << " " << x << "," << y;
    EXPECT_EQ(s.At(9, 12), kBackground) << c.name;
    EXPECT_EQ(s.At(22, 12), kBackground) << c.name;
  }
}

TEST_F(DrawSpriteObjectsTest, TransformedSpriteIsScaledByItsModeAndPlacedByItsMatrix) {
  // Mode 27 pixels are 2 x 2 OS units; the matrix doubles them and moves the sprite.
  TestSprite t = Masked4bpp();
  t.mode = 27;
  const DrawTransform m{0x20000, 0, 0, 0x20000, DX(10), DY(18)};
  Diagram d({TransformedSpriteObject(t.Build(), {DX(10), DY(18), DX(22), DY(10)}, m)});
  TestSurface s(64, 64, kBackground);
  ASSERT_TRUE(Render(d, s));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      EXPECT_EQ(s.At(12 + 4 * x, 12 + 4 * y), kMasked4bpp[3 * y + x]) << x << "," << y;
}

TEST_F(DrawSpriteObjectsTest, RotatedTransformedSpriteStaysInsideItsBox) {
  TestSprite t{27, 4, 4, 4, 0, std::vector<uint32_t>(16, 11), {}, {}};  // all red
  // A quarter turn: 4 x 4 pixels of 2 OS units, turned about the origin, moved to (30, 30).
  const DrawTransform m{0, 0x10000, -0x10000, 0, DX(30), DY(30)};
  std::vector<uint8_t> object = TransformedSpriteObject(t.Build(), {0, 0, 0, 0}, m);
  Diagram d({object});
  ASSERT_TRUE(Draw_SetSpriteBbox(d.get(), 40));
  int32_t corners[8] = {};
  Draw_GetSpriteSlab(d.get(), 40, corners);
  EXPECT_EQ(corners[0], DX(30));  // (0, 0) stays at the matrix position
  EXPECT_EQ(corners[2], DX(30));  // (W, 0) turned up
  EXPECT_EQ(corners[3], DY(30) + 8 * 256);
  TestSurface s(64, 64, kBackground);
  ASSERT_TRUE(Render(d, s));
  // The box runs from x 22 to 30 and from y 22 to 30 on the device.
  EXPECT_EQ(s.At(26, 26), 0x0000DDu);
  EXPECT_EQ(s.At(23, 23), 0x0000DDu);
  EXPECT_EQ(s.At(29, 29), 0x0000DDu);
  EXPECT_EQ(s.At(31, 26), kBackground);
  EXPECT_EQ(s.At(26, 31), kBackground);
  EXPECT_EQ(s.At(21, 26), kBackground);
}

TEST_F(DrawSpriteObjectsTest, DibObjectIsStretchedOverItsBox) {
  Diagram d({DibObject({DX(20), DY(40), DX(40), DY(20)})});
  TestSurface s(64, 64, kBackground);
  ASSERT_TRUE(Render(d, s));
  EXPECT_EQ(s.At(25, 25), 0x0000FFu);  // top left: red
  EXPECT_EQ(s.At(35, 25), 0xFFFFFFu);
  EXPECT_EQ(s.At(25, 35), 0xFF0000u);  // bottom left: blue
  EXPECT_EQ(s.At(35, 35), 0x00FF00u);
  EXPECT_EQ(s.At(19, 25), kBackground);
  EXPECT_EQ(s.At(41, 35), kBackground);
}

TEST_F(DrawSpriteObjectsTest, UnknownModeEndsTheRenderAfterWhatCameBefore) {
  TestSprite bad = Masked4bpp();
  bad.mode = 100;
  Diagram d({DibObject({DX(20), DY(40), DX(40), DY(20)}),
             SpriteObject(bad.Build(), {DX(0), DY(8), DX(12), DY(0)}),
             SpriteObject(Masked4bpp().Build(), {DX(44), DY(52), DX(56), DY(44)})});
  TestSurface s(64, 64, kBackground);
  EXPECT_FALSE(Render(d, s));
  EXPECT_EQ(s.At(25, 25), 0x0000FFu);    // the DIB before it was drawn
  EXPECT_EQ(s.At(46, 46), kBackground);  // the sprite after it was not
}

TEST_F(DrawSpriteObjectsTest, SpriteLongerThanItsObjectIsRefusedAndAnOverlongDibSkipped) {
  std::vector<uint8_t> sprite = Masked4bpp().Build();
  std::vector<uint8_t> object = SpriteObject(sprite, {DX(10), DY(18), DX(22), DY(10)});
  int32_t longer = static_cast<int32_t>(sprite.size()) + 64;
  std::memcpy(object.data() + 24, &longer, 4);
  Diagram d({object});
  TestSurface s(64, 64, kBackground);
  EXPECT_FALSE(Render(d, s));
  EXPECT_EQ(s.At(12, 12), kBackground);
  std::vector<uint8_t> dib = DibObject({DX(20), DY(40), DX(40), DY(20)});
  std::memcpy(dib.data() + 24 + 8, "\x40\0\0\0", 4);  // 64 rows in a 2-row object
  // A bitmap that does not fit is passed over; the sprite after it is still drawn.
  Diagram bad_dib({dib, SpriteObject(sprite, {DX(10), DY(18), DX(22), DY(10)})});
  EXPECT_TRUE(Render(bad_dib, s));
  EXPECT_EQ(s.At(25, 25), kBackground);
  EXPECT_EQ(s.At(12, 12), 0xDDDDDDu);
}

std::string TestData(const std::string& folder) {
  const char* data = std::getenv("KORVANE_TESTDATA");
  return std::string(data ? data : "../../../testdata") + "/riscos/" + folder;
}

// Every sprite of the sprite files, wrapped in a sprite object: known modes draw, the rest
// end the render.
TEST_F(DrawSpriteObjectsTest, EverySpriteOfTheTestFilesRendersOrIsRefused) {
  DIR* dir = opendir(TestData("sprite").c_str());
  ASSERT_NE(dir, nullptr);
  int drawn = 0, refused = 0;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() < 4 || name.substr(name.size() - 4) != ".ff9") continue;
    std::ifstream in(TestData("sprite") + "/" + name, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    int32_t count = DrawGetWord(file.data()), at = DrawGetWord(file.data() + 4) - 4;
    for (int32_t i = 0; i < count; ++i) {
      int32_t size = DrawGetWord(file.data() + at);
      std::vector<uint8_t> sprite(file.begin() + at, file.begin() + at + size);
      at += size;
      sprite.resize((sprite.size() + 3) & ~size_t{3}, 0);
      int32_t mode = DrawGetWord(sprite.data() + 40);
      bool known = mode >= 0 && mode <= 53;  // the modes our RO.INI lists
      Diagram d({SpriteObject(sprite, {DX(0), DY(64), DX(64), DY(0)})});
      TestSurface s(64, 64, kBackground);
      EXPECT_EQ(Render(d, s), known ? TRUE : FALSE) << name << " sprite " << i;
      known ? ++drawn : ++refused;
    }
  }
  closedir(dir);
  EXPECT_GT(drawn, 300);
  EXPECT_GT(refused, 150);
}

// The Draw files with sprites draw them; BadMode's mode-255 sprite ends its render; the
// malformed files are refused or survived, never read past.
TEST_F(DrawSpriteObjectsTest, TestDiagramsWithSpritesAndMalformedOnesAreSurvived) {
  struct Case {
    const char* file;
    int expected;  // 1 TRUE, 0 FALSE, -1 either
  };
  const Case cases[] = {
      {"draw/"
       "TimothyEBaldwin_RISC_OS_Linux_Source_RiscOS__Sources__Apps__Draw__Test__Trfmsprite.aff",
       1},
      {"draw/"
       "TimothyEBaldwin_RISC_OS_Linux_Source_RiscOS__Sources__Printing__PDumpers__Test__CompSpr."
       "aff",
       1},
      {"draw/"
       "TimothyEBaldwin_RISC_OS_Linux_Source_RiscOS__Sources__Video__Render__DrawFile__TestFiles__"
       "BadMode.aff",
       0},
      {"malformed/BadFile.aff", -1},
      {"malformed/BadFontNo.aff", -1},
      {"malformed/Illegal.aff", -1},
      {"malformed/NotDraw.aff", -1},
      {"malformed/SizeNought.aff", -1},
      {"malformed/Version.aff", -1},
  };
  for (const Case& c : cases) {
    Diagram d(TestData("") + c.file);
    // The whole diagram in view: its own box mapped onto the surface.
    TestSurface s(128, 128, kBackground);
    const DrawTransform view{0x800, 0, 0, -0x800, 0, 128 << 8};
    const int32_t clip[4] = {0, 0, 128, 128};
    DrawError error{};
    BOOL ok = Draw_RenderDiag(d.get(), s.dc(), clip, &view, &error);
    if (c.expected >= 0) {
      EXPECT_EQ(ok, c.expected) << c.file;
    }
    if (c.expected == 1) {
      int painted = 0;
      for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) painted += s.At(x, y) != kBackground;
      EXPECT_GT(painted, 20) << c.file;
    }
  }
}

// Without RO.INI no mode is known, so a render stops with FALSE at its first sprite. Run in
// a fresh process whose program folder has no RO.INI in it.
TEST(DrawSpriteObjectsNoIniTest, RenderAnswersFalseAtTheFirstSprite) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char folder[] = "/tmp/spindrel_no_ini_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string saved = std::getenv("KORVANE_PROGRAM_DIR") ? std::getenv("KORVANE_PROGRAM_DIR") : "";
  setenv("KORVANE_PROGRAM_DIR", folder, 1);
  EXPECT_EXIT(
      {
        Diagram d({DibObject({DX(20), DY(40), DX(40), DY(20)}),
                   SpriteObject(Masked4bpp().Build(), {DX(0), DY(8), DX(12), DY(0)})});
        TestSurface s(64, 64, kBackground);
        DrawError error{};
        BOOL ok = Draw_RenderDiag(d.get(), s.dc(), kClip, &kView, &error);
        std::_Exit(ok == FALSE && s.At(25, 25) == 0x0000FF && s.At(2, 58) == kBackground ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  setenv("KORVANE_PROGRAM_DIR", saved.c_str(), 1);
  rmdir(folder);
}
}  // namespace
