/*
 * Runs the DrawObj entry points on small diagrams built in memory and checks the results as raw
 * words at fixed byte offsets. The diagram header takes the first 40 bytes, with its box at 24 to
 * 39; a path, text, sprite or group starts with its type, its size in bytes and, from byte 8, its
 * box. A test adds objects through DrawObj_Add, calls the setters or transforms on them and reads
 * the block back. Because a call can resize or shift objects, later offsets are worked out from
 * the size words or taken from the list the call updated. Several refused calls are also compared
 * with a copy of the bytes taken beforehand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "riscos/marrowick/marrowick.h"
#include "riscos/marrowick/tests/test_diagrams.h"

namespace {
class MarrowickTest : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps the test body from running, so a failed binding shows up as
  // this one clear failure instead of many misleading ones.
  void SetUp() override { ASSERT_TRUE(Marrowick_IsBound()); }
};

TEST_F(MarrowickTest, NewDiagPadsTheCreatorWithSpacesAndHasTheEmptyBox) {
  TestDiag d("abc");
  std::vector<uint8_t> b = d.Bytes();
  ASSERT_EQ(b.size(), 40u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "Draw");
  EXPECT_EQ(d.Word(4), 201);
  EXPECT_EQ(d.Word(8), 0);
  // The creator field is 12 bytes with no terminator: three letters leave nine spaces, and the
  // longer name below is cut after its twelfth character.
  EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 24), "abc         ");
  EXPECT_EQ(d.Word(24), kDrawEmptyLow);
  EXPECT_EQ(d.Word(36), kDrawEmptyHigh);
  TestDiag long_name("a creator name longer than twelve");
  std::vector<uint8_t> l = long_name.Bytes();
  EXPECT_EQ(std::string(l.begin() + 12, l.begin() + 24), "a creator na");
}

TEST_F(MarrowickTest, AddInsertsAtTheRightPlaceAndWidensOnlyWhenAsked) {
  TestDiag d;
  std::vector<uint8_t> a = SquarePath(0, 0, 1000), b = SquarePath(5000, 5000, 1000);
  // For DrawObj_Add, -2 appends after the last object and -1 inserts before the first, straight
  // after the 40-byte header.
  ASSERT_TRUE(DrawObj_Add(d.get(), -2, a.data(), FALSE));
  EXPECT_EQ(d.Word(24), kDrawEmptyLow);  // not widened
  ASSERT_TRUE(DrawObj_Add(d.get(), -1, b.data(), TRUE));
  EXPECT_EQ(d.Word(48), 5000);  // b now first, its box at 40 + 8
  // Only b has widened the header, so its low x is 5000; had a counted as well, it would be 0.
  EXPECT_EQ(d.Word(24), 5000);
  // As a lookup, -2 gives the start of the last object, not the end of the diagram. That is a,
  // pushed along by the size of b.
  EXPECT_EQ(DrawObj_Offset(d.get(), -2), 40 + static_cast<int32_t>(b.size()));
  EXPECT_EQ(DrawObj_Offset(d.get(), -1), 40);

  std::vector<uint8_t> before = d.Bytes();
  std::vector<uint8_t> tiny(8, 0);
  // A size word of 4 is smaller than the type and size words themselves, so no valid object can
  // have it.
  Put(tiny, 4, 4);
  EXPECT_FALSE(DrawObj_Add(d.get(), -2, tiny.data(), TRUE));
  EXPECT_EQ(d.Bytes(), before);

  ASSERT_TRUE(DrawObj_Delete(d.get(), 40, static_cast<int32_t>(b.size()), TRUE));
  EXPECT_EQ(d.get()->size, 40 + static_cast<int32_t>(a.size()));
  EXPECT_EQ(d.Word(24), 0);  // rebound to the remaining square
  EXPECT_EQ(d.Word(32), 1000);
}

TEST_F(MarrowickTest, RebindGroupTakesTheUnionOfItsChildrenAtAnyDepth) {
  TestDiag d;
  // The helper gives both groups an empty, inverted box. The 1000 expected below can only come
  // from the inner group's square, 900 + 100, so the rebind has to descend through that group.
  int32_t g = d.Add(Group({SquarePath(0, 0, 100), Group({SquarePath(900, 900, 100)})}));
  ASSERT_TRUE(DrawObj_RebindGroup(d.get(), g));
  int32_t box[4];
  ASSERT_TRUE(DrawObj_GetBbox(d.get(), g, box));
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[2], 1000);
  EXPECT_EQ(box[3], 1000);
  EXPECT_EQ(DrawObj_FindNthObject(d.get(), kDrawGroup, 1), g);
  // The count starts at 1 and covers top-level objects only: the nested group is not found, and 0
  // can stand for no match because the header lies there.
  EXPECT_EQ(DrawObj_FindNthObject(d.get(), kDrawGroup, 2), 0);
}

TEST_F(MarrowickTest, RegisterFontCreatesBothTablesFontTableFirstOnce) {
  TestDiag d;
  d.Add(SquarePath(0, 0, 100));
  LOGFONTA font = SansFont();
  int32_t growth = -1;
  ASSERT_EQ(DrawObj_RegisterFont(d.get(), &font, &growth), 1);
  // The Windows font table alone takes 76 bytes, so growth above that shows that the font table
  // was counted too.
  EXPECT_GT(growth, 76);
  EXPECT_EQ(d.Word(40), kDrawFontTable);
  int32_t t0 = d.Word(44);
  EXPECT_EQ(t0 % 4, 0);
  EXPECT_EQ(d.Word(40 + t0), kDrawWinFontTable);
  EXPECT_EQ(d.Word(40 + t0 + 4), 76);
  EXPECT_EQ(d.Word(40 + t0 + 76), kDrawPath);
  std::vector<uint8_t> b = d.Bytes();
  EXPECT_EQ(b[48], 1);
  std::string name = reinterpret_cast<const char*>(b.data() + 49);
  EXPECT_FALSE(name.empty());
  // The font table is an 8-byte header, then a number byte, the name and its zero byte, rounded up
  // to a multiple of 4. A name of 15 characters would give 25 bytes, stored as 28.
  EXPECT_EQ(t0, static_cast<int32_t>((8 + 1 + name.size() + 1 + 3) & ~size_t{3}));

  std::vector<uint8_t> before = d.Bytes();
  // An equal entry is found again, so the same number comes back and neither table changes.
  EXPECT_EQ(DrawObj_RegisterFont(d.get(), &font, &growth), 1);
  EXPECT_EQ(growth, 0);
  EXPECT_EQ(d.Bytes(), before);

  LOGFONTA bold = font;
  bold.lfWeight = 700;
  EXPECT_EQ(DrawObj_RegisterFont(d.get(), &bold, &growth), 2);
  // A Windows entry, and the second name after the first in the font table.
  b = d.Bytes();
  // The first name starts at 49 and its zero byte is at 49 + size, so the second number follows at
  // + 1 and the second name at + 2.
  std::string second = reinterpret_cast<const char*>(b.data() + 49 + name.size() + 2);
  EXPECT_EQ(b[49 + name.size() + 1], 2);
  EXPECT_FALSE(second.empty());
  EXPECT_EQ(d.Word(44),
            static_cast<int32_t>((8 + 2 * 2 + name.size() + second.size() + 3) & ~size_t{3}));
  // Growth is the sum over both tables: 52 bytes for one more Windows entry, plus whatever the
  // padded font table gained.
  EXPECT_EQ(growth, 52 + d.Word(44) - t0);
}

TEST_F(MarrowickTest, RegisterFontWithOnlyAFontTableRegistersNothing) {
  TestDiag d;
  std::vector<uint8_t> t0(16, 0);
  Put(t0, 0, kDrawFontTable);
  Put(t0, 4, 16);
  // The number byte and seven letters fill the 8 bytes after the header exactly, which makes up
  // the declared size of 16.
  std::memcpy(t0.data() + 8, "\1Trinity", 8);
  d.Add(t0);
  std::vector<uint8_t> before = d.Bytes();
  LOGFONTA font = SansFont();
  int32_t growth = -1;
  EXPECT_EQ(DrawObj_RegisterFont(d.get(), &font, &growth), 0);
  EXPECT_EQ(growth, 0);
  EXPECT_EQ(d.Bytes(), before);
}

TEST_F(MarrowickTest, RotatedTextBecomesTransformedTextScaledTextStaysPlain) {
  TestDiag d;
  int32_t at = d.Add(TextObject("Hello", 0, 6400, 6400, 10000, 10000));
  int32_t size = d.Word(at + 4);
  // In 16.16 this is a quarter turn anticlockwise, taking (x, y) to (-y, x), so the base line
  // start (10000, 10000) ends at (-10000, 10000).
  const DrawTransform turn{0, 0x10000, -0x10000, 0, 0, 0};
  int32_t growth = 0;
  ASSERT_TRUE(DrawObj_Transform(d.get(), at, &turn, &growth));
  // The transformed form puts 28 more bytes after the box, a 24-byte matrix and one further word,
  // so each later field moves by 28: the base line start from 44 to 72 and the string from 52 to
  // 80.
  EXPECT_EQ(growth, 28);
  EXPECT_EQ(d.Word(at), kDrawTransformedText);
  EXPECT_EQ(d.Word(at + 4), size + 28);
  EXPECT_EQ(d.get()->size, 40 + size + 28);
  EXPECT_EQ(d.Word(at + 24), 0);  // the matrix is the rotation
  EXPECT_EQ(d.Word(at + 28), 0x10000);
  EXPECT_EQ(d.Word(at + 72), -10000);  // base line start rotated
  EXPECT_EQ(d.Word(at + 76), 10000);
  std::vector<uint8_t> b = d.Bytes();
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + at + 80), "Hello");

  TestDiag s;
  int32_t t = s.Add(TextObject("Hi", 0, 6400, 3200, 0, 0));
  const DrawTransform twice{0x20000, 0, 0, 0x20000, 0, 0};
  ASSERT_TRUE(DrawObj_Transform(s.get(), t, &twice, &growth));
  // The variable still held 28 from the first diagram, so 0 shows that the call writes growth even
  // when nothing grows.
  EXPECT_EQ(growth, 0);
  EXPECT_EQ(s.Word(t), kDrawText);
  EXPECT_EQ(s.Word(t + 36), 12800);
  EXPECT_EQ(s.Word(t + 40), 6400);
}

TEST_F(MarrowickTest, RotatingADibFailsAndLeavesItAlone) {
  TestDiag d;
  // The parts are the 24-byte object header, a 40-byte bitmap header, 8 bytes of colours and one
  // 4-byte row.
  std::vector<uint8_t> dib(24 + 40 + 8 + 4, 0);
  Put(dib, 0, kDrawDib);
  Put(dib, 4, static_cast<int32_t>(dib.size()));
  Put(dib, 16, 4000);
  Put(dib, 20, 4000);
  Put(dib, 24, 40);
  Put(dib, 28, 1);
  Put(dib, 32, 1);
  dib[38] = 1;
  dib[40] = 1;
  int32_t at = d.Add(dib);
  std::vector<uint8_t> before = d.Bytes();
  const DrawTransform turn{0, 0x10000, -0x10000, 0, 0, 0};
  int32_t growth = 0;
  EXPECT_FALSE(DrawObj_Transform(d.get(), at, &turn, &growth));
  EXPECT_EQ(d.Bytes(), before);
}

TEST_F(MarrowickTest, TransformingAGroupGrowsItByItsChildren) {
  TestDiag d;
  int32_t g = d.Add(Group({TextObject("A", 0, 6400, 6400, 0, 0), SquarePath(0, 0, 100),
                           TextObject("B", 0, 6400, 6400, 0, 0)}));
  int32_t size = d.Word(g + 4);
  // The shear adds half of y to x, which plain text cannot express. Each of the two texts grows by
  // 28 and the path by nothing, hence 56, and the group's own size word has to follow.
  const DrawTransform shear{0x10000, 0, 0x8000, 0x10000, 0, 0};
  int32_t growth = 0;
  ASSERT_TRUE(DrawObj_Transform(d.get(), g, &shear, &growth));
  EXPECT_EQ(growth, 56);
  EXPECT_EQ(d.Word(g + 4), size + 56);
  EXPECT_EQ(d.Word(g + 36), kDrawTransformedText);
}

TEST_F(MarrowickTest, AppendedTextsTakeTheDestinationsFontNumbers) {
  LOGFONTA font = SansFont();
  TestDiag dest, src;
  // The destination lists the face under number 3, after two others.
  LOGFONTA a = font, b = font;
  a.lfWeight = 700;
  b.lfItalic = 1;
  ASSERT_EQ(DrawObj_RegisterFont(dest.get(), &a, nullptr), 1);
  ASSERT_EQ(DrawObj_RegisterFont(dest.get(), &b, nullptr), 2);
  ASSERT_EQ(DrawObj_RegisterFont(dest.get(), &font, nullptr), 3);
  ASSERT_EQ(DrawObj_RegisterFont(src.get(), &font, nullptr), 1);
  src.Add(Group({TextObject("y", 1, 6400, 6400, 0, 0)}));
  src.Add(TextObject("x", 1, 6400, 6400, 0, 0));
  int32_t first = 0;
  ASSERT_TRUE(DrawObj_AppendDiag(dest.get(), src.get(), nullptr, &first));
  // The source begins with its font tables, yet the first appended object is the group, so the
  // tables are not carried over as objects.
  EXPECT_EQ(dest.Word(first), kDrawGroup);
  // The group header is 36 bytes and a text keeps its font number in the low byte of the word at
  // 32.
  EXPECT_EQ(dest.Word(first + 36 + 32) & 0xFF, 3);  // texts inside groups too
  int32_t plain = first + dest.Word(first + 4);
  EXPECT_EQ(dest.Word(plain), kDrawText);
  EXPECT_EQ(dest.Word(plain + 32) & 0xFF, 3);
  // A one-letter text takes 52 + 4 = 56 bytes, so this offset is the start of the last object in
  // the source.
  EXPECT_EQ(src.Word(src.get()->size - 56 + 32) & 0xFF, 1);  // the source is unchanged
  TestDiag empty;
  EXPECT_FALSE(DrawObj_AppendDiag(dest.get(), empty.get(), nullptr, nullptr));
}

TEST_F(MarrowickTest, PathPatternsChangeSizesOfThePathItsGroupsAndLaterOffsets) {
  TestDiag d;
  int32_t g = d.Add(Group({SquarePath(0, 0, 100)}));
  int32_t p = d.Add(SquarePath(0, 0, 100));
  int32_t size = d.get()->size;
  std::vector<uint8_t> before = d.Bytes();
  int32_t none_list[] = {p, 0};
  ASSERT_TRUE(DrawObj_SetPathPattern(d.get(), none_list, nullptr));
  EXPECT_EQ(d.get()->size, size);  // only the box may change
  std::vector<uint8_t> after = d.Bytes();
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 40, after.begin() + 48),
            std::vector<uint8_t>(before.begin() + 40, before.begin() + 48));

  // The words are the start offset, the number of lengths and the lengths themselves, 16 bytes in
  // all for each dashed path.
  const int32_t pattern[] = {0, 2, 300, 400};
  int32_t list[] = {g, p, 0};
  ASSERT_TRUE(DrawObj_SetPathPattern(d.get(), list, pattern));
  EXPECT_EQ(d.get()->size, size + 32);
  // The path inside the group grew first, so the second path starts 16 bytes later and the call
  // rewrote its list entry.
  EXPECT_EQ(list[1], p + 16);
  EXPECT_EQ(d.Word(g + 4), 36 + 96 + 16);
  EXPECT_EQ(d.Word(g + 36 + 36) & kDrawStyleDashed, static_cast<int32_t>(kDrawStyleDashed));
  EXPECT_EQ(d.Word(list[1] + 44), 2);
  EXPECT_EQ(d.Word(list[1] + 52), 400);
  // The pattern sits between the style word at 36 and the path elements: start at 40, count at 44,
  // lengths at 48 and 52, elements from 56.
  EXPECT_EQ(d.Word(list[1] + 56), kDrawPathMove);
  int32_t back[] = {g, list[1], 0};
  ASSERT_TRUE(DrawObj_SetPathPattern(d.get(), back, nullptr));
  EXPECT_EQ(d.get()->size, size);
  EXPECT_EQ(back[1], p);
}

TEST_F(MarrowickTest, SetOptionsInsertsAtTheStartWhenThereAreNone) {
  TestDiag d;
  d.Add(SquarePath(0, 0, 100));
  // The type and size words are left zero here; the checks below find them filled in by the
  // setter.
  uint8_t options[kDrawOptionsSize] = {};
  options[30] = 7;
  ASSERT_TRUE(DrawObj_SetOptions(d.get(), options));
  EXPECT_EQ(d.Word(40), kDrawOptions);
  EXPECT_EQ(d.Word(44), kDrawOptionsSize);
  EXPECT_EQ(d.Word(40 + kDrawOptionsSize), kDrawPath);
  uint8_t read[kDrawOptionsSize];
  ASSERT_TRUE(DrawObj_GetOptions(d.get(), read));
  EXPECT_EQ(read[30], 7);
  options[30] = 9;
  ASSERT_TRUE(DrawObj_SetOptions(d.get(), options));
  // The second call replaces the existing options object, so the diagram still holds one of them
  // and the 96-byte path.
  EXPECT_EQ(d.get()->size, 40 + kDrawOptionsSize + 96);
  ASSERT_TRUE(DrawObj_GetOptions(d.get(), read));
  EXPECT_EQ(read[30], 9);
}

TEST_F(MarrowickTest, StyleSettersReachPathsInsideGroupsAndLeaveOthersAlone) {
  TestDiag d;
  int32_t g = d.Add(Group({SquarePath(0, 0, 1000), TextObject("A", 0, 6400, 6400, 0, 0)}));
  int32_t list[] = {g, 0};
  ASSERT_TRUE(DrawObj_SetOutlineColour(d.get(), list, 0x0000FF, FALSE));
  ASSERT_TRUE(DrawObj_SetFillColour(d.get(), list, 0, TRUE));
  ASSERT_TRUE(DrawObj_SetPathWidth(d.get(), list, 640));
  ASSERT_TRUE(DrawObj_SetPathJoin(d.get(), list, 1));
  ASSERT_TRUE(DrawObj_SetEndCap(d.get(), list, 3, 32, 48));
  ASSERT_TRUE(DrawObj_SetPathWindingRule(d.get(), list, TRUE));
  int32_t path = g + 36;
  // A COLORREF keeps red in its lowest byte while a Draw colour keeps it in the second, so
  // 0x0000FF becomes 0x0000FF00.
  EXPECT_EQ(static_cast<uint32_t>(d.Word(path + 28)), 0x0000FF00u);
  EXPECT_EQ(static_cast<uint32_t>(d.Word(path + 24)), kDrawNone);
  EXPECT_EQ(d.Word(path + 32), 640);
  // The style word packs join 1 in bits 0-1, end cap 3 in bits 2-3 (0x0C), even-odd winding as
  // 0x40, cap width 32 as 0x20 in bits 16-23 and cap length 48 as 0x30 in the top byte.
  EXPECT_EQ(static_cast<uint32_t>(d.Word(path + 36)), 0x30200000u | 0x40 | 0x0C | 0x01);
  EXPECT_LT(d.Word(path + 8), 0);  // the box grew by half the width
  int32_t text = path + d.Word(path + 4);
  EXPECT_EQ(d.Word(text + 24), 0);  // the text kept its colour
  ASSERT_TRUE(DrawObj_SetFontColour(d.get(), list, 0x00FF00, FALSE));
  EXPECT_EQ(static_cast<uint32_t>(d.Word(text + 24)), 0x00FF0000u);
}

TEST_F(MarrowickTest, AddDibWrapsThePackedBitmapSizedAtScreenResolution) {
  TestDiag d;
  HGLOBAL dib = GlobalAlloc(GHND, 40 + 8 + 96 * 12);  // 96 rows of 12 bytes
  uint8_t* p = static_cast<uint8_t*>(GlobalLock(dib));
  // These words cover the first 16 bytes of the bitmap header: its size, width, height, then one
  // plane and one bit per pixel sharing a word. GHND zeroed the rest.
  int32_t header[] = {40, 96, 96, 0x00010001};
  std::memcpy(p, header, sizeof header);
  GlobalUnlock(dib);
  int32_t box[4] = {};
  ASSERT_TRUE(DrawObj_AddDIB(d.get(), 0, dib, TRUE, box));
  EXPECT_EQ(box[2], 46080);  // 96 pixels at 96 dpi: one inch
  EXPECT_EQ(d.Word(40), kDrawDib);
  EXPECT_EQ(d.Word(44), 24 + 40 + 8 + 96 * 12);
  EXPECT_EQ(d.Word(32), 46080);
  // A header that claims more rows than the block holds is refused.
  p = static_cast<uint8_t*>(GlobalLock(dib));
  // 960 rows of 12 bytes need 11520 bytes where 1152 were allocated. The block is still the
  // caller's after the successful add, so it can be changed here and freed below.
  header[2] = 960;
  std::memcpy(p, header, sizeof header);
  GlobalUnlock(dib);
  EXPECT_FALSE(DrawObj_AddDIB(d.get(), 0, dib, TRUE, nullptr));
  GlobalFree(dib);
}
}  // namespace

namespace {
// A 4 x 2 sprite of mode 12 (4 bits per pixel) in a sprite object over the box.
std::vector<uint8_t> SpriteObject(DrawBox box) {
  std::vector<uint8_t> o(24 + 44 + 8, 0);
  Put(o, 0, kDrawSprite);
  Put(o, 4, static_cast<int32_t>(o.size()));
  Put(o, 8, box.x0);
  Put(o, 12, box.y0);
  Put(o, 16, box.x1);
  Put(o, 20, box.y1);
  Put(o, 24, 44 + 8);
  Put(o, 24 + 16, 0);   // one word a row
  Put(o, 24 + 20, 1);   // two rows
  Put(o, 24 + 28, 15);  // last bit: 4 pixels
  Put(o, 24 + 32, 44);
  // Equal image and mask offsets mean that the sprite has no mask.
  Put(o, 24 + 36, 44);
  Put(o, 24 + 40, 12);
  return o;
}

TEST_F(MarrowickTest, RotatedSpriteBecomesATransformedSpriteBoundByItsOutline) {
  TestDiag d;
  // Mode 12 pixels are 2 x 4 OS units: the sprite is 8 x 8 OS units, 2048 draw units square.
  int32_t at = d.Add(SpriteObject({1000, 1000, 3048, 3048}));
  const DrawTransform turn{0, 0x10000, -0x10000, 0, 0, 0};
  int32_t growth = 0;
  ASSERT_TRUE(DrawObj_Transform(d.get(), at, &turn, &growth));
  // Only the 24-byte matrix is inserted, ahead of the sprite data.
  EXPECT_EQ(growth, 24);
  EXPECT_EQ(d.Word(at), kDrawTransformedSprite);
  EXPECT_EQ(d.Word(at + 4), 24 + 44 + 8 + 24);
  EXPECT_EQ(d.Word(at + 24), 0);  // the rotation
  EXPECT_EQ(d.Word(at + 28), 0x10000);
  EXPECT_EQ(d.Word(at + 40), -1000);  // the box's corner, turned
  EXPECT_EQ(d.Word(at + 44), 1000);
  int32_t box[4];
  ASSERT_TRUE(DrawObj_GetBbox(d.get(), at, box));
  // The top edge at y = 3048 turns into the left edge at x = -3048.
  EXPECT_EQ(box[0], -1000 - 2048);
  EXPECT_EQ(box[2], -1000);
  EXPECT_EQ(box[1], 1000);
  EXPECT_EQ(box[3], 1000 + 2048);

  TestDiag s;
  int32_t plain = s.Add(SpriteObject({1000, 1000, 3048, 3048}));
  const DrawTransform twice{0x20000, 0, 0, 0x20000, 0, 0};
  ASSERT_TRUE(DrawObj_Transform(s.get(), plain, &twice, &growth));
  EXPECT_EQ(growth, 0);
  EXPECT_EQ(s.Word(plain), kDrawSprite);
  EXPECT_EQ(s.Word(plain + 16), 6096);
}

TEST_F(MarrowickTest, TransformDiagMovesEveryObjectAndRebindsTheHeader) {
  TestDiag d;
  d.Add(TextObject("A", 0, 6400, 6400, 0, 0));
  d.Add(SquarePath(1000, 1000, 1000));
  const DrawTransform turn{0, 0x10000, -0x10000, 0, 0, 0};
  ASSERT_TRUE(DrawObj_TransformDiag(d.get(), &turn));
  EXPECT_EQ(d.Word(40), kDrawTransformedText);
  // The text has grown, so the path is found through the text's new size word.
  int32_t path = 40 + d.Word(44);
  EXPECT_EQ(d.Word(path), kDrawPath);
  EXPECT_EQ(d.Word(path + 44), -1000);  // the square's first point, turned
  EXPECT_EQ(d.Word(path + 48), 1000);
  // The square reaches y = 2000, which the turn maps to x = -2000.
  EXPECT_LE(d.Word(24), -2000);
}

TEST_F(MarrowickTest, SetFontRegistersTheFontAndMovesTheListPastTheNewTables) {
  TestDiag d;
  int32_t text = d.Add(TextObject("Hi", 0, 6400, 6400, 0, 0));
  LOGFONTA font = SansFont();
  int32_t list[] = {text, 0};
  ASSERT_TRUE(DrawObj_SetFont(d.get(), list, &font, 0, 0, 0));
  EXPECT_GT(list[0], text);
  EXPECT_EQ(d.Word(list[0]), kDrawText);
  EXPECT_EQ(d.Word(list[0] + 32) & 0xFF, 1);
  EXPECT_EQ(d.Word(40), kDrawFontTable);
  // A second face goes into the existing tables under number 2.
  LOGFONTA mono = font;
  std::strcpy(mono.lfFaceName, "Liberation Mono");
  // Face and pitch both differ from the registered entry, so this font needs a number of its own.
  mono.lfPitchAndFamily = 49;
  int32_t before = list[0], t0_before = d.Word(44);
  ASSERT_TRUE(DrawObj_SetFont(d.get(), list, &mono, 0, 0, 0));
  EXPECT_EQ(list[0], before + 52 + d.Word(44) - t0_before);
  EXPECT_EQ(d.Word(list[0]), kDrawText);
  EXPECT_EQ(d.Word(list[0] + 32) & 0xFF, 2);
}
}  // namespace
