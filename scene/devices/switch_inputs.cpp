/*
 * Implements input devices whose value is a state: switches, on-screen switches and gestures. Each
 * holds a current, a pending and an initial state. Outside writes set the pending state and a
 * flag, OnTick commits it, a run starts from the initial state and a stop returns the current
 * state to 0. The three classes repeat the same methods and share the conversion and comparison
 * functions near the top, so a change to the state rules usually belongs there or in all three.
 * Changes of style or kind may also touch the visuals and the names.
 */
#include "scene/devices/switch_inputs.h"

#include "scene/devices/io_device_classes.h"
#include "scene/kinds/device_kind_table.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"

namespace {

// Kinds that act only while held: push button, pressure mat, microswitch, button, touch.
bool IsMomentaryKind(int32_t kind) {
  return kind == 3 || kind == 6 || kind == 24 || kind == CsdKindButton || kind == 69;
}

// One call serves both directions, so each Serialize lists its fields once and the order of
// reading matches that of writing.
void PassI32(CxxArchive& archive, int32_t& field) {
  if (archive.IsStoring())
    CsoPutI32(archive, field);
  else
    field = CsoGetI32(archive);
}

// The switch rule of display names: buttons and namesakes show the pin.
CxxTString SwitchDisplayName(const CsoEntity& entity) {
  // For these the title alone would not tell one device from another.
  if (entity.GetKind() == CsdKindButton || entity.GetNamesakes() > 1)
    return entity.GetStoredDisplayName();
  // An untitled device shows the name of its kind instead of an empty label.
  return entity.GetTitle().IsEmpty() ? entity.GetKindName() : entity.GetTitle();
}

// Visuals whose face pictures depend on the kind or style reload them; the scene
// visual only when its pictures were current before.
template <class Change>
void ChangeFace(CsoObject& object, Change change) {
  auto* scene = dynamic_cast<CsvDevice*>(object.GetSceneVisual());
  // This must be asked before change() runs, because the change alters what the pictures depend
  // on.
  const bool current = scene && scene->HasCurrentPictures();
  change();
  // A missing visual or one of another class gives null from the cast and is skipped.
  if (auto* connect = dynamic_cast<CsvDevice*>(object.GetConnectVisual()))
    connect->ReloadPictures();
  if (auto* system = dynamic_cast<CsvDevice*>(object.GetSystemVisual())) system->ReloadPictures();
  if (scene && current) scene->ReloadPictures();
}

}  // namespace

// Shared forms.

void CsdStateValueText(CxxTString& out, const CsdDeviceValue& value) {
  value.FormatState(out);
}

// Answers true for any text, so the result does not tell a caller whether the text named a state.
bool CsdStateTextValue(CsdDeviceValue& value, const CxxTString& text) {
  value.SetStateFromText(text);
  return true;
}

// The raw state is wrapped as a device value first, so states follow the same comparison rules as
// other values. The three functions below do likewise.
bool CsdStateGreater(int32_t state, const CsdDeviceValue& operand) {
  return CsdDeviceValue::FromState(state).IsGreaterThan(operand);
}
bool CsdStateLess(int32_t state, const CsdDeviceValue& operand) {
  return CsdDeviceValue::FromState(state).IsLessThan(operand);
}
bool CsdStateEqual(int32_t state, const CsdDeviceValue& operand) {
  return CsdDeviceValue::FromState(state).IsEqualTo(operand);
}
bool CsdStateNotEqual(int32_t state, const CsdDeviceValue& operand) {
  return CsdDeviceValue::FromState(state).IsNotEqualTo(operand);
}

// CsdInput

CSD_DEVICE_VISUALS(CsdInput, "CsvInput")

void CsdInput::CopyFrom(const CsdInput& other) {
  AssignDevice(other);
  CsdCopyVisualSettings(*this, other);
}

// CsdSwitch

void CsdSwitch::Serialize(CxxArchive& archive) {
  CsdDevice::Serialize(archive);
  // The order of these four integers is the archive format.
  PassI32(archive, m_state);
  PassI32(archive, m_toggles);
  PassI32(archive, m_pendingState);
  PassI32(archive, m_initialState);
}

CsoObject* CsdSwitch::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

void CsdSwitch::InitDefaults(const CsoCreateInfo& info) {
  CsdDevice::InitDefaults(info);
  // A momentary kind gets 0 and acts only while held, while other kinds keep their position. Kind
  // 6, for example, starts with 0.
  m_toggles = IsMomentaryKind(GetKind()) ? 0 : 1;
}

// Changes the state at once. SetPendingState and SetValue wait for the tick instead.
void CsdSwitch::SetState(int32_t state) {
  CsdSetTwoState(*this, m_state, state);
}

void CsdSwitch::OnRunStart() {
  SetState(m_initialState);
  CsdDevice::OnRunStart();
}

// Starts from the pending state instead of the initial one, then continues with the ordinary base
// start.
void CsdSwitch::OnHardwareStart() {
  SetState(m_pendingState);
  CsdDevice::OnRunStart();
}

// The queued state is committed before the base tick, so the base part already works with the new
// state.
void CsdSwitch::OnTick() {
  CsdCommitPendingState(*this, m_state, m_pendingState);
  CsdDevice::OnTick();
}

// The state returns to 0 even if the initial state is 1. The pending and initial states are kept.
void CsdSwitch::OnRunStop() {
  SetState(0);
  CsdDevice::OnRunStop();
}

CxxTString CsdSwitch::GetDisplayName() const {
  return SwitchDisplayName(*this);
}

bool CsdSwitch::IsGreater(const CsdDeviceValue& operand) const {
  return CsdStateGreater(m_state, operand);
}
bool CsdSwitch::IsLess(const CsdDeviceValue& operand) const {
  return CsdStateLess(m_state, operand);
}
bool CsdSwitch::IsEqual(const CsdDeviceValue& operand) const {
  return CsdStateEqual(m_state, operand);
}
bool CsdSwitch::IsNotEqual(const CsdDeviceValue& operand) const {
  return CsdStateNotEqual(m_state, operand);
}

// Adds the state kind and keeps the kinds that the caller has already set.
void CsdSwitch::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetKinds(value.GetKinds() | CsdValueState);
}

void CsdSwitch::GetValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue::FromState(m_state);
}

void CsdSwitch::GetSetting(CsdDeviceValue& value) const {
  value = CsdDeviceValue::FromState(m_initialState);
}

// Only the state part of the value is used. A second write before the tick replaces the first.
void CsdSwitch::SetValue(const CsdDeviceValue& value) {
  m_pendingState = value.GetState();
  SetPending(1);
}

// Sets where the next run starts; the current state is not touched.
void CsdSwitch::SetSetting(const CsdDeviceValue& value) {
  m_initialState = value.GetState();
  SetChanged();
}

void CsdSwitch::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  CsdStateValueText(out, value);
}

bool CsdSwitch::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  return CsdStateTextValue(value, text);
}

// The source may be any input. If it is not a switch, only the common device and visual settings
// are copied and the states here stay as they were.
void CsdSwitch::CopyFrom(const CsdInput& other) {
  CsdInput::CopyFrom(other);
  if (const auto* from = dynamic_cast<const CsdSwitch*>(&other)) {
    // The fields are copied directly, without SetState or the pending flag.
    m_state = from->m_state;
    m_toggles = from->m_toggles;
    m_pendingState = from->m_pendingState;
    m_initialState = from->m_initialState;
  }
}

void CsdSwitch::SetPendingState(int32_t state) {
  m_pendingState = state;
  SetPending(1);
}

void CsdSwitch::SetInitialState(int32_t state) {
  m_initialState = state;
  SetChanged();
}

// CsdUserInput

CSD_DEVICE_VISUALS(CsdUserInput, "CsvUserInput")

void CsdUserInput::CopyFrom(const CsdUserInput& other) {
  AssignDevice(other);
  CsdCopyVisualSettings(*this, other);
}

// CsdUserSwitch

void CsdUserSwitch::Serialize(CxxArchive& archive) {
  // Has the layout of CsdSwitch with the style added at the end.
  CsdDevice::Serialize(archive);
  PassI32(archive, m_state);
  PassI32(archive, m_toggles);
  PassI32(archive, m_pendingState);
  PassI32(archive, m_initialState);
  PassI32(archive, m_style);
}

CsoObject* CsdUserSwitch::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

void CsdUserSwitch::InitDefaults(const CsoCreateInfo& info) {
  CsdDevice::InitDefaults(info);
  // Only the on-screen button is momentary; every other kind handled here toggles.
  m_toggles = GetKind() == CsdKindScreenButton ? 0 : 1;
}

void CsdUserSwitch::SetState(int32_t state) {
  CsdSetTwoState(*this, m_state, state);
}

void CsdUserSwitch::OnRunStart() {
  SetState(m_initialState);
  CsdDevice::OnRunStart();
}

// Works as in CsdSwitch: a state queued by SetValue or SetPendingState takes effect here.
void CsdUserSwitch::OnTick() {
  CsdCommitPendingState(*this, m_state, m_pendingState);
  CsdDevice::OnTick();
}

void CsdUserSwitch::OnRunStop() {
  SetState(0);
  CsdDevice::OnRunStop();
}

CxxTString CsdUserSwitch::GetDisplayName() const {
  return SwitchDisplayName(*this);
}

bool CsdUserSwitch::IsGreater(const CsdDeviceValue& operand) const {
  return CsdStateGreater(m_state, operand);
}
bool CsdUserSwitch::IsLess(const CsdDeviceValue& operand) const {
  return CsdStateLess(m_state, operand);
}
bool CsdUserSwitch::IsEqual(const CsdDeviceValue& operand) const {
  return CsdStateEqual(m_state, operand);
}
bool CsdUserSwitch::IsNotEqual(const CsdDeviceValue& operand) const {
  return CsdStateNotEqual(m_state, operand);
}

void CsdUserSwitch::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetKinds(value.GetKinds() | CsdValueState);
}

void CsdUserSwitch::GetValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue::FromState(m_state);
}

void CsdUserSwitch::GetSetting(CsdDeviceValue& value) const {
  value = CsdDeviceValue::FromState(m_initialState);
}

// Does not change m_state, so a reader sees the old state until the next tick.
void CsdUserSwitch::SetValue(const CsdDeviceValue& value) {
  m_pendingState = value.GetState();
  SetPending(1);
}

void CsdUserSwitch::SetSetting(const CsdDeviceValue& value) {
  m_initialState = value.GetState();
  SetChanged();
}

void CsdUserSwitch::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  CsdStateValueText(out, value);
}

bool CsdUserSwitch::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  return CsdStateTextValue(value, text);
}

void CsdUserSwitch::CopyFrom(const CsdUserInput& other) {
  CsdUserInput::CopyFrom(other);
  // The style is copied along with the states, but only from another on-screen switch.
  if (const auto* from = dynamic_cast<const CsdUserSwitch*>(&other)) {
    m_state = from->m_state;
    m_toggles = from->m_toggles;
    m_pendingState = from->m_pendingState;
    m_initialState = from->m_initialState;
    m_style = from->m_style;
  }
}

void CsdUserSwitch::SetStyle(int32_t style) {
  // The assignment runs inside ChangeFace, so the reloaded pictures already use the new style.
  ChangeFace(*this, [&] { m_style = style; });
}

// Turns an on-screen button into a switch or back, and answers whether anything changed.
bool CsdUserSwitch::SetKind(bool toSwitch) {
  const int32_t kind = toSwitch ? CsdKindScreenSwitch : CsdKindScreenButton;
  const int32_t toggles = toSwitch ? 1 : 0;
  // Both the kind and the toggle flag must match. A device of the right kind with the wrong flag
  // is still converted.
  if (GetKind() == kind && m_toggles == toggles) return false;
  // The texts are taken before SetCodes, while GetKindName still gives the name of the old kind.
  CxxTString name = GetKindName();
  CxxTString title = GetTitle();
  // Both spellings are replaced wherever they occur, also in a title the user typed: "Start
  // button" becomes "Start switch". A title without the word stays the same.
  for (CxxTString* text : {&name, &title}) {
    if (toSwitch) {
      text->Replace(u"button", u"switch");
      text->Replace(u"Button", u"Switch");
    } else {
      text->Replace(u"switch", u"button");
      text->Replace(u"Switch", u"Button");
    }
  }
  SetCodes(GetObjectType(), kind);
  m_toggles = toggles;
  SetName(name);
  SetTitle(title);
  SetChanged();
  // Only a device with an owner has a device table and module texts to refresh.
  if (GetOwner()) {
    CsoSystem().RefreshDeviceTable(GetOwner());
    CsoSystem().RefreshModuleTexts(GetOwner(), this);
  }
  return true;
}

// The direct form of SetValue, for callers that hold a bare state.
void CsdUserSwitch::SetPendingState(int32_t state) {
  m_pendingState = state;
  SetPending(1);
}

void CsdUserSwitch::SetInitialState(int32_t state) {
  m_initialState = state;
  SetChanged();
}

// CsdGesture

void CsdGesture::Serialize(CxxArchive& archive) {
  CsdDevice::Serialize(archive);
  PassI32(archive, m_state);
  // Takes the second place, where the switches store their toggle flag. Here the number is only
  // stored, loaded and copied.
  PassI32(archive, m_reserved);
  PassI32(archive, m_pendingState);
  PassI32(archive, m_initialState);
}

CsoObject* CsdGesture::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

CSD_DEVICE_VISUALS(CsdGesture, "CsvGesture")

void CsdGesture::SetState(int32_t state) {
  CsdSetTwoState(*this, m_state, state);
}

void CsdGesture::OnRunStart() {
  SetState(m_initialState);
  CsdDevice::OnRunStart();
}

// As with CsdSwitch, the pending state is used here and the initial state is ignored.
void CsdGesture::OnHardwareStart() {
  SetState(m_pendingState);
  CsdDevice::OnRunStart();
}

void CsdGesture::OnTick() {
  CsdCommitPendingState(*this, m_state, m_pendingState);
  CsdDevice::OnTick();
}

// Clears only the current state, so the next run can start from the initial state again.
void CsdGesture::OnRunStop() {
  SetState(0);
  CsdDevice::OnRunStop();
}

bool CsdGesture::IsGreater(const CsdDeviceValue& operand) const {
  return CsdStateGreater(m_state, operand);
}
bool CsdGesture::IsLess(const CsdDeviceValue& operand) const {
  return CsdStateLess(m_state, operand);
}
bool CsdGesture::IsEqual(const CsdDeviceValue& operand) const {
  return CsdStateEqual(m_state, operand);
}
bool CsdGesture::IsNotEqual(const CsdDeviceValue& operand) const {
  return CsdStateNotEqual(m_state, operand);
}

void CsdGesture::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetKinds(value.GetKinds() | CsdValueState);
}

void CsdGesture::GetValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue::FromState(m_state);
}

void CsdGesture::GetSetting(CsdDeviceValue& value) const {
  value = CsdDeviceValue::FromState(m_initialState);
}

void CsdGesture::SetValue(const CsdDeviceValue& value) {
  m_pendingState = value.GetState();
  SetPending(1);
}

// Stores the setting and marks the device as changed, without queuing anything for the tick.
void CsdGesture::SetSetting(const CsdDeviceValue& value) {
  m_initialState = value.GetState();
  SetChanged();
}

void CsdGesture::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  CsdStateValueText(out, value);
}

bool CsdGesture::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  return CsdStateTextValue(value, text);
}

// The source is known to be a gesture, so no cast is needed and all four fields are copied.
void CsdGesture::CopyFrom(const CsdGesture& other) {
  AssignDevice(other);
  CsdCopyVisualSettings(*this, other);
  m_state = other.m_state;
  m_reserved = other.m_reserved;
  m_pendingState = other.m_pendingState;
  m_initialState = other.m_initialState;
}

void CsdGesture::SetPendingState(int32_t state) {
  m_pendingState = state;
  SetPending(1);
}

void CsdGesture::SetInitialState(int32_t state) {
  m_initialState = state;
  SetChanged();
}

// Changes the kind, reloads the pictures and brings the name up to date.
void CsdGesture::SetKind(int32_t kind) {
  // Compared before SetCodes, because afterwards the kind name would be that of the new kind and
  // would no longer match an unedited title.
  const bool titleWasName = GetTitle() == GetKindName();
  ChangeFace(*this, [&] { SetCodes(GetObjectType(), kind); });
  const CxxTString name(CsdKindTable::KindName(kind));
  // A title that still equalled the old kind name follows the new one, while a title such as
  // "Jump" is kept. The name changes in either case.
  if (titleWasName) SetTitle(name);
  SetName(name);
}
