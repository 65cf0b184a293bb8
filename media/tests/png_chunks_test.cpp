// The PNG chunk walk that runs before libpng: a chunk that claims more bytes than the data
// holds is refused before libpng allocates what it claims.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/picture/image_codec.h"

namespace {

struct Chunk {
  uint32_t length;  // as declared
  const char* type;
  uint32_t present;  // data bytes actually there
};

// The signature and the chunks, each with its declared length, its data and a check value
// (not checked by the walk).
std::vector<uint8_t> Png(const std::vector<Chunk>& chunks, uint32_t trailing = 0) {
  std::vector<uint8_t> v{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (const Chunk& c : chunks) {
    for (int32_t shift = 24; shift >= 0; shift -= 8)
      v.push_back(static_cast<uint8_t>(c.length >> shift));
    v.insert(v.end(), c.type, c.type + 4);
    v.insert(v.end(), c.present, 0x11);
    if (c.present == c.length) v.insert(v.end(), 4, 0xCC);
  }
  v.insert(v.end(), trailing, 0x55);
  return v;
}

TEST(PngChunks, EveryChunkUpToTheEndMustBeWhole) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool fit;
  };
  const Case cases[] = {
      {"whole", Png({{13, "IHDR", 13}, {10, "IDAT", 10}, {0, "IEND", 0}}), true},
      {"bytes after the end", Png({{13, "IHDR", 13}, {0, "IEND", 0}}, 7), true},
      {"an ancillary chunk claiming 1.6 GB",
       Png({{13, "IHDR", 13}, {0x62000003, "sPLT", 60}, {0, "IEND", 0}}), false},
      {"image data cut short", Png({{13, "IHDR", 13}, {100, "IDAT", 40}}), false},
      {"a chunk one byte longer than the rest of the data",
       Png({{13, "IHDR", 13}, {9, "tEXt", 8}}), false},
      {"no end chunk", Png({{13, "IHDR", 13}, {10, "IDAT", 10}}), false},
      {"signature only", Png({}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaaPngChunksFit(c.bytes.data(), c.bytes.size()), c.fit) << c.what;
    CaaImageInfo info;
    if (!c.fit) {
      EXPECT_FALSE(CaaDecodeImage(c.bytes.data(), c.bytes.size(), info, nullptr)) << c.what;
    }
  }
}

}  // namespace
