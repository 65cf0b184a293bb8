#pragma once
// What the input and output device kinds share: the one on/off state setter, the making
// and copying of their visuals, cloning, and the offer of their persistent classes to
// the start-up registration.
#include <cstdint>
#include <exception>

#include "scene/devices/device.h"
#include "scene/services/visual_root.h"

class CxxClassOffers;

// The two-state rule: an unchanged state only advances the delay; a change restarts the
// delay (as a switch-on unless the old or new state is undetermined), then is stored.
void CsdSetTwoState(CsdDevice& device, int32_t& state, int32_t newState);

// A tick's commit of a pending state by the two-state rule, clearing the pending flag;
// with nothing pending only the delay advances.
void CsdCommitPendingState(CsdDevice& device, int32_t& state, int32_t pendingState);

// Each visual of `to` takes over the settings of the visual of the same role of `from`.
void CsdCopyVisualSettings(CsoObject& to, const CsoObject& from);

// A new object of the source's class for the owner: initialised with the source's type
// and kind codes, then a copy of it; null (the half-made object detached and deleted)
// when anything throws.
template <class T>
T* CsdCloneDevice(const T& source, CscSystem* owner, int32_t unregistered) {
  T* copy = nullptr;
  try {
    copy = new T;
    CsoCreateInfo info;
    info.system = owner;
    info.unregistered = unregistered;
    info.objectType = source.GetObjectType();
    info.kind = source.GetKind();
    info.copy = true;
    copy->Initialise(info);
    copy->CopyFrom(source);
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

// The three create operations of a device class whose visuals are all of one class.
#define CSD_DEVICE_VISUAL(Class, Role, VisualClass) \
  void Class::Create##Role##Visual() {              \
    CsvRoot* visual = nullptr;                      \
    try {                                           \
      visual = CsoCreateVisual(VisualClass, this);  \
      Set##Role##Visual(visual);                    \
    } catch (...) {                                 \
      Abort##Role##Visual(visual);                  \
    }                                               \
  }
#define CSD_DEVICE_VISUALS(Class, VisualClass)  \
  CSD_DEVICE_VISUAL(Class, Scene, VisualClass)  \
  CSD_DEVICE_VISUAL(Class, System, VisualClass) \
  CSD_DEVICE_VISUAL(Class, Connect, VisualClass)

// Offers the switch, level, output, motor, LED display and radio classes.
void CsdOfferInputOutputClasses(CxxClassOffers& offers);
