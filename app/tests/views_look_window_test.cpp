// What a teacher sees of a sample in the program's own window: the Connections view shows
// the whole board diagram at its fit zoom, with the board picture drawn sharply.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/logic/doc_commands.h"
#include "app/shell/main_frame.h"
#include "app/shell/wren_app.h"
#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "platform/folders.h"
#include "shell/parts/connect.h"
#include "scene/objects/scene_object.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "uikit/menu/popup_menu.h"
#include "uikit/testing/window_test.h"
#include "views/base/graphic_view.h"
#include "views/frame/container_view.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"
#include "views/lines/program_lines.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {


// The board picture's fill and its outline.
const wxColour kBoard(42, 46, 51);
const wxColour kOutline(32, 32, 32);

bool Near(const wxColour& a, unsigned char r, unsigned char g, unsigned char b, int tolerance) {
  return std::abs(a.Red() - r) <= tolerance && std::abs(a.Green() - g) <= tolerance &&
         std::abs(a.Blue() - b) <= tolerance;
}

wxColour At(const wxImage& shot, int x, int y) {
  return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
}

// The right-most and bottom-most pixel of a colour, or -1.
wxPoint FarCorner(const wxImage& shot, const wxColour& colour) {
  wxPoint far(-1, -1);
  for (int y = 0; y < shot.GetHeight(); ++y)
    for (int x = 0; x < shot.GetWidth(); ++x)
      if (Near(colour, shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y), 6)) {
        far.x = std::max(far.x, x);
        far.y = std::max(far.y, y);
      }
  return far;
}

class ViewsLook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BringUpMainWindow());
    Doc().SetModified(false);
  }
  void TearDown() override {
    Doc().SetModified(false);
    App().OnFileNew();
    Pump();
  }

  void OpenSample(const char* folder, const char* name) {
    const fs::path sample = fs::path(PlatProgramDir()) / "Samples" / folder / name;
    ASSERT_TRUE(fs::exists(sample)) << sample;
    ASSERT_TRUE(App().OpenDocumentFile(AaSystemPath(sample.string())));
  }
  void Press(int32_t command) { ClickToolBarButton(command); }
  CcvRoot* ShownView() const { return Frame().GetSplit()->GetContainer()->GetModePane(); }
};

TEST_F(ViewsLook, TheConnectionsViewFitsTheWholeBoardDiagramAndDrawsItSharply) {
  OpenSample("Tutorials", "Night light.wqs");
  Press(kCmdDisplayConnections);
  ASSERT_TRUE(WaitFor([] { return Doc().GetSystem()->GetViewMode() == 2; }));
  CcvRoot* view = ShownView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitFor([&] { return view->IsShownOnScreen(); }));

  // The model: the diagram's bounds, at the view's zoom, lie inside the pane and fill its
  // fit area in one direction.
  RECT bounds;
  ASSERT_TRUE(view->GetContentBounds(bounds));
  RECT area;
  view->GetFitArea(area);
  const RECT device = view->ScaleRectToDevice(bounds, 96, 96);
  const wxSize client = view->GetClientSize();
  EXPECT_LT(view->GetZoom(), 4.0);
  EXPECT_LE(device.right, client.x);
  EXPECT_LE(device.bottom, client.y);
  const double fill = std::max(double(device.right) / (area.right - area.left),
                               double(device.bottom) / (area.bottom - area.top));
  EXPECT_GT(fill, 0.9) << "the diagram is fitted, not left small";

  // The screen: the board picture is all there, ending inside the pane, and the devices are
  // drawn on it with their family colours.
  const auto whole = [&](const wxImage& shot) {
    const wxPoint far = FarCorner(shot, kBoard);
    return far.x > client.x / 3 && far.x < client.x - 8 && far.y < client.y - 8;
  };
  const wxImage fitted = WaitForScreen(view, whole);
  SaveScreenshot(fitted, "look_connections_fitted");
  EXPECT_TRUE(whole(fitted));
  const wxRect all(fitted.GetSize());
  EXPECT_GT(CountPixels(fitted, all, kBoard, 6), client.x * client.y / 10);
  EXPECT_GT(CountPixels(fitted, all, wxColour(127, 190, 224), 8), 50) << "the light sensor";
  EXPECT_GT(CountPixels(fitted, all, wxColour(232, 147, 164), 8), 50) << "the lamp";

  // The micro:bit runs along the top and the devices stand in their columns below it, their
  // name bands clear of the board picture.
  int bandTop = fitted.GetHeight();
  for (int y = 0; y < fitted.GetHeight() && bandTop == fitted.GetHeight(); ++y)
    if (CountPixels(fitted, wxRect(0, y, fitted.GetWidth(), 1), wxColour(232, 147, 164), 8) > 20)
      bandTop = y;
  EXPECT_LT(FarCorner(fitted, kBoard).y, bandTop);

  // Zoomed in, the picture's outline is drawn at the device's resolution: across its left
  // edge (a row through the micro:bit) the background turns to the outline within two
  // part-covered pixels.
  view->SetZoom(4.0);
  const int row = client.y / 4;
  const auto edge = [&](const wxImage& shot) {
    int partial = 0;
    for (int x = 0; x < shot.GetWidth() / 4; ++x) {
      const wxColour c = At(shot, x, row);
      if (Near(c, kOutline.Red(), kOutline.Green(), kOutline.Blue(), 12)) return partial;
      if (!Near(c, 255, 255, 255, 12)) ++partial;
    }
    return 99;
  };
  const wxImage zoomed = WaitForScreen(view, [&](const wxImage& shot) { return edge(shot) <= 2; });
  SaveScreenshot(zoomed, "look_connections_zoom4");
  EXPECT_LE(edge(zoomed), 2);
}

// On the Connections page only the device the user selects carries the selection handles.
TEST_F(ViewsLook, OnlyTheSelectedDeviceOfAConnectionsPageShowsItsHandles) {
  OpenSample("Tutorials", "Night light.wqs");
  Press(kCmdDisplayConnections);
  ASSERT_TRUE(WaitFor([] { return Doc().GetSystem()->GetViewMode() == 2; }));
  CcvRoot* view = ShownView();
  ASSERT_TRUE(WaitFor([&] { return view->IsShownOnScreen(); }));
  CcdConnect& part = Doc().GetSystem()->GetConnect();
  part.FlushMarked();
  view->Refresh();
  // The two devices of the page and the columns the page puts them in, on the screen.
  struct Shown {
    CsoObject* device;
    wxPoint corner, centre;
  };
  std::vector<Shown> shown;
  const CsoObjectArray& objects = Doc().GetSystem()->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    CcdConnectLayout layout;
    if (!object || !object->IsDevice() || !part.GetDeviceLayout(object, layout)) continue;
    const RECT r = view->ScaleRectToDevice(layout.rect, 96, 96);
    shown.push_back({object, wxPoint(r.left, r.top),
                     wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)});
  }
  ASSERT_EQ(shown.size(), 2u);
  // A handle is an inverted square on the corner: just outside it the white turns dark.
  auto marked = [&](const wxImage& shot, const Shown& s) {
    const wxColour c = At(shot, s.corner.x - 2, s.corner.y - 2);
    return c.Red() < 80 && c.Green() < 80 && c.Blue() < 80;
  };
  const wxImage plain = WaitForScreen(view, [&](const wxImage& shot) {
    return !marked(shot, shown[0]) && !marked(shot, shown[1]);
  });
  SaveScreenshot(plain, "look_connections_unselected");
  EXPECT_FALSE(marked(plain, shown[0]));
  EXPECT_FALSE(marked(plain, shown[1]));

  // The release opens the device's port menu, which the test closes choosing nothing.
  int menus = 0;
  CaaPopupMenu::SetTestChooser([&](const CaaPopupMenu&) {
    ++menus;
    return 0;
  });
  ClickAt(view, shown[1].centre);
  CsvRoot* visual = shown[1].device->GetConnectVisual();
  EXPECT_TRUE(WaitFor([&] { return part.IsMarked(visual) && menus == 1; })) << menus;
  CaaPopupMenu::SetTestChooser(nullptr);
  ASSERT_TRUE(part.IsMarked(visual));
  const wxImage one = WaitForScreen(view, [&](const wxImage& shot) { return marked(shot, shown[1]); });
  SaveScreenshot(one, "look_connections_one_selected");
  EXPECT_TRUE(marked(one, shown[1]));
  EXPECT_FALSE(marked(one, shown[0]));
}

// The lines pane is made before the program has a document; once one is open it is three of
// its text lines high, right above the views, and shows the program's current sentence.
TEST_F(ViewsLook, TheLinesPaneIsThreeOfItsLinesHighAboveTheViews) {
  OpenSample("Examples", "Traffic lights.wqs");
  CWrenSplit* split = Frame().GetSplit();
  auto* lines = dynamic_cast<CcvLines*>(split->GetLinesPane());
  ASSERT_NE(lines, nullptr);
  ASSERT_TRUE(WaitFor([&] { return lines->GetClientSize().y == 3 * lines->GetLineHeight(); }))
      << lines->GetClientSize().y << " for lines of " << lines->GetLineHeight();
  EXPECT_GT(lines->GetLineHeight(), 8);
  EXPECT_LE(split->GetWindow2()->GetPosition().y - lines->GetRect().GetBottom(),
            split->GetSashSize() + 1);
  const wxRect band(0, 0, lines->GetClientSize().x, lines->GetClientSize().y);
  const wxImage shot = WaitForScreen(lines, [&](const wxImage& image) {
    return CountPixels(image, band, *wxBLACK, 60) > 20;
  });
  SaveScreenshot(shot, "look_lines_pane");
  EXPECT_GT(CountPixels(shot, band, *wxBLACK, 60), 20);
}

// A sample opens at its fit zoom, which a run fits again to its own view and Design fits
// back: the Scene and System views then show every face and label as before the run.
TEST_F(ViewsLook, ASampleLooksAsBeforeAfterARunRefitsItsZoom) {
  struct Case {
    const char *folder, *name;
    int32_t display, viewMode;
    const char* shot;
  };
  const Case cases[] = {
      {"Tutorials", "Push button light.wqs", kCmdDisplayScene, 1, "push_button_light_scene"},
      {"Tutorials", "Push button light.wqs", kCmdDisplaySystem, 0, "push_button_light_system"},
      {"Examples", "Traffic lights.wqs", kCmdDisplaySystem, 0, "traffic_lights_system"},
  };
  for (const Case& c : cases) {
    OpenSample(c.folder, c.name);
    Press(c.display);
    ASSERT_TRUE(WaitFor([&] {
      return Doc().GetSystem()->GetViewMode() == c.viewMode && ShownView() &&
             ShownView()->IsShownOnScreen();
    })) << c.shot;
    CcvRoot* view = ShownView();
    // Not the untouched default zoom, which a run leaves alone.
    EXPECT_NE(view->GetZoom(), 1.25) << c.shot;
    const wxImage before = WaitForSteadyScreen(view);
    Press(kCmdRun);
    ASSERT_TRUE(WaitFor([] { return Doc().GetSystem()->IsRunning(); })) << c.shot;
    EXPECT_TRUE(WaitFor([&] { return view->GetZoom() == view->GetFitZoom(); })) << c.shot;
    WaitForSteadyScreen(view);
    Press(kCmdDesign);
    ASSERT_TRUE(WaitFor([] { return Doc().GetSystem()->IsDesignMode(); })) << c.shot;
    const wxImage after =
        WaitForScreen(view, [&](const wxImage& shot) { return DifferingBytes(shot, before) == 0; });
    SaveScreenshot(before, std::string("look_before_run_") + c.shot);
    SaveScreenshot(after, std::string("look_after_run_") + c.shot);
    EXPECT_EQ(DifferingBytes(after, before), 0) << c.shot;
  }
}

}  // namespace
