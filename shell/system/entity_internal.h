#pragma once
// What the object store's own files share: which object types stand outside the typed
// lists, and the module behind an object of the module type.
#include <cstdint>

#include "flowchart/module/module.h"
#include "scene/objects/scene_object.h"

// Types that hold no pins and take no part in namesakes.
inline bool CcdIsPlainType(int32_t type) {
  return type == 0 || type == 12 || type == 15 || type == 16;
}

inline CsmModule* CcdAsModule(CsoObject* object) {
  return object && object->GetObjectType() == CsoTypeModule ? dynamic_cast<CsmModule*>(object)
                                                            : nullptr;
}
