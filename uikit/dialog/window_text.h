#pragma once
// The text of a control as the platform's window text is: what a text entry or an editable
// combo holds, the selected entry of a choice, the label of anything else.
#include <wx/string.h>

class wxWindow;

wxString CaaGetWindowText(wxWindow* window);
// A text entry takes the text as typed text (its change event follows); a choice selects the
// entry of that text when it has one; anything else takes it as its label.
void CaaSetWindowText(wxWindow* window, const wxString& text);
