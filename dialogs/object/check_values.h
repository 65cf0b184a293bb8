#pragma once
// The values a press on an output's state button sends in Check mode, in the device window
// and in the Outputs panel alike: they make the board show that the output is wired.
#include <cstdint>

#include "scene/values/device_value.h"

// The display's state with every one of its lights on.
CsdDeviceValue CdgCheckLEDsValue(int32_t state);
// The piezo sounder's state with a short test tune at 120 beats per minute.
CsdDeviceValue CdgCheckTuneValue(int32_t state);
