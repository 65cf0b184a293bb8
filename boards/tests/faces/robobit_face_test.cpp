/*
 * Checks how the board face turns a buggy's manoeuvre into motor pins and how it pages and draws
 * the connected devices. A drive given to the buggy reaches its two wheel motors, the wheel's duty
 * is then looked up on a curve for that manoeuvre, and the duty goes out as a speed pin and a
 * direction pin. The scene holds the devices, the run mode and the current page, so a test sets
 * these before it asks the face. Pages are filled in pin order first and then arranged by the
 * height of each socket on the picture.
 */
#include <gtest/gtest.h>

#include "boards/faces/face_4tronix.h"
#include "boards/tests/faces/board_face_fixture.h"
#include "link/state_data.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"

namespace {

using namespace board_faces_test;

// Both motors must exist before they are joined into a buggy. The default pins are the two motor
// ports, and passing another pin puts a wheel elsewhere. The struct has no destructor and does not
// free the devices it points to.
struct Buggy {
  explicit Buggy(Scene& scene, int32_t leftPin = 40, int32_t rightPin = 41) {
    left = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, leftPin);
    right = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindRightMotor, rightPin);
    buggy = AddBuggy(scene, left, right);
  }
  CsdMotor* left;
  CsdMotor* right;
  CsdBuggy* buggy;
};

TEST(RoboBitFace, CurvesInterpolateTenthsAndRoundHalfUp) {
  const int32_t* spinSlow = CmbWheelCurve(CsdDriveSpinRight, true);
  struct Case {
    int32_t speed, duty;
  };
  // The curve has a point at every ten, so 45 lies halfway between two points and the half is
  // rounded up. Speeds beyond the ends are held there: 101 gives the 90 of speed 100, and -5 gives
  // 0.
  const Case cases[] = {{0, 0}, {10, 30}, {45, 52}, {99, 89}, {100, 90}, {101, 90}, {-5, 0}};
  for (const Case& c : cases) EXPECT_EQ(CmbCurveDuty(spinSlow, c.speed), c.duty) << c.speed;
  EXPECT_EQ(CmbCurveDuty(nullptr, 50), 0);
  // Codes outside the manoeuvres have no curve, and a null curve gives duty 0, so the two
  // functions can be chained without a check in between.
  EXPECT_EQ(CmbWheelCurve(10, true), nullptr);
  EXPECT_EQ(CmbWheelCurve(-1, false), nullptr);
}

TEST(RoboBitFace, ControlModeWheelsFollowTheManoeuvreCurves) {
  struct Case {
    int32_t code, speed, left, right;
  };
  // Left and right manoeuvres mirror each other: steering left at 80 gives 44 and 88, steering
  // right gives 88 and 44. In a spin the two wheels also differ, 52 against 74 at speed 45, while
  // straight driving gives both the same.
  const Case cases[] = {
      {CsdDriveSpinRight, 100, 90, 100}, {CsdDriveSpinRight, 45, 52, 74},
      {CsdDriveSpinLeft, 100, 100, 90},  {CsdDriveForwards, 100, 100, 100},
      {CsdDriveBackwards, 50, 60, 60},   {CsdDriveSteerLeft, 80, 44, 88},
      {CsdDriveSteerRight, 80, 88, 44},  {CsdDriveReverseRight, 55, 69, 53},
      {CsdDriveReverseLeft, 55, 53, 69}, {CsdDriveStop, 70, 76, 76},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.SetRunMode(3);
    Buggy b(scene);
    b.buggy->Drive(1, c.code, c.speed);
    int32_t sense = 0, speed = 0;
    // This call fills in the speed as well as the sense, so it has to be complete before the duty
    // is asked for on the next line. The right wheel reuses both variables afterwards.
    const bool leftBack = b.left->GetDrive(sense, speed) && sense == CsdDriveBackwards;
    EXPECT_EQ(CmbFace4Tronix::WheelDuty(b.left, leftBack, speed), c.left) << c.code;
    const bool rightBack = b.right->GetDrive(sense, speed) && sense == CsdDriveBackwards;
    EXPECT_EQ(CmbFace4Tronix::WheelDuty(b.right, rightBack, speed), c.right) << c.code;
  }
}

TEST(RoboBitFace, CheckModeUsesTheCurveOnlyWhenTheWheelMatchesTheBuggy) {
  Scene scene;
  scene.SetRunMode(2);
  Buggy b(scene);
  // Steering left at 80 expects the left wheel forwards at 40 and the right one at 80. A wheel
  // that matches gets the steering duty, 44 or 88. Any other speed or sense falls back to the
  // straight curve at the wheel's own speed, such as 60 for 50 and 52 for 40.
  b.buggy->Drive(1, CsdDriveSteerLeft, 80);
  EXPECT_EQ(CmbFace4Tronix::WheelDuty(b.left, false, 40), 44);   // half speed forwards
  EXPECT_EQ(CmbFace4Tronix::WheelDuty(b.left, false, 50), 60);   // its own straight curve
  EXPECT_EQ(CmbFace4Tronix::WheelDuty(b.left, true, 40), 52);    // backwards: straight at 40
  EXPECT_EQ(CmbFace4Tronix::WheelDuty(b.right, false, 80), 88);  // full speed, fast side

  // In a right spin the right wheel runs backwards. Both of its results are 100 because the spin
  // and straight curves meet there at full speed; the left wheel's 90 shows that the spin curve is
  // in use.
  b.buggy->Drive(1, CsdDriveSpinRight, 100);
  EXPECT_EQ(CmbFace4Tronix::WheelDuty(b.right, true, 100), 100);
  EXPECT_EQ(CmbFace4Tronix::WheelDuty(b.right, false, 100), 100);  // mismatch: straight
  EXPECT_EQ(CmbFace4Tronix::WheelDuty(b.left, false, 100), 90);
}

// The duty depends on the buggy that a wheel belongs to, so a wheel motor without one gets 0 even
// at full speed, just as a null motor does.
TEST(RoboBitFace, AWheelOfNoBuggyGetsNoDuty) {
  Scene scene;
  CsdMotor* left = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 40);
  EXPECT_EQ(CmbFace4Tronix::WheelDuty(left, false, 100), 0);
  EXPECT_EQ(CmbFace4Tronix::WheelDuty(nullptr, false, 100), 0);
}

TEST(RoboBitFace, MotorsGoOutAsSpeedAndDirectionPins) {
  Scene scene;
  Buggy b(scene);
  CsdMotor* plain = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 2);
  b.buggy->Drive(1, CsdDriveSpinRight, 100);
  CmbFace4Tronix face;
  CmbStateData state;
  face.DriveMotor(state, b.left, true, false, 100);
  face.DriveMotor(state, b.right, true, true, 100);
  face.DriveMotor(state, plain, true, false, 50);
  // The duty is scaled to 1023 and cut: 90 percent of 1023 is 920.7, which gives 920.
  EXPECT_EQ(state.body.pinValues[0], 920);  // port 40 pin A: duty 90
  EXPECT_EQ(state.body.pinValues[8], 0);
  // Running backwards, the port has 1 on its direction pin and 0 on its speed pin at full duty. A
  // 0 on the speed pin therefore does not mean that the wheel stands still.
  EXPECT_EQ(state.body.pinValues[1], 0);  // port 41 pin A: backwards at full duty
  EXPECT_EQ(state.body.pinValues[12], 1);
  // Half of 1023 is 511.5, cut to 511. The straight wheel curve would have turned 50 into 60.
  EXPECT_EQ(state.body.pinValues[2], 511);  // a plain motor keeps its percent
}

TEST(RoboBitFace, MotorPortsTakeAPwmPinAndAnOnOffPin) {
  Scene scene;
  CsdMotor* onPort = scene.Add<CsdMotor>(CsoTypeMotor, kCmbKindLeftMotor, 41);
  CsdMotor* onPin = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 2);
  CmbFace4Tronix face;
  CmbStateData state;
  face.SetupOutputPin(state, onPort);
  face.SetupOutputPin(state, onPin);
  // Port 41 uses pin 1 for the speed and pin 12 for the direction. Pin 0 belongs to port 40, which
  // has no motor here, and must stay unused.
  EXPECT_EQ(state.body.pinModes[1], kCmbModeMotor);
  EXPECT_EQ(state.body.pinModes[12], kCmbModeFlag);
  EXPECT_EQ(state.body.pinModes[2], kCmbModeMotor);
  EXPECT_EQ(state.body.pinModes[0], kCmbModeUnused);
}

TEST(RoboBitFace, TheBoardDrivesItsMotorPortsAndTheirBuggy) {
  Scene scene;
  Buggy onPorts(scene);
  // The right wheel sits on pin 2 instead of a motor port. One such wheel is enough for the board
  // not to drive the buggy as a whole.
  Buggy halfOnPorts(scene, 40, 2);
  CmbFace4Tronix face;
  EXPECT_TRUE(face.DrivesDevice(onPorts.left));
  EXPECT_TRUE(face.DrivesDevice(onPorts.right));
  EXPECT_TRUE(face.DrivesDevice(onPorts.buggy));
  EXPECT_FALSE(face.DrivesDevice(halfOnPorts.right));
  EXPECT_FALSE(face.DrivesDevice(halfOnPorts.buggy));
  EXPECT_FALSE(face.DrivesDevice(nullptr));
}

TEST(RoboBitFace, LineSensorsOnTheButtonCodesHaveTheirOwnPhrases) {
  Scene scene;
  CsdSwitch* sensor = scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 23);
  // These two differ from the sensor in one respect each, the first in its pin and the second in
  // its kind. Both must get no phrase, so pin and kind have to fit together.
  CsdSwitch* onPin = scene.Add<CsdSwitch>(CsoTypeSwitch, kCmbKindLightSwitch, 0);
  CsdSwitch* plain = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 24);
  CmbFace4Tronix face;
  struct Case {
    int32_t test;
    const char16_t* phrase;
  };
  const Case cases[] = {{1, u"the %u detects white"},
                        {2, u"the %u detects black"},
                        {3, u"the %u changes to white"},
                        {4, u"the %u changes to black"},
                        {5, u"the %u changes to white"},
                        {6, u"the %u changes to black"},
                        {7, nullptr},
                        {0, nullptr}};
  for (const Case& c : cases) {
    const char16_t* phrase = face.GetPhrase(sensor, c.test);
    // The null case is kept apart because a string cannot be built from a null pointer. In the
    // other branch a missing phrase becomes an empty string, so it shows up as a failed comparison
    // and not as a crash.
    if (!c.phrase)
      EXPECT_EQ(phrase, nullptr) << c.test;
    else
      EXPECT_EQ(std::u16string(phrase ? phrase : u""), c.phrase) << c.test;
  }
  EXPECT_EQ(face.GetPhrase(onPin, 1), nullptr);
  EXPECT_EQ(face.GetPhrase(plain, 1), nullptr);
}

TEST(RoboBitFace, SocketsLieAtTheirRowsOfTheBoardPicture) {
  struct Case {
    int32_t pin;
    double y0;
  };
  // The pin rows are 21.433 apart, counted from pin 2 at 114.054: pin 13 is one row on at 135.487,
  // and pin 16 is six rows on at 242.652. Pins 5 and 23 share a row. The motor ports 40 and 41 do
  // not fit this spacing.
  const Case cases[] = {{2, 114.054},  {5, 178.353},  {23, 178.353}, {11, 199.786},
                        {13, 135.487}, {16, 242.652}, {40, 309.899}, {41, 49.661}};
  for (const Case& c : cases) {
    CmbFaceSocket s{};
    ASSERT_TRUE(CmbFace4Tronix::GetSocket(c.pin, s)) << c.pin;
    EXPECT_NEAR(s.y0, c.y0, 1e-9) << c.pin;
    EXPECT_EQ(s.y1, s.y0) << c.pin;
    EXPECT_EQ(s.x0, 400) << c.pin;
  }
  CmbFaceSocket s{};
  EXPECT_FALSE(CmbFace4Tronix::GetSocket(0, s));
  EXPECT_FALSE(CmbFace4Tronix::GetSocket(42, s));
}

TEST(RoboBitFace, PagesShowLowerSocketsFirstAndTurnOver) {
  Scene scene;
  CsdSwitch* a = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 2);
  CsdSwitch* b = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 16);
  CsdMotor* m = scene.Add<CsdMotor>(CsoTypeMotor, kPlainMotor, 40);
  CsdSwitch* c = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 13);
  CsdSwitch* d = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 14);
  scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 25);  // not on this board's pages
  CmbFace4Tronix face;
  // The four lowest accepted pins fill page 0 before the heights are compared. Within the page pin
  // 16 then comes first, at 242.652, and pin 2 last, at 114.054.
  const auto pages = face.BuildPages(scene.Part());
  EXPECT_EQ(pages->UsedPageCount(), 2);
  // Page 0 holds pins 2, 13, 14 and 16, lowest on the picture first; page 1 the motor port.
  EXPECT_EQ(PageOf(*pages, 0), (Entries{b, d, c, a}));
  EXPECT_EQ(pages->GetEntry(1, 0), m);

  EXPECT_EQ(face.NextPage(scene.Part(), 0), 1);
  EXPECT_EQ(face.NextPage(scene.Part(), 1), 0);
  EXPECT_EQ(face.PreviousPage(scene.Part(), 0), 1);
  EXPECT_EQ(face.PreviousPage(scene.Part(), 1), 0);
  int32_t slot = -1;
  EXPECT_EQ(face.FindDevicePage(scene.Part(), 40, slot), 1);
  EXPECT_EQ(slot, 0);
  // A pin without a device gives page 0 on this face, where the micro:bit face gives -1, so a
  // caller cannot tell from the page alone that nothing was found.
  EXPECT_EQ(face.FindDevicePage(scene.Part(), 7, slot), 0);
  EXPECT_EQ(face.FindNextDevice(scene.Part(), 0), nullptr);
  // The start pin is 0 even though page 1 begins with the device on port 40.
  EXPECT_EQ(face.PageStartPin(scene.Part(), 1), 0);
}

TEST(RoboBitFace, ADeviceIsLaidOutInItsRowWithItsSocket) {
  Scene scene;
  CsdSwitch* low = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 16);
  CsdSwitch* high = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 2);
  CsdSwitch* noSocket = scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 0);
  CmbFace4Tronix face;
  CmbDeviceLayout layout;
  face.GetDeviceLayout(scene.Part(), high, layout);
  EXPECT_EQ(layout.shown, 1);
  EXPECT_EQ(layout.column.left, 10);
  // Rows are 72 high and stack upwards: the top is 252 - 72 * slot, so slot 1 starts at 180 and
  // ends where slot 0 begins.
  EXPECT_EQ(layout.column.top, 180);  // slot 1
  EXPECT_EQ(layout.column.bottom, 252);
  // The pin point is the socket's position in whole numbers, with 114.054 becoming 114.
  EXPECT_EQ(Xy(layout.pin), Xy(400, 114));
  EXPECT_EQ(Xy(layout.anchor1), Xy(10, 189));
  EXPECT_EQ(Xy(layout.anchor2), Xy(100, 234));
  face.GetDeviceLayout(scene.Part(), low, layout);
  EXPECT_EQ(layout.column.top, 252);  // slot 0, at the bottom
  // Pin 0 has no socket on this board, so its device gets no place in the layout.
  face.GetDeviceLayout(scene.Part(), noSocket, layout);
  EXPECT_EQ(layout.shown, 0);

  const auto rects = board_faces_test::RectsOf(face, scene.Part());
  EXPECT_EQ(rects.picture.left, 420);
  EXPECT_EQ(rects.picture.bottom, 351);
  EXPECT_TRUE(rects.hasBounds);
  EXPECT_EQ(rects.bounds.right, 540);
  EXPECT_EQ(rects.leftArrow.right, 25);
  EXPECT_EQ(rects.rightArrow.left, 70);
  EXPECT_EQ(rects.leftBand.right, 15);
  const RECT text = face.PageTextRect();
  // The page text lies between the arrows with a margin of 6 on each side: 25 + 6 = 31 and 70 - 6
  // = 64.
  EXPECT_EQ(text.left, 31);
  EXPECT_EQ(text.right, 64);
  EXPECT_EQ(text.top, 11);
  EXPECT_EQ(text.bottom, 29);
}

}  // namespace

namespace {

TEST(RoboBitFace, AVisualIsOnThePageThatHoldsItsDevice) {
  Scene scene;
  // These four pins fill page 0, so the device on pin 16 moves to page 1, although its socket lies
  // lowest on the picture.
  for (int32_t pin : {2, 5, 13, 14}) scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, pin);
  CsdSwitch* later = scene.WithVisual(scene.Add<CsdSwitch>(CsoTypeSwitch, kPlainSwitch, 16));
  CmbFace4Tronix face;
  EXPECT_FALSE(face.IsVisualOnPage(scene.Part(), later->GetConnectVisual()));
  scene.SetPage(1);
  EXPECT_TRUE(face.IsVisualOnPage(scene.Part(), later->GetConnectVisual()));
  EXPECT_FALSE(face.IsVisualOnPage(scene.Part(), nullptr));
}

}  // namespace
