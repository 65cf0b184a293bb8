// The interpreter's LED display: graph patterns from the source levels, the trace that
// moves left, the image array's frame, and image outputs gathered by a run.
#include <gtest/gtest.h>

#include <cstring>

#include "link/image/image_runner.h"
#include "link/image/runner_state.h"
#include "link/image/tests/image_test_support.h"
#include "scene/devices/led_display.h"

namespace {

// A LED output record of a graph with the trace values of its five slots.
std::vector<uint8_t> GraphRecord(uint8_t mode, uint8_t graph, std::vector<float> values) {
  std::vector<uint8_t> r(kCmbImageLedOutputSize, 0);
  r[0] = mode;
  r[1] = graph;
  for (int k = 0; k < 5; ++k) {
    // No slot names a source device, so the graph has to take its values from the trace values
    // written below.
    r[kCmbLedSources + k] = kCmbImageNone;
    // Slots without a value get 0, and values after the fifth are ignored.
    float v = k < static_cast<int>(values.size()) ? values[k] : 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    CmbPutU32(r.data() + kCmbLedTraceValues + 4 * k, bits);
  }
  return r;
}

// One bit per LED, row after row from the top left: Bit(4, 0) is bit 4 and Bit(0, 4) is bit 20.
// Both arguments must be 0 to 4, as column 5 would land in the next row.
uint32_t Bit(int column, int row) {
  return 1u << (column + 5 * row);
}

}  // namespace

TEST(ImageRunnerLeds, GraphsLightTheirBarsAndPoints) {
  struct Case {
    const char* name;
    uint8_t graph;
    std::vector<float> values;
    uint32_t pattern;
  };
  // Values count from 1 at the left and at the bottom, so the point {2, 5} is column 1, row 0, and
  // a 0 lies off the grid. Bars are rounded and cut at five rows: 1.6 fills two rows, 9 fills five
  // and 0 none.
  const Case cases[] = {
      {"point", 0, {2, 5}, Bit(1, 0)},
      {"point off the grid", 0, {0, 3}, 0},
      {"one bar", 2, {1.6f}, Bit(0, 4) | Bit(1, 4) | Bit(2, 4) | Bit(3, 4) | Bit(4, 4) |
                                 Bit(0, 3) | Bit(1, 3) | Bit(2, 3) | Bit(3, 3) | Bit(4, 3)},
      {"two bars", 3, {1, 2}, Bit(0, 4) | Bit(1, 4) | Bit(3, 4) | Bit(4, 4) | Bit(3, 3) | Bit(4, 3)},
      {"three bars", 4, {0, 1, 9}, Bit(2, 4) | Bit(4, 4) | Bit(4, 3) | Bit(4, 2) | Bit(4, 1) | Bit(4, 0)},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> r = GraphRecord(4, c.graph, c.values);
    EXPECT_EQ(CmbImageRunner::GraphPattern(r.data(), 255, true), c.pattern) << c.name;
  }
}

TEST(ImageRunnerLeds, TraceMovesLeftAndImageArrayPicksItsFrame) {
  // The trace needs an entry to remember its columns between calls; the 0 passed below picks it.
  // The first call starts the trace, and the later ones pass false to go on with it.
  CmbRun().traceColumns.assign(1, 0);
  std::vector<uint8_t> r = GraphRecord(4, 7, {5});
  EXPECT_EQ(CmbImageRunner::GraphPattern(r.data(), 0, true), Bit(4, 0));
  r = GraphRecord(4, 7, {1});
  EXPECT_EQ(CmbImageRunner::GraphPattern(r.data(), 0, false), Bit(3, 0) | Bit(4, 4));
  r = GraphRecord(4, 7, {0});
  EXPECT_EQ(CmbImageRunner::GraphPattern(r.data(), 0, false), Bit(2, 0) | Bit(3, 4));
  // CmbRun() is shared by the tests, so the trace entry is taken away again.
  CmbRun().traceColumns.clear();

  // Frames are counted from 1: the value 2 picks the second one, four bytes after the first.
  std::vector<uint8_t> array = GraphRecord(6, 0, {2});
  CmbPutU32(array.data() + kCmbLedFrames, 0x11);
  CmbPutU32(array.data() + kCmbLedFrames + 4, 0x22);
  EXPECT_EQ(CmbImageRunner::GraphPattern(array.data(), 255, true), 0x22u);
  array = GraphRecord(6, 0, {3});  // past the last frame with LEDs: blank
  CmbPutU32(array.data() + kCmbLedFrames, 0x11);
  EXPECT_EQ(CmbImageRunner::GraphPattern(array.data(), 255, true), 0u);
}

TEST(ImageRunnerLeds, ImageOutputsOfOneStepCombineOnTheDisplay) {
  Program p;
  auto* leds = p.Add<CsdLEDs>(CsoTypeLEDs, 67);
  CsmModule* a = p.Module(1);
  CsmModule* b = p.Module(1);
  for (CsmModule* m : {a, b}) {
    m->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
    m->GetLineAt(0)->EndCondition().SetOp(CsmOpNever);
  }
  a->GetLineAt(0)->Outputs().AddTarget(leds)->Value().GetLEDs()->m_image = 0x1;
  b->GetLineAt(0)->Outputs().AddTarget(leds)->Value().GetLEDs()->m_image = 0x100;
  ASSERT_TRUE(CmbImageRunner::CompileAndRun(p.Source()));
  // The first step starts both sentences and the second shows their outputs, joined bit by bit:
  // 0x1 | 0x100 = 0x101.
  CmbImageRunner::Step();
  CmbImageRunner::Step();
  const CmbRunDevice* d = CmbImageRunner::Device(0);
  EXPECT_EQ(d->on, 1);
  EXPECT_EQ(d->led.image, 0x101u);
  EXPECT_EQ(d->led.brightness, 10);
  CmbImageRunner::Stop();
}
