/*
 * Sorts a system's objects once, in the constructor, into lists by type, and reads the radio
 * settings along with them. Both come through the access object that CmbSystem() answers, so a
 * replacement must be installed before the lists are built. The lists are a snapshot of pointers:
 * objects added later are missing from them, and the objects themselves must outlive the lists.
 */
#include "boards/board/scene_lists.h"

#include "scene/objects/entity.h"
#include "scene/objects/object_array.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/options/option_data.h"
#include "shell/parts/option_part.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"

namespace {

CmbSystemAccess gDefaultAccess;
CmbSystemAccess* gAccess = nullptr;

bool OneOf(int32_t type, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (t == type) return true;
  return false;
}

}  // namespace

const CsoObjectArray* CmbSystemAccess::GetObjects(CscSystem* system) {
  return system ? &system->GetEntity().GetObjects() : nullptr;
}

void CmbSystemAccess::GetRadioSettings(CscSystem* system, int32_t& group, int32_t& sender) {
  // Without a system the application's own option data supply the settings.
  const CcdOptionData& options = system ? system->GetOption().GetData() : *AppGetOptionData();
  group = options.m_radioGroup;
  sender = options.m_radioSender;
}

CmbSystemAccess& CmbSystem() {
  return gAccess ? *gAccess : gDefaultAccess;
}

CmbSystemAccess* CmbSetSystemAccess(CmbSystemAccess* access) {
  CmbSystemAccess* old = gAccess;
  gAccess = access;
  return old;
}

CmbSceneLists::CmbSceneLists(CscSystem* system) {
  // Read before the objects, so that the radio settings are filled in even when there is no object
  // list and the constructor returns early.
  CmbSystem().GetRadioSettings(system, radioGroup, radioSender);
  const CsoObjectArray* all = CmbSystem().GetObjects(system);
  if (!all) return;
  for (int32_t i = 0; i < all->GetSize(); ++i) {
    CsoObject* object = all->GetAt(i);
    if (!object) continue;
    objects.push_back(object);
    const int32_t type = object->GetObjectType();
    if (type == CsoTypeSwitch) switches.push_back(object);
    if (type == CsoTypeLevel) levels.push_back(object);
    // The tests are independent, not a chain, because one object can belong to several lists: a
    // switch goes into objects, switches and inputs, a motor into objects, motors and outputs.
    if (OneOf(type, {CsoTypeSwitch, CsoTypeLevel, CsoTypeAcceleration})) inputs.push_back(object);
    if (OneOf(type, {CsoTypeFlag, CsoTypeSign, CsoTypePiezoTune})) flags.push_back(object);
    if (type == CsoTypeMotor) motors.push_back(object);
    if (OneOf(type, {CsoTypeFlag, CsoTypeMotor, CsoTypeSign, CsoTypeLEDs, CsoTypePiezoTune,
                     CsoTypeServo}))
      outputs.push_back(object);
  }
}

bool CmbSceneLists::HasRadioObjects() const {
  // Radio objects have no typed list of their own, so the full list is searched.
  for (const CsoObject* object : objects)
    if (OneOf(object->GetObjectType(), {CsoTypeRadioTX, CsoTypeRadioRX})) return true;
  return false;
}

bool CmbIsConnected(const CsoObject* object) {
  // A null object also fails the cast and counts as not connected.
  auto* entity = dynamic_cast<const CsoEntity*>(object);
  return entity && entity->GetPinFlag() != 0;
}

int32_t CmbPinOf(const CsoObject* object) {
  auto* entity = dynamic_cast<const CsoEntity*>(object);
  return entity ? entity->GetPinNumber() : -1;
}
