/*
 * Implements a motor, a two-motor buggy and a servo, which share one scheme: a drive request is
 * written to pending fields, and the next OnTick copies it to the current fields and clears the
 * pending flag. Setters mark the object changed only when a field really differs. The buggy also
 * passes a request on to its two motors straight away, translated into a state, direction and
 * speed for each, and they commit it in their own ticks. Values travel as a state, a direction or
 * action code, and a speed or position, in that order.
 */
#include "scene/devices/motors.h"

#include "scene/devices/io_device_classes.h"
#include "scene/devices/switch_inputs.h"
#include "scene/objects/object_links.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"

namespace {

// Serves both directions, so one list of calls fixes the same field order for storing and loading.
void PassI32(CxxArchive& archive, int32_t& field) {
  if (archive.IsStoring())
    CsoPutI32(archive, field);
  else
    field = CsoGetI32(archive);
}

// A word archived as its low 16 bits and read back zero-extended.
void PassU16(CxxArchive& archive, int32_t& field) {
  // The sign is lost on the way: -1 is stored as 65535 and comes back as 65535.
  if (archive.IsStoring())
    CsoPutU16(archive, static_cast<uint16_t>(field));
  else
    field = CsoGetU16(archive);
}

void StoreIfDifferent(CsoObject& object, int32_t& field, int32_t value) {
  // Leaving early on an equal value keeps the object from being marked changed on ticks that alter
  // nothing.
  if (field == value) return;
  field = value;
  object.SetChanged();
}

// The number of a drive value compared with the speed (0 when not on).
bool NumberCompare(double figure, const CsdDeviceValue& operand,
                   bool (CsdDeviceValue::*how)(const CsdDeviceValue&) const) {
  double number = 0.0;
  // An operand without a number makes the comparison false, and that includes not-equal.
  if (!operand.GetNumber(number) || CsdIsNoValue(number)) return false;
  // The comparison is passed in as a member pointer, so the missing-number rule above is shared by
  // all four operators.
  return (CsdDeviceValue(figure).*how)(CsdDeviceValue(number));
}

// A speed signed by the direction: backwards codes give its negative, stop codes 0.
double SignedSpeed(bool on, int32_t code, int32_t speed, bool backwards) {
  if (!on) return 0.0;
  // A stop code gives 0 even while the state is on and a speed is still stored.
  if (code == CsdDriveStop || code == CsdDriveStopped) return 0.0;
  // The caller decides what counts as backwards, since the buggy has several such codes. Speed 60
  // gives -60 when backwards.
  return backwards ? -static_cast<double>(speed) : static_cast<double>(speed);
}

}  // namespace

// CsdMotor

void CsdMotor::Serialize(CxxArchive& archive) {
  CsdOutput::Serialize(archive);
  PassU16(archive, m_sense);
  PassI32(archive, m_speed);
  PassU16(archive, m_pendingSense);
  PassI32(archive, m_pendingSpeed);
  // When storing, the newest layout is assumed so that the pulse fields are written; when loading,
  // the document's own number decides.
  const uint32_t schema = archive.IsStoring() ? 143 : CsoArchiveSchema(archive);
  if (schema >= 142) {
    PassI32(archive, m_reversePulse);
    PassI32(archive, m_forwardPulse);
    return;
  }
  if (schema >= 125 && schema <= 131) {
    // These documents stored two object references here that nothing uses any more.
    CsoReadAnyObject(archive);
    // Both reads are needed although the results are dropped: they move the archive past the old
    // references to whatever follows.
    CsoReadAnyObject(archive);
  }
  // Documents below 142 hold no pulses and get these defaults. Number 130 skips two objects first,
  // number 135 comes straight here.
  m_reversePulse = 2000;
  m_forwardPulse = 1000;
}

CsoObject* CsdMotor::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

CSD_DEVICE_VISUALS(CsdMotor, "CsvMotor")

void CsdMotor::OnRunStart() {
  SetState(0);
  // State and direction go back to off and forwards, but the speed is kept from one run to the
  // next.
  SetSense(CsdDriveForwards);
  CsdDevice::OnRunStart();
}

void CsdMotor::OnRunStop() {
  SetState(0);
  SetSense(CsdDriveForwards);
  CsdDevice::OnRunStop();
}

void CsdMotor::OnTick() {
  // A request wins over the delay: UpdateDelay runs only on ticks without a pending drive.
  if (GetPending()) {
    SetState(m_pendingState);
    SetSense(m_pendingSense);
    SetSpeed(m_pendingSpeed);
    // Cleared after the three fields are taken over, so the same request is not applied again on
    // the next tick.
    SetPending(0);
  } else {
    UpdateDelay();
  }
  CsdDevice::OnTick();
}

bool CsdMotor::IsGreater(const CsdDeviceValue& operand) const {
  // Compares the speed without its direction: 60 backwards counts as 60 here, although
  // GetReferenceValue gives -60. A motor that is off counts as 0.
  return NumberCompare(IsOn() ? m_speed : 0, operand, &CsdDeviceValue::IsGreaterThan);
}
bool CsdMotor::IsLess(const CsdDeviceValue& operand) const {
  return NumberCompare(IsOn() ? m_speed : 0, operand, &CsdDeviceValue::IsLessThan);
}
bool CsdMotor::IsEqual(const CsdDeviceValue& operand) const {
  return NumberCompare(IsOn() ? m_speed : 0, operand, &CsdDeviceValue::IsEqualTo);
}
bool CsdMotor::IsNotEqual(const CsdDeviceValue& operand) const {
  return NumberCompare(IsOn() ? m_speed : 0, operand, &CsdDeviceValue::IsNotEqualTo);
}

void CsdMotor::GetValueTemplate(CsdDeviceValue& value) const {
  // Adds to the kinds already set in the value instead of replacing them.
  value.SetKinds(value.GetKinds() | CsdValueState | CsdValueFirstInt | CsdValueSecondInt);
}

void CsdMotor::GetValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue(m_state, m_sense, m_speed);
}

CsdDeviceValue& CsdMotor::GetOnValue(CsdDeviceValue& value) const {
  // The state is forced to 1 while direction and speed are the current ones, so this describes the
  // motor as it would be when on.
  value = CsdDeviceValue(1, m_sense, m_speed);
  return value;
}

void CsdMotor::SetValue(const CsdDeviceValue& value) {
  // The first integer is the direction and the second the speed; GetValue packs them in the same
  // order.
  SetPendingDrive(value.GetState(), value.GetFirstInt(), value.GetSecondInt());
}

void CsdMotor::ApplyAction(const CsdDeviceValue& value) {
  // Repeating the present drive is dropped here and raises no pending flag; SetValue would raise
  // it regardless.
  if (value.GetState() == m_state && value.GetFirstInt() == m_sense &&
      value.GetSecondInt() == m_speed)
    return;
  SetValue(value);
}

void CsdMotor::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatSecondInt(out, this);
}

bool CsdMotor::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.SetServoFromText(text, this);
  return true;
}

CsdDeviceValue& CsdMotor::GetReferenceValue(CsdDeviceValue& value) const {
  value.SetNumber(SignedSpeed(IsOn(), m_sense, m_speed, m_sense == CsdDriveBackwards));
  return value;
}

void CsdMotor::CopyFrom(const CsdOutput& other) {
  CsdOutput::CopyFrom(other);
  // Another kind of output passes only its common part and the visual settings; the motor fields
  // then stay as they are.
  if (const auto* from = dynamic_cast<const CsdMotor*>(&other)) {
    m_sense = from->m_sense;
    m_speed = from->m_speed;
    m_pendingSense = from->m_pendingSense;
    m_pendingSpeed = from->m_pendingSpeed;
    m_reversePulse = from->m_reversePulse;
    m_forwardPulse = from->m_forwardPulse;
  }
  CsdCopyVisualSettings(*this, other);
}

int32_t CsdMotor::GetDrive(int32_t& sense, int32_t& speed) const {
  // While a request is waiting, callers see that request and not the drive still in force, so the
  // answer can run ahead of m_state by up to a tick.
  if (GetPending()) {
    sense = m_pendingSense;
    speed = m_pendingSpeed;
    return m_pendingState;
  }
  sense = m_sense;
  speed = m_speed;
  return m_state;
}

void CsdMotor::SetSense(int32_t sense) {
  StoreIfDifferent(*this, m_sense, sense);
}

void CsdMotor::SetSpeed(int32_t speed) {
  StoreIfDifferent(*this, m_speed, speed);
}

void CsdMotor::SetPendingDrive(int32_t state, int32_t sense, int32_t speed) {
  m_pendingState = state;
  m_pendingSense = sense;
  m_pendingSpeed = speed;
  // Raised after all three fields are filled, so the flag stands for a complete request.
  SetPending(1);
}

void CsdMotor::SetPendingDriveIfChanged(int32_t state, int32_t sense, int32_t speed) {
  // Compared with the current drive, not with a pending one.
  if (state == m_state && sense == m_sense && speed == m_speed) return;
  SetPendingDrive(state, sense, speed);
}

// CsdBuggy

void CsdBuggy::Serialize(CxxArchive& archive) {
  // Buggies came in with version 109; older documents hold nothing for one.
  if (!archive.IsStoring() && CsoArchiveSchema(archive) < 109) return;
  // When loading, this is reached only from schema 109 on; older documents leave the fields at
  // their present values because there is nothing to read.
  CsdOutput::Serialize(archive);
  PassU16(archive, m_action);
  PassI32(archive, m_speed);
  PassU16(archive, m_pendingAction);
  PassI32(archive, m_pendingSpeed);
}

CsoObject* CsdBuggy::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

CSD_DEVICE_VISUAL(CsdBuggy, Scene, "CsvBuggy")
CSD_DEVICE_VISUAL(CsdBuggy, System, "CsvBuggy")

void CsdBuggy::OnRunStart() {
  SetState(0);
  // Resets the buggy's own fields only; the motors are not driven from here and reset themselves
  // in their own run start.
  SetAction(CsdDriveForwards);
  CsdDevice::OnRunStart();
}

void CsdBuggy::OnRunStop() {
  SetState(0);
  SetAction(CsdDriveForwards);
  CsdDevice::OnRunStop();
}

// Commits only the buggy's own drive. The motors received theirs in Drive and commit it when they
// tick.
void CsdBuggy::OnTick() {
  if (GetPending()) {
    SetState(m_pendingState);
    SetAction(m_pendingAction);
    SetSpeed(m_pendingSpeed);
    SetPending(0);
  } else {
    UpdateDelay();
  }
  CsdDevice::OnTick();
}

CsoObject* CsdBuggy::GetMotor(int32_t n) const {
  // References may hold fewer than two entries, so a missing motor comes back as null.
  if (n < 0 || n >= References().GetSize()) return nullptr;
  return References().GetAt(n);
}

bool CsdBuggy::GetLink(int32_t n, CsmLink& link) const {
  // There are exactly two links, 0 for the left motor and 1 for the right, as Drive uses them.
  if (n != 0 && n != 1) return false;
  // The target may be null when the reference is absent; the result is still true for links 0 and
  // 1.
  link.SetTarget(GetMotor(n));
  link.SetFirst(1);
  link.SetSecond(1);
  link.SetThird(0);
  return true;
}

CsoObject* CsdBuggy::GetLinkTarget(int32_t n) const {
  return (n == 0 || n == 1) ? GetMotor(n) : nullptr;
}

int32_t CsdBuggy::FindLink(const CsoObject* object) const {
  // The right motor is tested first, so a motor that fills both places is reported as link 1.
  if (object == GetMotor(1)) return 1;
  if (object == GetMotor(0)) return 0;
  return -1;
}

bool CsdBuggy::IsGreater(const CsdDeviceValue& operand) const {
  // As with the motor, the direction plays no part: only the speed, or 0 when off, is compared.
  return NumberCompare(IsOn() ? m_speed : 0, operand, &CsdDeviceValue::IsGreaterThan);
}
bool CsdBuggy::IsLess(const CsdDeviceValue& operand) const {
  return NumberCompare(IsOn() ? m_speed : 0, operand, &CsdDeviceValue::IsLessThan);
}
bool CsdBuggy::IsEqual(const CsdDeviceValue& operand) const {
  return NumberCompare(IsOn() ? m_speed : 0, operand, &CsdDeviceValue::IsEqualTo);
}
bool CsdBuggy::IsNotEqual(const CsdDeviceValue& operand) const {
  return NumberCompare(IsOn() ? m_speed : 0, operand, &CsdDeviceValue::IsNotEqualTo);
}

void CsdBuggy::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetKinds(value.GetKinds() | CsdValueState | CsdValueFirstInt | CsdValueSecondInt);
}

void CsdBuggy::GetValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue(m_state, m_action, m_speed);
}

CsdDeviceValue& CsdBuggy::GetOnValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue(1, m_action, m_speed);
  return value;
}

void CsdBuggy::SetValue(const CsdDeviceValue& value) {
  // Goes through Drive, so setting a value also reaches both motors and not just the buggy's
  // pending fields.
  Drive(value.GetState(), value.GetFirstInt(), value.GetSecondInt());
}

void CsdBuggy::ApplyAction(const CsdDeviceValue& value) {
  DriveIfChanged(value.GetState(), value.GetFirstInt(), value.GetSecondInt());
}

void CsdBuggy::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatSecondInt(out, this);
}

bool CsdBuggy::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.SetServoFromText(text, this);
  return true;
}

CsdDeviceValue& CsdBuggy::GetReferenceValue(CsdDeviceValue& value) const {
  // Three codes count as backwards. Spinning does not, since one wheel still runs forwards, so its
  // speed stays positive.
  const bool backwards = m_action == CsdDriveBackwards || m_action == CsdDriveReverseRight ||
                         m_action == CsdDriveReverseLeft;
  value.SetNumber(SignedSpeed(IsOn(), m_action, m_speed, backwards));
  return value;
}

void CsdBuggy::CopyFrom(const CsdOutput& other) {
  CsdOutput::CopyFrom(other);
  // Only the drive figures are taken over here; the motor references are not among the fields
  // copied in this block.
  if (const auto* from = dynamic_cast<const CsdBuggy*>(&other)) {
    m_action = from->m_action;
    m_speed = from->m_speed;
    m_pendingAction = from->m_pendingAction;
    m_pendingSpeed = from->m_pendingSpeed;
  }
  CsdCopyVisualSettings(*this, other);
}

int32_t CsdBuggy::GetDrive(int32_t& action, int32_t& speed) const {
  // Gives the waiting request if there is one, otherwise the drive in force.
  if (GetPending()) {
    action = m_pendingAction;
    speed = m_pendingSpeed;
    return m_pendingState;
  }
  action = m_action;
  speed = m_speed;
  return m_state;
}

void CsdBuggy::SetAction(int32_t action) {
  StoreIfDifferent(*this, m_action, action);
}

void CsdBuggy::SetSpeed(int32_t speed) {
  StoreIfDifferent(*this, m_speed, speed);
}

// Records the request for the buggy and hands the matching part to the motors at once. Both keep
// it pending until their next tick.
void CsdBuggy::Drive(int32_t state, int32_t action, int32_t speed) {
  m_pendingState = state;
  m_pendingAction = action;
  m_pendingSpeed = speed;
  SetPending(1);

  // A missing reference or one that is not a motor becomes null here, and the drive helper then
  // skips that side.
  auto* left = dynamic_cast<CsdMotor*>(GetMotor(0));
  auto* right = dynamic_cast<CsdMotor*>(GetMotor(1));
  // Whole-number halving for the inner wheel: 80 gives 40 and 75 gives 37.
  const int32_t half = speed / 2;
  auto drive = [](CsdMotor* motor, int32_t s, int32_t sense, int32_t v) {
    if (motor) motor->SetPendingDrive(s, sense, v);
  };
  switch (action) {
    case CsdDriveStop:
    case CsdDriveStopped:
      // State 0 is passed whatever state was asked for, so a stop action turns both motors off
      // even when it comes with state 1.
      drive(left, 0, CsdDriveForwards, speed);
      drive(right, 0, CsdDriveForwards, speed);
      break;
    case CsdDriveForwards:
      drive(left, state, CsdDriveForwards, speed);
      drive(right, state, CsdDriveForwards, speed);
      break;
    case CsdDriveBackwards:
      drive(left, state, CsdDriveBackwards, speed);
      drive(right, state, CsdDriveBackwards, speed);
      break;
    case CsdDriveSpinRight:
      // The wheels turn against each other at full speed: left forwards and right backwards turns
      // the buggy to the right.
      drive(left, state, CsdDriveForwards, speed);
      drive(right, state, CsdDriveBackwards, speed);
      break;
    case CsdDriveSpinLeft:
      drive(left, state, CsdDriveBackwards, speed);
      drive(right, state, CsdDriveForwards, speed);
      break;
    case CsdDriveSteerRight:
      // The outer wheel keeps the speed and the inner one gets half: at 80 the left runs at 80 and
      // the right at 40.
      drive(left, state, CsdDriveForwards, speed);
      drive(right, state, CsdDriveForwards, half);
      break;
    case CsdDriveSteerLeft:
      drive(left, state, CsdDriveForwards, half);
      drive(right, state, CsdDriveForwards, speed);
      break;
    case CsdDriveReverseRight:
      // The same split as steering right, but with both wheels backwards.
      drive(left, state, CsdDriveBackwards, speed);
      drive(right, state, CsdDriveBackwards, half);
      break;
    case CsdDriveReverseLeft:
      drive(left, state, CsdDriveBackwards, half);
      drive(right, state, CsdDriveBackwards, speed);
      break;
    default:
      // An unknown action leaves both motors alone; the buggy's own pending drive has already been
      // set above.
      break;
  }
}

void CsdBuggy::DriveIfChanged(int32_t state, int32_t action, int32_t speed) {
  // Checks the buggy's own current drive only, so when nothing differs the motors are not sent a
  // request either.
  if (state == m_state && action == m_action && speed == m_speed) return;
  Drive(state, action, speed);
}

// CsdServo

void CsdServo::Serialize(CxxArchive& archive) {
  CsdOutput::Serialize(archive);
  PassI32(archive, m_positionLow);
  PassI32(archive, m_positionHigh);
  PassI32(archive, m_rotationLow);
  PassI32(archive, m_rotationHigh);
  PassI32(archive, m_moveTime);
  PassI32(archive, m_position);
  PassI32(archive, m_pendingPosition);
  // The directions were added to the layout at 141; older documents get forwards for both.
  if (archive.IsStoring() || CsoArchiveSchema(archive) >= 141) {
    PassU16(archive, m_sense);
    PassU16(archive, m_pendingSense);
  } else {
    m_sense = CsdDriveForwards;
    m_pendingSense = CsdDriveForwards;
  }
  // These two flags are not archived, so a loaded servo counts as not yet moved.
  if (!archive.IsStoring()) {
    m_moved = 0;
    m_driveSet = 0;
  }
}

CsoObject* CsdServo::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

CSD_DEVICE_VISUALS(CsdServo, "CsvServo")

void CsdServo::ResetDrive() {
  // Current and pending position are both set, so neither keeps a position from an earlier run.
  m_position = kMiddle;
  m_pendingPosition = kMiddle;
  // The reset direction of a servo is backwards, unlike that of the motor and the buggy.
  m_sense = CsdDriveBackwards;
  m_pendingSense = CsdDriveBackwards;
  m_moved = 0;
  m_driveSet = 0;
  SetState(0);
}

void CsdServo::OnRunStart() {
  ResetDrive();
  CsdDevice::OnRunStart();
}

void CsdServo::OnRunStop() {
  ResetDrive();
  CsdDevice::OnRunStop();
}

void CsdServo::OnTick() {
  if (GetPending()) {
    // Any committed request counts as a move, even one to the middle; from then on a position
    // servo has a known position although it may be off.
    m_moved = 1;
    SetState(m_pendingState);
    SetPosition(m_pendingPosition);
    SetSense(m_pendingSense);
    SetPending(0);
  } else {
    UpdateDelay();
  }
  CsdDevice::OnTick();
}

// Shared first step of the four comparisons. On false, figure and other may be unset, so callers
// must test the result before reading them.
bool CsdServo::CompareFigure(const CsdDeviceValue& operand, double& figure, double& other,
                             bool& unmoved) const {
  double number = 0.0;
  if (!operand.GetNumber(number) || CsdIsNoValue(number)) return false;
  // The operand is converted in the same way as the position, so both sides are compared as
  // displayed figures.
  other = Display(number);
  if (CsdIsNoValue(other)) return false;
  // A position servo that is off and has not been driven since the reset has no position worth
  // comparing.
  unmoved = IsPositionServo() && !IsOn() && !m_moved;
  // A servo that is not a position servo stands still when off and counts as 0; a position servo
  // keeps its last position.
  if (!IsPositionServo() && !IsOn())
    figure = 0.0;
  else
    figure = Display(m_position);
  return true;
}

bool CsdServo::IsGreater(const CsdDeviceValue& operand) const {
  double figure, other;
  bool unmoved = false;
  // The order of the terms matters: figure and other are read only after CompareFigure has
  // returned true.
  return CompareFigure(operand, figure, other, unmoved) && !unmoved && figure > other;
}

bool CsdServo::IsLess(const CsdDeviceValue& operand) const {
  double figure, other;
  bool unmoved = false;
  return CompareFigure(operand, figure, other, unmoved) && !unmoved && figure < other;
}

bool CsdServo::IsEqual(const CsdDeviceValue& operand) const {
  double figure, other;
  bool unmoved = false;
  return CompareFigure(operand, figure, other, unmoved) && !unmoved && figure == other;
}

bool CsdServo::IsNotEqual(const CsdDeviceValue& operand) const {
  double figure, other;
  bool unmoved = false;
  // Not the plain opposite of IsEqual: with no number in the operand both are false.
  if (!CompareFigure(operand, figure, other, unmoved)) return false;
  // A servo with no known position differs from any number, so unmoved alone gives true.
  return unmoved || figure != other;
}

bool CsdServo::RunsForwards() const {
  // A position servo always counts as forwards. For the other kind the displayed sign decides, and
  // a figure of 0 is neither forwards nor backwards.
  return IsPositionServo() || Display(m_position) > 0;
}

bool CsdServo::RunsBackwards() const {
  return !IsPositionServo() && Display(m_position) < 0;
}

void CsdServo::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetKinds(value.GetKinds() | CsdValueState | CsdValueFirstInt | CsdValueSecondInt);
}

void CsdServo::GetValue(CsdDeviceValue& value) const {
  // The second integer is the stored position, not the displayed figure that GetReferenceValue
  // gives.
  value = CsdDeviceValue(m_state, m_sense, m_position);
}

CsdDeviceValue& CsdServo::GetOnValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue(1, m_sense, m_position);
  return value;
}

void CsdServo::SetValue(const CsdDeviceValue& value) {
  SetPendingDrive(value.GetState(), value.GetFirstInt(), value.GetSecondInt());
}

void CsdServo::ApplyAction(const CsdDeviceValue& value) {
  // Requests equal to the current drive end here, so they do not set m_moved on the next tick.
  if (value.GetState() == m_state && value.GetSecondInt() == m_position &&
      value.GetFirstInt() == m_sense)
    return;
  SetValue(value);
}

void CsdServo::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatSecondInt(out, this);
}

bool CsdServo::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.SetServoFromText(text, this);
  return true;
}

CsdDeviceValue& CsdServo::GetReferenceValue(CsdDeviceValue& value) const {
  value.SetNumber(GetDisplayValue());
  return value;
}

double CsdServo::GetDisplayValue() const {
  // Once moved, a position servo keeps showing its position when off, since it stays where it was
  // put.
  if (IsOn() || (IsPositionServo() && m_moved)) return Display(m_position);
  // Before the first move there is no position to show, so the result is no value and not 0.
  if (IsPositionServo()) return CsdNoValue;
  return 0.0;
}

void CsdServo::CopyFrom(const CsdOutput& other) {
  CsdOutput::CopyFrom(other);
  if (const auto* from = dynamic_cast<const CsdServo*>(&other)) {
    m_positionLow = from->m_positionLow;
    m_positionHigh = from->m_positionHigh;
    m_rotationLow = from->m_rotationLow;
    m_rotationHigh = from->m_rotationHigh;
    m_moveTime = from->m_moveTime;
    m_position = from->m_position;
    m_pendingPosition = from->m_pendingPosition;
    // The copy takes over the moved flag too; without it a copied position servo that is off would
    // show no value.
    m_moved = from->m_moved;
    m_driveSet = from->m_driveSet;
    m_sense = from->m_sense;
    m_pendingSense = from->m_pendingSense;
  }
  CsdCopyVisualSettings(*this, other);
}

void CsdServo::SetKind(int32_t kind) {
  auto* scene = dynamic_cast<CsvDevice*>(GetSceneVisual());
  // Asked before SetCodes, because the answer must concern the old kind; afterwards the pictures
  // would be judged against the new one.
  const bool current = scene && scene->HasCurrentPictures();
  SetCodes(GetObjectType(), kind);
  if (auto* connect = dynamic_cast<CsvDevice*>(GetConnectVisual())) connect->ReloadPictures();
  if (auto* system = dynamic_cast<CsvDevice*>(GetSystemVisual())) system->ReloadPictures();
  // The scene visual reloads only if its pictures were current before the change; the other two
  // visuals reload whenever they exist.
  if (scene && current) scene->ReloadPictures();
}

int32_t CsdServo::GetDrive(int32_t& sense, int32_t& position) const {
  // A waiting request takes precedence over the position in force, as with the motor.
  if (GetPending()) {
    sense = m_pendingSense;
    position = m_pendingPosition;
    return m_pendingState;
  }
  sense = m_sense;
  position = m_position;
  return m_state;
}

void CsdServo::SetPosition(int32_t position) {
  StoreIfDifferent(*this, m_position, position);
}

void CsdServo::SetSense(int32_t sense) {
  StoreIfDifferent(*this, m_sense, sense);
}

void CsdServo::SetPendingDrive(int32_t state, int32_t sense, int32_t position) {
  m_pendingState = state;
  m_pendingSense = sense;
  m_pendingPosition = position;
  // Set with a request and cleared by ResetDrive and by loading, whereas m_moved rises only when
  // OnTick commits.
  m_driveSet = 1;
  SetPending(1);
}

void CsdServo::SetPendingDriveIfChanged(int32_t state, int32_t sense, int32_t position) {
  // Skipping an unchanged drive also leaves m_moved and m_driveSet untouched.
  if (state == m_state && sense == m_sense && position == m_position) return;
  SetPendingDrive(state, sense, position);
}
