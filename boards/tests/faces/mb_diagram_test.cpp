// The micro:bit's connection diagram: the drawing steps of a page and an off-screen render.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "boards/faces/diagram.h"
#include "boards/faces/face_mb.h"
#include "boards/tests/faces/mb_scene.h"
#include "platform/gdi/gdi.h"
#include "scene/devices/switch_inputs.h"

namespace {

int32_t Count(const CmbDiagram& diagram, CmbDiagramStep step) {
  return static_cast<int32_t>(
      std::count_if(diagram.items.begin(), diagram.items.end(),
                    [&](const CmbDiagramItem& i) { return i.step == step; }));
}

// Colour tells the two sorts of line apart: black (0) for the wires of the devices shown, grey for
// pins that belong to another page.
int32_t CountLines(const CmbDiagram& diagram, COLORREF colour) {
  return static_cast<int32_t>(
      std::count_if(diagram.items.begin(), diagram.items.end(), [&](const CmbDiagramItem& i) {
        return i.step == CmbDiagramStep::Line && i.colour == colour;
      }));
}

const COLORREF kGrey = RGB(128, 128, 128);

TEST(MbDiagram, OnePageHasNoArrowsAndWiresEachDevice) {
  MbScene scene;
  scene.Add<CsdSwitch>(1, 4, 0);
  scene.Add<CsdSwitch>(1, 4, 1);
  CmbFaceMB face;
  const CmbDiagram diagram = face.BuildDiagram(nullptr, true);
  ASSERT_FALSE(diagram.items.empty());
  // The steps are painted in list order, so the frame and the face picture must come first or they
  // would cover the wires.
  EXPECT_EQ(diagram.items[0].step, CmbDiagramStep::UnitFrame);
  EXPECT_EQ(diagram.items[1].step, CmbDiagramStep::FacePicture);
  EXPECT_EQ(Count(diagram, CmbDiagramStep::LeftArrow), 0);
  EXPECT_EQ(Count(diagram, CmbDiagramStep::ClearMarks), 1);
  EXPECT_EQ(Count(diagram, CmbDiagramStep::Visual), 2);
  EXPECT_EQ(Count(diagram, CmbDiagramStep::PinPicture), 2);
  EXPECT_EQ(CountLines(diagram, 0), 4) << "two lines a device";
  EXPECT_EQ(CountLines(diagram, kGrey), 0);
  for (const CmbDiagramItem& item : diagram.items)
    if (item.step == CmbDiagramStep::Visual) {
      EXPECT_TRUE(item.selected);
    }
}

TEST(MbDiagram, SecondPageShowsThePageTextAndTheOtherPinsInGrey) {
  MbScene scene;
  // Five devices fill two pages, three on the first and two on the second. The page number counts
  // from 0, so page 1 is shown as 2 / 2, with two visuals and three grey lines. Both arrows are
  // there even on the last page.
  for (int32_t pin : {0, 1, 2, 8, 12}) scene.Add<CsdSwitch>(1, 4, pin);
  scene.page = 1;
  CmbFaceMB face;
  const CmbDiagram diagram = face.BuildDiagram(nullptr, false);
  EXPECT_EQ(Count(diagram, CmbDiagramStep::LeftArrow), 1);
  EXPECT_EQ(Count(diagram, CmbDiagramStep::RightArrow), 1);
  auto text = std::find_if(diagram.items.begin(), diagram.items.end(),
                           [](const CmbDiagramItem& i) { return i.step == CmbDiagramStep::Text; });
  ASSERT_NE(text, diagram.items.end());
  EXPECT_EQ(text->text, u"2 / 2");
  EXPECT_EQ(Count(diagram, CmbDiagramStep::Visual), 2);
  EXPECT_EQ(CountLines(diagram, kGrey), 3) << "the pins of page 1";
}

TEST(MbDiagram, OffScreenRenderWiresThePinsOfTheDevices) {
  MbScene scene;
  auto* first = scene.Add<CsdSwitch>(1, 4, 0);
  auto* second = scene.Add<CsdSwitch>(1, 4, 16);
  CmbFaceMB face;
  CmbDiagram diagram = face.BuildDiagram(nullptr, false);
  auto& items = diagram.items;
  // Without the text steps, dark letters cannot be mistaken for a wire in the pixel checks below.
  items.erase(
      std::remove_if(items.begin(), items.end(),
                     [](const CmbDiagramItem& i) { return i.step == CmbDiagramStep::Text; }),
      items.end());

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 420);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  const RECT all{0, 0, 640, 420};
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  // A new cairo image surface starts with all bytes 0, which would read as black everywhere. On
  // white, a dark pixel means that something was drawn.
  FillRect(dc, &all, white);
  DeleteObject(white);
  CmbPaintDiagramGdi(dc, nullptr, diagram);

  // Searches the 3 by 3 pixels around a point, so a line that lands one pixel off through rounding
  // still counts. The limit of 64 accepts black lines but not the grey of 128.
  auto darkNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const COLORREF c = GdiGetDevicePixel(dc, x + dx, y + dy);
        if (c != static_cast<COLORREF>(CLR_INVALID) && GetRValue(c) < 64 && GetGValue(c) < 64 &&
            GetBValue(c) < 64)
          return true;
      }
    return false;
  };
  for (CsoEntity* device : {static_cast<CsoEntity*>(first), static_cast<CsoEntity*>(second)}) {
    CmbDeviceLayout place;
    face.GetDeviceLayout(nullptr, device, place);
    // The coordinates are only worth checking for a device that is on the current page.
    ASSERT_EQ(place.shown, 1);
    EXPECT_TRUE(darkNear(place.pin.x, place.pin.y)) << "pin " << device->GetPinNumber();
    EXPECT_TRUE(darkNear(place.wire.x, place.wire.y)) << "wire of pin " << device->GetPinNumber();
  }
  CmbDeviceLayout place;
  face.GetDeviceLayout(nullptr, first, place);
  // The counterpart to the checks above: a picture that came out dark all over would pass those
  // but fail here.
  EXPECT_FALSE(darkNear(place.pin.x + 40, place.pin.y + 20)) << "nothing drawn beside the wire";
  // The device context draws on the surface, so it goes first.
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

}  // namespace
