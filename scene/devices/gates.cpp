/*
 * Works out a logic gate's output from the devices linked to it. A run start and each tick pass
 * the result of Evaluate to SetState, which also keeps the gate's delay going; the states are 0
 * for low, 1 for high and 2 for undetermined. AddInput and RemoveInput edit the list of links, and
 * CanAddInput decides what may enter it. When a new link would close a loop of gates, AddInput
 * disables it with the help of FindInputPath, and ReenableLinks turns it on again once the loop is
 * open. The links also supply the names for the gate's description.
 */
#include "scene/devices/gates.h"

#include "base/text/msg.h"
#include "scene/devices/internal_devices.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"

namespace {

// The view hint sent before a single-input gate replaces its input.
constexpr int32_t kHintObjectsTakenOut = 24;

// The explanations from the string table; the program's own texts stand in where the
// table has no entry.
struct GateText {
  uint32_t id;
  const char16_t* text;
};
// Entries 177 and 188 have a %s that takes the label of the single input; the others are openings
// to which FormatDescription appends a list of labels.
constexpr GateText kGateTexts[] = {
    {177, u"The gate output is high when the %s is low."},
    {178, u"The gate output is high only when ALL the following are high: "},
    {179, u"The gate output is high when ANY of the following are high: "},
    {180, u"The gate output is high when only ONE of the following is high: "},
    {181, u"The gate output is high except when ALL the following are high: "},
    {182, u"The gate output is high except when ANY of the following are high: "},
    {183, u"The gate output is high except when only ONE of the following is high: "},
    {186, u"The gate output is high when AN ODD NUMBER of the following is high: "},
    {187, u"The gate output is high except when AN ODD NUMBER of the following is high: "},
    {188, u"The gate output is high when the %s is high."},
};

// The string table comes first, then kGateTexts. An id found in neither gives back the text as the
// failed load left it.
CxxTString GateString(uint32_t id) {
  CxxTString text;
  if (CxxTStringLoadString(text, id)) return text;
  for (const GateText& t : kGateTexts)
    if (t.id == id) return CxxTString(t.text);
  return text;
}

// A null target or one that is not a device counts as not on, and so does a gate in state 2, whose
// IsOn is false.
bool IsOnInput(const CsoObject* target) {
  const auto* device = dynamic_cast<const CsdDevice*>(target);
  return device && device->IsOn();
}

bool IsValueKind(int32_t type) {
  switch (type) {
    case CsoTypeLogger:
    case CsoTypeTimer:
    case CsoTypeCounter:
    case CsoTypeMemory:
    case CsoTypeResult:
    case CsoTypeSetter:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The withdrawal has to happen in this body, because m_inputs is destroyed before the base class
// destructor runs.
CsdGate::~CsdGate() {
  // Nobody is to ask a gate whose links are gone to forget anything.
  WithdrawFromLiveObjects();
}

// The order of base part, state and links is the stored layout, so reading and writing must change
// together.
void CsdGate::Serialize(CxxArchive& archive) {
  CsdDevice::Serialize(archive);
  if (archive.IsStoring())
    CsoPutI32(archive, m_state);
  else
    m_state = CsoGetI32(archive);
  m_inputs.Serialize(archive);
}

// Gives null when anything throws while the copy is made, so the caller has to allow for that.
CsoObject* CsdGate::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdGate& to, const CsdGate& from) { to.AssignGate(from); });
}

CSD_INTERNAL_VISUAL(CsdGate, Scene, "CsvGate")
CSD_INTERNAL_VISUAL(CsdGate, System, "CsvGate")

void CsdGate::AssignGate(const CsdGate& other) {
  AssignDevice(other);
  m_state = other.m_state;
  m_inputs.Assign(other.m_inputs);
  CsdTakeViewerSettings(*this, other);
}

void CsdGate::OnRunStart() {
  SetState(Evaluate());
  CsdDevice::OnRunStart();
}

// The inputs are read as they stand at this moment: in a chain of gates, an input gate that has
// not ticked yet still shows its earlier state.
void CsdGate::OnTick() {
  SetState(Evaluate());
  CsdDevice::OnTick();
}

// A stopped gate is low, not undetermined as it is before its first run.
void CsdGate::OnRunStop() {
  SetState(0);
  CsdDevice::OnRunStop();
}

bool CsdGate::UsesObject(const CsoObject* object) const {
  return CsdDevice::UsesObject(object) || (object && m_inputs.Contains(object));
}

void CsdGate::ForgetObject(const CsoObject* object) {
  CsdDevice::ForgetObject(object);
  if (object) m_inputs.RemoveObject(object);
}

// Both replacements run before either result is tested; joining the calls with || would skip the
// second whenever the first had found something.
bool CsdGate::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  const bool a = m_inputs.ReplaceObject(oldObjects, newObjects);
  const bool b = CsdDevice::RemapObjects(oldObjects, newObjects);
  if (!a && !b) return false;
  SetChanged();
  return true;
}

// The four comparisons treat the state as a number, so a high gate compares as 1.0 and an
// undetermined one as 2.0.
bool CsdGate::IsGreater(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(static_cast<double>(m_state)).IsGreaterThan(operand);
}
bool CsdGate::IsLess(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(static_cast<double>(m_state)).IsLessThan(operand);
}
bool CsdGate::IsEqual(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(static_cast<double>(m_state)).IsEqualTo(operand);
}
bool CsdGate::IsNotEqual(const CsdDeviceValue& operand) const {
  return CsdDeviceValue(static_cast<double>(m_state)).IsNotEqualTo(operand);
}

void CsdGate::GetValue(CsdDeviceValue& value) const {
  value = CsdDeviceValue::FromState(m_state);
}

void CsdGate::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatState(out);
}

bool CsdGate::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.SetStateFromText(text);
  return true;
}

void CsdGate::SetState(int32_t state) {
  if (state == m_state) {
    UpdateDelay();
    return;
  }
  // Must come before m_state is overwritten, since it needs the old state. Going from 0 to 1
  // passes true; going from 2 to 1 passes false, because leaving the undetermined state is no real
  // switching.
  StartDelay(state != 2 && m_state != 2);
  m_state = state;
  SetChanged();
}

// Counts the inputs that are on and judges by the count. With three inputs of which two are on,
// AND gives 0, OR 1, XOR 0, NAND 1, NOR 0 and XNOR 1. Without inputs the result is 2.
int32_t CsdGate::Evaluate() const {
  const int32_t count = m_inputs.GetCount();
  if (count == 0) return 2;
  int32_t on = 0;
  for (int32_t i = 0; i < count; ++i)
    if (IsOnInput(m_inputs.GetTargetAt(i))) ++on;
  // The single-input kinds look at the first link alone; it exists, because an empty list has
  // already returned.
  const bool first = IsOnInput(m_inputs.GetTargetAt(0));
  switch (GetKind()) {
    case CsdKindNotGate:
      return first ? 0 : 1;
    case CsdKindNibGate:
      return first ? 1 : 0;
    case CsdKindAndGate:
      return on == count ? 1 : 0;
    case CsdKindOrGate:
      return on > 0 ? 1 : 0;
    case CsdKindXorGate:
      // XOR means an odd number of inputs on, so three out of three gives 1.
      return on % 2 == 1 ? 1 : 0;
    case CsdKindNandGate:
      return on == count ? 0 : 1;
    case CsdKindNorGate:
      return on == 0 ? 1 : 0;
    case CsdKindXnorGate:
      return on % 2 == 0 ? 1 : 0;
    default:
      return 2;
  }
}

bool CsdGate::HasInput(const CsoObject* object) const {
  return object && m_inputs.Contains(object);
}

bool CsdGate::IsLinkedTo(const CsoObject* object) const {
  return object && object != this && m_inputs.Contains(object);
}

// Refuses null, the gate itself and an object that is already linked, then admits by type, by kind
// or by being an input or output device.
bool CsdGate::CanAddInput(const CsoObject* object) const {
  if (!object || object == this || m_inputs.Contains(object)) return false;
  const int32_t type = object->GetObjectType();
  const int32_t kind = object->GetKind();
  switch (type) {
    case CsoTypeGesture:
    case CsoTypeRadioTX:
    case CsoTypeRadioRX:
    case CsoTypeOutPort:
    case CsoTypeInPort:
    case CsoTypeBuggy:
      return true;
    default:
      break;
  }
  if (kind == CsdKindScreenSwitch || kind == CsdKindScreenButton) return true;
  if (object->IsInputDevice() || object->IsOutputDevice()) return true;
  if (IsValueKind(type)) return true;
  if (type == CsoTypeGate) {
    const auto* gate = dynamic_cast<const CsdGate*>(object);
    // Two gates may not feed each other directly. Longer loops pass here and are dealt with in
    // AddInput.
    return gate && !gate->HasInput(this);
  }
  return false;
}

bool CsdGate::AddInput(CsoObject* object) {
  if (!CanAddInput(object)) return false;
  if (GetKind() == CsdKindNotGate || GetKind() == CsdKindNibGate) {
    // The views are told while the old link is still in the list; after RemoveAll they could no
    // longer find it here.
    if (GetOwner()) CsoSystem().UpdateAllViews(GetOwner(), nullptr, kHintObjectsTakenOut, this);
    m_inputs.RemoveAll();
  }
  CsmLink* link = m_inputs.AddOrUpdate(CsmLink(object, 1, 0, 1));
  if (!link) return false;
  // If the new input already depends on this gate, the link closes a loop. With A feeding B and B
  // feeding C, adding C to A finds the path C, B, A of length 2, so the link is stored disabled.
  if (auto* gate = dynamic_cast<CsdGate*>(object); gate && gate->FindInputPath(this) > 0)
    link->SetFirst(0);
  SetChanged();
  if (GetOwner()) CsoSystem().SetLinksChanged(GetOwner(), 1);
  return true;
}

bool CsdGate::RemoveInput(const CsoObject* object) {
  if (!object || object == this || !m_inputs.Contains(object)) return false;
  m_inputs.Remove(object);
  SetChanged();
  // The removed link may have been part of the loop that kept another gate's link disabled, so the
  // owner is asked to have the links looked at again.
  if (GetOwner()) CsoSystem().ReenableGateLinks(GetOwner());
  return true;
}

// Searches depth first in link order, so the number is the length of the first path found, which
// need not be the shortest.
int32_t CsdGate::FindInputPath(const CsoObject* object) {
  // A gate that is already being searched answers 0, which ends the recursion if it comes round to
  // it again. The mark must be cleared before every later return, or the next search would find
  // nothing through this gate.
  if (m_searching) return 0;
  m_searching = 1;
  for (int32_t i = 0; i < m_inputs.GetCount(); ++i) {
    if (!m_inputs.GetFlagAt(i)) continue;
    CsoObject* target = m_inputs.GetTargetAt(i);
    if (target == object) {
      m_searching = 0;
      return 1;
    }
    if (auto* gate = dynamic_cast<CsdGate*>(target)) {
      const int32_t n = gate->FindInputPath(object);
      if (n > 0) {
        m_searching = 0;
        return n + 1;
      }
    }
  }
  m_searching = 0;
  return 0;
}

bool CsdGate::ReenableLinks() {
  for (int32_t i = 0; i < m_inputs.GetCount(); ++i) {
    CsmLink* link = m_inputs.LinkAt(i);
    if (link->GetFirst()) continue;
    auto* gate = dynamic_cast<CsdGate*>(link->GetTarget());
    // The link stays disabled as long as its gate still depends on this one; a target that is not
    // a gate cannot close a loop.
    if (gate && gate->FindInputPath(this) > 0) continue;
    link->SetFirst(1);
    SetChanged();
  }
  return false;
}

void CsdGate::FormatDescription(CxxTString& out) const {
  const int32_t kind = GetKind();
  const int32_t count = m_inputs.GetCount();
  if (kind == CsdKindNotGate || kind == CsdKindNibGate) {
    const CsoObject* input = m_inputs.GetTargetAt(0);
    const CxxTString label = input ? input->GetLabelText() : CxxTString(u"?");
    out.Format(GateString(kind == CsdKindNotGate ? 177 : 188).c_str(), label.c_str());
    return;
  }
  uint32_t id = 0;
  switch (kind) {
    case CsdKindAndGate:
      id = 178;
      break;
    case CsdKindOrGate:
      id = 179;
      break;
    case CsdKindXorGate:
      // Up to two inputs, "only ONE" and "AN ODD NUMBER" mean the same. From three on they differ,
      // as three inputs on are odd in number but not one.
      id = count < 3 ? 180 : 186;
      break;
    case CsdKindNandGate:
      id = 181;
      break;
    case CsdKindNorGate:
      id = 182;
      break;
    case CsdKindXnorGate:
      id = count < 3 ? 183 : 187;
      break;
    default:
      // A kind without a text leaves the caller's string untouched.
      return;
  }
  out = GateString(id);
  if (count == 0) {
    out += u"?";
    return;
  }
  // Inputs labelled A and B end the text with "A, B." while an empty list ends it with a question
  // mark and no full stop.
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) out += u", ";
    const CsoObject* input = m_inputs.GetTargetAt(i);
    if (input) out += input->GetLabelText();
  }
  out += u".";
}
