#pragma once
// The document schema an archive reads and writes by: a service of the document shell,
// installed at start-up. With nothing installed, and for archives that belong to no
// document (undo copies, clipboard, tests), the answer is the newest layout, so that
// whatever such an archive writes it reads back the same way.
#include <cstdint>

class CxxArchive;

inline constexpr uint32_t kAppArchiveSchemaOldest = 78;
inline constexpr uint32_t kAppArchiveSchemaCurrent = 143;

class AppArchiveSchemaService {
 public:
  virtual ~AppArchiveSchemaService() = default;
  // The schema of the document the archive's context names (never null here).
  virtual uint32_t GetArchiveSchema(const CxxArchive& archive) = 0;
};

// Not owned; null restores the default.
void AppSetArchiveSchemaService(AppArchiveSchemaService* service);
AppArchiveSchemaService* AppGetArchiveSchemaService();

uint32_t AppGetArchiveSchema(const CxxArchive& archive);
