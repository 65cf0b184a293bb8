#include "shell/system/entity.h"

#include <unordered_set>

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "base/persist/class_registry.h"
#include "base/persist/container_archive.h"
#include "scene/objects/scene_object.h"

// ---------------------------------------------------------------------------------------
// Archiving

namespace {

// The first object a record made since the load table held `before` entries.
bool MadeSince(const CxxArchive& archive, uint32_t before, const CxObject* object) {
  const CxxArchive::LoadTable* table = archive.GetLoadTable();
  if (!table) return false;
  for (size_t i = before; i < table->size(); ++i) {
    const CxxArchive::LoadEntry& entry = (*table)[i];
    if (entry.isClass || !entry.object || !entry.creator) continue;
    return entry.creator->ToCxObject(entry.object) == object;
  }
  return false;
}

}  // namespace

void CcdEntity::ReadList(CxxArchive& archive, int32_t list,
                         std::unordered_set<const CsoObject*>& held) {
  const uint32_t count = CxxReadContainerCount(archive);
  CsoObjectArray& objects = m_lists[kObjects];
  if (list == kObjects) {
    objects.Empty();
    held.clear();
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t before = archive.GetLoadCount();
    CsoObject* object = nullptr;
    // A record of a foreign class is freed by the archive itself.
    if (!archive.ReadObjectAs(object)) {
      archive.Fail(archive.GetError() != kArchiveOk ? archive.GetError() : kArchiveBadClass);
      return;
    }
    if (!object) {
      if (list == kObjects) objects.Add(nullptr);
      continue;
    }
    if (list == kObjects) {
      // The same object twice in the object list would be deleted twice.
      if (!held.insert(object).second) {
        archive.Fail(kArchiveBadClass);
        return;
      }
      objects.Add(object);
      continue;
    }
    if (held.count(object) == 0) {
      // An object first met outside the object list has no owner: the object list takes
      // it, so that the failed load frees it once with the rest.
      if (MadeSince(archive, before, object)) objects.Add(object);
      archive.Fail(kArchiveBadClass);
      return;
    }
    if (!ListHoldsType(list, object->GetObjectType())) {
      archive.Fail(kArchiveBadClass);
      return;
    }
  }
}

void CcdEntity::SerializeLists(CxxArchive& archive, uint32_t schema) {
  // The objects of the object list, to look each later record up at once.
  std::unordered_set<const CsoObject*> held;
  for (int32_t list = kObjects; list <= kTunes; ++list) ReadList(archive, list, held);
  ReadList(archive, kModules, held);
  if (schema >= 109) ReadList(archive, kBuggies, held);
  if (schema >= 110) ReadList(archive, kGates, held);
  if (schema >= 115) ReadList(archive, kOutPorts, held);
  if (schema >= 116) ReadList(archive, kInPorts, held);
  if (schema >= 115) ReadList(archive, kResults, held);
  if (schema >= 127) ReadList(archive, kSetters, held);
  if (schema >= 111) ReadList(archive, kRunOrder, held);
  m_pinsAutomatic = 1;
  if (schema >= 138) {
    uint8_t flag = 1;
    archive.GetByte(flag);
    m_pinsAutomatic = flag;
  }
}

void CcdEntity::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    static constexpr int32_t kOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                         11, 12, 13, 16, 17, 18, 19, 20, 14, 15};
    for (int32_t list : kOrder) m_lists[list].Serialize(archive);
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
