/*
 * Runs a bench body inside the real application: it writes settings into a per-process temporary
 * folder, points the environment there before the application object exists, starts wxWidgets, and
 * takes everything down in reverse once the body has returned. The status stays 1 when
 * initialisation fails.
 */
#include "bench/bench_program.h"

#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/wren_app.h"
#include "shell/document/document.h"

void RunBenchLoopFor(int ms) {
  wxGUIEventLoop loop;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  end.StartOnce(ms);
  loop.Run();
}

int RunInBenchProgram(int argc, char** argv, const char* name, const std::function<int()>& body) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                     ("korvane-" + std::string(name) + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(home / "config" / "Vostrand");
  std::ofstream(home / "config" / "Vostrand" / "settings.ini") << "[Options]\nStartupNew=0\n";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  wxApp::SetInstance(new CWrenApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "%s: cannot open the display\n", name);
    return 1;
  }
  int status = 1;
  if (wxTheApp->CallOnInit()) {
    status = body();
    CWrenApp::Get()->GetDoc().SetModified(false);
    // Destroy puts a top-level window's deletion off to idle time, so the short loop after it is
    // what lets the windows really go before OnExit.
    for (wxWindow* top : wxTopLevelWindows) top->Destroy();
    RunBenchLoopFor(100);
    wxTheApp->OnExit();
  }
  wxEntryCleanup();
  std::error_code ignored;
  // The error_code overload does not throw, so a failed clean-up leaves the body's status as it
  // is.
  std::filesystem::remove_all(home, ignored);
  return status;
}
