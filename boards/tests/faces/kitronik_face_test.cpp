/*
 * Compares three boards that build on the micro:bit face: two motor drivers, whose motors sit on
 * ports 42 and 43, and a servo board, whose wheels sit on pins 0 to 2. Devices are placed in a
 * scene, the face under test turns them into pin modes and pin values in a state record, and the
 * tests read that record back. The later tests cover which devices a board claims as its own, how
 * these are spread over the pages of the connection picture, and where each one is drawn. A
 * device's kind and its pin together decide the outcome, so many cases change just one of the two.
 */
#include <gtest/gtest.h>

#include <string>

#include "boards/faces/face_kitronik.h"
#include "boards/tests/faces/board_face_fixture.h"
#include "link/state_data.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"

namespace {

using namespace board_faces_test;

TEST(KitronikFaces, LineSensorsTakeTheBoardsPinModes) {
  struct Case {
    int32_t kind, pin;
    uint8_t buggy, buggy2;
  };
  // Only a light switch on pin 1 or 2 counts as a line sensor, and there the two boards differ: 12
  // on the first, 10 on the second. The same kind on pin 3, or another kind on pins 1 and 2, gets
  // the same mode from both.
  const Case cases[] = {{kCmbKindLightSwitch, 1, 12, 10},
                        {kCmbKindLightSwitch, 2, 12, 10},
                        {kCmbKindLightSwitch, 3, 1, 1},
                        {kPlainSwitch, 1, 1, 1},
                        {68, 2, 2, 2}};
  for (const Case& c : cases) {
    Scene scene;
    CsdSwitch* input = scene.Add<CsdSwitch>(CsoTypeSwitch, c.kind, c.pin);
    CmbFaceKtkMotorDriver buggy;
    CmbFaceKtkMotorDriver2 buggy2;
    CmbStateData first, second;
    buggy.SetupInputPin(first, input);
    buggy2.SetupInputPin(second, input);
    EXPECT_EQ(first.body.pinModes[c.pin], c.buggy) << c.kind << " on " << c.pin;
    EXPECT_EQ(second.body.pinModes[c.pin], c.buggy2) << c.kind << " on " << c.pin;
  }
}

TEST(KitronikFaces, BuggyMotorsPutTheirDutyOnPinBWhenBackwards) {
  Scene scene;
  CsdMotor* motor = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 42);  // pins 8 and 12
  CmbFaceKtkMotorDriver buggy;
  CmbFaceMB alone;
  CmbStateData swapped, plain;
  // At 60 percent the duty is 1023 x 60 / 100 = 613.8, cut to 613. Backwards, the buggy moves it
  // from pin 8 to pin 12, while the plain micro:bit face leaves it on pin 8.
  buggy.DriveMotor(swapped, motor, true, true, 60);
  alone.DriveMotor(plain, motor, true, true, 60);
  EXPECT_EQ(swapped.body.pinValues[12], 613);
  EXPECT_EQ(swapped.body.pinValues[8], 0);
  EXPECT_EQ(plain.body.pinValues[8], 613);
  EXPECT_EQ(plain.body.pinValues[12], 0);

  // A fresh record, so that values left by the backwards call cannot pass for results of this one.
  CmbStateData forwards;
  buggy.DriveMotor(forwards, motor, true, false, 60);
  EXPECT_EQ(forwards.body.pinValues[8], 613);
  EXPECT_EQ(forwards.body.pinValues[12], 0);
}

TEST(KitronikFaces, ServoLiteWheelsGoOutAsRotationServoPulses) {
  struct Case {
    int32_t kind, pin;
    bool on, backwards;
    int32_t percent, pulse;
  };
  // The two wheels turn opposite ways for the same direction of travel: forwards at full speed is
  // 2000 on the left and 1000 on the right. Speed moves the pulse away from the middle, so the
  // right wheel at 50 percent gets 1500 - 250 = 1250. A wheel that is on at 0 percent gets 1500,
  // while one that is off gets 0.
  const Case cases[] = {
      {kCmbKindLeftMotor, 0, true, false, 100, 2000},
      {kCmbKindRightMotor, 1, true, false, 100, 1000},
      {kCmbKindLeftMotor, 0, true, true, 100, 1000},
      {kCmbKindRightMotor, 1, true, true, 100, 2000},
      {kCmbKindRightMotor, 2, true, false, 50, 1250},
      {kCmbKindLeftMotor, 2, true, false, 0, 1500},
      {kCmbKindRightMotor, 1, false, false, 100, 0},
  };
  for (const Case& c : cases) {
    Scene scene;
    CsdMotor* wheel = scene.Add<CsdMotor>(CsoTypeMotor, c.kind, c.pin);
    CmbFaceKtkServoLite face;
    CmbStateData state;
    face.DriveMotor(state, wheel, c.on, c.backwards, c.percent);
    EXPECT_EQ(state.body.pinValues[c.pin], c.pulse) << c.kind << " " << c.percent;
  }
}

TEST(KitronikFaces, ServoLiteWheelsUseTheirOwnCalibration) {
  Scene scene;
  CsdMotor* wheel = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindRightMotor, 1);
  // The right wheel runs from the first value at full speed backwards to the second at full speed
  // forwards, so 100 percent gives 1100. The middle of this pair is again 1500.
  wheel->SetPulses(1900, 1100);
  CmbFaceKtkServoLite face;
  CmbStateData state;
  face.DriveMotor(state, wheel, true, false, 100);
  EXPECT_EQ(state.body.pinValues[1], 1100);
  face.DriveMotor(state, wheel, true, false, 25);  // 1900 - 800 x 125 / 200
  EXPECT_EQ(state.body.pinValues[1], 1400);
}

TEST(KitronikFaces, ServoLiteOtherMotorsAreOrdinaryMotors) {
  Scene scene;
  CsdMotor* plain = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 2);
  // Being a wheel is not enough: pin 8 is not one of this board's servo sockets, so the device
  // gets a duty of 1023 instead of a pulse.
  CsdMotor* wheelOffSocket = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 8);
  CmbFaceKtkServoLite face;
  CmbStateData state;
  face.DriveMotor(state, plain, true, false, 50);
  face.DriveMotor(state, wheelOffSocket, true, false, 100);
  EXPECT_EQ(state.body.pinValues[2], 511);
  EXPECT_EQ(state.body.pinValues[8], 1023);
  // The mode has to follow the same choice as the value, since a servo pulse length means nothing
  // on a pin set up for a motor duty, and the reverse.
  face.SetupOutputPin(state, plain);
  face.SetupOutputPin(state, wheelOffSocket);
  EXPECT_EQ(state.body.pinModes[2], kCmbModeMotor);
  EXPECT_EQ(state.body.pinModes[8], kCmbModeMotor);

  CsdMotor* wheel = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindRightMotor, 0);
  face.SetupOutputPin(state, wheel);
  EXPECT_EQ(state.body.pinModes[0], kCmbModeRotationServo);
}

TEST(KitronikFaces, EachBoardDrivesItsOwnDevices) {
  Scene scene;
  CsdMotor* port42 = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 42);
  CsdMotor* port43 = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindRightMotor, 43);
  CsdMotor* pin0 = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 0);
  CsdMotor* pin1 = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindRightMotor, 1);
  CsdMotor* plain0 = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 0);
  CsdServo* servo = scene.Add<CsdServo>(CsoTypeServo, CsdKindRotationServo, 2);
  // On the same pin as the rotation servo, so only the kind can explain why one is claimed by the
  // servo board and the other is not.
  CsdServo* angle = scene.Add<CsdServo>(CsoTypeServo, CsdKindPositionServo, 2);
  // A buggy is judged by its motors: this one belongs to the motor drivers because its pair sits
  // on ports 42 and 43, the next one to the servo board.
  CsdBuggy* onPorts = AddBuggy(scene, port42, port43);
  CsdBuggy* onSockets = AddBuggy(scene, pin0, pin1);

  CmbFaceKtkMotorDriver buggy;
  CmbFaceKtkMotorDriver2 buggy2;
  CmbFaceKtkServoLite lite;
  // The casts give both pointers one type, which a braced list in a range-based for needs.
  for (CmbFacePaged* face :
       {static_cast<CmbFacePaged*>(&buggy), static_cast<CmbFacePaged*>(&buggy2)}) {
    EXPECT_TRUE(face->DrivesDevice(port42));
    EXPECT_TRUE(face->DrivesDevice(port43));
    EXPECT_TRUE(face->DrivesDevice(onPorts));
    EXPECT_FALSE(face->DrivesDevice(pin0));
    EXPECT_FALSE(face->DrivesDevice(onSockets));
    EXPECT_FALSE(face->IsSocketDevice(0));
  }
  EXPECT_TRUE(lite.DrivesDevice(pin0));
  EXPECT_TRUE(lite.DrivesDevice(pin1));
  EXPECT_TRUE(lite.DrivesDevice(servo));
  EXPECT_TRUE(lite.DrivesDevice(onSockets));
  EXPECT_FALSE(lite.DrivesDevice(plain0));
  EXPECT_FALSE(lite.DrivesDevice(angle));
  EXPECT_FALSE(lite.DrivesDevice(port42));
  EXPECT_FALSE(lite.DrivesDevice(onPorts));
  for (int32_t port = 0; port <= 2; ++port) EXPECT_TRUE(lite.IsSocketDevice(port)) << port;
  EXPECT_FALSE(lite.IsSocketDevice(3));
  EXPECT_FALSE(lite.IsSocketDevice(-1));
}

TEST(KitronikFaces, BuggyLineSensorsHaveTheLineSensorPhrases) {
  Scene scene;
  CsdSwitch* sensor = scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 2);
  CsdSwitch* elsewhere = scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 23);
  CmbFaceKtkMotorDriver2 buggy;
  CmbFaceKtkServoLite lite;
  // A device without a phrase of its own gives null, and building a string from null is undefined,
  // so this check has to stop the test first.
  ASSERT_NE(buggy.GetPhrase(sensor, 2), nullptr);
  EXPECT_EQ(std::u16string(buggy.GetPhrase(sensor, 2)), u"the %u detects black");
  EXPECT_EQ(std::u16string(buggy.GetPhrase(sensor, 6)), u"the %u changes to black");
  EXPECT_EQ(buggy.GetPhrase(elsewhere, 1), nullptr);
  EXPECT_EQ(lite.GetPhrase(sensor, 1), nullptr);
}

TEST(KitronikFaces, BuggyPagesShowTheBuggysOwnDevicesFirst) {
  Scene scene;
  CsdSwitch* light = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 8);
  CsdSwitch* right = scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 2);
  CsdSwitch* left = scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 1);
  CsdMotor* motor = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 42);
  CmbFaceKtkMotorDriver face;
  // The devices were added in a different order. The buggy's own ones come first, sorted by socket
  // position, and the switch on pin 8 moves to a second page with its own picture. Page 2, past
  // the last used page, shows the first picture again.
  const auto pages = face.BuildPages(scene.Part());
  EXPECT_EQ(pages->UsedPageCount(), 2);
  // by socket, left to right
  EXPECT_EQ(PageOf(*pages, 0), (Entries{motor, left, right, nullptr}));
  EXPECT_EQ(pages->GetEntry(1, 0), light);
  EXPECT_EQ(std::u16string(face.PagePictureName(scene.Part(), 0)), u"boxmotordriver");
  EXPECT_EQ(std::u16string(face.PagePictureName(scene.Part(), 1)), u"boxmotordriver_pins");
  EXPECT_EQ(std::u16string(face.PagePictureName(scene.Part(), 2)), u"boxmotordriver");

  CmbDeviceLayout layout;
  face.GetDeviceLayout(scene.Part(), left, layout);
  EXPECT_EQ(layout.shown, 1);
  // Columns are 120 wide and the left sensor has slot 1, hence 120. The switch on the second page
  // has slot 0, hence 0.
  EXPECT_EQ(layout.column.left, 120);
  EXPECT_EQ(layout.column.top, 240);
  EXPECT_EQ(Xy(layout.pin), Xy(184, 100));
  EXPECT_EQ(Xy(layout.anchor1), Xy(130, 305));
  EXPECT_EQ(Xy(layout.anchor2), Xy(220, 350));
  face.GetDeviceLayout(scene.Part(), light, layout);
  EXPECT_EQ(layout.column.left, 0);
  EXPECT_EQ(layout.pin.x, 279);  // pin 8 on the edge connector
}

TEST(KitronikFaces, AnEdgeOnlyBuggySceneStartsOnTheFirstPage) {
  Scene scene;
  CsdSwitch* high = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 3);
  CsdSwitch* low = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 18);
  scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 25);  // no socket on this board
  CmbFaceKtkMotorDriver face;
  const auto pages = face.BuildPages(scene.Part());
  EXPECT_EQ(pages->UsedPageCount(), 1);
  // With none of the buggy's own devices in the scene, the edge connector devices take page 0 and
  // bring their picture along, so no empty page comes first. Pin 18 stands before pin 3 although
  // it was added later, and port 25 is left out.
  EXPECT_EQ(PageOf(*pages, 0), (Entries{low, high, nullptr, nullptr}));
  EXPECT_EQ(std::u16string(face.PagePictureName(scene.Part(), 0)), u"boxmotordriver_pins");
}

TEST(KitronikFaces, ServoLitePagesHoldItsThreeSockets) {
  Scene scene;
  CsdMotor* p0 = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 0);
  CsdMotor* p2 = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindRightMotor, 2);
  CsdSwitch* p1 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 1);
  CsdSwitch* p8 = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 8);
  CmbFaceKtkServoLite face;
  const auto pages = face.BuildPages(scene.Part());
  // pin 2's socket is leftmost
  EXPECT_EQ(PageOf(*pages, 0), (Entries{p2, p1, p0, nullptr}));
  int32_t slot = -1;
  // Pin 8 has no socket here, yet the answer is page 0 and not an error; that the device is absent
  // shows only in the layout's shown field.
  EXPECT_EQ(face.FindDevicePage(scene.Part(), 8, slot), 0);
  CmbDeviceLayout layout;
  face.GetDeviceLayout(scene.Part(), p8, layout);
  EXPECT_EQ(layout.shown, 0);
  face.GetDeviceLayout(scene.Part(), p0, layout);
  EXPECT_EQ(layout.shown, 1);
  // Pin 0 has the third slot, so its column starts at 2 x 120 = 240.
  EXPECT_EQ(layout.column.left, 240);
  EXPECT_EQ(Xy(layout.pin), Xy(295, 90));
  EXPECT_EQ(board_faces_test::RectsOf(face, scene.Part()).picture.right, 385);
}

}  // namespace
