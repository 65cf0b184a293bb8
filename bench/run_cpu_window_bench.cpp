// How much of a core a run takes: the Traffic lights sample running in the real program and
// its own event loop for ten seconds (cpu_pct: the process's CPU time over the wall time),
// with the steps the run made and the gaps between them (a run steps about every
// millisecond; the gaps' median, 99th percentile and maximum say how far they strayed). The
// program fails above kLimitPct. Needs a display (run_all.sh gives it one).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/logic/doc_commands.h"
#include "app/shell/wren_app.h"
#include "bench/bench_program.h"
#include "base/routines/native_path.h"
#include "platform/folders.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "uikit/dialog/about_box.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kLimitPct = 10.0;
constexpr int kRunMs = 10000;

// The time of every step the document makes.
class StepTimes final : public CWrenDocListener {
 public:
  void OnDocumentUpdate(const void*, int32_t hint, CsoObject*) override {
    if (hint >= CWrenDoc::kHintStepRun && hint <= CWrenDoc::kHintStepDesign)
      times.push_back(Clock::now());
  }
  std::vector<Clock::time_point> times;
};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

CWrenDoc& Doc() { return CWrenApp::Get()->GetDoc(); }

double gCpuPct = 100.0;

void RunTrafficLights(benchmark::State& state) {
  for (auto _ : state) {
    CWrenDocExecute(Doc(), kCmdRun);
    RunBenchLoopFor(500);
    if (!Doc().GetSystem() || !Doc().GetSystem()->IsRunning()) {
      state.SkipWithError("the sample did not run");
      break;
    }
    StepTimes steps;
    Doc().AddListener(&steps);
    const double cpuStart = CpuMs();
    const Clock::time_point start = Clock::now();
    RunBenchLoopFor(kRunMs);
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double cpuMs = CpuMs() - cpuStart;
    Doc().RemoveListener(&steps);
    CWrenDocExecute(Doc(), kCmdDesign);
    RunBenchLoopFor(100);
    state.SetIterationTime(wallMs / 1000.0);
    std::vector<double> gaps;
    for (size_t i = 1; i < steps.times.size(); ++i)
      gaps.push_back(std::chrono::duration<double, std::milli>(steps.times[i] - steps.times[i - 1]).count());
    std::sort(gaps.begin(), gaps.end());
    gCpuPct = 100.0 * cpuMs / wallMs;
    state.counters["cpu_pct"] = gCpuPct;
    state.counters["steps"] = static_cast<double>(steps.times.size());
    state.counters["steps_per_s"] = 1000.0 * steps.times.size() / wallMs;
    if (!gaps.empty()) {
      state.counters["gap_median_ms"] = gaps[gaps.size() / 2];
      state.counters["gap_p99_ms"] = gaps[gaps.size() * 99 / 100];
      state.counters["gap_max_ms"] = gaps.back();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int status = RunInBenchProgram(argc, argv, "run-bench", [] {
    if (CxdSplash* splash = CxdSplash::GetOpen()) splash->CloseSplash();
    const std::filesystem::path sample =
        std::filesystem::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
    if (!CWrenApp::Get()->OpenDocumentFile(AaSystemPath(sample.string()))) {
      std::fprintf(stderr, "run bench: cannot open %s\n", sample.c_str());
      return 1;
    }
    RunBenchLoopFor(500);
    benchmark::RegisterBenchmark("run_cpu/traffic_lights", RunTrafficLights)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("a run of Traffic lights: %.1f%% of a core (limit %.0f%%)\n", gCpuPct, kLimitPct);
    return gCpuPct <= kLimitPct ? 0 : 1;
  });
  benchmark::Shutdown();
  return status;
}
