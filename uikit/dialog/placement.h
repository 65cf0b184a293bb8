#pragma once
// Keeping windows on screen: a window is centred on (or moved to) a point, then clamped
// first into the clamp rectangle and then into the work rectangle. The geometry is plain
// arithmetic; the window forms read the rectangles from wx and move the window.
#include "platform/gdi/gdi_types.h"

class wxWindow;

// The three rectangles of a placement.
struct CaaPlacementRects {
  RECT reference{};
  RECT clamp{};
  RECT work{};
};

// Moves the point so that a w-by-h window at it lies inside `area`, left and top first.
POINT CaaClampPoint(POINT point, int w, int h, const RECT& area);
// The position that centres a w-by-h window on the reference, then clamped twice.
POINT CaaCentredPosition(const CaaPlacementRects& rects, int w, int h);
// A position clamped into the clamp rectangle, then into the work rectangle.
POINT CaaClampedPosition(const CaaPlacementRects& rects, POINT point, int w, int h);

// The rectangles for a window: a child against its parent, a top-level window against
// its owner (or `reference`), or the work area of the main window's monitor.
CaaPlacementRects CaaGetPlacementRects(wxWindow* window, wxWindow* reference);
void CaaCentreWindow(wxWindow* window, wxWindow* reference);
// `x`, `y` in screen coordinates.
void CaaMoveWindowOnScreen(wxWindow* window, int x, int y, wxWindow* reference);
void CaaKeepWindowOnScreen(wxWindow* window, wxWindow* reference);
void CaaMoveWindowToCursor(wxWindow* window, wxWindow* reference);
