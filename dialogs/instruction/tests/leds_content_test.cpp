// The rules of the LED dialog over a display content, without a window: the frame the spin
// moves to, the "n of m" text, Clear, Invert and Repeat, and the trackbar ranges.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/instruction/leds_dialog.h"

namespace {

std::string Count(const CsdDeviceValueLEDs& content, int32_t frame) {
  return CdgLedsCountText(content, frame).ToStdStringUtf8();
}

// Stepping back from 0 gives 22 and forward from 22 gives 0 where there are 23 frames. An image or
// a message has one, so either direction stays on 0.
TEST(LedsContent, TheFrameSpinWrapsOverTwentyThreeFramesAndOverTheOneImage) {
  struct Case {
    int32_t mode, frame;
    bool forwards;
    int32_t expected;
  };
  const Case cases[] = {
      {CsdLedsAnimation, 0, false, 22}, {CsdLedsAnimation, 22, true, 0},
      {CsdLedsAnimation, 3, true, 4},   {CsdLedsImageArray, 0, false, 22},
      {CsdLedsImage, 0, true, 0},       {CsdLedsMessage, 0, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CdgLedsStepFrame(c.frame, c.mode, c.forwards), c.expected)
        << c.mode << " " << c.frame << " " << c.forwards;
}

// The total is the smallest of 5, 11, 17 and 23 that holds the last drawn frame: index 0 is frame
// 1 and gives 5, index 6 is frame 7 and gives 11.
TEST(LedsContent, TheCountGrowsInStepsOfSixWithTheDrawnFrames) {
  CsdDeviceValueLEDs content;
  content.m_mode = CsdLedsAnimation;
  content.m_frames[0] = 1;
  EXPECT_EQ(Count(content, 0), "1 of 5");
  content.m_frames[6] = 1;
  EXPECT_EQ(Count(content, 6), "7 of 11");
  EXPECT_EQ(Count(content, 0), "1 of 11") << "the last drawn frame counts, wherever one stands";
  // The frame stood on counts as well as the drawn ones: the last drawn is frame 7, but index 22
  // is frame 23, so the total rises to 23.
  EXPECT_EQ(Count(CsdDeviceValueLEDs{content}, 22), "23 of 23");
  content.m_mode = CsdLedsImageArray;
  EXPECT_EQ(Count(content, 0), "1 of 23");
  content.m_mode = CsdLedsImage;
  EXPECT_EQ(Count(content, 0), "1 of 1");
}

// The 25 LEDs take bits 0 to 24, the mask 0x1FFFFFF; bits 25 to 31 belong to no LED. Repeat copies
// the whole word, while Clear touches the masked bits alone.
TEST(LedsContent, ClearInvertAndRepeatChangeOnlyTheShownPatternsLeds) {
  CsdDeviceValueLEDs content;
  content.m_mode = CsdLedsAnimation;
  content.m_frames[2] = 0x0A5A5A5u;
  content.m_frames[3] = 0xFE000001u;  // bits above the LEDs and one LED
  CdgLedsRepeat(content, 3);
  EXPECT_EQ(content.m_frames[3], 0x0A5A5A5u) << "frame 4 takes frame 3";
  CdgLedsInvert(content, 3);
  // Under the mask 0x0A5A5A5 turns into 0x15A5A5A.
  EXPECT_EQ(content.m_frames[3], 0x0A5A5A5u ^ 0x1FFFFFFu);
  CdgLedsInvert(content, 3);
  EXPECT_EQ(content.m_frames[3], 0x0A5A5A5u) << "twice is as before";
  content.m_frames[0] = 0xFE000000u | 7u;
  content.m_frames[22] = 0x1234u;
  // Frame 0 has no frame before it, so the copy wraps round to index 22.
  CdgLedsRepeat(content, 0);
  EXPECT_EQ(content.m_frames[0], 0x1234u) << "the first frame takes the last";
  content.m_frames[1] = 0xFE0000FFu;
  CdgLedsClear(content, 1);
  EXPECT_EQ(content.m_frames[1], 0xFE000000u) << "the bits above the LEDs stay";
  EXPECT_EQ(content.m_image, 0u) << "an animation leaves the image alone";

  content.m_mode = CsdLedsImage;
  CdgLedsInvert(content, 5);
  EXPECT_EQ(content.m_image, 0x1FFFFFFu) << "an image has one pattern whatever the frame";
  EXPECT_EQ(content.m_frames[5], 0u);
}

TEST(LedsContent, TheTrackbarSpansTheRangeInWholeSteps) {
  const CdgLedsRange brightness = CdgLedsRangeOf(nullptr, 0);
  EXPECT_EQ(brightness.minimum, 0);
  EXPECT_EQ(brightness.maximum, 100);
  EXPECT_EQ(brightness.steps, 100);
  // With 1 as the second argument the same range gets one step more.
  EXPECT_EQ(CdgLedsRangeOf(nullptr, 1).steps, 101);
  // Ten steps over -5 to 5 make each step one unit. Position takes the distance from the minimum,
  // rounds it and holds it to 0..10: 0.4 is 5.4 steps up and gives 5, 0.6 is 5.6 and gives 6, 99
  // gives 10.
  CdgLedsRange range{-5, 5, 10};
  struct Case {
    double x;
    int32_t position;
  };
  const Case cases[] = {{-5, 0}, {0, 5}, {5, 10}, {99, 10}, {-99, 0}, {0.4, 5}, {0.6, 6}};
  for (const Case& c : cases) EXPECT_EQ(range.Position(c.x), c.position) << c.x;
  EXPECT_EQ(range.Value(0), -5);
  // Seven steps up from -5 is 2; twelve would be 7, which is held to 5.
  EXPECT_EQ(range.Value(7), 2);
  EXPECT_EQ(range.Value(12), 5) << "held inside the range";
  EXPECT_EQ((CdgLedsRange{3, 3, 0}).Position(3), 0) << "an empty range divides by nothing";
}

}  // namespace
