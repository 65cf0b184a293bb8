// Printing from the main window, driven by real input: Print Preview asks which view to
// preview and shows its page in place of the main window, whose bars come back when the
// preview closes; Print Setup opens the desktop's page setup; Print writes a file through the
// desktop's print-to-file printer.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/prntbase.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "app/tests/main_window_fixture.h"
#include "app/tests/print_test_support.h"
#include "base/routines/native_path.h"
#include "platform/folders.h"
#include "shell/system/system.h"
#include "uikit/dialog/print_dialog.h"
#include "uikit/print/printing.h"
#include "uikit/testing/dialog_layout.h"
#include "uikit/testing/window_test.h"
#include "views/frame/creation_bar.h"
#include "views/frame/tool_bar.h"
#include "views/lines/program_lines.h"

namespace fs = std::filesystem;
using namespace korvane::testing;
using namespace print_test;

namespace {

const wxColour kOutput(232, 147, 164);
const wxColour kGreenFace(192, 220, 192);


// Runs `step` from a timer while the Print dialog is modal, until it has done its last step;
// a dialog left open past the deadline is cancelled so that the test ends.
class PrintDialogDriver {
 public:
  explicit PrintDialogDriver(std::function<bool(CdgPrint&, int)> step) : m_step(std::move(step)) {
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (!m_shown) return;
      if (std::chrono::steady_clock::now() > m_deadline && m_shown->IsModal()) {
        m_shown->EndModal(wxID_CANCEL);
        return;
      }
      if (!m_shown->IsShownOnScreen()) return;
      if (m_step(*m_shown, m_at)) ++m_at;
    });
    CaaDialog::SetModalHook([this](CaaDialog& dialog) {
      m_shown = dynamic_cast<CdgPrint*>(&dialog);
      if (!m_shown) return;
      ++dialogs;
      title = m_shown->GetTitle();
      m_shown->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == m_shown) m_shown = nullptr;
      });
      m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      m_timer.Start(50);
    });
  }
  ~PrintDialogDriver() {
    m_timer.Stop();
    CaaDialog::SetModalHook({});
  }

  bool Showing() const { return m_shown && m_shown->IsShown(); }

  int dialogs = 0;
  wxString title;

 private:
  std::function<bool(CdgPrint&, int)> m_step;
  wxTimer m_timer;
  CdgPrint* m_shown = nullptr;
  int m_at = 0;
  std::chrono::steady_clock::time_point m_deadline;
};

wxRadioButton* Radio(CdgPrint& dialog, const char* id) {
  return wxDynamicCast(dialog.FindWindow(XRCID(id)), wxRadioButton);
}

// Picks a view with a real click on its radio button, then clicks OK.
std::function<bool(CdgPrint&, int)> ChooseView(const char* radio, bool& wasOffered,
                                                const char* offered) {
  return [radio, offered, &wasOffered](CdgPrint& dialog, int step) {
    if (step == 0) {
      wasOffered = Radio(dialog, offered) && Radio(dialog, offered)->GetValue();
      if (wxRadioButton* button = Radio(dialog, radio)) ClickMiddleOf(button);
      return true;
    }
    if (step == 1) {
      if (!Radio(dialog, radio) || !Radio(dialog, radio)->GetValue()) return false;
      ClickMiddleOf(dialog.FindWindow(wxID_OK));
      return true;
    }
    return false;
  };
}

wxPreviewCanvas* CanvasOf(wxWindow* preview) {
  for (wxWindow* child : preview->GetChildren())
    if (auto* canvas = dynamic_cast<wxPreviewCanvas*>(child)) return canvas;
  return nullptr;
}

// File > Print Preview by the menus' mnemonics; true once the preview shows.
bool PreviewByTheMenu() {
  if (!OpenMenuByKey('F')) return false;
  PressKey('v');
  return WaitFor([] { return CaaGetPreviewWindow() && CaaGetPreviewWindow()->IsShownOnScreen(); },
                 std::chrono::seconds(60));
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BringUpMainWindow());
    Doc().SetModified(false);
    const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
    ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
    Pump();
  }
  void TearDown() override {
    if (wxWindow* preview = CaaGetPreviewWindow()) preview->Close(true);
    WaitFor([] { return CaaGetPreviewWindow() == nullptr; });
    if (CcfFrame* script = Frame().GetScriptWindow()) script->Destroy();
    Pump();
  }
};

TEST_F(PrintTest, PreviewShowsTheChosenViewsPageAndClosingItBringsTheBarsBack) {
  // On the Scene view, so that the dialog offers Scene first.
  wxCommandEvent scene(wxEVT_MENU, 32776);
  Frame().ProcessWindowEvent(scene);
  ASSERT_TRUE(WaitFor([] { return Doc().GetSystem()->GetViewMode() == 1; }));
  ASSERT_TRUE(Frame().GetToolBarWindow()->IsShown());
  bool sceneOffered = false;
  PrintDialogDriver driver(ChooseView("1559", sceneOffered, "1557"));
  ASSERT_TRUE(PreviewByTheMenu())
      << "no preview; dialogs shown: " << driver.dialogs;
  EXPECT_EQ(driver.title, "Print preview") << "the dialog says it previews";
  EXPECT_TRUE(sceneOffered) << "the Scene view offers Scene first";
  EXPECT_TRUE(Frame().IsPreviewMode());
  EXPECT_FALSE(Frame().GetToolBarWindow()->IsShown()) << "the bars hide in preview";

  wxWindow* preview = CaaGetPreviewWindow();
  wxPreviewCanvas* canvas = CanvasOf(preview);
  ASSERT_NE(canvas, nullptr);
  // The page shows the System view: its output faces and its modules in their colours.
  // The canvas takes its size as the window manager places the window: read it off each shot.
  auto whole = [](const wxImage& shot) { return wxRect(0, 0, shot.GetWidth(), shot.GetHeight()); };
  auto drawn = [&](const wxImage& shot) {
    return CountPixels(shot, whole(shot), kOutput, 12) > 40 &&
           CountPixels(shot, whole(shot), kGreenFace, 12) > 40;
  };
  const wxImage page = WaitForScreen(canvas, drawn);
  const wxRect all = whole(page);
  // Its bar's buttons whole: the toolkit squeezed none of its controls on the way.
  std::string complaints;
  for (const std::string& complaint : TakeToolkitSizeComplaints()) complaints += complaint + "\n";
  EXPECT_EQ(complaints, "");
  SaveScreenshot(page, "print_preview_system");
  EXPECT_TRUE(drawn(page)) << "outputs " << CountPixels(page, all, kOutput, 12) << ", modules "
                           << CountPixels(page, all, kGreenFace, 12);
  EXPECT_GT(CountPixels(page, all, *wxWHITE, 2), all.width * all.height / 10) << "a white page";
  // The picture starts below the paper's top margin, where a printer cannot print.
  int paperTop = -1, inkTop = -1;
  const int middle = page.GetWidth() / 2;
  for (int y = 0; y < page.GetHeight() && inkTop < 0; ++y) {
    const bool white = page.GetRed(middle, y) == 255 && page.GetGreen(middle, y) == 255 &&
                       page.GetBlue(middle, y) == 255;
    if (paperTop < 0 && white) paperTop = y;
    if (paperTop >= 0 && y > paperTop + 1 && !white) inkTop = y;
  }
  ASSERT_GE(paperTop, 0);
  EXPECT_GT(inkTop - paperTop, 6) << "paper at " << paperTop << ", ink at " << inkTop;

  // Closed with its own Close button.
  wxPreviewControlBar* bar = static_cast<wxPreviewFrame*>(preview)->GetControlBar();
  ASSERT_NE(bar, nullptr);
  wxWindow* close = bar->FindWindow(wxID_PREVIEW_CLOSE);
  ASSERT_NE(close, nullptr);
  ClickMiddleOf(close);
  ASSERT_TRUE(WaitFor([] { return CaaGetPreviewWindow() == nullptr; }));
  EXPECT_FALSE(Frame().IsPreviewMode());
  EXPECT_TRUE(WaitFor([] { return Frame().GetToolBarWindow()->IsShown(); })) << "the bars return";
}

// Rows (or columns) of the shot that hold a run of at least `length` pixels of the colour.
int LinesWithRun(const wxImage& shot, const wxColour& colour, int length, bool across) {
  const int lines = across ? shot.GetHeight() : shot.GetWidth();
  const int along = across ? shot.GetWidth() : shot.GetHeight();
  int found = 0;
  for (int line = 0; line < lines; ++line) {
    int run = 0, longest = 0;
    for (int i = 0; i < along; ++i) {
      const int x = across ? i : line, y = across ? line : i;
      const bool same = std::abs(shot.GetRed(x, y) - colour.Red()) <= 12 &&
                        std::abs(shot.GetGreen(x, y) - colour.Green()) <= 12 &&
                        std::abs(shot.GetBlue(x, y) - colour.Blue()) <= 12;
      run = same ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    found += longest >= length;
  }
  return found;
}

TEST_F(PrintTest, ThePreviewKeepsTheThinFramesOfTheScenesDevices) {
  // The page is drawn in printer pixels and shown many times smaller: the devices' frames,
  // one printer pixel wide, must still be lines of the preview.
  bool offered = false;
  PrintDialogDriver driver(ChooseView("1557", offered, "1557"));
  ASSERT_TRUE(PreviewByTheMenu());
  wxPreviewCanvas* canvas = CanvasOf(CaaGetPreviewWindow());
  ASSERT_NE(canvas, nullptr);
  // The three lights' frames: a top and a bottom each, and the left and right edges they share.
  auto framed = [](const wxImage& shot) {
    return LinesWithRun(shot, kOutput, 60, true) >= 6 && LinesWithRun(shot, kOutput, 60, false) >= 2;
  };
  const wxImage page = WaitForScreen(canvas, framed);
  SaveScreenshot(page, "print_preview_scene_frames");
  EXPECT_TRUE(framed(page)) << "frame rows " << LinesWithRun(page, kOutput, 60, true) << ", columns "
                            << LinesWithRun(page, kOutput, 60, false);
}

TEST_F(PrintTest, PreviewingTheScriptOpensItsWindowOnlyUntilThePreviewCloses) {
  ASSERT_EQ(Frame().GetScriptWindow(), nullptr);
  bool offered = false;
  PrintDialogDriver driver(ChooseView("1558", offered, "1557"));
  ASSERT_TRUE(PreviewByTheMenu());
  ASSERT_NE(Frame().GetScriptWindow(), nullptr) << "Script opens the Program Script window";
  EXPECT_EQ(Frame().GetScriptWindow()->GetTitle(), "Program Script");
  EXPECT_TRUE(Frame().GetScriptWindow()->GetView()->GetCloseAfterPrint());
  EXPECT_GE(Frame().GetScriptWindow()->GetView()->GetPageCount(), 1);
  CaaGetPreviewWindow()->Close();
  ASSERT_TRUE(WaitFor([] { return CaaGetPreviewWindow() == nullptr; }));
  EXPECT_TRUE(WaitFor([] { return Frame().GetScriptWindow() == nullptr; }))
      << "a window opened only for the preview closes with it";
}

TEST_F(PrintTest, PrintSetupOpensTheDesktopsPageSetupAndCancelKeepsTheSettings) {
  const wxPaperSize paper = CaaPrintData().GetPaperId();
  const wxPrintOrientation orientation = CaaPrintData().GetOrientation();
  NativeDialogAnswer answer("^Page Setup$", "Escape");
  // File > Print Setup... by its mnemonic.
  ASSERT_TRUE(OpenMenuByKey('F'));
  PressKey('r');
  EXPECT_TRUE(WaitFor([&] { return answer.seen; }, std::chrono::seconds(60)))
      << "the page setup dialog shows";
  EXPECT_TRUE(WaitFor([] { return VisibleWindowNamed("^Page Setup$") == 0; }))
      << "Escape cancels it";
  EXPECT_EQ(CaaPrintData().GetPaperId(), paper);
  EXPECT_EQ(CaaPrintData().GetOrientation(), orientation);
  EXPECT_TRUE(WaitFor([] { return Frame().IsActive(); })) << "the main window goes on";
}

TEST_F(PrintTest, PrintWritesTheChosenViewToTheDesktopsPrintToFilePrinter) {
  const fs::path out = fs::temp_directory_path() / ("korvane-print-" + std::to_string(::getpid()) + ".pdf");
  fs::remove(out);
  PrintToFile printer(out);

  bool offered = false;
  PrintDialogDriver driver(ChooseView("1557", offered, "1557"));
  // The desktop's print dialog comes up after ours has gone; Return prints.
  NativeDialogAnswer answer("^Print$", "Return", [&] { return driver.dialogs > 0 && !driver.Showing(); });
  PressKey('P', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return answer.seen; }, std::chrono::seconds(60)))
      << "the desktop's print dialog shows";
  EXPECT_TRUE(WaitFor([&] { return fs::exists(out) && fs::file_size(out) > 1000; },
                      std::chrono::seconds(60)))
      << out;
  EXPECT_EQ(driver.title, "Print");
  EXPECT_TRUE(IsPdf(out));
  fs::remove(out);
}

}  // namespace
