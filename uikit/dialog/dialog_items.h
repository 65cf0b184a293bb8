#pragma once
// A dialog's items by id: their rectangles and places in the parent's client coordinates,
// and the choice lists whose entries carry a number each, with the data exchange of the
// selection or of the selected entry's number.
#include <wx/gdicmn.h>
#include <wx/string.h>

class CaaItemStandIn;
class wxWindow;

// The smallest rectangle holding both; an empty one adds nothing.
wxRect CaaUnionRect(const wxRect& a, const wxRect& b);
// The item's rectangle; empty for id -1 or a missing item.
wxRect XcGetDlgItemRect(wxWindow* dialog, int id);
void XcSetDlgItemRect(wxWindow* dialog, int id, const wxRect& rect);
wxRect XcGetWindowRectInParent(wxWindow* window);
// Moves keep the size.
void XcMoveWindow(wxWindow* window, int x, int y);
// -1 for id -1.
int XcMoveDlgItem(wxWindow* dialog, int id, int x, int y);
void XcOffsetWindow(wxWindow* window, int dx, int dy);
// Item `id` to the top-left corner of item `refId`, or to 0, 0 for `refId` -1.
void XcPlaceDlgItem(wxWindow* dialog, int id, int refId);
bool XcIsWindowVisible(wxWindow* window);
// The dialog's item; null when it has none.
wxWindow* XcGetDlgItemHandle(wxWindow* dialog, int id);
// `control` takes the place of the dialog's item `id` (item_place.h); the first does nothing
// for a missing item, the second leaves that to the control.
void XcSubclassDlgItem(CaaItemStandIn* control, int id, wxWindow* dialog);
void XcSubclassItem(wxWindow* dialog, int id, CaaItemStandIn* control);

// Choice lists (a choice, combo or list box). A missing item does nothing and answers 0,
// or -1 where a selection is asked.
void XcComboReset(wxWindow* dialog, int id);
int XcComboGetCount(wxWindow* dialog, int id);
int XcComboGetCurSel(wxWindow* dialog, int id);
void XcComboSetCurSel(wxWindow* dialog, int id, int index);
void XcComboDeleteString(wxWindow* dialog, int id, int index);
void XcComboShowDropDown(wxWindow* dialog, int id);
void XcComboAddStringData(wxWindow* dialog, int id, const wxString& text, int data);
int XcComboGetSelData(wxWindow* dialog, int id);
// The index of the first entry with `data`, selected or deleted; the count when none has it.
int XcComboSelectByData(wxWindow* dialog, int id, int data);
int XcComboDeleteByData(wxWindow* dialog, int id, int data);
// `save`: the selection into `index`; else `index` selected.
void XcDDXComboSel(bool save, wxWindow* dialog, int id, int& index);
// `save`: the selected entry's number into `data`, unchanged without a selection; else the
// first entry with `data` selected, or no selection when none has it.
void XcDDXComboData(bool save, wxWindow* dialog, int id, int& data);
