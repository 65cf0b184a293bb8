#pragma once
// Helpers of the input and output device tests: making a device of a kind in a fake
// system, stepping a run, and hand-made device records of older documents.
#include <cstdint>
#include <memory>
#include <string>

#include "scene/tests/scene_fakes.h"

// Devices leave their system's store before they go, as a removed device does.
struct DetachThenDelete {
  void operator()(CsoObject* object) const {
    object->Detach();
    delete object;
  }
};
template <class T>
using IoDevicePtr = std::unique_ptr<T, DetachThenDelete>;

template <class T>
IoDevicePtr<T> MakeIoDevice(CscSystem* system, int32_t type, int32_t kind) {
  IoDevicePtr<T> device(new T);
  CsoCreateInfo info;
  info.system = system;
  info.objectType = type;
  info.kind = kind;
  device->Initialise(info);
  return device;
}

// The device part of a record (object, entity, state sounds, run words, phrases) as a
// document of the given schema stores it.
inline Bytes LegacyDevicePart(uint32_t schema, int32_t type, int32_t kind,
                              const std::u16string& name) {
  Bytes b;
  b.null().u16(static_cast<uint16_t>(type)).u16(static_cast<uint16_t>(kind)).u32(1).u32(0);
  b.null().null().null();
  if (schema >= 109) {
    if (schema <= 121)
      b.u16(0);
    else
      b.u32(0);
  }
  b.u32(0xFFFFFFFF).str(u"").u32(0).str(name).str(name).u32(1).str(name);
  int32_t sounds = 9;
  if (schema > 108) sounds = 7 + (schema >= 128) + 8 + (schema >= 131) + (schema >= 136);
  for (int32_t i = 0; i < sounds; ++i) {
    b.u16(1).null().u16(0);
    if (schema >= 124) b.null();
    if (schema >= 129) b.u8(0);
  }
  b.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
  int32_t phrases = 12;
  if (schema > 108) phrases = 18;
  if (schema >= 128) phrases = 19;
  if (schema >= 131) phrases = 20;
  if (schema >= 136) phrases = 21;
  for (int32_t i = 0; i < phrases; ++i) b.str(u"");
  return b;
}

// Steps every given device once, as the system's tick does.
template <class... Devices>
void TickAll(Devices&... devices) {
  (devices.OnTick(), ...);
}
