// Paging of the micro:bit's connection diagram (three devices a page, by pin) and the page
// grid of the board faces.
#include <gtest/gtest.h>

#include <vector>

#include "boards/faces/face_mb.h"
#include "boards/faces/pages.h"
#include "boards/tests/faces/board_face_fixture.h"
#include "boards/tests/faces/mb_scene.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/switch_inputs.h"

namespace {

// Switches on the given pins, in that item order.
std::vector<CsdSwitch*> AddSwitches(MbScene& scene, std::initializer_list<int32_t> pins) {
  std::vector<CsdSwitch*> out;
  // The scene owns these devices and deletes them in its destructor, so the returned pointers are
  // valid only while the scene lives.
  for (int32_t pin : pins) out.push_back(scene.Add<CsdSwitch>(1, 4, pin));
  return out;
}

// In pin order the seven pins fall into 0, 1, 2, then 8, 12, 16, then 47 alone, so the pages start
// at 0, 8 and 47, and asking for a fourth page gives -1. The pins are added out of order so that
// paging by item order would fail.
TEST(MbPages, ThreeDevicesAPageInAscendingPinOrder) {
  MbScene scene;
  AddSwitches(scene, {12, 0, 8, 47, 2, 16, 1});
  CmbFaceMB face;
  const int32_t starts[] = {0, 8, 47, -1};
  for (int32_t page = 0; page < 4; ++page)
    EXPECT_EQ(face.PageStartPin(nullptr, page), starts[page]) << page;
  EXPECT_EQ(face.PageCount(nullptr), 3);
  EXPECT_EQ(face.NextPage(nullptr, 0), 1);
  EXPECT_EQ(face.NextPage(nullptr, 2), 0) << "after the last page comes the first";
  EXPECT_EQ(face.PreviousPage(nullptr, 1), 0);
  EXPECT_EQ(face.PreviousPage(nullptr, 0), 2) << "before the first page comes the last";

  struct Where {
    int32_t pin, page, slot;
  };
  // Slots count from 0 within a page. Pin 12 has index 4 in pin order, so it lies on page 4 / 3 =
  // 1 in slot 4 % 3 = 1.
  for (const Where& w : {Where{0, 0, 0}, Where{2, 0, 2}, Where{12, 1, 1}, Where{47, 2, 0}}) {
    // No expected slot is -1, so a call that leaves the slot unset is noticed.
    int32_t slot = -1;
    EXPECT_EQ(face.FindDevicePage(nullptr, w.pin, slot), w.page) << w.pin;
    EXPECT_EQ(slot, w.slot) << w.pin;
  }
  int32_t slot = 0;
  EXPECT_EQ(face.FindDevicePage(nullptr, 5, slot), -1);
}

// Two of the five devices qualify, the switch on pin 3 and the flag on pin 18, and they take slots
// 0 and 1. Were the device on pin 4 counted too, pin 18 would move to slot 2.
TEST(MbPages, OnlyConnectedDevicesWithAVisualOnBoardPinsAreShown) {
  MbScene scene;
  scene.Add<CsdSwitch>(1, 4, 3);
  scene.Add<CsdSwitch>(1, 4);                    // no port
  scene.Add<CsdSwitch>(1, 4, 4, false);          // no connection-view visual
  scene.Add<CsdSwitch>(1, 68, kCmbCodeButtonA);  // a button is on the micro:bit itself
  scene.Add<CsdFlag>(3, 7, 18);
  CmbFaceMB face;
  EXPECT_EQ(face.PageStartPin(nullptr, 0), 3);
  int32_t slot = -1;
  EXPECT_EQ(face.FindDevicePage(nullptr, 18, slot), 0);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(face.FindDevicePage(nullptr, 4, slot), -1);
  EXPECT_EQ(face.FindDevicePage(nullptr, kCmbCodeButtonA, slot), -1);
  // With one page, wrapping in either direction comes back to page 0.
  EXPECT_EQ(face.NextPage(nullptr, 0), 0) << "a single page";
  EXPECT_EQ(face.PreviousPage(nullptr, 0), 0);
}

// A layout pass lays out every device of the part, as opening a document does: the items
// are looked at a fixed number of times in the pass whatever their number, not once per
// device each, and the layouts are those found outside a pass.
TEST(MbPages, ALayoutPassLooksAtTheItemsOnce) {
  struct Case {
    int32_t devices, page;
  };
  for (const Case c : {Case{30, 0}, Case{300, 0}, Case{300, 2}}) {
    MbScene scene;
    std::vector<CsdSwitch*> devices;
    // Pins 0-18 and 47 on, repeated: a repeated pin shows only its first device.
    for (int32_t i = 0; i < c.devices; ++i) {
      // The pattern repeats every 25 items: i = 18 gives pin 18, i = 19 gives 47, i = 24 gives 52
      // and i = 25 gives 0 again. With 30 devices pins 0-4 therefore occur twice, and with 300
      // each pin occurs twelve times.
      const int32_t pin = i % 25 < 19 ? i % 25 : 47 + i % 25 - 19;
      devices.push_back(scene.Add<CsdSwitch>(1, 4, pin));
    }
    scene.page = c.page;
    CmbFaceMB face;
    std::vector<CmbDeviceLayout> alone(devices.size());
    // The scene's pass number is still 0 here, meaning no pass, so these layouts are found one by
    // one and serve as the reference for the comparison below.
    for (size_t i = 0; i < devices.size(); ++i) face.GetDeviceLayout(nullptr, devices[i], alone[i]);

    // A number other than 0 tells the face that a pass is running. The counter is cleared after
    // the reference loop, whose lookups went through the same scene and would otherwise be
    // counted.
    scene.pass = 7;
    scene.itemVisits = 0;
    int32_t shown = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
      CmbDeviceLayout place;
      face.GetDeviceLayout(nullptr, devices[i], place);
      shown += place.shown;
      EXPECT_EQ(place.shown, alone[i].shown) << c.devices << " devices, item " << i;
      EXPECT_EQ(place.column.left, alone[i].column.left) << c.devices << " devices, item " << i;
      EXPECT_EQ(place.pin.x, alone[i].pin.x) << c.devices << " devices, item " << i;
    }
    // Summing over all devices also covers the repeats: on page 0 a second device on pin 0, 1 or 2
    // must stay hidden, or the sum would exceed 3.
    EXPECT_EQ(shown, 3) << "a page of three";
    // The scene counts each request for an item, so a count equal to the number of devices means
    // one walk over the items served every layout in the pass. A walk per device would give 900
    // visits for 30 devices.
    EXPECT_EQ(scene.itemVisits, c.devices) << c.devices << " devices on page " << c.page;

    // A new pass looks again: the pins may have changed between passes.
    devices[0]->SetPin(5, CxxTString(u""), 1);
    // The same face object is used on purpose: what it kept from pass 7 must not answer for pass
    // 8, and a full count of visits shows that it looked again.
    scene.pass = 8;
    scene.itemVisits = 0;
    CmbDeviceLayout place;
    face.GetDeviceLayout(nullptr, devices[5], place);
    EXPECT_EQ(scene.itemVisits, c.devices);
  }
}

// With nothing to show the count is still 1, so stepping forward from page 0 has a page to land
// on, while the start pin of -1 tells that this page is empty.
TEST(MbPages, EmptyDiagramHasOnePage) {
  MbScene scene;
  CmbFaceMB face;
  EXPECT_EQ(face.PageStartPin(nullptr, 0), -1);
  EXPECT_EQ(face.PageCount(nullptr), 1);
  EXPECT_EQ(face.NextPage(nullptr, 0), 0);
}

TEST(MbPages, VisualsAndLayoutsOfTheCurrentPage) {
  MbScene scene;
  // Pins 0, 1 and 2 fill page 0, which leaves pin 3 alone on page 1.
  auto devices = AddSwitches(scene, {0, 1, 2, 3});
  CmbFaceMB face;
  scene.page = 1;
  EXPECT_TRUE(face.IsVisualOnPage(nullptr, devices[3]->GetConnectVisual()));
  EXPECT_FALSE(face.IsVisualOnPage(nullptr, devices[0]->GetConnectVisual()));

  CmbDeviceLayout layout;
  // The scene is on page 1, so a device of page 0 gets a layout marked as not shown, with -1 for
  // its picture.
  face.GetDeviceLayout(nullptr, devices[0], layout);
  EXPECT_EQ(layout.shown, 0) << "a device of another page";
  EXPECT_EQ(layout.pinPicture, -1);

  scene.page = 0;
  CmbDeviceLayout first, third;
  face.GetDeviceLayout(nullptr, devices[0], first);
  face.GetDeviceLayout(nullptr, devices[2], third);
  ASSERT_EQ(first.shown, 1);
  ASSERT_EQ(third.shown, 1);
  EXPECT_EQ(first.pinPicture, 1) << "a switch plugs in with the switch picture";
  // Columns of 1.39 units at the device area's left edge and at its right edge.
  EXPECT_EQ(first.column.left, 38);
  // Both columns are 134 wide: 172 - 38 for slot 0 and 441 - 307 for slot 2.
  EXPECT_EQ(first.column.right, 172);
  EXPECT_EQ(third.column.right, 441);
  EXPECT_EQ(third.column.left, 307);
  // Pins lie on the bottom edge of the edge strip.
  EXPECT_EQ(first.pin.y, 104);
  EXPECT_EQ(first.pin.x, 102);
  EXPECT_EQ(third.pin.x, 317);
}

TEST(MbPages, PageControlsAndBounds) {
  CmbFaceMB face;
  const auto rects = board_faces_test::RectsOf(face, nullptr);
  const RECT& strip = rects.picture;
  EXPECT_EQ(strip.left, 58);
  EXPECT_EQ(strip.right, 576);
  EXPECT_EQ(strip.bottom, 104);
  // The strip starts at 58 and the arrow ends at 35, leaving 23 between them, which is 0.4 of 58
  // rounded. The right arrow mirrors this: 576 + 23 = 599.
  const RECT& left = rects.leftArrow;
  EXPECT_EQ(left.right, 35) << "0.4 of the gap left of the strip";
  EXPECT_EQ(left.right - left.left, 23);
  EXPECT_EQ(left.bottom - left.top, 46);
  EXPECT_EQ(rects.rightArrow.left, 599);
  EXPECT_EQ(rects.leftBand.left, 0);
  EXPECT_EQ(rects.leftBand.bottom, 384);
  EXPECT_TRUE(rects.hasBounds);
  EXPECT_EQ(rects.bounds.right, rects.rightArrow.right);
  EXPECT_EQ(rects.bounds.bottom, 384);
}

TEST(MbPinStyle, KindsPickTheirPlugs) {
  struct Case {
    int32_t kind, pin, style;
  };
  // The kind alone does not settle the style: kind 11 gives 2 on pin 0 but 7 on pin 40, and kind
  // 69 gives 0 on pin 1 but 6 on pin 8.
  const Case cases[] = {{4, 0, 1},  {11, 0, 2}, {11, 40, 7}, {19, 1, 4}, {73, 2, 3},
                        {69, 1, 0}, {69, 8, 6}, {7, 0, 0},   {76, 0, 5}, {0, 0, 11}};
  for (const Case& c : cases) EXPECT_EQ(CmbFacePinStyle(c.kind, c.pin), c.style) << c.kind;
}

// The base grid: 20 pages of 4 slots, pins 0-18.
TEST(ConnectPages, BuildPlacesOneDevicePerAcceptedPinInPinOrder) {
  // The device on pin 1 is added after the one on pin 5 yet comes first, and pin 23 lies outside
  // the accepted range, so two entries remain from four devices.
  MbScene scene;
  auto first = scene.Add<CsdSwitch>(1, 4, 5);
  scene.Add<CsdSwitch>(1, 4, 5);  // a second device on the same pin is not shown
  auto low = scene.Add<CsdSwitch>(1, 4, 1);
  scene.Add<CsdSwitch>(1, 4, 23);
  CmbFaceConnectPages pages;
  pages.Build(nullptr);
  EXPECT_EQ(pages.GetEntry(0, 0), low);
  EXPECT_EQ(pages.GetEntry(0, 1), first);
  EXPECT_EQ(pages.GetEntry(0, 2), nullptr);
  EXPECT_EQ(pages.UsedPageCount(), 1);
  int32_t slot = -1;
  EXPECT_EQ(pages.FindPage(first, slot), 0);
  EXPECT_EQ(slot, 1);
}

// Nineteen pins make four full pages and three entries on page 4, so pin 18 sits in slot 2 and
// slot 3 is the first free one. Adding them from 18 down to 0 shows that the order comes from the
// pins.
TEST(ConnectPages, NineteenPinsFillFivePages) {
  MbScene scene;
  for (int32_t pin = 18; pin >= 0; --pin) scene.Add<CsdSwitch>(1, 4, pin);
  CmbFaceConnectPages pages;
  pages.Build(nullptr);
  EXPECT_EQ(pages.UsedPageCount(), 5);
  EXPECT_EQ(pages.GetEntry(4, 2)->GetPinNumber(), 18);
  EXPECT_EQ(pages.GetEntry(4, 3), nullptr);
  int32_t slot = -1;
  EXPECT_EQ(pages.FindFreeSlot(0, slot), 4);
  EXPECT_EQ(slot, 3);
}

TEST(ConnectPages, CompareSortsNullsLastAndOffBoardPinsAfter) {
  MbScene scene;
  auto* on = scene.Add<CsdSwitch>(1, 4, 46);
  auto* off = scene.Add<CsdSwitch>(1, 4, 47);
  auto* none = scene.Add<CsdSwitch>(1, 4, -1);
  auto* other = scene.Add<CsdSwitch>(1, 4, 2);
  CmbFaceConnectPages pages;
  struct Case {
    const CsoEntity *a, *b;
    int32_t result;
  };
  // The comparison sorts into groups, not by pin number: 46 against 2 gives 0, as both are on the
  // board. The border lies between 46 and 47, and a device without a pin counts as off the board,
  // equal to the one on 47.
  const Case cases[] = {{nullptr, on, 1}, {on, nullptr, -1}, {nullptr, nullptr, 0}, {on, off, -1},
                        {off, on, 1},     {none, on, 1},     {on, other, 0},        {off, none, 0}};
  for (const Case& c : cases) EXPECT_EQ(pages.Compare(c.a, c.b), c.result);
}

TEST(ConnectPages, SortMovesOffBoardDevicesBehindAndKeepsEqualOnesInOrder) {
  MbScene scene;
  auto* a = scene.Add<CsdSwitch>(1, 4, 70);
  auto* b = scene.Add<CsdSwitch>(1, 4, 3);
  auto* c = scene.Add<CsdSwitch>(1, 4, 1);
  CmbFaceConnectPages pages;
  // The entries are placed by hand, without Build, so that a page can hold a gap and an off-board
  // pin before it is sorted.
  pages.Clear();
  pages.SetEntry(a, 0, 0);
  pages.SetEntry(nullptr, 0, 1);
  pages.SetEntry(b, 0, 2);
  pages.SetEntry(c, 0, 3);
  pages.SortPage(0);
  // Pin 3 stays ahead of pin 1 because the comparison calls them equal and the sort keeps their
  // given order. Pin 70 follows them, and the empty slot ends up last.
  EXPECT_EQ(pages.GetEntry(0, 0), b);
  EXPECT_EQ(pages.GetEntry(0, 1), c);
  EXPECT_EQ(pages.GetEntry(0, 2), a);
  EXPECT_EQ(pages.GetEntry(0, 3), nullptr);
}

}  // namespace
