#include "base/persist/archive_schema.h"

#include "base/persist/archive.h"

namespace {
AppArchiveSchemaService* g_service = nullptr;
}  // namespace

void AppSetArchiveSchemaService(AppArchiveSchemaService* service) {
  g_service = service;
}
AppArchiveSchemaService* AppGetArchiveSchemaService() {
  return g_service;
}

uint32_t AppGetArchiveSchema(const CxxArchive& archive) {
  // No document: read and write the newest layout. Answering 0 here made undo copies
  // read back in the oldest layout what had been written in the newest.
  if (!archive.GetContext() || !g_service) return kAppArchiveSchemaCurrent;
  return g_service->GetArchiveSchema(archive);
}
