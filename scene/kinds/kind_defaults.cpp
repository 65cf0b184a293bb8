/*
 * Gives the starting sounds and on-threshold of a new device by fixed choice on its kind, with a
 * neutral default elsewhere.
 */
#include "scene/kinds/kind_defaults.h"

CsdKindSounds CsdKindDefaultSounds(int32_t kind) {
  switch (kind) {
    case 3:
      return {u"Pushbut3.wav", u"Click.wav", nullptr};
    case 4:
      return {u"Switch.wav", u"Click.wav", nullptr};
    case 8:
      return {nullptr, nullptr, u"Buzz.wav"};
    case 9:
      return {u"Cordswit.wav", u"Cordswit.wav", nullptr};
    case 10:
      return {u"flapup.wav", u"flapdown.wav", nullptr};
    case 11:
      return {nullptr, nullptr, u"Fan.wav"};
    case 26:
      return {nullptr, nullptr, u"Alrmring.wav"};
    default:
      return {};
  }
}

double CsdKindDefaultThreshold(int32_t objectType, int32_t kind) {
  // The type is tested first: type 2 with kind 18 gives 20.0, but type 5 with kind 18 gives 10.0.
  if (objectType != 2 && objectType != 23) return CsdLevelDefaultThreshold;
  switch (kind) {
    case 18:
    case 75:
      return 20.0;
    case 19:
    case 20:
    case 71:
    case 93:
      return 50.0;
    default:
      return CsdLevelDefaultThreshold;
  }
}
