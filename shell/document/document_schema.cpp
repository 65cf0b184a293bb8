#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "shell/document/document.h"
#include "shell/system/system_document.h"

namespace {
// The schema of an archive is its context document's: every class reader of a document
// pass branches on the number read from the file.
class CWrenDocSchemaService final : public AppArchiveSchemaService {
 public:
  uint32_t GetArchiveSchema(const CxxArchive& archive) override {
    const CscSystemDocument* document = CscArchiveDocument(archive);
    return document ? document->GetSchema() : 0;
  }
};
CWrenDocSchemaService g_schemaService;
}  // namespace

AppArchiveSchemaService* CWrenDocInstallSchemaService() {
  AppArchiveSchemaService* previous = AppGetArchiveSchemaService();
  AppSetArchiveSchemaService(&g_schemaService);
  return previous;
}
