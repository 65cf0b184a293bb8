/*
 * Answers what module editing asks of the shell by passing each question on to the system, the
 * catalogue, the document part's standard pictures or the tune notation. The class keeps no state
 * of its own, so the one shared instance that CscInstallEditServices registers can serve every
 * system.
 */
#include "shell/system/edit_services.h"

#include "base/files/file_spec.h"
#include "flowchart/module/module.h"
#include "media/items/media.h"
#include "media/tune/tune_notation.h"
#include "shell/catalogue/catalogue.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

void CscEditServices::UpdateModuleValueDevices(CscSystem* system, CsmModule* module) {
  if (system && module) system->RefreshModuleContent(module);
}

void CscEditServices::PurgeDeadObjects(CscSystem* system) {
  if (system) system->PurgeDeadObjects();
}

void CscEditServices::RebuildAllLinks(CscSystem* system) {
  if (system) system->RebuildModuleLinks();
}

int32_t CscEditServices::CatalogueCodeOfDeviceKind(int32_t kind) {
  return CsoCatalogue::CodeOfKind(kind);
}

int32_t CscEditServices::CatalogueVariantOf(int32_t code) { return CsoCatalogue::VariantOf(code); }

bool CscEditServices::GetMediaFile(const CaaMedia* item, CxxFileSpec& spec, int32_t& location) {
  // On false neither output is written, so a caller must test the answer before it uses spec or
  // location.
  if (!item || item->GetFile().IsEmpty()) return false;
  spec = item->GetFile();
  location = static_cast<int32_t>(item->GetSource());
  return true;
}

bool CscEditServices::TuneTotalDuration(const char16_t* tune, int32_t& duration) {
  CdwTuneNotation notation;
  if (!tune || !notation.Parse(CxxTString(tune))) return false;
  duration = notation.GetTotalDuration();
  return true;
}

CaaMedia* CscEditServices::StdPicture(CscSystem* system, int32_t index) {
  CcdMedia* media = system ? system->GetDocumentPart() : nullptr;
  return media ? media->StdPicture(index) : nullptr;
}

CsmEditServices* CscInstallEditServices() {
  // The local static is built on the first call and lives until the program ends, so the
  // registered pointer stays valid.
  static CscEditServices services;
  return CsmSetEditServices(&services);
}
