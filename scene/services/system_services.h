#pragma once
// What the scene asks of the system, document and application shell above it: the owning
// system's run clock and options, its object store (registration, namesakes, the fan-out
// to entities, devices and modules), the document's media list and the edit controller.
// The shell installs the real implementation at start-up; with nothing installed every
// call does the harmless default, and tests install a fake.
#include <cstdint>

class CaaMedia;
class CscSystem;
class CsdDevice;
class CsoEntity;
class CsoObject;
class CsoObjectArray;
class CxObject;
class CxxTString;

class CsoSystemServices {
 public:
  virtual ~CsoSystemServices() = default;

  // The system as an object record of the archive and back; without a shell there is
  // no system to write (null).
  virtual CxObject* SystemAsObject(CscSystem* system) { return nullptr; }
  virtual CscSystem* SystemFromObject(CxObject* object) { return nullptr; }

  // Run mode: 0 design, 1 run on the screen, 2 check, 3 control.
  virtual int32_t GetRunMode(const CscSystem* system) { return 0; }
  // Elapsed milliseconds of the current run.
  virtual uint32_t GetRunClock(const CscSystem* system) { return 0; }
  // The option part's defaults that a new device copies.
  virtual uint32_t GetDefaultOnDelay(const CscSystem* system) { return 0; }
  virtual int32_t GetDefaultDecimalPlaces(const CscSystem* system) { return -1; }

  // CscSystem::UpdateAllViews: the views of the document, when the system is its
  // document's active one; `sender` is the view that caused it, or none.
  virtual void UpdateAllViews(CscSystem* system, const void* sender, int32_t hint,
                              CsoObject* object) {}
  // CscSystem::NotifyDocument (146 an object was added to a condition, 147 taken out).
  virtual void NotifyDocument(CscSystem* system, int32_t code) {}
  // CscSystem::NotifyViewsPair: two objects and a value to the system, scene and
  // connection views.
  virtual void NotifyViewsPair(CscSystem* system, CsoObject* first, CsoObject* second,
                               int32_t value) {}
  // CscSystem::CreateObjectByCode: a new registered and linked object, or null.
  virtual CsoObject* CreateObjectByCode(CscSystem* system, int32_t code) { return nullptr; }
  // CscSystem::RemoveObject: out of every view and the store, then reset.
  virtual void RemoveObject(CscSystem* system, CsoObject* object) {}

  // CscSystem::RegisterObject / UnregisterObject.
  virtual void RegisterObject(CscSystem* system, CsoObject* object) {}
  virtual void UnregisterObject(CscSystem* system, CsoObject* object) {}
  // CscSystem::NoteObjectEdited.
  virtual void NoteObjectEdited(CscSystem* system, CsoObject* object) {}
  // CscSystem::NotifyObjectChanged (view hint 29).
  virtual void NotifyObjectChanged(CscSystem* system, CsoObject* object) {}

  // CcdEntity::CountNamesakes: the entity itself counts.
  virtual int32_t CountNamesakes(CscSystem* system, const CsoEntity* entity) { return 1; }
  // CcdEntity::ForEachEntity: CsoEntity::UpdateNamesakes on every entity of the store.
  virtual void ForEachEntity(CscSystem* system, CsoEntity* changed, const CxxTString* oldName,
                             const CxxTString* newName) {}
  // CcdEntity::ForEachDevice: CsdDevice::SamePhrases (device, n) on every device.
  virtual void ForEachDevice(CscSystem* system, CsdDevice* device, int32_t phrase) {}
  // CcdEntity::ForEachModule with CsmModule::RefreshTextsFor (flag 1): every module that
  // uses the object marks itself changed and rebuilds the texts that refer to it.
  virtual void RefreshModuleTexts(CscSystem* system, CsoObject* object) {}
  // CcdEntity::IsUsedByOtherModule: another object of the store uses this one.
  virtual bool IsUsedByOtherModule(CscSystem* system, const CsoObject* object) { return false; }
  // CcdEntity::ReenableGateLinks, and the store's links-changed flag.
  virtual void ReenableGateLinks(CscSystem* system) {}
  virtual void SetLinksChanged(CscSystem* system, int32_t changed) {}
  // CcdEntity::Refresh: the store's device table rebuilt or recomputed.
  virtual void RefreshDeviceTable(CscSystem* system) {}
  // The store's list of objects in order; null when there is none.
  virtual const CsoObjectArray* GetObjects(const CscSystem* system) { return nullptr; }

  // CscSystem::GetDocumentPart (object) -> CaaMediaManager::ReleaseMedia: clears the
  // holder's pointer and lets the media list account for the item.
  virtual void ReleaseMedia(CscSystem* system, CaaMedia*& item) { item = nullptr; }

  // CcdEditController: the phrase and sound dialogs (true on OK), closing the open dialogs.
  virtual bool EditDeviceTexts(CsdDevice* device) { return false; }
  virtual bool EditObjectSound(CsoObject* object) { return false; }
  virtual void CloseDialogs() {}
};

// The installed services, or the defaults when none is installed.
CsoSystemServices& CsoSystem();
// Installs `services` (null restores the defaults); answers the one installed before.
// The caller keeps ownership.
CsoSystemServices* CsoSetSystemServices(CsoSystemServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CsoSystemInstalled();
