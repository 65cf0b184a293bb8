#include "uikit/edit/value_edit.h"

#include "uikit/edit/char_filter.h"
#include "uikit/edit/edit_rules.h"

CucValueEdit::CucValueEdit() {
  extraChars = u"+-.";
  acceptMask = CaaCharDigit | CaaCharExtra;
}

void CucValueEdit::SetBuddy(CucValuePartner* partner) {
  buddy = partner;
  if (buddy) buddy->GetEntryChars(this);
}

bool CucValueEdit::Step(CxxTString& text, int step) {
  if (buddy) buddy->StepEntryText(text, step);
  return true;
}

void CucValueEdit::OnVScroll(int code, int) {
  const int step = CaaLineStep(code);
  if (step == 0) return;
  SetFocus();
  CxxTString text;
  GetText(text);
  Step(text, step);
  SetText(text);
  SelectAllInView();
}
