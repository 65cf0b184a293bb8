/*
 * Turns a spin's line event into read, step, write back and select; a code that CaaLineStep
 * answers with 0 leaves text and focus alone.
 */
#include "uikit/edit/power_edit.h"

#include "uikit/edit/char_filter.h"
#include "uikit/edit/edit_rules.h"

CucPowerEdit::CucPowerEdit() { acceptMask = CaaCharDigit; }

bool CucPowerEdit::StepPower(int* value, int step) {
  *value = CucStepPower(*value, step);
  return true;
}

void CucPowerEdit::OnVScroll(int code, int) {
  const int step = CaaLineStep(code);
  if (step == 0) return;
  SetFocus();
  int value = 0;
  if (GetInt(&value) && StepPower(&value, step))
    SetInt(value);
  else
    OnReject();
  SelectAllInView();
}
