/*
 * Passes the scene's requests on to the CscSystem named in the call or to that system's entity.
 * Without a system, questions get a neutral answer and commands are dropped, except that
 * ReleaseMedia still clears the caller's pointer. CscInstallSceneServices gives the scene a single
 * shared instance, which holds no state of its own.
 */
#include "shell/system/scene_services.h"

#include "scene/objects/entity.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

CxObject* CscSceneServices::SystemAsObject(CscSystem* system) {
  return system;
}

// Answers null when the object is of another class.
CscSystem* CscSceneServices::SystemFromObject(CxObject* object) {
  return dynamic_cast<CscSystem*>(object);
}

int32_t CscSceneServices::GetRunMode(const CscSystem* system) {
  return system ? system->GetRunMode() : 0;
}

uint32_t CscSceneServices::GetRunClock(const CscSystem* system) {
  // The system keeps its elapsed time signed but adds to it unsigned; the cast restores long runs,
  // so -1294967296 comes back as 3000000000.
  return system ? static_cast<uint32_t>(system->GetElapsed()) : 0;
}

uint32_t CscSceneServices::GetDefaultOnDelay(const CscSystem* system) {
  if (!system) return 0;
  const int32_t delta = const_cast<CscSystem*>(system)->GetOption().GetData().m_whileDelta;
  // A negative delta becomes 0, since the plain cast would turn -1 into 4294967295.
  return delta > 0 ? static_cast<uint32_t>(delta) : 0;
}

// Answers -1 without a system, because 0 is a possible number of places.
int32_t CscSceneServices::GetDefaultDecimalPlaces(const CscSystem* system) {
  return system ? const_cast<CscSystem*>(system)->GetOption().GetData().m_decimalPlaces : -1;
}

void CscSceneServices::UpdateAllViews(CscSystem* system, const void* sender, int32_t hint,
                                      CsoObject* object) {
  if (system) system->UpdateAllViews(sender, hint, object);
}

void CscSceneServices::NotifyDocument(CscSystem* system, int32_t code) {
  if (system) system->NotifyDocument(nullptr, code);
}

void CscSceneServices::NotifyViewsPair(CscSystem* system, CsoObject* first, CsoObject* second,
                                       int32_t value) {
  if (system) system->NotifyViewsPair(first, second, value);
}

CsoObject* CscSceneServices::CreateObjectByCode(CscSystem* system, int32_t code) {
  return system ? system->CreateObjectByCode(code) : nullptr;
}

void CscSceneServices::RemoveObject(CscSystem* system, CsoObject* object) {
  if (system) system->RemoveObject(object);
}

void CscSceneServices::RegisterObject(CscSystem* system, CsoObject* object) {
  if (!system || !object) return;
  // Comes before the namesake count, which has to find this object among the entity's objects.
  system->RegisterObject(object);
  // A new entity starts with the count of its namesakes, itself included; a copy's entity
  // takes its original's count instead.
  if (object->GetUnregistered() == 0 && !system->GetEntity().IsCopying())
    if (auto* entity = dynamic_cast<CsoEntity*>(object))
      entity->SetNamesakes(system->GetEntity().CountNamesakes(entity));
}

void CscSceneServices::UnregisterObject(CscSystem* system, CsoObject* object) {
  if (system) system->UnregisterObject(object);
}

void CscSceneServices::NoteObjectEdited(CscSystem* system, CsoObject* object) {
  if (system) system->NotifyDocumentValue(0);
}

void CscSceneServices::NotifyObjectChanged(CscSystem* system, CsoObject* object) {
  if (system) system->NotifyObjectChanged(object);
}

// Without a system the entity counts as the only bearer of its name, hence 1 and not 0.
int32_t CscSceneServices::CountNamesakes(CscSystem* system, const CsoEntity* entity) {
  return system ? system->GetEntity().CountNamesakes(entity) : 1;
}

// Ends in CcdEntity::UpdateNamesakes, which hands both names to the entities that are not of a
// plain type.
void CscSceneServices::ForEachEntity(CscSystem* system, CsoEntity* changed,
                                     const CxxTString* oldName, const CxxTString* newName) {
  if (system) system->GetEntity().UpdateNamesakes(changed, oldName, newName);
}

void CscSceneServices::ForEachDevice(CscSystem* system, CsdDevice* device, int32_t phrase) {
  if (system) system->GetEntity().SamePhrases(device, phrase);
}

void CscSceneServices::RefreshModuleTexts(CscSystem* system, CsoObject* object) {
  if (system) system->GetEntity().RefreshModuleTexts(object, 1);
}

bool CscSceneServices::IsUsedByOtherModule(CscSystem* system, const CsoObject* object) {
  return system && system->GetEntity().IsUsedByOther(object);
}

// Also leaves the run order marked unsorted, even if no gate had anything to re-enable.
void CscSceneServices::ReenableGateLinks(CscSystem* system) {
  if (system) system->GetEntity().ReenableGateLinks();
}

// Only marks the order; the sorting waits until SetRunMode leaves Design mode. A zero never takes
// back an earlier mark.
void CscSceneServices::SetLinksChanged(CscSystem* system, int32_t changed) {
  if (system && changed) system->GetEntity().MarkRunOrderUnsorted();
}

void CscSceneServices::RefreshDeviceTable(CscSystem* system) {
  if (system) system->RefreshDeviceTable();
}

// Hands out the live list, not a copy, so it changes with the system and must not be used after
// the system is gone.
const CsoObjectArray* CscSceneServices::GetObjects(const CscSystem* system) {
  return system ? &system->GetEntity().GetObjects() : nullptr;
}

void CscSceneServices::ReleaseMedia(CscSystem* system, CaaMedia*& item) {
  CcdMedia* media = system ? system->GetDocumentPart() : nullptr;
  if (media)
    media->ReleaseMedia(item);
  // Cleared on each path, including when there is no document to hold a media list, so the caller
  // is not left with an item it has given up.
  item = nullptr;
}

CsoSystemServices* CscInstallSceneServices() {
  // Static, so the pointer handed to the scene stays valid after this function returns.
  static CscSceneServices services;
  return CsoSetSystemServices(&services);
}
