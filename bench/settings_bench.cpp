// The settings file near its size limit: the start-up's questions and changes, from the first
// question (which reads the file) to the flush that writes it back. Goal: at most 100 ms; the
// program fails when the median is over it.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

constexpr double kLimitMs = 100;
std::vector<double> gTimesMs;

// About 900 KB of one-key sections, then the options the questions ask for.
std::string NearTheLimit() {
  std::string text;
  for (int i = 0; text.size() < 900 * 1024; ++i)
    text += "[Section" + std::to_string(i) + "]\nKey=" + std::to_string(i) + "\n";
  return text + "[Options]\nDecimalPlaces=2\n";
}

void BM_SettingsNearTheLimit(benchmark::State& state) {
  char name[] = "/tmp/korvane-settings-bench-XXXXXX";
  if (!::mkdtemp(name)) {
    state.SkipWithError("no folder for the settings file");
    return;
  }
  const fs::path file = fs::path(name) / "settings.ini";
  const std::string before = PlatProfile::Path();
  const std::string text = NearTheLimit();
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(file, std::ios::binary) << text;
    PlatProfile::SetPath(file.string());
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
      benchmark::DoNotOptimize(PlatProfile::GetInt(u"Options", u"DecimalPlaces", 0));
      benchmark::DoNotOptimize(
          PlatProfile::GetInt(u"Section" + PlatUtf8ToUtf16(std::to_string(i * 97)), u"key", -1));
      PlatProfile::WriteInt(u"Options", u"Key" + PlatUtf8ToUtf16(std::to_string(i)), i);
    }
    if (!PlatProfile::Flush()) state.SkipWithError("the settings were not written");
    gTimesMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  PlatProfile::SetPath(before);
  std::error_code ignored;
  fs::remove_all(name, ignored);
}

}  // namespace

BENCHMARK(BM_SettingsNearTheLimit)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gTimesMs.empty()) return 1;
  std::sort(gTimesMs.begin(), gTimesMs.end());
  const double median = gTimesMs[gTimesMs.size() / 2];
  std::printf(
      "settings near the limit: median %.1f ms from the first question to the flush "
      "(limit %.0f ms)\n",
      median, kLimitMs);
  return median <= kLimitMs ? 0 : 1;
}
