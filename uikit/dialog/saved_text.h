#pragma once
// Hidden controls without captions: hiding a control through these routines blanks its text
// and keeps it aside, showing it puts the text back, and the text routines read and write
// the kept text while the control is hidden, so that what a later show brings back is
// always the latest. Controls that take typed text keep their text when hidden.
#include <wx/string.h>

class wxWindow;

// Restore: the kept text becomes the window's again. Save: the text is kept and the
// window's emptied. Nothing for a null window or one that takes typed text.
void XcSaveOrRestoreText(wxWindow* window, bool restore);
void XcShowWindow(wxWindow* window, bool show);
// -1 for id -1, 0 when the dialog has no such item, else 1.
int XcShowDlgItem(wxWindow* dialog, int id, bool show);
void XcSetWindowText(wxWindow* window, const wxString& text);
void XcSetDlgItemText(wxWindow* dialog, int id, const wxString& text);
// The kept text while there is one, else the window's; empty for a null window.
wxString XcGetWindowText(wxWindow* window);
wxString XcGetDlgItemText(wxWindow* dialog, int id);
int XcGetWindowTextLength(wxWindow* window);
bool XcHasSavedText(wxWindow* window);
// Forgets the kept text without putting it back.
void XcDiscardSavedText(wxWindow* window);
int XcDiscardDlgItemSavedText(wxWindow* dialog, int id);
void XcDiscardAllSavedTexts(wxWindow* parent);
