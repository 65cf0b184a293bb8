#pragma once
// What the two panes that float over the System and Scene views share: the shape a window
// region gives them, the zone of their picture whose edges resize them, the drag that moves
// them and the proportional resize from a pressed corner.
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
// Where the point lies against the zone of the pane's picture in the pane's client area.
CcvPaneZone CcvHitPane(const wxWindow& pane, CaaMedia* picture, HRGN region, POINT point);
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

// The placed rectangle's bottom-left corner with the pane's size, shifted back inside the
// parent, `edgeGap` pixels kept free at its right and bottom.
RECT CcvKeepPaneInside(const RECT& placed, SIZE size, SIZE parent, int32_t edgeGap);

// The pane's background, then its picture over the client rectangle.
void CcvDrawPanePicture(HDC dc, const RECT& client, COLORREF background, CaaMedia* picture);

// The window region a pane is cut to, the picture's outline at the pane's size. The region
// waits for the window to be shown before it shapes it.
class CcvPaneShape {
 public:
  CcvPaneShape() = default;
  CcvPaneShape(const CcvPaneShape&) = delete;
  CcvPaneShape& operator=(const CcvPaneShape&) = delete;
  ~CcvPaneShape();
  // No picture, or a pane without a size, takes the shape off.
  void CutTo(wxWindow& pane, CaaMedia* picture);
  // At a paint: the shape that could not be set before the window showed.
  void ApplyPending(wxWindow& pane);
  HRGN Region() const { return m_region; }

 private:
  HRGN m_region = nullptr;
  bool m_pending = false;
};

// A press on a pane and the drag that follows it, in the parent's client coordinates.
struct CcvPaneDrag {
  static constexpr int32_t kThreshold = 4;

  CcvPaneZone press;
  POINT pressPoint{0, 0};
  POINT currentPoint{0, 0};
  RECT pressRect{0, 0, 0, 0};
  float pressScale = 1.0f;
  bool dragging = false;

  // From the pointer and the pane's rectangle now; no drag yet.
  void Press(const wxWindow& pane, const CcvPaneZone& zone, float scale);
  // The pointer now.
  void Track(const wxWindow& pane);
  // Whether the drag has begun: once the pointer has gone further than the threshold from
  // the press on either axis, until the next press.
  bool Begun();
  // The pane's rectangle at the pressed one's corner moved with the pointer, of `size`.
  RECT Moved(SIZE size) const;
  CcvPaneResize Resized(SIZE picture, SIZE parent) const {
    return CcvResizePane(pressRect, press, pressPoint, currentPoint, pressScale, picture, parent);
  }
};

// The parent's client size; none without a parent.
SIZE CcvParentSize(const wxWindow& pane);
// The mouse in the parent's client coordinates. Read from the pointer, not from the event:
// while the pane moves under it, an event's point is relative to where the pane was.
POINT CcvParentMousePoint(const wxWindow& pane);

inline bool CcvSameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline RECT CcvRectOf(const wxRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }
inline wxRect CcvWxRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
