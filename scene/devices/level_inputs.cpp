/*
 * Simulates inputs that carry a number, and an acceleration input that also detects shaking. A new
 * value waits as the pending level until OnTick passes it to SetLevel, which compares the old and
 * new level with the threshold to drive the delay. The threshold also decides IsOn and IsOff, and
 * CsdNoValue marks a level or threshold that is absent. CsdAcceleration adds an axis, which sets
 * its range, and has its level changes and ticks drive the shake timing through StartShake.
 */
#include "scene/devices/level_inputs.h"

#include "scene/devices/io_device_classes.h"
#include "scene/objects/scene_archive.h"
#include "scene/values/value_texts.h"

namespace {

constexpr int32_t kKindVoltage = 22;
constexpr int32_t kKindAcceleration = 65;
constexpr int32_t kKindPitch = 66;

void PassDouble(CxxArchive& archive, double& field) {
  if (archive.IsStoring())
    CsoPutDouble(archive, field);
  else
    field = CsoGetDouble(archive);
}

}  // namespace

// CsdLevel

bool CsdLevel::AllPresent(double a, double b, double c) {
  // Guards the comparisons with the threshold: CsdNoValue is a marker and must not be compared as
  // if it were a measurement.
  return !CsdIsNoValue(a) && !CsdIsNoValue(b) && !CsdIsNoValue(c);
}

// The fields have no tags in the archive, so their order here is the format for reading as well as
// writing.
void CsdLevel::Serialize(CxxArchive& archive) {
  CsdDevice::Serialize(archive);
  PassDouble(archive, m_level);
  PassDouble(archive, m_threshold);
  PassDouble(archive, m_pendingLevel);
  PassDouble(archive, m_initialLevel);
  if (archive.IsStoring())
    CsoPutI32(archive, m_decimalPlaces);
  else
    m_decimalPlaces = CsoGetI32(archive);
}

CsoObject* CsdLevel::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

void CsdLevel::OnRunStart() {
  SetLevel(m_initialLevel);
  CsdDevice::OnRunStart();
}

// Begins at the pending level, where OnRunStart begins at the initial one; the rest of the start
// is the same.
void CsdLevel::OnHardwareStart() {
  SetLevel(m_pendingLevel);
  CsdDevice::OnRunStart();
}

void CsdLevel::OnTick() {
  if (GetPending()) {
    SetLevel(m_pendingLevel);
    SetPending(0);
  } else {
    UpdateDelay();
  }
  CsdDevice::OnTick();
}

void CsdLevel::OnRunStop() {
  // Without a level, IsOn and IsOff are both false until the next run.
  SetLevel(CsdNoValue);
  CsdDevice::OnRunStop();
}

double CsdLevel::GetMinimum() const {
  if (GetKind() == kKindVoltage) return -10.0;
  return 0.0;
}

double CsdLevel::GetMaximum() const {
  if (GetKind() == kKindVoltage) return 10.0;
  if (GetKind() == CsdKindCompass) return 360.0;
  return 100.0;
}

// A level equal to the threshold is on: with a threshold of 50, 50 is on and 49.9 is off. IsOff is
// not simply the opposite, since both are false when either number is absent.
bool CsdLevel::IsOn() const {
  return !CsdIsNoValue(m_level) && !CsdIsNoValue(m_threshold) && m_level >= m_threshold;
}

bool CsdLevel::IsOff() const {
  return !CsdIsNoValue(m_level) && !CsdIsNoValue(m_threshold) && m_level < m_threshold;
}

bool CsdLevel::IsGreater(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(m_level).IsGreaterThan(operand);
}
bool CsdLevel::IsLess(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(m_level).IsLessThan(operand);
}
bool CsdLevel::IsEqual(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(m_level).IsEqualTo(operand);
}
bool CsdLevel::IsNotEqual(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(m_level).IsNotEqualTo(operand);
}

uint32_t CsdLevel::GetEntryChars(CsdEntryFormat& format) const {
  format.allowedChars = u"+-.";
  format.style = 0x8001;
  return 0x8001;
}

void CsdLevel::StepEntryText(CxxTString& text, int32_t step) const {
  CsdDeviceValue value;
  double number = 0.0;
  // Text that gives no number becomes 0 and the step is not applied; "5" with a step of 1 becomes
  // 6.
  if (TextToValue(value, text) && value.GetNumber(number) && !CsdIsNoValue(number))
    number += step;
  else
    number = 0.0;
  ValueToText(text, CsdDeviceValue(number));
}

void CsdLevel::NumberToEntryText(CxxTString& text, double number) const {
  ValueToText(text, CsdDeviceValue(number));
}

double CsdLevel::EntryTextToNumber(const CxxTString& text) const {
  CsdDeviceValue value;
  if (!TextToValue(value, text)) return CsdNoValue;
  return value.GetNumberField();
}

void CsdLevel::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetKinds(value.GetKinds() | CsdValueNumber);
}

void CsdLevel::GetValue(CsdDeviceValue& value) const {
  value.SetNumber(m_level);
}

void CsdLevel::GetSetting(CsdDeviceValue& value) const {
  value.SetNumber(m_initialLevel);
}

// Fills the caller's value and returns that same object, so the reference lives only as long as
// the caller's value does.
CsdDeviceValue& CsdLevel::GetOnValue(CsdDeviceValue& value) const {
  value.SetNumber(m_threshold);
  return value;
}

CsdDeviceValue& CsdLevel::GetReferenceValue(CsdDeviceValue& value) const {
  value.SetNumber(m_level);
  return value;
}

void CsdLevel::UpdateFromValue(const CsdDeviceValue& value) {
  SetThreshold(value.GetNumberField());
}

// The level itself stays as it is until the next tick, so tests made before then still see the old
// one.
void CsdLevel::SetValue(const CsdDeviceValue& value) {
  m_pendingLevel = value.GetNumberField();
  SetPending(1);
}

void CsdLevel::SetSetting(const CsdDeviceValue& value) {
  m_initialLevel = value.GetNumberField();
  SetChanged();
}

void CsdLevel::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatNumberText(out, this);
}

bool CsdLevel::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  return value.SetNumberFromText(text);
}

void CsdLevel::CopyFrom(const CsdInput& other) {
  CsdInput::CopyFrom(other);
  if (const auto* from = dynamic_cast<const CsdLevel*>(&other)) {
    m_level = from->m_level;
    m_threshold = from->m_threshold;
    m_pendingLevel = from->m_pendingLevel;
    m_initialLevel = from->m_initialLevel;
    m_decimalPlaces = from->m_decimalPlaces;
  }
}

// An equal level only advances the delay. Otherwise StartDelay learns whether the on state flips:
// with a threshold of 50, going from 40 to 60 flips it and going from 60 to 70 does not. With any
// of the numbers absent there is no on state to compare.
void CsdLevel::SetLevel(double level) {
  if (level == m_level) {
    UpdateDelay();
    return;
  }
  if (!AllPresent(m_level, m_threshold, level))
    UpdateDelay();
  else
    StartDelay(OnAt(m_level, m_threshold) != OnAt(level, m_threshold));
  SetChanged();
  // Stored last, because the tests above need the old level.
  m_level = level;
}

void CsdLevel::SetPendingLevel(double level) {
  m_pendingLevel = level;
  SetPending(1);
}

void CsdLevel::SetThreshold(double threshold) {
  // The delay is handled first, while m_threshold still holds the old value. Here the level stays
  // fixed and the threshold moves: at level 50, raising it from 40 to 60 turns the input off.
  if (!AllPresent(m_level, m_threshold, threshold))
    UpdateDelay();
  else
    StartDelay(OnAt(m_level, m_threshold) != OnAt(m_level, threshold));
  if (threshold != m_threshold) {
    m_threshold = threshold;
    SetChanged();
  }
}

void CsdLevel::SetInitialLevel(double level) {
  m_initialLevel = level;
  SetChanged();
}

// CsdAcceleration

void CsdAcceleration::Serialize(CxxArchive& archive) {
  CsdLevel::Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutU8(archive, static_cast<uint8_t>(m_axis));
  } else if (CsoArchiveSchema(archive) >= 125) {
    // Archives below schema 125 have no axis byte. Reading one anyway would take a byte of the
    // next field, so m_axis keeps the value it had.
    m_axis = CsoGetU8(archive);
  }
}

CsoObject* CsdAcceleration::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

// Only these two kinds fix the axis; for another kind it stays as it was.
void CsdAcceleration::InitDefaults(const CsoCreateInfo& info) {
  CsdDevice::InitDefaults(info);
  if (GetKind() == kKindAcceleration) m_axis = CsdAxisTotal;
  if (GetKind() == kKindPitch) m_axis = CsdAxisPitch;
}

void CsdAcceleration::OnRunStart() {
  SetLevel(m_initialLevel);
  CsdDevice::OnRunStart();
  // Cleared after SetLevel, because the jump to the initial level can itself start a shake.
  m_shakeRequest = 0;
  m_shakeStart = 0;
  m_shakeDelay = 0;
  m_shakeTiming = 0;
  m_shakeHeld = 0;
}

void CsdAcceleration::OnTick() {
  if (GetPending()) {
    SetLevel(m_pendingLevel);
    SetPending(0);
  } else {
    UpdateDelay();
    // Lets a running shake delay expire while no new level arrives. The other branch needs no such
    // call, as SetLevel calls StartShake itself.
    StartShake(false);
  }
  CsdDevice::OnTick();
}

// The range depends on the axis and not on the device kind as in CsdLevel; GetMaximum must be kept
// in step with it.
double CsdAcceleration::GetMinimum() const {
  switch (m_axis) {
    case CsdAxisX:
    case CsdAxisY:
    case CsdAxisZ:
      return -2000.0;
    case CsdAxisTotal:
      return 0.0;
    case CsdAxisPitch:
      return -90.0;
    case CsdAxisRoll:
      return -180.0;
    default:
      return 0.0;
  }
}

double CsdAcceleration::GetMaximum() const {
  switch (m_axis) {
    case CsdAxisX:
    case CsdAxisY:
    case CsdAxisZ:
    case CsdAxisTotal:
      return 2000.0;
    case CsdAxisPitch:
      return 90.0;
    case CsdAxisRoll:
      return 180.0;
    default:
      return 100.0;
  }
}

void CsdAcceleration::DescribeTest(CxxTString& out, int32_t n, const CsdDeviceValue& operand,
                                   bool shortForm) const {
  // The special wording is for the long form only, and only while the title is still the kind's
  // own name; a renamed device gets the general text.
  if (n == CsdTestShake && m_axis == CsdAxisTotal && !shortForm && GetTitle() == GetKindName()) {
    out = u"micro:bit is shaken";
    return;
  }
  CsdDevice::DescribeTest(out, n, operand, shortForm);
}

// A request restarts the timing, and m_shakeHeld becomes 1 at the first call at or after the end
// of the delay. The next call without a request clears it again. With a delay of 0 the requesting
// call sets it at once; with 500, a start at 1000 is held from the first call at 1500 or later.
void CsdAcceleration::StartShake(bool request) {
  const uint32_t now = RunClock();
  m_shakeRequest = request ? 1 : 0;
  if (request) {
    m_shakeStart = now;
    m_shakeTiming = 1;
    m_shakeHeld = 0;
  }
  if (m_shakeTiming) {
    if (AaTickDiff(m_shakeStart, now) >= static_cast<uint32_t>(m_shakeDelay)) {
      m_shakeHeld = 1;
      m_shakeTiming = 0;
    }
  } else {
    m_shakeHeld = 0;
  }
}

void CsdAcceleration::SetLevel(double level) {
  if (level == m_level) {
    UpdateDelay();
    StartShake(false);
    return;
  }
  if (!AllPresent(m_level, m_threshold, level)) {
    UpdateDelay();
    StartShake(false);
  } else {
    StartDelay(OnAt(m_level, m_threshold) != OnAt(level, m_threshold));
    // Only a rise through kShakeLevel asks for a shake; a level that stays above it does not ask
    // again.
    StartShake(m_level < kShakeLevel && level >= kShakeLevel);
  }
  SetChanged();
  m_level = level;
}

void CsdAcceleration::CopyFrom(const CsdInput& other) {
  // The axis is copied but the shake timing is not, so a copy does not take over a shake in
  // progress.
  CsdLevel::CopyFrom(other);
  if (const auto* from = dynamic_cast<const CsdAcceleration*>(&other)) m_axis = from->m_axis;
}
