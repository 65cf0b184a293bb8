#pragma once
// The causes of a document's undo steps after its first snapshot, oldest first.
#include <cstdint>
#include <vector>

#include "shell/document/document.h"
#include "shell/system/system.h"

inline std::vector<int32_t> UndoCauses(CWrenDoc& doc) {
  std::vector<int32_t> causes;
  for (CscSystem* snapshot : doc.GetUndoHistory().GetUndoList().Items())
    causes.insert(causes.begin(), snapshot->GetChangeCause());
  if (!causes.empty()) causes.erase(causes.begin());
  return causes;
}
