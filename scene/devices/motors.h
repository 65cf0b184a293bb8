/*
 * Declares drive outputs that hold two sets of figures: the current state with its sense or action
 * and its speed or position, and a pending set beside it. Queries such as IsOn and RunsForwards
 * read the current set, while the pending getters show what has been asked for. The on/off state
 * itself lives in CsdOutput, and the classes here add the rest. A device that is off still holds a
 * direction and a speed, so direction queries have to test the state as well. The servo also picks
 * its range and its pulse limits by its kind.
 */
#pragma once
// The driven outputs: motors (and the dimmable LED), the buggy that drives a left and a
// right motor, and the position and rotation servos. A drive value carries the on/off
// state, the sense or action, and the speed or position; it is committed at the next tick.
#include <cstdint>

#include "scene/devices/onoff_outputs.h"

// Senses of a motor and actions of a buggy.
enum CsdDriveCode : int32_t {
  // The codes are held and passed as plain int32_t, so the compiler does not stop a buggy action
  // from being given as a motor sense. A motor's direction queries know only 2 and 3; with any
  // other sense both of them answer false.
  CsdDriveStop = 0,
  CsdDriveStopped = 1,
  CsdDriveForwards = 2,
  CsdDriveBackwards = 3,
  CsdDriveSpinRight = 4,
  CsdDriveSpinLeft = 5,
  CsdDriveSteerRight = 6,
  CsdDriveSteerLeft = 7,
  CsdDriveReverseRight = 8,
  CsdDriveReverseLeft = 9,
};

// One driven output whose direction is kept apart from its speed: m_sense says which way, m_speed
// how fast. Code that changes one of them must not expect the other to follow, and neither says
// whether the motor is on.
class CsdMotor : public CsdOutput {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  // The range has no negative half because the direction is in m_sense. A rotation servo differs:
  // it reports -100 to 100.
  double GetMinimum() const override { return 0.0; }
  double GetMaximum() const override { return 100.0; }
  // CsdOutput starts m_state at 2, which is neither 1 nor 0. Until a state has been set, IsOn and
  // IsOff are both false, so "not on" must not be read as "off".
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  // The sense survives while the motor is off, so it proves nothing alone. With m_state 0 and
  // m_sense 2 this is false; with m_state 1 and the same sense it is true.
  bool RunsForwards() const override { return IsOn() && m_sense == CsdDriveForwards; }
  bool RunsBackwards() const override { return IsOn() && m_sense == CsdDriveBackwards; }
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  CsdDeviceValue& GetOnValue(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override;
  void ApplyAction(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;
  void CopyFrom(const CsdOutput& other) override;

  int32_t GetDrive(int32_t& sense, int32_t& speed) const;
  void SetSense(int32_t sense);
  void SetSpeed(int32_t speed);
  void SetPendingDrive(int32_t state, int32_t sense, int32_t speed);
  void SetPendingDriveIfChanged(int32_t state, int32_t sense, int32_t speed);

  int32_t GetSense() const { return m_sense; }
  int32_t GetSpeed() const { return m_speed; }
  int32_t GetPendingSense() const { return m_pendingSense; }
  int32_t GetPendingSpeed() const { return m_pendingSpeed; }
  int32_t GetReversePulse() const { return m_reversePulse; }
  int32_t GetForwardPulse() const { return m_forwardPulse; }
  // Both widths are stored as given, with the reverse one first. By default reverse (2000) is the
  // larger, so code that uses the pair must not assume an ascending order.
  void SetPulses(int32_t reverse, int32_t forward) {
    m_reversePulse = reverse;
    m_forwardPulse = forward;
  }

 private:
  // The current and pending pairs start out equal, so a new motor has no difference between what
  // it does and what it was asked to do.
  int32_t m_sense = CsdDriveForwards;
  int32_t m_speed = 100;
  int32_t m_pendingSense = CsdDriveForwards;
  int32_t m_pendingSpeed = 100;
  int32_t m_reversePulse = 2000;
  int32_t m_forwardPulse = 1000;
};

// Drives two linked motors through one action and one speed. The action covers both motors at
// once, so a turn is a single code here and not two separate senses.
class CsdBuggy : public CsdOutput {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  // The count is fixed at two even when a motor is missing. A caller that walks the links must
  // therefore be ready for an entry without a target.
  int32_t GetLinkCount() const override { return 2; }
  bool GetLink(int32_t n, CsmLink& link) const override;
  CsoObject* GetLinkTarget(int32_t n) const override;
  int32_t GetLinkFlags(int32_t n) const override { return 0; }
  int32_t FindLink(const CsoObject* object) const override;
  double GetMinimum() const override { return 0.0; }
  double GetMaximum() const override { return 100.0; }
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  bool RunsForwards() const override { return Doing(CsdDriveForwards); }
  bool RunsBackwards() const override { return Doing(CsdDriveBackwards); }
  bool SpinsRight() const override { return Doing(CsdDriveSpinRight); }
  bool SpinsLeft() const override { return Doing(CsdDriveSpinLeft); }
  bool SteersRight() const override { return Doing(CsdDriveSteerRight); }
  bool SteersLeft() const override { return Doing(CsdDriveSteerLeft); }
  bool ReversesRight() const override { return Doing(CsdDriveReverseRight); }
  bool ReversesLeft() const override { return Doing(CsdDriveReverseLeft); }
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  CsdDeviceValue& GetOnValue(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override;
  void ApplyAction(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;
  void CopyFrom(const CsdOutput& other) override;

  int32_t GetDrive(int32_t& action, int32_t& speed) const;
  void SetAction(int32_t action);
  void SetSpeed(int32_t speed);
  void Drive(int32_t state, int32_t action, int32_t speed);
  void DriveIfChanged(int32_t state, int32_t action, int32_t speed);

  // Object-array entry 0 is the left motor, entry 1 the right; null when missing.
  CsoObject* GetMotor(int32_t n) const;
  int32_t GetAction() const { return m_action; }
  int32_t GetSpeed() const { return m_speed; }
  int32_t GetPendingAction() const { return m_pendingAction; }
  int32_t GetPendingSpeed() const { return m_pendingSpeed; }

 private:
  // Shared by the eight direction queries, so that at most one of them is true at a time. With
  // m_state 1 and m_action 4 only SpinsRight holds; with m_state 0 none does, although m_action
  // still reads 4.
  bool Doing(int32_t action) const { return IsOn() && m_action == action; }

  int32_t m_action = CsdDriveForwards;
  int32_t m_speed = 100;
  int32_t m_pendingAction = CsdDriveForwards;
  int32_t m_pendingSpeed = 100;
};

// One class serves both servo kinds, and IsPositionServo decides at each call which set of limits
// applies. Any kind other than CsdKindPositionServo is treated as a rotation servo.
class CsdServo : public CsdOutput {
 public:
  // A raw position, not a displayed one: 900 lies outside both ranges that GetMinimum and
  // GetMaximum report. Display converts from the raw scale to the shown one.
  static constexpr int32_t kMiddle = 900;


  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  // These limits are in displayed units: 0 to 180 for a position servo, -100 to 100 for a rotation
  // servo. They must not be used to clamp m_position, which is raw.
  double GetMinimum() const override { return IsPositionServo() ? 0.0 : -100.0; }
  double GetMaximum() const override { return IsPositionServo() ? 180.0 : 100.0; }
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  bool RunsForwards() const override;
  bool RunsBackwards() const override;
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  CsdDeviceValue& GetOnValue(CsdDeviceValue& value) const override;
  void SetValue(const CsdDeviceValue& value) override;
  void ApplyAction(const CsdDeviceValue& value) override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;
  void CopyFrom(const CsdOutput& other) override;

  bool IsPositionServo() const { return GetKind() == CsdKindPositionServo; }
  void SetKind(int32_t kind);
  int32_t GetDrive(int32_t& sense, int32_t& position) const;
  void SetPosition(int32_t position);
  void SetSense(int32_t sense);
  void SetPendingDrive(int32_t state, int32_t sense, int32_t position);
  void SetPendingDriveIfChanged(int32_t state, int32_t sense, int32_t position);
  double GetDisplayValue() const;

  // Each kind has its own pulse pair, so the answer changes with the kind even if nobody sets a
  // pulse.
  int32_t GetLowPulse() const { return IsPositionServo() ? m_positionLow : m_rotationLow; }
  int32_t GetHighPulse() const { return IsPositionServo() ? m_positionHigh : m_rotationHigh; }
  // The conditional yields the member itself, so the assignment lands in the pair of the present
  // kind. On a position servo, SetLowPulse(700) changes m_positionLow and leaves m_rotationLow at
  // 2000. The kind must therefore be right before the pulses are set.
  void SetLowPulse(int32_t us) { (IsPositionServo() ? m_positionLow : m_rotationLow) = us; }
  void SetHighPulse(int32_t us) { (IsPositionServo() ? m_positionHigh : m_rotationHigh) = us; }
  int32_t GetMoveTime() const { return m_moveTime; }
  void SetMoveTime(int32_t ms) { m_moveTime = ms; }
  int32_t GetPosition() const { return m_position; }
  int32_t GetSense() const { return m_sense; }
  int32_t GetPendingPosition() const { return m_pendingPosition; }
  int32_t GetPendingSense() const { return m_pendingSense; }
  bool HasMoved() const { return m_moved != 0; }
  bool IsDriveSet() const { return m_driveSet != 0; }

 private:
  void ResetDrive();
  // The displayed position (angle or speed) of a raw position.
  double Display(double raw) const { return CsdValueScale::ToDisplay(GetKind(), raw); }
  // The figure the four comparisons use; false when there is none to compare.
  bool CompareFigure(const CsdDeviceValue& operand, double& figure, double& other,
                     bool& unmoved) const;

  int32_t m_positionLow = 600;
  int32_t m_positionHigh = 2250;
  // For rotation the low pulse starts above the high one (2000 against 1000), the reverse of the
  // position pair. Arithmetic on high minus low must cope with a negative span.
  int32_t m_rotationLow = 2000;
  int32_t m_rotationHigh = 1000;
  int32_t m_moveTime = 600;
  // Position and sense start the same in the current and the pending set, both at the middle.
  int32_t m_position = kMiddle;
  int32_t m_sense = CsdDriveForwards;
  int32_t m_pendingPosition = kMiddle;
  int32_t m_pendingSense = CsdDriveForwards;
  // Used as a flag: HasMoved takes any value but 0 as true.
  uint8_t m_moved = 0;
  uint8_t m_driveSet = 0;
};
