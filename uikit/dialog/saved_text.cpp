/*
 * Keeps the captions of hidden controls in a map from window to text, shared by all the routines
 * here. An entry in Saved means that the window's own label is blank and the map holds the real
 * text, so reads and writes look there first and turn to the window only when there is no entry.
 * Showing a control moves the text back and removes the entry. The item forms find the control by
 * id and pass it to the window forms.
 */
#include "uikit/dialog/saved_text.h"

#include <wx/ctrlsub.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/text/tstring.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/item_place.h"
#include "uikit/dialog/window_text.h"

namespace {

// The kept texts by window; a window that goes takes its text with it.
std::unordered_map<const wxWindow*, wxString>& Saved() {
  static std::unordered_map<const wxWindow*, wxString> saved;
  return saved;
}

bool KeepsItsText(wxWindow* window) {
  return dynamic_cast<wxTextEntry*>(window) != nullptr ||
         dynamic_cast<wxItemContainer*>(window) != nullptr;
}

wxWindow* Item(wxWindow* dialog, int id) { return CaaFindItem(dialog, id); }

wxString StringText(uint32_t stringId) {
  CxxTString text;
  text.LoadString(stringId);
  return CaaToWx(text.Std());
}

// Windows that already have the destroy handler. This is apart from Saved because a kept text
// comes and goes with each hide and show, while the handler must be bound only once.
std::unordered_set<const wxWindow*>& Watched() {
  static std::unordered_set<const wxWindow*> watched;
  return watched;
}

void Keep(wxWindow* window, const wxString& text) {
  Saved().emplace(window, text);
  if (!Watched().insert(window).second) return;
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
    event.Skip();
    // Destroy events also travel up from child windows, and a child's end must not drop this
    // window's text.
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
    // Copied first, because erasing the entry destroys the string it refers to.
    const wxString text = it->second;
    Saved().erase(it);
    window->SetLabel(text);
    return;
  }
  // A second hide stops here; otherwise the blank label would replace the kept text.
  if (it != Saved().end()) return;
  Keep(window, window->GetLabel());
  window->SetLabel(wxString());
}

// The text goes back before the window appears and is blanked only after it has gone, so the
// control is not seen without its caption.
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
  CaaSetWindowText(window, text);
}

void XcSetDlgItemText(wxWindow* dialog, int id, const wxString& text) {
  XcSetWindowText(Item(dialog, id), text);
}

wxString XcGetWindowText(wxWindow* window) {
  if (!window) return wxString();
  auto it = Saved().find(window);
  return it != Saved().end() ? it->second : CaaGetWindowText(window);
}

void XcGetWindowText(wxWindow* window, char16_t* dst, int max) {
  if (!dst || max < 1) return;
  const std::u16string text = CaaFromWx(XcGetWindowText(window));
  // One unit is left for the terminator: with max 5, "Cancel" becomes "Canc".
  const size_t count = std::min(text.size(), static_cast<size_t>(max - 1));
  std::copy_n(text.begin(), count, dst);
  dst[count] = u'\0';
}

wxString XcGetDlgItemText(wxWindow* dialog, int id) { return XcGetWindowText(Item(dialog, id)); }

void XcGetDlgItemTextBuf(wxWindow* dialog, int id, char16_t* dst, int max) {
  XcGetWindowText(Item(dialog, id), dst, max);
}

int XcGetWindowTextLength(wxWindow* window) {
  return static_cast<int>(CaaFromWx(XcGetWindowText(window)).size());
}

int XcGetDlgItemTextLength(wxWindow* dialog, int id) {
  return XcGetWindowTextLength(Item(dialog, id));
}

void XcSetDlgItemTextId(wxWindow* dialog, int id, uint32_t stringId) {
  if (wxWindow* item = Item(dialog, id)) XcSetWindowText(item, StringText(stringId));
}

void XcSetWindowTextId(wxWindow* window, uint32_t stringId) {
  if (window) XcSetWindowText(window, StringText(stringId));
}

bool XcHasSavedText(wxWindow* window) { return window && Saved().count(window) != 0; }

// The label stays blank, and the window stays in Watched, so that keeping a text again binds no
// second handler.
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
  // Only direct children are visited, not their own children.
  for (wxWindow* child : parent->GetChildren()) XcDiscardSavedText(child);
}

void XcForEachChild(wxWindow* parent, void (*fn)(wxWindow*, int), int userData) {
  if (!parent || !fn) return;
  // A copy, so that the function may add children or remove the one it is given.
  const wxWindowList children = parent->GetChildren();
  for (wxWindow* child : children) fn(child, userData);
}
