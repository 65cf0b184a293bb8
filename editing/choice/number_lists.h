#pragma once
// The number choices of the dialogs: tens, with the current value put in its place.
#include <cstdint>

#include "editing/choice/choice_item.h"

void FlowNumberChoices99(CcdChoiceList& list, int32_t value);
void FlowSignedNumberChoices(CcdChoiceList& list, int32_t value);
void FlowNumberChoices179(CcdChoiceList& list, int32_t value);
