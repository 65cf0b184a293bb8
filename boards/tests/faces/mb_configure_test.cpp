// The micro:bit face's pin setup: modes, configuration byte, sensor intervals and radio.
#include <gtest/gtest.h>

#include "boards/faces/face_mb.h"
#include "boards/tests/faces/mb_scene.h"
#include "link/byte_routines.h"
#include "link/state_data.h"
#include "scene/devices/led_display.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"

namespace {

// Keeps the setup instead of handing it to the link.
class SetupFace final : public CmbFaceMB {
 public:
  // Copies the body, so the test can read it after Configure has returned, and reports success so
  // that Configure does too. The counter shows whether the setup went out exactly once.
  bool SendConfig(CmbStateData& state) override {
    sent = state.body;
    ++sends;
    return true;
  }
  CmbStateBody sent;
  int sends = 0;
};

// The setup is handed over while the link is still closed and has to wait there. Only after Open,
// the acknowledgement and a hello with the matching protocol version does the test look for the
// frame, and it expects exactly one.
TEST(MbConfigure, EmptySceneSendsModesZeroConfigurationZeroIntervalsZero) {
  MbScene scene;
  MbLink link;
  StatusRecorder status;
  CmbioPort::Instance().SetOwnerWindow(&status);
  CmbFaceMB face;
  EXPECT_TRUE(face.Configure(nullptr));

  // The setup travels as the pin-setup frame once the board greets the link.
  CmbLink& l = CmbLink::Instance();
  l.SetCalibrateCompass(false);
  ASSERT_TRUE(l.Open());
  l.Dispatch(CmbFrame(kCmbAck));
  l.Dispatch(MakeFrame({kCmbHello, kCmbProtocolVersion}));
  auto setup = link.fake.SentOfType(kCmbPinSetup);
  ASSERT_EQ(setup.size(), 1u);
  EXPECT_EQ(setup[0], CmbFrame(kCmbPinSetup)) << "every byte after the type is 0";
  // The port object outlives this test but status does not, so the pointer must be taken back.
  CmbioPort::Instance().SetOwnerWindow(nullptr);
}

// One device and the whole setup it should cause. The type picks the class to create, the kind and
// pin go to the device, and the remaining fields are the expected values, where 0 means that the
// device must leave that part alone.
struct DeviceCase {
  const char* name;
  int32_t type;
  int32_t kind;
  int32_t pin;
  int32_t modePin;  // -1: no pin gets a mode
  uint8_t mode;
  uint32_t features;
  uint32_t temperature, accel, compass;
};

template <class T>
void AddCase(MbScene& scene, const DeviceCase& c) {
  scene.Add<T>(c.type, c.kind, c.pin);
}

TEST(MbConfigure, EachConnectedDeviceSetsItsModeBitsAndIntervals) {
  // The port can matter more than the kind: kind 19 gives a level mode on pin 8, a compass
  // interval on 31 and an acceleration interval on 26. The buttons on 23 and 24 set a
  // configuration bit but no pin mode, and a light on pin 3 sets both its mode and the display
  // bit.
  const DeviceCase cases[] = {
      {"switch", 1, 4, 0, 0, kCmbModeSwitch, 0, 0, 0, 0},
      {"button", 1, 68, 1, 1, kCmbModeButton, 0, 0, 0, 0},
      {"touch input", 1, 69, 2, 2, kCmbModeButton, 0, 0, 0, 0},
      {"button A", 1, 68, 23, -1, 0, kCmbConfigButtons, 0, 0, 0},
      {"button B", 1, 4, 24, -1, 0, kCmbConfigButtons, 0, 0, 0},
      {"light level", 2, 19, 8, 8, kCmbModeLevel, 0, 0, 0, 0},
      {"distance", 2, 90, 12, 12, kCmbModeDistance, 0, 0, 0, 0},
      {"temperature on 35", 2, 75, 35, -1, 0, 0, 80, 0, 0},
      {"compass on 34", 2, 64, 34, -1, 0, 0, 0, 0, 80},
      {"magnetometer on 31", 2, 19, 31, -1, 0, 0, 0, 0, 80},
      {"level on 26", 2, 19, 26, -1, 0, 0, 0, 80, 0},
      {"acceleration", 23, 65, 25, -1, 0, 0, 0, 80, 0},
      {"light", 3, 7, 13, 13, kCmbModeFlag, 0, 0, 0, 0},
      {"light on a display pin", 3, 7, 3, 3, kCmbModeFlag, kCmbConfigDisplay, 0, 0, 0},
      {"piezo sounder", 30, 72, 0, 0, kCmbModeTune, 0, 0, 0, 0},
      {"motor", 4, 11, 14, 14, kCmbModeMotor, 0, 0, 0, 0},
      {"dimmable LED", 4, 73, 15, 15, kCmbModeMotor, 0, 0, 0, 0},
      {"angle servo", 32, 76, 16, 16, kCmbModeAngleServo, 0, 0, 0, 0},
      {"rotation servo", 32, 77, 1, 1, kCmbModeRotationServo, 0, 0, 0, 0},
  };
  for (const DeviceCase& c : cases) {
    MbScene scene;
    // A row whose type has no branch here would run with an empty scene, so a new type in the
    // table needs its own case.
    switch (c.type) {
      case 1:
        AddCase<CsdSwitch>(scene, c);
        break;
      case 2:
        AddCase<CsdLevel>(scene, c);
        break;
      case 23:
        AddCase<CsdAcceleration>(scene, c);
        break;
      case 3:
        AddCase<CsdFlag>(scene, c);
        break;
      case 30:
        AddCase<CsdPiezoTune>(scene, c);
        break;
      case 4:
        AddCase<CsdMotor>(scene, c);
        break;
      case 32:
        AddCase<CsdServo>(scene, c);
        break;
    }
    SetupFace face;
    EXPECT_TRUE(face.Configure(nullptr)) << c.name;
    ASSERT_EQ(face.sends, 1) << c.name;
    // Goes through all pins, not just the expected one, to catch a mode set on a wrong or
    // additional pin. With modePin at -1 no pin matches and every mode has to be 0.
    for (int pin = 0; pin < kCmbPinCount; ++pin)
      EXPECT_EQ(face.sent.pinModes[pin], pin == c.modePin ? c.mode : 0) << c.name << " pin " << pin;
    EXPECT_EQ(face.sent.features, c.features) << c.name;
    EXPECT_EQ(face.sent.temperatureInterval, c.temperature) << c.name;
    EXPECT_EQ(face.sent.accelInterval, c.accel) << c.name;
    EXPECT_EQ(face.sent.compassInterval, c.compass) << c.name;
  }
}

TEST(MbConfigure, MotorOnAMotorPortSetsBothOfItsPins) {
  MbScene scene;
  scene.Add<CsdMotor>(4, 11, kCmbCodeFirstMotor);
  SetupFace face;
  face.Configure(nullptr);
  const int32_t a = CmbMotorPinA(kCmbCodeFirstMotor), b = CmbMotorPinB(kCmbCodeFirstMotor);
  // The pins come from the port's own mapping, so this makes sure there is a first pin before the
  // loop relies on it.
  ASSERT_NE(a, kCmbCodeNone);
  for (int pin = 0; pin < kCmbPinCount; ++pin)
    EXPECT_EQ(face.sent.pinModes[pin], (pin == a || pin == b) ? kCmbModeMotor : 0) << pin;
}

// The kinds are ones that do set something when connected: the level of kind 75 asks for an
// interval of 80 on port 35, but for 0 here.
TEST(MbConfigure, DevicesWithoutAPortSetNothing) {
  MbScene scene;
  scene.Add<CsdSwitch>(1, 4);
  scene.Add<CsdLevel>(2, 75);
  scene.Add<CsdFlag>(3, 7);
  scene.Add<CsdMotor>(4, 11);
  SetupFace face;
  face.Configure(nullptr);
  for (int pin = 0; pin < kCmbPinCount; ++pin) EXPECT_EQ(face.sent.pinModes[pin], 0) << pin;
  EXPECT_EQ(face.sent.features, 0u);
  EXPECT_EQ(face.sent.temperatureInterval, 0u);
}

TEST(MbConfigure, GesturesSetTheirBitsWithOrWithoutAPort) {
  struct Case {
    int32_t kind;
    uint32_t bit;
  };
  // Several kinds share a bit: 79, 84 and 86 all set the orientation bit, and 88 and 89 the one
  // for 6g and 8g. The kind alone decides, since these gestures are added without a port and still
  // count.
  const Case cases[] = {{79, kCmbConfigOrientation}, {84, kCmbConfigOrientation},
                        {86, kCmbConfigOrientation}, {85, kCmbConfigShake},
                        {87, kCmbConfig3g},          {88, kCmbConfig6g8g},
                        {89, kCmbConfig6g8g}};
  for (const Case& c : cases) {
    MbScene scene;
    scene.Add<CsdGesture>(CsoTypeGesture, c.kind);
    SetupFace face;
    face.Configure(nullptr);
    EXPECT_EQ(face.sent.features, c.bit) << c.kind;
  }
}

TEST(MbConfigure, RadioSetsItsBitAndTheGroupAndSender) {
  MbScene scene;
  // Group and sender belong to the scene and not to the radio device, so they are set here and
  // must arrive unchanged in the setup.
  scene.radioGroup = 42;
  scene.radioSender = 9;
  scene.Add<CsdMRadioRX>(CsoTypeRadioRX, 92);
  SetupFace face;
  face.Configure(nullptr);
  EXPECT_EQ(face.sent.features, kCmbConfigRadio);
  EXPECT_EQ(face.sent.radioGroup, 42u);
  EXPECT_EQ(face.sent.radioSender, 9u);
}

TEST(MbSupportsScene, RadioCannotRunOverBluetoothButCanOverUsb) {
  struct Case {
    bool radio;
    bool bluetooth;
    bool supported;
  };
  // The micro:bit uses the same radio hardware for both, so only the combination is refused. A
  // single transmitter is enough to count as radio use, and Bluetooth without a radio device is
  // fine.
  const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    MbScene scene;
    if (c.radio) scene.Add<CsdMRadioTX>(CsoTypeRadioTX, 91);
    MbLink link(c.bluetooth);
    CmbFaceMB face;
    EXPECT_EQ(face.SupportsScene(nullptr), c.supported)
        << "radio " << c.radio << " bluetooth " << c.bluetooth;
  }
}

}  // namespace
