// The program as text in real windows: the lines pane shows the selected module's sentences
// and a click on one makes it current; the "Program Script" window marks the sentence under
// the mouse and a click on it makes it current.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "drawing/draw/draw_services.h"
#include "drawing/text/text_layout.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_classes.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "resources/strings/string_table.h"
#include "shell/parts/content_views.h"
#include "shell/system/draw_services.h"
#include "shell/system/edit_services.h"
#include "shell/system/text_services.h"
#include "shell/tests/document/document_fixture.h"
#include "uikit/testing/printed_page.h"
#include "uikit/testing/window_test.h"
#include "views/frame/wren_split.h"
#include "views/lines/program_lines.h"

namespace {

using namespace korvane::testing;
using document_test::DocumentTest;

const wxColour kMarked(192, 192, 192);
const wxColour kInk(0, 0, 0);

class ProgramLines : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    KorvaneInstallStringTable();
    previousFactory_ = CsvInstallVisualFactory();
    previousDraw_ = CscInstallDrawServices();
    previousModule_ = CscInstallEditServices();
    previousText_ = CscInstallTextServices();
    ASSERT_TRUE(doc.OnNewDocument());
    module = dynamic_cast<CsmModule*>(doc.GetSystem()->CreateObjectByCode(1));
    ASSERT_NE(module, nullptr);
    module->AddLine();
    module->AddLine();
    module->SetEditLine(0);
    CcvInstallLinesPane();
    frame = new wxFrame(nullptr, wxID_ANY, "lines", wxPoint(10, 10), wxSize(900, 600));
    split = CWrenSplit::CreatePanes(frame, doc);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(split, 1, wxEXPAND);
    frame->SetSizer(sizer);
    ASSERT_TRUE(ShowAndWait(frame));
  }
  void TearDown() override {
    CWrenSplit::SetLinesPaneFactory(nullptr);
    if (frame) frame->Destroy();
    Pump();
    CdwSetTextProgram(previousText_);
    CsmSetEditServices(previousModule_);
    CdwSetSceneServices(previousDraw_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }
  // The first client point down the text view whose hit is the module's sentence n.
  static wxPoint PointOfSentence(CcvText* view, int32_t n) {
    const wxSize size = view->GetClientSize();
    for (int y = 1; y < size.y; ++y) {
      view->HitTestAt(POINT{30, y});
      if (view->GetTextDC().hitModule == 0 && view->GetTextDC().hitSentence == n) {
        // The view forgets the search: the mouse has not been there yet.
        view->HitTestAt(POINT{1, size.y - 1});
        return wxPoint(30, y + 2);
      }
    }
    return wxPoint(-1, -1);
  }

  CWrenDoc doc;
  CsmModule* module = nullptr;
  wxFrame* frame = nullptr;
  CWrenSplit* split = nullptr;

 private:
  CsoVisualFactory* previousFactory_ = nullptr;
  CdwSceneServices* previousDraw_ = nullptr;
  CsmEditServices* previousModule_ = nullptr;
  CdwTextProgram* previousText_ = nullptr;
};

TEST_F(ProgramLines, ScriptWindowMarksTheSentenceUnderTheMouseAndAClickMakesItCurrent) {
  auto* script = new CcfFrame(frame, doc);
  script->SetSize(wxSize(600, 300));
  script->Place(false, true);
  ASSERT_TRUE(ShowAndWait(script));
  CcvScript* view = script->GetView();
  const wxRect all(0, 0, view->GetClientSize().x, view->GetClientSize().y);
  const wxImage text = WaitForScreen(view, [&](const wxImage& shot) {
    return CountPixels(shot, all, kInk, 60) > 50;
  });
  SaveScreenshot(text, "program_script");
  ASSERT_GT(CountPixels(text, all, kInk, 60), 50);
  // Its top right corner is the main window's.
  EXPECT_NEAR(script->GetScreenRect().GetRight(), frame->GetScreenRect().GetRight(), 2);

  const wxPoint second = PointOfSentence(view, 1);
  ASSERT_GE(second.y, 0);
  MoveTo(view, wxPoint(second.x + 5, all.height - 2));
  MoveTo(view, second);
  // The mark is the background of the entry's text.
  const wxRect band(12, second.y - 2, 200, 5);
  const int area = band.width * band.height;
  const wxImage marked = WaitForScreen(view, [&](const wxImage& shot) {
    return CountPixels(shot, band, kMarked, 2) > area / 2;
  });
  SaveScreenshot(marked, "program_script_marked");
  EXPECT_GT(CountPixels(marked, band, kMarked, 2), area / 2);
  EXPECT_LT(CountPixels(text, band, kMarked, 2), area / 10);
  ClickAt(view, second);
  EXPECT_TRUE(WaitFor([&] { return module->GetCurrentLineIndex() == 1; }));
  script->Destroy();
}

TEST_F(ProgramLines, LinesPaneIsThreeOfItsLinesHighAndShowsTheModulesSentencesThere) {
  auto* lines = dynamic_cast<CcvLines*>(split->GetLinesPane());
  ASSERT_NE(lines, nullptr);
  const int line = lines->GetLineHeight();
  ASSERT_GT(line, 1);
  EXPECT_EQ(lines->GetClientSize().y, 3 * line);
  // The views begin right under it and the sash: no empty band between them.
  wxWindow* views = split->GetWindow2();
  EXPECT_LE(views->GetPosition().y - lines->GetRect().GetBottom(), split->GetSashSize() + 1);
  const wxRect band(0, 0, lines->GetClientSize().x, lines->GetClientSize().y);
  const wxImage shot = WaitForScreen(lines, [&](const wxImage& image) {
    return CountPixels(image, band, kInk, 60) > 20;
  });
  SaveScreenshot(shot, "program_lines_pane");
  EXPECT_GT(CountPixels(shot, band, kInk, 60), 20) << "the current sentence is written in it";
}

TEST_F(ProgramLines, LinesPaneListsTheSelectedModulesSentencesAndAClickMakesOneCurrent) {
  auto* lines = dynamic_cast<CcvLines*>(split->GetLinesPane());
  ASSERT_NE(lines, nullptr);
  // The pane is never lower than three lines.
  EXPECT_GE(lines->GetTextExtent().cy, 3 * lines->GetLineHeight());
  CcdView* view = doc.GetSystem()->GetCurrentView();
  view->MarkItem(view->FindItem(module));
  doc.UpdateViews(nullptr, 36, nullptr);
  ASSERT_TRUE(lines->IsSingleModuleShown());
  lines->GetTextDC().layoutValid = 0;
  lines->UpdateScrollSizes();
  const wxPoint third = PointOfSentence(lines, 2);
  ASSERT_GE(third.y, 0);
  ClickAt(lines, third);
  EXPECT_TRUE(WaitFor([&] { return module->GetCurrentLineIndex() == 2; }));
  // Without a selected module a click switches to the listing of every module and back.
  view->FlushMarked();
  ASSERT_FALSE(lines->IsSingleModuleShown());
  ClickAt(lines, wxPoint(20, 5));
  EXPECT_TRUE(WaitFor([&] { return lines->IsExpanded(); }));
  ClickAt(lines, wxPoint(20, 5));
  EXPECT_TRUE(WaitFor([&] { return !lines->IsExpanded(); }));
}

}  // namespace

namespace {

TEST_F(ProgramLines, ALongScriptPrintsPageByPageAndASmallerPageTakesMorePages) {
  // Three modules of forty sentences each.
  for (int i = 0; i < 38; ++i) module->AddLine();
  for (int m = 0; m < 2; ++m) {
    auto* more = dynamic_cast<CsmModule*>(doc.GetSystem()->CreateObjectByCode(1));
    ASSERT_NE(more, nullptr);
    for (int i = 0; i < 39; ++i) more->AddLine();
  }
  auto* script = new CcfFrame(frame, doc);
  script->SetSize(wxSize(600, 300));
  ASSERT_TRUE(ShowAndWait(script));
  CcvScript* view = script->GetView();
  struct Paper {
    const char* what;
    int width, height;
  };
  // At 100 dpi.
  const Paper papers[] = {{"A4", 827, 1169}, {"A6", 413, 583}};
  std::vector<int32_t> counts;
  for (const Paper& paper : papers) {
    HDC page = GdiCreatePageDC(paper.width, paper.height, 100);
    ASSERT_NE(page, nullptr);
    const int32_t count = view->BeginPrinting(page);
    EXPECT_EQ(count, view->GetPageCount()) << paper.what;
    counts.push_back(count);
    // Every page prints entries from its top; the page after the last prints nothing.
    for (int32_t n = 1; n <= count + 1; ++n) {
      const wxImage printed = PrintedPage(*view, paper.width, paper.height, 100, n);
      if (n == 1) SaveScreenshot(printed, std::string("print_script_") + paper.what);
      const wxRect ink = InkBounds(printed);
      if (n > count) {
        EXPECT_TRUE(ink.IsEmpty()) << paper.what << " page " << n;
        continue;
      }
      ASSERT_FALSE(ink.IsEmpty()) << paper.what << " page " << n << " of " << count;
      EXPECT_LT(ink.GetTop(), paper.height / 10) << paper.what << " page " << n;
      EXPECT_LE(ink.GetBottom(), paper.height) << paper.what << " page " << n;
    }
    DeleteDC(page);
  }
  EXPECT_GE(counts[0], 2) << "120 sentences fill more than one A4 page";
  EXPECT_GT(counts[1], counts[0]) << "a quarter of the page takes more pages";
  // The window still shows the script on the screen afterwards.
  const wxRect all(0, 0, view->GetClientSize().x, view->GetClientSize().y);
  const wxImage shown = WaitForScreen(view, [&](const wxImage& shot) {
    return CountPixels(shot, all, kInk, 60) > 50;
  });
  EXPECT_GT(CountPixels(shown, all, kInk, 60), 50);
  script->Destroy();
}

}  // namespace
