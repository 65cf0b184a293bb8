// Document load and save, and one simulation step at 25 to 400 objects, on the services the
// program installs at start-up (its board among them, which lays out and assigns every
// device as a document opens). A document is built in code from units of three objects: a
// push button, a light and a module whose sentence switches the light on while the button
// is pressed. Goals: load and save of the 1365-object document (about 1 MB) at most 50 ms
// each, and doubling the document at most doubles them. The open to the first paint is
// document_window_bench's; bench/open_growth.sh counts the open's instructions under
// callgrind (--write-document and --open-once are its entry points, and the window bench
// has its files written through --write-document).
//
// The devices carry their kinds' pictures, as in the program, and a save draws them into
// the document's thumbnail: a harness whose devices have none saves faster. A save ends by
// syncing the file to disk, which on a disk shared with other work waits from a millisecond
// to tens; the saves are timed into a folder in memory, apart from one series synced to
// disk, and each is run five times, for its least, median and greatest time. "faults" is
// the pages a save took fresh from the system, each a wait of tens of microseconds in a
// virtual machine.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/routines/native_path.h"
#include "bench/program_services.h"
#include "bench/unit_documents.h"
#include "flowchart/module/module.h"
#include "platform/mmtime.h"
#include "scene/objects/scene_object.h"
#include "scene/devices/device.h"
#include "shell/document/document.h"
#include "shell/system/system.h"

namespace {

namespace fs = std::filesystem;

// Building a large document through the model takes long: each size is built once for
// the saves and kept.
CWrenDoc* Built(int32_t objects) {
  // Kept to the end, past the services they need when freed.
  static auto* built = new std::map<int32_t, std::unique_ptr<CWrenDoc>>;
  auto found = built->find(objects);
  if (found == built->end()) {
    BenchProgram::Get();
    found = built->emplace(objects, BuildUnitDocument(objects)).first;
  }
  return found->second.get();
}

fs::path Scratch(const char* name, const fs::path& folder = fs::temp_directory_path()) {
  return folder / ("korvane-bench-" + std::to_string(getpid()) + "-" + name);
}

// A folder whose files live in memory, else the temporary folder.
fs::path MemoryFolder() {
  const fs::path shm = "/dev/shm";
  return access(shm.c_str(), W_OK | X_OK) == 0 ? shm : fs::temp_directory_path();
}

fs::path LoadFile(int32_t objects) {
  BenchProgram::Get();
  return UnitDocumentFile(objects);
}

void Counters(benchmark::State& state, const fs::path& file) {
  std::error_code ec;
  state.counters["objects"] = static_cast<double>(state.range(0));
  state.counters["file_kB"] = static_cast<double>(fs::file_size(file, ec)) / 1024;
  state.counters["goal_ms"] = state.range(0) == 1365 ? 50 : 0;
}

// Opens the file of `state.range(0)` objects into a new document object, timed, and
// closes it again untimed. With `over`, the document object first opens the same file
// untimed, so that the timed open is a File > Open over an open document of the same size.
void Open(benchmark::State& state, bool over) {
  const fs::path file = LoadFile(static_cast<int32_t>(state.range(0)));
  if (file.empty()) {
    state.SkipWithError("the document could not be built and saved");
    return;
  }
  const std::u16string path = AaSystemPath(file.string());
  using Clock = std::chrono::steady_clock;
  Clock::duration empty{}, timed{};
  uint64_t forgetAsks = 0;
  for (auto _ : state) {
    // Making the document object and closing it afterwards are not loading.
    state.PauseTiming();
    auto doc = std::make_unique<CWrenDoc>();
    const auto start = Clock::now();
    bool loaded = !over || doc->OpenDocumentFile(path);
    const auto between = Clock::now();
    empty += between - start;
    const uint64_t asked = CsoObject::ForgetRequests();
    state.ResumeTiming();
    loaded = loaded && doc->OpenDocumentFile(path);
    state.PauseTiming();
    timed += Clock::now() - between;
    forgetAsks += CsoObject::ForgetRequests() - asked;
    doc->OnCloseDocument();
    doc.reset();
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError("the document did not load");
      break;
    }
  }
  Counters(state, file);
  if (!over) return;
  state.counters["goal_ms"] = 0;
  const double runs = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["empty_ms"] = std::chrono::duration<double, std::milli>(empty).count() / runs;
  // How often a live object was asked to forget one of the old document's, per open: a
  // figure that grows as the square of the size when every new object is asked.
  state.counters["forget_asks"] = double(forgetAsks) / runs;
  state.counters["vs_empty"] = std::chrono::duration<double>(timed).count() /
                               std::max(1e-9, std::chrono::duration<double>(empty).count());
}

void BM_DocumentLoad(benchmark::State& state) {
  Open(state, false);
}

// File > Open over an open document of the same size, against opening into an empty
// program in the same run: "vs_empty" is the one's time over the other's (goal: at most 1.2
// at every size, so that the open over a document grows as the load does, linearly).
void BM_DocumentOpenOver(benchmark::State& state) {
  Open(state, true);
}

// The pages the system has had to give the process since it started: a save that takes
// fresh memory for its buffers waits for each.
int64_t PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Each save follows an edit, so the run order is sorted again as after any change.
void Save(benchmark::State& state, const fs::path& folder) {
  CWrenDoc* doc = Built(static_cast<int32_t>(state.range(0)));
  if (!doc) {
    state.SkipWithError("the document could not be built");
    return;
  }
  const fs::path file = Scratch("save.wqs", folder);
  const int64_t faults = PageFaults();
  for (auto _ : state) {
    doc->GetSystem()->GetEntity().MarkRunOrderUnsorted();
    if (!doc->OnSaveDocument(AaSystemPath(file.string()))) {
      state.SkipWithError("the document did not save");
      break;
    }
  }
  state.counters["faults"] =
      benchmark::Counter(double(PageFaults() - faults), benchmark::Counter::kAvgIterations);
  Counters(state, file);
  fs::remove(file);
}

void BM_DocumentSave(benchmark::State& state) {
  Save(state, MemoryFolder());
}
void BM_DocumentSaveSynced(benchmark::State& state) {
  Save(state, fs::temp_directory_path());
}

double Least(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
double Greatest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

uint32_t g_now = 1000;
uint32_t Now() {
  return g_now;
}

// One 100 ms step of a running document, half of its buttons pressed.
void BM_SimulationStep(benchmark::State& state) {
  BenchProgram::Get();
  std::unique_ptr<CWrenDoc> doc = BuildUnitDocument(static_cast<int32_t>(state.range(0)));
  if (!doc) {
    state.SkipWithError("the document could not be built");
    return;
  }
  PlatSetTickSource(&Now);
  doc->SetModeRun();
  doc->OnStart();
  CscSystem* system = doc->GetSystem();
  const CsoObjectArray& objects = system->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); i += 6)
    if (auto* device = dynamic_cast<CsdDevice*>(objects.GetAt(i)))
      system->SetObjectValue(device, CsdDeviceValue::FromState(1));
  for (auto _ : state) {
    g_now += 100;
    doc->OnIdle();
  }
  doc->OnStop();
  doc->SetModeDesign();
  PlatSetTickSource(nullptr);
  state.counters["objects"] = static_cast<double>(state.range(0));
}

// The entry points of bench/open_growth.sh: --write-document=N writes the file of N objects
// into KORVANE_BENCH_DOCUMENTS; --open-once=N opens it twice into one document object, as
// File > Open over the same document, and has callgrind count only the second open.
int OpenOnce(int32_t objects) {
  const fs::path file = LoadFile(objects);
  if (file.empty()) return 1;
  const std::u16string path = AaSystemPath(file.string());
  auto doc = std::make_unique<CWrenDoc>();
  if (!doc->OpenDocumentFile(path)) return 1;
  CALLGRIND_TOGGLE_COLLECT;
  const bool loaded = doc->OpenDocumentFile(path);
  CALLGRIND_TOGGLE_COLLECT;
  doc->OnCloseDocument();
  return loaded ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_DocumentLoad)->Arg(170)->Arg(680)->Arg(1365)->Arg(5001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentOpenOver)->Arg(170)->Arg(680)->Arg(1365)->Arg(5001)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentSave)->Arg(170)->Arg(680)->Arg(1365)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Least)->ComputeStatistics("max", Greatest);
BENCHMARK(BM_DocumentSaveSynced)->Arg(1365)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Least)->ComputeStatistics("max", Greatest);
BENCHMARK(BM_SimulationStep)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--write-document=", 17) == 0)
      return LoadFile(std::atoi(argv[i] + 17)).empty() ? 1 : 0;
    if (std::strncmp(argv[i], "--open-once=", 12) == 0) return OpenOnce(std::atoi(argv[i] + 12));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
