// Frame animation and movement stepped on a virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing/tests/visual_fakes.h"
#include "drawing/visuals/animation.h"
#include "drawing/visuals/visual_media.h"

// Drives frame animation and rectangle movement with tick values handed in by the tests, so
// nothing waits on a real clock. The frame tests load a CsvMedia through Frames, call StartFrames
// to fix the step length and first frame, then read currentFrame after UpdateFrame. The movement
// tests take their CsvMovement mostly from Moving, call Start, then read currentDistance and
// currentRect after Tick. Steps depend on the time since the last accepted tick, so a test has to
// carry its clock forward from one call to the next.
static std::string Str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

namespace {

// Frames that are distinct items; the media keeps them by pointer only and gives them
// back before they go.
struct Frames {
  // The items vector gets its full size before the first address is taken, because the media holds
  // raw pointers into it and a later reallocation would leave them dangling.
  explicit Frames(CsvMedia& media, int32_t n, int32_t interval, int32_t mode, int32_t stop)
      : media(media), items(static_cast<size_t>(n)) {
    for (int32_t i = 0; i < n; ++i) CsvSetPictureAt(media, i, &items[static_cast<size_t>(i)]);
    media.shape.interval = interval;
    media.shape.mode = mode;
    media.shape.stopMode = stop;
  }
  // Runs while items still exist, since members are destroyed after this body. The media is held
  // by reference, so it must be declared before its Frames and outlive it.
  ~Frames() { media.ReleaseAllFrames(); }
  CsvMedia& media;
  std::vector<CaaMedia> items;
};

// Steps the media once per tick of `every` ms and records the frames.
std::vector<int32_t> Step(CsvMedia& m, uint32_t& now, int32_t ticks, uint32_t every, bool on) {
  // The clock is taken by reference, so a caller can go on from the tick where the steps ended.
  // The last argument of UpdateFrame, -1, means that no frame is forced.
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < ticks; ++i) {
    now += every;
    m.UpdateFrame(now, false, on, false, -1);
    seen.push_back(m.currentFrame);
  }
  return seen;
}

// With two frames the step length is kCsvNeverStep, yet the picture follows the on state at the
// next update: 1 ms is enough despite an interval of 100000.
TEST(FrameAnimation, TwoFramesSwitchAtOnceWhateverTheInterval) {
  CsvMedia m;
  Frames f(m, 2, 100000, kCsvModeStep, kCsvStopRunOn);
  uint32_t now = 1000;
  m.StartFrames(now, false, -1);
  EXPECT_EQ(m.stepMs, kCsvNeverStep);
  EXPECT_TRUE(m.UpdateFrame(now + 1, false, true, true, -1));
  EXPECT_EQ(m.currentFrame, 1);
  EXPECT_TRUE(m.UpdateFrame(now + 2, false, false, true, -1));
  EXPECT_EQ(m.currentFrame, 0);
}

TEST(FrameAnimation, MotorLoopsAtItsSpeedAndDirection) {
  CsvMedia m;
  Frames f(m, 5, 300, kCsvModeLoop, kCsvStopJump);
  uint32_t now = 0;
  m.StartFrames(now, true, -1);
  // Frame 0 is the off picture, so five frames leave four running ones, and 300 / 4 gives 75 ms a
  // step.
  EXPECT_EQ(m.stepMs, 75u);
  EXPECT_EQ(m.currentFrame, 1);
  // A tick before 75 ms have passed does nothing.
  EXPECT_FALSE(m.UpdateFrame(74, false, true, false, -1));
  // The refused tick at 74 must not have restarted the wait, or the first step at 75 would come
  // too early to advance.
  now = 0;
  // The loop starts from frame 1 and wraps from 4 to 1, passing over frame 0.
  EXPECT_EQ(Step(m, now, 5, 75, true), (std::vector<int32_t>{2, 3, 4, 1, 2}));
  m.SetSpeed(0.5, true);
  // Half speed doubles the step from 75 to 150 ms, so 100 ms after the last step is still too
  // soon.
  EXPECT_EQ(m.stepMs, 150u);
  EXPECT_FALSE(m.UpdateFrame(now + 100, false, true, false, -1));
  EXPECT_TRUE(m.UpdateFrame(now + 150, false, true, false, -1));
  EXPECT_EQ(m.currentFrame, 3);
  now += 150;
  m.SetSpeed(1.0, false);
  // Backwards the loop wraps from 1 to 4, again leaving out frame 0.
  EXPECT_EQ(Step(m, now, 5, 75, true), (std::vector<int32_t>{2, 1, 4, 3, 2}));
  // Off with stop mode 1: frame 0 at once.
  EXPECT_TRUE(m.UpdateFrame(now + 75, false, false, false, -1));
  EXPECT_EQ(m.currentFrame, 0);
}

TEST(FrameAnimation, BuzzerBouncesBetweenItsOnFrames) {
  CsvMedia m;
  Frames f(m, 3, 100, kCsvModeBounce, kCsvStopJump);
  uint32_t now = 0;
  m.StartFrames(now, true, -1);
  EXPECT_EQ(m.stepMs, 50u);
  // Two running frames share 100 ms, so a step is 50 ms. The bounce turns at 1 and 2 without
  // showing either end twice.
  EXPECT_EQ(Step(m, now, 6, 50, true), (std::vector<int32_t>{2, 1, 2, 1, 2, 1}));
}

TEST(FrameAnimation, SpeedZeroFreezesAndDesignShowsFrameZero) {
  CsvMedia m;
  Frames f(m, 5, 300, kCsvModeLoop, kCsvStopJump);
  uint32_t now = 0;
  m.StartFrames(now, true, -1);
  Step(m, now, 2, 75, true);
  // Two steps from frame 1 lead to frame 3, so a freeze here can't be mistaken for a reset to the
  // start or to the off frame.
  const int32_t frozen = m.currentFrame;
  m.SetSpeed(0, true);
  EXPECT_EQ(m.stepMs, kCsvNeverStep);
  EXPECT_EQ(Step(m, now, 3, 1000, true), (std::vector<int32_t>(3, frozen)));
  // The clock has not moved since the last tick and the speed is still zero: design mode shows
  // frame 0 without waiting for a step, even with the device on.
  EXPECT_TRUE(m.UpdateFrame(now, true, true, true, -1));
  EXPECT_EQ(m.currentFrame, 0);
}

TEST(FrameAnimation, StopModesWhenTheDeviceTurnsOff) {
  struct Case {
    int32_t stopMode, mode;
    std::vector<int32_t> frames;  // after turning off at frame 4
  };
  const Case cases[] = {
      {kCsvStopFreeze, kCsvModeLoop, {4, 4, 4}},
      {kCsvStopJump, kCsvModeLoop, {0, 0, 0}},
      // Run on in the running direction to the rest frame, then off.
      {kCsvStopRunOn, kCsvModeLoop, {1, 0, 0}},
      // Step and bounce modes walk back toward the rest frame.
      {kCsvStopRunOn, kCsvModeStep, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    CsvMedia m;
    Frames f(m, 5, 300, c.mode, c.stopMode);
    uint32_t now = 0;
    m.StartFrames(now, true, -1);
    // Starting as on sets the 75 ms step. The frame is then put on the last of the five by hand,
    // so the three off ticks begin at a known place.
    m.currentFrame = 4;
    EXPECT_EQ(Step(m, now, 3, 75, false), c.frames) << c.stopMode << " mode " << c.mode;
  }
}

TEST(FrameAnimation, TargetFrameRunsSeveralFramesPerTickAndStops) {
  CsvMedia m;
  Frames f(m, 20, 500, kCsvModeStep, kCsvStopFreeze);
  uint32_t now = 0;
  m.StartFrames(now, true, -1);
  EXPECT_EQ(m.currentFrame, 1);
  EXPECT_EQ(m.stepMs, 26u);  // 500 / 19
  m.targetFrame = 10;
  // The assignment inside the call moves the clock on. One step of 26 ms goes from frame 1 to 2,
  // the next 78 ms hold three steps and reach 5, and 1000 ms hold 38 steps but stop at the target,
  // 10.
  EXPECT_TRUE(m.UpdateFrame(now += 26, false, true, false, -1));
  EXPECT_EQ(m.currentFrame, 2);
  EXPECT_TRUE(m.UpdateFrame(now += 78, false, true, false, -1));
  EXPECT_EQ(m.currentFrame, 5);
  EXPECT_TRUE(m.UpdateFrame(now += 1000, false, true, false, -1));
  EXPECT_EQ(m.currentFrame, 10);
  // Once on the target, more elapsed time changes nothing and the call reports no change.
  EXPECT_FALSE(m.UpdateFrame(now += 1000, false, true, false, -1));
}

TEST(FrameAnimation, AStepBelowOneMillisecondTakesOneAndTheTargetPathFollowsTheTime) {
  struct Case {
    int32_t interval, frames;
    double speed;
    uint32_t stepMs;
  };
  const Case cases[] = {
      {10, 20, 1.0, 1},     // 10 / 19 truncates to 0
      {0, 20, 1.0, 1},      // no interval at all
      {500, 20, 100.0, 1},  // fast enough to pass below one
      {500, 20, 1.0, 26},
  };
  for (const Case& c : cases) {
    CsvMedia m;
    Frames f(m, c.frames, c.interval, kCsvModeStep, kCsvStopFreeze);
    // The speed goes in before StartFrames, which works it into the step length.
    m.speed = c.speed;
    uint32_t now = 0;
    m.StartFrames(now, true, -1);
    EXPECT_EQ(m.stepMs, c.stepMs) << c.interval << " at " << c.speed;
    // Toward frame 19 by as many steps as the elapsed time holds.
    m.targetFrame = 19;
    // Three steps' worth of time from frame 1 gives frame 4. With a step of 1 ms that is just 3
    // ms, so a step length of zero would have nothing to divide by.
    EXPECT_TRUE(m.UpdateFrame(now += 3 * c.stepMs, false, true, false, -1));
    EXPECT_EQ(m.currentFrame, 4) << c.interval << " at " << c.speed;
  }
}

TEST(FrameAnimation, FramesTrimTrailingNullsAndForcedFramesWin) {
  CsvMedia m;
  CaaMedia a, b;
  CsvSetPictureAt(m, 0, &a);
  CsvSetPictureAt(m, 3, &b);
  // The count is the highest filled slot plus one, so the empty slots 1 and 2 are included.
  // Clearing slot 3 then drops them too and leaves one.
  EXPECT_EQ(m.GetFrameCount(), 4);
  CsvSetPictureAt(m, 3, nullptr);
  EXPECT_EQ(m.GetFrameCount(), 1);
  Frames f(m, 9, 300, kCsvModeLoop, kCsvStopJump);
  m.StartFrames(0, true, 4);
  EXPECT_EQ(m.currentFrame, 4);
  m.UpdateFrame(1000, false, true, false, 4);
  EXPECT_EQ(m.currentFrame, 4);
  // Being off wins over the forced frame: stop mode kCsvStopJump still goes to frame 0.
  m.UpdateFrame(2000, false, false, false, 4);
  EXPECT_EQ(m.currentFrame, 0);
}

// The three rectangles have the same size and row, so distance is the plain shift in x: back is
// -100 from rest, forward is 200, and the whole range is 300.
CsvMovement Moving(int32_t mode, int32_t stop, int32_t interval) {
  CsvMovement mv;
  mv.shape.interval = interval;
  mv.shape.mode = mode;
  mv.shape.stopMode = stop;
  mv.shape.restRect = {100, 100, 140, 140};
  mv.shape.forwardRect = {300, 100, 340, 140};
  mv.shape.backRect = {0, 100, 40, 140};
  mv.currentRect = mv.shape.restRect;
  return mv;
}

TEST(Movement, NoMovementNeverChangesTheRectangle) {
  CsvMovement mv;
  mv.shape.restRect = mv.shape.forwardRect = mv.shape.backRect = {10, 10, 20, 20};
  mv.currentRect = {10, 10, 20, 20};
  mv.Start(0);
  // With the three rectangles equal there is no range to cover, so neither time nor Reset has
  // anything to change.
  for (uint32_t t = 0; t < 5000; t += 100) EXPECT_FALSE(mv.Tick(t, false, true));
  EXPECT_FALSE(mv.Reset());
}

TEST(Movement, HalfTheIntervalCoversHalfTheRangeAndStopsAtTheRest) {
  CsvMovement mv = Moving(kCsvModeStep, kCsvStopRunOn, 1000);
  mv.Start(0);
  EXPECT_DOUBLE_EQ(mv.minDistance, -100);
  EXPECT_DOUBLE_EQ(mv.maxDistance, 200);
  // Range 300 over 1000 ms: 500 ms is 150 units, toward the forward rectangle.
  EXPECT_TRUE(mv.Tick(500, false, true));
  EXPECT_DOUBLE_EQ(mv.currentDistance, 150);
  EXPECT_EQ(mv.currentRect.left, 250);
  EXPECT_EQ(mv.currentRect.right, 290);
  // Another 500 ms would add 150 and reach 300, so the distance is held at the forward end, 200.
  EXPECT_TRUE(mv.Tick(1000, false, true));
  EXPECT_DOUBLE_EQ(mv.currentDistance, 200);
  EXPECT_EQ(mv.currentRect.left, 300);
  // Backwards, crossing the rest position stops there for that tick.
  mv.SetSpeed(1.0, false);
  // 900 ms is 270 units, which from 200 would end at -70. The stop at 0 uses up the tick, and the
  // next 100 ms move on to -30.
  EXPECT_TRUE(mv.Tick(1900, false, true));
  EXPECT_DOUBLE_EQ(mv.currentDistance, 0);
  EXPECT_EQ(mv.currentRect.left, 100);
  EXPECT_TRUE(mv.Tick(2000, false, true));
  EXPECT_DOUBLE_EQ(mv.currentDistance, -30);
  // Design mode puts it back at rest.
  EXPECT_TRUE(mv.Tick(2100, true, true));
  EXPECT_EQ(mv.currentRect.left, 100);
}

TEST(Movement, StopModesWhenTheDeviceTurnsOff) {
  struct Case {
    int32_t stop;
    double after;
  };
  const Case cases[] = {{kCsvStopFreeze, 150}, {kCsvStopJump, 0}, {kCsvStopRunOn, 90}};
  for (const Case& c : cases) {
    CsvMovement mv = Moving(kCsvModeStep, c.stop, 1000);
    mv.Start(0);
    mv.Tick(500, false, true);
    // The 200 ms spent off are worth 60 units. Running on goes from 150 toward rest and reaches
    // 90, freezing keeps 150, and jumping gives 0.
    mv.Tick(700, false, false);
    EXPECT_DOUBLE_EQ(mv.currentDistance, c.after) << c.stop;
  }
}

TEST(Movement, BounceTurnsAtTheEndsAndLoopJumpsBack) {
  CsvMovement bounce = Moving(kCsvModeBounce, kCsvStopJump, 1000);
  bounce.Start(0);
  bounce.Tick(800, false, true);
  // 800 ms would be 240 units, so the move is cut at 200 and the direction flips. The following
  // 100 ms take 30 off again.
  EXPECT_DOUBLE_EQ(bounce.currentDistance, 200);
  EXPECT_EQ(bounce.reversed, 1);
  bounce.Tick(900, false, true);
  EXPECT_DOUBLE_EQ(bounce.currentDistance, 170);

  CsvMovement loop = Moving(kCsvModeLoop, kCsvStopJump, 1000);
  loop.Start(0);
  loop.Tick(800, false, true);
  EXPECT_DOUBLE_EQ(loop.currentDistance, 200);
  // The loop shows its far end for one tick, then restarts exactly at the back end, -100, without
  // adding the 30 units of this tick.
  loop.Tick(900, false, true);
  EXPECT_DOUBLE_EQ(loop.currentDistance, -100);
}

TEST(Movement, RescaleRectsFollowsTheVisualsNewRectangle) {
  CsvMovementShape s;
  s.restRect = {100, 100, 140, 140};
  s.forwardRect = {300, 120, 340, 180};
  s.backRect = s.restRect;
  s.RescaleRects({200, 200, 280, 220});
  EXPECT_EQ(Str(s.restRect), "200,200,280,220");
  EXPECT_EQ(Str(s.backRect), "200,200,280,220");
  // x scaled 2, y scaled 0.5 about the rest's top-left.
  EXPECT_EQ(Str(s.forwardRect), "600,210,680,240");
  // A rest of width 0 keeps the horizontal scale 1.
  CsvMovementShape z;
  z.restRect = {10, 10, 10, 20};
  z.forwardRect = {30, 10, 40, 20};
  z.RescaleRects({50, 10, 60, 20});
  // The new left edge is 50 + (30 - 10) = 70. The old width of 0 can't serve as a divisor.
  EXPECT_EQ(z.forwardRect.left, 70);
  EXPECT_EQ(z.forwardRect.right, 80);
}

TEST(Movement, DistanceCountsCentresAndSizes) {
  EXPECT_DOUBLE_EQ(CsvRectDistance({0, 0, 10, 10}, {0, 0, 10, 10}), 0);
  EXPECT_DOUBLE_EQ(CsvRectDistance({3, 4, 13, 14}, {0, 0, 10, 10}), 5);
  // Sizes differ by 3 and 4, giving 9 and 16. Centres are whole numbers, so 13 / 2 counts as 6 and
  // the centre differences are 1 and 2, giving 1 and 4.
  EXPECT_DOUBLE_EQ(CsvRectDistance({0, 0, 13, 14}, {0, 0, 10, 10}), std::sqrt(1 + 4 + 9 + 16.0));
}

}  // namespace
