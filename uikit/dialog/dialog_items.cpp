/*
 * Finds dialog items by id on demand, with no pointer kept between calls, and reads or changes
 * their place, visibility or list entries. The choice lists go through wxItemContainer, so one set
 * of routines serves choices, combos and list boxes. An entry's number is kept in its untyped
 * client data: XcComboAddStringData writes it, DataOf reads it back, and FindData searches by it
 * for the select, delete and exchange routines.
 */
#include "uikit/dialog/dialog_items.h"

#include <wx/ctrlsub.h>
#include <wx/window.h>

#include <cstdint>

#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/item_place.h"

namespace {

wxWindow* Item(wxWindow* dialog, int id) { return CaaFindItem(dialog, id); }

wxItemContainer* List(wxWindow* dialog, int id) {
  // Null both for a missing item and for one that is no list, so callers need a single test.
  return dynamic_cast<wxItemContainer*>(Item(dialog, id));
}

int DataOf(wxItemContainer* list, unsigned index) {
  // The pointer is the number itself and points to nothing, so there is nothing to free with the
  // entry. The way through intptr_t keeps the sign: -1 comes back as -1.
  return static_cast<int>(reinterpret_cast<intptr_t>(list->GetClientData(index)));
}

// The first entry with `data`; the count when none has it.
int FindData(wxItemContainer* list, int data) {
  const unsigned count = list->GetCount();
  for (unsigned i = 0; i < count; ++i)
    if (DataOf(list, i) == data) return static_cast<int>(i);
  return static_cast<int>(count);
}

}  // namespace

wxRect CaaUnionRect(const wxRect& a, const wxRect& b) {
  // A default wxRect can start a running union: with {50, 60, 100, 20} added it gives just that
  // rectangle, not one stretched to 0, 0.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return a.Union(b);
}

wxRect XcGetDlgItemRect(wxWindow* dialog, int id) {
  wxWindow* item = Item(dialog, id);
  return item ? item->GetRect() : wxRect();
}

void XcSetDlgItemRect(wxWindow* dialog, int id, const wxRect& rect) {
  if (wxWindow* item = Item(dialog, id)) item->SetSize(rect);
}

wxRect XcGetWindowRectInParent(wxWindow* window) { return window ? window->GetRect() : wxRect(); }

void XcMoveWindow(wxWindow* window, int x, int y) {
  if (window) window->Move(x, y);
}

int XcMoveDlgItem(wxWindow* dialog, int id, int x, int y) {
  if (id == -1) return -1;
  wxWindow* item = Item(dialog, id);
  if (!item) return 0;
  item->Move(x, y);
  return 1;
}

void XcOffsetWindow(wxWindow* window, int dx, int dy) {
  if (window) window->Move(window->GetPosition() + wxPoint(dx, dy));
}

void XcPlaceDlgItem(wxWindow* dialog, int id, int refId) {
  wxWindow* item = Item(dialog, id);
  if (!item) return;
  if (refId == -1) {
    item->Move(0, 0);
  } else if (wxWindow* reference = Item(dialog, refId)) {
    // Each position counts from the item's own parent, so the corners meet when the two items
    // share one.
    item->Move(reference->GetPosition());
  }
}

// IsShown tells the window's own state, so it is true also inside a hidden parent.
bool XcIsWindowVisible(wxWindow* window) { return window && window->IsShown(); }

wxWindow* XcGetDlgItemHandle(wxWindow* dialog, int id) { return Item(dialog, id); }

void XcSubclassDlgItem(CaaItemStandIn* control, int id, wxWindow* dialog) {
  if (control && Item(dialog, id)) control->SubclassItem(id, dialog);
}

void XcSubclassItem(wxWindow* dialog, int id, CaaItemStandIn* control) {
  control->SubclassItem(id, dialog);
}

void XcComboReset(wxWindow* dialog, int id) {
  if (wxItemContainer* list = List(dialog, id)) list->Clear();
}

int XcComboGetCount(wxWindow* dialog, int id) {
  wxItemContainer* list = List(dialog, id);
  return list ? static_cast<int>(list->GetCount()) : 0;
}

int XcComboGetCurSel(wxWindow* dialog, int id) {
  wxItemContainer* list = List(dialog, id);
  return list ? list->GetSelection() : -1;
}

void XcComboSetCurSel(wxWindow* dialog, int id, int index) {
  wxItemContainer* list = List(dialog, id);
  if (!list) return;
  // With 3 entries, 2 is selected, while 3 or -1 clears the selection instead of handing wx an
  // invalid index.
  if (index >= 0 && index < static_cast<int>(list->GetCount())) {
    list->SetSelection(index);
  } else {
    list->SetSelection(wxNOT_FOUND);
  }
}

void XcComboDeleteString(wxWindow* dialog, int id, int index) {
  wxItemContainer* list = List(dialog, id);
  if (list && index >= 0 && index < static_cast<int>(list->GetCount())) list->Delete(index);
}

void XcComboShowDropDown(wxWindow* dialog, int id) {
  CaaDialog::ComboShowDropDown(dialog, id, true);
}

void XcComboAddStringData(wxWindow* dialog, int id, const wxString& text, int data) {
  if (wxItemContainer* list = List(dialog, id))
    list->Append(text, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
}

int XcComboGetSelData(wxWindow* dialog, int id) {
  wxItemContainer* list = List(dialog, id);
  const int selected = list ? list->GetSelection() : wxNOT_FOUND;
  return selected == wxNOT_FOUND ? -1 : DataOf(list, selected);
}

// Without a match the old selection stays, whereas XcDDXComboData clears it.
int XcComboSelectByData(wxWindow* dialog, int id, int data) {
  wxItemContainer* list = List(dialog, id);
  if (!list) return 0;
  const int index = FindData(list, data);
  if (index < static_cast<int>(list->GetCount())) list->SetSelection(index);
  return index;
}

int XcComboDeleteByData(wxWindow* dialog, int id, int data) {
  wxItemContainer* list = List(dialog, id);
  if (!list) return 0;
  // Found before the deletion, so the answer is the entry's old place: with 7, 9, 9, deleting 9
  // answers 1 and the second 9 moves there.
  const int index = FindData(list, data);
  if (index < static_cast<int>(list->GetCount())) list->Delete(index);
  return index;
}

void XcDDXComboSel(bool save, wxWindow* dialog, int id, int& index) {
  if (save) {
    // Stores -1 when nothing is selected, unlike XcDDXComboData, which then keeps the old value.
    index = XcComboGetCurSel(dialog, id);
  } else {
    XcComboSetCurSel(dialog, id, index);
  }
}

void XcDDXComboData(bool save, wxWindow* dialog, int id, int& data) {
  wxItemContainer* list = List(dialog, id);
  if (!list) return;
  if (save) {
    const int selected = list->GetSelection();
    if (selected != wxNOT_FOUND) data = DataOf(list, selected);
    return;
  }
  const int index = FindData(list, data);
  list->SetSelection(index < static_cast<int>(list->GetCount()) ? index : wxNOT_FOUND);
}
