// The views' bars and panes on a real document: the Connections pane inside its frame, the
// Caption button's click and drag, object tips, and the main tool bar at every size.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "drawing/draw/draw_services.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_classes.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "resources/strings/string_table.h"
#include "scene/objects/scene_object.h"
#include "shell/system/draw_services.h"
#include "shell/system/edit_services.h"
#include "shell/tests/document/document_fixture.h"
#include "uikit/app/area_tip.h"
#include "uikit/app/command_ids.h"
#include "uikit/testing/window_test.h"
#include "views/base/editing_view.h"
#include "views/base/view_tools.h"
#include "views/frame/container_view.h"
#include "views/frame/status_bar.h"
#include "views/frame/theme_images.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"

namespace {

using namespace korvane::testing;
using document_test::DocumentTest;

// Records the commands the editable views hand to the tools.
class RecordingTools final : public CcvToolHooks {
 public:
  // Answers true for every id and starts nothing, so a test sees which command was handed over
  // without a tool acting on it.
  bool OnCommand(CcvBase&, int32_t id) override {
    commands.push_back(id);
    return true;
  }
  // Kept in order of arrival; tests compare the whole vector, so a command sent twice shows up as
  // a failure.
  std::vector<int32_t> commands;
};

// Puts a status bar, the main tool bar and the split around one document. An event is offered to
// the split before the frame's own handlers, so whatever lands in `direct` was declined by the
// views. The document is held by reference and must outlive the frame.
class BarsFrame final : public wxFrame {
 public:
  explicit BarsFrame(CWrenDoc& doc)
      : wxFrame(nullptr, wxID_ANY, "bars", wxPoint(10, 10), wxSize(1100, 700)), m_doc(doc) {
    status = CWrenStatus::Create(this, [&doc] { return doc.GetActiveSystem(); });
    split = CWrenSplit::CreatePanes(this, doc);
    // The sizer has to exist before BuildBar, which inserts the bar through GetSizer(). The split
    // is added after it and takes the room that is left.
    SetSizer(new wxBoxSizer(wxVERTICAL));
    BuildBar(0);
    GetSizer()->Add(split, 1, wxEXPAND);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { split->SetViewMode(2); }, 32925);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { direct.push_back(e.GetId()); }, 33022);
    // In the program's place: what the views leave, the program's frame answers for.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, kCaaFirstCommandId,
         kCaaLastCommandId);
  }

  // Can be called again at any time. The old bar leaves the sizer before it is destroyed, and the
  // new one goes in at index 0, so it stays above the split. Button rectangles taken from the old
  // bar do not hold for the new one.
  void BuildBar(int32_t size) {
    if (bar) {
      GetSizer()->Detach(bar);
      bar->DestroyAndReset();
    }
    // The bar asks for the modes through this callback instead of keeping copies, so it follows
    // the document. Without an active system both modes read as 0.
    bar = CvwBuildMainToolBar(this, size, [this](int32_t& run, int32_t& view) {
      CscSystem* system = m_doc.GetActiveSystem();
      run = system ? system->GetRunMode() : 0;
      view = system ? system->GetViewMode() : 0;
    });
    GetSizer()->Insert(0, bar, 0, wxEXPAND);
    bar->ShowBar(true);
    Layout();
  }

 protected:
  // The order matters. A disabled id is answered first, because the handler bound for the whole
  // command range enables everything that reaches it. The cast is sound since the event type has
  // just been checked. `split` is still null while the constructor makes the status bar, hence the
  // test before routing.
  bool TryBefore(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_UPDATE_UI && disabled.count(event.GetId())) {
      static_cast<wxUpdateUIEvent&>(event).Enable(false);
      return true;
    }
    if (split && split->RouteEvent(event)) return true;
    return wxFrame::TryBefore(event);
  }

 public:
  CWrenDoc& m_doc;
  CWrenStatus* status = nullptr;
  CBarTool* bar = nullptr;
  CWrenSplit* split = nullptr;
  // Commands that reached the frame itself, past the views.
  std::vector<int> direct;
  // Commands whose buttons the frame disables.
  std::set<int> disabled;
};

class ViewsBars : public DocumentTest {
 protected:
  // The visual factory and the services go in before any object is created, so that the document's
  // objects are made with them in place. The frame comes last and opens on a document that already
  // holds a push button and a module.
  void SetUp() override {
    DocumentTest::SetUp();
    KorvaneInstallStringTable();
    previousFactory_ = CsvInstallVisualFactory();
    previousDraw_ = CscInstallDrawServices();
    previousModule_ = CscInstallEditServices();
    previousTools_ = CcvSetToolHooks(&tools);
    ASSERT_TRUE(doc.OnNewDocument());
    CscSystem* system = doc.GetSystem();
    ASSERT_NE(system->CreateObjectByCode(14), nullptr);  // push button
    module = dynamic_cast<CsmModule*>(system->CreateObjectByCode(1));
    ASSERT_NE(module, nullptr);
    frame = new BarsFrame(doc);
    ASSERT_NE(frame->split, nullptr);
    ASSERT_TRUE(ShowAndWait(frame));
    ASSERT_TRUE(WaitFor([&] { return Pane()->IsShownOnScreen(); }));
  }
  // The frame goes first: Destroy on a top-level window only queues its deletion, and Pump lets
  // that happen while the services are still installed. The hooks and services then go back in the
  // reverse order of their installation. `tools` is a member of the fixture, so its hook must not
  // stay set after the test. The frame is null when SetUp stopped early.
  void TearDown() override {
    if (frame) frame->Destroy();
    Pump();
    CcvSetToolHooks(previousTools_);
    CsmSetEditServices(previousModule_);
    CdwSetSceneServices(previousDraw_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }

  // Asked of the split each time, because a change of view mode puts another pane in place; a
  // pointer taken before the change still names the old pane.
  CcvRoot* Pane() const { return frame->split->GetModeView(); }
  int32_t Count(int32_t type) const {
    int32_t n = 0;
    const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (objects.GetAt(i) && objects.GetAt(i)->GetObjectType() == type) ++n;
    return n;
  }
  // In the bar's own coordinates. A rebuilt bar or another view moves the buttons, so take the
  // point just before it is used.
  wxPoint Centre(int command) const {
    const wxRect r = frame->bar->GetButtonRect(command);
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  }

  CWrenDoc doc;
  BarsFrame* frame = nullptr;
  CsmModule* module = nullptr;
  RecordingTools tools;

 private:
  // What was installed before this test, handed back in TearDown so that the next test starts from
  // the same state.
  CsoVisualFactory* previousFactory_ = nullptr;
  CdwSceneServices* previousDraw_ = nullptr;
  CsmEditServices* previousModule_ = nullptr;
  CcvToolHooks* previousTools_ = nullptr;
};

// The box around the pixels of an area that are not the face colour.
wxRect DrawnBox(const wxImage& shot, const wxRect& area, const wxColour& face) {
  const wxRect clipped = area.Intersect(wxRect(wxPoint(0, 0), shot.GetSize()));
  // The box starts inside out, so the first drawn pixel sets all four sides. If `right` is still
  // -1 after the loops, nothing was drawn and the result is an empty rectangle.
  int left = clipped.GetRight() + 1, top = clipped.GetBottom() + 1, right = -1, bottom = -1;
  for (int y = clipped.y; y <= clipped.GetBottom(); ++y)
    for (int x = clipped.x; x <= clipped.GetRight(); ++x)
      if (CountPixels(shot, wxRect(x, y, 1, 1), face, 6) == 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // Both ends are drawn pixels, hence the 1: columns 4 to 9 make a width of 6.
  return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

// The view pane is the last, beside the size grip: its text's ink must span the whole text,
// not a shortened one ending in an ellipsis.
void ExpectTheViewPaneShowsItsWholeText(CWrenStatus* status) {
  wxRect pane;
  ASSERT_TRUE(status->GetFieldRect(2, pane));
  // The text is measured in the status bar's own font, so the extent can be compared with the
  // pixels on the screen.
  wxClientDC dc(status);
  dc.SetFont(status->GetFont());
  const int whole = dc.GetTextExtent(status->GetViewText()).x;
  // Width from the first to the last column that holds a dark pixel, one with all three channels
  // below 80. One such pixel settles a column, so the inner loop stops there. Dark columns from 12
  // to 95 give 84; a pane without ink gives 0.
  auto inkSpan = [&](const wxImage& shot) {
    int left = -1, right = -1;
    for (int x = pane.x; x < pane.GetRight() && x < shot.GetWidth(); ++x)
      for (int y = pane.y; y < pane.GetBottom() && y < shot.GetHeight(); ++y)
        if (shot.GetRed(x, y) < 80 && shot.GetGreen(x, y) < 80 && shot.GetBlue(x, y) < 80) {
          if (left < 0) left = x;
          right = x;
          break;
        }
    return left < 0 ? 0 : right - left + 1;
  };
  // Three pixels are allowed because a text's extent includes the small blank margins of its outer
  // letters: an extent of 90 needs a span of at least 87.
  const wxImage shot =
      WaitForScreen(status, [&](const wxImage& s) { return inkSpan(s) >= whole - 3; });
  SaveScreenshot(shot, "views_status_view_pane");
  EXPECT_GE(inkSpan(shot), whole - 3) << "the view pane's text is cut short";
}

TEST_F(ViewsBars, TheConnectionsPaneSitsInsideAWhiteFrameInDesign) {
  // The click goes the whole way: the bar sends the command, the views leave it, and the frame's
  // handler sets view mode 2. The pane changes only once those events have run, so the test waits
  // for both its id and its visibility.
  ClickAt(frame->bar, Centre(32925));
  ASSERT_TRUE(WaitFor([&] { return Pane()->GetPaneId() == 0xE902 && Pane()->IsShownOnScreen(); }));
  EXPECT_EQ(Pane()->GetPosition(), wxPoint(3, 3));
  CWrenView* container = frame->split->GetContainer();
  // The strip is the container's left 3 columns over its full height, and every pixel must be
  // white: for a height of 600 that is 1800 pixels. The wait decides nothing by itself; the check
  // on the returned picture does.
  const wxImage shot = WaitForScreen(container, [&](const wxImage& s) {
    return CountPixels(s, wxRect(0, 0, 3, s.GetHeight()), *wxWHITE, 4) == 3 * s.GetHeight();
  });
  SaveScreenshot(shot, "views_connect");
  EXPECT_EQ(CountPixels(shot, wxRect(0, 0, 3, shot.GetHeight()), *wxWHITE, 4), 3 * shot.GetHeight());
  EXPECT_TRUE(WaitFor([&] { return frame->status->GetViewText() == "Connections view"; }));
  ExpectTheViewPaneShowsItsWholeText(frame->status);
  // The Connections view has neither a creation group nor its Object button.
  EXPECT_TRUE(frame->bar->GetButtonRect(33087).IsEmpty());
}

TEST_F(ViewsBars, TheCaptionButtonPlacesACaptionOnClickAndHandsADragToThePlacingTool) {
  // Counted relative to the start, so the test does not depend on what a new document already
  // holds.
  const int32_t before = Count(CsoTypeCaption);
  ClickAt(frame->bar, Centre(33022));
  // The click is handled in the event loop, so the new caption is waited for. The two empty lists
  // then show that neither the frame nor the tool hooks got the command.
  ASSERT_TRUE(WaitFor([&] { return Count(CsoTypeCaption) == before + 1; }));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(frame->direct.empty()) << "the shown view took the command";
  EXPECT_TRUE(tools.commands.empty());

  // Pressed and dragged off: the drag command goes instead, and no caption is placed.
  const wxPoint from = Centre(33022);
  // Moving 60 pixels down takes the pointer out of the button before the release, which makes this
  // a drag and not a click.
  DragFromTo(frame->bar, from, from + wxPoint(0, 60));
  ASSERT_TRUE(WaitFor([&] { return !tools.commands.empty(); }));
  EXPECT_EQ(tools.commands, std::vector<int32_t>{33023});
  // Checked only after the drag command has arrived, so an unwanted caption from the same gesture
  // would already be counted.
  EXPECT_EQ(Count(CsoTypeCaption), before + 1);

  // Dragging any other button does nothing special: released off it, nothing is sent.
  const wxPoint save = Centre(57603);
  // The same gesture on Save. The recorded list must still hold just the one entry from the
  // Caption drag.
  DragFromTo(frame->bar, save, save + wxPoint(0, 60));
  EXPECT_EQ(tools.commands, std::vector<int32_t>{33023});
}

TEST_F(ViewsBars, TheCaptionButtonPutsACaptionAtTheVisibleTopLeftOfTheShownView) {
  struct Case {
    int mode;
    int paneId;
  };
  for (const Case c : {Case{0, 0xE900}, Case{1, 0xE901}}) {
    SCOPED_TRACE(c.mode);
    // The mode is set before the bar is rebuilt, so the new bar is laid out for the view that is
    // about to be clicked in.
    frame->split->SetViewMode(c.mode);
    frame->BuildBar(0);
    ASSERT_TRUE(WaitFor([&] { return Pane()->GetPaneId() == c.paneId && Pane()->IsShownOnScreen(); }));
    CcvRoot* view = Pane();
    // A reference to the live array, not a snapshot: its size grows when the caption is made. The
    // new object is expected at the end, at index `before`.
    const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
    const int32_t before = objects.GetSize();
    ClickAt(frame->bar, Centre(33022));
    ASSERT_TRUE(WaitFor([&] { return objects.GetSize() == before + 1; }));
    CsoObject* caption = objects.GetAt(before);
    ASSERT_EQ(caption->GetObjectType(), CsoTypeCaption);
    // An object has separate visuals for the System and Scene views, so finding one in this view's
    // list proves that the caption was placed here.
    CsvRootVisual* visual = view->GetVisualList()->FindItem(caption);
    ASSERT_NE(visual, nullptr) << "the caption is not in the view it was made from";
    // The client area's corner is converted to the view's own units, which takes in its current
    // zoom and scroll position. The expected place is therefore the visible top left, not the
    // origin of the drawing.
    POINT corner{0, 0};
    view->DPtoLPPoint(corner);
    EXPECT_EQ(visual->GetRect().left, corner.x);
    EXPECT_EQ(visual->GetRect().top, corner.y);
    EXPECT_GT(visual->GetRect().right, visual->GetRect().left);
    EXPECT_GT(visual->GetRect().bottom, visual->GetRect().top);
  }
}

TEST_F(ViewsBars, AModuleShowsItsScriptAsATipAndNothingWhenTipsAreOff) {
  CcvRoot* view = Pane();
  CsvRootVisual* v = CsvVisualOf(module->GetSystemVisual());
  // The visual's rectangle is in the view's logical units; LPtoDPRect changes it in place to
  // client pixels, which the pointer needs.
  RECT r = v->GetRect();
  view->LPtoDPRect(r);
  const wxPoint inside((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // The expected text comes from the module itself, so the test follows the script's wording. It
  // must not be empty, since the wait below looks for a tip that has text.
  CxxTString expected;
  module->GetScriptExcerpt(expected, 20);
  ASSERT_FALSE(expected.IsEmpty());

  MoveTo(view, inside);
  ASSERT_TRUE(WaitFor([&] { return !CaaGetAreaTip(view).empty(); }));
  EXPECT_EQ(CaaGetAreaTip(view), wxString::FromUTF8(expected.ToStdStringUtf8()));

  MoveTo(view, wxPoint(view->GetClientSize().x - 10, view->GetClientSize().y - 10));
  EXPECT_TRUE(WaitFor([&] { return CaaGetAreaTip(view).empty(); })) << "nothing under the pointer";

  // Tips are switched off while the pointer is away and the tip is already empty, so text found
  // afterwards could not be left over from the first visit.
  doc.GetSystem()->GetOption().GetData().m_systemTooltips = 0;
  MoveTo(view, inside);
  EXPECT_TRUE(CaaGetAreaTip(view).empty());
}

TEST_F(ViewsBars, TheMainToolBarSpansTheFrameAtEveryToolBarSize) {
  // Off the bar, so that no button is drawn hot.
  MoveTo(frame->split, wxPoint(20, 200));
  // Taken once for all sizes: rebuilding the bar leaves the frame's client width as it is.
  const int width = frame->GetClientSize().x;
  for (int32_t size = 0; size <= 5; ++size) {
    frame->BuildBar(size);
    const CvwBarSizes& sizes = CvwBarSizesFor(size);
    ASSERT_TRUE(WaitFor([&] { return frame->bar->IsShownOnScreen(); })) << size;
    EXPECT_EQ(frame->bar->GetSize().y, sizes.buttonH + 2) << size;
    int buttons = 0;
    // Entries with a negative index are not buttons and take no part in the width sum; each
    // comparison adds 1 or 0.
    for (const CvwBarEntry& e : frame->bar->GetEntries()) buttons += e.index >= 0;
    const wxRect help = frame->bar->GetButtonRect(51167);
    EXPECT_EQ(help.width, sizes.buttonW) << size;
    // Six gaps of at least 12 pixels need 72. With a width of 1100, 30 buttons of 24 pixels leave
    // 380 and fit; 30 of 40 pixels do not, and the bar then ends at 1200 + 72 = 1272.
    const bool fits = width - buttons * sizes.buttonW >= 6 * 12;
    // Where the buttons fit, the last group ends at the right edge; where not, every gap is
    // 12 pixels and the bar runs past the edge.
    const int end = fits ? width : buttons * sizes.buttonW + 6 * 12;
    // GetRight is the last pixel inside the rectangle, so the edge itself is one further.
    EXPECT_EQ(help.GetRight() + 1, end) << "size " << size;
    const wxRect fit = frame->bar->GetButtonRect(32953);
    // Three buttons stand before the first gap, and Zoom To Fit comes right after it: at x 90 with
    // buttons 24 wide, the gap is 90 - 72 = 18.
    const int gap = fit.x - 3 * sizes.buttonW;
    EXPECT_GE(gap, 12) << size;
    EXPECT_LE(gap, 2 * sizes.buttonW) << size;
    if (!fits) {
      EXPECT_EQ(gap, 12) << size;
    }
    // Every button of the bar shows its image from the program's strip of that size.
    const wxImage shot = WaitForScreen(frame->bar, [&](const wxImage& s) {
      // The corner pixel stands for the bar's face colour. That holds only while no button is
      // drawn hot, hence the pointer parked on the split.
      const wxColour face = s.IsOk() ? wxColour(s.GetRed(0, 0), s.GetGreen(0, 0), s.GetBlue(0, 0))
                                     : *wxBLACK;
      for (int command : {33029, 57603, 32809, 51167}) {
        const wxRect r = frame->bar->GetButtonRect(command);
        // At the larger sizes the bar runs past the frame, and a button outside the picture cannot
        // be judged.
        if (r.GetRight() >= s.GetWidth()) continue;
        // Pixels that differ from the face count as drawn. An eighth of the image area is enough
        // to tell a picture from an empty button: 72 pixels for a 24 by 24 image.
        if (r.width * r.height - CountPixels(s, r, face, 6) < sizes.imageW * sizes.imageH / 8)
          return false;
      }
      return true;
    });
    SaveScreenshot(shot, "views_toolbar_" + std::to_string(size));
    const wxColour face(shot.GetRed(0, 0), shot.GetGreen(0, 0), shot.GetBlue(0, 0));
    const wxRect run = frame->bar->GetButtonRect(32809);
    if (run.GetRight() < shot.GetWidth()) {
      EXPECT_GT(run.width * run.height - CountPixels(shot, run, face, 6),
                sizes.imageW * sizes.imageH / 8)
          << "the Run button's image at size " << size;
      // The Run picture nearly fills its image, so what is drawn spans the image size.
      const wxRect drawn = DrawnBox(shot, run, face);
      EXPECT_LE(drawn.width, sizes.imageW) << size;
      EXPECT_LE(drawn.height, sizes.imageH) << size;
      // Together with the upper bounds this catches a strip of the wrong size: for a 32-pixel
      // image the drawing must span 22 to 32 pixels, so a 16-pixel picture fails.
      EXPECT_GE(drawn.width, sizes.imageW * 7 / 10) << size;
      EXPECT_GE(drawn.height, sizes.imageH * 7 / 10) << size;
    }
  }
}

// Opaque pixels with a clear colour, not a grey.
int Colourful(const wxImage& image, const wxRect& area) {
  const wxRect clipped = area.Intersect(wxRect(wxPoint(0, 0), image.GetSize()));
  int count = 0;
  for (int y = clipped.y; y <= clipped.GetBottom(); ++y)
    for (int x = clipped.x; x <= clipped.GetRight(); ++x) {
      // A transparent pixel can still carry a colour in its data, so anything less than half
      // opaque is left out.
      if (image.HasAlpha() && image.GetAlpha(x, y) < 128) continue;
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      // The spread between the strongest and weakest channel tells colour from grey: (10, 200, 40)
      // has 190 and counts, (120, 125, 130) has 10 and does not.
      count += std::max({r, g, b}) - std::min({r, g, b}) > 48;
    }
  return count;
}

TEST_F(ViewsBars, EveryButtonStateHasTheSizesImageAndADisabledButtonShowsGrey) {
  MoveTo(frame->split, wxPoint(20, 200));
  for (int32_t size = 0; size <= 5; ++size) {
    frame->BuildBar(size);
    const CvwBarSizes& sizes = CvwBarSizesFor(size);
    // Run and Input Sensor are the program's own pictures, Save the theme's.
    for (int32_t command : {32809, 33087, 57603}) {
      // State images are looked up by image index, not by command, so the command is translated
      // first.
      const int32_t image = frame->bar->GetButtonImage(command);
      ASSERT_GE(image, 0) << command;
      for (int state : {kAaStateNormal, kAaStateDisabled, kAaStateHot}) {
        const wxBitmap shown = frame->bar->GetStateImage(state, image);
        ASSERT_TRUE(shown.IsOk()) << command << " state " << state;
        EXPECT_EQ(shown.GetSize(), wxSize(sizes.imageW, sizes.imageH))
            << command << " state " << state << " size " << size;
      }
      const wxImage normal = frame->bar->GetStateImage(kAaStateNormal, image).ConvertToImage();
      const wxImage disabled = frame->bar->GetStateImage(kAaStateDisabled, image).ConvertToImage();
      const wxRect all(wxPoint(0, 0), normal.GetSize());
      // Save is left out because its picture comes from the desktop's theme, which may itself be
      // grey.
      if (command != 57603) {
        EXPECT_GT(Colourful(normal, all), 4) << command << " size " << size;
      }
      EXPECT_EQ(Colourful(disabled, all), 0) << command << " size " << size;
      // A fully transparent image would also have no coloured pixels, so the grey one must still
      // have enough opaque pixels to be seen.
      int opaque = 0;
      for (int y = 0; y < disabled.GetHeight(); ++y)
        for (int x = 0; x < disabled.GetWidth(); ++x) opaque += disabled.GetAlpha(x, y) > 128;
      EXPECT_GT(opaque, sizes.imageW * sizes.imageH / 8) << "still drawn: " << command;
    }
  }

  // On the screen: the Run button, green while enabled, turns grey when the frame disables it.
  frame->BuildBar(2);
  const wxRect run = frame->bar->GetButtonRect(32809);
  wxImage shot =
      WaitForScreen(frame->bar, [&](const wxImage& s) { return Colourful(s, run) > 20; });
  EXPECT_GT(Colourful(shot, run), 20);
  // From here TryBefore answers this id's update event with disabled. The bar learns of it only
  // when it next asks, hence the wait.
  frame->disabled.insert(32809);
  ASSERT_TRUE(WaitFor([&] { return !frame->bar->IsButtonEnabled(32809); }));
  shot = WaitForScreen(frame->bar, [&](const wxImage& s) { return Colourful(s, run) == 0; });
  SaveScreenshot(shot, "views_toolbar_run_disabled");
  EXPECT_EQ(Colourful(shot, run), 0);
  const wxColour face(shot.GetRed(0, 0), shot.GetGreen(0, 0), shot.GetBlue(0, 0));
  EXPECT_GT(run.width * run.height - CountPixels(shot, run, face, 6), 32 * 32 / 8)
      << "greyed, not gone";
}

// How far, on average over the image's place in a button, the screen is from an image drawn
// over the face colour.
double Distance(const wxImage& shot, const wxRect& button, const wxImage& image,
                const wxColour& face) {
  // The image is taken to be centred in the button: 24 pixels wide with a 16-pixel image starts 4
  // pixels in. Pixels are read without clipping, so the whole button must lie inside the picture.
  const int x0 = button.x + (button.width - image.GetWidth()) / 2;
  const int y0 = button.y + (button.height - image.GetHeight()) / 2;
  double sum = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const double a = image.HasAlpha() ? image.GetAlpha(x, y) / 255.0 : 1.0;
      // Ordinary alpha blending over an opaque face: half-transparent black over 240 gives 120.
      auto over = [&](int c, int f) { return a * c + (1 - a) * f; };
      sum += std::abs(shot.GetRed(x0 + x, y0 + y) - over(image.GetRed(x, y), face.Red())) +
             std::abs(shot.GetGreen(x0 + x, y0 + y) - over(image.GetGreen(x, y), face.Green())) +
             std::abs(shot.GetBlue(x0 + x, y0 + y) - over(image.GetBlue(x, y), face.Blue()));
    }
  // Averaged over pixels and the three channels, so the result runs from 0 to 255 and does not
  // depend on the image's size.
  return sum / (3.0 * image.GetWidth() * image.GetHeight());
}

TEST_F(ViewsBars, StandardActionsShowTheDesktopThemesIconsAndTheOthersOurOwn) {
  MoveTo(frame->split, wxPoint(20, 200));
  for (int32_t size : {0, 1, 4}) {
    frame->BuildBar(size);
    const CvwBarSizes& sizes = CvwBarSizesFor(size);
    const int side = CvwThemeIconSide(sizes.imageW, sizes.imageH);
    const wxBitmap theme = CvwDesktopThemeArt("document-save", wxSize(side, side));
    ASSERT_TRUE(theme.IsOk()) << "the desktop's icon theme has no document-save";
    const wxImage themed = CvwFitThemeIcon(theme, sizes.imageW, sizes.imageH);
    const wxImage strip = CaaLoadBitmapResource(sizes.mainBitmap);
    ASSERT_TRUE(strip.IsOk()) << sizes.mainBitmap;
    // The strip holds the images side by side, each imageW wide: index 3 at width 24 starts at
    // column 72. Turning the key colour into alpha lets Distance blend the face in there, as on
    // the bar.
    auto ours = [&](int32_t command) {
      wxImage image = strip.GetSubImage(
          wxRect(CvwMainToolIndexOf(command) * sizes.imageW, 0, sizes.imageW, sizes.imageH));
      CaaKeyToAlpha(image, sizes.mainKey);
      return image;
    };
    const wxRect save = frame->bar->GetButtonRect(57603);
    const wxRect home = frame->bar->GetButtonRect(33029);
    const wxImage shot = WaitForScreen(frame->bar, [&](const wxImage& s) {
      const wxColour face(s.GetRed(0, 0), s.GetGreen(0, 0), s.GetBlue(0, 0));
      return Distance(s, save, themed, face) < 6;
    });
    SaveScreenshot(shot, "views_toolbar_theme_" + std::to_string(size));
    const wxColour face(shot.GetRed(0, 0), shot.GetGreen(0, 0), shot.GetBlue(0, 0));
    const double toTheme = Distance(shot, save, themed, face);
    EXPECT_LT(toTheme, 6) << "Save shows the theme's icon at size " << size;
    // Being close to the theme's icon proves little if our own picture looks much the same, so
    // ours must be clearly further away.
    EXPECT_GT(Distance(shot, save, ours(57603), face), toTheme + 10) << "not our own at " << size;
    EXPECT_LT(Distance(shot, home, ours(33029), face), 6) << "Home is ours at size " << size;
  }
}

// Works on a made-up strip and a made-up theme, without a window or the desktop's icons. Slots
// start with blue 230 and the theme's icon is red 250, so one channel tells whose picture a slot
// shows.
TEST(ThemeIcons, AThemesIconTakesAStandardActionsSlotFittedAndTheOthersStay) {
  struct Case {
    int w, h;
    int asked;           // the icon size asked of the theme
    bool emptyTop;       // the theme's icon has an empty top line, and comes at the asked size
    bool clearRight;     // the image's right column stays clear
  };
  // In 23x22 a 22-pixel square leaves one column free on the right. In 16x15 an icon of 16 with an
  // empty top line loses just that line and keeps its full width, while a solid one of 24 is
  // scaled down to 15x15 and leaves the last column clear.
  const Case cases[] = {
      {16, 16, 16, false, false}, {23, 22, 22, false, true}, {48, 48, 48, false, false},
      // Too tall by a line: trimmed where the line is empty, scaled where it is not.
      {16, 15, 16, true, false},  {16, 15, 16, false, true},
  };
  const int count = static_cast<int>(CvwMainToolCommands().size());
  const int save = CvwMainToolIndexOf(57603), print = CvwMainToolIndexOf(57607);
  for (const Case& c : cases) {
    wxImage strip(count * c.w, c.h);
    strip.SetRGB(wxRect(0, 0, count * c.w, c.h), 10, 120, 230);
    // One key-coloured pixel in Print's slot, which the theme does not fill: it must turn clear
    // even where our own picture stays.
    strip.SetRGB(print * c.w, 0, 0xFC, 0x41, 0xFC);
    std::vector<wxSize> asked;
    // A theme that has Save only.
    const CvwThemeArt art = [&](const char* name, wxSize size) {
      asked.push_back(size);
      // An invalid bitmap is how this theme says that it has no icon of that name.
      if (std::string(name) != "document-save") return wxBitmap();
      const int side = c.emptyTop ? size.x : 24;
      wxImage icon(side, side);
      icon.SetRGB(wxRect(0, 0, side, side), 250, 0, 0);
      icon.InitAlpha();
      if (c.emptyTop)
        for (int x = 0; x < side; ++x) icon.SetAlpha(x, 0, 0);
      return wxBitmap(icon);
    };
    CvwPutThemeIcons(strip, c.w, 0xFC41FC, art);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    ASSERT_FALSE(asked.empty());
    for (const wxSize& size : asked) EXPECT_EQ(size, wxSize(c.asked, c.asked)) << what;
    ASSERT_TRUE(strip.HasAlpha());
    EXPECT_NEAR(strip.GetRed(save * c.w + c.w / 2, c.h / 2), 250, 3) << what;
    EXPECT_GE(strip.GetAlpha(save * c.w + c.w / 2, c.h / 2), 250) << what;
    if (c.clearRight) {
      EXPECT_EQ(strip.GetAlpha(save * c.w + c.w - 1, c.h / 2), 0) << what;
    } else {
      EXPECT_GE(strip.GetAlpha(save * c.w + c.w - 1, c.h / 2), 250) << what;
      EXPECT_GE(strip.GetAlpha(save * c.w + c.w - 1, 0), 250) << "the top line is drawn " << what;
    }
    EXPECT_EQ(strip.GetBlue(print * c.w + c.w / 2, c.h / 2), 230) << "Print stays ours " << what;
    EXPECT_EQ(strip.GetAlpha(print * c.w, 0), 0) << "the key colour is clear " << what;
  }
}

// What the program writes on its standard error while `act` runs.
std::string ErrorOutputOf(const std::function<void()>& act) {
  char path[] = "/tmp/korvane-stderr-XXXXXX";
  // mkstemp writes the final name into `path`, which is why that is a writable array; the name is
  // needed again for unlink.
  const int file = mkstemp(path);
  if (file < 0) return "(no file)";
  // Flushed on both sides of the switch: text already buffered still goes to the real standard
  // error, and what `act` wrote reaches the file before the descriptor is put back.
  fflush(stderr);
  const int saved = dup(2);
  // Redirecting descriptor 2 itself also catches what libraries write, whichever stream they use.
  dup2(file, 2);
  act();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  char buffer[512];
  // The duplicated descriptor shares its file position with `file`, which now stands at the end of
  // what was written, so it is rewound before reading.
  lseek(file, 0, SEEK_SET);
  for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(file);
  unlink(path);
  return text;
}

// A button whose command holds a modal window while the pointer moves off the bar: the bar
// sees no leaving, yet its prompt must not stay on the status line.
TEST_F(ViewsBars, AButtonsPromptGoesWhenThePointerLeftDuringItsCommand) {
  CWrenStatus* status = frame->status;
  status->SetStatusText("", 0);
  const wxPoint away(frame->split->GetClientSize().x / 2, frame->split->GetClientSize().y / 2);
  bool ran = false;
  auto modal = [&](wxCommandEvent&) {
    wxDialog dialog(frame, wxID_ANY, "modal", wxDefaultPosition, wxSize(200, 100));
    dialog.Bind(wxEVT_SHOW, [&](wxShowEvent& e) {
      e.Skip();
      if (!e.IsShown()) return;
      // Closing is put off until the modal loop runs, so the pointer moves away while the dialog
      // really holds the input. The show event also comes when the dialog hides; the check above
      // keeps that from scheduling a second close.
      dialog.CallAfter([&] {
        MoveTo(frame->split, away);
        dialog.EndModal(wxID_OK);
      });
    });
    dialog.ShowModal();
    ran = true;
  };
  frame->Bind(wxEVT_MENU, modal, 57603);
  MoveTo(frame->bar, Centre(57603));
  // The prompt must be seen first, or its absence later would prove nothing.
  ASSERT_TRUE(WaitFor([&] { return !status->GetStatusText(0).empty(); })) << "no prompt shown";
  ClickAt(frame->bar, Centre(57603));
  ASSERT_TRUE(WaitFor([&] { return ran; }));
  EXPECT_TRUE(WaitFor([&] { return status->GetStatusText(0).empty(); }))
      << "the prompt stays: " << status->GetStatusText(0);
  // The handler captures locals of this test by reference, while the frame lives on until
  // TearDown.
  frame->Unbind(wxEVT_MENU, modal, 57603);

  // A button whose view lays the bar out anew: the pointer leaves the button it was over.
  MoveTo(frame->bar, Centre(32925));
  ASSERT_TRUE(WaitFor([&] { return !status->GetStatusText(0).empty(); })) << "no prompt shown";
  ClickAt(frame->bar, Centre(32925));
  // The missing button shows that the bar has been laid out for the Connections view; only then
  // does the pointer move away.
  ASSERT_TRUE(WaitFor([&] { return Pane()->GetPaneId() == 0xE902 && frame->bar->GetButtonRect(33087).IsEmpty(); }));
  MoveTo(frame->split, wxPoint(frame->split->GetClientSize().x / 2, frame->split->GetClientSize().y / 2));
  EXPECT_TRUE(WaitFor([&] { return status->GetStatusText(0).empty(); }))
      << "the prompt stays after the bar's new layout: " << status->GetStatusText(0);
}

// A bar made anew (a tool bar size change rebuilds it) is one pixel high until the frame
// lays it out; its panes' texts set meanwhile must not ask for a repaint of a rectangle of
// negative height, and show once the bar has its room.
TEST_F(ViewsBars, AStatusPaneSetBeforeTheBarHasRoomShowsOnceItHas) {
  CWrenStatus* status = frame->status;
  const wxSize laidOut = status->GetSize();
  status->SetSize(wxSize(laidOut.x, 1));
  ASSERT_EQ(status->GetClientSize().y, 1);
  // Pump belongs inside the capture, since messages about a bad repaint may come only when the
  // queued events are handled.
  const std::string errors = ErrorOutputOf([&] {
    status->SetStatusText("Working on it", 0);
    status->OnUpdateModePane();
    Pump();
  });
  EXPECT_EQ(errors.find("Invalid rectangle"), std::string::npos) << errors;
  EXPECT_EQ(status->GetStatusText(0), "Working on it");
  status->SetSize(laidOut);
  ASSERT_TRUE(WaitFor([&] { return status->GetClientSize().y > 10; }));
  const wxColour ink(0, 0, 0);
  auto written = [&](const wxImage& shot) {
    // Only the left third is searched, where the first pane's text begins, so ink from the other
    // panes does not count.
    return CountPixels(shot, wxRect(0, 0, shot.GetWidth() / 3, shot.GetHeight()), ink, 90) > 20;
  };
  const wxImage shot = WaitForScreen(status, written);
  SaveScreenshot(shot, "views_status_after_layout");
  EXPECT_TRUE(written(shot));
}

}  // namespace
