#pragma once
// The percentage edit of the motor dialogs: digits only, and a spin beside it steps the
// value by tens within 0-100.
#include "uikit/edit/dialog_edit.h"

class CucPowerEdit : public CxEdit {
 public:
  CucPowerEdit();
  // A line up or down steps the value (CucStepPower) and shows it selected.
  void OnVScroll(int code, int pos) override;
  // `*value` one step on; true.
  static bool StepPower(int* value, int step);

 protected:
  // A power edit shows its caret whatever the owner's caret setting.
  void OnSetFocus(wxWindow* old) override {}
};
