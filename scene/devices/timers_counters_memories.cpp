/*
 * Keeps times, counts and remembered flags as doubles in which CsdNoValue means empty. Calls such
 * as BeginUse, SetCount and SetPendingTime write m_pendingValue and raise the pending flag; OnTick
 * then passes the number through CommitPending to SetCurrent, which checks it against the limit
 * for the transition delay. Starting or stopping a run empties the current value. The timer stores
 * milliseconds but is tested in seconds, and carries two extras: a count of clock users that
 * switches it to the time of day, and the measured time behind a rounded one.
 */
#include "scene/devices/timers_counters_memories.h"

#include <ctime>

#include "scene/devices/internal_devices.h"
#include "scene/objects/scene_archive.h"
#include "scene/values/value_texts.h"

namespace {

// Milliseconds since local midnight, in whole seconds: 13:05:30 gives (13 * 60 + 5) * 60 + 30 =
// 47130, so 47130000. A full day is 86400000, which fits uint32_t.
uint32_t SystemTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ((static_cast<uint32_t>(local.tm_hour) * 60 + static_cast<uint32_t>(local.tm_min)) * 60 +
          static_cast<uint32_t>(local.tm_sec)) *
         1000;
}

// One source for all timers; null means the system clock.
CsdTimer::TimeOfDaySource g_timeOfDay = nullptr;

bool Missing(double x) {
  return CsdIsNoValue(x);
}

}  // namespace

// CsdNumberValue

bool CsdNumberValue::IsOn() const {
  // Reaching the limit counts as on: 5 with a limit of 5 is on. If either number is empty, both
  // IsOn and IsOff are false.
  return !Missing(m_current) && !Missing(m_limit) && m_current >= m_limit;
}

bool CsdNumberValue::IsOff() const {
  return !Missing(m_current) && !Missing(m_limit) && m_current < m_limit;
}

bool CsdNumberValue::IsGreater(const CsdDeviceValue& operand) const {
  // TestedValue is virtual, so a timer at 3500 ms is compared as 3.5 and the operand has to be in
  // seconds.
  return CsdDeviceValue(TestedValue()).IsGreaterThan(operand);
}

bool CsdNumberValue::IsLess(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(TestedValue()).IsLessThan(operand);
}

bool CsdNumberValue::IsEqual(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(TestedValue()).IsEqualTo(operand);
}

bool CsdNumberValue::IsNotEqual(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(TestedValue()).IsNotEqualTo(operand);
}

CsdDeviceValue& CsdNumberValue::GetOnValue(CsdDeviceValue& value) const {
  // The limit in its stored unit, ms for a timer, whereas GetReferenceValue gives seconds there.
  value.SetNumber(m_limit);
  return value;
}

void CsdNumberValue::UpdateFromValue(const CsdDeviceValue& value) {
  double number = CsdNoValue;
  value.GetNumber(number);
  SetLimit(number);
}

CsdDeviceValue& CsdNumberValue::GetReferenceValue(CsdDeviceValue& value) const {
  value.SetNumber(TestedValue());
  return value;
}

void CsdNumberValue::ResetValue() {
  // Takes effect at the next tick; ClearValue empties the current value at once.
  SetPending(CsdNoValue);
}

// Works out whether the change crosses the limit, and must do so before m_current is overwritten.
// With a limit of 10, going from 8 to 12 calls StartDelay(true), and from 12 to 15
// StartDelay(false). With an empty number on either side there is no crossing to judge, so the
// delay is only updated.
void CsdNumberValue::SetCurrent(double x) {
  if (Missing(m_current) || Missing(m_limit) || Missing(x)) {
    UpdateDelay();
  } else {
    const bool on = m_current >= m_limit;
    StartDelay(on ? x < m_limit : x >= m_limit);
  }
  if (x != m_current) {
    m_current = x;
    SetChanged();
  }
}

// The same crossing test with the limit moving: at a current value of 12, raising the limit from
// 10 to 15 turns on into off and passes true, raising it to 11 passes false.
void CsdNumberValue::SetLimit(double x) {
  if (Missing(m_current) || Missing(m_limit) || Missing(x)) {
    UpdateDelay();
  } else {
    const bool on = m_current >= m_limit;
    StartDelay(on ? m_current < x : m_current >= x);
  }
  if (x != m_limit) {
    m_limit = x;
    SetChanged();
  }
}

void CsdNumberValue::SetPending(double x) {
  m_pendingValue = x;
  // The qualification is needed: a plain SetPending(1) would pick this method again and recurse
  // without end.
  CsdDevice::SetPending(1);
}

void CsdNumberValue::CommitPending() {
  // The flag alone tells whether a value is waiting, since m_pendingValue keeps its number after
  // the commit. SetCurrent handles the delay itself, so UpdateDelay is called here only when
  // nothing was pending.
  if (GetPending()) {
    SetCurrent(m_pendingValue);
    CsdDevice::SetPending(0);
  } else {
    UpdateDelay();
  }
}

// Copies the fields directly, so no delay starts and no change is marked. The pending flag is not
// among them.
void CsdNumberValue::AssignNumbers(const CsdNumberValue& other) {
  m_current = other.m_current;
  m_limit = other.m_limit;
  m_pendingValue = other.m_pendingValue;
}

// Reading must follow the order of writing: current, limit, pending.
void CsdNumberValue::SerializeNumbers(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutDouble(archive, m_current);
    CsoPutDouble(archive, m_limit);
    CsoPutDouble(archive, m_pendingValue);
    return;
  }
  m_current = CsoGetDouble(archive);
  m_limit = CsoGetDouble(archive);
  m_pendingValue = CsoGetDouble(archive);
}

// CsdTimer

void CsdTimer::Serialize(CxxArchive& archive) {
  // The stored order is base, clock users, places, the three numbers, pending clock change. The
  // measured times are not stored, so a newly loaded timer is tested by its shown time.
  CsdValue::Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutI32(archive, m_clockUsers);
    CsoPutI32(archive, m_places);
  } else {
    m_clockUsers = CsoGetI32(archive);
    m_places = CsoGetI32(archive);
  }
  SerializeNumbers(archive);
  if (archive.IsStoring())
    CsoPutI32(archive, m_pendingClockChange);
  else
    m_pendingClockChange = CsoGetI32(archive);
}

CsoObject* CsdTimer::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdTimer& to, const CsdTimer& from) { to.AssignTimer(from); });
}

void CsdTimer::AssignTimer(const CsdTimer& other) {
  AssignValue(other);
  m_clockUsers = other.m_clockUsers;
  m_places = other.m_places;
  AssignNumbers(other);
  m_pendingClockChange = other.m_pendingClockChange;
  CsdTakeViewerSettings(*this, other);
}

void CsdTimer::OnRunStart() {
  SetCurrent(CsdNoValue);
  m_clockUsers = 0;
  m_pendingClockChange = 0;
  // A pair left waiting by an earlier run, say 3400 measured for 3000, could otherwise match a new
  // start value of 3000.
  m_measured = m_measuredOf = m_pendingMeasured = m_pendingMeasuredOf = CsdNoValue;
  CsdValue::OnRunStart();
}

void CsdTimer::OnRunStop() {
  SetCurrent(CsdNoValue);
  m_clockUsers = 0;
  m_pendingClockChange = 0;
  CsdValue::OnRunStop();
}

void CsdTimer::OnTick() {
  // Comes first because the next step needs the new count: BeginUse with showClock sets no pending
  // value and relies on the time of day being filled in below.
  if (m_pendingClockChange != 0) {
    StoreClockUsers(m_clockUsers + m_pendingClockChange);
    m_pendingClockChange = 0;
  }
  // While the timer has clock users, the time of day replaces whatever time was waiting. The clock
  // is read only when something is pending.
  if (GetPending() && m_clockUsers != 0) m_pendingValue = TimeOfDay();
  if (GetPending()) {
    // The measured time counts only if the value it was given for is still the one waiting. After
    // SetPendingTime(false, 3000, 3400) and then BeginUse(false, 0) in the same tick, 0 differs
    // from 3000 and 3400 is dropped. This must precede CommitPending, which clears the flag.
    const bool measured = !Missing(m_pendingMeasured) && m_pendingMeasuredOf == m_pendingValue;
    m_measured = measured ? m_pendingMeasured : CsdNoValue;
    m_measuredOf = m_pendingValue;
    m_pendingMeasured = m_pendingMeasuredOf = CsdNoValue;
  }
  CommitPending();
  CommitUseChange();
  CsdValue::OnTick();
}

uint32_t CsdTimer::GetEntryChars(CsdEntryFormat& format) const {
  format.allowedChars = u"+-.:";
  format.style = 0x8001;
  return 0x8001;
}

void CsdTimer::StepEntryText(CxxTString& text, int32_t step) const {
  double ms = 0.0;
  CsdParseTimeText(ms, text);
  // "?" steps from zero.
  if (Missing(ms)) ms = 0.0;
  const bool up = step > 0;
  // Rounds against the direction of the step before adding whole seconds, so a time between two
  // shown values moves to the next one: with whole seconds shown, 2500 ms goes up to 3000 and down
  // to 2000.
  ms = CsdRoundValue(ms, m_places, up ? CsdRoundDown : CsdRoundUp);
  ms += static_cast<double>(step) * 1000.0;
  ms = CsdRoundValue(ms, m_places, up ? CsdRoundUp : CsdRoundDown);
  CsdFormatTimeText(text, ms, m_places);
}

void CsdTimer::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatTimeValue(out, this);
}

bool CsdTimer::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.SetTimeFromText(text);
  return true;
}

void CsdTimer::EntryValueToTested(CsdDeviceValue& value) const {
  double ms = CsdNoValue;
  // Entered times are in ms and tests in seconds, so 3000 becomes 3; an empty value stays empty.
  if (value.GetNumber(ms) && !Missing(ms)) value.SetNumber(ms / 1000.0);
}

bool CsdTimer::IsGreater(const CsdDeviceValue& operand) const {
  // Shown 3000 and measured 3400 gives 3.4, greater than 3, while IsEqual still finds 3.
  return CsdDeviceValue(MeasuredSeconds()).IsGreaterThan(operand);
}

bool CsdTimer::IsLess(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(MeasuredSeconds()).IsLessThan(operand);
}

double CsdTimer::MeasuredSeconds() const {
  if (Missing(m_current)) return CsdNoValue;
  // SetCurrent can change the value without touching the measured pair; the comparison then fails
  // and the current value is used.
  const bool measured = !Missing(m_measured) && m_measuredOf == m_current;
  return (measured ? m_measured : m_current) / 1000.0;
}

// With showClock, startMs is ignored and OnTick supplies the time.
void CsdTimer::BeginUse(bool showClock, double startMs) {
  RequestUse(1);
  if (showClock)
    ++m_pendingClockChange;
  else
    m_pendingValue = startMs;
  CsdDevice::SetPending(1);
}

// Needs the same showClock as the matching BeginUse, or the count of clock users no longer
// balances.
void CsdTimer::EndUse(bool showClock) {
  RequestUse(-1);
  if (showClock) --m_pendingClockChange;
}

void CsdTimer::SetPendingTime(bool showClock, double ms, double measuredMs) {
  if (!showClock) {
    m_pendingValue = ms;
    m_pendingMeasured = measuredMs;
    m_pendingMeasuredOf = ms;
  }
  CsdDevice::SetPending(1);
}

void CsdTimer::StoreClockUsers(int32_t users) {
  // Only a move between no users and some marks a change: 0 to 1 does, 1 to 2 does not.
  if ((m_clockUsers != 0) != (users != 0)) SetChanged();
  m_clockUsers = users;
}

CsdTimer::TimeOfDaySource CsdTimer::SetTimeOfDaySource(TimeOfDaySource source) {
  TimeOfDaySource previous = g_timeOfDay;
  g_timeOfDay = source;
  return previous;
}

uint32_t CsdTimer::TimeOfDay() {
  return g_timeOfDay ? g_timeOfDay() : SystemTimeOfDay();
}

double CsdTimer::TestedValue() const {
  return Missing(m_current) ? CsdNoValue : m_current / 1000.0;
}

// CsdCounter

void CsdCounter::Serialize(CxxArchive& archive) {
  CsdValue::Serialize(archive);
  SerializeNumbers(archive);
}

CsoObject* CsdCounter::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdCounter& to, const CsdCounter& from) { to.AssignCounter(from); });
}

void CsdCounter::AssignCounter(const CsdCounter& other) {
  AssignValue(other);
  AssignNumbers(other);
  CsdTakeViewerSettings(*this, other);
}

void CsdCounter::OnRunStart() {
  SetCurrent(CsdNoValue);
  CsdValue::OnRunStart();
}

void CsdCounter::OnRunStop() {
  SetCurrent(CsdNoValue);
  CsdValue::OnRunStop();
}

void CsdCounter::OnTick() {
  CommitPending();
  CommitUseChange();
  CsdValue::OnTick();
}

uint32_t CsdCounter::GetEntryChars(CsdEntryFormat& format) const {
  format.style = 1;
  return 1;
}

void CsdCounter::StepEntryText(CxxTString& text, int32_t step) const {
  CsdDeviceValue value;
  double number = 0.0;
  // Text without a number becomes 0 and is not stepped, unlike in the timer, which steps from
  // zero: "7" with step 1 gives 8.
  if (TextToValue(value, text) && value.GetNumber(number) && !Missing(number))
    number += step;
  else
    number = 0.0;
  value.SetNumber(number);
  ValueToText(text, value);
}

void CsdCounter::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatNumberText(out, this);
}

bool CsdCounter::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  return value.SetNumberFromText(text);
}

// Replaces any waiting count, so steps made earlier in the same tick are lost, while later ones
// add to the start value.
void CsdCounter::BeginUse(double start) {
  RequestUse(1);
  SetPending(start);
}

void CsdCounter::SetCount(double step) {
  if (!Missing(step)) {
    // Steps within one tick add up: from 5, two steps of 1 make the pending value 6 and then 7.
    // Building on m_current each time would lose the first.
    const double base = GetPending() ? m_pendingValue : m_current;
    // An empty base counts as zero, so the first step becomes the count.
    m_pendingValue = Missing(base) ? step : base + step;
  }
  CsdDevice::SetPending(1);
}

// CsdMemory

void CsdMemory::Serialize(CxxArchive& archive) {
  CsdValue::Serialize(archive);
  SerializeNumbers(archive);
}

CsoObject* CsdMemory::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdMemory& to, const CsdMemory& from) { to.AssignMemory(from); });
}

void CsdMemory::AssignMemory(const CsdMemory& other) {
  AssignValue(other);
  AssignNumbers(other);
  CsdTakeViewerSettings(*this, other);
}

void CsdMemory::OnRunStart() {
  // Empty is neither on nor off; the memory becomes off once the 0 from BeginUse is committed.
  SetCurrent(CsdNoValue);
  CsdValue::OnRunStart();
}

void CsdMemory::OnRunStop() {
  SetCurrent(CsdNoValue);
  CsdValue::OnRunStop();
}

void CsdMemory::OnTick() {
  CommitPending();
  CommitUseChange();
  CsdValue::OnTick();
}

void CsdMemory::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatNumberText(out, this);
}

bool CsdMemory::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  return value.SetNumberFromText(text);
}

void CsdMemory::BeginUse() {
  RequestUse(1);
  // The last write before the tick wins: Remember after this commits 1 and the 0 is never seen,
  // while the reverse order forgets it.
  SetPending(0.0);
}
