#pragma once
// The shell's side of what the scene asks of its owning system: each call goes to the
// CscSystem (or its object store) the scene names. The edit controller adds the closing
// of its property windows on top (editing/edit).
#include "scene/services/system_services.h"

class CscSceneServices : public CsoSystemServices {
 public:
  CxObject* SystemAsObject(CscSystem* system) override;
  CscSystem* SystemFromObject(CxObject* object) override;
  int32_t GetRunMode(const CscSystem* system) override;
  uint32_t GetRunClock(const CscSystem* system) override;
  uint32_t GetDefaultOnDelay(const CscSystem* system) override;
  int32_t GetDefaultDecimalPlaces(const CscSystem* system) override;
  void UpdateAllViews(CscSystem* system, const void* sender, int32_t hint,
                      CsoObject* object) override;
  void NotifyDocument(CscSystem* system, int32_t code) override;
  void NotifyViewsPair(CscSystem* system, CsoObject* first, CsoObject* second,
                       int32_t value) override;
  CsoObject* CreateObjectByCode(CscSystem* system, int32_t code) override;
  void RemoveObject(CscSystem* system, CsoObject* object) override;
  void RegisterObject(CscSystem* system, CsoObject* object) override;
  void UnregisterObject(CscSystem* system, CsoObject* object) override;
  void NoteObjectEdited(CscSystem* system, CsoObject* object) override;
  void NotifyObjectChanged(CscSystem* system, CsoObject* object) override;
  int32_t CountNamesakes(CscSystem* system, const CsoEntity* entity) override;
  void ForEachEntity(CscSystem* system, CsoEntity* changed, const CxxTString* oldName,
                     const CxxTString* newName) override;
  void ForEachDevice(CscSystem* system, CsdDevice* device, int32_t phrase) override;
  void RefreshModuleTexts(CscSystem* system, CsoObject* object) override;
  bool IsUsedByOtherModule(CscSystem* system, const CsoObject* object) override;
  void ReenableGateLinks(CscSystem* system) override;
  void SetLinksChanged(CscSystem* system, int32_t changed) override;
  void RefreshDeviceTable(CscSystem* system) override;
  const CsoObjectArray* GetObjects(const CscSystem* system) override;
  void ReleaseMedia(CscSystem* system, CaaMedia*& item) override;
};

// Installs the shell's services for the scene (the application at start-up, and tests);
// answers the services installed before.
CsoSystemServices* CscInstallSceneServices();
