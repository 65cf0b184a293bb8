// The views in a real frame on a real document: the System and Scene panes paint the
// document's faces in their family colours, the tool bar switches the view and zooms, the
// wheel scrolls, and a run frames the panes in the run mode's colour.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawing/draw/draw_services.h"
#include "drawing/draw/root_dc.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_classes.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "resources/strings/string_table.h"
#include "scene/devices/device.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/system/draw_services.h"
#include "shell/system/edit_services.h"
#include "shell/tests/document/document_fixture.h"
#include "uikit/app/command_ids.h"
#include "uikit/testing/printed_page.h"
#include "uikit/testing/window_test.h"
#include "views/base/graphic_view.h"
#include "views/base/print_layout.h"
#include "views/base/zoom.h"
#include "views/frame/container_view.h"
#include "views/frame/status_bar.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"

namespace {

using namespace korvane::testing;
using document_test::DocumentTest;

// Codes for CreateObjectByCode. Objects are looked up later by their CsoType values, which are
// separate constants.
constexpr int32_t kPushButton = 14;
constexpr int32_t kLight = 27;
constexpr int32_t kModule = 1;

const wxColour kCream(254, 251, 231);
const wxColour kWhite(255, 255, 255);
const wxColour kInput(127, 190, 224);
const wxColour kOutput(232, 147, 164);
const wxColour kGreenFace(192, 220, 192);
const wxColour kRunGreen(0, 255, 0);

// The frame as the program's main window builds it: tool bar, client splitter, status bar,
// view commands that set the view mode, and commands routed to the shown view first.
class ViewsFrame final : public wxFrame {
 public:
  explicit ViewsFrame(CWrenDoc& doc)
      : wxFrame(nullptr, wxID_ANY, "views", wxPoint(10, 10), wxSize(1000, 720)), m_doc(doc) {
    status = CWrenStatus::Create(this, [&doc] { return doc.GetActiveSystem(); });
    bar = CvwBuildMainToolBar(this, 0, [&doc](int32_t& run, int32_t& view) {
      CscSystem* system = doc.GetActiveSystem();
      run = system ? system->GetRunMode() : 0;
      view = system ? system->GetViewMode() : 0;
    });
    split = CWrenSplit::CreatePanes(this, doc);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 0, wxEXPAND);
    sizer->Add(split, 1, wxEXPAND);
    SetSizer(sizer);
    // Pairs of command and view mode: 32776 shows the Scene view (1), 32777 the System view (0)
    // and 32925 the Connections view (2).
    const int modes[][2] = {{32776, 1}, {32777, 0}, {32925, 2}};
    for (const auto& m : modes)
      Bind(wxEVT_MENU,
           [this, mode = m[1]](wxCommandEvent&) {
             split->SetViewMode(mode);
             // The bar's groups depend on the view, so it is refreshed after the mode is set; the
             // other way round it would lay itself out for the old view.
             bar->UpdateShow();
           },
           m[0]);
    // In the program's place: what the views leave, the program's frame answers for.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, kCaaFirstCommandId,
         kCaaLastCommandId);
    bar->ShowBar(true);
  }

 protected:
  // The views get the event first and the frame's handlers see only what they leave. The status
  // bar and tool bar are made before the split, so `split` can still be null here.
  bool TryBefore(wxEvent& event) override {
    if (split && split->RouteEvent(event)) return true;
    return wxFrame::TryBefore(event);
  }

 public:
  CWrenDoc& m_doc;
  CWrenStatus* status = nullptr;
  CBarTool* bar = nullptr;
  CWrenSplit* split = nullptr;
};

class ViewsWindow : public DocumentTest {
 protected:
  // Only the services are installed here. Each test fills the document and opens the frame itself,
  // so that the views start on finished content.
  void SetUp() override {
    DocumentTest::SetUp();
    KorvaneInstallStringTable();
    previousFactory_ = CsvInstallVisualFactory();
    previousDraw_ = CscInstallDrawServices();
    previousModule_ = CscInstallEditServices();
  }
  // The queued deletion of the frame runs in Pump, before the services its views were opened with
  // are exchanged for the earlier ones.
  void TearDown() override {
    if (frame) frame->Destroy();
    Pump();
    CsmSetEditServices(previousModule_);
    CdwSetSceneServices(previousDraw_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }

  // "When the button is pressed switch on the light for 2 seconds".
  void BuildButtonLamp() {
    ASSERT_TRUE(doc.OnNewDocument());
    CscSystem* system = doc.GetSystem();
    auto* button = dynamic_cast<CsdDevice*>(system->CreateObjectByCode(kPushButton));
    auto* light = dynamic_cast<CsdDevice*>(system->CreateObjectByCode(kLight));
    auto* module = dynamic_cast<CsmModule*>(system->CreateObjectByCode(kModule));
    ASSERT_TRUE(button && light && module);
    CsmLine* line = module->GetLineAt(0);
    ASSERT_NE(line, nullptr);
    line->SetKind(CsmLineKindSwitchWhen, true);
    line->StartCondition().SetOp(CsmOpFirst);
    CsmCondition* pressed = line->StartCondition().GetCondition(0);
    pressed->SetKind(CsmKindInput);
    pressed->SetDevice(button);
    pressed->SetTestKind(CsdTestIsOn);
    line->Outputs().AddTarget(light);
    // Comes after the condition and the output are set, so that the links are built from the
    // finished line.
    module->RebuildLinks();
  }

  // Call it after the document is filled: the panes are created on what is there.
  void OpenFrame() {
    frame = new ViewsFrame(doc);
    ASSERT_NE(frame->split, nullptr);
    ASSERT_TRUE(ShowAndWait(frame));
    ASSERT_TRUE(WaitFor([&] { return Pane()->IsShownOnScreen(); }));
  }

  CcvRoot* Pane() const { return frame->split->GetModeView(); }

  // The first object of the type, or null when there is none. The tests use the result unchecked,
  // which relies on BuildButtonLamp having made a switch, a flag and a module.
  CsoObject* Find(int32_t type) const {
    const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (objects.GetAt(i) && objects.GetAt(i)->GetObjectType() == type) return objects.GetAt(i);
    return nullptr;
  }

  // A scene point in the pane's client pixels at its zoom and scroll position.
  static wxPoint Device(CcvRoot* view, POINT p) {
    int32_t window, viewport;
    // The zoom becomes a ratio of two extents, and scaling comes before the scroll offset because
    // that is already in pixels. With extents of 100 and 125, x 40 scrolled by 10 gives 50 - 10 =
    // 40. The product is taken in 64 bits so that it cannot overflow before the division.
    CdwComputeZoomExtents(96, view->GetZoom(), window, viewport);
    const POINT scroll = view->GetScrollPosition();
    return wxPoint(static_cast<int>(int64_t(p.x) * viewport / window) - scroll.x,
                   static_cast<int>(int64_t(p.y) * viewport / window) - scroll.y);
  }

  // Just inside the bottom-left corner of a face: its name band.
  static wxPoint BandPoint(CcvRoot* view, CsvRoot* visual) {
    const RECT& r = CsvVisualOf(visual)->GetRect();
    const wxPoint corner = Device(view, POINT{r.left, r.bottom});
    // The inset grows with the zoom, so the point stays clear of the face's edge: 5 pixels at zoom
    // 1.25, 13 at zoom 4.
    const int in = static_cast<int>(std::ceil(3 * view->GetZoom())) + 1;
    return wxPoint(corner.x + in, corner.y - in);
  }

  static bool Near(const wxImage& image, wxPoint p, const wxColour& c) {
    // Five of the nine pixels around the point are enough, so an edge or a letter that cuts into
    // the square does no harm.
    return CountPixels(image, wxRect(p.x - 1, p.y - 1, 3, 3), c, 10) >= 5;
  }

  void ClickButton(int command) {
    const wxRect r = frame->bar->GetButtonRect(command);
    // A button that the current view or mode does not show has an empty rectangle; the test stops
    // here instead of clicking somewhere else.
    ASSERT_FALSE(r.IsEmpty()) << command;
    ClickAt(frame->bar, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  }

  CWrenDoc doc;
  ViewsFrame* frame = nullptr;

 private:
  CsoVisualFactory* previousFactory_ = nullptr;
  CdwSceneServices* previousDraw_ = nullptr;
  CsmEditServices* previousModule_ = nullptr;
};

TEST_F(ViewsWindow, TheSystemViewPaintsItsFacesAndTheToolBarShowsTheScene) {
  BuildButtonLamp();
  OpenFrame();
  CcvRoot* system = Pane();
  EXPECT_EQ(system->GetPaneId(), 0xE900);

  struct Face {
    int32_t type;
    wxColour band;
  };
  const Face faces[] = {{CsoTypeSwitch, kInput}, {CsoTypeFlag, kOutput}, {CsoTypeModule, kGreenFace}};
  // One test of the picture serves both the wait and the final check. The point near the bottom
  // right corner stands for the empty background, and each face is recognised by the colour of its
  // name band.
  auto systemShows = [&](const wxImage& shot) {
    const wxSize size = system->GetClientSize();
    if (!Near(shot, wxPoint(size.x - 5, size.y - 5), kCream)) return false;
    for (const Face& f : faces)
      if (!Near(shot, BandPoint(system, Find(f.type)->GetSystemVisual()), f.band)) return false;
    return true;
  };
  wxImage shot = WaitForScreen(system, systemShows);
  SaveScreenshot(shot, "views_system");
  SaveScreenshot(Screenshot(frame, true), "views_frame");
  EXPECT_TRUE(systemShows(shot));
  EXPECT_TRUE(WaitFor([&] { return frame->status->GetViewText() == "System view"; }));
  EXPECT_EQ(frame->status->GetModeText(), "Design mode");

  ClickButton(32776);  // Display Scene
  ASSERT_TRUE(WaitFor([&] { return doc.GetSystem()->GetViewMode() == 1; }));
  CcvRoot* scene = Pane();
  EXPECT_EQ(scene->GetPaneId(), 0xE901);
  // The System pane is hidden, not destroyed, so the pointer taken before the switch stays usable
  // and can be compared with the Scene pane.
  ASSERT_TRUE(WaitFor([&] { return scene->IsShownOnScreen() && !system->IsShown(); }));
  EXPECT_TRUE(scene->IsActiveView());
  EXPECT_FALSE(system->IsActiveView());
  auto sceneShows = [&](const wxImage& shot) {
    const wxSize size = scene->GetClientSize();
    if (!Near(shot, wxPoint(size.x - 5, size.y - 5), kWhite)) return false;
    for (int32_t type : {CsoTypeSwitch, CsoTypeFlag}) {
      // The scene visual has its own rectangle, separate from the one in the System view, and must
      // be converted with the Scene pane's zoom and scroll.
      const RECT& r = CsvVisualOf(Find(type)->GetSceneVisual())->GetRect();
      // The device's frame line on its left edge.
      const wxPoint edge = Device(scene, POINT{r.left, (r.top + r.bottom) / 2});
      const wxColour frameColour = type == CsoTypeSwitch ? kInput : kOutput;
      // A strip of 3 by 7 pixels around the middle of the left edge; 5 of its 21 pixels suffice,
      // because the line itself may be only one pixel wide.
      if (CountPixels(shot, wxRect(edge.x - 1, edge.y - 3, 3, 7), frameColour, 10) < 5) return false;
    }
    return true;
  };
  shot = WaitForScreen(scene, sceneShows);
  SaveScreenshot(shot, "views_scene");
  EXPECT_TRUE(sceneShows(shot));
  EXPECT_TRUE(WaitFor([&] { return frame->status->GetViewText() == "Scene view"; }));
  // The Scene view's creation group has the Object button, the System view's has not.
  EXPECT_FALSE(frame->bar->GetButtonRect(33090).IsEmpty());
  ClickButton(32777);
  ASSERT_TRUE(WaitFor([&] { return doc.GetSystem()->GetViewMode() == 0 && system->IsShown(); }));
  EXPECT_TRUE(frame->bar->GetButtonRect(33090).IsEmpty());
}

TEST_F(ViewsWindow, ZoomToFitFitsTheContentAndAZoomOfNothingIsClamped) {
  BuildButtonLamp();
  OpenFrame();
  CcvRoot* view = Pane();
  ASSERT_DOUBLE_EQ(view->GetZoom(), kCcvDefaultZoom);
  const double fit = view->GetFitZoom();
  // If fitting gave the default zoom, pressing the button would change nothing and the checks
  // below would pass without it.
  ASSERT_NE(fit, kCcvDefaultZoom);

  ClickButton(32953);  // Zoom To Fit
  // Exact equality is meant: the view takes over the very value that GetFitZoom returns, and the
  // pane has not been resized in between.
  ASSERT_TRUE(WaitFor([&] { return view->GetZoom() == fit; }));
  CsvRoot* module = Find(CsoTypeModule)->GetSystemVisual();
  wxImage shot = WaitForScreen(view, [&](const wxImage& s) {
    return Near(s, BandPoint(view, module), kGreenFace);
  });
  SaveScreenshot(shot, "views_fit");
  EXPECT_TRUE(Near(shot, BandPoint(view, module), kGreenFace));
  // The button is checked while the zoom is not the default, and pressed again returns to it.
  EXPECT_TRUE(WaitFor([&] { return frame->bar->IsButtonChecked(32953); }));
  ClickButton(32953);
  EXPECT_TRUE(WaitFor([&] { return view->GetZoom() == kCcvDefaultZoom; }));

  // A zoom of nothing lands on the minimum, and a further step out stays there.
  frame->split->SetZoom(0);
  EXPECT_DOUBLE_EQ(view->GetZoom(), kCcvMinZoom);
  frame->split->ZoomOut();
  EXPECT_DOUBLE_EQ(view->GetZoom(), kCcvMinZoom);
  frame->split->SetZoom(1.0);
  frame->split->ZoomIn();
  // One step in multiplies by 1.25.
  EXPECT_DOUBLE_EQ(view->GetZoom(), 1.25);
}

TEST_F(ViewsWindow, TheWheelScrollsAZoomedViewToItsEndAndThePictureFollows) {
  BuildButtonLamp();
  OpenFrame();
  CcvRoot* view = Pane();
  // The light far below the push button, as a drag would leave it.
  CsvRoot* light = Find(CsoTypeFlag)->GetSystemVisual();
  CsvRootVisual* lamp = CsvVisualOf(light);
  const RECT button = CsvVisualOf(Find(CsoTypeSwitch)->GetSystemVisual())->GetRect();
  RECT r = lamp->GetRect();
  // Keeps the lamp's size, lines it up with the push button's left edge and lowers it by 300
  // units, which makes it the lowest content.
  r = RECT{button.left, r.top + 300, button.left + (r.right - r.left), r.bottom + 300};
  lamp->MoveTo(r, nullptr);
  // Moving the visual does not pass through the document, so hint 27 tells the views to work out
  // their scroll range again. With a null sender no view is left out of the repaint.
  doc.UpdateViews(nullptr, 27, nullptr);
  frame->split->SetZoom(4.0);
  // The furthest scroll position: the content's height in pixels less what the pane shows. The
  // wheel must stop exactly there, though more notches are sent than needed.
  const int limit = view->GetTotalSize().cy - view->GetClientSize().y;
  ASSERT_GT(limit, 0) << "at zoom 4 the content is taller than the pane";
  EXPECT_EQ(view->GetTotalSize().cy, CcvScaleToDevice(r.bottom, 96, 4.0));

  MoveTo(view, wxPoint(view->GetClientSize().x / 2, view->GetClientSize().y / 2));
  // Sends real wheel events through the X server to the window under the pointer, so the pointer
  // is moved over the pane first. Button 5 is the wheel downwards, button 4 upwards.
  ASSERT_EQ(std::system("xdotool click --repeat 12 --delay 20 5"), 0);
  ASSERT_TRUE(WaitFor([&] { return view->GetScrollPosition().y == limit; }))
      << "scrolled to " << view->GetScrollPosition().y << " of " << limit;
  const wxPoint band = BandPoint(view, light);
  // At the end of the scroll range the lamp's band must be in sight, or the pixel check would look
  // outside the picture.
  ASSERT_TRUE(wxRect(view->GetClientSize()).Contains(band));
  wxImage shot = WaitForScreen(view, [&](const wxImage& s) { return Near(s, band, kOutput); });
  SaveScreenshot(shot, "views_scrolled");
  EXPECT_TRUE(Near(shot, band, kOutput));

  ASSERT_EQ(std::system("xdotool click --repeat 30 --delay 10 4"), 0);
  ASSERT_TRUE(WaitFor([&] { return view->GetScrollPosition().y == 0; }));
}

TEST_F(ViewsWindow, ARunFramesThePanesInGreenAndDropsTheEditingButtons) {
  BuildButtonLamp();
  OpenFrame();
  CWrenView* container = frame->split->GetContainer();
  CcvRoot* view = Pane();
  // In Design mode the System pane fills the container from its corner; the frame of 3 pixels
  // appears only with the run.
  EXPECT_EQ(view->GetPosition(), wxPoint(0, 0));
  EXPECT_FALSE(frame->bar->GetButtonRect(57632).IsEmpty());  // Erase in Design mode

  doc.SetModeRun();
  frame->bar->UpdateShow();
  ASSERT_TRUE(WaitFor([&] { return view->GetPosition() == wxPoint(3, 3); }));
  // Three pixels on each side take 6 from both the width and the height.
  EXPECT_EQ(view->GetSize(), container->GetClientSize() - wxSize(6, 6));
  wxImage shot = WaitForScreen(container, [&](const wxImage& s) {
    // The strip is three rows high, and more than two rows' worth must be green: over 1800 of 2700
    // pixels at a width of 900.
    return CountPixels(s, wxRect(0, 0, s.GetWidth(), 3), kRunGreen, 10) > s.GetWidth() * 2;
  });
  SaveScreenshot(shot, "views_run_frame");
  EXPECT_GT(CountPixels(shot, wxRect(0, 0, shot.GetWidth(), 3), kRunGreen, 10), shot.GetWidth() * 2);
  EXPECT_GT(CountPixels(shot, wxRect(0, 0, 3, shot.GetHeight()), kRunGreen, 10), shot.GetHeight() * 2);
  EXPECT_TRUE(WaitFor([&] { return frame->status->GetModeText() == "Run mode"; }));
  // The mode pane fits its text: a longer mode's text widens it, the view pane keeps its width.
  const int runWidth = frame->status->GetStatusWidth(1);
  const int viewWidth = frame->status->GetStatusWidth(2);
  // Sets the mode's value alone, which is enough to change the pane's text; going back to 1 must
  // also give the pane its old width back.
  doc.GetSystem()->SetRunModeRaw(3);
  ASSERT_TRUE(WaitFor([&] { return frame->status->GetModeText() == "Control mode"; }));
  EXPECT_GT(frame->status->GetStatusWidth(1), runWidth);
  EXPECT_EQ(frame->status->GetStatusWidth(2), viewWidth);
  doc.GetSystem()->SetRunModeRaw(1);
  ASSERT_TRUE(WaitFor([&] { return frame->status->GetStatusWidth(1) == runWidth; }));
  EXPECT_TRUE(frame->bar->GetButtonRect(57632).IsEmpty());
  // The last group still ends at the frame's right edge.
  const wxRect help = frame->bar->GetButtonRect(51167);
  EXPECT_EQ(help.GetRight() + 1, frame->GetClientSize().x);
}

TEST_F(ViewsWindow, AModuleInDesignReservesRoomForItsSentenceBelowIt) {
  BuildButtonLamp();
  OpenFrame();
  CcvRoot* view = Pane();
  CsvRootVisual* module = CsvVisualOf(Find(CsoTypeModule)->GetSystemVisual());
  // Only the module stays in the bounds' lowest row.
  for (int32_t type : {CsoTypeSwitch, CsoTypeFlag}) {
    CsvRootVisual* v = CsvVisualOf(Find(type)->GetSystemVisual());
    // The other two faces are moved up near the origin, where they cannot set the lower bound.
    v->MoveTo(RECT{10, 10, 30, 20}, nullptr);
  }
  struct Case {
    int32_t height, below;
  };
  // The room below is two fifths of the module's height, held between 19 and 38: 50 gives 20, 60
  // gives 24 and 95 gives 38. A height of 10 would give 4 and is raised to 19; 200 would give 80
  // and is cut to 38.
  const Case cases[] = {{10, 19}, {50, 20}, {60, 24}, {95, 38}, {200, 38}};
  for (const Case& c : cases) {
    module->MoveTo(RECT{100, 100, 160, 100 + c.height}, nullptr);
    view->RecalcScrollSizes();
    // With a height of 60 the module ends at 160 and the extent is 184.
    EXPECT_EQ(view->GetContentExtent().cy, 100 + c.height + c.below) << c.height;
  }
  doc.SetModeRun();
  view->RecalcScrollSizes();
  // The module still has its last height of 200, so its bottom at 300 is the whole extent.
  EXPECT_EQ(view->GetContentExtent().cy, 300) << "a run bounds the module by its rectangle";
}

TEST_F(ViewsWindow, ARubberBandSelectsWhatItOverlapsNotWhatItTouches) {
  BuildButtonLamp();
  OpenFrame();
  CcvRoot* view = Pane();
  CsvRootVisual* button = CsvVisualOf(Find(CsoTypeSwitch)->GetSystemVisual());
  const RECT r = button->GetRect();
  CcdView* list = view->GetVisualList();
  // The two rectangles share only the line x = r.right, which has no width, so nothing is
  // selected.
  view->SelectInRect(RECT{r.right, r.top, r.right + 5, r.bottom}, false);
  EXPECT_EQ(list->GetMarkedCount(), 0) << "touching the right edge";
  // The band is given from its bottom right to its top left and has to be put in order before it
  // is compared; it then reaches one unit into the button.
  view->SelectInRect(RECT{r.right + 5, r.bottom + 5, r.right - 1, r.top}, false);
  EXPECT_EQ(list->GetMarkedCount(), 1) << "one unit of overlap, corners given backwards";
  EXPECT_TRUE(list->IsMarked(button));
  // Hint 36 repaints the selection without changing it; 35 empties it; 7 empties it too.
  view->OnUpdate(nullptr, 36, nullptr);
  EXPECT_EQ(list->GetMarkedCount(), 1);
  view->OnUpdate(nullptr, 35, nullptr);
  EXPECT_EQ(list->GetMarkedCount(), 0);
  view->Select(button, false);
  // The button was selected again just before, and this hint goes through the document instead of
  // straight to the view, so the normal route is tested too.
  doc.UpdateViews(nullptr, 7, nullptr);
  EXPECT_EQ(list->GetMarkedCount(), 0);
}

TEST_F(ViewsWindow, AfterAZoomCommandTheViewRefitsOnEveryResizeButNotAtTheDefault) {
  BuildButtonLamp();
  OpenFrame();
  CcvRoot* view = Pane();
  frame->SetSize(wxSize(900, 650));
  ASSERT_TRUE(WaitFor([&] { return view->GetClientSize().x < 900; }));
  EXPECT_DOUBLE_EQ(view->GetZoom(), kCcvDefaultZoom) << "1.25 is the user's untouched zoom";

  // A zoom command makes the view refit from now on: 1.25 * 1.25 = 1.5625 holds only until the
  // next resize.
  frame->split->ZoomIn();
  ASSERT_DOUBLE_EQ(view->GetZoom(), 1.5625);
  const int width = view->GetClientSize().x;
  frame->SetSize(wxSize(600, 650));
  // The new width is waited for first, so that the fit is compared at the new size and not at the
  // old one.
  ASSERT_TRUE(WaitFor([&] { return view->GetClientSize().x < width; }));
  ASSERT_TRUE(WaitFor([&] { return view->GetZoom() == view->GetFitZoom(); }));
  EXPECT_NE(view->GetZoom(), 1.5625);
}

}  // namespace

namespace {

// A letter page at 100 dpi: small enough to read back whole.
constexpr int kPageW = 850, kPageH = 1100, kPageDpi = 100;

TEST_F(ViewsWindow, APrintedViewFitsOnOnePageOrTilesAtThePrintZoom) {
  BuildButtonLamp();
  OpenFrame();
  CcvRoot* system = Pane();
  // Remembered because printing at a different zoom must leave the screen's zoom alone.
  const double zoom = system->GetZoom();
  HDC page = GdiCreatePageDC(kPageW, kPageH, kPageDpi);
  ASSERT_NE(page, nullptr);

  // Fitted: one page, the content across the page's width at its top, in its colours.
  ASSERT_TRUE(system->IsFitToPage());
  EXPECT_EQ(system->BeginPrinting(page), 1);
  // 850 pixels at 100 dpi are 8.5 inches, or 215.9 millimetres, rounded to 216.
  EXPECT_EQ(doc.GetPageWidth(), 216) << "the page's millimetres are the document's";
  const wxImage fitted = PrintedPage(*system, kPageW, kPageH, kPageDpi, 1);
  SaveScreenshot(fitted, "print_system_fitted");
  RECT bounds{};
  ASSERT_TRUE(system->GetContentBounds(bounds));
  RECT target{};
  // The rectangle that the content should take on the page. The ink may stray from it by 3 pixels
  // and must fill more than 80 percent of its width, so a drawing left at screen size fails.
  ASSERT_TRUE(CcvFitBoundsToPage(bounds, kPageW, kPageH, kPageDpi, kPageDpi, target));
  const wxRect ink = InkBounds(fitted);
  ASSERT_FALSE(ink.IsEmpty()) << "the page is blank";
  EXPECT_GE(ink.GetLeft(), target.left - 3);
  EXPECT_LE(ink.GetRight(), target.right + 3);
  EXPECT_GE(ink.GetTop(), target.top - 3);
  EXPECT_LE(ink.GetBottom(), target.bottom + 3);
  EXPECT_GT(ink.width, (target.right - target.left) * 8 / 10) << "scaled to the page";
  const wxRect all(0, 0, kPageW, kPageH);
  for (const wxColour& face : {kInput, kOutput, kGreenFace})
    EXPECT_GT(CountPixels(fitted, all, face, 10), 200) << face.GetAsString().utf8_string();

  // Tiled at zoom 4: several pages, each with its own part of the picture.
  system->SetFitToPage(false);
  system->SetPrintZoom(4.0);
  // The zoom and the switch from fitting are set first, since the page count is worked out from
  // them here.
  const int32_t count = system->BeginPrinting(page);
  const CcvPrintPages& pages = system->GetPrintPages();
  EXPECT_GT(count, 1);
  EXPECT_EQ(count, pages.columns * pages.rows);
  std::vector<wxImage> printed;
  for (int32_t n = 1; n <= count; ++n) {
    printed.push_back(PrintedPage(*system, kPageW, kPageH, kPageDpi, n));
    if (n <= 2) SaveScreenshot(printed.back(), "print_system_tiled_" + std::to_string(n));
  }
  int inked = 0;
  for (size_t i = 0; i < printed.size(); ++i) {
    // Blank pages are skipped: two of them would be identical and wrongly fail the comparison.
    if (InkBounds(printed[i]).IsEmpty()) continue;
    ++inked;
    // Compared with every earlier page, byte for byte over 850 * 1100 * 3 = 2,805,000 bytes, so
    // the same part printed twice is found.
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(std::memcmp(printed[i].GetData(), printed[j].GetData(), kPageW * kPageH * 3), 0)
          << "pages " << j + 1 << " and " << i + 1;
  }
  EXPECT_GE(inked, 2) << "the picture spreads over the pages";
  // The view on the screen keeps its zoom.
  EXPECT_DOUBLE_EQ(system->GetZoom(), zoom);
  DeleteDC(page);
}

}  // namespace

namespace {

// A part of a visual as the view measures it for hit tests and repaints, in client pixels.
wxRect MeasuredPart(CcvRoot* view, CsvRoot* visual, int32_t code) {
  CdwRoot drawer;
  // Sets the drawer up with the view's own measuring state, so that the part comes out as the view
  // sees it. Each call needs its ReleaseMeasure, and the rectangle stays logical until LPtoDPRect.
  view->PrepareMeasure(drawer);
  RECT r = CsvVisualOf(visual)->GetPartRect(code, drawer);
  view->ReleaseMeasure(drawer);
  view->LPtoDPRect(r);
  // A RECT's right and bottom lie just outside it, while wxRect built from two points includes
  // both, hence the 1: left 10 and right 30 give a width of 20.
  return wxRect(wxPoint(r.left, r.top), wxPoint(r.right - 1, r.bottom - 1));
}

}  // namespace

// The name bands and a selected module's tabs are measured in the font they are drawn in, so
// a repaint of them covers all of each and a click finds them where they show.
TEST_F(ViewsWindow, TheViewMeasuresLabelsAndTabsWhereItDrawsThem) {
  BuildButtonLamp();
  OpenFrame();
  CcvRoot* system = Pane();
  CsoObject* button = Find(CsoTypeSwitch);
  CsoObject* module = Find(CsoTypeModule);
  // The tabs belong to a selected module, so it is selected alone before its port is measured.
  system->Select(CsvVisualOf(module->GetSystemVisual()), false);
  ASSERT_TRUE(WaitFor([&] { return system->GetVisualList()->IsSingleSelectedModule(nullptr); }));
  const wxRect band = MeasuredPart(system, button->GetSystemVisual(), kCsvLabel);
  const wxRect tab = MeasuredPart(system, module->GetSystemVisual(), kCsvPort1);
  ASSERT_FALSE(band.IsEmpty());
  ASSERT_FALSE(tab.IsEmpty());
  // The band's colour fills the measured band up to its top edge; the tab's outline (the
  // module's frame colour, dark) runs along the measured tab's bottom corners.
  const auto shows = [&](const wxImage& shot) {
    // Two rows just below the band's top edge, 4 pixels in from each side to keep clear of the
    // corners. Nine tenths must have the band's colour: for a band 60 wide, 93 of 104 pixels.
    const wxRect top(band.x + 4, band.y + 1, band.width - 8, 2);
    const bool bandFilled = CountPixels(shot, top, kInput, 10) >= top.width * top.height * 9 / 10;
    // Three rows around the tab's measured bottom, so the outline may be one pixel off. Dark
    // pixels for half the strip's width are enough.
    const wxRect edge(tab.x + 2, tab.GetBottom() - 1, tab.width - 4, 3);
    const bool tabThere = CountPixels(shot, edge, *wxBLACK, 80) >= edge.width / 2;
    return bandFilled && tabThere;
  };
  const wxImage shot = WaitForScreen(system, shows);
  SaveScreenshot(shot, "views_measured_labels");
  EXPECT_TRUE(shows(shot)) << "band " << band.x << "," << band.y << " " << band.width << "x"
                           << band.height << ", tab " << tab.x << "," << tab.y << " " << tab.width
                           << "x" << tab.height;
}
