/*
 * Keeps the typed lists in step with the object list and answers lookups over them. The type
 * number alone decides membership, so adding an object and rebuilding the lists both go through
 * the same two predicates. Changes to the run order's members only mark it unsorted, leaving the
 * sorting for later. Positions, n-th entries and counts share one rule: empty and non-matching
 * entries do not count.
 */
#include "shell/system/entity.h"

#include <unordered_set>

#include "scene/objects/entity.h"
#include "shell/system/entity_internal.h"

// ---------------------------------------------------------------------------------------
// Types and lists

bool CcdEntity::ListHoldsType(int32_t list, int32_t type) {
  // The lists overlap: type 14 is in the flags, the outputs and the run order, while type 23 is in
  // the inputs and the run order but has no list of its own.
  switch (list) {
    case kObjects: return true;
    case kSwitches: return type == 1;
    case kLevels: return type == 2;
    case kInputs: return type == 1 || type == 2 || type == 23;
    case kFlags: return type == 3 || type == 14 || type == 30;
    case kMotors: return type == 4;
    case kOutputs:
      return type == 3 || type == 4 || type == 14 || type == 25 || type == 30 || type == 32;
    case kValues:
      return (type >= 5 && type <= 10) || type == 13 || type == 20 || type == 31;
    case kLoggers: return type == 6;
    case kTimers: return type == 7;
    case kCounters: return type == 8;
    case kMemories: return type == 13;
    case kMessages: return type == 9;
    case kTunes: return type == 10;
    case kResults: return type == 20;
    case kSetters: return type == 31;
    case kModules: return type == 11;
    case kBuggies: return type == 17;
    case kGates: return type == 18;
    case kOutPorts: return type == 19;
    case kInPorts: return type == 21;
    case kRunOrder: return IsRunOrderType(type);
    default: return false;
  }
}

bool CcdEntity::IsRunOrderType(int32_t type) {
  // Types outside 1 to 37 never run; within the range, the ones named below are left out and a new
  // type would run by default.
  if (type < 1 || type > 37) return false;
  switch (type) {
    case 5:
    case 12:
    case 15:
    case 16:
    case 22:
    case 24:
    case 26:
    case 27:
    case 28:
    case 29:
    case 35:
      return false;
    default:
      return true;
  }
}

int32_t CcdEntity::RunCategory(int32_t type) {
  // Every type that IsRunOrderType accepts gets a category from 0 to 7, so 10 falls only to types
  // outside the run order. A type newly let into the run order needs a case here too. Type 5 has
  // category 3 although it does not run.
  switch (type) {
    case 1: case 2: case 23: case 33: case 34: case 37: return 0;
    case 21: return 1;
    case 3: case 4: case 14: case 25: case 30: case 32: case 36: return 2;
    case 5: case 6: case 7: case 8: case 9: case 10: case 13: case 20: case 31: return 3;
    case 17: return 4;
    case 19: return 5;
    case 18: return 6;
    case 11: return 7;
    default: return 10;
  }
}

void CcdEntity::SetCopying(bool copying) {
  m_copying = copying;
  // Cleared at both ends of a copy, so that pointers remembered from one copy cannot make an
  // object look already added in the next.
  m_added.clear();
}

void CcdEntity::Add(CsoObject* object) {
  if (!object) return;
  const int32_t type = object->GetObjectType();
  // A copy is made into empty lists: an object not added before is in none of them.
  if (m_copying && m_added.insert(object).second) {
    // Plain appends save a search of every list for each object. An object added a second time
    // during the copy fails the insert above and takes the searching path below, which does not
    // list it twice.
    m_lists[kObjects].Add(object);
    for (int32_t list = kSwitches; list < kRunOrder; ++list)
      if (ListHoldsType(list, type)) m_lists[list].Add(object);
    if (IsRunOrderType(type)) {
      m_lists[kRunOrder].Add(object);
      m_runOrderUnsorted = 1;
    }
    return;
  }
  m_lists[kObjects].AddUnique(object);
  for (int32_t list = kSwitches; list < kRunOrder; ++list)
    if (ListHoldsType(list, type)) m_lists[list].AddUnique(object);
  // The order is marked unsorted only when the object really is new to it, since it goes to the
  // end whatever its category.
  if (IsRunOrderType(type) && m_lists[kRunOrder].IndexOf(object) < 0) {
    m_lists[kRunOrder].Add(object);
    m_runOrderUnsorted = 1;
  }
}

void CcdEntity::Remove(CsoObject* object) {
  if (!object) return;
  // Must be asked before the loop below, which takes the object out of the run order as well.
  if (m_lists[kRunOrder].IndexOf(object) >= 0) m_runOrderUnsorted = 1;
  // By pointer only: the lists must let go of it whatever its type says now.
  for (CsoObjectArray& list : m_lists) list.RemoveAll(object);
}

void CcdEntity::RebuildTypeLists() {
  // The object list is the source and stays as it is. The loop below stops short of the run order,
  // which RebuildRunOrder fills at the end.
  for (int32_t list = kSwitches; list < kListCount; ++list) m_lists[list].Empty();
  const CsoObjectArray& objects = m_lists[kObjects];
  // An object met again in the object list is in its lists already.
  std::unordered_set<const CsoObject*> seen;
  seen.reserve(static_cast<size_t>(objects.GetSize()));
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    if (!object || !seen.insert(object).second) continue;
    for (int32_t list = kSwitches; list < kRunOrder; ++list)
      if (ListHoldsType(list, object->GetObjectType())) m_lists[list].Add(object);
  }
  RebuildRunOrder();
}

int32_t CcdEntity::IndexInList(int32_t list, const CsoObject* object) const {
  if (list < 0 || list >= kListCount) return -1;
  return m_lists[list].IndexOf(object);
}

namespace {

// Gives the object's place among matching entries. With servos A and B in a list of motor, A,
// empty, B, the answer for B is 1; for the motor it is -1, since an object that does not match is
// never found.
template <typename Match>
int32_t PositionAmong(const CsoObjectArray& list, const CsoObject* object, Match match) {
  int32_t n = 0;
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    const CsoObject* entry = list.GetAt(i);
    if (!entry || !match(entry)) continue;
    if (entry == object) return n;
    ++n;
  }
  return -1;
}

// The reverse of PositionAmong over the same list and match. For n = 1 the first match lowers n to
// 0 and the second is returned; a negative n or one past the last match gives null.
template <typename Match>
CsoObject* NthAmong(const CsoObjectArray& list, int32_t n, Match match) {
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    CsoObject* entry = list.GetAt(i);
    if (!entry || !match(entry)) continue;
    if (n-- == 0) return entry;
  }
  return nullptr;
}

// Counts the same entries that NthAmong steps over, so valid values of n run from 0 to one less
// than this count.
template <typename Match>
int32_t CountAmong(const CsoObjectArray& list, Match match) {
  int32_t n = 0;
  for (int32_t i = 0; i < list.GetSize(); ++i)
    if (const CsoObject* entry = list.GetAt(i); entry && match(entry)) ++n;
  return n;
}

bool IsServoObject(const CsoObject* o) {
  return o->GetObjectType() == CsoTypeServo;
}

}  // namespace

int32_t CcdEntity::IndexOfServo(const CsoObject* object) const {
  return PositionAmong(m_lists[kOutputs], object, IsServoObject);
}

// Counts over the whole object list, whereas GetOutputOfKind counts over the outputs only, so this
// index is not in general a valid n for that call.
int32_t CcdEntity::IndexAmongKind(const CsoObject* object) const {
  if (!object) return -1;
  const int32_t kind = object->GetKind();
  return PositionAmong(m_lists[kObjects], object,
                       [kind](const CsoObject* o) { return o->GetKind() == kind; });
}

int32_t CcdEntity::IndexAmongType(const CsoObject* object) const {
  if (!object) return -1;
  const int32_t type = object->GetObjectType();
  return PositionAmong(m_lists[kObjects], object,
                       [type](const CsoObject* o) { return o->GetObjectType() == type; });
}

CsoObject* CcdEntity::GetServo(int32_t n) const {
  return NthAmong(m_lists[kOutputs], n, IsServoObject);
}

CsoObject* CcdEntity::GetOutputOfKind(int32_t kind, int32_t n) const {
  return NthAmong(m_lists[kOutputs], n, [kind](const CsoObject* o) { return o->GetKind() == kind; });
}

CsoObject* CcdEntity::GetOutputOfType(int32_t type, int32_t n) const {
  return NthAmong(m_lists[kOutputs], n,
                  [type](const CsoObject* o) { return o->GetObjectType() == type; });
}

int32_t CcdEntity::CountServos() const {
  return CountAmong(m_lists[kOutputs], IsServoObject);
}

int32_t CcdEntity::CountOutputsOfKind(int32_t kind) const {
  return CountAmong(m_lists[kOutputs], [kind](const CsoObject* o) { return o->GetKind() == kind; });
}

int32_t CcdEntity::CountOutputsOfType(int32_t type) const {
  return CountAmong(m_lists[kOutputs],
                    [type](const CsoObject* o) { return o->GetObjectType() == type; });
}

// With several modules using the object, the first in list order is returned.
CsmModule* CcdEntity::FindModuleUsing(const CsoObject* object) const {
  const CsoObjectArray& modules = m_lists[kModules];
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = CcdAsModule(modules.GetAt(i)); module && module->InstructionsUse(object))
      return module;
  return nullptr;
}

bool CcdEntity::IsUsedByOther(const CsoObject* object) const {
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    const CsoObject* other = objects.GetAt(i);
    // The object's use of itself does not count.
    if (other && other != object && other->UsesObject(object)) return true;
  }
  return false;
}

void CcdEntity::ForgetEverywhere(const CsoObject* object) {
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* other = objects.GetAt(i);
    if (other && other != object) other->ForgetObject(object);
  }
}

// Sets every object to the key and tells whether any held another value before. There is no early
// return, because the remaining objects must be set too.
bool CcdEntity::ClearChangedFlags(int32_t key) {
  bool any = false;
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    if (!object) continue;
    if (object->GetChanged() != key) any = true;
    object->SetChanged(key);
  }
  return any;
}

// The loop does not leave out the entity itself, so a caller must allow for it being among those
// counted. Names match without regard to case, and plain types are passed over.
int32_t CcdEntity::CountNamesakes(const CsoEntity* entity) const {
  if (!entity) return 0;
  const CxxTString name = entity->GetBaseName();
  int32_t count = 0;
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    const CsoObject* other = objects.GetAt(i);
    if (!other || CcdIsPlainType(other->GetObjectType()) || !entity->IsSameCategory(other)) continue;
    const CxxTString theirs = other->GetBaseName();
    if (theirs.GetLength() == name.GetLength() && theirs.CompareNoCase(name.c_str()) == 0) ++count;
  }
  return count;
}
