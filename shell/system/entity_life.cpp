/*
 * Empties the store, fills it from another store, and hands creation to the object factory. Clones
 * are made for this store's system, so they live apart from the originals; swapping old references
 * for new ones is a separate step after the copy.
 */
#include "shell/system/entity.h"

#include <new>

#include "shell/catalogue/object_factory.h"
#include "shell/system/system.h"

// ---------------------------------------------------------------------------------------
// Life cycle, creation and copying

CcdEntity::~CcdEntity() {
  Reset();
}

void CcdEntity::Reset() {
  CsoObjectArray& objects = m_lists[kObjects];
  // The system's removal takes every object out of every list before deleting it.
  if (GetSystem() && objects.GetSize() > 0) GetSystem()->RemoveAllObjects();
  // Whatever is left goes from the back, out of every list before it is deleted, so no list keeps
  // a dead pointer. An empty last entry is dropped by position, because Remove ignores null and
  // the loop would never end.
  while (objects.GetSize() > 0) {
    CsoObject* last = objects.GetAt(objects.GetSize() - 1);
    if (!last) {
      objects.RemoveAt(objects.GetSize() - 1);
      continue;
    }
    Remove(last);
    last->Detach();
    delete last;
  }
  ClearLists();
  m_runOrderUnsorted = 0;
}

void CcdEntity::ClearLists() {
  for (CsoObjectArray& list : m_lists) list.Empty();
}

void CcdEntity::CopyFrom(const CcdEntity& other) {
  if (this == &other) return;
  const CsoObjectArray& objects = other.m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    const CsoObject* object = objects.GetAt(i);
    if (!object) continue;
    if (!object->CloneFor(GetSystem(), object->GetUnregistered())) throw std::bad_alloc();
  }
  m_pinsAutomatic = other.m_pinsAutomatic;
}

void CcdEntity::RemapLists(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  // The run order is not remapped here; it is only marked unsorted.
  for (int32_t list = kObjects; list < kRunOrder; ++list)
    m_lists[list].RemapAll(oldObjects, newObjects);
  m_runOrderUnsorted = 1;
}

CsoObject* CcdEntity::CreateObject(int32_t objectType, int32_t kind, int32_t variant) {
  return CcdObjectFactory().CreateByKind(GetSystem(), objectType, kind, variant);
}

CsoObject* CcdEntity::CreateFromCatalogue(int32_t code) {
  return CcdObjectFactory().CreateFromCatalogue(GetSystem(), code);
}

CsoObject* CcdEntity::CreateCaption(int32_t variant) {
  return CcdObjectFactory().CreateCaption(GetSystem(), variant);
}
