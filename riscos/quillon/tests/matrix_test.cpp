/*
 * Pins down the arithmetic and helper calls Quillon exports: rounding, 16.16 matrices, colour
 * words, object boxes, growable buffers and the memmove check. The tests are independent of each
 * other and compare against values worked out by hand, many at the edges of the 32-bit range or
 * with null, negative or aliased arguments. Quillon must already be loaded in the process, because
 * the rounding function is looked up in the loaded library rather than linked by name.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "riscos/quillon/quillon.h"

namespace {
// 1.0 in 16.16 fixed point, the format of the four scale and rotation terms; the translation terms
// e and f are whole units.
constexpr int32_t kOne = 0x10000;

// Quillon exports its rounding under the C library's name, so the lookup asks for the version
// RISCOS_1 to get the right one. The result is null if Quillon is not loaded.
DrawRoundFn QuillonRound() {
  void* quillon = dlopen("Quillon.so", RTLD_NOW | RTLD_NOLOAD);
  return quillon ? reinterpret_cast<DrawRoundFn>(dlvsym(quillon, "round", "RISCOS_1")) : nullptr;
}

TEST(DrawNumbers, RoundTakesHalvesUpwardsAndSaturates) {
  DrawRoundFn Draw_Round = QuillonRound();
  ASSERT_NE(Draw_Round, nullptr);
  struct Case { double x; int32_t expected; };
  const Case cases[] = {{2.5, 3},   {-2.5, -2},          {2.49, 2},   {-2.51, -3},
                        {0.0, 0},   {1e12, INT32_MAX},   {-1e12, INT32_MIN},
                        {2147483647.4, INT32_MAX}};
  for (auto& c : cases) EXPECT_EQ(Draw_Round(c.x), c.expected) << c.x;
}

TEST(DrawNumbers, TheCLibraryRoundIsNotReplaced) {
  // volatile keeps the compiler from working out the result itself, so a real round is exercised
  // at run time.
  volatile double x = 2.4;
  EXPECT_EQ(std::round(x), 2.0);
  EXPECT_EQ(::round(-x - 0.2), -3.0);
}

// Both functions build a double from two words, high word first: 0x3FF00000 followed by 0 is 1.0.
TEST(DrawNumbers, FptypWordsMakeTheDoubleHighWordFirst) {
  EXPECT_EQ(Draw_DoubleToFptyp(0x3FF00000u, 0), 1.0);
  EXPECT_EQ(Draw_FptypToDouble(0xC0000000u, 0), -2.0);
  double third = 1.0 / 3.0;
  uint64_t bits;
  std::memcpy(&bits, &third, 8);
  EXPECT_EQ(Draw_FptypToDouble(static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits)), third);
}

TEST(DrawMatrices, PointsTransformIn16Point16) {
  // The terms combine as x' = a*x + c*y + e and y' = b*x + d*y + f. In the second case 100 * 0.5 +
  // 10 = 60 and 100 * 2 - 10 = 190.
  struct Case { DrawTransform m; int32_t x, y, ex, ey; };
  const Case cases[] = {
      {{kOne, 0, 0, kOne, 0, 0}, 123, -456, 123, -456},
      {{kOne / 2, 0, 0, kOne * 2, 10, -10}, 100, 100, 60, 190},
      {{0, kOne, -kOne, 0, 0, 0}, 3, 4, -4, 3},          // rotation by 90 degrees
      {{-kOne / 4, 0, 0, -kOne, 0, 0}, 400, -8, -100, 8},
      // |mh * vh| above 32767 counts as 0: 32767.0 times 2.0
      {{0x7FFF0000, 0, 0, kOne, 5, 0}, 0x20000, 1, 5, 1},
  };
  for (auto& c : cases) {
    int32_t p[2] = {c.x, c.y}, q[2];
    Draw_TransformPoint(p, q, &c.m);
    EXPECT_EQ(q[0], c.ex) << c.x << "," << c.y;
    EXPECT_EQ(q[1], c.ey) << c.x << "," << c.y;
    // Both inputs must be read before either result is stored. In the rotation case, storing x' =
    // -4 first would make y' -4 instead of 3.
    Draw_TransformPoint(p, p, &c.m);  // in place
    EXPECT_EQ(p[0], c.ex);
    EXPECT_EQ(p[1], c.ey);
  }
}

// The -7 is a marker that must survive in the coordinate not being computed; the other becomes 2 *
// 10 + 1 = 21 or 3 * 10 + 1 = 31.
TEST(DrawMatrices, TransformXAndYWriteOnlyTheirCoordinate) {
  DrawTransform m{2 * kOne, 0, 0, 3 * kOne, 1, 1};
  int32_t p[2] = {10, 10}, q[2] = {-7, -7};
  Draw_TransformX(p, q, &m);
  EXPECT_EQ(q[0], 21);
  EXPECT_EQ(q[1], -7);
  q[0] = -7;
  Draw_TransformY(p, q, &m);
  EXPECT_EQ(q[0], -7);
  EXPECT_EQ(q[1], 31);
}

TEST(DrawMatrices, TransformPointsConvertsEveryPoint) {
  DrawTransform m{kOne, 0, 0, kOne, 5, 6};
  int32_t points[6] = {0, 0, 1, 1, -5, -6};
  // With a null second argument the results replace the source points.
  Draw_TransformPoints(points, nullptr, &m, 3);
  EXPECT_EQ(std::vector<int32_t>(points, points + 6), (std::vector<int32_t>{5, 6, 6, 7, 0, 0}));
}

// The order shows in the translation: scaling first gives 3 * 2 + 10 = 16, moving first gives (3 +
// 10) * 2 = 26.
TEST(DrawMatrices, MultiplyAppliesFirstThenSecond) {
  DrawTransform scale{2 * kOne, 0, 0, 2 * kOne, 0, 0};
  DrawTransform move{kOne, 0, 0, kOne, 10, 20};
  DrawTransform both;
  Draw_MatrixMultiply(&scale, &move, &both);
  int32_t p[2] = {3, 4};
  Draw_TransformPoint(p, p, &both);
  EXPECT_EQ(p[0], 16);
  EXPECT_EQ(p[1], 28);
  Draw_MatrixMultiply(&move, &scale, &move);  // the result may be an input
  int32_t r[2] = {3, 4};
  Draw_TransformPoint(r, r, &move);
  EXPECT_EQ(r[0], 26);
  EXPECT_EQ(r[1], 48);
}

TEST(DrawMatrices, SingularMatrixInvertsToIdentity) {
  // The second matrix has non-zero terms but a determinant of 1 * 2 - 2 * 1 = 0. The inverse
  // starts with other values, so the identity must really be written.
  const DrawTransform singular[] = {{0, 0, 0, 0, 5, 5}, {kOne, 2 * kOne, kOne, 2 * kOne, 1, 1}};
  for (auto& m : singular) {
    DrawTransform inverse{1, 2, 3, 4, 5, 6};
    Draw_InverseTransform(&m, &inverse);
    EXPECT_EQ(std::memcmp(&inverse, &kDrawIdentity, sizeof inverse), 0);
  }
  DrawTransform untouched{1, 2, 3, 4, 5, 6};
  Draw_InverseTransform(nullptr, &untouched);
  EXPECT_EQ(untouched.a, 1);
}

// The inverse translation is scaled too: -100 / 2 and -200 / 4 both give -50.
TEST(DrawMatrices, InverseUndoesScaleAndTranslation) {
  DrawTransform m{2 * kOne, 0, 0, 4 * kOne, 100, 200};
  DrawTransform inverse;
  Draw_InverseTransform(&m, &inverse);
  EXPECT_EQ(inverse.a, kOne / 2);
  EXPECT_EQ(inverse.d, kOne / 4);
  EXPECT_EQ(inverse.e, -50);
  EXPECT_EQ(inverse.f, -50);
  int32_t p[2] = {7000, -3000};
  Draw_TransformPoint(p, p, &m);
  Draw_TransformPoint(p, p, &inverse);
  EXPECT_EQ(p[0], 7000);
  EXPECT_EQ(p[1], -3000);
}

// The product of two scales near 32768 is far beyond 16.16, and here it clamps to INT32_MAX,
// whereas the oversized product in the point transform counts as 0.
TEST(DrawMatrices, HugeProductsSaturateInsteadOfWrappingUndefinedly) {
  DrawTransform big{INT32_MAX, 0, 0, INT32_MAX, INT32_MAX, INT32_MAX};
  DrawTransform r;
  Draw_MatrixMultiply(&big, &big, &r);
  EXPECT_EQ(r.a, INT32_MAX);
  EXPECT_EQ(r.e, INT32_MAX);
}

TEST(DrawColours, ColourWordsAndColorRefsShiftByAByte) {
  EXPECT_EQ(DrawToColorRef(0x11223300u), 0x112233u);
  EXPECT_EQ(ColorRefToDraw(0x112233u), 0x11223300u);
  EXPECT_EQ(DrawToColorRef(kDrawNone), 0xFFFFFFu);  // none converts to white
}

TEST(DrawObjects, OnlyFontTablesOptionsAndWindowsFontTablesHaveNoBox) {
  struct Case { int32_t type; BOOL has; };
  const Case cases[] = {{0, FALSE}, {11, FALSE}, {784, FALSE}, {1, TRUE}, {2, TRUE},
                        {6, TRUE},  {785, TRUE}, {768, TRUE},  {3, TRUE}};
  for (auto& c : cases) EXPECT_EQ(Draw_ObjectHasBbox(c.type), c.has) << c.type;
}

TEST(DrawBuffers, ExtendKeepsContentsAndTheLock) {
  DrawBuffer b{};
  ASSERT_TRUE(Draw_AllocBuffer(&b, 16));
  EXPECT_EQ(b.size, 16);
  EXPECT_EQ(b.pointer, nullptr);
  ASSERT_TRUE(Draw_LockBuffer(&b));
  std::memcpy(b.pointer, "0123456789abcdef", 16);
  ASSERT_TRUE(Draw_ExtendBuffer(&b, 4096));
  // The second argument is the number of bytes to add, not the new total. The block may move as it
  // grows, so the pointer has to be read again from the buffer afterwards.
  EXPECT_EQ(b.size, 16 + 4096);
  ASSERT_NE(b.pointer, nullptr);
  EXPECT_EQ(std::memcmp(b.pointer, "0123456789abcdef", 16), 0);
  Draw_UnlockBuffer(&b);
  EXPECT_EQ(GlobalUnlock(b.handle), 0);  // it was locked exactly once
  // A growth that would overflow the 32-bit size is refused and leaves the recorded size as it
  // was.
  EXPECT_FALSE(Draw_ExtendBuffer(&b, INT32_MAX));
  EXPECT_EQ(b.size, 16 + 4096);
  // Freeing returns null on success and clears the handle, which makes a second free harmless and
  // a later lock fail.
  EXPECT_EQ(Draw_FreeBuffer(&b), nullptr);
  EXPECT_EQ(b.handle, nullptr);
  EXPECT_EQ(Draw_FreeBuffer(&b), nullptr);
  EXPECT_FALSE(Draw_LockBuffer(&b));
  DrawBuffer bad{};
  EXPECT_FALSE(Draw_AllocBuffer(&bad, -1));
  EXPECT_EQ(bad.size, 0);
}

TEST(DrawBuffers, MemmoveIsValidOnlyForMappedReadableAndWritableBytes) {
  char source[64] = {}, destination[64];
  EXPECT_TRUE(IsValidMemmove(destination, source, sizeof source));
  // A length of zero touches no bytes, so even null pointers pass; a negative length is refused.
  EXPECT_TRUE(IsValidMemmove(nullptr, nullptr, 0));
  EXPECT_FALSE(IsValidMemmove(destination, nullptr, 8));
  EXPECT_FALSE(IsValidMemmove(nullptr, source, 8));
  static const char text[] = "read only text";
  EXPECT_TRUE(IsValidMemmove(destination, text, sizeof text));
  // The constant array lies in read-only memory: it is accepted as a source but not as a
  // destination.
  EXPECT_FALSE(IsValidMemmove(const_cast<char*>(text), source, sizeof text));
  EXPECT_FALSE(IsValidMemmove(destination, source, -1));
}
}  // namespace
