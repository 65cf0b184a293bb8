/*
 * Looks up a registered class by name and has the archive serialize its version; an unknown name
 * fails the archive.
 */
#include "base/files/class_version.h"

#include "base/persist/archive.h"
#include "base/persist/class_registry.h"

uint32_t CxxSerializeClassVersion(CxxArchive& archive, const char* name) {
  CxxDynamic* creator = CxxDynamic::FindByName(name);
  if (!creator) {
    archive.SetError(kArchiveBadClass);
    archive.Fail(kArchiveBadClass);
    return 0;
  }
  return archive.SerializeVersion(*creator);
}
