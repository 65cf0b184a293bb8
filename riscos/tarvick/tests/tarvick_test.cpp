/*
 * Converts text objects in small diagrams and inspects the raw words that result. TestDiag holds
 * the diagram, the tests call the exported TxtPath functions on it, and Tags and Box read back
 * path elements and bounding boxes. The checks cover the kind of object produced, the reported
 * growth, the sizes and boxes of enclosing groups, and the offsets of objects that follow a
 * converted text. Glyph shapes depend on the installed font, so positions are mostly tested with
 * inequalities.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "riscos/marrowick/tests/test_diagrams.h"
#include "riscos/tarvick/tarvick.h"

namespace {
class TarvickTest : public ::testing::Test {
 protected:
  // Unbound, each conversion would do nothing, so a fatal check here gives one clear failure.
  void SetUp() override { ASSERT_TRUE(Tarvick_IsBound()); }
};

// Tags of a path object's elements, in order.
std::vector<int32_t> Tags(const std::vector<uint8_t>& b, int32_t at) {
  std::vector<int32_t> tags;
  int32_t size = DrawGetWord(b.data() + at + 4);
  // Elements begin after the 40-byte path header. A step is the 4-byte tag plus its points: 28
  // bytes for a Bezier, 12 for a move or line, 4 for a close.
  for (int32_t p = at + 40; p + 4 <= at + size;) {
    int32_t tag = DrawGetWord(b.data() + p);
    tags.push_back(tag);
    if (tag == kDrawPathEnd) break;
    p += 4 + (tag == kDrawPathBezier ? 24 : tag == kDrawPathClose ? 0 : 8);
  }
  return tags;
}

int Count(const std::vector<int32_t>& tags, int32_t tag) {
  int n = 0;
  for (int32_t t : tags) n += t == tag;
  return n;
}

DrawBox Box(const std::vector<uint8_t>& b, int32_t at) {
  DrawBox box;
  std::memcpy(&box, b.data() + at + 8, sizeof box);
  return box;
}

TEST_F(TarvickTest, LetterOBecomesOnePathWithTwoClosedSubpaths) {
  TestDiag d;
  int32_t at = d.Add(TextObject("O", 0, 12800, 12800, 10000, 10000));
  int32_t old = d.Word(at + 4);
  int32_t growth = 0;
  TxtPath_ConvertObj(d.get(), at, nullptr, &growth);
  std::vector<uint8_t> b = d.Bytes();
  ASSERT_EQ(d.Word(at), kDrawPath);
  EXPECT_EQ(growth, d.Word(at + 4) - old);
  // The text was the only object, so the diagram is its 40-byte header plus the new path.
  EXPECT_EQ(d.get()->size, 40 + d.Word(at + 4));
  std::vector<int32_t> tags = Tags(b, at);
  // The outer and inner contours of an O each give one move and one close.
  EXPECT_EQ(Count(tags, kDrawPathMove), 2);
  EXPECT_EQ(Count(tags, kDrawPathClose), 2);
  EXPECT_EQ(tags.back(), kDrawPathEnd);
  EXPECT_EQ(d.Word(at + 24), 0);  // filled in the text's colour
  EXPECT_EQ(static_cast<uint32_t>(d.Word(at + 28)), kDrawNone);
  DrawBox box = Box(b, at);
  EXPECT_GE(box.x0, 10000 - 1000);
  EXPECT_GE(box.y0, 10000 - 1000);  // an O sits on the base line
  EXPECT_GT(box.y1, 10000 + 5000);
}

TEST_F(TarvickTest, TwoLettersBecomeAGroupBoundByItsPaths) {
  TestDiag d;
  int32_t at = d.Add(TextObject("AB", 0, 12800, 12800, 0, 0));
  int32_t growth = 0;
  TxtPath_ConvertObj(d.get(), at, nullptr, &growth);
  std::vector<uint8_t> b = d.Bytes();
  ASSERT_EQ(d.Word(at), kDrawGroup);
  // Children start after the 36-byte group header, and each one's size word leads to the next.
  int32_t first = at + 36, second = first + d.Word(first + 4);
  EXPECT_EQ(d.Word(first), kDrawPath);
  EXPECT_EQ(d.Word(second), kDrawPath);
  EXPECT_EQ(d.Word(at + 4), 36 + d.Word(first + 4) + d.Word(second + 4));
  DrawBox g = Box(b, at), p1 = Box(b, first), p2 = Box(b, second);
  EXPECT_EQ(g.x0, std::min(p1.x0, p2.x0));
  EXPECT_EQ(g.x1, std::max(p1.x1, p2.x1));
  EXPECT_EQ(g.y1, std::max(p1.y1, p2.y1));
  EXPECT_LT(p1.x0, p2.x0);  // the pen moved on after A
}

TEST_F(TarvickTest, SpacesStayText) {
  TestDiag d;
  int32_t at = d.Add(TextObject("  ", 0, 12800, 12800, 0, 0));
  std::vector<uint8_t> before = d.Bytes();
  // Starting from -1 shows that the function stores a 0 even when nothing converts.
  int32_t growth = -1;
  TxtPath_ConvertObj(d.get(), at, nullptr, &growth);
  EXPECT_EQ(growth, 0);
  EXPECT_EQ(d.Bytes(), before);
}

TEST_F(TarvickTest, ConvertingADiagramMovesTheObjectsAfterEachText) {
  TestDiag d;
  d.Add(SquarePath(0, 0, 100));
  int32_t text = d.Add(TextObject("Hi", 0, 12800, 12800, 0, 0));
  d.Add(TextObject("I", 0, 12800, 12800, 0, 20000));
  d.Add(SquarePath(50000, 0, 100));
  ASSERT_TRUE(TxtPath_ConvertDiag(d.get(), nullptr));
  EXPECT_EQ(d.Word(text), kDrawGroup);
  int32_t next = text + d.Word(text + 4);
  EXPECT_EQ(d.Word(next), kDrawPath);  // "I" became one path too
  int32_t last = next + d.Word(next + 4);
  EXPECT_EQ(d.Word(last), kDrawPath);
  EXPECT_EQ(d.Word(last + 8), 50000);
  EXPECT_EQ(last + d.Word(last + 4), d.get()->size);
  // A diagram without objects makes the call return FALSE.
  TestDiag empty;
  EXPECT_FALSE(TxtPath_ConvertDiag(empty.get(), nullptr));
}

TEST_F(TarvickTest, RotatedTextGivesPathsRotatedAboutItsBaseLineStart) {
  TestDiag d;
  int32_t at = d.Add(TextObject("I", 0, 12800, 25600, 20000, 20000));
  // 0x10000 stands for 1.0, so this matrix sends (x, y) to (-y, x), a quarter turn anticlockwise.
  const DrawTransform turn{0, 0x10000, -0x10000, 0, 0, 0};
  int32_t growth = 0;
  ASSERT_TRUE(DrawObj_Transform(d.get(), at, &turn, &growth));
  ASSERT_EQ(d.Word(at), kDrawTransformedText);
  // The base line start of a transformed text lies 28 bytes further in than that of a plain text.
  int32_t bx = d.Word(at + 72), by = d.Word(at + 76);
  TxtPath_ConvertObj(d.get(), at, nullptr, &growth);
  ASSERT_EQ(d.Word(at), kDrawPath);
  DrawBox box = Box(d.Bytes(), at);
  // An upright I rises from its base line; turned a quarter left it reaches out to the left.
  EXPECT_LE(box.x1, bx + 1000);
  EXPECT_LT(box.x0, bx - 10000);
  EXPECT_GT(box.x1 - box.x0, box.y1 - box.y0);
  EXPECT_GE(box.y1, by);
}

TEST_F(TarvickTest, TextInAGroupInAGroupResizesBothGroups) {
  TestDiag d;
  int32_t outer =
      d.Add(Group({SquarePath(0, 0, 100), Group({TextObject("AB", 0, 12800, 12800, 0, 0)})}));
  // Skips the outer group's 36-byte header and the 96-byte square path.
  int32_t inner = outer + 36 + 96;
  int32_t outer_size = d.Word(outer + 4), inner_size = d.Word(inner + 4);
  int32_t growth = 0;
  TxtPath_ConvertObj(d.get(), outer, nullptr, &growth);
  ASSERT_NE(growth, 0);
  // Both enclosing groups must grow by the same amount, since only the text inside the inner one
  // changed.
  EXPECT_EQ(d.Word(outer + 4), outer_size + growth);
  EXPECT_EQ(d.Word(inner + 4), inner_size + growth);
  EXPECT_EQ(d.Word(inner + 36), kDrawGroup);
  std::vector<uint8_t> b = d.Bytes();
  DrawBox converted = Box(b, inner + 36), in = Box(b, inner), out = Box(b, outer);
  EXPECT_EQ(in.x1, converted.x1);
  // The square reaches from 0 to 100, so the outer box is the union of it and the converted text.
  EXPECT_EQ(out.y1, std::max(converted.y1, 100));
  EXPECT_EQ(out.x0, std::min(converted.x0, 0));
}

TEST_F(TarvickTest, ListOffsetsFollowTheGrowthOfEarlierTexts) {
  TestDiag d;
  int32_t a = d.Add(TextObject("AB", 0, 12800, 12800, 0, 0));
  int32_t p = d.Add(SquarePath(0, 0, 100));
  int32_t c = d.Add(TextObject("C", 0, 12800, 12800, 0, 0));
  int32_t text_size = d.Word(a + 4);
  int32_t list[] = {a, c, 0};
  ASSERT_TRUE(TxtPath_ConvertList(d.get(), list, nullptr));
  // The square follows the first text directly and so moves by exactly that text's growth.
  int32_t moved = p + d.Word(a + 4) - text_size;
  EXPECT_EQ(d.Word(moved), kDrawPath);
  // The second entry moved with the first conversion only; its own growth leaves its offset alone.
  EXPECT_EQ(list[1], moved + 96);
  EXPECT_EQ(d.Word(list[1]), kDrawPath);
  int32_t none[] = {0};
  EXPECT_FALSE(TxtPath_ConvertList(d.get(), none, nullptr));
}
}  // namespace
