// The current image: a compile installs it, a transfer takes it over, a failed compile
// leaves it as it was.
#include <gtest/gtest.h>

#include "link/image/current_image.h"
#include "link/image/tests/image_test_support.h"
#include "scene/devices/switch_inputs.h"

namespace {

// Runs at scope exit, including the early return of a failed ASSERT, so an image installed by one
// test does not reach the next.
struct ClearCurrent {
  ~ClearCurrent() { CmbImageFree(nullptr); }
};

}  // namespace

TEST(CurrentImage, CompileInstallsTheImageAndATransferTakesItOver) {
  ClearCurrent clear;
  Program p;
  p.Add<CsdSwitch>(CsoTypeSwitch, 4);
  p.Module(1);
  ASSERT_TRUE(CmbImageCompiler::Compile(p.Source()));
  const uint8_t* current = CmbImageCurrent();
  ASSERT_NE(current, nullptr);
  // One module record of 4 bytes, one sentence of 60 and one device of 16 make 80, and header and
  // trailer add 20, so 100 bytes.
  EXPECT_EQ(CmbImageSize(current), 4u * (1 + 15 + 4) + 20);
  EXPECT_EQ(CmbImageDevice(0)[14], 23);
  EXPECT_EQ(CmbImageDevice(1), nullptr);
  EXPECT_EQ(CmbImageModule(255), nullptr);
  EXPECT_EQ(CmbImageSentence(0)[kCmbSentKind], 1);
  // Set so that the check after the transfer has something to see cleared.
  CmbImageSetRunning(true);
  EXPECT_TRUE(CmbImageIsRunning());

  CmbImagePtr taken;
  ASSERT_TRUE(CmbImageCompiler::CompileForTransfer(taken, p.Source()));
  ASSERT_TRUE(taken);
  EXPECT_EQ(CmbImageCurrent(), nullptr);
  EXPECT_FALSE(CmbImageIsRunning());
  EXPECT_TRUE(CmbImageValidate(taken.get(), CmbImageSize(taken.get())));
  EXPECT_EQ(CmbImageDevices(), nullptr);
  // The caller frees the block with free.
  std::free(taken.release());
}

TEST(CurrentImage, FailedCompileKeepsTheCurrentImageAndSaysWhy) {
  ClearCurrent clear;
  Program small;
  // An empty program compiles too, so there is a current image for the failure to leave alone.
  ASSERT_TRUE(CmbImageCompiler::Compile(small.Source()));
  const uint8_t* before = CmbImageCurrent();
  Program big;
  for (int32_t i = 0; i < 256; ++i) big.Add<CsdSwitch>(CsoTypeSwitch, 4);
  CxxTString why;
  EXPECT_FALSE(CmbImageCompiler::Compile(big.Source(), &why));
  EXPECT_EQ(why.ToStdStringUtf8(), "program too large: too many devices");
  // Compares addresses, not contents: the failed compile must not even swap in an equal block.
  EXPECT_EQ(CmbImageCurrent(), before);
  CmbImagePtr taken;
  EXPECT_FALSE(CmbImageCompiler::CompileForTransfer(taken, big.Source()));
  EXPECT_FALSE(taken);
}

TEST(CurrentImage, TextRecordsAreFoundBySkippingWordCounts) {
  // The first record claims 2 words, so the walk steps 2 * 4 = 8 bytes to the second, which claims
  // 1 word and ends at byte 12.
  const uint8_t table[] = {2, 3, 'a', 'b', 'c', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(CmbImageTextOffset(table, 12, 0), 0);
  EXPECT_EQ(CmbImageTextOffset(table, 12, 1), 8);
  EXPECT_EQ(CmbImageTextOffset(table, 12, 2), -1);
  EXPECT_EQ(CmbImageTextOffset(table, 16, 2), -1);  // a record of no words ends the walk
  EXPECT_EQ(CmbImageTextOffset(table, 12, 255), -1);
}
