/*
 * Carries a scene object through its life. It joins a process-wide set when built, gets its owner,
 * codes and visuals from Initialise or Serialize, and on destruction leaves the set and has the
 * remaining objects drop their references to it. CloneFor publishes its target in a global for the
 * length of the call, where CloneOwner and CloneGroup find it. The object owns its visuals through
 * three fields; a failure while creating them passes through an Abort method and then
 * ScrapVisuals, both of which free and rethrow.
 */
#include "scene/objects/scene_object.h"

#include <exception>
#include <unordered_set>

#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"

namespace {

// Every scene object alive: when one is destroyed, every other forgets it, so that no
// reference anywhere is left pointing at freed memory. Never freed, so that objects
// destroyed during static destruction still find it.
std::unordered_set<CsoObject*>& LiveObjects() {
  static auto* live = new std::unordered_set<CsoObject*>();
  return *live;
}

void DeleteVisual(CsvRoot*& visual) {
  if (!visual) return;
  CsvRoot* doomed = visual;
  // The content goes while the field still points at the visual, and the field is nulled before
  // the delete, so code run by the destructor finds no pointer to a dying visual.
  doomed->ClearContent();
  visual = nullptr;
  delete doomed;
}

// The CloneFor in progress (user-interface thread only).
struct CloneTarget {
  // The object whose CloneFor is running; the other two fields count only for this one.
  const CsoObject* source = nullptr;
  CscSystem* owner = nullptr;
  int32_t unregistered = 0;
};
CloneTarget gCloneTarget;

uint64_t gForgetRequests = 0;

}  // namespace

CsoObject* CsoObject::CloneFor(CscSystem* owner, int32_t unregistered) const {
  // Clone may itself call CloneFor on another object, so the outer target is saved and put back on
  // both the normal and the throwing path.
  const CloneTarget outer = gCloneTarget;
  gCloneTarget = CloneTarget{this, owner, unregistered};
  CsoObject* copy = nullptr;
  try {
    copy = Clone();
  } catch (...) {
    gCloneTarget = outer;
    throw;
  }
  gCloneTarget = outer;
  return copy;
}

CscSystem* CsoObject::CloneOwner() const {
  // The comparison with this keeps the target from leaking to other objects: if A is cloned for
  // system S and its Clone calls plain Clone on B, B's copy gets B's own owner.
  return gCloneTarget.source == this ? gCloneTarget.owner : m_owner;
}

int32_t CsoObject::CloneGroup(int32_t usual) const {
  return gCloneTarget.source == this ? gCloneTarget.unregistered : usual;
}

CsoObject::CsoObject() {
  LiveObjects().insert(this);
  m_live = true;
}

CsoObject::~CsoObject() {
  // Leaving the set first keeps the walk below from calling ForgetObject on this half-destroyed
  // object.
  WithdrawFromLiveObjects();
  if (!m_forgotten) {
    gForgetRequests += LiveObjects().size();
    // ForgetObject is virtual, and an override must not create or destroy scene objects, since
    // that would change the set during the walk.
    for (CsoObject* other : LiveObjects()) other->ForgetObject(this);
  }
  // In a destructor this runs CsoObject's own DeleteVisuals, not an override, because the derived
  // part is already gone.
  DeleteVisuals();
}

void CsoObject::ForgetTogether(const std::vector<CsoObject*>& objects,
                               const CscSystem* unaffected) {
  std::vector<CsoObject*> going;
  going.reserve(objects.size());
  for (CsoObject* object : objects) {
    // The flag also filters duplicates: an object listed twice is taken once.
    if (!object || object->m_forgotten) continue;
    // All of them leave the set before the walk starts, so the doomed objects are not asked about
    // each other.
    object->WithdrawFromLiveObjects();
    object->m_forgotten = true;
    going.push_back(object);
  }
  if (going.empty()) return;
  for (CsoObject* other : LiveObjects()) {
    if (unaffected && other->m_owner == unaffected) continue;
    // Counts one request for each pair: 3 objects going and 10 others asked add 30.
    gForgetRequests += going.size();
    for (const CsoObject* object : going) other->ForgetObject(object);
  }
}

uint64_t CsoObject::ForgetRequests() {
  return gForgetRequests;
}

void CsoObject::WithdrawFromLiveObjects() {
  // Makes a second call harmless, as when a derived destructor withdraws early and the base
  // destructor does so again.
  if (!m_live) return;
  LiveObjects().erase(this);
  m_live = false;
}

void CsoObject::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    // The loading branch reads in this same order. The two codes are stored in 16 bits, so they
    // must lie in 0 to 65535 to come back unchanged.
    CsoWriteSystem(archive, m_owner);
    CsoPutU16(archive, static_cast<uint16_t>(m_objectType));
    CsoPutU16(archive, static_cast<uint16_t>(m_kind));
    CsoPutI32(archive, m_changed);
    CsoPutI32(archive, m_unregistered);
    CsoWriteObject(archive, m_systemVisual);
    CsoWriteObject(archive, m_connectVisual);
    CsoWriteObject(archive, m_sceneVisual);
    m_references.Serialize(archive);
    return;
  }
  const uint32_t schema = CsoArchiveSchema(archive);
  // Replaces the pointer only; it does not register the object with the system.
  m_owner = CsoReadSystem(archive);
  m_objectType = CsoGetU16(archive);
  m_kind = CsoGetU16(archive);
  m_changed = CsoGetI32(archive);
  m_unregistered = CsoGetI32(archive);
  // A freshly constructed object holds none; replacing keeps an object read twice tidy.
  DeleteVisuals();
  // Each visual is stored in its field before the next is read, which lets ReadOwnVisual notice a
  // record that repeats an earlier one.
  m_systemVisual = ReadOwnVisual(archive);
  m_connectVisual = ReadOwnVisual(archive);
  m_sceneVisual = ReadOwnVisual(archive);
  // Below schema 109 the list is not read, because doing so would consume bytes of whatever
  // follows; it is emptied so no old references survive.
  if (schema >= 109)
    m_references.Serialize(archive);
  else
    m_references.Empty();
}

CsvRoot* CsoObject::ReadOwnVisual(CxxArchive& archive) {
  CsvRoot* visual = CsoReadObject<CsvRoot>(archive);
  if (!visual) return nullptr;
  // A visual belongs to one object; a damaged file that hands one visual to two owners
  // would have it deleted twice.
  const bool taken = visual == m_systemVisual || visual == m_connectVisual ||
                     visual == m_sceneVisual || (visual->GetOwner() && visual->GetOwner() != this);
  if (taken) {
    archive.Fail(kArchiveEmptyObject);
    return nullptr;
  }
  // Setting the owner is what lets a later object recognise this visual as taken.
  visual->SetOwner(this);
  return visual;
}

// Owner, group word and visuals are left alone, since they belong to the place the copy was made
// for and not to the copied state.
void CsoObject::Assign(const CsoObject& other) {
  m_objectType = other.m_objectType;
  m_kind = other.m_kind;
  m_changed = other.m_changed;
  m_references.CopyFrom(other.m_references);
}

void CsoObject::DeleteVisuals() {
  DeleteVisual(m_systemVisual);
  DeleteVisual(m_sceneVisual);
  DeleteVisual(m_connectVisual);
}

void CsoObject::CreateVisuals() {
  try {
    CreateSceneVisual();
    CreateSystemVisual();
    CreateConnectVisual();
  } catch (...) {
    // Removes the visuals already finished when a later one fails, then rethrows to the caller of
    // CreateVisuals.
    ScrapVisuals();
  }
}

void CsoObject::ReleaseVisuals() {
  if (m_systemVisual) m_systemVisual->ClearContent();
  if (m_sceneVisual) m_sceneVisual->ClearContent();
  if (m_connectVisual) m_connectVisual->ClearContent();
}

void CsoObject::ScrapVisuals() {
  DeleteVisuals();
  // Rethrows the exception being handled, so this may be called only from within a catch block;
  // with none active the program terminates.
  throw;
}

void CsoObject::AbortVisual(CsvRoot*& field, CsvRoot*& visual) {
  if (visual) {
    // If the visual had already reached its field, leaving it there would make the DeleteVisuals
    // in ScrapVisuals delete it a second time.
    if (field == visual) field = nullptr;
    delete visual;
    visual = nullptr;
  }
  throw;
}

void CsoObject::AbortSceneVisual(CsvRoot*& visual) {
  AbortVisual(m_sceneVisual, visual);
}
void CsoObject::AbortSystemVisual(CsvRoot*& visual) {
  AbortVisual(m_systemVisual, visual);
}
void CsoObject::AbortConnectVisual(CsvRoot*& visual) {
  AbortVisual(m_connectVisual, visual);
}

void CsoObject::Initialise(const CsoCreateInfo& info) {
  // Owner and codes are set before CreateVisuals so that the creation hooks can read them from the
  // object.
  m_owner = info.system;
  m_unregistered = info.unregistered;
  m_objectType = info.objectType;
  m_kind = info.kind;
  m_changed = 1;
  CreateVisuals();
}

void CsoObject::Detach() {
  // Only the content is cleared; the visuals stay until DeleteVisuals, so the object can still be
  // asked for them.
  ReleaseVisuals();
}

void CsoObject::OnRunStart() {
  if (m_sceneVisual) m_sceneVisual->OnStart();
  if (m_systemVisual) m_systemVisual->OnStart();
  if (m_connectVisual) m_connectVisual->OnStart();
}

void CsoObject::OnTick() {
  if (m_sceneVisual) m_sceneVisual->OnTick();
  if (m_systemVisual) m_systemVisual->OnTick();
  if (m_connectVisual) m_connectVisual->OnTick();
}

void CsoObject::OnRunStop() {
  if (m_sceneVisual) m_sceneVisual->OnStop();
  if (m_systemVisual) m_systemVisual->OnStop();
  if (m_connectVisual) m_connectVisual->OnStop();
}

bool CsoObject::UsesObject(const CsoObject* object) const {
  // The null test matters because ForgetObject leaves null entries in the list, which would
  // otherwise match a null argument.
  return object && m_references.IndexOf(object) >= 0;
}

void CsoObject::ForgetObject(const CsoObject* object) {
  // The qualified call skips overrides, so only this list decides whether the changed flag is set
  // here. References held by a derived class are for its own override.
  if (!object || !CsoObject::UsesObject(object)) return;
  m_changed = 1;
  // Entries are nulled and not removed, which keeps positions stable: forgetting A in [A, B, A]
  // leaves [null, B, null].
  for (int32_t i = 0; i < m_references.GetSize(); ++i)
    if (m_references.GetAt(i) == object) m_references.SetAt(i, nullptr);
}

bool CsoObject::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  bool replaced = false;
  for (int32_t i = 0; i < m_references.GetSize(); ++i) {
    // The remapping works on a local copy of the pointer, which goes back into the list only when
    // it was replaced.
    CsoObject* entry = m_references.GetAt(i);
    if (CsoRemapObject(&entry, oldObjects, newObjects)) {
      m_references.SetAt(i, entry);
      replaced = true;
    }
  }
  return replaced;
}

bool CsoObject::UsesMedia(const CaaMedia* item) const {
  return (m_sceneVisual && m_sceneVisual->UsesMedia(item)) ||
         (m_connectVisual && m_connectVisual->UsesMedia(item)) ||
         (m_systemVisual && m_systemVisual->UsesMedia(item));
}

void CsoObject::ForgetMedia(CaaMedia* item) {
  if (m_sceneVisual) m_sceneVisual->ReleaseMedia(item);
  if (m_connectVisual) m_connectVisual->ReleaseMedia(item);
  if (m_systemVisual) m_systemVisual->ReleaseMedia(item);
}

void CsoObject::CollectColours(CsvColourArray& colours) const {
  if (m_systemVisual) m_systemVisual->CollectColours(colours);
  if (m_sceneVisual) m_sceneVisual->CollectColours(colours);
  if (m_connectVisual) m_connectVisual->CollectColours(colours);
}

bool CsoObject::IsEntityType(int32_t objectType) {
  // Works by exclusion, so a code outside the enumeration, such as 22, counts as an entity type.
  return objectType != CsoTypeObject && objectType != CsoTypePlain && objectType != CsoTypeImage &&
         objectType != CsoTypeCaption;
}

bool CsoObject::IsInputDevice() const {
  return m_objectType == CsoTypeSwitch || m_objectType == CsoTypeLevel ||
         m_objectType == CsoTypeAcceleration;
}

bool CsoObject::IsLevelInput() const {
  return m_objectType == CsoTypeLevel || m_objectType == CsoTypeAcceleration;
}

bool CsoObject::IsOutputDevice() const {
  // The kind alone decides here, whatever the object type is.
  if (m_kind == CsdKindPiezoSounder) return true;
  switch (m_objectType) {
    case CsoTypeFlag:
    case CsoTypeMotor:
    case CsoTypeSign:
    case CsoTypeLEDs:
    case CsoTypeServo:
      return true;
    default:
      return false;
  }
}

bool CsoObject::IsOnOffOutput() const {
  // A subset of the output devices: motors, LEDs and servos are left out.
  return m_kind == CsdKindPiezoSounder || m_objectType == CsoTypeFlag ||
         m_objectType == CsoTypeSign;
}

bool CsoObject::IsValueDevice() const {
  switch (m_objectType) {
    case CsoTypeLogger:
    case CsoTypeTimer:
    case CsoTypeCounter:
    case CsoTypeMessage:
    case CsoTypeMusic:
    case CsoTypeMemory:
    case CsoTypeResult:
    case CsoTypeSetter:
      return true;
    default:
      return false;
  }
}

bool CsoObject::IsScreenInput() const {
  return m_kind == CsdKindScreenSwitch || m_kind == CsdKindScreenButton;
}

bool CsoObject::IsDevice() const {
  switch (m_objectType) {
    case CsoTypeGesture:
    case CsoTypeRadioTX:
    case CsoTypeRadioRX:
    case CsoTypeBuggy:
    case CsoTypeGate:
    case CsoTypeOutPort:
    case CsoTypeInPort:
    case CsoTypeLEDs:
      return true;
    default:
      break;
  }
  return IsScreenInput() || IsInputDevice() || IsOutputDevice() || IsValueDevice();
}

int32_t CsoObject::DisplayGroup() const {
  switch (m_objectType) {
    case CsoTypeBuggy:
      return 3;
    case CsoTypeOutPort:
    case CsoTypeInPort:
      return 2;
    case CsoTypeGesture:
      return 4;
    case CsoTypeRadioTX:
    case CsoTypeRadioRX:
      return 6;
    default:
      break;
  }
  // Comes before the input tests, so a screen switch whose type is a level gets 4 and not 6.
  if (IsScreenInput()) return 4;
  if (!IsInputDevice() && m_objectType != CsoTypeGate) {
    if (IsOutputDevice()) {
      // Kind goes before type: a dimmable LED of type motor gets 8, another motor 9, and a servo
      // type without one of the two servo kinds gets 10.
      if (m_kind == CsdKindDimmableLED) return 8;
      if (m_kind == CsdKindPositionServo || m_kind == CsdKindRotationServo) return 9;
      return m_objectType == CsoTypeMotor ? 9 : 10;
    }
    if (IsValueDevice()) return m_objectType == CsoTypeSetter ? 11 : 12;
    return 0;
  }
  if (m_objectType == CsoTypeSwitch) return 4;
  // Alternates are picked out before levels and gates, giving 5 in place of 6 or 7; a switch has
  // already returned 4.
  if (IsAlternate()) return 5;
  if (IsLevelInput()) return 6;
  if (m_objectType == CsoTypeGate) return 7;
  return 4;
}

// Resembles DisplayGroup but is coarser for outputs: a plain motor is 9 there and 10 here. Ports
// have no case of their own, so an out port is 2 there and normally 0 here.
int32_t CsoObject::ConditionGroup() const {
  switch (m_objectType) {
    case CsoTypeGesture:
      return 4;
    case CsoTypeRadioTX:
    case CsoTypeRadioRX:
      return 6;
    default:
      break;
  }
  if (IsScreenInput()) return 4;
  if (m_objectType == CsoTypeSwitch) return 4;
  if (m_objectType == CsoTypeLevel || m_objectType == CsoTypeGate ||
      m_objectType == CsoTypeAcceleration) {
    if (IsAlternate()) return 5;
    if (IsLevelInput()) return 6;
    if (m_objectType == CsoTypeGate) return 7;
    return 4;
  }
  if (IsOutputDevice()) return 10;
  if (IsValueDevice()) return m_objectType == CsoTypeSetter ? 11 : 12;
  return 0;
}

bool CsoObject::ForgetPointer(CsoObject*& pointer, const CsoObject* object) {
  // Null is refused first, so a null pointer does not count as a match for a null object.
  if (!object || pointer != object) return false;
  pointer = nullptr;
  return true;
}
