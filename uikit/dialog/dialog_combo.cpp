// The dialog base's choice lists: the dialog items' lists (dialog_items.h) under the base's
// names, with the base's answers where they differ.
#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/combobox.h>

#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/dialog_items.h"
#include "uikit/dialog/item_place.h"

namespace {

// A choice and a combo box are the toolkit's combo box underneath, which knows whether its
// list is open.
GtkComboBox* NativeCombo(wxWindow* window, int id) {
  wxWindow* item = CaaFindItem(window, id);
  // A dynamic_cast of null gives null, so a missing item leaves here just as a list box does.
  if (!dynamic_cast<wxChoice*>(item) && !dynamic_cast<wxComboBox*>(item)) return nullptr;
  GtkWidget* widget = item->GetHandle();
  return widget && GTK_IS_COMBO_BOX(widget) ? GTK_COMBO_BOX(widget) : nullptr;
}

}  // namespace

int CaaDialog::ComboGetCount(wxWindow* window, int id) { return XcComboGetCount(window, id); }

void CaaDialog::ComboReset(wxWindow* window, int id) { XcComboReset(window, id); }

void CaaDialog::ComboDeleteString(wxWindow* window, int id, int index) {
  XcComboDeleteString(window, id, index);
}

int CaaDialog::ComboAddStringData(wxWindow* window, int id, const wxString& text, int data) {
  // Success is read from the entry count: 4 entries before must be 5 after. A missing item counts
  // 0 both times and so answers -1.
  const int before = XcComboGetCount(window, id);
  XcComboAddStringData(window, id, text, data);
  return XcComboGetCount(window, id) == before + 1 ? 0 : -1;
}

void CaaDialog::ComboSetCurSel(wxWindow* window, int id, int index) {
  XcComboSetCurSel(window, id, index);
}

int CaaDialog::ComboGetCurSel(wxWindow* window, int id) { return XcComboGetCurSel(window, id); }

int CaaDialog::GetComboSelData(wxWindow* window, int id) { return XcComboGetSelData(window, id); }

int CaaDialog::SelectComboByData(wxWindow* window, int id, int data) {
  const int index = XcComboSelectByData(window, id, data);
  // An answer equal to the count means no match: with 3 entries, 0 to 2 are hits and 3 is a miss.
  // The selection is then cleared, since the search leaves the old one standing.
  if (index < XcComboGetCount(window, id)) return index;
  XcComboSetCurSel(window, id, -1);
  return -1;
}

int CaaDialog::ComboSelectByDataOrCount(wxWindow* window, int id, int data) {
  return XcComboSelectByData(window, id, data);
}

void CaaDialog::ComboShowDropDown(wxWindow* window, int id, bool show) {
  GtkComboBox* combo = NativeCombo(window, id);
  if (!combo) return;
  // Has to be a gboolean, which is as wide as an int: g_object_get writes that many bytes through
  // the pointer and would overrun a bool.
  gboolean shown = FALSE;
  g_object_get(combo, "popup-shown", &shown, nullptr);
  if (static_cast<bool>(shown) == show) return;
  if (show)
    gtk_combo_box_popup(combo);
  else
    gtk_combo_box_popdown(combo);
}

bool CaaDialog::DDX_ComboIndex(bool save, wxWindow* window, int id, int& index) {
  XcDDXComboSel(save, window, id, index);
  return true;
}

// Answers true in both directions, because a choice among listed entries has no typed text that
// could be bad.
bool CaaDialog::DDX_ComboData(bool save, wxWindow* window, int id, int& data) {
  XcDDXComboData(save, window, id, data);
  return true;
}
