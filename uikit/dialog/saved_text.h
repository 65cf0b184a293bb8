#pragma once
// Hidden controls without captions: hiding a control through these routines blanks its text
// and keeps it aside, showing it puts the text back, and the text routines read and write
// the kept text while the control is hidden, so that what a later show brings back is
// always the latest. Controls that take typed text (edits, combos, choices and lists) keep
// their text when hidden. A window's text is what window_text.h says it is.
#include <wx/string.h>

#include <cstdint>

class wxWindow;

// Restore: the kept text becomes the window's again. Save: the text is kept and the
// window's emptied. Nothing for a null window or one that takes typed text.
void XcSaveOrRestoreText(wxWindow* window, bool restore);
void XcShowWindow(wxWindow* window, bool show);
// -1 for id -1, 0 when the dialog has no such item, else 1.
int XcShowDlgItem(wxWindow* dialog, int id, bool show);
void XcSetWindowText(wxWindow* window, const wxString& text);
void XcSetDlgItemText(wxWindow* dialog, int id, const wxString& text);
// A string of the string table; a missing one sets the empty text.
void XcSetDlgItemTextId(wxWindow* dialog, int id, uint32_t stringId);
void XcSetWindowTextId(wxWindow* window, uint32_t stringId);
// The kept text while there is one, else the window's; empty for a null window.
wxString XcGetWindowText(wxWindow* window);
// The same into `dst`: at most `max` - 1 units and a terminator (nothing for `max` < 1).
void XcGetWindowText(wxWindow* window, char16_t* dst, int max);
wxString XcGetDlgItemText(wxWindow* dialog, int id);
void XcGetDlgItemTextBuf(wxWindow* dialog, int id, char16_t* dst, int max);
// In UTF-16 units, as the model counts.
int XcGetWindowTextLength(wxWindow* window);
int XcGetDlgItemTextLength(wxWindow* dialog, int id);
bool XcHasSavedText(wxWindow* window);
// Forgets the kept text without putting it back.
void XcDiscardSavedText(wxWindow* window);
int XcDiscardDlgItemSavedText(wxWindow* dialog, int id);
void XcDiscardAllSavedTexts(wxWindow* parent);
// `fn(child, userData)` for every child of `parent` in z-order.
void XcForEachChild(wxWindow* parent, void (*fn)(wxWindow*, int), int userData);

// The framework's forms on a window object are the same functions here.
inline void XcSetWndText(wxWindow* window, const wxString& text) { XcSetWindowText(window, text); }
inline wxString XcGetWndText(wxWindow* window) { return XcGetWindowText(window); }
inline void XcGetWndTextBuf(wxWindow* window, char16_t* dst, int max) {
  XcGetWindowText(window, dst, max);
}
inline int XcGetWndTextLength(wxWindow* window) { return XcGetWindowTextLength(window); }
