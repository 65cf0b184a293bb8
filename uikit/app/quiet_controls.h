#pragma once
// Enabling or retitling a control with it hidden for the moment of the change, so that the
// change shows at once and whole; nothing is done when nothing would change.
#include "base/text/tstring.h"

class wxWindow;

// Each does nothing for a null window or a dialog without such a control.
void CaaEnableWindowQuiet(wxWindow* window, bool enable);
void CaaEnableItemQuiet(wxWindow* dialog, int id, bool enable);
void CaaSetWindowTextQuiet(wxWindow* window, const CxxTString& text);
void CaaSetItemTextQuiet(wxWindow* dialog, int id, const CxxTString& text);
