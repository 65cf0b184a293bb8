#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "boards/faces/face_4tronix.h"
#include "boards/faces/face_kitronik.h"
#include "boards/faces/face_sciencescope.h"
#include "boards/tests/faces/board_face_fixture.h"
#include "platform/gdi/gdi.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"

namespace {

using namespace board_faces_test;

constexpr int32_t kWiredSwitch = 3;  // plug style 1: a wire leaves its row

// A white off-screen picture in layout units; the page text stays out so that no font is
// needed, the rest of the diagram is painted as the view would.
class Render {
 public:
  Render() {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 420);
    dc_ = GdiCreateSurfaceDC(surface_, 96, 0);
    const RECT all{0, 0, 640, 420};
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc_, &all, white);
    DeleteObject(white);
  }
  ~Render() {
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  Render(const Render&) = delete;
  Render& operator=(const Render&) = delete;

  void Paint(CcdConnect* connect, CmbDiagram diagram) {
    auto& items = diagram.items;
    items.erase(
        std::remove_if(items.begin(), items.end(),
                       [](const CmbDiagramItem& i) { return i.step == CmbDiagramStep::Text; }),
        items.end());
    CmbPaintDiagramGdi(dc_, connect, diagram);
  }

  // A drawn (dark) pixel within one pixel of the point.
  bool DarkNear(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const COLORREF c = GdiGetDevicePixel(dc_, x + dx, y + dy);
        if (c != static_cast<COLORREF>(CLR_INVALID) && GetRValue(c) < 64 && GetGValue(c) < 64 &&
            GetBValue(c) < 64)
          return true;
      }
    return false;
  }

 private:
  cairo_surface_t* surface_;
  HDC dc_;
};

int32_t Count(const CmbDiagram& diagram, CmbDiagramStep step) {
  return static_cast<int32_t>(
      std::count_if(diagram.items.begin(), diagram.items.end(),
                    [&](const CmbDiagramItem& i) { return i.step == step; }));
}

const CmbDiagramItem* Find(const CmbDiagram& diagram, CmbDiagramStep step) {
  for (const CmbDiagramItem& item : diagram.items)
    if (item.step == step) return &item;
  return nullptr;
}

TEST(ConnectionDiagram, RoboBitMarksTheSocketsOfEveryPageAndWiresTheCurrentOne) {
  Scene scene;
  for (int32_t pin : {2, 5, 13, 14, 16})
    scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, pin));
  scene.WithVisual(scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 40));
  CmbFace4Tronix face;
  const CmbDiagram diagram = face.BuildDiagram(scene.Part(), false);
  EXPECT_EQ(Count(diagram, CmbDiagramStep::Visual), 4);
  EXPECT_EQ(Count(diagram, CmbDiagramStep::Marker), 6);
  ASSERT_NE(Find(diagram, CmbDiagramStep::Text), nullptr);
  EXPECT_EQ(Find(diagram, CmbDiagramStep::Text)->text, u"1 / 2");

  Render render;
  render.Paint(scene.Part(), diagram);
  EXPECT_TRUE(render.DarkNear(440, 110));   // pin 2's marker, this page
  EXPECT_TRUE(render.DarkNear(410, 114));   // its wire's last stretch
  EXPECT_TRUE(render.DarkNear(440, 238));   // pin 16's marker, the next page
  EXPECT_TRUE(render.DarkNear(430, 300));   // motor port 40
  EXPECT_FALSE(render.DarkNear(440, 196));  // pin 11: nothing assigned
  EXPECT_FALSE(render.DarkNear(430, 60));   // motor port 41: nothing assigned
}

TEST(ConnectionDiagram, BuggyShowsTheConnectorForAPageOfEdgeDevices) {
  Scene scene;
  scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 1));
  scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 2));
  scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 8));
  CmbFaceKtkMotorDriver face;
  const CmbDiagram first = face.BuildDiagram(scene.Part(), false);
  EXPECT_NE(Find(first, CmbDiagramStep::FacePicture), nullptr);
  Render render;
  render.Paint(scene.Part(), first);
  EXPECT_TRUE(render.DarkNear(160, 45));   // pin 1's marker on the buggy
  EXPECT_TRUE(render.DarkNear(232, 45));   // pin 2's marker
  EXPECT_TRUE(render.DarkNear(279, 35));   // pin 8 on the connector, another page
  EXPECT_TRUE(render.DarkNear(92, 200));   // the first column's wire up to the board
  EXPECT_FALSE(render.DarkNear(330, 45));  // pin 23: nothing assigned

  scene.SetPage(1);
  const CmbDiagram second = face.BuildDiagram(scene.Part(), false);
  EXPECT_EQ(Find(second, CmbDiagramStep::FacePicture), nullptr);
  const CmbDiagramItem* picture = Find(second, CmbDiagramStep::PinPicture);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->picture, 1);  // "boxmotordriver_pins" over the face
  EXPECT_EQ(picture->rect.right, 540);
  EXPECT_EQ(Find(second, CmbDiagramStep::Text)->text, u"2 / 2");
}

TEST(ConnectionDiagram, ServoLiteDrawsLeadsWhereTheBuggiesDrawMarkers) {
  Scene scene;
  scene.WithVisual(scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 0));
  CmbFaceKtkServoLite face;
  const CmbDiagram diagram = face.BuildDiagram(scene.Part(), false);
  EXPECT_EQ(Count(diagram, CmbDiagramStep::Marker), 0);
  EXPECT_EQ(Find(diagram, CmbDiagramStep::Text), nullptr);  // one page: no page controls
  EXPECT_EQ(Find(diagram, CmbDiagramStep::LeftArrow), nullptr);
  const CmbDiagramItem* lead = Find(diagram, CmbDiagramStep::PinPicture);
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->picture, 1);
  EXPECT_EQ(lead->rect.left, 294);
  EXPECT_EQ(lead->rect.top, 25);
  Render render;
  render.Paint(scene.Part(), diagram);
  EXPECT_TRUE(render.DarkNear(295, 85));  // the wire into pin 0's socket
  EXPECT_FALSE(render.DarkNear(55, 85));  // pin 2: nothing assigned
}

TEST(ConnectionDiagram, GvsMarksEachPinBelowItsSocket) {
  Scene scene;
  scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 3));
  CmbFaceDCGVS face;
  Render render;
  render.Paint(scene.Part(), face.BuildDiagram(scene.Part(), false));
  EXPECT_TRUE(render.DarkNear(177, 16));   // pin 3's marker
  EXPECT_TRUE(render.DarkNear(185, 60));   // its wire
  EXPECT_FALSE(render.DarkNear(199, 16));  // pin 4: nothing assigned
}

TEST(ConnectionDiagram, ScienceScopeWiresRunFromTheRowsToThePins) {
  {
    Scene scene;
    scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kWiredSwitch, 0));
    CmbFaceDCBreakout face;
    const CmbDiagram diagram = face.BuildDiagram(scene.Part(), false);
    EXPECT_EQ(Count(diagram, CmbDiagramStep::Visual), 1);
    Render render;
    render.Paint(scene.Part(), diagram);
    EXPECT_TRUE(render.DarkNear(338, 92));    // from the row's exit to pin 0
    EXPECT_FALSE(render.DarkNear(442, 190));  // pin 4: nothing assigned
  }
  {
    Scene scene;
    scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kWiredSwitch, 0));
    scene.WithVisual(scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 39));
    CmbFaceDCControl face;
    Render render;
    render.Paint(scene.Part(), face.BuildDiagram(scene.Part(), false));
    // Pin 0 sits in slot 0 (rows 211-302): out at height 302 - 69, then up at 45 degrees.
    EXPECT_TRUE(render.DarkNear(300, 233));
    EXPECT_TRUE(render.DarkNear(370, 250));
    // The motor port's row (302-393) sends two wires, to pin 16 (B) and to pin 12 (A).
    EXPECT_TRUE(render.DarkNear(400, 379));
    EXPECT_TRUE(render.DarkNear(493, 358));
    EXPECT_TRUE(render.DarkNear(350, 324));
    EXPECT_FALSE(render.DarkNear(450, 324));
  }
}

TEST(ConnectionDiagram, BreakoutTurnsPagesThreeDevicesAtATime) {
  Scene scene;
  for (int32_t pin : {0, 1, 2, 3})
    scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kWiredSwitch, pin));
  CmbFaceDCBreakout face;
  const CmbDiagram first = face.BuildDiagram(scene.Part(), false);
  ASSERT_NE(Find(first, CmbDiagramStep::Text), nullptr);
  EXPECT_EQ(Find(first, CmbDiagramStep::Text)->text, u"1 / 2");
  EXPECT_EQ(Count(first, CmbDiagramStep::Visual), 3);
  scene.SetPage(1);
  const CmbDiagram second = face.BuildDiagram(scene.Part(), false);
  EXPECT_EQ(Find(second, CmbDiagramStep::Text)->text, u"2 / 2");
  EXPECT_EQ(Count(second, CmbDiagramStep::Visual), 1);
  // The three devices of the first page keep a plug on their pins.
  int32_t elsewhere = 0;
  for (const CmbDiagramItem& item : second.items)
    if (item.step == CmbDiagramStep::PinPicture && item.picture == 10) ++elsewhere;
  EXPECT_EQ(elsewhere, 3);
}

class RecordingPainter final : public CmbDiagramPainter {
 public:
  RecordingPainter() : previous_(CmbSetPainter(this)) {}
  ~RecordingPainter() override { CmbSetPainter(previous_); }
  void Paint(CdwRootDC* drawer, CcdConnect* connect, const CmbDiagram& diagram) override {
    ++calls;
    last = diagram;
  }
  int32_t calls = 0;
  CmbDiagram last;

 private:
  CmbDiagramPainter* previous_;
};

TEST(ConnectionDiagram, DrawingHandsThePageToTheInstalledPainter) {
  Scene scene;
  scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 16));
  CmbFace4Tronix face;
  {
    RecordingPainter painter;
    face.DrawConnectPageMarked(scene.Part(), nullptr, 0, true);
    ASSERT_EQ(painter.calls, 1);
    ASSERT_NE(Find(painter.last, CmbDiagramStep::Visual), nullptr);
    EXPECT_TRUE(Find(painter.last, CmbDiagramStep::Visual)->selected);
    face.DrawConnectPagePlain(scene.Part(), nullptr, 0);
    EXPECT_EQ(painter.calls, 2);
    EXPECT_FALSE(Find(painter.last, CmbDiagramStep::Visual)->selected);
    EXPECT_EQ(painter.last.items.front().step, CmbDiagramStep::UnitFrame);
  }
  face.DrawConnectPage(scene.Part(), nullptr, 0, true);  // nothing installed: nothing painted
}

}  // namespace
