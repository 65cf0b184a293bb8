// The add-on faces inside the micro:bit face's pin setup and output writing: what each
// board's face would hand to the link.
#include <gtest/gtest.h>

#include "boards/faces/face_4tronix.h"
#include "boards/faces/face_kitronik.h"
#include "boards/tests/faces/board_face_fixture.h"
#include "link/state_data.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"

namespace {

using namespace board_faces_test;

// Runs a face's real Configure and WriteOutputs but keeps the finished state body instead of
// passing it to the link. Returning true reports the send as done, so a test can read the pin
// modes from config and the pin values from outputs after the call.
template <class Face>
class Captured final : public Face {
 public:
  bool SendConfig(CmbStateData& state) override {
    config = state.body;
    return true;
  }
  bool SendOutputs(CmbStateData& state) override {
    outputs = state.body;
    return true;
  }
  CmbStateBody config;
  CmbStateBody outputs;
};

// Both buggies read the same scene, so a difference in the modes comes from the face alone. The
// arrays start at pin 1: the light switches on pins 1 and 2 get the board's own mode (12 or 10),
// the one on pin 3 gets 1 on both boards, and pin 4 has no device and stays 0.
TEST(BoardFaceRun, KitronikLineSensorsAreSetUpInTheirBoardsMode) {
  Scene scene;
  scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 1);
  scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 2);
  scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 3);
  scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 23);
  Captured<CmbFaceKtkMotorDriver> buggy;
  Captured<CmbFaceKtkMotorDriver2> buggy2;
  EXPECT_TRUE(buggy.Configure(scene.System()));
  EXPECT_TRUE(buggy2.Configure(scene.System()));
  const uint8_t expected5604[4] = {12, 12, 1, 0};
  const uint8_t expectedV2[4] = {10, 10, 1, 0};
  for (int32_t pin = 1; pin <= 4; ++pin) {
    EXPECT_EQ(buggy.config.pinModes[pin], expected5604[pin - 1]) << pin;
    EXPECT_EQ(buggy2.config.pinModes[pin], expectedV2[pin - 1]) << pin;
  }
  EXPECT_EQ(buggy.config.features & kCmbConfigButtons, kCmbConfigButtons);
}

// Motor port 40 is not a pin of its own: its motor shows up as a speed on pin 0 and a direction
// flag on pin 8. The dimmable LED takes the motor mode directly on its pin 2.
TEST(BoardFaceRun, RoboBitMotorPortsAreSetUpAsSpeedAndDirection) {
  Scene scene;
  scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 40);
  scene.Add<CsdMotor>(CsoTypeMotor, CsdKindDimmableLED, 2);
  Captured<CmbFace4Tronix> face;
  face.Configure(scene.System());
  EXPECT_EQ(face.config.pinModes[0], kCmbModeMotor);
  EXPECT_EQ(face.config.pinModes[8], kCmbModeFlag);
  EXPECT_EQ(face.config.pinModes[2], kCmbModeMotor);
}

TEST(BoardFaceRun, ARoboBitBuggySpinningRightDrivesItsWheelsByTheCurves) {
  Scene scene;
  scene.SetRunMode(3);
  auto* left = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 40);
  auto* right = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindRightMotor, 41);
  CsdBuggy* buggy = AddBuggy(scene, left, right);
  buggy->Drive(1, CsdDriveSpinRight, 100);
  Captured<CmbFace4Tronix> face;
  EXPECT_TRUE(face.WriteOutputs(scene.System()));
  EXPECT_EQ(face.outputs.pinValues[0], 920);  // left wheel forwards at duty 90
  EXPECT_EQ(face.outputs.pinValues[8], 0);
  // A speed of 0 does not mean a stopped wheel here: with the direction flag on pin 12 set to 1,
  // full duty backwards is written as 0.
  EXPECT_EQ(face.outputs.pinValues[1], 0);  // right wheel backwards at duty 100
  EXPECT_EQ(face.outputs.pinValues[12], 1);
}

TEST(BoardFaceRun, ServoLiteWheelsAreSetUpAndDrivenAsRotationServos) {
  Scene scene;
  auto* left = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 0);
  auto* right = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindRightMotor, 1);
  // Both wheels are told to go forwards at 100, yet the expected values lie at opposite ends, 2000
  // for the left and 1000 for the right. Equal values would therefore turn the wheels against each
  // other.
  left->SetPendingDrive(1, CsdDriveForwards, 100);
  right->SetPendingDrive(1, CsdDriveForwards, 100);
  Captured<CmbFaceKtkServoLite> face;
  face.Configure(scene.System());
  EXPECT_EQ(face.config.pinModes[0], kCmbModeRotationServo);
  EXPECT_EQ(face.config.pinModes[1], kCmbModeRotationServo);
  face.WriteOutputs(scene.System());
  EXPECT_EQ(face.outputs.pinValues[0], 2000);
  EXPECT_EQ(face.outputs.pinValues[1], 1000);
}

}  // namespace
