// The dialog base's item rectangles and the member forms of the placement routines.
#include <wx/window.h>

#include "uikit/app/app_base.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/dialog_items.h"
#include "uikit/dialog/placement.h"

namespace {

wxWindow* OrMainWindow(wxWindow* reference) {
  if (reference) return reference;
  CaaApp* app = CaaApp::Get();
  return app ? app->GetMainWnd() : nullptr;
}

}  // namespace

wxRect CaaDialog::GetItemRect(wxWindow* window, int id) { return XcGetDlgItemRect(window, id); }

void CaaDialog::MoveItem(wxWindow* window, int id, const wxRect& rect) {
  XcSetDlgItemRect(window, id, rect);
  if (wxWindow* item = XcGetDlgItemHandle(window, id)) item->Refresh();
}

void CaaDialog::MoveWindowRect(wxWindow* window, const wxRect& rect, bool repaint) {
  if (!window) return;
  window->SetSize(rect);
  if (repaint) window->Refresh();
}

void CaaDialog::CentreOn(wxWindow* reference) { CaaCentreWindow(this, OrMainWindow(reference)); }

void CaaDialog::MoveWindowTo(int x, int y, wxWindow* reference) {
  CaaMoveWindowOnScreen(this, x, y, OrMainWindow(reference));
}

void CaaDialog::KeepOnScreen(wxWindow* reference) {
  CaaKeepWindowOnScreen(this, OrMainWindow(reference));
}

void CaaDialog::MoveToCursor(wxWindow* reference) {
  CaaMoveWindowToCursor(this, OrMainWindow(reference));
}
