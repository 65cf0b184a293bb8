/*
 * Works out where a window may go and moves it there. The clamping functions are arithmetic on
 * rectangles, CaaGetPlacementRects reads those rectangles from wx, and the window functions join
 * the two. A top-level window is placed in screen coordinates and a child in its parent's client
 * coordinates, so a point and its rectangles must be in the same system before they meet.
 */
#include "uikit/dialog/placement.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

// With low 0, high 1000 and size 200, a v of 900 comes back as 800 and a v of -5 as 0.
int ClampAxis(int v, int size, LONG low, LONG high) {
  if (v < low) return low;
  if (v + size > high) return high - size;
  return v;
}

RECT ToRect(const wxRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

wxRect WorkAreaNear(const wxWindow* window) {
  // A null window, or one that lies on no display, falls back to display 0.
  int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  if (index == wxNOT_FOUND) index = 0;
  return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

bool CountsAsReference(const wxWindow* w) {
  if (!w || !w->IsShownOnScreen()) return false;
  if (auto* top = dynamic_cast<const wxTopLevelWindow*>(w)) return !top->IsIconized();
  return true;
}

void MoveKeepingSize(wxWindow* window, POINT p) { window->Move(p.x, p.y); }

}  // namespace

POINT CaaClampPoint(POINT point, int w, int h, const RECT& area) {
  return POINT{ClampAxis(point.x, w, area.left, area.right),
               ClampAxis(point.y, h, area.top, area.bottom)};
}

// The work clamp runs last and so wins where the two disagree. With right edges of 2100 (clamp)
// and 1920 (work), x 1900 and width 200 pass the first clamp and end at 1720.
POINT CaaClampedPosition(const CaaPlacementRects& rects, POINT point, int w, int h) {
  return CaaClampPoint(CaaClampPoint(point, w, h, rects.clamp), w, h, rects.work);
}

POINT CaaCentredPosition(const CaaPlacementRects& rects, int w, int h) {
  const RECT& r = rects.reference;
  const POINT centred{(r.left + r.right) / 2 - w / 2, (r.top + r.bottom) / 2 - h / 2};
  return CaaClampedPosition(rects, centred, w, h);
}

CaaPlacementRects CaaGetPlacementRects(wxWindow* window, wxWindow* reference) {
  CaaPlacementRects rects;
  if (!window->IsTopLevel()) {
    wxWindow* parent = window->GetParent();
    if (!reference) reference = parent;
    if (!parent) return rects;
    wxRect refRect = reference->GetClientRect();
    refRect.SetPosition(parent->ScreenToClient(reference->ClientToScreen(wxPoint(0, 0))));
    rects.reference = ToRect(refRect);
    wxRect work = WorkAreaNear(reference);
    // The monitor's area is shifted into the parent's client coordinates, as a child's position is
    // measured there.
    work.SetPosition(parent->ScreenToClient(work.GetPosition()));
    rects.clamp = ToRect(work);
    rects.work = ToRect(parent->GetClientRect());
    return rects;
  }
  if (!reference) reference = window->GetParent();
  if (CountsAsReference(reference)) {
    rects.reference = ToRect(reference->GetScreenRect());
    rects.clamp = rects.reference;
    rects.work = ToRect(WorkAreaNear(reference));
    return rects;
  }
  // Without a visible, unminimised reference all three rectangles are one work area, so the second
  // clamp changes nothing.
  rects.reference = ToRect(WorkAreaNear(MainWindow()));
  rects.clamp = rects.reference;
  rects.work = rects.reference;
  return rects;
}

void CaaCentreWindow(wxWindow* window, wxWindow* reference) {
  const wxSize size = window->GetSize();
  MoveKeepingSize(window, CaaCentredPosition(CaaGetPlacementRects(window, reference), size.x,
                                             size.y));
}

void CaaMoveWindowOnScreen(wxWindow* window, int x, int y, wxWindow* reference) {
  wxPoint p(x, y);
  if (!window->IsTopLevel() && window->GetParent()) p = window->GetParent()->ScreenToClient(p);
  const wxSize size = window->GetSize();
  MoveKeepingSize(window, CaaClampedPosition(CaaGetPlacementRects(window, reference),
                                             POINT{p.x, p.y}, size.x, size.y));
}

void CaaKeepWindowOnScreen(wxWindow* window, wxWindow* reference) {
  // A child's position is relative to its parent; it is turned into screen coordinates here
  // because CaaMoveWindowOnScreen converts it back.
  const wxPoint p = window->IsTopLevel() || !window->GetParent()
                        ? window->GetScreenPosition()
                        : window->GetParent()->ClientToScreen(window->GetPosition());
  CaaMoveWindowOnScreen(window, p.x, p.y, reference);
}

void CaaMoveWindowToCursor(wxWindow* window, wxWindow* reference) {
  const wxPoint p = wxGetMousePosition();
  CaaMoveWindowOnScreen(window, p.x, p.y, reference);
}
