#pragma once
// A module's link array: besides what every link array does, its usage flags follow what
// the module's sentences use.
#include "scene/objects/object_links.h"

class CsmLine;
class CsmModule;

class CsmModuleLinks : public CsmLinkArray {
 public:
  // Flags from what the module's sentences use.
  void UpdateUsage(const CsmModule* module);
  // Unlinks the targets nothing uses any more.
  void RemoveUnused(CsmModule* module);
  // Offers every target to a new or changed sentence.
  void OfferTargets(CsmLine* line) const;
};
