// Frames per second from the link to the simulated board over a pseudo-terminal set to
// 9600 baud, each frame waiting for the board's acknowledgement (the serial window of one).
// The line itself carries at most 9600 / 10 / 20 = 48 frames of 20 bytes a second; a
// pseudo-terminal does not pace bytes, so what this measures is the link's own limit: the
// acknowledgement round trip through the worker's 30 ms poll.
#include <benchmark/benchmark.h>

#include "link/link.h"
#include "link/router.h"
#include "platform/text_codec.h"
#include "tools/simboard/sim_board.h"

namespace {

void FramesThroughThePty(benchmark::State& state) {
  SimBoard board;
  if (!board.Open()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  board.Start();
  CmbDeviceVItem device;
  device.serial = 1;
  device.path = PlatUtf8ToUtf16(board.PortPath());
  CmbioPort::Instance().SetDevice(device);
  CmbLink& link = CmbLink::Instance();
  link.SetFaceConfig(CmbStateData());
  if (!link.Open() || !board.WaitFor([] { return CmbioPort::Instance().IsRunning(); })) {
    state.SkipWithError("the board did not reach running");
    return;
  }
  const int frames = static_cast<int>(state.range(0));
  size_t total = 0;
  for (auto _ : state) {
    size_t before = board.CountReceived(kCmbRadioNumber);
    for (int i = 0; i < frames; ++i) link.SendType(kCmbRadioNumber);
    board.WaitFor([&] { return board.CountReceived(kCmbRadioNumber) >= before + frames; }, 60000);
    total += frames;
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  state.counters["line_limit_per_s"] = 48;
  link.Close();
  board.Stop();
}

}  // namespace

BENCHMARK(FramesThroughThePty)
    ->Arg(48)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

BENCHMARK_MAIN();
