/*
 * Walks the object and module lists for callers elsewhere in the shell: it passes on renames,
 * phrases and media changes, reports links, gathers module texts and fills combo boxes. The walks
 * hold no state of their own; they choose the objects concerned and leave the work to them, to a
 * visitor or to a filter.
 */
#include "shell/system/entity.h"

#include "scene/devices/device.h"
#include "scene/objects/entity.h"
#include "shell/system/entity_internal.h"

// ---------------------------------------------------------------------------------------
// Walks

void CcdEntity::RefreshModuleTexts(CsoObject* object, int32_t flag) {
  // CscSystem::Clone turns copying on while it fills a new system, when a refresh would work on
  // lists that are still incomplete.
  if (m_copying) return;
  CsoObjectArray& modules = m_lists[kModules];
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = CcdAsModule(modules.GetAt(i))) module->RefreshTextsFor(object, flag);
}

// The changed entity is not left out, so its own UpdateNamesakes is called as well.
void CcdEntity::UpdateNamesakes(CsoEntity* changed, const CxxTString* oldName,
                                const CxxTString* newName) {
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    if (object && !CcdIsPlainType(object->GetObjectType()))
      if (auto* entity = dynamic_cast<CsoEntity*>(object))
        entity->UpdateNamesakes(changed, oldName, newName);
  }
}

void CcdEntity::SamePhrases(CsdDevice* device, int32_t phrase) {
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    // The device that raised the phrase is skipped; the others are told about it.
    if (!object || object == device || !object->IsDevice()) continue;
    if (auto* other = dynamic_cast<CsdDevice*>(object)) other->SamePhrases(device, phrase);
  }
}

// Reports links in both directions: those the object holds and those of other holders that point
// at it. If A links to B and C, and B links to A, asking for A visits A-B, A-C and B-A. The
// object's own links are passed on whatever their target is, so a visitor must be ready for a null
// target.
void CcdEntity::ForEachLinkOf(const CsoObject* object, CcdLinkVisitor visitor,
                              void* userData) const {
  if (!object || !visitor) return;
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* holder = objects.GetAt(i);
    if (!holder) continue;
    for (int32_t n = 0; n < holder->GetLinkCount(); ++n) {
      CsoObject* target = holder->GetLinkTarget(n);
      // One test covers both directions, so a link from the object to itself is reported once.
      if (holder != object && target != object) continue;
      // A false answer ends the whole walk, not just the links of this holder.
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

// Visits all objects, unlike UsesMedia, which may stop at the first user: several objects can hold
// the same item.
void CcdEntity::ForgetMedia(CaaMedia* item) {
  CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (CsoObject* object = objects.GetAt(i)) object->ForgetMedia(item);
}

void CcdEntity::CollectMedia(CsvColourArray& colours) const {
  const CsoObjectArray& objects = m_lists[kObjects];
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (const CsoObject* object = objects.GetAt(i)) object->CollectColours(colours);
}

void CcdEntity::AppendModuleTexts(CxxTString& text) const {
  const CsoObjectArray& modules = m_lists[kModules];
  for (int32_t i = 0; i < modules.GetSize(); ++i) {
    const CsmModule* module = CcdAsModule(modules.GetAt(i));
    if (!module) continue;
    // Each module's text already ends in a line break, so this one leaves an empty line between
    // modules, and also after any text the caller passed in.
    if (!text.IsEmpty()) text += u"\r\n";
    text += module->GetDisplayName();
    module->GetScriptExcerpt(text, -1);
    text += u"\r\n";
  }
}

// ---------------------------------------------------------------------------------------
// Combo-box fillers

namespace {

struct ModuleFilter {
  const CsmModule* except;
  bool onlyNotCalling;
};

// Refuses the excepted module itself and, when asked to, modules that call it: if B calls A, a
// list made for A leaves out B. With no excepted module, onlyNotCalling changes nothing.
bool PassModule(CsoObject* object, void* userData) {
  const auto* filter = static_cast<const ModuleFilter*>(userData);
  CsmModule* module = CcdAsModule(object);
  if (!module || module == filter->except) return false;
  return !filter->onlyNotCalling || !filter->except || !module->CallsModule(filter->except, true);
}

// Here userData is the excluded object itself, not a filter record, and it is only compared by
// address.
bool PassValueObject(CsoObject* object, void* userData) {
  if (object == userData) return false;
  switch (object->GetObjectType()) {
    case 6: case 7: case 8: case 13: case 20: case 31: return true;
    default: return false;
  }
}

}  // namespace

void CcdEntity::FillModules(CsoComboSink& combo, int32_t base, const CsmModule* except,
                            bool onlyNotCalling) const {
  // Lives on the stack, so FillComboBox may use it only during the call.
  ModuleFilter filter{except, onlyNotCalling};
  m_lists[kObjects].FillComboBox(combo, base, &PassModule, &filter);
}

void CcdEntity::FillValueObjects(CsoComboSink& combo, int32_t base,
                                 const CsoObject* except) const {
  // The cast is needed just to fit the void pointer; PassValueObject does not change the object.
  m_lists[kObjects].FillComboBox(combo, base, &PassValueObject, const_cast<CsoObject*>(except));
}

void CcdEntity::FillFiltered(CsoComboSink& combo, int32_t base, CsoObjectFilter filter,
                             void* userData) const {
  m_lists[kObjects].FillComboBox(combo, base, filter, userData);
}
