#pragma once
// What the internal devices (value devices, gates, ports) share with captions and
// pictures: cloning into the same system, the making of their scene and system viewers,
// the copying of viewer settings, and the offer of their persistent classes to the
// start-up registration.
#include <cstdint>

#include "scene/objects/scene_object.h"
#include "scene/services/visual_root.h"

class CxxClassOffers;

// The scene and system viewers of `to` take over the settings of those of `from`.
void CsdTakeViewerSettings(CsoObject& to, const CsoObject& from);

// A new object of the source's class, initialised with the owner, group word and the
// source's type and kind codes, then given a copy through `assign`. When anything throws
// the half-made object is detached and deleted, and there is no copy (null).
template <class T, class Assign>
T* CsdCloneInto(const T& source, CscSystem* owner, int32_t unregistered, Assign assign,
                int32_t sceneFlag = 0) {
  T* copy = nullptr;
  try {
    copy = new T;
    CsoCreateInfo info;
    info.system = owner;
    info.unregistered = unregistered;
    info.objectType = source.GetObjectType();
    info.kind = source.GetKind();
    info.sceneFlag = sceneFlag;
    info.copy = true;
    copy->Initialise(info);
    assign(*copy, source);
    return copy;
  } catch (...) {
    if (copy) {
      try {
        copy->Detach();
      } catch (...) {
      }
      delete copy;
    }
    return nullptr;
  }
}

// One create operation of a class whose viewer of that role is of one visual class;
// a failure hands the half-made viewer to the matching abort operation.
#define CSD_INTERNAL_VISUAL(Class, Role, VisualClass) \
  void Class::Create##Role##Visual() {                \
    CsvRoot* visual = nullptr;                        \
    try {                                             \
      visual = CsoCreateVisual(VisualClass, this);    \
      Set##Role##Visual(visual);                      \
    } catch (...) {                                   \
      Abort##Role##Visual(visual);                    \
    }                                                 \
  }

// Offers the value devices, gates and ports, captions and pictures, the object links and
// the LED display content.
void CsdOfferInternalClasses(CxxClassOffers& offers);
