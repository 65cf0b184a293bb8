/*
 * Implements three devices whose value follows from being used: a message, a music device and a
 * logger. Requests for a new text or a new source are parked in pending fields with the pending
 * flag raised, and the next OnTick takes them over, clears the flag, commits the change of use and
 * then runs the base tick. Message and music compare by their use count, the logger by the last
 * sample in its log. The logger points at its source without owning it, so copying, forgetting and
 * remapping must treat both the current and the pending pointer.
 */
#include "scene/devices/messages_music_loggers.h"

#include "scene/devices/internal_devices.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"

namespace {

// The hint with which the views learn that a logger stored a sample.
constexpr int32_t kHintLoggerSample = 49;

// The count itself becomes the state, so a device with two uses compares as state 2, not as a
// plain 1 for on.
CsdDeviceValue UseState(int32_t useCount) {
  return CsdDeviceValue::FromState(useCount);
}

}  // namespace

// CsdMessage

void CsdMessage::Serialize(CxxArchive& archive) {
  CsdValue::Serialize(archive);
  if (archive.IsStoring()) {
    m_shownText.Write(archive);
    m_pendingText.Write(archive);
    return;
  }
  // The read order must mirror the writes above: shown text first, then pending text.
  m_shownText.Read(archive);
  m_pendingText.Read(archive);
}

CsoObject* CsdMessage::Clone() const {
  // The clone is filled by AssignMessage, so a new field reaches clones only when it is copied
  // there.
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdMessage& to, const CsdMessage& from) { to.AssignMessage(from); });
}

void CsdMessage::AssignMessage(const CsdMessage& other) {
  AssignValue(other);
  m_shownText = other.m_shownText;
  m_pendingText = other.m_pendingText;
  CsdTakeViewerSettings(*this, other);
}

void CsdMessage::OnRunStart() {
  // Only the shown text is emptied here; the pending text keeps its content.
  m_shownText.Clear();
  CsdValue::OnRunStart();
}

void CsdMessage::OnRunStop() {
  m_shownText.Clear();
  CsdValue::OnRunStop();
}

void CsdMessage::OnTick() {
  if (GetPending()) {
    // Comparing first keeps SetChanged for real changes: showing the same text again marks
    // nothing.
    if (!(m_pendingText == m_shownText)) {
      m_shownText = m_pendingText;
      SetChanged();
    }
    // Cleared even when the texts were equal, otherwise the same request would be handled again on
    // the next tick.
    CsdDevice::SetPending(0);
  }
  // Runs with or without a pending text, because EndUse asks for a use change without raising the
  // flag itself.
  CommitUseChangeTimed();
  CsdValue::OnTick();
}

bool CsdMessage::IsGreater(const CsdDeviceValue& operand) const {
  return UseState(GetUseCount()).IsGreaterThan(operand);
}
bool CsdMessage::IsLess(const CsdDeviceValue& operand) const {
  return UseState(GetUseCount()).IsLessThan(operand);
}
bool CsdMessage::IsEqual(const CsdDeviceValue& operand) const {
  return UseState(GetUseCount()).IsEqualTo(operand);
}
bool CsdMessage::IsNotEqual(const CsdDeviceValue& operand) const {
  return UseState(GetUseCount()).IsNotEqualTo(operand);
}

void CsdMessage::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetKinds(CsdValueText | CsdValueState);
}

void CsdMessage::GetValue(CsdDeviceValue& value) const {
  // Carries both kinds announced by GetValueTemplate: the use count as state and the text on show,
  // not the pending one.
  value = CsdDeviceValue(GetUseCount(), m_shownText);
}

void CsdMessage::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  // Only the state part is written out; the message text does not appear here.
  value.FormatState(out);
}

bool CsdMessage::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.SetStateFromText(text);
  // Reports success whatever the text was, unlike the logger, which passes on the result of its
  // parse.
  return true;
}

void CsdMessage::BeginShow(const CxxTString& text) {
  // Asks for one more use, to be balanced by one EndUse; SetText below changes the text without
  // touching the count.
  RequestUse(1);
  m_pendingText = text;
  CsdDevice::SetPending(1);
}

void CsdMessage::SetText(const CxxTString& text) {
  m_pendingText = text;
  CsdDevice::SetPending(1);
}

// CsdMusic

CsoObject* CsdMusic::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdMusic& to, const CsdMusic& from) { to.AssignMusic(from); });
}

void CsdMusic::AssignMusic(const CsdMusic& other) {
  AssignValue(other);
  CsdTakeViewerSettings(*this, other);
}

void CsdMusic::OnTick() {
  // There is no request data to take over, so the flag is simply dropped. The class name is needed
  // because the empty SetPending() of CsdMusic hides the base version that takes an argument.
  if (GetPending()) CsdDevice::SetPending(0);
  CommitUseChangeTimed();
  CsdValue::OnTick();
}

bool CsdMusic::IsGreater(const CsdDeviceValue& operand) const {
  return UseState(GetUseCount()).IsGreaterThan(operand);
}
bool CsdMusic::IsLess(const CsdDeviceValue& operand) const {
  return UseState(GetUseCount()).IsLessThan(operand);
}
bool CsdMusic::IsEqual(const CsdDeviceValue& operand) const {
  return UseState(GetUseCount()).IsEqualTo(operand);
}
bool CsdMusic::IsNotEqual(const CsdDeviceValue& operand) const {
  return UseState(GetUseCount()).IsNotEqualTo(operand);
}

void CsdMusic::GetValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue::FromState(GetUseCount());
}

void CsdMusic::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatState(out);
}

bool CsdMusic::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.SetStateFromText(text);
  return true;
}

// CsdLogger

void CsdLogger::Serialize(CxxArchive& archive) {
  CsdValue::Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutI32(archive, m_places);
    CsoWriteObject(archive, m_source);
    CsoWriteObject(archive, m_pendingSource);
  } else {
    m_places = CsoGetI32(archive);
    m_source = CsoReadObject<CsoObject>(archive);
    m_pendingSource = CsoReadObject<CsoObject>(archive);
  }
  // Stands outside the branches because the log handles both directions itself; it must stay last
  // to match the stored order.
  m_log.Serialize(archive);
}

CsoObject* CsdLogger::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdLogger& to, const CsdLogger& from) { to.AssignLogger(from); });
}

CSD_INTERNAL_VISUAL(CsdLogger, Scene, "CsvLogger")
CSD_INTERNAL_VISUAL(CsdLogger, System, "CsvLogger")

void CsdLogger::AssignLogger(const CsdLogger& other) {
  AssignValue(other);
  m_places = other.m_places;
  m_log.Copy(other.m_log);
  // The pointers are copied as they are, so a clone refers to the same source objects until
  // RemapObjects exchanges them.
  m_source = other.m_source;
  m_pendingSource = other.m_pendingSource;
  CsdTakeViewerSettings(*this, other);
}

void CsdLogger::OnRunStart() {
  m_log.Reset();
  // A run begins without a source; the pending source is kept and is taken over once the pending
  // flag is seen in OnTick.
  m_source = nullptr;
  CsdValue::OnRunStart();
}

// The order matters: the source is taken over first, then the use count is committed, so a
// recording begun since the last tick starts in this one with the right source.
void CsdLogger::OnTick() {
  bool starting = false;
  if (GetPending()) {
    m_source = m_pendingSource;
    CsdDevice::SetPending(0);
    starting = true;
  }
  CommitUseChange();
  if (GetUseCount() != 0) {
    double sample = CsdNoValue;
    if (const CsdDevice* source = SourceDevice()) {
      CsdDeviceValue value;
      // A source whose reference value holds no number yields CsdNoValue, whatever GetNumber left
      // in sample.
      if (!source->GetReferenceValue(value).GetNumber(sample)) sample = CsdNoValue;
    }
    // The first tick only starts the log at the current run clock; the sample just read is dropped
    // and storing begins on a later tick.
    if (starting) {
      m_log.Start(RunClock());
      SetChanged();
    } else if (m_log.AddSample(RunClock(), sample) && GetOwner()) {
      // AddSample is evaluated before the owner test, so a sample is stored even without an owner;
      // only the view update is left out then.
      CsoSystem().UpdateAllViews(GetOwner(), nullptr, kHintLoggerSample, this);
    }
  }
  CsdValue::OnTick();
}

bool CsdLogger::UsesObject(const CsoObject* object) const {
  // Without this a null argument would match an empty m_source or m_pendingSource.
  if (!object) return false;
  return m_source == object || m_pendingSource == object || CsdValue::UsesObject(object);
}

void CsdLogger::ForgetObject(const CsoObject* object) {
  // Both pointers are handled, since the pending source can be a different object from the current
  // one.
  CsdValue::ForgetObject(object);
  ForgetPointer(m_source, object);
  ForgetPointer(m_pendingSource, object);
}

bool CsdLogger::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  // The three results are taken before they are combined; joining the calls with || would skip the
  // later ones after the first success.
  const bool a = CsoRemapObject(&m_source, oldObjects, newObjects);
  const bool b = CsoRemapObject(&m_pendingSource, oldObjects, newObjects);
  const bool c = CsdValue::RemapObjects(oldObjects, newObjects);
  return a || b || c;
}

const CsdDevice* CsdLogger::SourceDevice() const {
  // The source is held as a general object, so this gives null both for no source and for one that
  // is not a device.
  return dynamic_cast<const CsdDevice*>(m_source);
}

double CsdLogger::GetMinimum() const {
  const CsdDevice* source = SourceDevice();
  // The range is the source's own; without a source device it is 0 to 100.
  return source ? source->GetMinimum() : 0.0;
}

double CsdLogger::GetMaximum() const {
  const CsdDevice* source = SourceDevice();
  return source ? source->GetMaximum() : 100.0;
}

double CsdLogger::GetLastSample() const {
  const int32_t count = m_log.GetCount();
  // The newest sample has the highest index: with 3 samples, index 2 is read.
  return count > 0 ? m_log.GetSample(count - 1) : CsdNoValue;
}

double CsdLogger::GetSourceOnValue() const {
  // No source counts as an on value of 0, so a last sample of 5 then makes IsOn true.
  if (!m_source) return 0.0;
  const CsdDevice* source = SourceDevice();
  if (!source) return CsdNoValue;
  // An on value that is a state (a switch's) holds no number.
  CsdDeviceValue value;
  source->GetOnValue(value);
  return value.Has(CsdValueNumber) ? value.GetNumberField() : CsdNoValue;
}

bool CsdLogger::IsOn() const {
  const double last = GetLastSample();
  const double on = GetSourceOnValue();
  // Not the opposite of IsOff: with an empty log or no on value both are false. With an on value
  // of 10, a last sample of 10 is on and 7 is off.
  return !CsdIsNoValue(last) && !CsdIsNoValue(on) && last >= on;
}

bool CsdLogger::IsOff() const {
  const double last = GetLastSample();
  const double on = GetSourceOnValue();
  return !CsdIsNoValue(last) && !CsdIsNoValue(on) && last < on;
}

bool CsdLogger::IsGreater(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(GetLastSample()).IsGreaterThan(operand);
}
bool CsdLogger::IsLess(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(GetLastSample()).IsLessThan(operand);
}
bool CsdLogger::IsEqual(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(GetLastSample()).IsEqualTo(operand);
}
bool CsdLogger::IsNotEqual(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(GetLastSample()).IsNotEqualTo(operand);
}

CsdDeviceValue& CsdLogger::GetOnValue(CsdDeviceValue& value) const {
  value.SetNumber(GetSourceOnValue());
  return value;
}

void CsdLogger::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatNumberText(out, this);
}

bool CsdLogger::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  return value.SetNumberFromText(text);
}

CsdDeviceValue& CsdLogger::GetReferenceValue(CsdDeviceValue& value) const {
  value.SetNumber(GetLastSample());
  return value;
}

void CsdLogger::BeginRecording(CsoObject* source) {
  // Raises the use count by request and parks the source; SetRecording below changes only the
  // source of a recording in use.
  RequestUse(1);
  m_pendingSource = source;
  CsdDevice::SetPending(1);
}

void CsdLogger::SetRecording(CsoObject* source) {
  // Naming the current source again does nothing, unless a different one is pending; then the
  // request replaces that pending one.
  if (source != m_source || (GetPending() && source != m_pendingSource)) {
    m_pendingSource = source;
    CsdDevice::SetPending(1);
  }
}
