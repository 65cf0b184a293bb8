#pragma once
// What the two panes that float over the System and Scene views share: the shape a window
// region gives them, the zone of their picture whose edges resize them, and the proportional
// resize from a pressed corner.
#include <wx/window.h>

#include "platform/gdi/gdi_types.h"

class CaaMedia;

// Where a point lies against the picture's zone: near an edge (resize rather than move) and
// in which half.
struct CcvPaneZone {
  bool nearEdge = false;
  bool right = false;
  bool lower = false;
};

// Near = within 10 % of the zone's width of its left or right edge, or of its height of its
// top or bottom edge.
CcvPaneZone CcvHitPaneZone(const RECT& zone, POINT point);
// The rectangle the picture's format draws it in inside the client rectangle; the region's
// bounding box (the client rectangle without a region) when there is no picture.
RECT CcvPictureZone(CaaMedia* picture, const RECT& client, HRGN region);
// Arrows in the middle, the diagonal that runs through the pressed corner near the edges.
void CcvSetPaneCursor(wxWindow& pane, const CcvPaneZone& zone);

// A resize by a drag from the pressed corner: the opposite corner of the rectangle at the
// press stays, the scale follows the distance from it, kept between the 80-pixel side and the
// parent's size.
struct CcvPaneResize {
  float scale = 1.0f;
  RECT rect{0, 0, 0, 0};
};
CcvPaneResize CcvResizePane(const RECT& pressRect, const CcvPaneZone& press, POINT pressPoint,
                            POINT current, float pressScale, SIZE picture, SIZE parent);
// Whether a resized rectangle may be applied: both sides above 80 pixels, each smaller than
// the parent's.
bool CcvPaneSizeFits(const RECT& rect, SIZE parent);
// Whether the rectangle's centre lies inside the parent enlarged by a quarter of the
// rectangle's size on every side.
bool CcvPaneCentreInside(const RECT& rect, SIZE parent);

// The mouse in the parent's client coordinates. Read from the pointer, not from the event:
// while the pane moves under it, an event's point is relative to where the pane was.
POINT CcvParentMousePoint(const wxWindow& pane);

inline bool CcvSameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline RECT CcvRectOf(const wxRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }
inline wxRect CcvWxRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
