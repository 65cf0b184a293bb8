/*
 * Serializes a document's interface spec, refreshed first from the current interface face if one
 * exists.
 */
#include "boards/drivers/doc_face.h"

#include "base/files/class_version.h"
#include "boards/drivers/interface_face.h"
#include "boards/drivers/interface_global.h"

void CqtaDocFace::TakeCurrentSpec() {
  CqtaGlobal* global = GetCqtaGlobal();
  if (global && global->CurrentFace) spec.Assign(global->CurrentFace->spec);
}

void CqtaDocFace::Serialize(CxxArchive& archive) {
  if (CxxSerializeClassVersion(archive, "CqtaDocFace") == 0) return;
  // Must precede the spec's own serializing, or a save would store an outdated choice.
  TakeCurrentSpec();
  spec.Serialize(archive);
}
