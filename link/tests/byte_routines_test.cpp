/*
 * Checks the helpers that pack values into bytes: little-endian fields, display pixels, tune notes
 * and Fletcher checksums. Most cases write a value, look at the raw bytes and read it back.
 */
#include "link/byte_routines.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ByteRoutines, LittleEndianFieldsRoundTrip) {
  uint8_t b[4] = {};
  CmbPutU16(b, 0x1234);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(b[1], 0x12);
  EXPECT_EQ(CmbGetU16(b), 0x1234);
  CmbPutS16(b, -2);
  EXPECT_EQ(CmbGetS16(b), -2);
  EXPECT_EQ(CmbGetU16(b), 0xFFFE);
  CmbPutU32(b, 0xA1B2C3D4);
  EXPECT_EQ(b[0], 0xD4);
  EXPECT_EQ(b[3], 0xA1);
  EXPECT_EQ(CmbGetU32(b), 0xA1B2C3D4u);
  EXPECT_EQ(CmbMakeS16(0x00, 0x80), -32768);
  EXPECT_EQ(CmbMakeU16(0x00, 0x80), 0x8000);
}

TEST(ByteRoutines, PixelsCountFromTheFirstBitOfTheFirstByte) {
  uint8_t image[8] = {};
  // The bit number is row * 5 + column: 4 * 5 + 4 = 24 here, and 5 * 5 + 0 = 25 for the first
  // pixel of the next image.
  CmbDisplaySetPixel(image, 4, 4, true);
  EXPECT_EQ(image[3], 0x01);  // bit 24 is bit 0 of the fourth byte
  EXPECT_TRUE(CmbDisplayGetPixel(image, 4, 4));
  uint8_t run[8] = {};
  CmbDisplaySetPixel(run, 0, 5, true);  // pixel (0, 0) of image 1 is bit 25
  EXPECT_EQ(run[3], 0x02);
  CmbDisplaySetPixel(run, 0, 5, false);
  EXPECT_EQ(run[3], 0x00);
  uint8_t a[4] = {1, 0, 0, 0}, b2[4] = {2, 0, 0, 0x80};
  CmbDisplayOr(a, b2);
  EXPECT_EQ(a[0], 3);
  EXPECT_EQ(a[3], 0x80);
}

TEST(ByteRoutines, TuneLengthCodes) {
  struct Case {
    int length, code;
  };
  // Length 5 goes up to code 4, which stands for 6, while 7, 11 and 15 go down. Lengths 0 and 17
  // are held to the end codes.
  const Case cases[] = {{0, 0}, {1, 0},  {4, 3},  {5, 4},  {6, 4},  {7, 4},
                        {8, 5}, {11, 5}, {12, 6}, {15, 6}, {16, 7}, {17, 7}};
  for (const auto& c : cases) EXPECT_EQ(CmbTuneCodeFromLength(c.length), c.code) << c.length;
  const int lengths[8] = {1, 2, 3, 4, 6, 8, 12, 16};
  for (int code = 0; code < 8; ++code) EXPECT_EQ(CmbTuneLengthFromCode(code), lengths[code]);
  uint8_t note = CmbTuneNoteMake(29, 5);
  EXPECT_EQ(note, 29 * 8 + 5);
  EXPECT_EQ(CmbTuneNotePitch(note), 29);
  EXPECT_EQ(CmbTuneNoteLengthCode(note), 5);
}

TEST(ByteRoutines, FletcherCheckBytesMakeBothSumsZero) {
  for (size_t n : {0u, 1u, 17u, 300u}) {
    std::vector<uint8_t> data(n + 2);
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    CmbFletcherCheckBytes(data.data(), n);
    EXPECT_EQ(CmbFletcher16(data.data(), n + 2), 0) << n;
  }
  const uint8_t abcde[] = {'a', 'b', 'c', 'd', 'e'};
  // The byte sum 495 mod 255 is 240 (F0), and the running sums add up to 1475, which mod 255 is
  // 200 (C8).
  EXPECT_EQ(CmbFletcher16(abcde, 5), 0xC8F0);  // the textbook value for "abcde"
}
