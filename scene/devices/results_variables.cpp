/*
 * Implements the value logic shared by results and variables, plus the copying and test wording
 * that set them apart. A new value normally waits as the pending value until OnTick passes it to
 * SetCurrentValue, while a run's start and stop write the current value at once. Both
 * SetCurrentValue and SetLimitValue compare the old side of the limit with the new one and pass
 * the outcome to StartDelay before storing anything. A variable also asks the installed setter
 * classifier which set of phrases describes its tests.
 */
#include "scene/devices/results_variables.h"

#include "scene/devices/internal_devices.h"
#include "scene/objects/scene_archive.h"
#include "scene/values/value_texts.h"

namespace {

CsdSetterClassifier g_defaultClassifier;
// Null means that none is installed and g_defaultClassifier answers instead.
CsdSetterClassifier* g_classifier = nullptr;

// The variable phrase row, by test kind; index 0 is the fallback.
constexpr const char16_t* kVariablePhrases[21] = {
    u"the %u condition?",
    u"the %u is true",
    u"the %u is false",
    u"the %u becomes true",
    u"the %u becomes false",
    u"the %u stays true for a while",
    u"the %u stays false for a while",
    u"the %u is greater than %v",
    u"the %u is less than %v",
    u"the %u is equal to %v",
    u"the %u runs forwards",
    u"the %u runs backwards",
    u"the %u spins right",
    u"the %u spins left",
    u"the %u steers right",
    u"the %u steers left",
    u"the %u reverses right",
    u"the %u reverses left",
    u"the %u is not equal to %v",
    u"the %u indicates shake",
    u"the %u becomes equal to %v",
};

// The plain-assignment class of ClassifySetters.
constexpr int32_t kSettersAllBoolean = 1;

// Wraps a plain double as a value, for archives that stored doubles and for the "no value" initial
// setting.
CsdDeviceValue NumberRecord(double x) {
  CsdDeviceValue value;
  value.SetNumber(x);
  return value;
}

}  // namespace

CsdSetterClassifier& CsdSetterClasses() {
  return g_classifier ? *g_classifier : g_defaultClassifier;
}

// The pointer is kept but not owned, so the classifier must outlive its installation. The returned
// pointer lets a caller put the previous one back.
CsdSetterClassifier* CsdSetSetterClassifier(CsdSetterClassifier* classifier) {
  CsdSetterClassifier* previous = g_classifier;
  g_classifier = classifier;
  return previous;
}

// CsdGeneralValue

void CsdGeneralValue::Serialize(CxxArchive& archive) {
  // Storing writes the newest layout, the one that the schema 137 branch below reads, so the order
  // here and there must stay the same.
  if (archive.IsStoring()) {
    CsdValue::Serialize(archive);
    m_current.Serialize(archive);
    m_limit.Serialize(archive);
    m_pendingValue.Serialize(archive);
    CsoPutI32(archive, m_places);
    m_initial.Serialize(archive);
    return;
  }
  const uint32_t schema = CsoArchiveSchema(archive);
  // Nothing is read from the archive on this path, not even the base part.
  if (schema <= 114) {
    // Such documents hold no results or variables.
    m_initial = NumberRecord(CsdNoValue);
    return;
  }
  CsdValue::Serialize(archive);
  // From 129 the values are stored as full records, and from 137 the initial value follows the
  // places. A schema 130 document therefore gets its places from the archive but "no value" as its
  // initial setting.
  if (schema >= 129) {
    m_current.Serialize(archive);
    m_limit.Serialize(archive);
    m_pendingValue.Serialize(archive);
    m_places = CsoGetI32(archive);
    if (schema >= 137)
      m_initial.Serialize(archive);
    else
      m_initial = NumberRecord(CsdNoValue);
    return;
  }
  // Schemas 115 to 128 hold three bare doubles. The places follow only from 118, so a schema 116
  // document gets 2 and no integer is read.
  m_current = NumberRecord(CsoGetDouble(archive));
  m_limit = NumberRecord(CsoGetDouble(archive));
  m_pendingValue = NumberRecord(CsoGetDouble(archive));
  m_places = schema >= 118 ? CsoGetI32(archive) : 2;
  m_initial = NumberRecord(CsdNoValue);
}

// Copies the fields directly, without SetCurrentValue or SetLimitValue, so copying requests no
// delay here.
void CsdGeneralValue::AssignGeneral(const CsdGeneralValue& other) {
  AssignValue(other);
  m_current = other.m_current;
  m_limit = other.m_limit;
  m_pendingValue = other.m_pendingValue;
  m_places = other.m_places;
  m_initial = other.m_initial;
  CsdTakeViewerSettings(*this, other);
}

// The initial value goes in like any other write, so starting on the other side of the limit also
// requests a delay.
void CsdGeneralValue::OnRunStart() {
  SetCurrentValue(m_initial);
  CsdValue::OnRunStart();
}

void CsdGeneralValue::OnRunStop() {
  ClearValue();
  CsdValue::OnRunStop();
}

// A tick either takes the pending value or updates the delay, not both. Use changes requested by
// BeginUse and EndUse are committed in either case.
void CsdGeneralValue::OnTick() {
  if (GetPending()) {
    SetCurrentValue(m_pendingValue);
    CsdDevice::SetPending(0);
  } else {
    UpdateDelay();
  }
  CommitUseChange();
  CsdValue::OnTick();
}

bool CsdGeneralValue::IsGreater(const CsdDeviceValue& operand) const {
  return m_current.IsGreaterThan(operand);
}
bool CsdGeneralValue::IsLess(const CsdDeviceValue& operand) const {
  return m_current.IsLessThan(operand);
}
bool CsdGeneralValue::IsEqual(const CsdDeviceValue& operand) const {
  return m_current.IsEqualTo(operand);
}
bool CsdGeneralValue::IsNotEqual(const CsdDeviceValue& operand) const {
  return m_current.IsNotEqualTo(operand);
}

uint32_t CsdGeneralValue::GetEntryChars(CsdEntryFormat& format) const {
  format.allowedChars = u"+-.";
  format.style = 0x8001;
  return 0x8001;
}

// Text without a number, or empty text, becomes 0 and the step is not added; "5" with step 1 gives
// 6.
void CsdGeneralValue::StepEntryText(CxxTString& text, int32_t step) const {
  CsdDeviceValue value;
  TextToValue(value, text);
  double number = 0.0;
  if (value.Has(CsdValueNumber) && !CsdIsNoValue(value.GetNumberField()))
    number = value.GetNumberField() + step;
  value.SetKinds(value.GetKinds() | CsdValueNumber);
  value.SetNumberField(number);
  ValueToText(text, value);
}

CsdDeviceValue& CsdGeneralValue::GetOnValue(CsdDeviceValue& value) const {
  value = m_limit;
  return value;
}

// Changes only the starting value. The current value follows at the next run start.
void CsdGeneralValue::SetSetting(const CsdDeviceValue& value) {
  m_initial = value;
  SetChanged();
}

void CsdGeneralValue::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  // The cases match values of exactly one kind. A value that combines kinds falls through to the
  // number lookup below.
  switch (value.GetKinds()) {
    case CsdValueEmpty:
      out.Clear();
      return;
    case CsdValueNumber:
      value.FormatNumberText(out, this);
      return;
    case CsdValueText:
      out = value.GetText();
      return;
    case CsdValueBool:
      value.FormatBool(out);
      return;
    default:
      break;
  }
  double number = CsdNoValue;
  if (value.GetNumber(number))
    CsdFormatNumber(out, number, this);
  else
    value.FormatNumberText(out, this);
}

// Accepts any text: what is not empty, a boolean word or a number is kept as text. The number
// branches add their kind to those already in the value.
bool CsdGeneralValue::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  double number = 0.0;
  if (text.IsEmpty()) {
    value.SetKinds(value.GetKinds() | CsdValueNumber);
    value.SetNumberField(CsdNoValue);
  } else if (text == u"true") {
    value.SetBool(true);
  } else if (text == u"false") {
    value.SetBool(false);
  } else if (text.ToDouble(number)) {
    value.SetKinds(value.GetKinds() | CsdValueNumber);
    value.SetNumberField(number);
  } else {
    value.SetText(text);
  }
  return true;
}

CsdDeviceValue& CsdGeneralValue::GetReferenceValue(CsdDeviceValue& value) const {
  value = m_current;
  return value;
}

// The request must be worked out while m_current still holds the old value. With limit 1, going
// from 0 to 1 requests a delay, but going from 1 to 5 does not, as both are on the same side.
void CsdGeneralValue::SetCurrentValue(const CsdDeviceValue& value) {
  bool request = false;
  if (m_current.IsLessThan(m_limit))
    request = value.IsGreaterOrEqual(m_limit);
  else if (m_current.IsGreaterOrEqual(m_limit))
    request = value.IsLessThan(m_limit);
  StartDelay(request);
  if (m_current.IsDifferent(value)) {
    SetChanged();
    m_current = value;
  }
}

// Here the current value stays and the limit moves. With current 5 and limit 10, a new limit of 3
// switches the device from off to on and so requests a delay.
void CsdGeneralValue::SetLimitValue(const CsdDeviceValue& value) {
  bool request = false;
  if (m_current.IsLessThan(m_limit))
    request = m_current.IsGreaterOrEqual(value);
  else if (m_current.IsGreaterOrEqual(m_limit))
    request = m_current.IsLessThan(value);
  StartDelay(request);
  if (m_limit.IsDifferent(value)) {
    SetChanged();
    m_limit = value;
  }
}

// Each call needs a matching EndUse, which requests the opposite change of use.
void CsdGeneralValue::BeginUse(const CsdDeviceValue& value) {
  RequestUse(1);
  SetPendingValue(value);
}

// There is one pending slot, so of several writes between two ticks only the last reaches the
// current value.
void CsdGeneralValue::SetPendingValue(const CsdDeviceValue& value) {
  m_pendingValue = value;
  CsdDevice::SetPending(1);
}

// CsdResult

CsoObject* CsdResult::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdResult& to, const CsdResult& from) { to.AssignResult(from); });
}

void CsdResult::AssignResult(const CsdResult& other) {
  AssignGeneral(other);
}

// CsdSetter

CsoObject* CsdSetter::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdSetter& to, const CsdSetter& from) { to.AssignSetter(from); });
}

void CsdSetter::AssignSetter(const CsdSetter& other) {
  AssignGeneral(other);
}

// Numbers outside 1 to 20 use row 0, so the index cannot leave the table.
const char16_t* CsdSetter::VariablePhrase(int32_t n) {
  return kVariablePhrases[(n >= 1 && n <= 20) ? n : 0];
}

// The fixed row applies only when the classifier answers 1. The default classifier answers 11,
// which leads to DefaultPhrase, and an empty phrase falls back once more.
CxxTString CsdSetter::GetPhrase(int32_t n) const {
  CxxTString phrase;
  if (CsdSetterClasses().ClassifySetters(this) == kSettersAllBoolean)
    phrase = VariablePhrase(n);
  else
    phrase = DefaultPhrase(n, GetKind());
  return phrase.IsEmpty() ? DefaultPhraseOrBase(n, GetKind()) : phrase;
}

bool CsdSetterClassesInstalled() { return g_classifier != nullptr; }
