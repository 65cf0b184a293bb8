#include "shell/catalogue/object_factory.h"

#include <new>

#include "base/files/file_spec.h"
#include "base/text/tstring.h"
#include "flowchart/module/module.h"
#include "scene/devices/gates.h"
#include "scene/devices/led_display.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/ports.h"
#include "scene/devices/radio.h"
#include "scene/devices/results_variables.h"
#include "scene/devices/state_sounds.h"
#include "scene/devices/switch_inputs.h"
#include "scene/devices/timers_counters_memories.h"
#include "scene/devices/value_device.h"
#include "scene/kinds/kind_defaults.h"
#include "scene/objects/caption.h"
#include "scene/objects/picture.h"
#include "scene/services/media_services.h"
#include "shell/catalogue/catalogue.h"

namespace {

// Test kinds whose state-sound entries the defaults fill.
constexpr int32_t kTestIsOn = 1;
constexpr int32_t kTestGoesOn = 3;
constexpr int32_t kTestGoesOff = 4;

void BindSound(CsdDevice& device, int32_t testKind, CaaMedia* item) {
  if (item) device.StateSounds().SoundForTest(testKind).SetSound(item);
}

}  // namespace

CaaMedia* CcdSoundSource::LoadSound(CscSystem* system, const char16_t* fileName) {
  CxxTString path(u"Sounds\\");
  path += fileName;
  // The program's "Sounds" folder, wherever the program was started from.
  CxxFileSpec spec;
  spec.SetPath(path);
  spec.MakeAbsolute();
  return CsoMedia().AddFromFile(system, CxxTString(spec.Path()));
}

CcdObjectFactory::CcdObjectFactory(CcdSoundSource* sounds) : m_sounds(sounds) {}

bool CcdObjectFactory::HasClass(int32_t objectType) {
  switch (objectType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 23:
    case 25:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 36:
    case 37:
      return true;
    default:
      return false;
  }
}

CsoObject* CcdObjectFactory::NewOfType(int32_t objectType) {
  switch (objectType) {
    case 1:
      return new (std::nothrow) CsdSwitch;
    case 2:
      return new (std::nothrow) CsdLevel;
    case 3:
      return new (std::nothrow) CsdFlag;
    case 4:
      return new (std::nothrow) CsdMotor;
    case 5:
      return new (std::nothrow) CsdValue;
    case 6:
      return new (std::nothrow) CsdLogger;
    case 7:
      return new (std::nothrow) CsdTimer;
    case 8:
      return new (std::nothrow) CsdCounter;
    case 9:
      return new (std::nothrow) CsdMessage;
    case 10:
      return new (std::nothrow) CsdMusic;
    case 11:
      return new (std::nothrow) CsmModule;
    case 13:
      return new (std::nothrow) CsdMemory;
    case 14:
      return new (std::nothrow) CsdSign;
    case 15:
      return new (std::nothrow) CsoImage;
    case 16:
      return new (std::nothrow) CsoCaption;
    case 17:
      return new (std::nothrow) CsdBuggy;
    case 18:
      return new (std::nothrow) CsdGate;
    case 19:
      return new (std::nothrow) CsdOutPort;
    case 20:
      return new (std::nothrow) CsdResult;
    case 21:
      return new (std::nothrow) CsdInPort;
    case 23:
      return new (std::nothrow) CsdAcceleration;
    case 25:
      return new (std::nothrow) CsdLEDs;
    case 30:
      return new (std::nothrow) CsdPiezoTune;
    case 31:
      return new (std::nothrow) CsdSetter;
    case 32:
      return new (std::nothrow) CsdServo;
    case 33:
      return new (std::nothrow) CsdUserSwitch;
    case 34:
      return new (std::nothrow) CsdGesture;
    case 36:
      return new (std::nothrow) CsdMRadioTX;
    case 37:
      return new (std::nothrow) CsdMRadioRX;
    default:
      return nullptr;
  }
}

void CcdObjectFactory::ApplyDefaults(CsoObject& object, const CsoCreateInfo& info) const {
  if (auto* device = dynamic_cast<CsdDevice*>(&object)) {
    CsdKindSounds sounds = CsdKindDefaultSounds(info.kind);
    CcdSoundSource fallback;
    CcdSoundSource& source = m_sounds ? *m_sounds : fallback;
    if (sounds.goesOn)
      BindSound(*device, kTestGoesOn, source.LoadSound(info.system, sounds.goesOn));
    if (sounds.goesOff)
      BindSound(*device, kTestGoesOff, source.LoadSound(info.system, sounds.goesOff));
    if (sounds.isOn) BindSound(*device, kTestIsOn, source.LoadSound(info.system, sounds.isOn));
  }
  if (info.objectType == 2 || info.objectType == 23)
    if (auto* level = dynamic_cast<CsdLevel*>(&object)) {
      double threshold = CsdKindDefaultThreshold(info.objectType, info.kind);
      if (threshold != level->GetThreshold()) level->SetThreshold(threshold);
    }
}

CsoObject* CcdObjectFactory::CreateObject(const CsoCreateInfo& info) const {
  CsoObject* object = NewOfType(info.objectType);
  if (!object) return nullptr;
  try {
    object->Initialise(info);
    ApplyDefaults(*object, info);
    return object;
  } catch (...) {
    try {
      object->Detach();
    } catch (...) {
    }
    delete object;
    return nullptr;
  }
}

namespace {

CsoCreateInfo KindRecord(CscSystem* system, int32_t objectType, int32_t kind, int32_t variant) {
  CsoCreateInfo info;
  info.system = system;
  info.unregistered = 0;
  info.objectType = objectType;
  info.kind = kind;
  info.variant = variant;
  return info;
}

}  // namespace

CsoObject* CcdObjectFactory::CreateByKind(CscSystem* system, int32_t objectType, int32_t kind,
                                          int32_t variant) const {
  return CreateObject(KindRecord(system, objectType, kind, variant));
}

CsoObject* CcdObjectFactory::CreateFromCatalogue(CscSystem* system, int32_t code) const {
  const CsoCatalogueRow* row = CsoCatalogue::Find(code);
  if (!row) return nullptr;
  return CreateByKind(system, row->objectType, row->kind, row->variant);
}

CsoObject* CcdObjectFactory::CreateCaption(CscSystem* system, int32_t variant) const {
  // The caption's variant says which view shows it: 1 the scene, otherwise the system diagram.
  CsoCreateInfo info = KindRecord(system, 16, 37, variant);
  info.sceneFlag = variant == 1 ? 1 : 0;
  return CreateObject(info);
}
