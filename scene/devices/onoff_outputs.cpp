/*
 * Implements outputs whose requested value waits in pending fields until OnTick takes it over.
 * SetValue and SetPendingState only record the request and raise the pending mark, so a query made
 * before the tick still sees the old state. The sounder adds a tune and tempo to this path and
 * hands them to a player obtained from the replaceable tune services. Serialization runs from base
 * to derived class, and that order is the stored layout.
 */
#include "scene/devices/onoff_outputs.h"

#include <cmath>
#include <limits>

#include "scene/devices/io_device_classes.h"
#include "scene/devices/switch_inputs.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"

namespace {

CsoTuneServices g_defaultTunes;
// A borrowed pointer that nothing here deletes, so an installed service has to stay alive until it
// is replaced. Null means that the do-nothing defaults answer.
CsoTuneServices* g_installedTunes = nullptr;

constexpr int32_t kDefaultTempo = 100;

// One function serves both directions, so a Serialize built on it reads fields in exactly the
// order it writes them. Reordering the calls changes the stored layout.
void PassI32(CxxArchive& archive, int32_t& field) {
  if (archive.IsStoring())
    CsoPutI32(archive, field);
  else
    field = CsoGetI32(archive);
}

void PassText(CxxArchive& archive, CxxTString& text) {
  if (archive.IsStoring())
    text.Write(archive);
  else
    text.Read(archive);
}

// The whole part of a tempo; a missing or unrepresentable number keeps the default tempo
// rather than converting out of range.
int32_t TempoOf(double number) {
  // The limits are tested before the cast because converting a double outside the int32_t range is
  // undefined. So 119.9 gives 119, 3e9 gives 2147483647, and an infinity gives 100.
  if (CsdIsNoValue(number) || !std::isfinite(number)) return kDefaultTempo;
  if (number >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (number <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(number);
}

}  // namespace

CsoTuneServices& CsoTunes() {
  return g_installedTunes ? *g_installedTunes : g_defaultTunes;
}

// Returns the service installed before, so a caller can put it back later; passing null brings the
// defaults back.
CsoTuneServices* CsoSetTuneServices(CsoTuneServices* services) {
  CsoTuneServices* previous = g_installedTunes;
  g_installedTunes = services;
  return previous;
}

// CsdOutput

void CsdOutput::Serialize(CxxArchive& archive) {
  CsdDevice::Serialize(archive);
  PassI32(archive, m_state);
  PassI32(archive, m_pendingState);
}

void CsdOutput::SetState(int32_t state) {
  CsdSetTwoState(*this, m_state, state);
}

void CsdOutput::OnRunStart() {
  SetState(0);
  CsdDevice::OnRunStart();
}

void CsdOutput::OnRunStop() {
  SetState(0);
  CsdDevice::OnRunStop();
}

// The states are copied straight into the fields, current and pending alike, without going through
// SetState.
void CsdOutput::CopyFrom(const CsdOutput& other) {
  AssignDevice(other);
  m_state = other.m_state;
  m_pendingState = other.m_pendingState;
}

// CsdFlag

CsoObject* CsdFlag::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

CSD_DEVICE_VISUALS(CsdFlag, "CsvOutput")

void CsdFlag::OnTick() {
  CsdCommitPendingState(*this, m_state, m_pendingState);
  CsdDevice::OnTick();
}

bool CsdFlag::IsGreater(const CsdDeviceValue& operand) const {
  return CsdStateGreater(m_state, operand);
}
bool CsdFlag::IsLess(const CsdDeviceValue& operand) const {
  return CsdStateLess(m_state, operand);
}
bool CsdFlag::IsEqual(const CsdDeviceValue& operand) const {
  return CsdStateEqual(m_state, operand);
}
bool CsdFlag::IsNotEqual(const CsdDeviceValue& operand) const {
  return CsdStateNotEqual(m_state, operand);
}

// Adds the state kind to whatever kinds the value already has, where GetValue replaces the whole
// value.
void CsdFlag::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetKinds(value.GetKinds() | CsdValueState);
}

void CsdFlag::GetValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue::FromState(m_state);
}

void CsdFlag::SetValue(const CsdDeviceValue& value) {
  m_pendingState = value.GetState();
  SetPending(1);
}

void CsdFlag::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  CsdStateValueText(out, value);
}

bool CsdFlag::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  return CsdStateTextValue(value, text);
}

void CsdFlag::CopyFrom(const CsdOutput& other) {
  CsdOutput::CopyFrom(other);
  CsdCopyVisualSettings(*this, other);
}

void CsdFlag::SetPendingState(int32_t state) {
  m_pendingState = state;
  SetPending(1);
}

// CsdSign

void CsdSign::Serialize(CxxArchive& archive) {
  CsdOutput::Serialize(archive);
  PassText(archive, m_text);
}

CsoObject* CsdSign::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

void CsdSign::InitDefaults(const CsoCreateInfo& info) {
  CsdDevice::InitDefaults(info);
  // Only an empty text is filled in, so a sign that already has one keeps it and is not marked as
  // changed here.
  if (m_text.IsEmpty()) {
    m_text = u"Text";
    SetChanged();
  }
}

void CsdSign::CopyFrom(const CsdOutput& other) {
  CsdFlag::CopyFrom(other);
  // The source may be any output. If it is not a sign, the cast gives null and this sign keeps its
  // own text.
  if (const auto* from = dynamic_cast<const CsdSign*>(&other)) m_text = from->m_text;
}

void CsdSign::SetText(const CxxTString& text) {
  m_text = text;
  SetChanged();
}

// CsdPiezoTune

CsdPiezoTune::CsdPiezoTune() = default;

CsdPiezoTune::~CsdPiezoTune() {
  // The player goes back through the installed services, so the service that created it must still
  // be the installed one at this point.
  if (m_player) CsoTunes().DeleteTunePlayer(m_player);
}

void CsdPiezoTune::Serialize(CxxArchive& archive) {
  CsdOutput::Serialize(archive);
  PassText(archive, m_tune);
  PassI32(archive, m_tempo);
  PassText(archive, m_pendingTune);
  PassI32(archive, m_pendingTempo);
}

CsoObject* CsdPiezoTune::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

void CsdPiezoTune::OnRunStart() {
  SetState(0);
  CsdDevice::OnRunStart();
}

void CsdPiezoTune::OnTick() {
  if (GetPending()) {
    // A request equal to what is already set changes nothing, so repeating it does not restart a
    // tune that is playing. Any difference in tune, tempo or state takes the whole request over.
    if (!(m_pendingTune == m_tune) || m_pendingTempo != m_tempo || m_pendingState != m_state) {
      m_tune = m_pendingTune;
      m_tempo = m_pendingTempo;
      SetState(m_pendingState);
      SetChanged();
      // The computer plays the tune only in a run on the screen; boards play their own.
      if (GetOwner() && CsoSystem().GetRunMode(GetOwner()) == 1) {
        // Created on first need and kept for later tunes. It stays null with the default services,
        // and then the state still changes but nothing is played.
        if (!m_player) m_player = CsoTunes().CreateTunePlayer();
        if (m_player) {
          if (m_state == 1) {
            CsoTunes().SetTune(m_player, m_tune, m_tempo);
            CsoTunes().Play(m_player);
          } else {
            CsoTunes().Stop(m_player);
          }
        }
      }
    }
    SetPending(0);
  } else {
    UpdateDelay();
  }
  CsdDevice::OnTick();
}

void CsdPiezoTune::OnRunStop() {
  // The player is stopped but not deleted, so the next run can use it again.
  if (m_player) CsoTunes().Stop(m_player);
  SetState(0);
  CsdDevice::OnRunStop();
}

void CsdPiezoTune::GetValueTemplate(CsdDeviceValue& value) const {
  // The tune's own value form, not the LED display's; the value keeps its state.
  const int32_t state = value.GetState();
  const double number = value.GetNumberField();
  const CxxTString text = value.GetText();
  value.SetNumberAndText(state, number, text.c_str());
}

void CsdPiezoTune::GetValue(CsdDeviceValue& value) const {
  value.SetNumberAndText(m_state, m_tempo, m_tune.c_str());
}

void CsdPiezoTune::SetValue(const CsdDeviceValue& value) {
  m_pendingState = value.GetState();
  m_pendingTempo = TempoOf(value.GetNumberField());
  m_pendingTune = value.GetText();
  SetPending(1);
}

void CsdPiezoTune::CopyFrom(const CsdOutput& other) {
  CsdFlag::CopyFrom(other);
  // The player is left out of the copy: each sounder owns its own and deletes it in the
  // destructor.
  if (const auto* from = dynamic_cast<const CsdPiezoTune*>(&other)) {
    m_tune = from->m_tune;
    m_tempo = from->m_tempo;
    m_pendingTune = from->m_pendingTune;
    m_pendingTempo = from->m_pendingTempo;
    CsdCopyVisualSettings(*this, other);
  }
}

bool CsoTunesInstalled() { return g_installedTunes != nullptr; }
