#include "base/persist/container_archive.h"

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"

void CxxWriteContainerCount(CxxArchive& archive, uint32_t count) {
  if (AppGetArchiveSchema(archive) >= kArchiveSchemaWideCounts) {
    archive.PutInt(count);
  } else if (archive.WriteCount(count) != 1) {
    archive.Fail(kArchiveTransfer);
  }
}

uint32_t CxxReadContainerCount(CxxArchive& archive) {
  uint32_t count = 0;
  if (AppGetArchiveSchema(archive) >= kArchiveSchemaWideCounts) {
    archive.GetInt(count);
  } else if (archive.ReadCount(count) != 1) {
    // A short 16-bit count is no elements, as in the documents of that time.
    count = 0;
  }
  if (count > archive.BytesLeft() / 2) {
    archive.Fail(kArchiveTransfer);
    return 0;
  }
  return count;
}
