// The dialog base's item rectangles and the member forms of the placement routines.
#include <wx/window.h>

#include "uikit/app/app_base.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/dialog_items.h"
#include "uikit/dialog/placement.h"

namespace {

// A given reference wins over the main window; without an application the answer is null.
wxWindow* OrMainWindow(wxWindow* reference) {
  if (reference) return reference;
  CaaApp* app = CaaApp::Get();
  return app ? app->GetMainWnd() : nullptr;
}

}  // namespace

// Either output may be null. Without a window, or without children that count, the rectangles come
// out empty.
void CaaChildBounds(wxWindow* window, wxRect* all, wxRect* visible) {
  wxRect everyChild;
  wxRect shownChildren;
  if (window) {
    for (wxWindow* child : window->GetChildren()) {
      // Dialogs and other top-level windows owned by this one are no children of its area.
      if (child->IsTopLevel()) continue;
      everyChild = CaaUnionRect(everyChild, child->GetRect());
      if (child->IsShown()) shownChildren = CaaUnionRect(shownChildren, child->GetRect());
    }
  }
  if (all) *all = everyChild;
  if (visible) *visible = shownChildren;
}

void CaaDialog::GetChildrenBounds(wxRect* all, wxRect* visible) {
  CaaChildBounds(this, all, visible);
}

void CaaDialog::FitToAllChildren() {
  wxRect all, visible;
  CaaChildBounds(this, &all, &visible);
  // The gap before the leftmost child is repeated at the right. A child parked at a negative place
  // would give a negative margin, so then the visible children set it. With both starting at 10
  // and 200 wide, the client width is 209 + 1 + 10 = 220.
  const int left = all.x >= 0 ? all.x : visible.x;
  const int top = all.y >= 0 ? all.y : visible.y;
  SetClientSize(visible.GetRight() + 1 + left, visible.GetBottom() + 1 + top);
}

void CaaDialog::FitToChildren(int rightMargin, int bottomMargin) {
  wxRect visible;
  CaaChildBounds(this, nullptr, &visible);
  // GetRight is the last pixel inside, hence the + 1. An empty rectangle gives -1 + 1, so without
  // visible children just the margins remain.
  SetClientSize(visible.GetRight() + 1 + rightMargin, visible.GetBottom() + 1 + bottomMargin);
}

void CaaDialog::FitToItems(int rightId, int bottomId, int rightMargin, int bottomMargin) {
  wxWindow* right = XcGetDlgItemHandle(this, rightId);
  wxWindow* bottom = XcGetDlgItemHandle(this, bottomId);
  if (!right || !bottom) return;
  // On the screen, so that items inside panels count where they show.
  const wxPoint client = ClientToScreen(wxPoint(0, 0));
  const wxRect r = right->GetScreenRect();
  const wxRect b = bottom->GetScreenRect();
  // Taking off the client origin turns screen places into client sizes: a right edge of 499, a
  // margin of 10 and an origin of 300 give 499 + 1 + 10 - 300 = 210.
  SetClientSize(r.GetRight() + 1 + rightMargin - client.x,
                b.GetBottom() + 1 + bottomMargin - client.y);
}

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
