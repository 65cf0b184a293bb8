// Output actions and operands, the queries over a whole sentence and its dialog bracket.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "scene/tests/internal_fakes.h"

namespace {

// Checks the values that output actions take and send, which objects operands and loggers accept,
// and how a whole sentence saves, copies and forgets its parts. The tests drive an action list or
// a CsmLine directly and read the result back from it or from the fake devices. RecordingOutput
// keeps each value passed to SetValue, in order, so a test can see both what a switching call sent
// and how many calls reached the device. Sentences get their kind through SetKind before objects
// are attached, as the kind decides which part takes the object.
class RecordingOutput final : public TestDevice {
 public:
  void SetValue(const CsdDeviceValue& value) override { values.push_back(value); }
  std::vector<CsdDeviceValue> values;
};

// Members are destroyed in reverse order, so the objects in owned_ go before the system and
// services they were made with. Lists and sentences local to a test body go earlier still, which
// keeps their raw device pointers valid.
class Sentence : public ::testing::Test {
 protected:
  template <class T>
  T* Make(int32_t type, int32_t kind) {
    // The raw pointer must be taken before the move, which leaves d empty. The fixture keeps
    // ownership, so tests must not delete what they get.
    auto d = MakeObject<T>(&system_, type, kind);
    T* raw = d.get();
    owned_.push_back(std::move(d));
    return raw;
  }
  InternalServices services_;
  CscSystem system_;
  std::vector<std::unique_ptr<CsoObject>> owned_;
};

TEST_F(Sentence, NewActionsTakeTheDefaultsOfTheirTarget) {
  auto* lamp = Make<TestDevice>(CsoTypeFlag, 7);
  auto* servo = Make<TestDevice>(CsoTypeServo, CsdKindPositionServo);
  auto* turner = Make<TestDevice>(CsoTypeServo, CsdKindRotationServo);
  auto* port = Make<TestDevice>(CsoTypeOutPort, 19);
  // With links at 3 the default pattern is 7, binary 111. The bare port keeps its initial links
  // and gets 0.
  port->links = 3;
  auto* bare = Make<TestDevice>(CsoTypeOutPort, 19);
  CsmLineOutputArray actions;
  const CsdDeviceValue& l = actions.AddTarget(lamp)->GetValue();
  EXPECT_EQ(l.GetSecondInt(), 100);
  EXPECT_EQ(l.GetFirstInt(), 2);
  EXPECT_EQ(l.GetNumberField(), 100.0);
  EXPECT_EQ(l.GetKinds(), 0x79u);
  EXPECT_EQ(actions.AddTarget(servo)->GetValue().GetSecondInt(), 1800);
  // Servo values run on a scale where the default is 1800, while the lamp's default is 100.
  const CsdDeviceValue& t = actions.AddTarget(turner)->GetValue();
  EXPECT_EQ(t.GetSecondInt(), 1800);
  EXPECT_EQ(t.GetFirstInt(), 3);
  EXPECT_EQ(actions.AddTarget(port)->GetValue().GetBits(), 7u);
  EXPECT_EQ(actions.AddTarget(bare)->GetValue().GetBits(), 0u);
  // Two ports are in the list by now, and the search returns the one added first.
  EXPECT_EQ(actions.FindPort()->GetTarget(), port);
}

TEST_F(Sentence, AddingATargetAgainResetsItsAction) {
  auto* motor = Make<TestDevice>(CsoTypeMotor, 5);
  CsmLineOutputArray actions;
  actions.AddTarget(motor)->SetPercent(30);
  // Adding a known target makes no second entry but puts its action back to the defaults, so the
  // 30 set above becomes 100 again. Code that wants to keep the settings must not add the target
  // twice.
  CsmLineOutput* again = actions.AddTarget(motor);
  EXPECT_EQ(actions.GetCount(), 1);
  EXPECT_EQ(again->GetValue().GetSecondInt(), 100);
}

TEST_F(Sentence, OnlyAnEmptyListTakesADroppedOutput) {
  auto* lamp = Make<TestDevice>(CsoTypeFlag, 7);
  auto* sign = Make<TestDevice>(CsoTypeSign, 9);
  auto* leftMotor = Make<TestDevice>(CsoTypeMotor, 39);
  auto* button = Make<TestDevice>(CsoTypeSwitch, 68);
  CsmLineOutputArray actions;
  // The order of these calls matters. The button and this kind of motor are refused while the list
  // is still empty, so the device itself is the cause; the sign is refused only after the lamp has
  // filled the list. AddTarget has no such limit, as other tests add several targets.
  EXPECT_FALSE(actions.AttachObject(button));
  EXPECT_FALSE(actions.AttachObject(leftMotor));
  EXPECT_TRUE(actions.AttachObject(lamp));
  EXPECT_FALSE(actions.AttachObject(sign));
  EXPECT_EQ(actions.GetCount(), 1);
}

TEST_F(Sentence, RemovingAnObjectDropsItsActionOrOnlyItsReference) {
  auto* lamp = Make<TestDevice>(CsoTypeFlag, 7);
  auto* motor = Make<TestDevice>(CsoTypeMotor, 5);
  auto* level = Make<TestDevice>(CsoTypeLevel, 3);
  CsmLineOutputArray actions;
  actions.AddTarget(lamp);
  actions.AddTarget(motor)->SetReference(level);
  EXPECT_TRUE(actions.AnyControlledBy(level));
  // The lamp is the target of an action, so its action goes with it. The level is only a reference
  // of the motor's action, so removing it clears the reference and leaves that action in place.
  actions.RemoveObject(lamp);
  EXPECT_EQ(actions.IndexOf(lamp), -1);
  actions.RemoveObject(level);
  ASSERT_EQ(actions.GetCount(), 1);
  EXPECT_EQ(actions.OutputAt(0)->GetTarget(), motor);
  EXPECT_FALSE(actions.AnyControlledBy(level));
}

TEST_F(Sentence, SwitchingAMotorOffKeepsItsDirection) {
  auto* motor = Make<RecordingOutput>(CsoTypeMotor, 5);
  CsmLineOutputArray actions;
  CsmLineOutput* action = actions.AddTarget(motor);
  action->SetDirection(3);
  action->SetPercent(60);
  actions.SwitchAllOn();
  actions.SwitchAllOff();
  // Exactly two values means that setting direction and percent sent nothing to the device; only
  // the two switching calls did. The check is fatal because the lines below index the vector.
  ASSERT_EQ(motor->values.size(), 2u);
  EXPECT_EQ(motor->values[0].GetState(), 1);
  EXPECT_EQ(motor->values[0].GetFirstInt(), 3);
  EXPECT_EQ(motor->values[0].GetSecondInt(), 60);
  EXPECT_EQ(motor->values[0].GetKinds(), 28u);
  EXPECT_EQ(motor->values[1].GetState(), 0);
  EXPECT_EQ(motor->values[1].GetFirstInt(), 3);
  EXPECT_EQ(motor->values[1].GetSecondInt(), 60);
}

TEST_F(Sentence, PlainOutputsAreSwitchedByTheirStateAlone) {
  auto* lamp = Make<RecordingOutput>(CsoTypeFlag, 7);
  CsmLineOutputArray actions;
  actions.AddTarget(lamp);
  actions.SwitchAllOn();
  // Sends nothing to a plain output: three calls are made, yet the lamp records two values.
  actions.ApplyAll();
  actions.SwitchAllOff();
  ASSERT_EQ(lamp->values.size(), 2u);
  // The kinds mask names the state alone, so the default numbers of the action are not marked as
  // part of the value.
  EXPECT_EQ(lamp->values[0].GetKinds(), static_cast<uint32_t>(CsdValueState));
  EXPECT_EQ(lamp->values[1].GetState(), 0);
}

TEST_F(Sentence, OperandsAcceptTheirKindOnly) {
  auto* timer = Make<CsdTimer>(CsoTypeTimer, 13);
  auto* counter = Make<CsdCounter>(CsoTypeCounter, 14);
  auto* variable = Make<CsdSetter>(CsoTypeSetter, 74);
  CsmLineValue forTimer(CsmOperandTimer);
  CsmLineValue forVariable(CsmOperandVariable);
  EXPECT_TRUE(forTimer.Accepts(timer));
  EXPECT_FALSE(forTimer.Accepts(counter));
  EXPECT_TRUE(forVariable.Accepts(variable));
  // A variable operand takes counters as well as setters, but not timers.
  EXPECT_TRUE(forVariable.Accepts(counter));
  EXPECT_FALSE(forVariable.Accepts(timer));
  // The two flags are given different values so that a mix-up between the saved copies would show.
  // Attaching captures both, and attaching the same timer again reports false.
  timer->SetShown(0);
  timer->SetShownWhileUsed(1);
  EXPECT_TRUE(forTimer.AttachObject(timer));
  EXPECT_EQ(forTimer.GetSavedShown(), 0);
  EXPECT_EQ(forTimer.GetSavedShownWhileUsed(), 1);
  EXPECT_FALSE(forTimer.AttachObject(timer));
}

TEST_F(Sentence, LoggerTakesItsLoggerFirstAndRecordsTheSecond) {
  auto* first = Make<CsdLogger>(CsoTypeLogger, 12);
  auto* second = Make<CsdLogger>(CsoTypeLogger, 12);
  CsmLine line;
  line.SetKind(CsmLineKindLogger, true);
  line.AttachObject(first);
  // The operand is already filled, so the second logger becomes the source to record.
  line.AttachObject(second);
  EXPECT_EQ(line.LoggerPart().m_operand.GetDevice(), first);
  EXPECT_EQ(line.LoggerPart().m_source, second);
}

TEST_F(Sentence, LoggerNeverRecordsItself) {
  auto* logger = Make<CsdLogger>(CsoTypeLogger, 12);
  CsmLine line;
  line.SetKind(CsmLineKindLogger, true);
  EXPECT_TRUE(line.AttachObject(logger));
  // The logger already serves as the operand, so offering it again is refused and the source stays
  // null.
  EXPECT_FALSE(line.AttachObject(logger));
  EXPECT_EQ(line.LoggerPart().m_source, nullptr);
}

TEST_F(Sentence, DialogBracketWritesBackOnlyWhenAsked) {
  auto* timer = Make<CsdTimer>(CsoTypeTimer, 13);
  CsmLine line;
  line.SetKind(CsmLineKindTimer, true);
  line.AttachObject(timer);
  line.SaveDeviceState();
  // The hold is counted on the music part even though this sentence is of the timer kind.
  EXPECT_EQ(line.MusicPart().m_held, 1);
  line.TimerPart().m_operand.SetSavedShown(0);
  // False discards the edited saved value, so the timer stays shown, but the hold is still
  // released. The second round passes true and the 0 reaches the timer.
  line.RestoreDeviceState(false);
  EXPECT_EQ(timer->GetShown(), 1);
  EXPECT_EQ(line.MusicPart().m_held, 0);
  line.SaveDeviceState();
  line.TimerPart().m_operand.SetSavedShown(0);
  line.RestoreDeviceState(true);
  EXPECT_EQ(timer->GetShown(), 0);
}

TEST_F(Sentence, RemovingAnObjectRebuildsTheTextOfSentencesThatUsedIt) {
  auto* lamp = Make<TestDevice>(CsoTypeFlag, 7);
  lamp->SetTitle(u"lamp");
  lamp->SetNamesakes(1);
  CsmLine line;
  line.SetKind(CsmLineKindSwitch, true);
  line.AttachObject(lamp);
  EXPECT_TRUE(line.GetText().Contains(u"the lamp"));
  EXPECT_TRUE(line.RefersTo(lamp));
  // No UpdateText call follows: removal rebuilds the text itself, and the placeholder takes the
  // place of the lamp.
  line.RemoveObject(lamp);
  EXPECT_FALSE(line.RefersTo(lamp));
  EXPECT_TRUE(line.GetText().Contains(u"output?"));
}

TEST_F(Sentence, CopyKeepsEveryPartButNotTheRunCount) {
  CsmLine a;
  a.SetKind(CsmLineKindPulse, true);
  a.PulsePart().SetOnTime(250);
  // The setter and repeat parts are not active in a pulse sentence. Filling them shows that a copy
  // carries over every part, so switching kinds later loses nothing.
  a.SetterPart().m_randomTo = 99;
  a.RepeatPart().m_linkFlags = 0x80000002u;
  CscSystem system;
  CsmWorkspace w(&system);
  a.Enter(w);
  CsmLine b;
  b.CopyFrom(a);
  EXPECT_EQ(b.GetKind(), CsmLineKindPulse);
  // The active pointer must lead to b's own part; a plain copy of the pointer would still lead
  // into a.
  EXPECT_EQ(b.GetActive(), &b.PulsePart());
  EXPECT_EQ(b.PulsePart().GetOnTime(), 250);
  EXPECT_EQ(b.SetterPart().m_randomTo, 99);
  EXPECT_EQ(b.RepeatPart().m_linkFlags, 0x80000002u);
  EXPECT_EQ(b.GetText(), a.GetText());
  EXPECT_EQ(b.GetEnteredCount(), 0);
}

TEST_F(Sentence, LinkFlagBitsCarryTheSetMark) {
  CsmLineRepeet repeat;
  repeat.m_linkFlags = 0;
  repeat.SetLinkCallTarget(true);
  EXPECT_EQ(repeat.m_linkFlags, 0x80000001u);
  // Clearing the flag leaves the top bit on, so 0x80000000 can be told apart from the 0 of flags
  // that were never set.
  repeat.SetLinkCallTarget(false);
  EXPECT_EQ(repeat.m_linkFlags, 0x80000000u);
  repeat.SetLinkResetTarget(true);
  EXPECT_TRUE(repeat.LinksResetTarget());
  EXPECT_FALSE(repeat.LinksCallTarget());
}

}  // namespace
