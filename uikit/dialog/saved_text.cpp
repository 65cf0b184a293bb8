#include "uikit/dialog/saved_text.h"

#include <wx/textentry.h>
#include <wx/window.h>

#include <unordered_map>
#include <unordered_set>

namespace {

// The kept texts by window; a window that goes takes its text with it.
std::unordered_map<const wxWindow*, wxString>& Saved() {
  static std::unordered_map<const wxWindow*, wxString> saved;
  return saved;
}

bool KeepsItsText(wxWindow* window) { return dynamic_cast<wxTextEntry*>(window) != nullptr; }

wxWindow* Item(wxWindow* dialog, int id) {
  return dialog && id != -1 ? dialog->FindWindow(id) : nullptr;
}

std::unordered_set<const wxWindow*>& Watched() {
  static std::unordered_set<const wxWindow*> watched;
  return watched;
}

void Keep(wxWindow* window, const wxString& text) {
  Saved().emplace(window, text);
  if (!Watched().insert(window).second) return;
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != window) return;
    Saved().erase(window);
    Watched().erase(window);
  });
}

}  // namespace

void XcSaveOrRestoreText(wxWindow* window, bool restore) {
  if (!window || KeepsItsText(window)) return;
  auto it = Saved().find(window);
  if (restore) {
    if (it == Saved().end()) return;
    const wxString text = it->second;
    Saved().erase(it);
    window->SetLabel(text);
    return;
  }
  if (it != Saved().end()) return;
  Keep(window, window->GetLabel());
  window->SetLabel(wxString());
}

void XcShowWindow(wxWindow* window, bool show) {
  if (!window) return;
  if (show) {
    XcSaveOrRestoreText(window, true);
    window->Show(true);
  } else {
    window->Show(false);
    XcSaveOrRestoreText(window, false);
  }
}

int XcShowDlgItem(wxWindow* dialog, int id, bool show) {
  if (id == -1) return -1;
  wxWindow* item = Item(dialog, id);
  if (!item) return 0;
  XcShowWindow(item, show);
  return 1;
}

void XcSetWindowText(wxWindow* window, const wxString& text) {
  if (!window) return;
  auto it = Saved().find(window);
  if (it != Saved().end()) {
    it->second = text;
    return;
  }
  window->SetLabel(text);
}

void XcSetDlgItemText(wxWindow* dialog, int id, const wxString& text) {
  XcSetWindowText(Item(dialog, id), text);
}

wxString XcGetWindowText(wxWindow* window) {
  if (!window) return wxString();
  auto it = Saved().find(window);
  return it != Saved().end() ? it->second : window->GetLabel();
}

wxString XcGetDlgItemText(wxWindow* dialog, int id) { return XcGetWindowText(Item(dialog, id)); }

int XcGetWindowTextLength(wxWindow* window) {
  return static_cast<int>(XcGetWindowText(window).length());
}

bool XcHasSavedText(wxWindow* window) { return window && Saved().count(window) != 0; }

void XcDiscardSavedText(wxWindow* window) {
  if (window) Saved().erase(window);
}

int XcDiscardDlgItemSavedText(wxWindow* dialog, int id) {
  if (id == -1) return -1;
  wxWindow* item = Item(dialog, id);
  if (!item) return 0;
  XcDiscardSavedText(item);
  return 1;
}

void XcDiscardAllSavedTexts(wxWindow* parent) {
  if (!parent) return;
  for (wxWindow* child : parent->GetChildren()) XcDiscardSavedText(child);
}
