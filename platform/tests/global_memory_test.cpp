// Moveable memory blocks, and that they live below every library that hands them on: the
// layers built before the Draw-file libraries never include those libraries' headers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/global_memory.h"

namespace {

// The blocks hold eight bytes and no terminator, so the contents are compared by length and not as
// strings.
TEST(GlobalMemory, BlocksKeepTheirSizeLocksAndContents) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 8u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcdefgh", 8);
  // A second lock gives the same address and adds to the count, so of the unlocks below the first
  // leaves one lock and returns nonzero, and the second returns zero.
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_NE(GlobalUnlock(h), 0) << "still locked once";
  EXPECT_EQ(GlobalUnlock(h), 0);
  EXPECT_EQ(GlobalUnlock(h), 0) << "an unlocked block stays unlocked";

  // Growing may move the block, so from here on only the returned handle is used and the memory is
  // locked anew. GMEM_ZEROINIT clears just the added bytes, 8 to 4095, whose first and last are
  // looked at.
  HGLOBAL grown = GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(GlobalSize(grown), 4096u);
  auto* q = static_cast<unsigned char*>(GlobalLock(grown));
  EXPECT_EQ(std::memcmp(q, "abcdefgh", 8), 0);
  EXPECT_EQ(q[8], 0);
  EXPECT_EQ(q[4095], 0);
  GlobalUnlock(grown);
  EXPECT_EQ(GlobalFree(grown), nullptr);
}

TEST(GlobalMemory, RefusesWhatIsNotABlockAndSizesOutOfRange) {
  // One byte over 1 GiB is refused, for a new block here and for a resize below.
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, (size_t{1} << 30) + 1), nullptr);
  HGLOBAL zeroed = GlobalAlloc(GHND, 16);
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(zeroed))[15], 0);
  GlobalUnlock(zeroed);
  EXPECT_EQ(GlobalReAlloc(zeroed, (size_t{1} << 30) + 1, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalSize(zeroed), 16u) << "a failed resize leaves the block";
  GlobalFree(zeroed);

  // An aligned address that GlobalAlloc never gave out. GlobalFree reports failure by returning
  // the handle it was given and success by returning null.
  alignas(16) unsigned char not_a_block[64] = {};
  auto* fake = reinterpret_cast<HGLOBAL>(not_a_block);
  EXPECT_EQ(GlobalLock(fake), nullptr);
  EXPECT_EQ(GlobalSize(fake), 0u);
  EXPECT_EQ(GlobalFree(fake), fake);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

// The layers built before riscos/ (see the top-level order of building).
TEST(Layering, LayersBelowTheDrawFileLibrariesNeverIncludeThem) {
  const char* root = std::getenv("KORVANE_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "run through ctest";
  namespace fs = std::filesystem;
  std::vector<std::string> offenders;
  for (const char* layer : {"platform", "base", "scene", "flowchart", "shell"}) {
    fs::path dir = fs::path(root) / layer;
    // A layer whose folder is absent is passed over and does not fail the test.
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c")) continue;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        // Searching back from position 0 matches only at the start of the line, so the same words
        // later in a line do not count.
        if (line.rfind("#include \"riscos/", 0) == 0) {
          offenders.push_back(entry.path().string() + ": " + line);
        }
      }
    }
  }
  // Offenders are gathered over the whole walk, so one failing run names them all.
  std::string all;
  for (const auto& o : offenders) all += o + "\n";
  EXPECT_TRUE(offenders.empty()) << all;
}

}  // namespace
