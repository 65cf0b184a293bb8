// Device visuals following their devices: colours, default pictures, frames and
// movement through a run, forced buggy frames, clicks in run mode, gesture groups and the
// visibility of values and gates.
#include <gtest/gtest.h>

#include "drawing/tests/visual_fakes.h"
#include "drawing/visuals/device_visuals.h"
#include "scene/devices/gates.h"
#include "scene/devices/led_display.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"

namespace {

// A device whose on state the test sets, and whose state change it can flag.
class OnOffDevice final : public CsdDevice {
 public:
  bool IsOn() const override { return on; }
  void SetTypes(int32_t type, int32_t kind) { SetCodes(type, kind); }
  // Lets a test raise a state change without a run start, so that the next OnTick of the visual
  // has something to act on.
  void Flag() { StartDelay(true); }
  bool on = false;
};

class DeviceVisuals : public ::testing::Test {
 protected:
  void SetUp() override {
    // A two-state kind, a motor kind and a buzzer kind with their pictures.
    shell.SetRow(4, {500, 0, 2, 400, 401});
    // The first number comes back as the picture shape's interval, 300, and the last five as the
    // resource ids 410 to 414 of frames 0 to 4; the tests on kind 8 count on both.
    shell.SetRow(8, {300, 2, 1, 410, 411, 412, 413, 414});
    shell.SetRow(9, {100, 1, 1, 420, 421, 422});
  }
  // The device gets its type and kind before the visual gets the device, because the visual's
  // SetOwner loads the pictures of the owner's kind. Both are tied by plain addresses, so a test
  // that declares the device after the visual has to untie them before the device goes.
  void Attach(CsvDeviceVisual& v, OnOffDevice& d, int32_t type, int32_t kind) {
    d.SetOwner(&scene);
    d.SetTypes(type, kind);
    v.SetOwner(&d);
    v.SetRect({100, 100, 150, 150});
  }
  FakeSystem system;
  FakeShell shell;
  CscSystem scene;
};

TEST_F(DeviceVisuals, FamiliesHaveTheirActiveColoursAndShowThemOnlyWhileRunningAndOn) {
  struct Case {
    CsvDeviceVisual* visual;
    COLORREF active;
  };
  CsvDeviceVisual plain;
  CsvInput input;
  CsvOutput output;
  CsvValue value;
  CsvGate gate;
  CsvMRadioTX tx;
  CsvGesture gesture;
  const Case cases[] = {{&plain, PALETTERGB(192, 192, 192)}, {&input, PALETTERGB(127, 190, 224)},
                        {&output, PALETTERGB(232, 147, 164)}, {&value, PALETTERGB(255, 230, 100)},
                        {&gate, PALETTERGB(192, 220, 192)},   {&tx, PALETTERGB(232, 147, 164)},
                        {&gesture, PALETTERGB(127, 190, 224)}};
  // Each visual class gets a device of the same type and kind, so a difference in the active
  // colour can come only from the class of the visual. The grey is expected twice: in Design mode
  // with the device on, and in Run mode with it off.
  for (const Case& c : cases) {
    OnOffDevice d;
    Attach(*c.visual, d, CsoTypeFlag, 4);
    EXPECT_EQ(c.visual->GetActiveColour(), c.active) << typeid(*c.visual).name();
    scene.runMode = 0;
    d.on = true;
    EXPECT_EQ(c.visual->GetColour(), PALETTERGB(160, 160, 160)) << typeid(*c.visual).name();
    scene.runMode = 1;
    EXPECT_EQ(c.visual->GetColour(), c.active) << typeid(*c.visual).name();
    d.on = false;
    EXPECT_EQ(c.visual->GetColour(), PALETTERGB(160, 160, 160)) << typeid(*c.visual).name();
    // The visual outlives this pass while the device does not, so the link is cut here. The
    // qualified call runs the CsvRoot version alone and skips what the device visuals add to
    // SetOwner.
    c.visual->CsvRoot::SetOwner(nullptr);
  }
  // A message always shows its face colour.
  OnOffDevice d;
  // The run mode is still 1 from the loop and the device is on, the state in which this same
  // visual showed its yellow for a flag. Only the message type makes it grey now.
  Attach(value, d, CsoTypeMessage, 4);
  d.on = true;
  EXPECT_EQ(value.GetColour(), PALETTERGB(160, 160, 160));
  value.CsvRoot::SetOwner(nullptr);
}

TEST_F(DeviceVisuals, OwnerLoadsTheKindPicturesAndTheShape) {
  OnOffDevice d;
  CsvOutput v;
  Attach(v, d, CsoTypeMotor, 8);
  ASSERT_EQ(v.Media().GetFrameCount(), 5);
  EXPECT_EQ(v.Media().GetFrame(0)->GetResourceId(), 410u);
  EXPECT_EQ(v.Media().GetFrame(4)->GetResourceId(), 414u);
  EXPECT_EQ(v.Media().shape.interval, 300);
  EXPECT_EQ(v.Media().shape.mode, kCsvModeLoop);
  EXPECT_EQ(v.Media().shape.stopMode, kCsvStopJump);
  EXPECT_TRUE(v.HasDefaultPictures());
  CaaMedia other;
  CsvSetPictureAt(v.Media(), 2, &other);
  EXPECT_FALSE(v.HasCurrentPictures());
  v.ReloadPictures();
  EXPECT_TRUE(v.HasDefaultPictures());
  // Handing the visual to the same owner again keeps its frames.
  CsvSetPictureAt(v.Media(), 2, &other);
  v.SetOwner(&d);
  EXPECT_EQ(v.Media().GetFrame(2), &other);
  // Clearing also drops the frame that points to `other`, which is destroyed before the visual.
  v.ClearContent();
  EXPECT_EQ(v.Media().GetFrameCount(), 0);
  v.CsvRoot::SetOwner(nullptr);
}

// The interval of 300 ms over the four moving frames 1 to 4 gives 75 ms a step, so each pass of
// the loop advances the clock by exactly one frame. After frame 4 the loop returns to 1: frame 0
// is the resting picture and appears only once the run stops.
TEST_F(DeviceVisuals, ARunAnimatesTheMotorAndStopShowsFrameZero) {
  OnOffDevice d;
  CsvMotor v;
  Attach(v, d, CsoTypeMotor, 8);
  scene.runMode = 1;
  scene.runClock = 0;
  d.on = true;
  v.OnStart();
  EXPECT_EQ(v.Media().currentFrame, 1);
  std::vector<int32_t> frames;
  for (int32_t i = 0; i < 5; ++i) {
    scene.runClock += 75;
    v.OnTick();
    frames.push_back(v.Media().currentFrame);
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{2, 3, 4, 1, 2}));
  v.OnStop();
  EXPECT_EQ(v.Media().currentFrame, 0);
  v.CsvRoot::SetOwner(nullptr);
}

TEST_F(DeviceVisuals, DesignModeShowsFrameZeroAndTheRestRectangle) {
  OnOffDevice d;
  CsvOutput v;
  Attach(v, d, CsoTypeFlag, 9);
  v.Movement().shape.restRect = {100, 100, 150, 150};
  v.Movement().shape.forwardRect = {400, 100, 450, 150};
  v.Movement().shape.backRect = {100, 100, 150, 150};
  v.Movement().shape.interval = 1000;
  scene.runMode = 1;
  d.on = true;
  v.OnStart();
  scene.runClock = 500;
  v.OnTick();
  // Halfway through the 1000 ms movement the left edge is halfway from 100 to 400: 100 + 300 * 500
  // / 1000 = 250.
  EXPECT_EQ(v.GetRect().left, 250);
  EXPECT_GT(v.Media().currentFrame, 0);
  EXPECT_EQ(v.GetTrackRect().left, 100);  // the movement leaves trackRect alone
  // The mode drops to Design without an OnStop, so the tick itself has to bring back frame 0 and
  // the resting rectangle.
  scene.runMode = 0;
  scene.runClock = 600;
  d.Flag();
  v.OnTick();
  EXPECT_EQ(v.Media().currentFrame, 0);
  EXPECT_EQ(v.GetRect().left, 100);
  EXPECT_EQ(v.GetColour(), v.GetFaceColour());
  v.CsvRoot::SetOwner(nullptr);
}

TEST_F(DeviceVisuals, MotorAtZeroPercentKeepsItsPictureStill) {
  FakeSystem sys;
  VisualFactoryInstalled factory;
  auto motor = MakeDevice<CsdMotor>(&scene, CsoTypeMotor, 8);
  auto* v = dynamic_cast<CsvMotor*>(motor->GetSceneVisual());
  ASSERT_NE(v, nullptr);
  scene.runMode = 1;
  v->OnStart();
  v->Media().currentFrame = 2;
  // The motor is off here; speed 0 alone must already stop the steps.
  v->Media().SetSpeed(0, true);
  EXPECT_EQ(v->Media().stepMs, kCsvNeverStep);
}

TEST_F(DeviceVisuals, PositionServoRunsTowardItsAngleAndStops) {
  VisualFactoryInstalled factory;
  shell.SetRow(76, {500, 0, 0, 500, 501, 502, 503, 504, 505, 506, 507, 508});
  auto servo = MakeDevice<CsdServo>(&scene, CsoTypeServo, CsdKindPositionServo);
  auto* v = dynamic_cast<CsvServo*>(servo->GetSceneVisual());
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->Media().GetFrameCount(), 20);
  EXPECT_EQ(v->Media().GetFrame(19)->GetResourceId(), 542u);
  scene.runMode = 1;
  scene.runClock = 0;
  // From here the test calls only the device; the visual's frames change because the device passes
  // start, tick and stop on to it.
  servo->OnRunStart();
  servo->SetPendingDrive(1, 2, 900);
  scene.runClock = 100;
  servo->OnTick();
  // The drive of 900 tenths, 90 degrees, takes effect at this tick: the target becomes frame 10
  // while the picture begins at frame 1. With 19 moving frames in 500 ms a step lasts 500 / 19 =
  // 26 ms, rounded down.
  EXPECT_EQ(v->Media().targetFrame, 10);
  EXPECT_EQ(v->Media().currentFrame, 1);
  scene.runClock += 78;  // three steps of 26 ms
  servo->OnTick();
  EXPECT_EQ(v->Media().currentFrame, 4);
  scene.runClock += 5000;
  servo->OnTick();
  // Only six steps were left, 156 ms, so a tick that comes 5000 ms later must catch up and halt at
  // the target instead of running past it. The next tick shows that it stays there.
  EXPECT_EQ(v->Media().currentFrame, 10);
  scene.runClock += 5000;
  servo->OnTick();
  EXPECT_EQ(v->Media().currentFrame, 10);
  servo->OnRunStop();
  EXPECT_EQ(v->Media().currentFrame, 0);
}

TEST_F(DeviceVisuals, PositionServoAngleChoosesItsFrame) {
  VisualFactoryInstalled factory;
  shell.SetRow(76, {500, 0, 0, 500, 501, 502, 503, 504, 505, 506, 507, 508});
  struct Case {
    int32_t tenths;  // the angle in tenths of a degree, as the drive carries it
    int32_t frame;
  };
  // The expected frames fit (tenths + 50) / 100 + 1 in whole numbers, one frame per ten degrees
  // with halves rounded up: 40 gives 0 + 1 = 1, 50 gives 1 + 1 = 2, 1750 gives 18 + 1 = 19. Frame
  // 0 is left for the stopped servo.
  const Case cases[] = {{0, 1}, {40, 1}, {50, 2}, {900, 10}, {1750, 19}, {1800, 19}};
  for (const Case& c : cases) {
    // A new servo for each case keeps the angle reached in the last one from being the starting
    // point of the next.
    auto servo = MakeDevice<CsdServo>(&scene, CsoTypeServo, CsdKindPositionServo);
    auto* v = dynamic_cast<CsvServo*>(servo->GetSceneVisual());
    ASSERT_NE(v, nullptr);
    scene.runMode = 1;
    scene.runClock = 0;
    servo->OnRunStart();
    servo->SetPendingDrive(1, 2, c.tenths);
    scene.runClock = 100;
    servo->OnTick();
    EXPECT_EQ(v->Media().targetFrame, c.frame) << c.tenths;
    scene.runClock += 5000;
    servo->OnTick();
    EXPECT_EQ(v->Media().currentFrame, c.frame) << c.tenths;
    servo->OnRunStop();
  }
}

TEST_F(DeviceVisuals, LedDisplayStepsItsContentNotItsFrames) {
  VisualFactoryInstalled factory;
  auto leds = MakeDevice<CsdLEDs>(&scene, CsoTypeLEDs, 4);
  auto* v = dynamic_cast<CsvLEDs*>(leds->GetSceneVisual());
  ASSERT_NE(v, nullptr);
  leds->Content().m_mode = CsdLedsMessage;
  leds->Content().m_message = CxxTString(u"AB");
  const int32_t steps = leds->GetContent().MessageScrollSteps();
  ASSERT_EQ(steps, 14);
  scene.runMode = 1;
  scene.runClock = 40;
  const int32_t before = shell.repaints;
  v->OnStart();
  // For this display currentFrame holds a scroll step of the message, not a picture number.
  // Starting sets it to the full count of 14 and stamps lastTick with the run clock, 40.
  EXPECT_EQ(v->Media().currentFrame, steps);
  EXPECT_EQ(v->Media().lastTick, 40u);
  EXPECT_GT(shell.repaints, before);
  // Off: back to step 0 on the clock.
  scene.runClock = 90;
  v->OnTick();
  EXPECT_EQ(v->Media().currentFrame, 0);
  EXPECT_EQ(v->Media().lastTick, 90u);
  scene.runClock = 120;
  v->OnStop();
  EXPECT_EQ(v->Media().currentFrame, 0);
  EXPECT_EQ(v->Media().lastTick, 120u);
}

TEST_F(DeviceVisuals, BuggyShowsItsDrivingDirection) {
  VisualFactoryInstalled factory;
  auto buggy = MakeDevice<CsdBuggy>(&scene, CsoTypeBuggy, 5);
  auto* v = dynamic_cast<CsvBuggy*>(buggy->GetSceneVisual());
  ASSERT_NE(v, nullptr);
  struct Case {
    int32_t sense, frame;
  };
  // Senses 2 to 9 map to the frame one below them, as 5 to 4. Outside that range the answer is 0:
  // sense 10 does not reach a frame 9, and sense 0 does not become -1.
  const Case cases[] = {{2, 1}, {5, 4}, {9, 8}, {0, 0}, {1, 0}, {10, 0}};
  for (const Case& c : cases) {
    buggy->SetAction(c.sense);
    EXPECT_EQ(v->GetForcedFrame(), c.frame) << c.sense;
  }
}

TEST_F(DeviceVisuals, PushButtonIsOnWhileHeldAndToggleFlipsOnPress) {
  VisualFactoryInstalled factory;
  scene.runMode = 1;
  auto push = MakeDevice<CsdSwitch>(&scene, CsoTypeSwitch, CsdKindButton);
  auto* v = dynamic_cast<CsvInput*>(push->GetSceneVisual());
  ASSERT_NE(v, nullptr);
  v->OnClick(nullptr);
  v->OnRelease(nullptr);
  ASSERT_EQ(shell.values.size(), 2u);
  EXPECT_EQ(shell.values[0].state, 1);
  EXPECT_EQ(shell.values[1].state, 0);
  EXPECT_EQ(shell.values[0].object, push.get());

  // The shell made last receives the calls, so a new one starts the recorded values from zero
  // without clearing the fixture's.
  FakeShell local;
  auto toggle = MakeDevice<CsdSwitch>(&scene, CsoTypeSwitch, 4);
  auto* t = dynamic_cast<CsvInput*>(toggle->GetSceneVisual());
  ASSERT_NE(t, nullptr);
  t->OnClick(nullptr);
  t->OnRelease(nullptr);
  ASSERT_EQ(local.values.size(), 1u);
  // IsOn is read after the click, which works because the fake shell only records the value: the
  // toggle still has its old state, and the value sent must be the opposite.
  EXPECT_EQ(local.values[0].state, toggle->IsOn() ? 0 : 1);

  // A level opens its property window beside the view.
  FakeShell levels;
  auto level = MakeDevice<CsdLevel>(&scene, CsoTypeLevel, 19);
  CsvView view;
  dynamic_cast<CsvInput*>(level->GetSceneVisual())->OnClick(&view);
  EXPECT_EQ(levels.propertyWindows, 1);
  // The other clicks in this file pass a null view; this one passes a real view, and the anchor
  // count shows that the window was placed by it.
  EXPECT_EQ(levels.anchors, 1);
  EXPECT_TRUE(levels.values.empty());
}

TEST_F(DeviceVisuals, DimmableLedClickedInCheckModeGetsAValue) {
  VisualFactoryInstalled factory;
  auto led = MakeDevice<CsdMotor>(&scene, CsoTypeMotor, CsdKindDimmableLED);
  auto* v = dynamic_cast<CsvMotor*>(led->GetSceneVisual());
  ASSERT_NE(v, nullptr);
  // In Check mode a motor of kind 8 opens its property window, as the table in
  // OutputClicksByTypeAndRunMode has it. This kind must send the opposite of its state instead and
  // open none.
  scene.runMode = 2;
  v->OnClick(nullptr);
  ASSERT_EQ(shell.values.size(), 1u);
  EXPECT_EQ(shell.values[0].state, led->IsOn() ? 0 : 1);
  EXPECT_EQ(shell.propertyWindows, 0);
}

TEST_F(DeviceVisuals, OutputClicksByTypeAndRunMode) {
  struct Case {
    int32_t type, kind, runMode;
    int32_t values, windows;
  };
  // Flags, signs, LED displays and tunes send a value when clicked in Run mode. Motors and buggies
  // ignore that click and open a property window in Check mode, as the servo does; the output port
  // does nothing in Run mode.
  const Case cases[] = {
      {CsoTypeFlag, 4, 1, 1, 0},  {CsoTypeSign, 4, 1, 1, 0},  {CsoTypeMotor, 8, 1, 0, 0},
      {CsoTypeMotor, 8, 2, 0, 1}, {CsoTypeBuggy, 5, 1, 0, 0},
      {CsoTypeBuggy, 5, 2, 0, 1}, {CsoTypeServo, 76, 2, 0, 1}, {CsoTypeLEDs, 4, 1, 1, 0},
      {CsoTypePiezoTune, 72, 1, 1, 0}, {CsoTypeOutPort, 4, 1, 0, 0},
  };
  for (const Case& c : cases) {
    FakeShell local;
    OnOffDevice d;
    CsvOutput v;
    Attach(v, d, c.type, c.kind);
    scene.runMode = c.runMode;
    v.OnClick(nullptr);
    EXPECT_EQ(static_cast<int32_t>(local.values.size()), c.values) << c.type << "/" << c.runMode;
    EXPECT_EQ(local.propertyWindows, c.windows) << c.type << "/" << c.runMode;
    if (c.windows) {
      EXPECT_EQ(local.lastPart, 3);
    }
    v.CsvRoot::SetOwner(nullptr);
  }
}

TEST_F(DeviceVisuals, LedAndTuneClicksCarryTheirContent) {
  OnOffDevice d;
  CsvOutput v;
  Attach(v, d, CsoTypePiezoTune, 72);
  scene.runMode = 1;
  v.OnClick(nullptr);
  EXPECT_EQ(shell.lastValue.GetState(), 1);
  // The test gives the device no number, so 120 is what the click itself supplies for a tune.
  EXPECT_EQ(shell.lastValue.GetNumberField(), 120);
  v.CsvRoot::SetOwner(nullptr);
}

// The eleven gesture kinds 79 to 89 stand in one scene, because a click on one may also set others
// of its group. They are added in kind order, which makes the index kind - 79: kind 85 is at 6.
// This SetUp replaces the base one, so no picture rows are set.
class Gestures : public DeviceVisuals {
 protected:
  void SetUp() override {
    for (int32_t kind = 79; kind <= 89; ++kind) {
      auto d = std::make_unique<OnOffDevice>();
      d->SetOwner(&scene);
      d->SetTypes(CsoTypeGesture, kind);
      scene.objects.Add(d.get());
      devices.push_back(std::move(d));
    }
  }
  OnOffDevice& Kind(int32_t kind) { return *devices[static_cast<size_t>(kind - 79)]; }
  // The value each kind was given by the click, -1 when untouched.
  std::vector<int32_t> Click(int32_t kind) {
    FakeShell local;
    CsvGesture v;
    // Attaching through the base SetOwner leaves out the picture loading, which these clicks do
    // not need.
    v.CsvRoot::SetOwner(&Kind(kind));
    v.OnClick(nullptr);
    std::vector<int32_t> given(11, -1);
    for (const SetValue& s : local.values) given[static_cast<size_t>(s.object->GetKind() - 79)] = s.state;
    return given;
  }
  std::vector<std::unique_ptr<OnOffDevice>> devices;
};

TEST_F(Gestures, OrientationGroupTurnsTheClickedOnAndTheOthersOff) {
  //                           79 80 81 82 83 84 85  86 87  88  89
  EXPECT_EQ(Click(79), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, -1, 0, -1, -1, -1}));
  // Clicking a gesture that is already on turns it off, and the rest of the group is still sent 0,
  // so none remains on. Kind 85, the shake, lies between 84 and 86 but is no part of the group and
  // stays at -1.
  Kind(79).on = true;
  EXPECT_EQ(Click(79), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, -1, 0, -1, -1, -1}));
}

TEST_F(Gestures, ShakeFlipsAndMotionLevelsIncludeTheLowerOnes) {
  EXPECT_EQ(Click(85), (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1}));
  EXPECT_EQ(Click(88), (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 0}));
  EXPECT_EQ(Click(89), (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 1}));
  Kind(88).on = true;
  // With 88 already on, the click goes down one level: 87 is kept on, 88 and 89 go off.
  EXPECT_EQ(Click(88), (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, -1, -1, 1, 0, 0}));
}

TEST_F(DeviceVisuals, HiddenValueIsDrawnInDesignModeOnlyUntilUsed) {
  VisualFactoryInstalled factory;
  auto message = MakeDevice<CsdMessage>(&scene, CsoTypeMessage, 4);
  message->SetShownWhileUsed(1);
  auto* v = dynamic_cast<CsvValue*>(message->GetSceneVisual());
  ASSERT_NE(v, nullptr);
  scene.runMode = 0;
  EXPECT_TRUE(v->IsShown());
  scene.runMode = 1;
  EXPECT_FALSE(v->IsShown());
  EXPECT_FALSE(v->IsShownInPicture());
  // Not drawn yet, the value still counts in the bounds; that ends only when SetShown(0) hides it
  // below.
  EXPECT_TRUE(v->IsCountedInBounds());
  message->StoreUseCount(1);
  EXPECT_TRUE(v->IsShown());
  // An explicit hide wins over the use count, which is still 1, and takes the links and the bounds
  // with it.
  message->SetShown(0);
  EXPECT_FALSE(v->IsShown());
  EXPECT_FALSE(v->IsLinkShown());
  EXPECT_FALSE(v->IsCountedInBounds());
}

TEST_F(DeviceVisuals, GateSceneVisualLeavesTheRunAndThePicture) {
  VisualFactoryInstalled factory;
  auto gate = MakeDevice<CsdGate>(&scene, CsoTypeGate, 4);
  // One gate has two visuals that answer differently: the scene one disappears in a run with its
  // links, the system one stays visible.
  auto* sceneVisual = CsvVisualOf(gate->GetSceneVisual());
  auto* systemVisual = CsvVisualOf(gate->GetSystemVisual());
  ASSERT_NE(sceneVisual, nullptr);
  ASSERT_NE(systemVisual, nullptr);
  scene.runMode = 0;
  EXPECT_TRUE(sceneVisual->IsShown());
  scene.runMode = 1;
  EXPECT_FALSE(sceneVisual->IsShown());
  EXPECT_FALSE(sceneVisual->IsLinkShown());
  EXPECT_TRUE(systemVisual->IsShown());
  EXPECT_FALSE(sceneVisual->IsShownInPicture());
  EXPECT_FALSE(sceneVisual->IsCountedInBounds());
  EXPECT_TRUE(systemVisual->IsShownInPicture());
}

}  // namespace
