/*
 * Adds to the filtered edit a notice to the parent on refusal and number conversion that does not
 * depend on the locale.
 */
#include "uikit/edit/dialog_edit.h"

wxDEFINE_EVENT(CX_EVT_EDIT_REJECT, wxCommandEvent);

CxEdit::CxEdit() = default;

void CxEdit::OnReject() {
  wxCommandEvent notice(CX_EVT_EDIT_REJECT, GetId());
  notice.SetEventObject(this);
  if (wxWindow* parent = GetParent()) parent->GetEventHandler()->ProcessEvent(notice);
  // ProcessEvent runs the handlers before it returns, so their answer can be read here.
  if (notice.GetInt() != CxEditRejectSilenced) Beep();
}

bool CxEdit::GetDouble(double* value) {
  CxxTString text;
  GetText(text);
  *value = text.GetDouble();
  return true;
}

void CxEdit::SetDouble(double value) {
  CxxTString text;
  text.Format(u"%g", value);
  SetText(text);
}
