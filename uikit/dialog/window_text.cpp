/*
 * Reads and writes a control's text by testing its type at run time. The text entry test comes
 * before the choice test, so a control that is both is treated by its typed text.
 */
#include "uikit/dialog/window_text.h"

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/window.h>

wxString CaaGetWindowText(wxWindow* window) {
  if (!window) return wxString();
  if (auto* entry = dynamic_cast<wxTextEntry*>(window)) return entry->GetValue();
  if (auto* choice = dynamic_cast<wxChoice*>(window)) return choice->GetStringSelection();
  return window->GetLabel();
}

void CaaSetWindowText(wxWindow* window, const wxString& text) {
  if (!window) return;
  if (auto* entry = dynamic_cast<wxTextEntry*>(window)) {
    entry->SetValue(text);
  } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
    // The match is case-sensitive, and a text that matches no entry leaves the selection as it
    // was.
    const int index = choice->FindString(text, true);
    if (index != wxNOT_FOUND) choice->SetSelection(index);
  } else {
    window->SetLabel(text);
  }
}
