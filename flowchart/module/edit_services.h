#pragma once
// What module editing asks of the shell beyond the scene's services: the system's upkeep
// of value devices and links, the edit controller's condition editors, and the error
// box. With nothing installed each call does the harmless default (the error box goes to
// the application's global object); tests install a fake.
#include <cstdint>

class CaaMedia;
class CxxFileSpec;

class CscSystem;
class CsmCondition;
class CsmModule;
class CsvRoot;

class CsmEditServices {
 public:
  virtual ~CsmEditServices() = default;
  // CscSystem::UpdateModuleValueDevices.
  virtual void UpdateModuleValueDevices(CscSystem* system, CsmModule* module) {}
  // CscSystem::PurgeDeadObjects.
  virtual void PurgeDeadObjects(CscSystem* system) {}
  // CscSystem::RebuildAllLinks: CsmModule::RebuildLinks on every module of the system.
  virtual void RebuildAllLinks(CscSystem* system) {}
  // CsoCatalogue: the creation character of the object whose device kind is `kind`;
  // 0 when the catalogue has none.
  virtual int32_t CatalogueCodeOfDeviceKind(int32_t kind) { return 0; }
  // CsoCatalogue: the module variant of a creation character (the sentence kind of an
  // instruction tile); 0 when the catalogue has none.
  virtual int32_t CatalogueVariantOf(int32_t code) { return 0; }
  // A media item's file specification and location word (2: under the program folder);
  // false for an item without a file.
  virtual bool GetMediaFile(const CaaMedia* item, CxxFileSpec& spec, int32_t& location) {
    return false;
  }
  // CcdEditController::OpenLinkProperties for a condition part.
  virtual void OpenLinkProperties(CsvRoot* item, CsmCondition* part) {}
  // CdwTuneNotation::Parse then GetTotalDuration: false when the text is no tune.
  virtual bool TuneTotalDuration(const char16_t* tune, int32_t& duration) { return false; }
  // CcdMedia::StdPicture: the document's standard picture n (0..15) of the system; null
  // without a document.
  virtual CaaMedia* StdPicture(CscSystem* system, int32_t index) { return nullptr; }
  // CxxGlobal::ErrorBox.
  virtual void ErrorBox(const char16_t* text);
};

CsmEditServices& CsmEdit();
// Installs `services` (null restores the defaults); answers the previous one.
CsmEditServices* CsmSetEditServices(CsmEditServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CsmEditInstalled();
