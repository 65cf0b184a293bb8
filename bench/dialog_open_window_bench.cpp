// How long a sentence dialog takes to open: in the running program, on a module of a new
// document shown in the System view, from the launcher that a click on the module runs to
// the dialog's first paint (made_ms: the part of it until the launcher returns, the window
// made and laid out). Every dialog the installed table holds is timed; the program fails
// when the slowest median passes 50 ms. Needs a display (run_all.sh gives it one).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "bench/bench_program.h"
#include "dialogs/instruction/edit_dialogs.h"
#include "dialogs/instruction/instruction_base.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool_view.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "uikit/dialog/about_box.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/wren_split.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kLimitMs = 50.0;

// Notes the first paint of any sentence dialog.
class FirstPaint final : public wxEventFilter {
 public:
  // Sees an event before its handlers do, so the time taken is that of the paint's arrival, before
  // the window draws. The painted flag keeps later paints from moving it. A paint of a child
  // control counts too, since the test is on its top-level parent. Event_Skip lets the event go on
  // as usual.
  int FilterEvent(wxEvent& event) override {
    if (!painted && event.GetEventType() == wxEVT_PAINT) {
      auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
      if (window && dynamic_cast<CdgIBase*>(wxGetTopLevelParent(window))) {
        painted = true;
        at = Clock::now();
      }
    }
    return Event_Skip;
  }
  bool painted = false;
  Clock::time_point at;
};

FirstPaint gPaint;
// Set only while main's loop lives. PumpUntil dereferences it, so it may be called only in that
// time.
wxGUIEventLoop* gLoop = nullptr;
CsvRoot* gModuleVisual = nullptr;
CsvRoot* gButtonVisual = nullptr;
CsmModule* gModule = nullptr;
CsoObject* gButton = nullptr;
// One median for each dialog that gave at least one sample; main judges the greatest of them.
std::vector<double> gMedians;
// Launcher times of the dialog being timed; TimeDialog empties it before the next one.
std::vector<double> gMade;

// Dispatches events until done answers true, or gives up with false after ms. The condition is
// tested before the deadline, so one that already holds succeeds without dispatching anything.
// Each dispatch waits at most 2 ms, so the condition is looked at again even when no event comes.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > end) return false;
    gLoop->DispatchTimeout(2);
    wxTheApp->ProcessPendingEvents();
  }
  return true;
}

// Passes over a dialog that is already being deleted, so one on its way out is not taken for an
// open one.
CdgIBase* OpenDialog() {
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<CdgIBase*>(top); dialog && !dialog->IsBeingDeleted()) return dialog;
  return nullptr;
}

CWrenDoc& Doc() { return CWrenApp::Get()->GetDoc(); }

// One dialog: the sentence kind it edits, and what a click on the module runs.
struct Launch {
  const char* name;
  int32_t kind;
  int32_t code;
  std::function<void()> launch;
};

// Puts the module's first line into the kind the dialog edits, then per iteration launches the
// dialog, waits for its first paint and cancels it. The paint is noted by the global filter, so
// main must have installed that first. With no sample at all, nothing is added to gMedians.
void TimeDialog(benchmark::State& state, const Launch& launch) {
  gModule->SetEditLine(0);
  gModule->GetCurrentLine()->SetKind(launch.kind, true);
  Doc().ApplyChange(gModule, 1);
  // A condition that is never true makes this a plain 50 ms of event handling, so the work the
  // change set off does not fall into the first sample.
  PumpUntil([] { return false; }, 50);
  std::vector<double> times;
  for (auto _ : state) {
    // Must be cleared before the launch, or the wait would end at once on the previous dialog's
    // paint.
    gPaint.painted = false;
    const Clock::time_point start = Clock::now();
    launch.launch();
    const Clock::time_point made = Clock::now();
    if (!PumpUntil([] { return gPaint.painted; })) {
      state.SkipWithError("the dialog did not paint");
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(gPaint.at - start).count();
    // The library takes manual times in seconds: 25 ms goes in as 0.025.
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
    gMade.push_back(std::chrono::duration<double, std::milli>(made - start).count());
    state.PauseTiming();
    if (CdgIBase* dialog = OpenDialog()) dialog->OnCancel();
    // Waits until the cancelled dialog is gone, so that the next launch starts with none open.
    PumpUntil([] { return OpenDialog() == nullptr; });
    state.ResumeTiming();
  }
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  // With 20 samples this is index 10, the eleventh smallest: the upper of the two middle values,
  // not their mean.
  const double median = times[times.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["max_ms"] = times.back();
  std::sort(gMade.begin(), gMade.end());
  state.counters["made_ms"] = gMade[gMade.size() / 2];
  gMade.clear();
  gMedians.push_back(median);
}

// Makes a new document with a module and a button, and hands the edit controller the view's
// document and window, which the launchers work on. False when an object, the view or a visual is
// missing.
bool SetUpDocument() {
  if (CxdSplash* splash = CxdSplash::GetOpen()) splash->CloseSplash();
  CWrenApp::Get()->OnFileNew();
  CscSystem* system = Doc().GetSystem();
  gModule = dynamic_cast<CsmModule*>(system->CreateObjectByCode(1));
  gButton = system->CreateObjectByCode(14);
  if (!gModule || !gButton) return false;
  Doc().ApplyChange(gModule, 141);
  auto* view = dynamic_cast<CcvBase*>(CWrenApp::Get()->GetMainFrame()->GetSplit()->GetModeView());
  if (!view) return false;
  // The result is not looked at: after a timeout, the null checks below decide whether set-up
  // failed.
  PumpUntil([&] { return view->IsShownOnScreen() && view->FindVisual(gModule) && view->FindVisual(gButton); });
  gModuleVisual = view->FindVisual(gModule);
  gButtonVisual = view->FindVisual(gButton);
  if (!gModuleVisual || !gButtonVisual) return false;
  // What the view does before it runs a launcher: the dialogs open over it.
  CcdEditController& edit = CcdEditController::Instance();
  CcvToolView& tools = CcvEditingOf(*view);
  edit.SetDocument(tools.GetDocumentHandle());
  edit.SetWindow(tools.GetWindowHandle());
  return true;
}

std::vector<Launch> Launches() {
  CcdEditController& e = CcdEditController::Instance();
  using L = void (CcdEditController::*)(CsvRoot*, CsvRoot*);
  // Wraps a controller method as a launcher that passes the module's visual as both arguments. The
  // visuals are globals read at launch time, not copied when the table is built.
  auto of = [&e](L launcher) { return [&e, launcher] { (e.*launcher)(gModuleVisual, gModuleVisual); }; };
  return {
      {"condition", 1, kTargetDevicePart,
       [&e] {
         CsmCondition* part = gModule->GetCurrentLine()->StartCondition().GetCondition(0);
         // The device is added only while the condition is empty; a part that is already filled is
         // opened as it is.
         if (part->IsEmpty()) part = gModule->AddDeviceToLine(gButtonVisual, 0, 12);
         e.OpenLinkProperties(gModuleVisual, part, gButtonVisual);
       }},
      {"pulse", 3, kTargetPulse, of(&CcdEditController::EditPulse)},
      {"timing", 4, kTargetTimer, of(&CcdEditController::EditTimer)},
      {"counting", 5, kTargetCounter, of(&CcdEditController::EditCounter)},
      {"call", 6, kTargetCall, of(&CcdEditController::EditCall)},
      {"memory", 7, kTargetMemory, of(&CcdEditController::EditMemory)},
      {"logger", 8, kTargetLogger, of(&CcdEditController::EditLogger)},
      {"message", 9, kTargetMessage, of(&CcdEditController::EditMessage)},
      {"sound", 10, kTargetSound, of(&CcdEditController::EditSound)},
      {"reset", 11, kTargetReset, of(&CcdEditController::EditReset)},
      {"repeat", 13, kTargetRepeat, of(&CcdEditController::EditRepeat)},
      {"calculation", 14, kTargetResult, of(&CcdEditController::EditResult)},
      {"assign", 15, kTargetSetter, of(&CcdEditController::EditSetter)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first because it takes the benchmark library's own flags out of argv; the program is
  // started with what is left.
  benchmark::Initialize(&argc, argv);
  const int status = RunInBenchProgram(argc, argv, "dialog-bench", [] {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    gLoop = &loop;
    // The filter sees the events of every window, so it has to be in place before the first launch
    // and is removed again below.
    wxEvtHandler::AddFilter(&gPaint);
    int result = 1;
    if (SetUpDocument()) {
      for (const Launch& launch : Launches()) {
        // Only the dialogs the table holds open; the others are not built yet.
        const CdgInstructionRow* row = CdgFindInstructionRow(launch.code);
        if (!row || !row->edit) continue;
        // The launch is captured by value: the benchmarks run only after this loop, when the
        // vector it came from is gone.
        benchmark::RegisterBenchmark(("open_dialog/" + std::string(launch.name)).c_str(),
                                     [launch](benchmark::State& state) { TimeDialog(state, launch); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
      }
      benchmark::RunSpecifiedBenchmarks();
      const double slowest = gMedians.empty() ? 0 : *std::max_element(gMedians.begin(), gMedians.end());
      std::printf("slowest dialog: median %.1f ms from the launcher to the first paint (limit %.0f ms)\n",
                  slowest, kLimitMs);
      // Without one median the run fails, although slowest is then 0. A slowest median of exactly
      // 50 ms still passes; 50.1 gives 1.
      result = !gMedians.empty() && slowest <= kLimitMs ? 0 : 1;
    } else {
      std::fprintf(stderr, "dialog bench: the document did not show its module\n");
    }
    wxEvtHandler::RemoveFilter(&gPaint);
    gLoop = nullptr;
    return result;
  });
  benchmark::Shutdown();
  return status;
}
