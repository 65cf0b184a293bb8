/*
 * Builds two fixed test values around a given state: a light pattern that is cleared and then
 * inverted, so its starting content does not matter, and a short tune with its tempo.
 */
#include "dialogs/object/check_values.h"

#include "base/routines/dialog_records.h"
#include "scene/values/led_pattern.h"

namespace {

constexpr int32_t kTestTempo = 120;
const char16_t kTestTune[] = u"  C\u2084:1  E  G  C\u2085  R:4  R  R  ";

}  // namespace

CsdDeviceValue CdgCheckLEDsValue(int32_t state) {
  CsdDeviceValueLEDs content;
  XcPatternClear(&content.m_image);
  XcPatternInvert(&content.m_image);
  CsdDeviceValue value;
  value.SetLEDsState(state, &content);
  return value;
}

CsdDeviceValue CdgCheckTuneValue(int32_t state) {
  CsdDeviceValue value;
  value.SetNumberAndText(state, kTestTempo, kTestTune);
  return value;
}
