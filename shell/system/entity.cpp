/*
 * Keeps a system's objects in one owning list and in lists by type derived from it, and does the
 * work that spans them: searches, links, runner passes, pin numbers and archiving. Add and Remove
 * keep the lists in step, while RebuildTypeLists derives them afresh from the object list. The run
 * order is one of the derived lists; a change marks it unsorted until SortRunOrder puts it right.
 * Pin work goes through a device table, which is built from the objects, filled by the defaults
 * and the board, then applied back to the entities.
 */
#include "shell/system/entity.h"

#include <new>
#include <type_traits>

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "base/persist/class_registry.h"
#include "base/persist/container_archive.h"
#include "flowchart/module/module.h"
#include "scene/devices/device.h"
#include "scene/devices/gates.h"
#include "scene/devices/ports.h"
#include "scene/objects/caption.h"
#include "scene/objects/entity.h"
#include "shell/catalogue/object_factory.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/connect.h"
#include "shell/system/system.h"

namespace {

constexpr int32_t kHintLinkAdded = 23;
constexpr int32_t kHintLinkRemoved = 24;
constexpr int32_t kHintObjectChanged = 29;

// These types are passed over wherever names or pins matter: CountNamesakes, UpdateNamesakes,
// FillRecord and ApplyDeviceTable all skip them.
bool IsPlainType(int32_t type) {
  return type == 0 || type == 12 || type == 15 || type == 16;
}

bool IsModuleObject(const CsoObject* object) {
  return object && object->GetObjectType() == CsoTypeModule;
}

// Null and objects of other types give null. The type number is tested first, so the dynamic_cast
// runs for module objects alone.
CsmModule* AsModule(CsoObject* object) {
  return IsModuleObject(object) ? dynamic_cast<CsmModule*>(object) : nullptr;
}

bool IsCalledOnlyModule(CsoObject* object) {
  CsmModule* module = AsModule(object);
  return module && module->GetCalledOnly() != 0;
}

// Sorts by run category first, then gates by their wiring, then by place in the object list.
// userData is the entity whose object list settles the ties, as SortRunOrder passes it.
int32_t CompareRunOrder(CsoObject* a, CsoObject* b, void* userData) {
  const auto* entity = static_cast<const CcdEntity*>(userData);
  // A null entry counts as type -1, which RunCategory puts in category 10, behind every type that
  // the run order accepts.
  const int32_t ca = CcdEntity::RunCategory(a ? a->GetObjectType() : -1);
  const int32_t cb = CcdEntity::RunCategory(b ? b->GetObjectType() : -1);
  if (ca != cb) return ca < cb ? -1 : 1;
  if (ca == 6) {
    auto* ga = dynamic_cast<CsdGate*>(a);
    auto* gb = dynamic_cast<CsdGate*>(b);
    if (ga && gb) {
      // A gate that finds an input path to the other one sorts after it, so the gate it depends on
      // ticks earlier in the same pass.
      if (ga->FindInputPath(gb) != 0) return 1;
      if (gb->FindInputPath(ga) != 0) return -1;
    }
  }
  // The place in the object list decides between equals, so the result does not hang on how the
  // sort treats ties. A type 4 object at place 2 runs before a type 3 object at place 5, as both
  // are category 2.
  const int32_t ia = entity->GetObjects().IndexOf(a);
  const int32_t ib = entity->GetObjects().IndexOf(b);
  return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// The type list that gives a record its index within type, or -1.
int32_t TypeListOf(int32_t type) {
  // Types 3, 14 and 30 share one list and are therefore numbered together: a type 14 object that
  // follows two type 3 objects gets index 2.
  switch (type) {
    case 1: return CcdEntity::kSwitches;
    case 2: return CcdEntity::kLevels;
    case 3:
    case 14:
    case 30: return CcdEntity::kFlags;
    case 4: return CcdEntity::kMotors;
    case 5: return CcdEntity::kValues;
    case 6: return CcdEntity::kLoggers;
    case 7: return CcdEntity::kTimers;
    case 8: return CcdEntity::kCounters;
    case 9: return CcdEntity::kMessages;
    case 10: return CcdEntity::kTunes;
    case 11: return CcdEntity::kModules;
    case 13: return CcdEntity::kMemories;
    case 17: return CcdEntity::kBuggies;
    case 18: return CcdEntity::kGates;
    case 19: return CcdEntity::kOutPorts;
    case 20: return CcdEntity::kResults;
    case 21: return CcdEntity::kInPorts;
    case 31: return CcdEntity::kSetters;
    default: return -1;
  }
}

// The first object a record made since the load table held `before` entries.
bool MadeSince(const CxxArchive& archive, uint32_t before, const CxObject* object) {
  const CxxArchive::LoadTable* table = archive.GetLoadTable();
  if (!table) return false;
  for (size_t i = before; i < table->size(); ++i) {
    const CxxArchive::LoadEntry& entry = (*table)[i];
    // Class entries and entries without an object or creator are stepped over. The first real
    // object entry alone decides the answer, so an object nested inside the new record does not
    // count.
    if (entry.isClass || !entry.object || !entry.creator) continue;
    return entry.creator->ToCxObject(entry.object) == object;
  }
  return false;
}

}  // namespace

CcdEntity::~CcdEntity() {
  // Deletes the objects still held. Reset goes through GetSystem when there is one, so the system
  // must still be able to remove objects at this point.
  Reset();
}

// ---------------------------------------------------------------------------------------
// Types and lists

bool CcdEntity::ListHoldsType(int32_t list, int32_t type) {
  // The lists overlap on purpose: a type 14 object belongs to kObjects, kFlags and kOutputs. Add,
  // RebuildTypeLists and ReadList all decide membership here, so a new type needs its entry in
  // this switch to reach a typed list.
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

// Within 1 to 37 a type takes part unless it is named here, so a new number inside the range joins
// the run order by default.
bool CcdEntity::IsRunOrderType(int32_t type) {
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
  // Lower numbers run earlier in a pass: 0 comes first and modules, at 7, come last. Each type
  // that IsRunOrderType accepts has a category below 10, so a type added there needs a case here
  // too.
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

// Adding an object twice changes nothing, since each list takes it once. The object list accepts
// every type, even one that no typed list holds.
void CcdEntity::Add(CsoObject* object) {
  if (!object) return;
  const int32_t type = object->GetObjectType();
  m_lists[kObjects].AddUnique(object);
  // The loop stops short of kRunOrder, because that list also needs the unsorted mark, which is
  // set below only when the object is new to it.
  for (int32_t list = kSwitches; list < kRunOrder; ++list)
    if (ListHoldsType(list, type)) m_lists[list].AddUnique(object);
  if (IsRunOrderType(type) && m_lists[kRunOrder].IndexOf(object) < 0) {
    m_lists[kRunOrder].Add(object);
    m_runOrderUnsorted = 1;
  }
}

void CcdEntity::Remove(CsoObject* object) {
  if (!object) return;
  // This must be asked before the loop below, which takes the object out of the run order along
  // with the rest.
  if (m_lists[kRunOrder].IndexOf(object) >= 0) m_runOrderUnsorted = 1;
  // By pointer only: the lists must let go of it whatever its type says now.
  for (CsoObjectArray& list : m_lists) list.RemoveAll(object);
}

void CcdEntity::RebuildTypeLists() {
  // Starts at kSwitches, the list after kObjects, so the object list survives as the source for
  // all the others. The run order is emptied here as well and refilled by RebuildRunOrder at the
  // end.
  for (int32_t list = kSwitches; list < kListCount; ++list) m_lists[list].Empty();
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    if (!object) continue;
    for (int32_t list = kSwitches; list < kRunOrder; ++list)
      if (ListHoldsType(list, object->GetObjectType())) m_lists[list].AddUnique(object);
  }
  RebuildRunOrder();
}

int32_t CcdEntity::IndexInList(int32_t list, const CsoObject* object) const {
  if (list < 0 || list >= kListCount) return -1;
  return m_lists[list].IndexOf(object);
}

namespace {

// Counts only the entries that match, so the answer is a place within the matching group and not
// in the list. With types 1, 4, 1 in the list and a match on type 1, the third entry answers 1. An
// object that is absent or does not match answers -1.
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

// The reverse of PositionAmong: n counts from 0 over matching entries, so n = 1 on types 1, 4, 1
// with a match on type 1 gives the third entry. A negative n or one past the last match gives
// null.
template <typename Match>
CsoObject* NthAmong(const CsoObjectArray& list, int32_t n, Match match) {
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    CsoObject* entry = list.GetAt(i);
    if (!entry || !match(entry)) continue;
    if (n-- == 0) return entry;
  }
  return nullptr;
}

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
  // Servos have no list of their own, so their number is their place among the servos in the
  // output list. GetServo and CountServos use the same list and test, which keeps the three in
  // agreement.
  return PositionAmong(m_lists[kOutputs], object, IsServoObject);
}

// Unlike IndexAmongType this goes by kind, so two objects of one type but of different kinds are
// numbered separately.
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

// Answers the first module in list order whose instructions use the object; a mere link without an
// instruction does not count.
CsmModule* CcdEntity::FindModuleUsing(const CsoObject* object) const {
  const CsoObjectArray& modules = m_lists[kModules];
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = AsModule(modules.GetAt(i)); module && module->InstructionsUse(object))
      return module;
  return nullptr;
}

// The object's use of itself is ignored, so an object that nothing else refers to answers false.
bool CcdEntity::IsUsedByOther(const CsoObject* object) const {
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    const CsoObject* other = objects.GetAt(i);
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

// Stamps every object with key and tells whether one of them held a different value before. With
// key 0 and stored values 0, 3, 0 it answers true, and a second call with 0 answers false.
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

// The entity itself is not left out: if it is in the object list and passes the category test, it
// is counted too. A caller looking for a clash has to allow for that one.
int32_t CcdEntity::CountNamesakes(const CsoEntity* entity) const {
  if (!entity) return 0;
  const CxxTString name = entity->GetBaseName();
  int32_t count = 0;
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    const CsoObject* other = objects.GetAt(i);
    // Plain types are ruled out before IsSameCategory is asked, and only base names within one
    // category can be namesakes.
    if (!other || IsPlainType(other->GetObjectType()) || !entity->IsSameCategory(other)) continue;
    const CxxTString theirs = other->GetBaseName();
    if (theirs.GetLength() == name.GetLength() && theirs.CompareNoCase(name.c_str()) == 0) ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------
// Walks

void CcdEntity::RefreshModuleTexts(CsoObject* object, int32_t flag) {
  CsoObjectArray& modules = m_lists[kModules];
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = AsModule(modules.GetAt(i))) module->RefreshTextsFor(object, flag);
}

void CcdEntity::UpdateNamesakes(CsoEntity* changed, const CxxTString* oldName,
                                const CxxTString* newName) {
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    // The changed entity gets the call as well when it is in the list; nothing here filters it
    // out.
    if (object && !IsPlainType(object->GetObjectType()))
      if (auto* entity = dynamic_cast<CsoEntity*>(object))
        entity->UpdateNamesakes(changed, oldName, newName);
  }
}

void CcdEntity::SamePhrases(CsdDevice* device, int32_t phrase) {
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    if (!object || object == device || !object->IsDevice()) continue;
    if (auto* other = dynamic_cast<CsdDevice*>(object)) other->SamePhrases(device, phrase);
  }
}

// Visits links in both directions: those the object holds and those of other holders that point at
// it. The visitor ends the whole walk by answering false.
void CcdEntity::ForEachLinkOf(const CsoObject* object, CcdLinkVisitor visitor,
                              void* userData) const {
  if (!object || !visitor) return;
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* holder = objects.GetAt(i);
    if (!holder) continue;
    for (int32_t n = 0; n < holder->GetLinkCount(); ++n) {
      CsoObject* target = holder->GetLinkTarget(n);
      // One test covers both directions, so a link from the object to itself is visited once, not
      // twice.
      if (holder != object && target != object) continue;
      if (!visitor(holder, target, holder->GetLinkFlags(n), userData)) return;
    }
  }
}

bool CcdEntity::UsesMedia(const CaaMedia* item) const {
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (const CsoObject* object = objects.GetAt(i); object && object->UsesMedia(item)) return true;
  return false;
}

void CcdEntity::ForgetMedia(CaaMedia* item) {
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (CsoObject* object = objects.GetAt(i)) object->ForgetMedia(item);
}

void CcdEntity::AppendModuleTexts(CxxTString& text) const {
  const CsoObjectArray& modules = m_lists[kModules];
  for (int32_t i = 0; i < modules.GetSize(); ++i) {
    const CsmModule* module = AsModule(modules.GetAt(i));
    if (!module) continue;
    // Each module's text ends with a line break, and this adds another before the next one, so a
    // blank line parts the modules. It also parts the first module from text the caller already
    // had.
    if (!text.IsEmpty()) text += u"\r\n";
    text += module->GetDisplayName();
    module->GetScriptExcerpt(text, -1);
    text += u"\r\n";
  }
}

// ---------------------------------------------------------------------------------------
// Combo-box fillers

namespace {

// Carries both conditions through the single userData pointer that FillComboBox hands to
// PassModule.
struct ModuleFilter {
  const CsmModule* except;
  bool onlyNotCalling;
};

bool PassModule(CsoObject* object, void* userData) {
  const auto* filter = static_cast<const ModuleFilter*>(userData);
  CsmModule* module = AsModule(object);
  if (!module || module == filter->except) return false;
  // With onlyNotCalling set, a module that already calls the excepted one is left out of the
  // choice. Without an excepted module there is nothing to test and each module passes.
  return !filter->onlyNotCalling || !filter->except || !module->CallsModule(filter->except, true);
}

bool PassValueObject(CsoObject* object, void* userData) {
  // userData is only compared as an address and never read, so null excludes nothing.
  if (object == userData) return false;
  switch (object->GetObjectType()) {
    case 6: case 7: case 8: case 13: case 20: case 31: return true;
    default: return false;
  }
}

}  // namespace

void CcdEntity::FillModules(CsoComboSink& combo, int32_t base, const CsmModule* except,
                            bool onlyNotCalling) const {
  // The filter lives on the stack, so it is good for the length of the FillComboBox call and must
  // not be kept beyond it.
  ModuleFilter filter{except, onlyNotCalling};
  m_lists[kObjects].FillComboBox(combo, base, &PassModule, &filter);
}

void CcdEntity::FillValueObjects(CsoComboSink& combo, int32_t base,
                                 const CsoObject* except) const {
  // The const_cast only fits the object into the untyped userData parameter; PassValueObject does
  // not change it.
  m_lists[kObjects].FillComboBox(combo, base, &PassValueObject, const_cast<CsoObject*>(except));
}

void CcdEntity::FillFiltered(CsoComboSink& combo, int32_t base, CsoObjectFilter filter,
                             void* userData) const {
  m_lists[kObjects].FillComboBox(combo, base, filter, userData);
}

// ---------------------------------------------------------------------------------------
// Creation

CsoObject* CcdEntity::CreateObject(int32_t objectType, int32_t kind, int32_t variant) {
  return CcdObjectFactory().CreateByKind(GetSystem(), objectType, kind, variant);
}

CsoObject* CcdEntity::CreateFromCatalogue(int32_t code) {
  return CcdObjectFactory().CreateFromCatalogue(GetSystem(), code);
}

CsoObject* CcdEntity::CreateCaption(int32_t variant) {
  return CcdObjectFactory().CreateCaption(GetSystem(), variant);
}

// ---------------------------------------------------------------------------------------
// Links

namespace {

// Joins several lambdas into one callable whose overload is picked by argument type. This lets
// WithLinkHolder hand over the holder as its own class and reach the matching lambda.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Carries the holder's constness over to the class it is cast to, so FindLink can work on const
// objects while AddLink gets changeable ones.
template <class Holder, class T>
using Like = std::conditional_t<std::is_const_v<Holder>, const T, T>;

// Calls `f` with the holder as its own class: module, caption, gate, OUT port or IN port.
// Any other holder answers false.
template <class Holder, class F>
bool WithLinkHolder(Holder* holder, F&& f) {
  if (!holder) return false;
  // The type number and the dynamic_cast must agree. If the number names a class that the object
  // is not, the result is false, just as for a type that holds no links. A new link-holding class
  // needs a case here and a lambda in each of the callers.
  switch (holder->GetObjectType()) {
    case CsoTypeModule:
      if (auto* h = dynamic_cast<Like<Holder, CsmModule>*>(holder)) return f(h);
      break;
    case CsoTypeCaption:
      if (auto* h = dynamic_cast<Like<Holder, CsoCaption>*>(holder)) return f(h);
      break;
    case CsoTypeGate:
      if (auto* h = dynamic_cast<Like<Holder, CsdGate>*>(holder)) return f(h);
      break;
    case CsoTypeOutPort:
      if (auto* h = dynamic_cast<Like<Holder, CsdOutPort>*>(holder)) return f(h);
      break;
    case CsoTypeInPort:
      if (auto* h = dynamic_cast<Like<Holder, CsdInPort>*>(holder)) return f(h);
      break;
    default:
      break;
  }
  return false;
}

// onlyFlagged matters to modules alone; the other holders drop the link either way. Both public
// callers ask CanRemoveLink first, as nothing is checked here.
bool RemoveTypeLink(CsoObject* holder, CsoObject* target, bool onlyFlagged) {
  return WithLinkHolder(holder, Overloaded{
      [&](CsmModule* m) { return onlyFlagged ? m->CanUnlinkIfFlagged(target) : m->CanUnlink(target); },
      [&](CsoCaption* c) { return c->RemoveLink(target); },
      [&](CsdGate* g) { return g->RemoveInput(target); },
      [&](CsdOutPort* p) { return p->RemoveOutput(target); },
      [&](CsdInPort* p) { return p->RemoveInput(target); },
  });
}

}  // namespace

bool CcdEntity::CanAddLink(CsoObject* holder, CsoObject* target) const {
  return WithLinkHolder(holder, Overloaded{
      [&](CsmModule* m) { return m->CanLink(target); },
      [&](CsoCaption* c) { return c->CanLink(target); },
      [&](CsdGate* g) { return g->CanAddInput(target); },
      [&](CsdOutPort* p) { return p->CanAddOutput(target); },
      [&](CsdInPort* p) { return p->CanAddInput(target); },
  });
}

bool CcdEntity::AddLink(CsoObject* holder, CsoObject* target) {
  const bool added = WithLinkHolder(holder, Overloaded{
      [&](CsmModule* m) { return m->LinkObject(target); },
      [&](CsoCaption* c) { return c->AddLink(target); },
      [&](CsdGate* g) { return g->AddInput(target); },
      [&](CsdOutPort* p) { return p->AddOutputLink(target); },
      [&](CsdInPort* p) { return p->AddInputLink(target); },
  });
  // Views hear of a new link after it exists, and only if the holder took it. A refused link
  // causes no redraw.
  if (added && GetSystem()) GetSystem()->UpdateAllViews(nullptr, kHintLinkAdded, holder);
  return added;
}

bool CcdEntity::FindLink(const CsoObject* holder, const CsoObject* target) const {
  return WithLinkHolder(holder, Overloaded{
      [&](const CsmModule* m) { return m->IsLinked(target); },
      [&](const CsoCaption* c) { return c->HasLink(target); },
      [&](const CsdGate* g) { return g->HasInput(target); },
      [&](const CsdOutPort* p) { return p->HasLink(target); },
      [&](const CsdInPort* p) { return p->HasLink(target); },
  });
}

bool CcdEntity::CanRemoveLink(CsoObject* holder, CsoObject* target) const {
  if (!holder || !target) return false;
  // A module must keep a link as long as one of its instructions uses the target. For the other
  // holders it is enough that the link exists.
  if (auto* m = AsModule(holder)) return m->IsLinked(target) && !m->InstructionsUse(target);
  return FindLink(holder, target);
}

bool CcdEntity::RemoveLink(CsoObject* holder, CsoObject* target) {
  if (!CanRemoveLink(holder, target)) return false;
  // The views are told while the link is still there, the reverse of AddLink, so they can still
  // find it when they handle the hint.
  if (GetSystem()) GetSystem()->UpdateAllViews(nullptr, kHintLinkRemoved, holder);
  return RemoveTypeLink(holder, target, false);
}

bool CcdEntity::RemoveFlaggedLink(CsoObject* holder, CsoObject* target) {
  if (!CanRemoveLink(holder, target)) return false;
  if (GetSystem()) GetSystem()->UpdateAllViews(nullptr, kHintLinkRemoved, holder);
  return RemoveTypeLink(holder, target, true);
}

// ---------------------------------------------------------------------------------------
// Runner passes

void CcdEntity::ForEachInRunOrder(void (CsoObject::*hook)()) {
  // Walks the run order as it stands and does not sort it. After Add or Remove, SortRunOrder has
  // to run before a pass if the order is to count.
  CsoObjectArray& order = m_lists[kRunOrder];
  for (int32_t i = 0; i < order.GetSize(); ++i)
    if (CsoObject* object = order.GetAt(i)) (object->*hook)();
}

void CcdEntity::PrepareModules() {
  CsoObjectArray& modules = m_lists[kModules];
  // All marks are cleared in a loop of their own before any is set. In a single loop, a module
  // marked by an earlier caller would lose its mark when its own turn came.
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = AsModule(modules.GetAt(i))) module->SetCalledOnly(0);
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = AsModule(modules.GetAt(i))) module->MarkCalledModules();
}

void CcdEntity::RunStartPass() {
  ForEachInRunOrder(&CsoObject::OnRunStart);
}

void CcdEntity::HardwareStartPass() {
  ForEachInRunOrder(&CsoObject::OnHardwareStart);
}

void CcdEntity::StartModules() {
  CsoObjectArray& modules = m_lists[kModules];
  // A module marked as called only is not started here. The mark comes from PrepareModules, which
  // therefore has to run first.
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = AsModule(modules.GetAt(i)); module && !module->GetCalledOnly())
      module->Start(nullptr);
}

void CcdEntity::RunPass() {
  CsoObjectArray& order = m_lists[kRunOrder];
  for (int32_t i = 0; i < order.GetSize(); ++i) {
    CsoObject* object = order.GetAt(i);
    // Called-only modules get no tick of their own in this pass, in line with StartModules, which
    // does not start them either.
    if (object && !IsCalledOnlyModule(object)) object->OnTick();
  }
}

void CcdEntity::CheckPass() {
  CsoObjectArray& order = m_lists[kRunOrder];
  for (int32_t i = 0; i < order.GetSize(); ++i) {
    CsoObject* object = order.GetAt(i);
    if (!object) continue;
    // The devices sort first; the first object that is no device ends the pass.
    if (!object->IsDevice()) return;
    object->OnTick();
  }
}

void CcdEntity::FinishRun() {
  CsoObjectArray& modules = m_lists[kModules];
  // Modules finish first, while the other objects have not yet had OnRunStop. Called-only modules
  // are skipped here, as in StartModules, but still get OnRunStop below.
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = AsModule(modules.GetAt(i)); module && !module->GetCalledOnly())
      module->Finish(nullptr);
  ForEachInRunOrder(&CsoObject::OnRunStop);
}

void CcdEntity::PausePass() {
  ForEachInRunOrder(&CsoObject::OnRunPause);
}

void CcdEntity::ResumePass() {
  ForEachInRunOrder(&CsoObject::OnRunResume);
}

// ---------------------------------------------------------------------------------------
// Device table and pins

int32_t CcdEntity::IndexInTypeList(const CsoObject* object, int32_t listIndex) const {
  // The object must not be null. The types in this switch have no typed list that numbers them: 23
  // and 25 get a fixed 0, 32 counts among the servos, 33 among its own kind, and 34, 36 and 37
  // among their own type.
  const int32_t type = object->GetObjectType();
  switch (type) {
    case 23:
    case 25:
      return 0;
    case 32:
      return IndexOfServo(object);
    case 33:
      return IndexAmongKind(object);
    case 34:
    case 36:
    case 37:
      return IndexAmongType(object);
    default:
      break;
  }
  const int32_t list = TypeListOf(type);
  // A type without a list falls back to the object's place in the object list, which the caller
  // passes in.
  return list < 0 ? listIndex : m_lists[list].IndexOf(object);
}

void CcdEntity::FillRecord(CcdDeviceRecord& record, int32_t i) const {
  const CsoObject* object = m_lists[kObjects].GetAt(i);
  // These values also serve a null entry, which still gets a record. Record i thus stands for
  // object i, and ApplyDeviceTable can find its way back through record.index.
  record.index = i;
  record.kind = object ? object->GetKind() : 0;
  record.indexInType = i;
  record.portClass = 0;
  record.SetPinText(CxxTString());
  // Plain types keep their list place as indexInType and port class 0, with no pin text.
  if (!object || IsPlainType(object->GetObjectType())) return;
  record.indexInType = IndexInTypeList(object, i);
  record.portClass = CcdPortClassOfKind(record.kind);
  if (const auto* entity = dynamic_cast<const CsoEntity*>(object)) {
    record.pin = entity->GetPinNumber();
    record.SetPinText(entity->GetPinText());
    record.pinFlag = entity->GetPinFlag();
  }
}

std::unique_ptr<CcdDeviceTable> CcdEntity::BuildDeviceTable() const {
  std::unique_ptr<CcdDeviceTable> table;
  try {
    // One record for each place in the object list, empty places included. When memory runs out
    // the answer is null, which the callers treat as nothing to assign.
    table = std::make_unique<CcdDeviceTable>(m_lists[kObjects].GetSize());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  CcdDeviceTableHeader& header = table->Header();
  header.switches = m_lists[kSwitches].GetSize();
  header.levels = m_lists[kLevels].GetSize();
  header.flags = m_lists[kFlags].GetSize();
  header.motors = m_lists[kMotors].GetSize();
  for (int32_t i = 0; i < table->GetCount(); ++i) FillRecord(*table->Record(i), i);
  return table;
}

void CcdEntity::DefaultPins(CcdDeviceTable& table) {
  for (int32_t i = 0; i < table.GetCount(); ++i) {
    CcdDeviceRecord& record = *table.Record(i);
    // Records with port class 23 or above keep the pin they came with. The others are numbered
    // from their index within type: index 0 gives pin 0 with the text "1", index 3 gives pin 3
    // with the text "4".
    if (record.portClass >= 23) continue;
    record.pin = record.indexInType;
    record.pinFlag = 0;
    CxxTString text;
    text.Format(u"%d", record.indexInType + 1);
    record.SetPinText(text);
  }
}

void CcdEntity::ApplyDeviceTable(const CcdDeviceTable& table) {
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < table.GetCount(); ++i) {
    const CcdDeviceRecord& record = *table.Record(i);
    // The board object writes the records; an index it spoilt names no object.
    CsoObject* object = objects.GetAt(record.index);
    if (!object || IsPlainType(object->GetObjectType())) continue;
    auto* entity = dynamic_cast<CsoEntity*>(object);
    if (!entity) continue;
    if (GetSystem()) GetSystem()->UpdateAllViews(nullptr, kHintObjectChanged, object);
    entity->SetPin(record.pin, record.GetPinText(), record.pinFlag);
  }
  // Links are sorted in a second loop, after all pins are set, so that no object sorts by a
  // mixture of old and new pins.
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (CsoObject* object = objects.GetAt(i)) object->SortLinks();
}

void CcdEntity::ConnectViewUpdate() {
  if (GetSystem()) GetSystem()->GetConnect().UpdateAllDevices();
}

void CcdEntity::AssignAllPins() {
  // Works on a copy of the pins: the defaults go in first, then the application's assignment may
  // overwrite them, and the objects change only in ApplyDeviceTable. Without a table the pins stay
  // as they are.
  std::unique_ptr<CcdDeviceTable> table = BuildDeviceTable();
  if (!table) return;
  DefaultPins(*table);
  AppFaceAssignAllPorts(*table);
  ApplyDeviceTable(*table);
  table.reset();
  ConnectViewUpdate();
}

void CcdEntity::AssignFreePins() {
  std::unique_ptr<CcdDeviceTable> table = BuildDeviceTable();
  if (!table) return;
  // If the application can assign ports, the present pins go in unchanged, and the call below
  // starts from them. Otherwise the defaults replace them first.
  if (!AppFaceCanAssignPorts()) DefaultPins(*table);
  AppFaceAssignFreePorts(*table);
  ApplyDeviceTable(*table);
  table.reset();
  ConnectViewUpdate();
}

bool CcdEntity::PinsAreAutomatic() const {
  // Builds the same table twice, runs the automatic assignment on one copy and compares. The
  // objects themselves are not touched. If either table cannot be built, the answer is true.
  std::unique_ptr<CcdDeviceTable> current = BuildDeviceTable();
  std::unique_ptr<CcdDeviceTable> automatic = BuildDeviceTable();
  if (!current || !automatic) return true;
  DefaultPins(*automatic);
  AppFaceAssignAllPorts(*automatic);
  for (int32_t i = 0; i < current->GetCount(); ++i) {
    const CcdDeviceRecord& a = *current->Record(i);
    const CcdDeviceRecord* b = automatic->Record(i);
    // Only records with port class 23 or above and a pin flag that is set are compared. The lower
    // classes take default numbers in any case, so they say nothing about a choice made by hand.
    if (a.portClass < 23 || a.pinFlag == 0 || !b) continue;
    if (a.pin != b->pin) return false;
  }
  return true;
}

void CcdEntity::Rebuild() {
  AssignAllPins();
  m_pinsAutomatic = 1;
  ConnectViewUpdate();
}

void CcdEntity::Restore(const CcdDeviceTable& table) {
  ApplyDeviceTable(table);
  // The flag is worked out after the table has been applied, because PinsAreAutomatic reads the
  // pins from the objects.
  m_pinsAutomatic = PinsAreAutomatic() ? 1 : 0;
  ConnectViewUpdate();
}

void CcdEntity::Refresh() {
  // While the pins are automatic, everything may be numbered anew. Pins that differ from the
  // automatic ones are kept as the starting point, and the flag is then worked out again, since
  // the result may happen to match the automatic one.
  if (m_pinsAutomatic || !AppFaceCanAssignPorts()) {
    AssignAllPins();
    m_pinsAutomatic = 1;
  } else {
    AssignFreePins();
    m_pinsAutomatic = PinsAreAutomatic() ? 1 : 0;
  }
}

// ---------------------------------------------------------------------------------------
// Ordering

bool CcdEntity::ReenableGateLinks() {
  bool any = false;
  CsoObjectArray& order = m_lists[kRunOrder];
  for (int32_t i = 0; i < order.GetSize(); ++i)
    if (CsoObject* object = order.GetAt(i); object && object->GetObjectType() == CsoTypeGate)
      if (auto* gate = dynamic_cast<CsdGate*>(object); gate && gate->ReenableLinks()) any = true;
  // Set whether or not a link came back, so the next Serialize sorts again. SortRunOrder clears it
  // after its own sort.
  m_runOrderUnsorted = 1;
  return any;
}

void CcdEntity::SortRunOrder() {
  // Comes before the sort because CompareRunOrder follows the input paths between gates. The call
  // also sets the unsorted mark, so the mark must be cleared after it and not before.
  ReenableGateLinks();
  m_lists[kRunOrder].Sort(&CompareRunOrder, this);
  m_runOrderUnsorted = 0;
}

void CcdEntity::RebuildRunOrder() {
  CsoObjectArray& order = m_lists[kRunOrder];
  order.Empty();
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (CsoObject* object = objects.GetAt(i); object && IsRunOrderType(object->GetObjectType()))
      order.AddUnique(object);
  SortRunOrder();
}

// ---------------------------------------------------------------------------------------
// Life cycle, copying and archiving

void CcdEntity::Reset() {
  CsoObjectArray& objects = m_lists[kObjects];
  // Takes objects from the end until the list is empty. Both branches must take the object out of
  // the list, or the loop would meet the same one again.
  while (objects.GetSize() > 0) {
    CsoObject* last = objects.GetAt(objects.GetSize() - 1);
    // ReadList can leave empty places in the object list; they own nothing and are just dropped.
    if (!last) {
      objects.RemoveAt(objects.GetSize() - 1);
      continue;
    }
    // The system's removal takes the object out of every list before deleting it.
    if (GetSystem()) {
      GetSystem()->RemoveObject(last);
    } else {
      Remove(last);
      last->Detach();
      delete last;
    }
  }
  for (CsoObjectArray& list : m_lists) list.Empty();
  m_runOrderUnsorted = 0;
}

void CcdEntity::CopyFrom(const CcdEntity& other) {
  // Copying onto itself would add clones to the very list being walked, so it is turned away.
  if (this == &other) return;
  const CsoObjectArray& objects = other.m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    const CsoObject* object = objects.GetAt(i);
    if (!object) continue;
    // A clone that cannot be made ends the copy with an exception. Clones made before it stay
    // where they are, and the pin flag below is not taken over.
    if (!object->CloneFor(GetSystem(), object->GetUnregistered())) throw std::bad_alloc();
  }
  m_pinsAutomatic = other.m_pinsAutomatic;
}

void CcdEntity::RemapLists(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  for (int32_t list = kObjects; list < kRunOrder; ++list)
    m_lists[list].RemapAll(oldObjects, newObjects);
  m_runOrderUnsorted = 1;
}

void CcdEntity::ReadList(CxxArchive& archive, int32_t list) {
  // The same reader serves all lists. The object list takes in what it reads, while any other list
  // is only checked against it, so kObjects has to be read first.
  const uint32_t count = CxxReadContainerCount(archive);
  CsoObjectArray& objects = m_lists[kObjects];
  if (list == kObjects) objects.Empty();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t before = archive.GetLoadCount();
    CsoObject* object = nullptr;
    // A record of a foreign class is freed by the archive itself.
    if (!archive.ReadObjectAs(object)) {
      // An error that the archive has already recorded is kept; otherwise the record counts as one
      // of a wrong class.
      archive.Fail(archive.GetError() != kArchiveOk ? archive.GetError() : kArchiveBadClass);
      return;
    }
    if (!object) {
      // An empty place is kept in the object list, so the objects behind it hold their positions.
      // In the other lists it has no meaning and is skipped.
      if (list == kObjects) objects.Add(nullptr);
      continue;
    }
    if (list == kObjects) {
      // The same object twice in the object list would be deleted twice.
      if (objects.IndexOf(object) >= 0) {
        archive.Fail(kArchiveBadClass);
        return;
      }
      objects.Add(object);
      continue;
    }
    // Each object in a typed list must already be in the object list, which alone decides what is
    // owned.
    if (objects.IndexOf(object) < 0) {
      // An object first met outside the object list has no owner: the object list takes
      // it, so that the failed load frees it once with the rest.
      if (MadeSince(archive, before, object)) objects.Add(object);
      archive.Fail(kArchiveBadClass);
      return;
    }
    // The right object in the wrong list also fails the load, for instance a type 4 object in
    // kSwitches.
    if (!ListHoldsType(list, object->GetObjectType())) {
      archive.Fail(kArchiveBadClass);
      return;
    }
  }
}

void CcdEntity::SerializeLists(CxxArchive& archive, uint32_t schema) {
  // Lists follow each other without a mark, so this order must match the one used for storing. A
  // list that a schema lacks must not be read, or all that follows would be misread.
  for (int32_t list = kObjects; list <= kTunes; ++list) ReadList(archive, list);
  ReadList(archive, kModules);
  // The order is that of the file, not of the schema numbers: schema 115 has OUT ports and results
  // but no IN ports between them, and no setters, yet it does have a run order.
  if (schema >= 109) ReadList(archive, kBuggies);
  if (schema >= 110) ReadList(archive, kGates);
  if (schema >= 115) ReadList(archive, kOutPorts);
  if (schema >= 116) ReadList(archive, kInPorts);
  if (schema >= 115) ReadList(archive, kResults);
  if (schema >= 127) ReadList(archive, kSetters);
  if (schema >= 111) ReadList(archive, kRunOrder);
  // Files with a schema below 138 carry no flag and count as having automatic pins. The local flag
  // also starts at 1, before the byte is read.
  m_pinsAutomatic = 1;
  if (schema >= 138) {
    uint8_t flag = 1;
    archive.GetByte(flag);
    m_pinsAutomatic = flag;
  }
}

void CcdEntity::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    // List numbers in the order SerializeLists expects them. The run order is not among them, as
    // it may need sorting first and is written separately below.
    static constexpr int32_t kOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                         11, 12, 13, 16, 17, 18, 19, 20, 14, 15};
    for (int32_t list : kOrder) m_lists[list].Serialize(archive);
    // Sorting happens only if something changed, so an order that is already sorted is stored as
    // it is.
    if (m_runOrderUnsorted) SortRunOrder();
    m_lists[kRunOrder].Serialize(archive);
    archive.PutByte(m_pinsAutomatic);
    return;
  }
  SerializeLists(archive, AppGetArchiveSchema(archive));
  // The typed lists and the run order follow from the object list; what a file says of
  // them is checked above and then rebuilt, never trusted.
  RebuildTypeLists();
}
