/*
 * Changes a control's enabled state or its text, behind a comparison with what the control holds
 * now. The item forms look the control up by id and hand it, or null, to the window forms, which
 * do the checks; the change itself then runs inside Hidden, which shows the control again only if
 * it was shown before.
 */
#include "uikit/app/quiet_controls.h"

#include <wx/textctrl.h>
#include <wx/window.h>

#include "uikit/app/wx_text.h"

namespace {

// Runs the change with the window hidden when it is shown.
template <typename Change>
void Hidden(wxWindow* window, Change change) {
  const bool shown = window->IsShown();
  if (shown) window->Hide();
  change();
  if (shown) window->Show();
}

wxWindow* Item(wxWindow* dialog, int id) {
  return dialog ? dialog->FindWindow(id) : nullptr;
}

// The text of a window: an edit's contents, any other window's label.
wxString TextOf(wxWindow* window) {
  if (auto* entry = dynamic_cast<wxTextEntry*>(window)) return entry->GetValue();
  return window->GetLabel();
}

void SetText(wxWindow* window, const wxString& text) {
  if (auto* entry = dynamic_cast<wxTextEntry*>(window))
    entry->SetValue(text);
  else
    window->SetLabel(text);
}

}  // namespace

void CaaEnableWindowQuiet(wxWindow* window, bool enable) {
  // IsThisEnabled reads the window's own flag; IsEnabled would also be false under a disabled
  // parent.
  if (!window || window->IsThisEnabled() == enable) return;
  Hidden(window, [&] { window->Enable(enable); });
}

void CaaEnableItemQuiet(wxWindow* dialog, int id, bool enable) {
  CaaEnableWindowQuiet(Item(dialog, id), enable);
}

void CaaSetWindowTextQuiet(wxWindow* window, const CxxTString& text) {
  if (!window) return;
  const wxString wanted = CaaToWx(text.Std());
  if (TextOf(window) == wanted) return;
  Hidden(window, [&] { SetText(window, wanted); });
}

void CaaSetItemTextQuiet(wxWindow* dialog, int id, const CxxTString& text) {
  CaaSetWindowTextQuiet(Item(dialog, id), text);
}
