// The archive form of a file specification: its path alone.
#include "base/files/class_version.h"
#include "base/files/file_spec.h"
#include "base/persist/archive.h"

uint32_t CxxFileSpec::VersionRecord(CxxArchive& archive) {
  return CxxSerializeClassVersion(archive, "CxxFileSpec");
}

void CxxFileSpec::Serialize(CxxArchive& archive) {
  // The version record comes first in both directions; if it fails, the path is neither written
  // nor read.
  VersionRecord(archive);
  if (archive.GetError() != kArchiveOk) return;
  if (archive.IsStoring()) {
    CxxTString(path_).Write(archive);
    return;
  }
  CxxTString path(path_);
  path.Read(archive);
  // Reading into a local string leaves the old path in place on failure.
  if (archive.GetError() == kArchiveOk) SetPathRaw(path.c_str());
}
