#pragma once
// A tool tip for one area of a window (a tool bar button, a picture in a view) through the
// toolkit's own tips: shown where the pointer rests on that area and placed beside the
// area, not beside the whole window; hidden the moment the window's tip is cleared.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

// The window's tip becomes `text` over `area` (client coordinates); an empty text clears it.
void CaaSetAreaTip(wxWindow* window, const wxRect& area, const wxString& text);
// Clears the window's tip and takes a tip that shows off the screen.
void CaaClearAreaTip(wxWindow* window);
// The text of the window's tip, empty when it has none.
wxString CaaGetAreaTip(wxWindow* window);
