// Frames per second from the link to the simulated board, each frame waiting for the board's
// acknowledgement (the serial window of one): over a bare pseudo-terminal, which does not
// pace bytes, and through a relay that passes each byte on only once a 9600 8N1 line would
// have carried it (10 bits, 1.04 ms). On the paced line a frame out and its acknowledgement
// back take 2 x 20.8 ms, so 24 frames a second is the most a window of one allows.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>

#include "link/link.h"
#include "link/router.h"
#include "platform/text_codec.h"
#include "tools/simboard/sim_board.h"

namespace {

using Clock = std::chrono::steady_clock;

// A pseudo-terminal for the application and the board's own terminal, joined by a thread
// that delays every byte as a line at `baud` with 10 bits a byte would.
class PacedRelay {
 public:
  PacedRelay(const std::string& boardPath, int baud) : byte_(std::chrono::nanoseconds(10'000'000'000LL / baud)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    char name[128];
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0)
      return;
    path_ = name;
    // Held open so that the terminal lives between the application's opens.
    keep_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    if (keep_ >= 0 && tcgetattr(keep_, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(keep_, TCSANOW, &t);
    }
    board_ = open(boardPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (board_ < 0) return;
    run_ = true;
    thread_ = std::thread([this] { Run(); });
  }
  ~PacedRelay() {
    run_ = false;
    if (thread_.joinable()) thread_.join();
    for (int fd : {board_, keep_, master_})
      if (fd >= 0) close(fd);
  }
  bool ok() const { return run_; }
  const std::string& path() const { return path_; }

 private:
  struct Direction {
    int from, to;
    std::deque<std::pair<Clock::time_point, uint8_t>> due;  // when each byte is through
    Clock::time_point lineFree{};
  };

  void Take(Direction& d) {
    uint8_t buffer[256];
    ssize_t n;
    while ((n = read(d.from, buffer, sizeof buffer)) > 0) {
      const Clock::time_point now = Clock::now();
      for (ssize_t i = 0; i < n; ++i) {
        d.lineFree = std::max(d.lineFree, now) + byte_;
        d.due.emplace_back(d.lineFree, buffer[i]);
      }
    }
  }
  void Give(Direction& d) {
    const Clock::time_point now = Clock::now();
    while (!d.due.empty() && d.due.front().first <= now) {
      if (write(d.to, &d.due.front().second, 1) != 1) break;
      d.due.pop_front();
    }
  }
  void Run() {
    Direction out{master_, board_, {}, {}}, back{board_, master_, {}, {}};
    while (run_) {
      Clock::time_point next = Clock::now() + std::chrono::milliseconds(10);
      for (Direction* d : {&out, &back})
        if (!d->due.empty()) next = std::min(next, d->due.front().first);
      auto wait = std::max(Clock::duration::zero(), next - Clock::now());
      timespec ts{0, static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count())};
      pollfd p[2] = {{master_, POLLIN, 0}, {board_, POLLIN, 0}};
      ppoll(p, 2, &ts, nullptr);
      Take(out);
      Take(back);
      Give(out);
      Give(back);
    }
  }

  Clock::duration byte_;
  int master_ = -1, keep_ = -1, board_ = -1;
  std::string path_;
  std::atomic<bool> run_{false};
  std::thread thread_;
};

void FramesPerSecond(benchmark::State& state, bool paced) {
  SimBoard board;
  if (!board.Open()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  board.Start();
  std::unique_ptr<PacedRelay> relay;
  std::string path = board.PortPath();
  if (paced) {
    relay = std::make_unique<PacedRelay>(board.PortPath(), 9600);
    if (!relay->ok()) {
      state.SkipWithError("no pseudo-terminal for the relay");
      return;
    }
    path = relay->path();
  }
  CmbDeviceVItem device;
  device.serial = 1;
  device.path = PlatUtf8ToUtf16(path);
  CmbioPort::Instance().SetDevice(device);
  CmbLink& link = CmbLink::Instance();
  link.SetFaceConfig(CmbStateData());
  if (!link.Open() || !board.WaitFor([] { return CmbioPort::Instance().IsRunning(); }, 10000)) {
    state.SkipWithError("the board did not reach running");
    link.Close();
    board.Stop();
    return;
  }
  const int frames = static_cast<int>(state.range(0));
  size_t total = 0;
  for (auto _ : state) {
    const size_t before = board.CountReceived(kCmbRadioNumber);
    for (int i = 0; i < frames; ++i) link.SendType(kCmbRadioNumber);
    if (!board.WaitFor([&] { return board.CountReceived(kCmbRadioNumber) >= before + frames; },
                       60000)) {
      state.SkipWithError("frames went missing");
      break;
    }
    total += static_cast<size_t>(frames);
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  state.counters["goal_per_s"] = paced ? 0.95 * 24 : 200;
  link.Close();
  board.Stop();
}

void BM_LinkFramesBarePty(benchmark::State& state) {
  FramesPerSecond(state, false);
}
void BM_LinkFramesPaced9600(benchmark::State& state) {
  FramesPerSecond(state, true);
}

}  // namespace

BENCHMARK(BM_LinkFramesBarePty)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LinkFramesPaced9600)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
