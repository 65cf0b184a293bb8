/*
 * Tests the record of what an LED display shows on its own, without a display device. The mode
 * decides which fields count: the image, the frames of an animation or array, the message, or the
 * traces of a graph. The tests fill in fields, call the method that advances or redraws, and read
 * back the step or m_shownPattern. Time is passed in as a tick count, so nothing here waits. The
 * archive tests load records built byte by byte, with an older schema in force where the layout
 * differed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/tests/scene_fakes.h"

namespace {

// Five lights to a row, x across and y down: Bit(4, 4) is bit 24, the last of the 25.
uint32_t Bit(int32_t x, int32_t y) {
  return 1u << (x + 5 * y);
}

// Other tests lean on these defaults, for example on speed 10 for an interval of 100 ms and on the
// maximum of 5 for scaling.
TEST(LedPattern, NewRecordDefaults) {
  CsdDeviceValueLEDs p;
  EXPECT_EQ(p.m_mode, CsdLedsImage);
  EXPECT_EQ(p.m_brightness, 10);
  EXPECT_EQ(p.m_speed, 10);
  EXPECT_EQ(p.StepIntervalMs(), 100);
  EXPECT_EQ(p.m_brightnessMaximum, 5.0);
  EXPECT_EQ(p.m_traceMaximums[4], 5.0);
  EXPECT_EQ(p.m_traceValues[0], 2.0);
  EXPECT_EQ(p.FrameCount(), 1);
}

TEST(LedPattern, StepIntervalIsRoundedAndNeverDividesByZero) {
  struct Case {
    int32_t speed, interval;
  };
  // Speeds outside 1 to 255 fall back to 1000 ms. At the upper end 1000 / 255 is 3.92, which
  // rounds to 4.
  const Case cases[] = {{1, 1000}, {3, 333}, {7, 143}, {10, 100}, {255, 4}, {0, 1000}, {256, 1000}};
  for (const Case& c : cases) {
    CsdDeviceValueLEDs p;
    p.m_speed = c.speed;
    EXPECT_EQ(p.StepIntervalMs(), c.interval) << c.speed;
  }
  CsdDeviceValueLEDs p;
  p.m_mode = CsdLedsAnimation;
  p.m_speed = 0;
  p.m_frames[1] = 1;
  // Frame 1 is the last one used, which makes two frames of 1000 ms each.
  EXPECT_EQ(p.CycleMs(), 2000);
  uint32_t last = 0;
  int32_t step = 0;
  EXPECT_TRUE(p.Advance(1000, last, step));
  EXPECT_EQ(step, 1);
}

TEST(LedPattern, CountFramesAndTheReportedCount) {
  CsdDeviceValueLEDs p;
  p.m_mode = CsdLedsAnimation;
  p.m_frames[0] = Bit(0, 0);
  p.m_frames[5] = Bit(4, 4);
  p.m_frames[7] = 0xFE000000u;  // bits above the 25 lights do not count
  // The count runs to the last frame with a light, so the empty frames 1 to 4 are included: index
  // 5 gives 6.
  EXPECT_EQ(p.CountFrames(), 6);
  int32_t count = 0;
  EXPECT_EQ(p.FramePattern(0, &count), Bit(0, 0));
  // The count reported by FramePattern is not the number of frames: it is 11 here for six frames,
  // and 5 once only frame 0 is left. One cannot stand in for the other.
  EXPECT_EQ(count, 11);
  p.m_frames[5] = 0;
  p.FramePattern(2, &count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(p.FramePattern(40, &count), 0u);  // no frame beyond the 23
  p.m_mode = CsdLedsImage;
  p.m_image = 7;
  // An image ignores the frame index and reports a single frame.
  EXPECT_EQ(p.FramePattern(3, &count), 7u);
  EXPECT_EQ(count, 1);
}

TEST(LedPattern, AnimationAdvancesByTheInterval) {
  CsdDeviceValueLEDs p;
  p.m_mode = CsdLedsAnimation;
  p.m_speed = 3;
  for (int32_t i = 0; i < 4; ++i) p.m_frames[i] = Bit(i, 0);
  uint32_t last = 1000;
  int32_t step = 0;
  // Speed 3 gives 333 ms. From 1000 to 1332 only 332 have passed, so neither the step nor the last
  // tick moves until 1333.
  EXPECT_FALSE(p.Advance(1332, last, step));
  EXPECT_TRUE(p.Advance(1333, last, step));
  EXPECT_EQ(step, 1);
  EXPECT_EQ(last, 1333u);
  // One call can make up several steps: 1332 ms are four intervals, and it reports an advance even
  // though the step ends where it began.
  EXPECT_TRUE(p.Advance(1333 + 333 * 4, last, step));
  EXPECT_EQ(step, 1);  // four steps round four frames
  // Across the wrap of the tick.
  last = 0xFFFFFF00u;
  step = 0;
  // The elapsed time is an unsigned difference, which stays right when the tick count starts again
  // from 0.
  EXPECT_TRUE(p.Advance(0x00000100u, last, step));
  EXPECT_EQ(step, 1);  // 512 ms is one step of 333 ms
}

TEST(LedPattern, MessagesScrollOnlyWhenLongerThanOneCharacter) {
  CsdDeviceValueLEDs p;
  p.m_mode = CsdLedsMessage;
  p.m_message = u"A";
  uint32_t last = 0;
  // Starts at 5 to show that a message that does not scroll sets the step back to 0.
  int32_t step = 5;
  EXPECT_FALSE(p.Advance(10000, last, step));
  EXPECT_EQ(step, 0);
  EXPECT_EQ(p.MessageScrollSteps(), 0);
  EXPECT_EQ(p.CycleMs(), 0);
  p.m_message = u"abc";
  EXPECT_EQ(p.MessageScrollSteps(), 20);
  // 24 intervals of 100 ms, so the cycle is four steps longer than the scroll count of 20.
  EXPECT_EQ(p.CycleMs(), 2400);
  step = 0;
  last = 0;
  EXPECT_TRUE(p.Advance(2400, last, step));
  EXPECT_EQ(step, 0);  // 24 steps, a whole cycle
  // The previous call moved the last tick to 2400, so only 100 ms count here.
  EXPECT_TRUE(p.Advance(2500, last, step));
  EXPECT_EQ(step, 1);
}

TEST(LedPattern, ScrollFramesShowTheFontGlyphs) {
  uint32_t pattern = 0;
  CsdLedsScrollFrame(pattern, CxxTString(u"I"), 0);
  // The micro:bit font's "I": bars of three at the top and bottom, the stem in column 1.
  uint32_t expected = 0;
  for (int32_t x = 0; x <= 2; ++x) expected |= Bit(x, 0) | Bit(x, 4);
  for (int32_t y = 1; y <= 3; ++y) expected |= Bit(1, y);
  EXPECT_EQ(pattern, expected);
  // One step on, the glyph has moved one column left.
  CsdLedsScrollFrame(pattern, CxxTString(u"I"), 1);
  uint32_t moved = 0;
  // The first column of the glyph has left the display, so the bars keep two lights and the stem
  // stands in column 0.
  for (int32_t x = 0; x <= 1; ++x) moved |= Bit(x, 0) | Bit(x, 4);
  for (int32_t y = 1; y <= 3; ++y) moved |= Bit(0, y);
  EXPECT_EQ(pattern, moved);
  // Control characters and codes above 126 show as blanks.
  CsdLedsScrollFrame(pattern, CxxTString(u"\x01"), 0);
  EXPECT_EQ(pattern, 0u);
  CsdLedsScrollFrame(pattern, CxxTString(u"\u00e9"), 0);
  EXPECT_EQ(pattern, 0u);
  // The next character comes in from the right after the blank column.
  CsdLedsScrollFrame(pattern, CxxTString(u" I"), 5);
  EXPECT_EQ(pattern & Bit(0, 0), 0u);
  EXPECT_EQ(pattern & (Bit(1, 0) | Bit(2, 0) | Bit(3, 0)), Bit(1, 0) | Bit(2, 0) | Bit(3, 0));
}

TEST(LedPattern, Graphs) {
  CsdDeviceValueLEDs p;
  p.m_mode = CsdLedsGraph;
  p.m_graphType = CsdLedsPointGraph;
  // Trace 0 gives the place across and trace 1 the height. With levels 2 and 3 below, the point is
  // in column 1 of the middle row; level 0 is off the display.
  p.m_traceValues[0] = 0;
  p.m_traceValues[1] = 3;
  ASSERT_TRUE(p.UpdateGraph(false));
  EXPECT_EQ(p.m_shownPattern, 0u);  // trace 0 at level 0 lights nothing
  p.m_traceValues[0] = 2;
  p.UpdateGraph(false);
  EXPECT_EQ(p.m_shownPattern, Bit(1, 2));

  p.m_graphType = CsdLedsBarGraph;
  // Level 2 fills the two bottom rows over the full width.
  p.m_traceValues[0] = 2;
  p.UpdateGraph(false);
  uint32_t bars = 0;
  for (int32_t x = 0; x < 5; ++x) bars |= Bit(x, 4) | Bit(x, 3);
  EXPECT_EQ(p.m_shownPattern, bars);

  p.m_graphType = CsdLedsThreeBars;
  // The bars stand in columns 0, 2 and 4 and grow from the bottom: level 1 is one light, level 5 a
  // full column, level 0 nothing.
  p.m_traceValues[0] = 1;
  p.m_traceValues[1] = 9;  // clamped to 5
  p.m_traceValues[2] = 0;
  p.UpdateGraph(false);
  uint32_t three = Bit(0, 4);
  for (int32_t y = 0; y < 5; ++y) three |= Bit(2, y);
  EXPECT_EQ(p.m_shownPattern, three);

  p.m_graphType = CsdLedsTraceGraph;
  p.m_traceValues[0] = 0;  // a reset also draws the current level
  // The reset also drops the bars drawn before; without it they would be taken along as older
  // levels.
  p.UpdateGraph(true);
  EXPECT_EQ(p.m_shownPattern, 0u);
  // Each update shifts the graph left and draws the newest level in column 4. Level 1 is in row 4,
  // level 3 in row 2 and level 5 in row 0, so 1, 3, 5 rise from column 2 to column 4.
  for (double level : {1.0, 3.0, 5.0}) {
    p.m_traceValues[0] = level;
    p.UpdateGraph(false);
  }
  EXPECT_EQ(p.m_shownPattern, Bit(2, 4) | Bit(3, 2) | Bit(4, 0));

  CsdDeviceValueLEDs image;
  EXPECT_FALSE(image.UpdateGraph(false));
}

TEST(LedPattern, TraceLevelsScaleTheirSource) {
  FakeSystemServices services;
  TestDevice source;
  source.SetCodesForTest(CsoTypeLevel, 19);
  double value = 75;
  // The source reads through this pointer, so assigning to the local variable later changes what
  // the record sees.
  source.referenceNumber = &value;
  CsdDeviceValueLEDs p;
  p.m_traceSources[0] = &source;
  p.m_traceMinimums[0] = 0;
  p.m_traceMaximums[0] = 100;
  EXPECT_EQ(p.TraceValue(0), 75);
  EXPECT_EQ(p.TraceLevel(0), 4);  // 3.75 rounds to 4
  EXPECT_EQ(p.TraceLevelFromOne(0), 4);
  // 75 of 100 on a scale of 10 is 7.5, which rounds up to 8.
  EXPECT_EQ(p.TraceLevelScaled(0, 10), 8);
  value = 1000;
  EXPECT_EQ(p.TraceLevelClamped(0), 5);
  // Minimum and maximum are now both 0, and scaling would divide by zero.
  p.m_traceMaximums[0] = 0;  // an empty range uses the value itself
  value = 2;
  EXPECT_EQ(p.TraceLevel(0), 2);
  EXPECT_EQ(p.IndexValue(0), 2);
  // A source that is no device has no number to give and counts as level 0.
  CsoObject notADevice;
  p.m_traceSources[1] = &notADevice;
  EXPECT_EQ(p.TraceLevel(1), 0);
}

TEST(LedPattern, BrightnessFollowsItsSource) {
  FakeSystemServices services;
  TestDevice source;
  source.SetCodesForTest(CsoTypeLevel, 19);
  double value = 2.5;
  source.referenceNumber = &value;
  CsdDeviceValueLEDs p;
  p.m_brightness = 3;
  EXPECT_EQ(p.GraphLevel(), 3);
  p.m_brightnessSource = &source;
  // The source takes precedence over the fixed brightness of 3. With the default maximum of 5, 2.5
  // is half of the scale of 10; values beyond either end are clamped.
  EXPECT_EQ(p.GraphLevel(), 5);
  value = 50;
  EXPECT_EQ(p.GraphLevel(), 10);
  value = -1;
  EXPECT_EQ(p.GraphLevel(), 0);
}

TEST(LedPattern, ImageArrayPicksAFrameByIndex) {
  FakeSystemServices services;
  TestDevice source;
  source.SetCodesForTest(CsoTypeCounter, 14);
  double index = 2;
  source.referenceNumber = &index;
  CsdDeviceValueLEDs p;
  p.m_mode = CsdLedsImageArray;
  p.m_frames[0] = 1;
  p.m_frames[1] = 2;
  // Without a source there is no index, so nothing is picked and the call reports false.
  EXPECT_FALSE(p.UpdateArrayImage());
  p.m_traceSources[0] = &source;
  EXPECT_TRUE(p.UpdateArrayImage());
  // The index counts from 1: 2 picks m_frames[1]. Index 3 then falls on a frame that was never
  // filled and shows nothing.
  EXPECT_EQ(p.m_shownPattern, 2u);
  index = 3;
  p.UpdateArrayImage();
  EXPECT_EQ(p.m_shownPattern, 0u);
}

TEST(LedPattern, ContentComparisonByMode) {
  CsdDeviceValueLEDs a, b;
  a.m_mode = b.m_mode = CsdLedsMessage;
  a.m_message = u"hi";
  b.m_message = u"ho";
  EXPECT_TRUE(a.ContentDiffers(b, false));
  // The second argument switches the comparison from the message to the source text.
  EXPECT_FALSE(a.ContentDiffers(b, true));  // both source texts are empty
  a.m_mode = b.m_mode = CsdLedsImage;
  // Once the mode is an image, the messages still differ but no longer count; the fade below does.
  EXPECT_FALSE(a.ContentDiffers(b, false));
  b.m_fade = 1;
  EXPECT_TRUE(a.ContentDiffers(b, false));
  b.m_mode = CsdLedsGraph;
  EXPECT_TRUE(a.ContentDiffers(b, false));
  EXPECT_TRUE(a.IsDifferent(b));
}

TEST(LedPatternArchive, RoundTripsTheNewestLayout) {
  SceneClasses classes;
  CsdDeviceValueLEDs p;
  p.m_name = u"smile";
  p.m_mode = CsdLedsAnimation;
  p.m_graphType = 3;
  p.m_speed = 7;
  p.m_fade = 2;
  p.m_image = 0x1555555;
  p.m_frames[0] = 9;
  p.m_frames[2] = 11;
  p.m_message = u"hello";
  p.m_traceMinimums[3] = -1;
  p.m_traceValues[4] = 4;
  p.m_brightnessMaximum = 8;
  CsdDeviceValueLEDs copy;
  LoadBytes(copy, StoreBytes(p));
  // Storing updates the count in the stored record itself. Frame 1 is empty, but frame 2 is used,
  // which makes three.
  EXPECT_EQ(p.m_frameCount, 3);  // recomputed before writing
  EXPECT_FALSE(copy.IsDifferent(p));
}

// Bytes of one newest-layout record, with `count` frames stored.
Bytes NewestRecord(uint32_t count, uint32_t framesStored) {
  // The claimed count and the number of frames written are separate, so a test can make them
  // disagree. Frame i holds i + 1, so m_frames[22] must read as 23.
  Bytes b;
  b.str(u"n").u16(2).u8(0).u8(10).u8(0).u8(10).u32(0).u32(count);
  for (uint32_t i = 0; i < framesStored; ++i) b.u32(i + 1);
  b.str(u"").null();
  // Each of the five traces is a source, a minimum, a maximum and a value; the brightness source
  // and its maximum end the record.
  for (int i = 0; i < 5; ++i) b.null().f64(0).f64(5).f64(2);
  b.null().f64(5);
  return b;
}

TEST(LedPatternArchive, AFrameCountAbove23NeverWritesPastTheFrames) {
  SceneClasses classes;
  CsdDeviceValueLEDs p;
  // The seven surplus frames have to be read and dropped. If they were left in the stream, the
  // message would start in the middle of the frames.
  LoadBytes(p, NewestRecord(30, 30).b);
  EXPECT_EQ(p.m_frameCount, 23);
  EXPECT_EQ(p.m_frames[22], 23u);
  EXPECT_EQ(p.m_brightnessMaximum, 5.0);  // the rest of the record is still in step
}

TEST(LedPatternArchive, AFrameCountBeyondTheFileEndsTheLoad) {
  SceneClasses classes;
  CsdDeviceValueLEDs p;
  // Taken as a signed number this count is -16, which would pass a check against an upper limit
  // alone. With two frames stored, the load has to run out of bytes and throw.
  EXPECT_THROW(LoadBytes(p, NewestRecord(0xFFFFFFF0u, 2).b), CxxArchiveException);
}

TEST(LedPatternArchive, Version133HasNoBrightnessSource) {
  SceneClasses classes;
  // Stays in force until the end of the test, so the load reads the bytes by the rules of that
  // version.
  FixedSchema schema(133);
  Bytes b;
  b.str(u"n").u16(2).u8(7).u8(4).u8(1).u8(9).u32(0).u32(2).u32(5).u32(6);
  b.str(u"m").null();
  for (int i = 0; i < 5; ++i) b.null().f64(1).f64(4).f64(3);
  CsdDeviceValueLEDs p;
  // Set to another value first, to show that the load puts in the default for a field the layout
  // lacks and does not leave the old one.
  p.m_brightnessMaximum = 9;
  LoadBytes(p, b.b);
  EXPECT_EQ(p.m_graphType, 7);
  EXPECT_EQ(p.m_brightness, 4);
  EXPECT_EQ(p.m_speed, 9);
  EXPECT_EQ(p.m_frameCount, 2);
  EXPECT_EQ(p.m_frames[1], 6u);
  EXPECT_EQ(p.m_traceMaximums[4], 4.0);
  EXPECT_EQ(p.m_brightnessMaximum, 5.0);
  EXPECT_EQ(p.m_brightnessSource, nullptr);
}

TEST(LedPatternArchive, Version131ReadsTenFramesWhateverTheCount) {
  SceneClasses classes;
  FixedSchema schema(131);
  Bytes b;
  b.str(u"n").u16(2).u8(0).u8(10).u8(0).u8(10).u32(0).u32(3);
  // Ten frames follow although the count says 3. The message is read correctly only if all ten are
  // taken from the stream.
  for (int i = 0; i < 10; ++i) b.u32(100 + i);
  b.str(u"m").null();
  for (int i = 0; i < 5; ++i) b.null().f64(0).f64(5).f64(2);
  CsdDeviceValueLEDs p;
  LoadBytes(p, b.b);
  EXPECT_EQ(p.m_frames[9], 109u);
  EXPECT_EQ(p.m_frames[10], 0u);
  EXPECT_EQ(p.m_frameCount, 3);
  EXPECT_EQ(p.m_message.Std(), u"m");
}

TEST(LedPatternArchive, Version128MessageModeFollowsTraceZero) {
  SceneClasses classes;
  FixedSchema schema(128);
  CsoObject source;
  // Items 1-8, ten frames, the message, then the five traces; mode 5.
  CxxMemoryArchive out;
  // Written through an archive and not with Bytes, because trace 0 needs a real object as its
  // source.
  CxxTString(u"m").Write(out);
  CsoPutU16(out, 5);
  for (uint8_t b : {0, 10, 0, 10}) CsoPutU8(out, b);
  CsoPutU32(out, 0);
  CsoPutI32(out, 40);  // a stored count above 23: exactly ten frames follow anyway
  for (int i = 0; i < 10; ++i) CsoPutU32(out, i);
  CxxTString(u"msg").Write(out);
  for (int i = 0; i < 5; ++i) {
    CsoWriteObject(out, i == 0 ? &source : nullptr);
    CsoPutDouble(out, 0);
    CsoPutDouble(out, 5);
    CsoPutDouble(out, 2);
  }
  CsdDeviceValueLEDs p;
  LoadBytes(p, out.GetBytes());
  EXPECT_EQ(p.m_mode, CsdLedsMessage);
  ASSERT_NE(p.m_messageSource, nullptr);
  // This layout stores no message source of its own, so in message mode trace 0 supplies it and
  // both fields point to the same object.
  EXPECT_EQ(p.m_messageSource, p.m_traceSources[0]);
  EXPECT_EQ(p.m_brightnessSource, nullptr);
  EXPECT_EQ(p.m_frames[9], 9u);
  // The stored 40 is cut to the 23 frames a record can hold.
  EXPECT_EQ(p.m_frameCount, 23);
  // The load created this object and nothing else here owns it. The message source is the same
  // pointer, so it is deleted once.
  delete p.m_traceSources[0];
}

TEST(LedPatternArchive, Version125HasNoGraphTypeAndOneSource) {
  SceneClasses classes;
  FixedSchema schema(125);
  Bytes b;
  // Only three single bytes follow the mode, one fewer than in later layouts, as there is no graph
  // type.
  b.str(u"old").u16(5).u8(7).u8(1).u8(20).u32(0x1F).u32(2);
  for (int i = 0; i < 10; ++i) b.u32(i == 1 ? 0x3E0 : 0);
  b.str(u"text").null().null().f64(1).f64(2).f64(3).f64(4).u8(1).u8(2);
  CsdDeviceValueLEDs p;
  // A graph type left over from before the load must be reset to 0.
  p.m_graphType = 4;
  LoadBytes(p, b.b);
  EXPECT_EQ(p.m_mode, CsdLedsMessage);
  EXPECT_EQ(p.m_graphType, 0);
  EXPECT_EQ(p.m_brightness, 7);
  EXPECT_EQ(p.m_speed, 20);
  EXPECT_EQ(p.m_image, 0x1Fu);
  EXPECT_EQ(p.m_frames[1], 0x3E0u);
  EXPECT_EQ(p.m_message.Std(), u"text");
  EXPECT_EQ(p.m_brightnessMaximum, 5.0);
}

}  // namespace
