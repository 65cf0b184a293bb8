#pragma once
// The shell's side of what module editing asks: the system's upkeep after an edit (value
// devices made, linked and dropped; dead value objects removed; every module's links
// rebuilt), the catalogue, the media files and tunes, and the document's standard
// pictures. The edit controller adds the condition editors on top (editing/edit).
#include "flowchart/module/edit_services.h"

class CscEditServices : public CsmEditServices {
 public:
  void UpdateModuleValueDevices(CscSystem* system, CsmModule* module) override;
  void PurgeDeadObjects(CscSystem* system) override;
  void RebuildAllLinks(CscSystem* system) override;
  int32_t CatalogueCodeOfDeviceKind(int32_t kind) override;
  int32_t CatalogueVariantOf(int32_t code) override;
  bool GetMediaFile(const CaaMedia* item, CxxFileSpec& spec, int32_t& location) override;
  bool TuneTotalDuration(const char16_t* tune, int32_t& duration) override;
  CaaMedia* StdPicture(CscSystem* system, int32_t index) override;
};

// Installs the shell's answers without the condition editors (programs and tests that
// edit documents without a window); answers the services installed before.
CsmEditServices* CscInstallEditServices();
