// The streaming player: segment layout, notification offsets, refills and stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "media/sound/wav_stream.h"

namespace {

// Counts the samples it was asked for and, if told to, takes its time about it.
class CountingFiller : public CaaWAVFiller {
 public:
  // Atomic because the player's worker runs Fill16 while the test's thread reads the counters and
  // changes the delay.
  std::atomic<uint32_t> calls{0};
  std::atomic<int> delayMs{0};
  std::atomic<bool> slowFillBegun{false};
  void Fill16(CaaWAVPlayer&, int16_t* samples, uint32_t count) override {
    for (uint32_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(i);
    if (delayMs.load()) {
      // Raised before the sleep, so a test that sees it knows a fill is still under way; the call
      // is counted only after the sleep.
      slowFillBegun = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
    }
    m_position.fetch_add(static_cast<int32_t>(count));
    calls.fetch_add(1);
  }
};

TEST(WavStream, TheTunePlayersLayout) {
  CaaWAVPlayer player;
  // A segment is 14700 samples of 2 bytes, 29400 bytes, and three of them make the 88200 returned.
  // 14700 / 44100 s is the 333.333 ms below.
  EXPECT_EQ(player.Open(nullptr, nullptr, 1, 44100, 16, 3, 14700), 88200u);
  EXPECT_EQ(player.GetSegmentBytes(), 29400u);
  EXPECT_NEAR(player.GetSegmentDuration(), 333.333, 0.001);
  EXPECT_EQ(player.GetFormat().avgBytesPerSec, 88200u);
  EXPECT_EQ(player.GetFormat().blockAlign, 2);
  // Each offset lies 1470 bytes past the start of its segment, here a twentieth of the segment's
  // length.
  EXPECT_EQ(player.GetNotificationOffsets(), (std::vector<uint32_t>{1470, 30870, 60270}));
}

TEST(WavStream, TheWorkerRefillsSegmentsAheadOfThePlayPosition) {
  CountingFiller filler;
  CaaWAVPlayer player;
  player.Open(nullptr, &filler, 1, 44100, 16, 3, 4410);  // 100 ms segments
  ASSERT_TRUE(player.Start());
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(player.HasWorker());
  // The deadline only keeps a stalled worker from hanging the test; four refills of 100 ms
  // segments need far less.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (player.GetRefillCount() < 4 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(player.GetRefillCount(), 4u);
  EXPECT_EQ(filler.calls.load(), player.GetRefillCount() + 1) << "segment 0 is filled by Start";
  ASSERT_TRUE(player.PauseBuffer());
  EXPECT_FALSE(player.IsPlaying());
  ASSERT_TRUE(player.Resume());
  EXPECT_TRUE(player.IsPlaying());
  player.Stop();
  EXPECT_FALSE(player.HasWorker());
  EXPECT_FALSE(player.IsPlaying());
  // A stopped player can be neither resumed nor paused, unlike the paused one above.
  EXPECT_FALSE(player.Resume());
  EXPECT_FALSE(player.PauseBuffer());
  player.Stop();  // twice is harmless
}

TEST(WavStream, StopRightAfterStartWaitsForARefillUnderWay) {
  CountingFiller filler;
  CaaWAVPlayer player;
  player.Open(nullptr, &filler, 1, 44100, 16, 3, 441);  // 10 ms segments
  ASSERT_TRUE(player.Start());
  // Set after Start, which fills segment 0 itself, so the slow fill waited for below is one of the
  // worker's. At 30 ms it outlasts a 10 ms segment.
  filler.delayMs = 30;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!filler.slowFillBegun && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  ASSERT_TRUE(filler.slowFillBegun);
  player.Stop();  // joins the worker: no fill runs after this
  uint32_t calls = filler.calls.load();
  // Long enough for two slow fills, so a worker still running would raise the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(filler.calls.load(), calls);
}

TEST(WavStream, AStartThatCannotBuildFailsClosed) {
  CountingFiller filler;
  CaaWAVPlayer player;
  player.Open(nullptr, &filler, 1, 44100, 24, 3, 100);  // 24-bit streams are not built
  EXPECT_FALSE(player.Start());
  EXPECT_FALSE(player.HasWorker());
  // The same player is opened again after the failed start, now with one segment too many.
  player.Open(nullptr, &filler, 1, 44100, 16, 64, 100);
  EXPECT_FALSE(player.Start()) << "at most 63 segments";
}

}  // namespace
