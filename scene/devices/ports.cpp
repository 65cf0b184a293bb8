/*
 * Treats a group of linked devices as one binary number, with link i standing for bit i. An OUT
 * port reduces a number to as many bits as it has links and passes each bit to its output as a
 * pending state; an IN port builds its number from the inputs that are on. Links are kept sorted
 * by pin number, so the pins decide which device is the lowest bit. An OUT port can also follow a
 * source object, whose value it checks again at each tick. Text entry, comparison and number base
 * are shared by both ports.
 */
#include "scene/devices/ports.h"

#include <algorithm>
#include <cmath>

#include "scene/devices/internal_devices.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/objects/entity.h"
#include "scene/objects/scene_archive.h"

namespace {

constexpr uint32_t kPortKinds = CsdValueBase | CsdValueBits | CsdValueReference;

CsdDeviceValue BitsValue(uint32_t bits) {
  CsdDeviceValue value;
  value.SetBits(bits);
  return value;
}

// The port-bits value of a port: presence bits 224 with the port's base, no reference.
void PortValue(CsdDeviceValue& value, int32_t base, uint32_t bits) {
  // The reference kind is marked present although the reference is null. When such a value reaches
  // CsdOutPort::SetValue, it takes the null reference and so falls back to the plain bits.
  value.Clear();
  value.SetBase(base);
  value.SetBits(bits);
  value.SetReference(nullptr);
  value.SetKinds(kPortKinds);
}

// Bases other than 2 and 16 leave allowedChars as the caller had it.
uint32_t EntryChars(int32_t base, CsdEntryFormat& format) {
  if (base == 2) {
    format.allowedChars = u"01";
    format.style = 0x8000;
  } else if (base == 16) {
    format.allowedChars = u"abcdefABCDEF";
    format.style = 0x8001;
  } else {
    format.style = 1;
  }
  return format.style;
}

// One up wraps from the largest value to 0, one down from 0 to the largest; the size
// of the step is not used.
void StepPortText(const CsdDevice& port, CxxTString& text, int32_t step) {
  CsdDeviceValue value;
  value.SetBitsFromText(text, &port);
  uint32_t n = value.GetBits();
  const int32_t links = port.GetLinkCount();
  // With 3 links the largest value is (1 << 3) - 1 = 7, so 7 steps up to 0 and 0 steps down to 7.
  // From 32 links on the full word is used, because shifting a 32-bit value by 32 is undefined.
  const uint32_t largest = links >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << links) - 1;
  if (step > 0)
    n = n >= largest ? 0 : n + 1;
  else
    n = n == 0 ? largest : n - 1;
  value.SetBits(n);
  value.FormatPortText(text, &port, false, false);
}

// Returns true only if the bits changed; an unchanged value just lets the running delay go on.
bool SetPortBits(CsdDevice& port, uint32_t& field, uint32_t bits) {
  if (bits == field) {
    port.UpdateDelay();
    return false;
  }
  // Has to come before the assignment, since it compares the old bits with the new ones. The
  // argument is true when the port leaves or reaches 0: for 0 to 5 and 5 to 0, but not for 5 to 3.
  port.StartDelay(field == 0 || bits == 0);
  field = bits;
  port.SetChanged();
  return true;
}

}  // namespace

// Orders links by ascending pin number. Links without a target go last, and targets that are not
// entities go behind those that are; two of the same sort compare as equal.
int32_t CsdComparePortLinks(const CsmLink* a, const CsmLink* b, void*) {
  const CsoObject* ta = a ? a->GetTarget() : nullptr;
  const CsoObject* tb = b ? b->GetTarget() : nullptr;
  if (!ta || !tb) return (ta ? 0 : 1) - (tb ? 0 : 1);
  const auto* ea = ta->IsEntity() ? dynamic_cast<const CsoEntity*>(ta) : nullptr;
  const auto* eb = tb->IsEntity() ? dynamic_cast<const CsoEntity*>(tb) : nullptr;
  if (!ea || !eb) return (ea ? 0 : 1) - (eb ? 0 : 1);
  if (ea->GetPinNumber() < eb->GetPinNumber()) return -1;
  return ea->GetPinNumber() > eb->GetPinNumber() ? 1 : 0;
}

// CsdOutPort

CsdOutPort::~CsdOutPort() {
  // Nobody is to ask a port whose links are gone to forget anything.
  WithdrawFromLiveObjects();
}

// Writing uses the same layout that is read for schemas above 116. Any change to the written
// fields needs a matching branch on the reading side.
void CsdOutPort::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsdDevice::Serialize(archive);
    CsoPutU32(archive, m_bits);
    CsoPutU32(archive, m_pendingBits);
    CsoPutI32(archive, m_base);
    CsoWriteObject(archive, m_source);
    CsoWriteObject(archive, m_pendingSource);
    m_links.Serialize(archive);
    return;
  }
  const uint32_t schema = CsoArchiveSchema(archive);
  // Such documents hold no OUT ports.
  if (schema <= 114) return;
  CsdDevice::Serialize(archive);
  if (schema == 115) {
    // Schema 115 has two numbers ahead of the bits that are no longer kept. They still have to be
    // read, or all later fields would be taken from the wrong place. It stores neither base nor
    // sources, hence the fixed values.
    CsoGetI32(archive);
    CsoGetI32(archive);
    m_bits = CsoGetU32(archive);
    m_pendingBits = CsoGetU32(archive);
    m_base = 10;
    m_source = nullptr;
    m_pendingSource = nullptr;
  } else {
    m_bits = CsoGetU32(archive);
    m_pendingBits = CsoGetU32(archive);
    m_base = CsoGetI32(archive);
    // Only schema 116 has this extra number between the base and the sources; it is read to step
    // over it.
    if (schema == 116) CsoGetI32(archive);
    m_source = CsoReadObject<CsoObject>(archive);
    m_pendingSource = CsoReadObject<CsoObject>(archive);
  }
  m_links.Serialize(archive);
}

CsoObject* CsdOutPort::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdOutPort& to, const CsdOutPort& from) { to.AssignOutPort(from); });
}

CSD_INTERNAL_VISUAL(CsdOutPort, Scene, "CsvOutPort")
CSD_INTERNAL_VISUAL(CsdOutPort, System, "CsvOutPort")

void CsdOutPort::AssignOutPort(const CsdOutPort& other) {
  AssignDevice(other);
  m_bits = other.m_bits;
  m_pendingBits = other.m_pendingBits;
  m_links.Assign(other.m_links);
  m_base = other.m_base;
  // The sources are copied as pointers, so the copy follows the same objects as the original until
  // RemapObjects exchanges them.
  m_source = other.m_source;
  m_pendingSource = other.m_pendingSource;
  m_modulus = other.m_modulus;
  CsdTakeViewerSettings(*this, other);
}

void CsdOutPort::OnRunStart() {
  // Adding or removing links does not update the modulus, so it is brought in line with them here,
  // before any value of the run is reduced.
  UpdateModulus();
  // Dropping both sources keeps the port from following an object chosen in an earlier run.
  m_source = nullptr;
  m_pendingSource = nullptr;
  SetBits(0);
  CsdDevice::OnRunStart();
}

void CsdOutPort::OnRunStop() {
  m_source = nullptr;
  m_pendingSource = nullptr;
  SetBits(0);
  CsdDevice::OnRunStop();
}

void CsdOutPort::OnTick() {
  if (GetPending()) {
    m_source = m_pendingSource;
    SetBits(m_pendingBits);
    CsdDevice::SetPending(0);
  } else {
    UpdateDelay();
  }
  // Checked after the commit, so a source that has moved on is queued now and reaches m_bits at
  // the next tick. The 0 is not used, because SetPendingBits takes its bits from the source when
  // there is one.
  if (m_source && BitsFromSource(m_source) != m_bits) SetPendingBits(0, m_source);
  CsdDevice::OnTick();
}

bool CsdOutPort::UsesObject(const CsoObject* object) const {
  if (!object) return false;
  return CsdDevice::UsesObject(object) || m_links.Contains(object) || m_source == object ||
         m_pendingSource == object;
}

// Links and both sources have to let go of the object, since OnTick would otherwise read a source
// that no longer exists.
void CsdOutPort::ForgetObject(const CsoObject* object) {
  CsdDevice::ForgetObject(object);
  if (!object) return;
  m_links.RemoveObject(object);
  ForgetPointer(m_source, object);
  ForgetPointer(m_pendingSource, object);
}

bool CsdOutPort::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  // Each result gets its own variable so that all four replacements run. Joined directly with ||,
  // the first success would skip the rest and leave old pointers behind.
  const bool a = m_links.ReplaceObject(oldObjects, newObjects);
  const bool b = CsdDevice::RemapObjects(oldObjects, newObjects);
  const bool c = CsoRemapObject(&m_source, oldObjects, newObjects);
  const bool d = CsoRemapObject(&m_pendingSource, oldObjects, newObjects);
  if (!(a || b || c || d)) return false;
  SetChanged();
  return true;
}

void CsdOutPort::SortLinks() {
  m_links.Sort(CsdComparePortLinks, nullptr);
  SetChanged();
}

// Drops the two sources only; the links and the bits stay as they are.
void CsdOutPort::ClearOutputs() {
  m_source = nullptr;
  m_pendingSource = nullptr;
}

bool CsdPortDevice::IsGreater(const CsdDeviceValue& operand) const {
  return BitsValue(m_bits).IsGreaterThan(operand);
}
bool CsdPortDevice::IsLess(const CsdDeviceValue& operand) const {
  return BitsValue(m_bits).IsLessThan(operand);
}
bool CsdPortDevice::IsEqual(const CsdDeviceValue& operand) const {
  return BitsValue(m_bits).IsEqualTo(operand);
}
bool CsdPortDevice::IsNotEqual(const CsdDeviceValue& operand) const {
  return BitsValue(m_bits).IsNotEqualTo(operand);
}

uint32_t CsdPortDevice::GetEntryChars(CsdEntryFormat& format) const {
  return EntryChars(m_base, format);
}

void CsdPortDevice::StepEntryText(CxxTString& text, int32_t step) const {
  StepPortText(*this, text, step);
}

// Sets the base and the kinds but leaves the value's bits alone, unlike GetValue.
void CsdPortDevice::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetBase(m_base);
  value.SetKinds(kPortKinds);
}

void CsdPortDevice::GetValue(CsdDeviceValue& value) const {
  PortValue(value, m_base, m_bits);
}

void CsdOutPort::SetValue(const CsdDeviceValue& value) {
  SetPendingBits(value.GetBits(), value.Has(CsdValueReference) ? value.GetReference() : nullptr);
}

void CsdPortDevice::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatPortText(out, this, true, false);
}

bool CsdPortDevice::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.SetBitsFromText(text, this);
  return true;
}

void CsdPortDevice::GetValueText(CxxTString& out) const {
  CsdDeviceValue value;
  GetValue(value);
  value.FormatPortText(out, this, true, true);
}

// Every 32-bit value fits exactly into a double, so no bit is lost.
CsdDeviceValue& CsdPortDevice::GetReferenceValue(CsdDeviceValue& value) const {
  value.SetNumber(static_cast<double>(m_bits));
  return value;
}

void CsdPortDevice::SetBits(uint32_t bits) {
  SetPortBits(*this, m_bits, bits);
}

void CsdPortDevice::SetNumberBase(int32_t base) {
  if (base == m_base) return;
  m_base = base;
  SetChanged();
}

bool CsdPortDevice::HasLink(const CsoObject* object) const {
  return object && m_links.Contains(object);
}

bool CsdPortDevice::IsLinkedTo(const CsoObject* object) const {
  return object && object != this && m_links.Contains(object);
}

// Refuses null, the port itself, duplicates and a full port before it looks at the type. Signs and
// the piezo sounder derive from CsdFlag, the type SetPendingBits casts to.
bool CsdOutPort::CanAddOutput(const CsoObject* object) const {
  if (!object || object == this || m_links.Contains(object)) return false;
  if (m_links.GetCount() >= kMaxLinks) return false;
  return object->GetKind() == CsdKindPiezoSounder || object->GetObjectType() == CsoTypeFlag ||
         object->GetObjectType() == CsoTypeSign;
}

bool CsdOutPort::AddOutputLink(CsoObject* object) {
  if (!CanAddOutput(object)) return false;
  if (!m_links.AddOrUpdate(CsmLink(object, 1, 1, 0))) return false;
  // Sorting can move existing outputs to other bits. With pins 3 and 7 on bits 0 and 1, adding pin
  // 5 gives it bit 1 and moves pin 7 to bit 2. SortLinks also marks the port as changed.
  SortLinks();
  return true;
}

bool CsdOutPort::RemoveOutput(const CsoObject* object) {
  if (!IsLinkedTo(object)) return false;
  m_links.Remove(object);
  SetChanged();
  return true;
}

// Three links give 8, which leaves the values 0 to 7. Without links the modulus is 1 and every
// number reduces to 0.
void CsdOutPort::UpdateModulus() {
  const int32_t count = std::min(m_links.GetCount(), kMaxLinks);
  m_modulus = uint32_t{1} << count;
}

// Sign and fraction are dropped before the reduction: with modulus 8, -9.7 becomes 9 and then 1. A
// source that is null, is no device, or has no finite number counts as 0.
uint32_t CsdOutPort::BitsFromSource(const CsoObject* source) const {
  const auto* device = dynamic_cast<const CsdDevice*>(source);
  if (!device) return 0;
  CsdDeviceValue value;
  double number = CsdNoValue;
  if (!device->GetReferenceValue(value).GetNumber(number) || CsdIsNoValue(number)) return 0;
  if (!std::isfinite(number)) return 0;
  // Reduced as a double first, so that no number is too large for the bit word.
  const double whole = std::fmod(std::trunc(std::fabs(number)), static_cast<double>(m_modulus));
  return static_cast<uint32_t>(whole);
}

// A source takes precedence over the bits passed in. Without one, 13 under modulus 8 becomes 5,
// binary 101, so links 0 and 2 are asked to go on and link 1 off. The outputs receive their
// pending states at once but change at their own ticks.
void CsdOutPort::SetPendingBits(uint32_t bits, CsoObject* source) {
  m_pendingSource = source;
  m_pendingBits = source ? BitsFromSource(source) : (m_modulus ? bits % m_modulus : 0);
  CsdDevice::SetPending(1);
  // Links beyond the bit word (only a damaged file has them) get bit 0.
  for (int32_t i = 0; i < m_links.GetCount(); ++i)
    if (auto* output = dynamic_cast<CsdFlag*>(m_links.GetTargetAt(i)))
      output->SetPendingState(i < 32 ? (m_pendingBits >> i) & 1u : 0);
}

// CsdInPort

CsdInPort::~CsdInPort() {
  WithdrawFromLiveObjects();
}

void CsdInPort::Serialize(CxxArchive& archive) {
  CsdDevice::Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutU32(archive, m_bits);
    CsoPutI32(archive, m_base);
  } else {
    m_bits = CsoGetU32(archive);
    m_base = CsoGetI32(archive);
  }
  m_links.Serialize(archive);
}

CsoObject* CsdInPort::Clone() const {
  return CsdCloneInto(*this, CloneOwner(), CloneGroup(GetUnregistered()),
                      [](CsdInPort& to, const CsdInPort& from) { to.AssignInPort(from); });
}

CSD_INTERNAL_VISUAL(CsdInPort, Scene, "CsvInPort")
CSD_INTERNAL_VISUAL(CsdInPort, System, "CsvInPort")

void CsdInPort::AssignInPort(const CsdInPort& other) {
  AssignDevice(other);
  m_bits = other.m_bits;
  m_links.Assign(other.m_links);
  m_base = other.m_base;
  CsdTakeViewerSettings(*this, other);
}

void CsdInPort::OnRunStart() {
  // Read at the start, so inputs that are already on count before the first tick.
  SetBits(Evaluate());
  CsdDevice::OnRunStart();
}

void CsdInPort::OnRunStop() {
  SetBits(0);
  CsdDevice::OnRunStop();
}

// The bits are worked out afresh at each tick, with no pending value in between; SetBits notices
// whether anything changed.
void CsdInPort::OnTick() {
  SetBits(Evaluate());
  CsdDevice::OnTick();
}

bool CsdInPort::UsesObject(const CsoObject* object) const {
  return CsdDevice::UsesObject(object) || (object && m_links.Contains(object));
}

void CsdInPort::ForgetObject(const CsoObject* object) {
  CsdDevice::ForgetObject(object);
  if (object) m_links.RemoveObject(object);
}

bool CsdInPort::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  // Both calls are made before the test, so a replaced link does not keep the base class from
  // replacing its own objects.
  const bool a = m_links.ReplaceObject(oldObjects, newObjects);
  const bool b = CsdDevice::RemapObjects(oldObjects, newObjects);
  if (!a && !b) return false;
  SetChanged();
  return true;
}

void CsdInPort::SortLinks() {
  m_links.Sort(CsdComparePortLinks, nullptr);
  SetChanged();
}

bool CsdInPort::CanAddInput(const CsoObject* object) const {
  if (!object || object == this || m_links.Contains(object)) return false;
  if (m_links.GetCount() >= kMaxLinks) return false;
  // Only switches are accepted; other device types cannot supply a bit.
  return object->GetObjectType() == CsoTypeSwitch;
}

bool CsdInPort::AddInputLink(CsoObject* object) {
  if (!CanAddInput(object)) return false;
  if (!m_links.AddOrUpdate(CsmLink(object, 1, 0, 1))) return false;
  SortLinks();
  return true;
}

bool CsdInPort::RemoveInput(const CsoObject* object) {
  if (!IsLinkedTo(object)) return false;
  m_links.Remove(object);
  SetChanged();
  return true;
}

// With the first and third inputs on, the result is 1 + 4 = 5. A link without a device leaves its
// bit 0 but keeps its place, so the bits after it do not shift. Links past the 32nd are ignored,
// as the word has no bit for them.
uint32_t CsdInPort::Evaluate() const {
  uint32_t bits = 0;
  const int32_t count = std::min(m_links.GetCount(), 32);
  for (int32_t i = 0; i < count; ++i) {
    const auto* device = dynamic_cast<const CsdDevice*>(m_links.GetTargetAt(i));
    if (device && device->IsOn()) bits |= uint32_t{1} << i;
  }
  return bits;
}
