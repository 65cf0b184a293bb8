/*
 * Evaluates, describes, edits and stores the conditions of a flowchart module. A CsmBiCondition
 * combines two CsmCondition objects through an operator, and each of those keeps its kinds of test
 * side by side, with m_active pointing at the one m_kind selects. Switching kinds therefore keeps
 * the settings of the others, and object removal and replacement must reach the inactive ones too.
 * Start times, pulse edges, the repeat counter and the state of held comparisons live in the
 * CsmWorkspace, so evaluation leaves the condition itself unchanged. StartTiming and Track prepare
 * that state before Evaluate reads it.
 */
#include "flowchart/conditions/conditions.h"

#include "base/persist/archive.h"
#include "base/persist/class_startup.h"
#include "flowchart/module/module.h"
#include "flowchart/module/text_context.h"
#include "flowchart/module/workspace.h"
#include "scene/devices/device.h"
#include "scene/kinds/device_kind_table.h"
#include "scene/objects/object_array.h"
#include "scene/objects/object_links.h"
#include "scene/objects/scene_archive.h"
#include "scene/objects/value_exchange.h"
#include "scene/values/device_value.h"
#include "scene/values/value_texts.h"

namespace {

// The object must not be null; callers test that first.
bool TypeIn(const CsoObject* o, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (o->GetObjectType() == t) return true;
  return false;
}

bool KindIn(const CsoObject* o, std::initializer_list<int32_t> kinds) {
  for (int32_t k : kinds)
    if (o->GetKind() == k) return true;
  return false;
}

void AppendTimes(CxxTString& text, int32_t n) {
  if (n == 1)
    text += u"once";
  else if (n == 2)
    text += u"twice";
  else
    text.AppendFormat(u"%d times", n);
}

// CsoRemapObject works on a CsoObject pointer, so the device goes through a local of that type. If
// the replacement is not a CsdDevice, the device becomes null and the answer is still true,
// because the reference did change.
bool RemapDevice(CsdDevice*& device, const CsoObjectArray& oldObjects,
                 const CsoObjectArray& newObjects) {
  CsoObject* entry = device;
  if (!CsoRemapObject(&entry, oldObjects, newObjects)) return false;
  device = dynamic_cast<CsdDevice*>(entry);
  return true;
}

}  // namespace

bool CcdIsValueKind(const CsoObject* object) {
  return object && TypeIn(object, {6, 7, 8, 13, 20, 31});
}

// ---------------------------------------------------------------------------------------
// Base and constant kinds

void CsmConditionBase::GetDuration(double, double& duration, double& periods) const {
  // A negative value means that the condition has no known duration; CsmBiCondition::GetDuration
  // tests for it.
  duration = -1.0;
  periods = -1.0;
}

void CsmConditionBase::GetOperand(CsoObject*& reference, CxxTString& text) const {
  reference = nullptr;
  text = CxxTString();
}

void CsmConditionFalse::Describe(CxxTString& text, CsmGenerateTextContext&) const {
  text += u"until exit";
}

// ---------------------------------------------------------------------------------------
// Device tests

bool CsmConditionDevice::IsTimedTest(int32_t testKind) {
  switch (testKind) {
    case 3: case 4: case 5: case 6: case 19: case 20: return true;
    default: return false;
  }
}

// The tests for greater, less, equal, not equal and held equality, in that order. For the others
// an operand may be stored but has no effect on the result.
bool CsmConditionDevice::ComparesWithOperand(int32_t testKind) {
  switch (testKind) {
    case 7: case 8: case 9: case 18: case 20: return true;
    default: return false;
  }
}

// Answers testKind if the device supports it and otherwise 0, for which Evaluate is false. The
// flags stand for comparing (c), running direction (f), spinning and steering (s) and shaking (k).
// A type 17 device sets c, f and s, so test 12 stays 12 while test 19 becomes 0. Without a device
// only 0 to 4 survive.
int32_t CsmConditionDevice::ValidTestFor(const CsdDevice* device, int32_t testKind) {
  bool c = false, f = false, s = false, k = false;
  if (device) {
    const int32_t type = device->GetObjectType();
    const int32_t kind = device->GetKind();
    // The first matching branch decides. The empty branches matter: they keep type 1, type 18 and
    // plain input devices from reaching the final test, which could grant them comparisons.
    if (type == 19 || type == 21) {
      c = true;
    } else if (type == 17) {
      c = f = s = true;
    } else if (type == 1) {
    } else if (device->IsAlternate()) {
      c = k = true;
    } else if (device->IsLevelInput()) {
      c = true;
    } else if (type == 18) {
    } else if (kind == 76 || kind == 73) {
      c = true;
    } else if (kind == 77 || type == 4) {
      c = f = true;
    } else if (device->IsInputDevice() || device->IsScreenInput() || type == 34) {
    } else if (type == 36 || type == 37) {
      c = true;
    } else {
      c = device->IsValueDevice();
    }
  }
  if (testKind < 0 || testKind > 20) return 0;
  if (testKind <= 4) return testKind;
  // No device keeps these two through this check, although Evaluate answers them if they are
  // already stored.
  if (testKind == 5 || testKind == 6) return 0;
  if (ComparesWithOperand(testKind)) return c ? testKind : 0;
  if (testKind == 10 || testKind == 11) return f ? testKind : 0;
  if (testKind >= 12 && testKind <= 17) return s ? testKind : 0;
  return k ? testKind : 0;  // 19
}

// The base takes whatever it is offered; the derived kinds narrow this, and AttachObject relies on
// their answer.
bool CsmConditionDevice::Accepts(const CsoObject* object) const {
  return true;
}

bool CsmConditionInput::Accepts(const CsoObject* o) const {
  return TypeIn(o, {34, 36, 37, 1, 2, 18, 21, 23}) || KindIn(o, {94, 78});
}

bool CsmConditionOutput::Accepts(const CsoObject* o) const {
  return o->GetKind() == 72 || TypeIn(o, {3, 4, 14, 17, 19, 25, 32});
}

bool CsmConditionValue::Accepts(const CsoObject* o) const {
  return TypeIn(o, {6, 7, 8, 13, 20, 31});
}

bool CsmConditionGate::Accepts(const CsoObject* o) const {
  return o->GetObjectType() == 18;
}

// Role 1 asks for the tested device under whichever test, role 3 only under a comparison, and role
// 2 only under a comparison on types 19 and 21. The operand reference does not count here, whereas
// Uses includes it.
bool CsmConditionDevice::RefersTo(const CsoObject* object, int32_t role) const {
  if (!m_device || object != m_device) return false;
  switch (role) {
    case 1: return true;
    case 2:
      return (m_device->GetObjectType() == 19 || m_device->GetObjectType() == 21) &&
             ComparesWithOperand(m_testKind);
    case 3: return ComparesWithOperand(m_testKind);
    default: return false;
  }
}

bool CsmConditionDevice::Uses(const CsoObject* object) const {
  return object && (object == m_device || object == m_operandReference);
}

// Only the pointers are cleared. The test kind and operand text stay, and until a new device is
// set Evaluate answers false and Describe uses a placeholder.
void CsmConditionDevice::RemoveObject(const CsoObject* object) {
  if (!object) return;
  if (object == m_device) m_device = nullptr;
  if (object == m_operandReference) m_operandReference = nullptr;
}

bool CsmConditionDevice::ReplaceObject(const CsoObjectArray& oldObjects,
                                       const CsoObjectArray& newObjects) {
  // Both pointers are remapped in separate steps; joining the calls with || would skip the operand
  // once the device had changed.
  bool changed = RemapDevice(m_device, oldObjects, newObjects);
  if (CsoRemapObject(&m_operandReference, oldObjects, newObjects)) changed = true;
  return changed;
}

void CsmConditionDevice::CollectLinks(CsmModule* module, int32_t flag) const {
  if (!module || !m_device) return;
  module->GetLinks().Merge(m_device, flag, 0, 1);
  // An operand left over from a test that does not compare adds no link, and test 20 is excluded
  // as well. The tested device is merged with the caller's flag, the operand with 0.
  if (m_operandReference && m_testKind != 20 && ComparesWithOperand(m_testKind))
    module->GetLinks().Merge(m_operandReference, 0, 0, 1);
}

// Fills an empty condition only and never replaces a device; SetDevice does that.
bool CsmConditionDevice::AttachObject(CsoObject* object) {
  if (m_device || !object || !object->IsDevice() || !Accepts(object)) return false;
  auto* device = dynamic_cast<CsdDevice*>(object);
  if (!device) return false;
  m_device = device;
  return true;
}

// A referenced object takes precedence over typed text. The text is exchanged through a local copy
// because this method is const, and the false argument selects the direction from text to value.
void CsmConditionDevice::GetOperandValue(CsdDeviceValue& value) const {
  value.Clear();
  if (m_operandReference) {
    value.SetReference(m_operandReference);
    return;
  }
  CxxTString text = m_operandText;
  CsoExchangeValue(false, text, value, m_device);
}

void CsmConditionDevice::GetTestedOperand(CsdDeviceValue& value) const {
  GetOperandValue(value);
  // Only typed operands are converted from the form the user enters to the form the device
  // compares. Describe uses GetOperandValue directly and so shows the entered form.
  if (!m_operandReference && m_device) m_device->EntryValueToTested(value);
}

// Without a device the answer is false, as it is for test 0 and unknown numbers.
bool CsmConditionDevice::Evaluate(CsmWorkspace& workspace) const {
  if (!m_device) return false;
  CsdDeviceValue operand;
  GetTestedOperand(operand);
  const CsdDevice& d = *m_device;
  switch (m_testKind) {
    case 1: return d.IsOn();
    case 2: return d.IsOff();
    case 3: return d.GoesOn();
    case 4: return d.GoesOff();
    case 5: return d.StaysOn();
    case 6: return d.StaysOff();
    case 7: return d.IsGreater(operand);
    case 8: return d.IsLess(operand);
    case 9: return d.IsEqual(operand);
    case 10: return d.RunsForwards();
    case 11: return d.RunsBackwards();
    case 12: return d.SpinsRight();
    case 13: return d.SpinsLeft();
    case 14: return d.SteersRight();
    case 15: return d.SteersLeft();
    case 16: return d.ReversesRight();
    case 17: return d.ReversesLeft();
    case 18: return d.IsNotEqual(operand);
    case 19: return d.IndicatesShake();
    case 20: {
      // Equality must last for the device's delay length before this is true, and then only for
      // one evaluation. With a delay of 500 and equality starting at 1000, an evaluation at 1400
      // is false and one at 1500 is true. The next one clears fired and is false again until
      // equality has been lost and regained. The state is looked up by this condition's address,
      // so a copied condition has its own.
      CsmHeldEquality& held = workspace.HeldEquality(this);
      const uint32_t now = workspace.RunClock();
      const bool e = d.IsEqual(operand);
      held.changed = e != held.lastEquality;
      held.lastEquality = e;
      // A change in either direction restarts the wait, so a brief loss of equality discards the
      // time already gathered.
      if (held.changed) {
        held.changeTime = now;
        held.waiting = true;
        held.fired = false;
      }
      if (held.waiting) {
        if (AaTickDiff(held.changeTime, now) >= d.GetDelayLength()) {
          held.waiting = false;
          held.fired = true;
        }
      } else {
        held.fired = false;
      }
      // The wait also runs out after equality is lost, so fired alone is not enough.
      return held.fired && e;
    }
    default: return false;
  }
}

int32_t CsmConditionDevice::Track(CsmWorkspace& workspace) const {
  if (!m_device) return 0;
  if (m_testKind == 20) {
    CsdDeviceValue operand;
    GetTestedOperand(operand);
    // Takes the present equality as the starting point without starting a wait. A value that is
    // already equal is therefore no change, and must first differ and become equal again before
    // test 20 can succeed.
    CsmHeldEquality& held = workspace.HeldEquality(this);
    held.lastEquality = m_device->IsEqual(operand);
    held.changed = false;
    held.changeTime = workspace.RunClock();
    held.waiting = false;
    held.fired = false;
  }
  return 0;
}

void CsmConditionDevice::Describe(CxxTString& text, CsmGenerateTextContext& context) const {
  // The flag is set when CsmBiCondition has already written the leading word for two joined
  // conditions; adding it here would repeat it.
  if (!context.instructionFlag) {
    text += context.whichCondition == 1 ? u"until" : u"when";
    text += u" ";
  }
  CxxTString phrase;
  if (m_device) {
    CsdDeviceValue operand;
    GetOperandValue(operand);
    m_device->DescribeTest(phrase, m_testKind, operand, false);
  } else {
    // Without a device the phrase is built from the default name and pin of the placeholder kind,
    // with a question mark after the name.
    const int32_t kind = PlaceholderKind();
    CxxTString subject = CsdKindTable::KindName(kind);
    subject += u"?";
    CxxTString pin;
    CsdDevice::DefaultPinPhrase(pin, kind);
    CxxTString operandText;
    if (m_operandReference) {
      // Operands of these types are not named but shown as a question mark. Others use the display
      // name if they are entities and their object name if not.
      if (TypeIn(m_operandReference, {0, 12, 15, 16})) {
        operandText = u"(?)";
      } else {
        operandText = u"(";
        auto* entity = dynamic_cast<const CsoEntity*>(m_operandReference);
        operandText += entity ? entity->GetDisplayName() : m_operandReference->GetName();
        operandText += u")";
      }
    } else {
      operandText = m_operandText;
    }
    CsdDevice::ExpandPhrase(phrase, CsdDevice::DefaultPhraseOrBase(m_testKind, kind), subject,
                            subject, pin, operandText, false);
  }
  text += phrase;
}

// Changes the device while keeping the typed operand meaningful. The text must be read against the
// old device before m_device is overwritten, and is then written again in the new device's form.
// With a null device or a referenced operand the text is left alone.
void CsmConditionDevice::SetDevice(CsdDevice* device) {
  if (device == m_device) return;
  CsdDeviceValue value;
  const bool reexpress = device && !m_operandReference;
  if (reexpress) {
    CxxTString old = m_operandText;
    CsoExchangeValue(false, old, value, m_device);
  }
  m_device = device;
  // A test the new device does not support becomes 0.
  m_testKind = ValidTestFor(device, m_testKind);
  if (reexpress) {
    device->GetValueTemplate(value);
    CsoExchangeValue(true, m_operandText, value, device);
  }
}

// Copies the pointers, so both conditions then refer to the same device and operand objects.
void CsmConditionDevice::CopyFrom(const CsmConditionDevice& other) {
  m_device = other.m_device;
  m_testKind = other.m_testKind;
  m_operandReference = other.m_operandReference;
  m_operandText = other.m_operandText;
}

// The order of the fields is the stored format, so reading must follow writing exactly.
void CsmConditionDevice::SerializeFields(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoWriteObject(archive, m_device);
    CsoPutU16(archive, static_cast<uint16_t>(m_testKind));
    CsoWriteObject(archive, m_operandReference);
    archive << m_operandText;
    return;
  }
  m_device = CsoReadObject<CsdDevice>(archive);
  m_testKind = CsoGetU16(archive);
  if (CsoArchiveSchema(archive) >= 133) {
    m_operandReference = CsoReadObject<CsoObject>(archive);
    archive >> m_operandText;
  } else {
    CsdDeviceValue dropped;
    // Archives before schema 133 hold a device value here. It is read only to move past it, and
    // the operand becomes the text 10 with no reference.
    dropped.Serialize(archive);
    m_operandReference = nullptr;
    m_operandText = u"10";
  }
}

void CsmConditionDevice::Serialize(CxxArchive& archive) {
  SerializeFields(archive);
}

void CsmConditionGate::Serialize(CxxArchive& archive) {
  // Before schema 110 a gate has no stored fields; reading them would consume data belonging to
  // what follows.
  if (archive.IsStoring() || CsoArchiveSchema(archive) >= 110) SerializeFields(archive);
}

// ---------------------------------------------------------------------------------------
// Time and pulse

void CsmConditionTime::Serialize(CxxArchive& archive) {
  if (archive.IsStoring())
    CsoPutU32(archive, m_threshold);
  else
    m_threshold = CsoGetU32(archive);
}

void CsmConditionTime::GetDuration(double period, double& duration, double& periods) const {
  if (period <= 0) {
    duration = periods = -1.0;
    return;
  }
  duration = m_threshold / 1000.0;
  periods = duration / period;
}

void CsmConditionTime::StartTiming(CsmWorkspace& workspace) const {
  // Evaluate measures from this moment, so timing must be started before the condition is
  // evaluated.
  workspace.SetTimingStart(workspace.RunClock());
}

bool CsmConditionTime::Evaluate(CsmWorkspace& workspace) const {
  // The comparison includes the limit, so a threshold of 0 is met at once.
  return AaTickDiff(workspace.GetTimingStart(), workspace.RunClock()) >= m_threshold;
}

void CsmConditionTime::Describe(CxxTString& text, CsmGenerateTextContext& context) const {
  CxxTString duration;
  // The formatter also reports whether the duration reads as a plural, which chooses between have
  // and has.
  const int32_t plural =
      CsdFormatValueText(-1, duration, static_cast<double>(m_threshold), true);
  if (context.instructionFlag) {
    text += duration;
    text += u" ";
    text += plural ? u"have elapsed" : u"has elapsed";
  } else {
    text += context.whichCondition == 1 ? u"for" : u"after";
    text += u" ";
    text += duration;
  }
}

void CsmConditionPulse::Serialize(CxxArchive& archive) {
  if (archive.IsStoring())
    CsoPutU32(archive, m_count);
  else
    m_count = CsoGetU32(archive);
}

// The reverse of the time condition: the number of periods is given and the duration derived. A
// count of 3 with a period of 0.5 gives 1.5.
void CsmConditionPulse::GetDuration(double period, double& duration, double& periods) const {
  if (period <= 0) {
    duration = periods = -1.0;
    return;
  }
  periods = m_count;
  duration = period * m_count;
}

bool CsmConditionPulse::Evaluate(CsmWorkspace& workspace) const {
  const uint32_t edges = static_cast<uint32_t>(workspace.GetEdgeCount());
  // Each pulse has two edges, so a count of 3 needs 6. Reaching them is not enough; the time since
  // the pulse start must also have reached the next edge.
  if (edges < 2u * m_count) return false;
  return AaTickDiff(workspace.GetPulseStart(), workspace.RunClock()) >= workspace.GetNextEdge();
}

void CsmConditionPulse::Describe(CxxTString& text, CsmGenerateTextContext& context) const {
  const int32_t n = static_cast<int32_t>(m_count);
  if (context.instructionFlag) {
    if (n == 1)
      text += u"1 pulse has been completed";
    else
      text.AppendFormat(u"%d pulses have been completed", n);
  } else {
    AppendTimes(text, n);
  }
}

// ---------------------------------------------------------------------------------------
// CsmCondition

void CsmCondition::SelectKind() {
  switch (m_kind) {
    case 1: m_active = &m_true; break;
    case 2: case 7: m_active = &m_input; break;
    case 3: m_active = &m_output; break;
    case 4: m_active = &m_time; break;
    case 5: m_active = &m_value; break;
    case 6: m_active = &m_pulse; break;
    default: m_active = &m_false; break;
  }
}

void CsmCondition::EnsureDeviceKind() {
  // Turns the constant kinds 0 and 1 into an input test; time, pulse and device kinds stay as they
  // are.
  if (m_kind < 2) m_kind = 2;
  SelectKind();
}

// Inactive instances are cleared as well, because they keep their device and would bring back a
// removed object when their kind is selected again.
void CsmCondition::RemoveObject(const CsoObject* object) {
  m_input.RemoveObject(object);
  m_output.RemoveObject(object);
  m_value.RemoveObject(object);
}

bool CsmCondition::ReplaceObject(const CsoObjectArray& oldObjects,
                                 const CsoObjectArray& newObjects) {
  bool changed = m_input.ReplaceObject(oldObjects, newObjects);
  if (m_output.ReplaceObject(oldObjects, newObjects)) changed = true;
  if (m_value.ReplaceObject(oldObjects, newObjects)) changed = true;
  return changed;
}

// Turns a device test that has no device into a constant, always for a nonzero flag and never for
// zero. Time and pulse conditions need no device and are left alone.
bool CsmCondition::ResolveEmpty(CsmModule*, int32_t flag) {
  if (m_kind != 2 && m_kind != 3 && m_kind != 5 && m_kind != 7) return false;
  if (m_active->GetDevice()) return false;
  SetKind(flag ? CsmKindAlways : CsmKindNever);
  return true;
}

bool CsmCondition::AttachObject(CsoObject* object) {
  // The object is offered to all three, and each takes it if it is empty and accepts the type. The
  // answer concerns only the active one, but another kind chosen later may already have its
  // device.
  bool taken[3] = {m_input.AttachObject(object), m_output.AttachObject(object),
                   m_value.AttachObject(object)};
  if (m_active == &m_input) return taken[0];
  if (m_active == &m_output) return taken[1];
  if (m_active == &m_value) return taken[2];
  return false;
}

void CsmCondition::CopyFrom(const CsmCondition& other) {
  if (this == &other) return;
  m_previousKind = other.m_previousKind;
  m_kind = other.m_kind;
  m_input.CopyFrom(other.m_input);
  m_output.CopyFrom(other.m_output);
  m_value.CopyFrom(other.m_value);
  m_time.CopyFrom(other.m_time);
  m_pulse.CopyFrom(other.m_pulse);
  // The pointer is derived again from the kind; copying it would leave this condition working on
  // the other's instance.
  SelectKind();
}

// The first match decides, so the order matters: type 18 becomes an input only if it is neither an
// output device nor a value kind. 0 means that the object cannot be placed in a condition.
int32_t CsmCondition::PlacementKind(const CsoObject* o) {
  if (TypeIn(o, {34, 37}) || KindIn(o, {94, 78}) || o->IsInputDevice()) return CsmKindInput;
  if (o->IsOutputDevice() || TypeIn(o, {36, 17, 19})) return CsmKindOutput;
  if (CcdIsValueKind(o)) return CsmKindValue;
  if (TypeIn(o, {18, 21})) return CsmKindInput;
  return 0;
}

// With a target the kind parameter is ignored and the object decides. The refusal comes before
// anything is changed, so a rejected object leaves the condition as it was.
bool CsmCondition::PlaceObject(const CsmLink* link, int32_t kind) {
  CsoObject* o = link ? link->GetTarget() : nullptr;
  if (!o) {
    SetKind(kind);
    return true;
  }
  const int32_t k = PlacementKind(o);
  auto* device = dynamic_cast<CsdDevice*>(o);
  if (k == 0 || !device) return false;
  if (k == CsmKindInput)
    m_input.SetDevice(device);
  else if (k == CsmKindOutput)
    m_output.SetDevice(device);
  else
    m_value.SetDevice(device);
  SetKind(k);
  return true;
}

// Answers whether PlaceObject with the same arguments would find its result already in place. The
// alias kind counts as input, since both use the same instance.
bool CsmCondition::HoldsObject(const CsmLink* link, int32_t kind) const {
  const CsoObject* o = link ? link->GetTarget() : nullptr;
  if (!o) return m_kind == kind;
  const int32_t k = PlacementKind(o);
  if (k == 0) return false;
  const bool current = m_kind == k || (k == CsmKindInput && m_kind == CsmKindInputAlias);
  if (!current) return false;
  const CsmConditionDevice* instance = &m_value;
  if (k == CsmKindInput) instance = &m_input;
  if (k == CsmKindOutput) instance = &m_output;
  return instance->GetDevice() == o;
}

bool CsmCondition::IsEmpty() const {
  switch (m_kind) {
    case 0: case 1: return true;
    case 2: case 3: case 5: return m_active->GetDevice() == nullptr;
    default: return false;
  }
}

void CsmCondition::ClearDevices() {
  // Removing a device also clears an operand reference to the same object; references to other
  // objects stay. An instance without a device is unaffected, because RemoveObject ignores null.
  m_input.RemoveObject(m_input.GetDevice());
  m_output.RemoveObject(m_output.GetDevice());
  m_value.RemoveObject(m_value.GetDevice());
  SetKind(m_previousKind);
}

// A null link removes nothing but still returns the condition to its previous kind.
bool CsmCondition::RemoveLinkObject(const CsmLink* link) {
  if (link) RemoveObject(link->GetTarget());
  SetKind(m_previousKind);
  return true;
}

void CsmCondition::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutU16(archive, static_cast<uint16_t>(m_previousKind));
    CsoPutU16(archive, static_cast<uint16_t>(m_kind));
    m_input.Serialize(archive);
    m_output.Serialize(archive);
    m_time.Serialize(archive);
    m_value.Serialize(archive);
    m_pulse.Serialize(archive);
    return;
  }
  const uint32_t schema = CsoArchiveSchema(archive);
  m_previousKind = CsoGetU16(archive);
  m_kind = CsoGetU16(archive);
  // The time condition is stored between output and value, and reading must keep that order.
  m_input.Serialize(archive);
  m_output.Serialize(archive);
  m_time.Serialize(archive);
  m_value.Serialize(archive);
  m_pulse.Serialize(archive);
  // Schemas 110 to 112 store a further gate condition after the pulse. It must be read even when
  // unused, to keep the position in the archive. Under the alias kind its contents replace those
  // of the input instance and the kind becomes input.
  if (schema >= 110 && schema <= 112) {
    CsmConditionGate extra;
    extra.Serialize(archive);
    if (m_kind == CsmKindInputAlias) {
      m_input.CopyFrom(extra);
      m_kind = CsmKindInput;
    }
  }
  // The active pointer is not stored, so it is set from the kind just read.
  SelectKind();
}

// ---------------------------------------------------------------------------------------
// CsmBiCondition

void CsmBiCondition::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutU16(archive, static_cast<uint16_t>(m_operator));
    CsoPutI32(archive, m_repeatCount);
    m_first.Serialize(archive);
    m_second.Serialize(archive);
    return;
  }
  m_operator = CsoGetU16(archive);
  // Older archives have no repeat count, and 2 is used for them. The previous operator is not
  // stored in either form.
  if (CsoArchiveSchema(archive) >= 117)
    m_repeatCount = CsoGetI32(archive);
  else
    m_repeatCount = 2;
  m_first.Serialize(archive);
  m_second.Serialize(archive);
}

bool CsmBiCondition::IsTimeDependent() const {
  switch (m_operator) {
    case 0: case 1: case 6: return false;
    case 3: return m_first.IsTimeDependent();
    case 4: case 5: return m_first.IsTimeDependent() || m_second.IsTimeDependent();
    // Operators not listed above are treated as time dependent.
    default: return true;
  }
}

// For operator 4 both conditions must hold, so the longer duration counts; for 5 the shorter does.
// With 2 and 5 the results are 5 and 2. If either lacks a duration the joined result is -1, and
// operator 3 uses the first alone.
void CsmBiCondition::GetDuration(double period, double& duration, double& periods) const {
  duration = periods = -1.0;
  if (period <= 0) return;
  double d1, p1, d2, p2;
  m_first.GetDuration(period, d1, p1);
  if (d1 < 0) return;
  m_second.GetDuration(period, d2, p2);
  switch (m_operator) {
    case 0: case 1: case 6: return;
    case 4:
      if (d2 < 0 || d1 < d2) {
        duration = d2;
        periods = p2;
      } else {
        duration = d1;
        periods = p1;
      }
      return;
    case 5:
      if (d2 < 0 || d2 < d1) {
        duration = d2;
        periods = p2;
      } else {
        duration = d1;
        periods = p1;
      }
      return;
    default:
      duration = d1;
      periods = p1;
  }
}

bool CsmBiCondition::RefersTo(const CsoObject* object, int32_t role) const {
  // These three operators consult neither condition, so devices still stored in them are not
  // reported. Operator 3 looks only at the first.
  if (m_operator == 0 || m_operator == 1 || m_operator == 6) return false;
  if (m_first.RefersTo(object, role)) return true;
  return m_operator != 3 && m_second.RefersTo(object, role);
}

bool CsmBiCondition::Uses(const CsoObject* object) const {
  if (m_operator == 0 || m_operator == 1 || m_operator == 6) return false;
  if (m_first.Uses(object)) return true;
  return m_operator != 3 && m_second.Uses(object);
}

void CsmBiCondition::RemoveObject(const CsoObject* object) {
  // Goes to both whatever the operator is, so a condition not in use keeps no pointer to the
  // removed object.
  m_first.RemoveObject(object);
  m_second.RemoveObject(object);
}

bool CsmBiCondition::ReplaceObject(const CsoObjectArray& oldObjects,
                                   const CsoObjectArray& newObjects) {
  bool changed = m_first.ReplaceObject(oldObjects, newObjects);
  if (m_second.ReplaceObject(oldObjects, newObjects)) changed = true;
  return changed;
}

void CsmBiCondition::CollectLinks(CsmModule* module, int32_t flag) const {
  if (m_operator == 0 || m_operator == 1 || m_operator == 6) return;
  m_first.CollectLinks(module, flag);
  if (m_operator != 3) m_second.CollectLinks(module, flag);
}

bool CsmBiCondition::ResolveEmpty(CsmModule* module, int32_t flag) {
  if (m_operator == 0 || m_operator == 1 || m_operator == 6) return false;
  bool changed = false;
  // The second is resolved first, so the step below knows whether the first stands alone. If both
  // are empty, the operator becomes 3 here and then 1 or 0 by the flag. If only the first is
  // empty, the second is copied into its place, because operator 3 reads the first.
  if (m_operator != 3 && m_second.ResolveEmpty(module, flag)) {
    m_operator = 3;
    changed = true;
  }
  if (m_first.ResolveEmpty(module, flag)) {
    changed = true;
    if (m_operator == 3) {
      m_operator = flag ? 1 : 0;
    } else {
      m_first.CopyFrom(m_second);
      m_operator = 3;
    }
  }
  return changed;
}

bool CsmBiCondition::AttachObject(CsoObject* object) {
  // Both are offered the object before the operator is looked at, so a condition not in use can
  // take it too; the result covers only those in use.
  const bool a = m_first.AttachObject(object);
  const bool b = m_second.AttachObject(object);
  switch (m_operator) {
    case 0: case 1: case 6: return false;
    case 3: return a;
    case 4: case 5: return a || b;
    default: return true;
  }
}

bool CsmBiCondition::Evaluate(CsmWorkspace& workspace) const {
  switch (m_operator) {
    case 1: return true;
    case 3: return m_first.Evaluate(workspace);
    // The second is not evaluated when the first decides, here and for operator 5, so a held
    // comparison in it does not advance in that pass.
    case 4: return m_first.Evaluate(workspace) && m_second.Evaluate(workspace);
    case 5: return m_first.Evaluate(workspace) || m_second.Evaluate(workspace);
    // True once the workspace's counter has fallen below 1; the counter is only read here.
    case 6: return workspace.GetRepeatCounter() < 1;
    default: return false;
  }
}

void CsmBiCondition::Describe(CxxTString& text, CsmGenerateTextContext& context) const {
  switch (m_operator) {
    case 4: case 5:
      // Tells both conditions to leave out their own leading word, giving one word for the whole
      // phrase. The other cases set it back to 0, since the context may carry the value from an
      // earlier description.
      context.instructionFlag = 1;
      text += context.whichCondition == 1 ? u"until" : u"when";
      text += u" ";
      m_first.Describe(text, context);
      text += m_operator == 4 ? u" and " : u" or ";
      m_second.Describe(text, context);
      return;
    case 0:
      context.instructionFlag = 0;
      text += u"until exit";
      return;
    case 1:
      context.instructionFlag = 0;
      return;
    case 3:
      context.instructionFlag = 0;
      m_first.Describe(text, context);
      return;
    case 6:
      context.instructionFlag = 0;
      AppendTimes(text, m_repeatCount);
      return;
    default:
      return;
  }
}

void CsmBiCondition::CopyFrom(const CsmBiCondition& other) {
  if (this == &other) return;
  m_previousOperator = other.m_previousOperator;
  m_operator = other.m_operator;
  m_first.CopyFrom(other.m_first);
  m_second.CopyFrom(other.m_second);
  m_repeatCount = other.m_repeatCount;
}

void CsmBiCondition::StartTimingBoth(CsmWorkspace& workspace) const {
  // Both are started without regard to the operator, and both receive the same workspace.
  m_first.StartTiming(workspace);
  m_second.StartTiming(workspace);
}

void CsmBiCondition::SetOp(int32_t op) {
  // The special value is replaced before it is stored, so the operator itself is then a real one.
  // The last steps give the conditions it uses a nonconstant kind: operator 4 with a first kind of
  // 0 makes that kind 2.
  if (op == CsmOpPrevious) op = m_previousOperator;
  m_operator = op;
  if (op == 0 || op == 1 || op == 6) return;
  m_first.EnsureDeviceKind();
  if (op != 3) m_second.EnsureDeviceKind();
}

void CsmBiCondition::Normalise() {
  // An operator that uses no condition becomes 3, so there is a condition to edit. If the previous
  // operator is restored and is itself one of these, it is kept as it is.
  if (m_operator == 0 || m_operator == 1 || m_operator == 6) {
    m_operator = 3;
  } else if (m_operator == CsmOpPrevious) {
    m_operator = m_previousOperator;
    if (m_operator == 0 || m_operator == 1 || m_operator == 6) return;
  }
  if (m_operator == 3) {
    m_first.EnsureDeviceKind();
  } else if (m_operator == 4 || m_operator == 5) {
    m_first.EnsureDeviceKind();
    m_second.EnsureDeviceKind();
  }
}

// Answers whether the result is fixed as true. Operator 4 needs both conditions to be always true,
// while for 5 one is enough.
bool CsmBiCondition::IsConstant() const {
  switch (m_operator) {
    case 1: return true;
    case 3: return m_first.GetKind() == 1;
    case 4: return m_first.GetKind() == 1 && m_second.GetKind() == 1;
    case 5: return m_first.GetKind() == 1 || m_second.GetKind() == 1;
    default: return false;
  }
}

bool CsmBiCondition::IsNeverTrue() const {
  switch (m_operator) {
    case 0: return true;
    case 3: return m_first.GetKind() == 0;
    case 4: return m_first.GetKind() == 0 && m_second.GetKind() == 0;
    case 5: return m_first.GetKind() == 0 || m_second.GetKind() == 0;
    default: return false;
  }
}

void CsmBiCondition::SetPrevious(int32_t op, int32_t kind) {
  // Remembered for SetOp and Normalise, which restore it on CsmOpPrevious; both conditions get the
  // same previous kind.
  m_previousOperator = op;
  m_first.SetPreviousKind(kind);
  m_second.SetPreviousKind(kind);
}

bool CsmBiCondition::Collapse() {
  const bool firstConstant = m_first.IsConstant();
  const bool secondConstant = m_second.IsConstant();
  if (firstConstant && secondConstant) {
    SetOp(CsmOpPrevious);
    return true;
  }
  // Operator 3 reads only the first, so when that one is constant the second is copied into its
  // place. If both are constant nothing is worth keeping and the previous operator returns
  // instead.
  if (firstConstant) m_first.CopyFrom(m_second);
  m_operator = 3;
  return true;
}

void CsmOfferConditionClasses(CxxClassOffers& offers) {
  offers.Offer<CsmConditionBase>("CsmConditionBase");
  offers.Offer<CsmConditionTrue>("CsmConditionTrue");
  offers.Offer<CsmConditionFalse>("CsmConditionFalse");
  offers.Offer<CsmConditionDevice>("CsmConditionDevice");
  offers.Offer<CsmConditionInput>("CsmConditionInput");
  offers.Offer<CsmConditionOutput>("CsmConditionOutput");
  offers.Offer<CsmConditionValue>("CsmConditionValue");
  // Offered as a class of its own although CsmCondition never selects it as a kind; it appears
  // when reading certain schemas.
  offers.Offer<CsmConditionGate>("CsmConditionGate");
  offers.Offer<CsmConditionTime>("CsmConditionTime");
  offers.Offer<CsmConditionPulse>("CsmConditionPulse");
  offers.Offer<CsmCondition>("CsmCondition");
  offers.Offer<CsmBiCondition>("CsmBiCondition");
}
