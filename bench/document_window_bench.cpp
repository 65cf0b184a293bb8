// Documents in the running program, on a display of its own (run_all.sh gives it one), of
// units of three objects (bench/unit_documents.h, written by document_bench):
// - File > Open over the open document, from the open's call to the first paint of the view
//   it shows, at 201 to 5001 objects (goals: 801 objects, about 1 MB with its pictures, at
//   most 200 ms, twice a plain load of the file; 5001 objects at most 2 s);
// - the System view of 5001 objects in a 1280 x 800 window: a full repaint and a scroll step
//   of 40 pixels, each repeated (goal: at most 16 ms each, a frame at 60 Hz). "drawn" and
//   "links" are the visuals and the links a repaint drew.
// The program fails when a goal is missed.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "base/routines/native_path.h"
#include "bench/bench_program.h"
#include "drawing/draw/scene_drawer.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "uikit/dialog/about_box.h"
#include "views/base/graphic_view.h"
#include "views/frame/wren_split.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kGuardMs = 120000;

fs::path g_benchFolder;

// The file of `objects` objects, written by document_bench beside this program (building a
// document takes the model's services without the program's message boxes): into
// KORVANE_BENCH_DOCUMENTS when set, else into a folder of this run's.
fs::path UnitDocumentFile(int32_t objects) {
  static const fs::path folder = [] {
    const char* kept = std::getenv("KORVANE_BENCH_DOCUMENTS");
    if (kept && *kept) return fs::path(kept);
    const fs::path own = fs::temp_directory_path() / ("korvane-documents-" + std::to_string(getpid()));
    setenv("KORVANE_BENCH_DOCUMENTS", own.c_str(), 1);
    return own;
  }();
  const fs::path file = folder / ("units-" + std::to_string(objects) + ".wqs");
  std::error_code ec;
  if (fs::exists(file, ec)) return file;
  const std::string command = "KORVANE_BENCH_DOCUMENTS='" + folder.string() + "' '" +
                              (g_benchFolder / "document_bench").string() +
                              "' --write-document=" + std::to_string(objects);
  return std::system(command.c_str()) == 0 && fs::exists(file, ec) ? file : fs::path();
}

// Every figure with a goal, for the summary.
std::map<std::string, std::pair<double, double>> g_results;  // name: (ms, goal ms)

void NoteGoal(const std::string& name, double ms, double goal) {
  if (goal > 0) g_results[name] = {ms, goal};
}

// Ends a loop of its own at the first paint of a shown view after it began.
class FirstViewPaint final : public wxEventFilter {
 public:
  FirstViewPaint() { wxEvtHandler::AddFilter(this); }
  ~FirstViewPaint() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_PAINT && m_loop && !m_painted) {
      auto* view = dynamic_cast<CcvRoot*>(event.GetEventObject());
      if (view && view->IsShownOnScreen()) {
        m_painted = true;
        // After this paint has been handled.
        CallAfterPaint();
      }
    }
    return Event_Skip;
  }
  // Runs the loop until that paint; false when none came within the guard.
  bool Wait() {
    if (m_painted) return true;
    wxGUIEventLoop loop;
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    guard.StartOnce(kGuardMs);
    m_loop = &loop;
    loop.Run();
    m_loop = nullptr;
    return m_painted;
  }

 private:
  void CallAfterPaint() {
    wxTheApp->CallAfter([this] {
      if (m_loop) m_loop->Exit();
    });
  }
  wxGUIEventLoop* m_loop = nullptr;
  bool m_painted = false;
};

void OpenToFirstPaint(benchmark::State& state) {
  const auto objects = static_cast<int32_t>(state.range(0));
  const fs::path file = UnitDocumentFile(objects);
  CWrenApp& app = *CWrenApp::Get();
  if (file.empty() || !app.OpenDocumentFile(AaSystemPath(file.string()))) {
    state.SkipWithError("the document could not be made or opened");
    return;
  }
  RunBenchLoopFor(200);
  const std::u16string path = AaSystemPath(file.string());
  double totalMs = 0;
  for (auto _ : state) {
    app.GetDoc().SetModified(false);
    const Clock::time_point start = Clock::now();
    FirstViewPaint paint;
    // Painting begins from the loop, as after File > Open's dialog has closed.
    wxTheApp->CallAfter([&] { app.OpenDocumentFile(path); });
    const bool painted = paint.Wait();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    totalMs += ms;
    state.SetIterationTime(ms / 1000);
    if (!painted) {
      state.SkipWithError("no view painted after the open");
      break;
    }
    RunBenchLoopFor(50);
  }
  std::error_code ec;
  state.counters["objects"] = objects;
  state.counters["file_kB"] = double(fs::file_size(file, ec)) / 1024;
  const double goal = objects == 801 ? 200 : objects == 5001 ? 2000 : 0;
  state.counters["goal_ms"] = goal;
  NoteGoal("open to first paint, " + std::to_string(objects) + " objects",
           totalMs / double(std::max<int64_t>(state.iterations(), 1)), goal);
}

// The System view of the 5001-object document, in a 1280 x 800 main window.
CcvRoot* ShowSystemView() {
  CWrenApp& app = *CWrenApp::Get();
  const fs::path file = UnitDocumentFile(5001);
  if (file.empty() || !app.OpenDocumentFile(AaSystemPath(file.string()))) return nullptr;
  CMainFrame* frame = app.GetMainFrame();
  if (!frame || !frame->GetSplit()) return nullptr;
  frame->SetSize(1280, 800);
  frame->GetSplit()->SetViewMode(0);
  RunBenchLoopFor(300);
  return frame->GetSplit()->GetModeView();
}

// Each iteration: `step` (a change that asks for a repaint), then the view's paint, timed.
template <class Step>
void Repaint(benchmark::State& state, Step step, const char* name) {
  CcvRoot* view = ShowSystemView();
  if (!view) {
    state.SkipWithError("the System view could not be shown");
    return;
  }
  const uint64_t visuals = CdwRoot::VisualsDrawn(), links = CdwRoot::LinksDrawn();
  double totalMs = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    step(*view, state.iterations());
    view->Update();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    totalMs += ms;
    state.SetIterationTime(ms / 1000);
  }
  const double runs = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["objects"] = 5001;
  state.counters["drawn"] = double(CdwRoot::VisualsDrawn() - visuals) / runs;
  state.counters["links"] = double(CdwRoot::LinksDrawn() - links) / runs;
  state.counters["goal_ms"] = 16;
  NoteGoal(name, totalMs / runs, 16);
}

void SystemViewRepaint(benchmark::State& state) {
  Repaint(state, [](CcvRoot& view, int64_t) { view.wxWindow::Refresh(false); }, "System view full repaint");
}

void SystemViewScroll(benchmark::State& state) {
  Repaint(
      state,
      [](CcvRoot& view, int64_t n) {
        // Down and back up, so that every step moves.
        const POINT at = view.GetScrollPosition();
        view.ScrollToPosition(POINT{at.x, at.y + ((n / 8) % 2 == 0 ? 40 : -40)});
      },
      "System view scroll step");
}

}  // namespace

int main(int argc, char** argv) {
  g_benchFolder = fs::absolute(fs::path(argv[0])).parent_path();
  benchmark::Initialize(&argc, argv);
  const int status = RunInBenchProgram(argc, argv, "document-bench", [] {
    if (CxdSplash* splash = CxdSplash::GetOpen()) splash->CloseSplash();
    for (int32_t objects : {201, 402, 801, 1602, 3201, 5001})
      benchmark::RegisterBenchmark("open_to_first_paint", OpenToFirstPaint)
          ->Arg(objects)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(objects > 2000 ? 2 : 5);
    benchmark::RegisterBenchmark("system_view/full_repaint", SystemViewRepaint)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40);
    benchmark::RegisterBenchmark("system_view/scroll_step", SystemViewScroll)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40);
    benchmark::RunSpecifiedBenchmarks();
    int missed = 0;
    for (const auto& [name, figures] : g_results) {
      const bool met = figures.first <= figures.second;
      std::printf("%s: %.1f ms (goal %.0f ms)%s\n", name.c_str(), figures.first, figures.second,
                  met ? "" : " MISSED");
      missed += met ? 0 : 1;
    }
    return missed == 0 ? 0 : 1;
  });
  // A folder of this run's goes with it.
  const char* kept = std::getenv("KORVANE_BENCH_DOCUMENTS");
  if (kept && std::string(kept).find("korvane-documents-" + std::to_string(getpid())) != std::string::npos) {
    std::error_code ec;
    fs::remove_all(kept, ec);
  }
  benchmark::Shutdown();
  return status;
}
