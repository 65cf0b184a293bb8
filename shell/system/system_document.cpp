/*
 * Reads an archive's context pointer back as its document, unchecked; null stays null.
 */
#include "shell/system/system_document.h"

#include "base/persist/archive.h"

CscSystemDocument* CscArchiveDocument(const CxxArchive& archive) {
  return static_cast<CscSystemDocument*>(archive.GetContext());
}
