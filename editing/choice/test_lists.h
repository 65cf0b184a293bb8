#pragma once
// The device tests offered for a sentence's condition or for a scene object, worded for
// the kind of device: electrical (is high, goes low), switch-like (is on, goes off), motor,
// servo, buggy, port and value wordings, or the device's own phrases.
#include <cstdint>

#include "editing/choice/choice_item.h"

class CsdDeviceValue;
class CsmCondition;
class CsoObject;

// Wordings: 0 high/low, 1 on/off where the device is switch-like, 2 the device's phrases.
void FlowMenuForLine(CcdChoiceList& list, const CsmCondition* condition, bool edgesOnly,
                     int32_t wording);
void FlowMenuForObject(CcdChoiceList& list, const CsoObject* object, const CsdDeviceValue& operand,
                       const CsdDeviceValue& lessOperand, const CsdDeviceValue& equalOperand,
                       int32_t wording);
