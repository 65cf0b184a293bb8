// The interpreter with a board: inputs come from the board state, on-delays and the
// shake test follow the commits, and outputs go back as a board state.
#include <gtest/gtest.h>

#include <cstring>

#include "flowchart/sentences/line_parts.h"
#include "link/image/image_runner.h"
#include "link/image/runner_board.h"
#include "link/image/runner_state.h"
#include "link/image/tests/image_test_support.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"
#include "scene/devices/timers_counters_memories.h"

namespace {

// Milliseconds that the tests move by hand and the interpreter reads through TestClock. The
// fixture sets it back to 0, so no test starts from the time another one left.
uint32_t gNow = 0;
uint32_t TestClock() {
  return gNow;
}

class FakeBoard final : public CmbImageBoard {
 public:
  bool GetState(CmbStateData& state) override {
    state.body = inputs;
    // Cleared in inputs after the copy, so the state just handed out still carries the flag and
    // the next one does not.
    inputs.radioFlag = 0;  // a frame is heard once
    return true;
  }
  bool SendOutputs(CmbStateData& state) override {
    sent.push_back(state.body);
    return true;
  }
  void RadioSendString(const std::string& text) override { radio.push_back("string " + text); }
  void RadioSendValue(const std::string& label, int32_t length, int32_t value) override {
    radio.push_back("value " + label + " " + std::to_string(length) + " " + std::to_string(value));
  }
  void RadioSendNumber(int32_t value) override { radio.push_back("number " + std::to_string(value)); }
  void Hear(std::vector<uint8_t> frame) {
    // Short frames are filled up with zeros and longer ones cut, so the copy below writes exactly
    // 20 bytes into radioFrame whatever a test passes.
    frame.resize(20, 0);
    inputs.radioFlag = 1;
    std::copy(frame.begin(), frame.end(), inputs.radioFrame);
  }
  CmbStateBody inputs;
  std::vector<CmbStateBody> sent;
  std::vector<std::string> radio;
};

class ImageRunnerBoard : public ::testing::Test {
 protected:
  ImageRunnerBoard()
      : clock_(CmbImageRunner::SetClock(&TestClock)), board_(CmbSetImageBoard(&board)) {
    gNow = 0;
  }
  ~ImageRunnerBoard() override {
    // The run is stopped while the fake board and the test clock are still installed, then the
    // former ones come back. The member board is destroyed after this body, so the interpreter
    // must have let go of it by then.
    CmbImageRunner::Stop();
    CmbSetImageBoard(board_);
    CmbImageRunner::SetClock(clock_);
  }
  void Run() { ASSERT_TRUE(CmbImageRunner::CompileAndRun(p.Source())) << p.error.ToStdStringUtf8(); }
  void Step(uint32_t ms) {
    // Time moves first, so the step runs at the new time. A failed ASSERT leaves this helper but
    // not the test that called it.
    gNow += ms;
    ASSERT_TRUE(CmbImageRunner::Step());
  }
  bool Held(int32_t device) const {
    return (CmbImageRunner::Device(device)->flags & kCmbRunHeld) != 0;
  }

  // Declared before board_, whose initialiser hands out the address of this member and keeps the
  // board that was installed before.
  FakeBoard board;
  Program p;

 private:
  CmbRunClock clock_;
  CmbImageBoard* board_;
};

}  // namespace

TEST_F(ImageRunnerBoard, SwitchWithAnOnDelayGoesOnAtExactlyOneCommit) {
  auto* sw = p.Add<CsdSwitch>(CsoTypeSwitch, 4);
  sw->SetDelayLength(500);
  sw->SetPin(0, u"P0", 1);
  Run();
  std::vector<uint32_t> goesOn;
  for (int32_t t = 0; t < 20; ++t) {
    if (t == 3) board.inputs.pinValues[0] = 1;  // on at the step of 300 ms
    Step(100);
    // The pin stays at 1 up to the last step, yet both tests may hold together at one step only.
    // The pin is set before the step that brings the clock to 400, and 400 plus the delay of 500
    // gives 900.
    if (Held(0) && CmbImageRunner::IsOn(0)) goesOn.push_back(CmbRun().clock);
  }
  EXPECT_EQ(goesOn, (std::vector<uint32_t>{900}));
}

TEST_F(ImageRunnerBoard, AccelerationCrossing2000IndicatesAShakeAtThatCommitOnly) {
  auto* a = p.Add<CsdAcceleration>(CsoTypeAcceleration, 65);
  a->SetAxis(3);
  a->SetPin(kCmbCodeStrength, u"", 1);
  // Raw readings scale by 1000/1024: 1536 gives 1500, and the later 2151 gives 2100.6, which is
  // rounded to 2101.
  board.inputs.accelX = 1536;  // 1500 milli-g
  Run();
  std::vector<bool> shake;
  for (int32_t t = 0; t < 4; ++t) {
    if (t == 2) board.inputs.accelX = 2151;  // 2101 milli-g
    Step(100);
    // A fresh module state at each step, so the test can't lean on something remembered in the
    // sentence. The reading stays at 2101 in the fourth step, but the crossing from below 2000 is
    // over and the shake is false again.
    CmbRunModule none;
    uint8_t condition[8] = {2, 0, 19, 255, 0, 0, 0, 0};
    shake.push_back(CmbRunTestDevice(0, 19, condition, none));
  }
  EXPECT_EQ(shake, (std::vector<bool>{false, false, true, false}));
  EXPECT_FLOAT_EQ(CmbImageRunner::DeviceValue(0), 2101.0f);
}

TEST_F(ImageRunnerBoard, OutputsGoToTheBoardAndBuggyTurnsUseTheirCurves) {
  auto* flag = p.Add<CsdFlag>(CsoTypeFlag, 7);
  flag->SetPin(1, u"P1", 1);
  CsmModule* m = p.Module(1);
  m->GetLineAt(0)->Outputs().AddTarget(flag);
  m->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
  m->GetLineAt(0)->EndCondition().SetOp(CsmOpNever);
  Run();
  Step(10);
  ASSERT_FALSE(board.sent.empty());
  EXPECT_NE(board.sent.back().pinValues[1], 0);
  EXPECT_EQ(CmbRunBuggyLevel(7, true, 80), 44);  // inner wheel of a steer at 80
  EXPECT_EQ(CmbRunBuggyLevel(7, false, 80), 88);  // outer wheel
  EXPECT_EQ(CmbRunBuggyLevel(2, true, 100), 100);
  EXPECT_EQ(CmbRunBuggyLevel(2, true, 0), 0);
  // Levels between two points of the curve are interpolated: 58.5 becomes 59.
  EXPECT_EQ(CmbRunBuggyLevel(4, true, 55), 59);  // halfway between 55 and 62, rounded up
}

TEST_F(ImageRunnerBoard, BuggySteeringLeftDrivesTheLeftMotorAtHalfTheLevel) {
  auto* left = p.Add<CsdMotor>(CsoTypeMotor, 39);
  auto* right = p.Add<CsdMotor>(CsoTypeMotor, 40);
  auto* buggy = p.Add<CsdBuggy>(CsoTypeBuggy, 41);
  // Devices are numbered in the order they were added: 0 is the left motor, 1 the right one and 2
  // the buggy itself, which passes its value on to the two it refers to.
  buggy->References().Add(left);
  buggy->References().Add(right);
  CsmModule* m = p.Module(1);
  // The 7 comes back as the direction of the buggy and the 80 as the level its motors start from.
  m->GetLineAt(0)->Outputs().AddTarget(buggy)->Value() = CsdDeviceValue(1, 7, 80);
  m->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
  m->GetLineAt(0)->EndCondition().SetOp(CsmOpNever);
  Run();
  Step(10);
  Step(10);
  // The device records hold the plain half and the full level, 40 and 80. The curve of
  // CmbRunBuggyLevel, which makes 44 and 88 of the same direction and level, is not in these
  // numbers.
  EXPECT_EQ(CmbImageRunner::Device(0)->level, 40);
  EXPECT_EQ(CmbImageRunner::Device(1)->level, 80);
  EXPECT_EQ(CmbImageRunner::Device(2)->direction, 7);
}

TEST_F(ImageRunnerBoard, ReceiverWithTheSenderFilterIgnoresOtherSenders) {
  auto* rx = p.Add<CsdMRadioRX>(CsoTypeRadioRX, 92);
  rx->SetOwnGroupOnly(true);
  rx->SetRadioGroup(2930);
  Run();
  board.Hear({37, 12, 0, 7, 0, 0, 0});  // number 7 from sender 12
  Step(10);
  // The second step gives a late change time to show, so the check that follows does not pass
  // merely because it came too early.
  Step(10);
  EXPECT_FALSE(CmbImageRunner::IsOn(0));
  // The sender stands in two bytes, low byte first: 2930 is 114 + 11 * 256. It equals the group
  // set above, so this frame passes the filter. The number 7 follows in the same byte order.
  board.Hear({37, 2930 & 0xFF, 2930 >> 8, 7, 0, 0, 0});
  Step(10);
  Step(10);
  EXPECT_TRUE(CmbImageRunner::IsOn(0));
  EXPECT_FLOAT_EQ(CmbImageRunner::DeviceValue(0), 7.0f);
}

TEST_F(ImageRunnerBoard, ReceiverThatGotANumberIsOnFor600Milliseconds) {
  p.Add<CsdMRadioRX>(CsoTypeRadioRX, 92);
  Run();
  std::vector<uint32_t> changes;
  bool wasOn = false;
  // The 14 steps reach run time 1400, well past the switch-off, so a receiver that went on again
  // would add a third entry.
  for (int32_t t = 0; t < 14; ++t) {
    if (t == 1) board.Hear({37, 1, 0, 3, 0, 0, 0});  // heard at run time 200
    Step(100);
    const bool on = CmbImageRunner::IsOn(0);
    if (on != wasOn) changes.push_back(CmbRun().clock);
    wasOn = on;
  }
  // 600 ms after the frame the switch-off is pending; the next commit makes it.
  EXPECT_EQ(changes, (std::vector<uint32_t>{200, 900}));
}

TEST_F(ImageRunnerBoard, RadioOutputsSendNumbersTextsAndLabelledValues) {
  auto* tx = p.Add<CsdMRadioTX>(CsoTypeRadioTX, 91);
  auto* counter = p.Add<CsdCounter>(CsoTypeCounter, 14);
  CsmModule* m = p.Module(1);
  CsmLine* line = m->GetLineAt(0);
  line->StartCondition().SetOp(CsmOpAlways);
  line->EndCondition().SetOp(CsmOpNever);
  // The bar parts the label from the text. With no label, a text that reads as a number goes out
  // through RadioSendNumber, while hello further down goes out as a string.
  line->Outputs().AddTarget(tx)->Value().SetText(u"|42");
  CsmModule* m2 = p.Module(1);
  m2->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
  m2->GetLineAt(0)->EndCondition().SetOp(CsmOpNever);
  CsmLineOutput* labelled = m2->GetLineAt(0)->Outputs().AddTarget(tx);
  labelled->Value().SetText(u"count|");
  labelled->SetReference(counter);
  CsmModule* m3 = p.Module(1);
  m3->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
  m3->GetLineAt(0)->EndCondition().SetOp(CsmOpNever);
  m3->GetLineAt(0)->Outputs().AddTarget(tx)->Value().SetText(u"|hello");
  Run();
  Step(10);
  // The counter has no value yet: its send is the (empty) text.
  EXPECT_EQ(board.radio, (std::vector<std::string>{"number 42", "string ", "string hello"}));
  board.radio.clear();
  Step(50);  // the same texts again within 200 ms are not sent
  EXPECT_TRUE(board.radio.empty());
  // Run time is now 260, which is 250 ms after the first sends at 10. The sentences have not
  // ended, so their outputs are sent again, in the order of the modules.
  Step(200);
  EXPECT_EQ(board.radio, (std::vector<std::string>{"number 42", "string ", "string hello"}));
}

TEST_F(ImageRunnerBoard, BecomesEqualHoldsOnceAfterTheOnDelay) {
  auto* level = p.Add<CsdLevel>(CsoTypeLevel, 19);
  level->SetDelayLength(200);
  level->SetPin(0, u"P0", 1);
  board.inputs.pinValues[0] = 0;
  Run();
  // Raw 512 reads as 50.0 percent.
  uint8_t condition[8] = {2, 0, 20, 255, 0, 0, 0, 0};
  const float operand = 50.0f;
  // The last four bytes of the condition hold the operand as the bits of a float; memcpy puts them
  // there without an unaligned or mistyped access.
  std::memcpy(condition + 4, &operand, 4);
  // Kept outside the loop, so what the test remembers about the last step lasts into the next one.
  // The level stays at 50 to the end, but becoming equal counts once.
  CmbRunModule sentence;
  std::vector<uint32_t> holds;
  for (int32_t t = 0; t < 10; ++t) {
    // Set before the step at run time 300; with the on-delay of 200 the condition holds at 500.
    if (t == 2) board.inputs.pinValues[0] = 512;
    Step(100);
    if (CmbRunTestDevice(0, 20, condition, sentence)) holds.push_back(CmbRun().clock);
  }
  EXPECT_FLOAT_EQ(CmbImageRunner::DeviceValue(0), 50.0f);
  EXPECT_EQ(holds, (std::vector<uint32_t>{500}));
}

TEST_F(ImageRunnerBoard, ServoCode93WithAPortIsWrittenAsAnAngle) {
  auto* servo = p.Add<CsdServo>(CsoTypeServo, 76);
  servo->SetPin(2, u"P2", 1);
  servo->SetLowPulse(1000);
  servo->SetHighPulse(2000);
  CsmModule* m = p.Module(1);
  m->GetLineAt(0)->Outputs().AddTarget(servo)->Value() = CsdDeviceValue(1, 2, 450);  // 45 degrees
  m->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
  // The record has to be compiled before its code byte can be replaced, and the steps must come
  // after that.
  Run();
  // No device compiles to code 93; the output pass counts it with the servos.
  const_cast<uint8_t*>(CmbRunRecord(0))[14] = 93;
  Step(10);
  Step(10);
  ASSERT_FALSE(board.sent.empty());
  // The angle is spread over 180 degrees between the two pulses: 1000 + 1000 * 45 / 180 = 1250.
  EXPECT_EQ(board.sent.back().pinValues[2], 1250);
}

TEST_F(ImageRunnerBoard, ServoSwitchedOffAfterHoldingKeepsItsPulse) {
  auto* servo = p.Add<CsdServo>(CsoTypeServo, 76);
  servo->SetPin(2, u"P2", 1);
  servo->SetLowPulse(1000);
  servo->SetHighPulse(2000);
  CsmModule* m = p.Module(1);
  CsmLineOutput* turn = m->GetLineAt(0)->Outputs().AddTarget(servo);
  turn->Value() = CsdDeviceValue(1, 2, 900);  // 90 degrees, hold position
  m->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
  m->GetLineAt(0)->EndCondition().SetOp(CsmOpAlways);
  Run();
  Step(10);
  Step(10);  // ends: switched off
  Step(10);
  ASSERT_FALSE(board.sent.empty());
  EXPECT_EQ(CmbImageRunner::Device(0)->on, 0);
  // The device is off, but the pin keeps the pulse of 90 degrees, 1000 + 1000 * 90 / 180 = 1500,
  // instead of dropping to 0.
  EXPECT_EQ(board.sent.back().pinValues[2], 1500);
}
