// The module's side of its link array: the usage flags follow the sentences.
#include "flowchart/module/module_links.h"

#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"

// Keeps a module's links in step with its sentences: flags record where the sentences refer to a
// target, targets without a use are unlinked, and linked objects are offered to a sentence for
// attaching.
void CsmModuleLinks::UpdateUsage(const CsmModule* module) {
  if (!module) return;
  for (int32_t i = 0; i < GetCount(); ++i) {
    CsmLink* link = LinkAt(i);
    if (!link) continue;
    CsoObject* target = link->GetTarget();
    link->SetThird(module->RefersToInConditions(target) ? 1 : 0);
    link->SetSecond(module->RefersToInOutputs(target) ? 1 : 0);
    link->SetFirst(module->RefersToInKind(target) ? 1 : 0);
  }
}

void CsmModuleLinks::RemoveUnused(CsmModule* module) {
  if (!module) return;
  // Walks from the end, so that forgetting link i leaves the lower indexes, still to be visited,
  // as they were.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (i >= GetCount()) continue;  // an unlink may forget more than one link
    CsoObject* target = GetTargetAt(i);
    // The module itself is skipped.
    if (!target || target == module || !module->IsLinked(target)) continue;
    if (module->InstructionsUse(target) || module->RefersToInOutputs(target) ||
        module->RefersToInConditions(target))
      continue;
    module->CanUnlink(target);
  }
}

void CsmModuleLinks::OfferTargets(CsmLine* line) const {
  if (!line) return;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsoObject* target = GetTargetAt(i)) line->AttachObject(target);
}
