/*
 * Takes the entity's objects through a run: start, tick, pause, resume and stop calls go out along
 * the run-order list, while modules are started and finished from their own list. RebuildRunOrder
 * fills the run order from the object list, and SortRunOrder arranges it by category, gate wiring
 * and place. PrepareModules must come before StartModules, RunPass and FinishRun, because all
 * three pass over modules whose called-only flag is set.
 */
#include "shell/system/entity.h"

#include <unordered_map>
#include <unordered_set>

#include "scene/devices/gates.h"
#include "shell/system/entity_internal.h"

// ---------------------------------------------------------------------------------------
// Runner passes and ordering

namespace {

bool IsCalledOnlyModule(CsoObject* object) {
  CsmModule* module = CcdAsModule(object);
  return module && module->GetCalledOnly() != 0;
}

// The object list's order, each object's first place found once before sorting.
using ObjectPlaces = std::unordered_map<const CsoObject*, int32_t>;

// An object missing from the list gets -1 and so sorts ahead of the listed ones in its category.
int32_t PlaceOf(const ObjectPlaces& places, const CsoObject* object) {
  const auto found = places.find(object);
  return found == places.end() ? -1 : found->second;
}

// Decides by category first, then for two gates by wiring, then by place in the object list. A
// null object is categorised as type -1. With equal categories and no wiring between them, places
// 2 and 5 give -1, so the object at 2 runs first.
int32_t CompareRunOrder(CsoObject* a, CsoObject* b, void* userData) {
  const auto& places = *static_cast<const ObjectPlaces*>(userData);
  const int32_t ca = CcdEntity::RunCategory(a ? a->GetObjectType() : -1);
  const int32_t cb = CcdEntity::RunCategory(b ? b->GetObjectType() : -1);
  if (ca != cb) return ca < cb ? -1 : 1;
  if (ca == 6) {
    auto* ga = dynamic_cast<CsdGate*>(a);
    auto* gb = dynamic_cast<CsdGate*>(b);
    if (ga && gb) {
      // A nonzero answer puts the asking gate after the other one; if both answer zero, place
      // decides.
      if (ga->FindInputPath(gb) != 0) return 1;
      if (gb->FindInputPath(ga) != 0) return -1;
    }
  }
  const int32_t ia = PlaceOf(places, a);
  const int32_t ib = PlaceOf(places, b);
  return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

}  // namespace

void CcdEntity::ForEachInRunOrder(void (CsoObject::*hook)()) {
  CsoObjectArray& order = m_lists[kRunOrder];
  for (int32_t i = 0; i < order.GetSize(); ++i)
    if (CsoObject* object = order.GetAt(i)) (object->*hook)();
}

void CcdEntity::PrepareModules() {
  CsoObjectArray& modules = m_lists[kModules];
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = CcdAsModule(modules.GetAt(i))) module->SetCalledOnly(0);
  // A second loop is needed: were each flag cleared just before its module marks others, a later
  // clearing would wipe a mark already set by an earlier module.
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = CcdAsModule(modules.GetAt(i))) module->MarkCalledModules();
}

void CcdEntity::RunStartPass() {
  ForEachInRunOrder(&CsoObject::OnRunStart);
}

void CcdEntity::HardwareStartPass() {
  ForEachInRunOrder(&CsoObject::OnHardwareStart);
}

void CcdEntity::StartModules() {
  CsoObjectArray& modules = m_lists[kModules];
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = CcdAsModule(modules.GetAt(i)); module && !module->GetCalledOnly())
      module->Start(nullptr);
}

void CcdEntity::RunPass() {
  CsoObjectArray& order = m_lists[kRunOrder];
  for (int32_t i = 0; i < order.GetSize(); ++i) {
    CsoObject* object = order.GetAt(i);
    if (object && !IsCalledOnlyModule(object)) object->OnTick();
  }
}

// Relies on a sorted run order: a device standing behind another kind of object would get no tick.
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

// Modules finish while the objects have not yet been told that the run stops; the stop hooks
// follow. The called-only test matches the one in StartModules, so the modules started there are
// the ones finished here.
void CcdEntity::FinishRun() {
  CsoObjectArray& modules = m_lists[kModules];
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = CcdAsModule(modules.GetAt(i)); module && !module->GetCalledOnly())
      module->Finish(nullptr);
  ForEachInRunOrder(&CsoObject::OnRunStop);
}

void CcdEntity::PausePass() {
  ForEachInRunOrder(&CsoObject::OnRunPause);
}

void CcdEntity::ResumePass() {
  ForEachInRunOrder(&CsoObject::OnRunResume);
}

// Goes through all gates without stopping at the first success, since each has to re-enable its
// own links. The answer tells whether at least one gate did so.
bool CcdEntity::ReenableGateLinks() {
  bool any = false;
  CsoObjectArray& order = m_lists[kRunOrder];
  for (int32_t i = 0; i < order.GetSize(); ++i)
    if (CsoObject* object = order.GetAt(i); object && object->GetObjectType() == CsoTypeGate)
      if (auto* gate = dynamic_cast<CsdGate*>(object); gate && gate->ReenableLinks()) any = true;
  m_runOrderUnsorted = 1;
  return any;
}

void CcdEntity::SortRunOrder() {
  // Comes before the sort because CompareRunOrder asks the gates for their input paths.
  ReenableGateLinks();
  ObjectPlaces places;
  const CsoObjectArray& objects = m_lists[kObjects];
  places.reserve(static_cast<size_t>(objects.GetSize()));
  // emplace keeps the first entry, so an object listed at 3 and again at 9 is placed at 3.
  for (int32_t i = 0; i < objects.GetSize(); ++i) places.emplace(objects.GetAt(i), i);
  m_lists[kRunOrder].Sort(&CompareRunOrder, &places);
  // Cleared at the end, as ReenableGateLinks above sets it even when no gate had links to
  // re-enable.
  m_runOrderUnsorted = 0;
}

void CcdEntity::RebuildRunOrder() {
  CsoObjectArray& order = m_lists[kRunOrder];
  order.Empty();
  const CsoObjectArray& objects = m_lists[kObjects];
  std::unordered_set<const CsoObject*> seen;  // an object met again is in the order already
  seen.reserve(static_cast<size_t>(objects.GetSize()));
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (CsoObject* object = objects.GetAt(i);
        object && IsRunOrderType(object->GetObjectType()) && seen.insert(object).second)
      order.Add(object);
  SortRunOrder();
}
