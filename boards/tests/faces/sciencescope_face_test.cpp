/*
 * Checks three board faces by putting motors, buggies and switches on chosen pins of a small scene
 * and comparing what each face makes of them with literal slots and pixel positions. A face takes
 * the scene's part, sorts the devices it shows into pages of up to four slots, and gives for one
 * device a layout with its column, pin point and anchors. The page tests fix the order of the
 * slots, and the layout tests then check single devices placed by it. A negative page means that
 * the face does not show the device. Nothing passes from one test to the next, as any scene and
 * face a test uses are its own.
 */
#include <gtest/gtest.h>

#include "boards/faces/face_sciencescope.h"
#include "boards/tests/faces/board_face_fixture.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"

namespace {

using namespace board_faces_test;

TEST(ScienceScopeFaces, OnlyTheControlBoardDrivesAMotorOnPort39) {
  Scene scene;
  CsdMotor* port = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 39);
  CsdMotor* pin = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 8);
  CsdMotor* second = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 39);
  // A buggy is driven only if both its motors are: 39 with 39 passes, while 39 with 8 fails
  // although its first motor alone would pass.
  CsdBuggy* both = AddBuggy(scene, port, second);
  CsdBuggy* half = AddBuggy(scene, port, pin);
  CmbFaceDCBreakout breakout;
  CmbFaceDCControl control;
  CmbFaceDCGVS gvs;
  EXPECT_TRUE(control.DrivesDevice(port));
  EXPECT_FALSE(control.DrivesDevice(pin));
  EXPECT_TRUE(control.DrivesDevice(both));
  EXPECT_FALSE(control.DrivesDevice(half));
  // The casts give the braced list one element type; two different pointer types in it would not
  // compile.
  for (CmbFaceMB* face : {static_cast<CmbFaceMB*>(&breakout), static_cast<CmbFaceMB*>(&gvs)}) {
    EXPECT_FALSE(face->DrivesDevice(port));
    EXPECT_FALSE(face->DrivesDevice(both));
  }
}

TEST(ScienceScopeFaces, ControlPagesSortByHeightThenFromTheRight) {
  Scene scene;
  CsdSwitch* p13 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 13);
  CsdSwitch* p0 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 0);
  CsdSwitch* p8 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 8);
  CmbFaceDCControl face;
  // The switches were added as 13, 0, 8, so the expected 8, 0, 13 cannot come from the order of
  // adding.
  const auto pages = face.BuildPages(scene.Part());
  // pin 13 stays in slot 2: slot 1, its own row, was taken
  EXPECT_EQ(PageOf(*pages, 0), (Entries{p8, p0, p13, nullptr}));
}

TEST(ScienceScopeFaces, ControlPinsOneTwoThirteenAndFourteenKeepTheirRows) {
  struct Case {
    // The device on pins[i] is expected in slots[i] of the first page; -1 leaves the second device
    // out.
    int32_t pins[2];
    int32_t slots[2];
  };
  const Case cases[] = {
      {{1, -1}, {1, -1}},  // alone on the page: moves to its own row
      {{2, 14}, {2, 0}},   // 14 sorts first, 2 moves to slot 2, 14 finds it taken
      {{13, 12}, {1, 0}},
      {{0, 16}, {1, 0}},  // pins without a row of their own stay where they sorted
  };
  for (const Case& c : cases) {
    Scene scene;
    CsdSwitch* devices[2] = {};
    for (int i = 0; i < 2; ++i)
      if (c.pins[i] >= 0) devices[i] = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, c.pins[i]);
    CmbFaceDCControl face;
    const auto pages = face.BuildPages(scene.Part());
    for (int i = 0; i < 2; ++i) {
      if (!devices[i]) continue;
      // FindPage returns the page and writes the slot through its second argument; the start value
      // of -1 matches no expected slot of a device, so a slot left unwritten shows.
      int32_t slot = -1;
      EXPECT_EQ(pages->FindPage(devices[i], slot), 0) << c.pins[i];
      EXPECT_EQ(slot, c.slots[i]) << c.pins[0] << "," << c.pins[1] << ": pin " << c.pins[i];
    }
  }
}

TEST(ScienceScopeFaces, TheControlMotorPortHasItsOwnSlotOnTheFirstPage) {
  Scene scene;
  for (int32_t pin : {0, 1, 2, 8, 12, 13, 14})
    scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, pin);
  CsdMotor* motor = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 39);
  CmbFaceDCControl face;
  const auto pages = face.BuildPages(scene.Part());
  // Seven switches at three a page need 3 + 3 + 1 slots. If slot 3 were open to them as well, the
  // eight devices would fit on two pages.
  EXPECT_EQ(pages->UsedPageCount(), 3);
  EXPECT_EQ(pages->GetEntry(0, 3), motor);
  EXPECT_EQ(pages->GetEntry(1, 3), nullptr);
  int32_t slot = -1;
  EXPECT_EQ(face.FindDevicePage(scene.Part(), 39, slot), 0);
  EXPECT_EQ(slot, 3);
  // Paging wraps at both ends: after the last page, 2, comes 0, and before 0 comes 2.
  EXPECT_EQ(face.NextPage(scene.Part(), 2), 0);
  EXPECT_EQ(face.PreviousPage(scene.Part(), 0), 2);

  CmbDeviceLayout layout;
  face.GetDeviceLayout(scene.Part(), motor, layout);
  EXPECT_EQ(layout.shown, 1);
  // A row is 91 high: slot 3 starts at 29 + 3 * 91 = 302 and ends at 302 + 91 = 393.
  EXPECT_EQ(layout.column.top, 302);
  EXPECT_EQ(layout.column.bottom, 393);
  EXPECT_EQ(Xy(layout.pin), Xy(513, 338));  // pin B of port 39 is pin 16
  EXPECT_EQ(layout.pinPicture, 7);
}

TEST(ScienceScopeFaces, ControlMotorsOnUpperPinsTakeTheirOwnPlug) {
  Scene scene;
  CsdMotor* p8 = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 8);
  CsdMotor* p2 = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 2);
  CsdSwitch* s = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 12);
  // A motor on one of these pins has the pin number itself as its style; a switch falls back to
  // the style that its kind and pin give.
  EXPECT_EQ(CmbFaceDCControl::DeviceStyle(p8), 8);
  EXPECT_EQ(CmbFaceDCControl::DeviceStyle(p2), 2);
  EXPECT_EQ(CmbFaceDCControl::DeviceStyle(s), CmbFacePinStyle(kPlainSwitch, 12));

  CmbFaceDCControl face;
  CmbDeviceLayout layout;
  face.GetDeviceLayout(scene.Part(), p2, layout);  // pages: 12, 8, 2 by height
  EXPECT_EQ(layout.column.top, 29);
  EXPECT_EQ(Xy(layout.pin), Xy(378, 88));
  EXPECT_EQ(Xy(layout.anchor1), Xy(78, 55));
  EXPECT_EQ(Xy(layout.anchor2), Xy(174, 103));
}

TEST(ScienceScopeFaces, GvsShowsPinsUpTo16ByNumber) {
  Scene scene;
  CsdSwitch* p5 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 5);
  CsdSwitch* p17 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 17);
  CsdSwitch* p3 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 3);
  CsdSwitch* p16 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 16);
  CsdSwitch* p0 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 0);
  scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 18);
  CmbFaceDCGVS face;
  const auto pages = face.BuildPages(scene.Part());
  // Pins 17 and 18 are left out, so four switches remain: 0, 3 and 5 fill the first page and 16
  // opens the second.
  EXPECT_EQ(pages->UsedPageCount(), 2);
  EXPECT_EQ(PageOf(*pages, 0), (Entries{p0, p3, p5, nullptr}));
  EXPECT_EQ(pages->GetEntry(1, 0), p16);
  int32_t slot = -1;
  EXPECT_LT(pages->FindPage(p17, slot), 0);

  CmbDeviceLayout layout;
  face.GetDeviceLayout(scene.Part(), p3, layout);
  EXPECT_EQ(layout.shown, 1);
  EXPECT_EQ(layout.column.left, 220);
  EXPECT_EQ(layout.column.top, 179);
  EXPECT_EQ(Xy(layout.pin), Xy(185, 104));
  // The second anchor lies 96 to the right of the first and 48 below it, the same distance as in
  // the control board's layout above.
  EXPECT_EQ(Xy(layout.anchor1), Xy(240, 261));
  EXPECT_EQ(Xy(layout.anchor2), Xy(336, 309));
  // The record still holds the layout of pin 3, so this also checks that shown is set back to 0
  // for a device without a page.
  face.GetDeviceLayout(scene.Part(), p17, layout);
  EXPECT_EQ(layout.shown, 0);
}

TEST(ScienceScopeFaces, BreakoutPagesThreeDevicesAPageOverTheWholeFace) {
  Scene scene;
  CsdSwitch* p0 = scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 0));
  CsdSwitch* p10 = scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 10));
  CmbFaceDCBreakout face;
  CmbDeviceLayout layout;
  face.GetDeviceLayout(scene.Part(), p10, layout);
  EXPECT_EQ(layout.shown, 1);
  EXPECT_EQ(layout.column.left, 7);
  EXPECT_EQ(layout.column.top, 120);  // slot 1
  EXPECT_EQ(layout.column.right, 288);
  EXPECT_EQ(Xy(layout.pin), Xy(442, 241));
  face.GetDeviceLayout(scene.Part(), p0, layout);
  EXPECT_EQ(layout.column.top, 29);
  EXPECT_EQ(Xy(layout.pin), Xy(389, 133));

  const auto rects = board_faces_test::RectsOf(face, scene.Part());
  EXPECT_EQ(rects.picture.right, 576);
  EXPECT_EQ(rects.picture.bottom, 384);
  EXPECT_TRUE(rects.hasBounds);
  EXPECT_EQ(rects.bounds.right, 576);
  EXPECT_EQ(rects.leftArrow.left, 384);
  EXPECT_EQ(rects.leftArrow.top, 18);
  EXPECT_EQ(rects.rightArrow.left, 538);
  EXPECT_EQ(rects.rightArrow.bottom, 48);
  EXPECT_EQ(rects.leftBand.right, 15);
  EXPECT_EQ(rects.leftBand.bottom, 384);
}

TEST(ScienceScopeFaces, BreakoutPinsOutsideItsColumnsHaveNoPoint) {
  // The point starts away from the origin, so the zero below proves that a refused pin still
  // clears it.
  POINT point{1, 1};
  EXPECT_FALSE(CmbFaceDCBreakout::GetPinPoint(5, point));
  EXPECT_EQ(point.x, 0);
  EXPECT_TRUE(CmbFaceDCBreakout::GetPinPoint(18, point));
  EXPECT_EQ(Xy(point), Xy(548, 241));
}

}  // namespace
