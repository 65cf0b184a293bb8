/*
 * Works out the geometry and window shape of a pane that floats over its parent. A press is
 * hit-tested into a CcvPaneZone, CcvPaneDrag stores it with the pane's rectangle and scale, and
 * later pointer positions are turned into a moved or resized rectangle computed from that press.
 * The caller checks the result against the parent and applies it. Press must come before Track and
 * Begun, or the drag measures from stale values. CcvPaneShape owns the region the window is cut
 * to.
 */
#include "views/panes/floating_pane.h"

#include <wx/cursor.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

#include "drawing/draw/offscreen.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/window_region.h"

namespace {
constexpr int32_t kSmallestSide = 80;
}  // namespace

// The halves are set even for a point in the middle, so a press halfway down a side still names a
// corner. In a zone 200 by 100, (185,50) is 15 from the right edge, under the limit of 20: near,
// right, not lower.
CcvPaneZone CcvHitPaneZone(const RECT& zone, POINT point) {
  const int32_t width = zone.right - zone.left, height = zone.bottom - zone.top;
  const double edgeX = width * 0.1, edgeY = height * 0.1;
  CcvPaneZone hit;
  hit.nearEdge = std::abs(point.x - zone.left) < edgeX || std::abs(zone.right - point.x) < edgeX ||
                 std::abs(point.y - zone.top) < edgeY || std::abs(zone.bottom - point.y) < edgeY;
  hit.right = point.x > (zone.left + zone.right) / 2;
  hit.lower = point.y > (zone.top + zone.bottom) / 2;
  return hit;
}

RECT CcvPictureZone(CaaMedia* picture, const RECT& client, HRGN region) {
  RECT zone = client;
  if (region) {
    RECT box{};
    if (GetRgnBox(region, &box) != ERROR && box.right > box.left && box.bottom > box.top) zone = box;
  }
  if (!picture || !picture->GetFormat()) return zone;
  HDC measure = GetDC(nullptr);
  if (!measure) return zone;
  CaaDC dc(measure);
  RECT drawn{};
  if (picture->GetFormat()->GetDrawRectSimple(dc, client, false, drawn) && drawn.right > drawn.left &&
      drawn.bottom > drawn.top)
    zone = drawn;
  ReleaseDC(nullptr, measure);
  return zone;
}

CcvPaneZone CcvHitPane(const wxWindow& pane, CaaMedia* picture, HRGN region, POINT point) {
  const wxSize size = pane.GetClientSize();
  return CcvHitPaneZone(CcvPictureZone(picture, RECT{0, 0, size.x, size.y}, region), point);
}

void CcvSetPaneCursor(wxWindow& pane, const CcvPaneZone& zone) {
  if (!zone.nearEdge) {
    pane.SetCursor(wxCursor(wxCURSOR_ARROW));
    return;
  }
  // Top-left and bottom-right resize along one diagonal, the other two along the other.
  pane.SetCursor(wxCursor(zone.right == zone.lower ? wxCURSOR_SIZENWSE : wxCURSOR_SIZENESW));
}

CcvPaneResize CcvResizePane(const RECT& pressRect, const CcvPaneZone& press, POINT pressPoint,
                            POINT current, float pressScale, SIZE picture, SIZE parent) {
  CcvPaneResize out;
  out.scale = pressScale;
  const int32_t anchorX = press.right ? pressRect.left : pressRect.right;
  const int32_t anchorY = press.lower ? pressRect.top : pressRect.bottom;
  const double from = std::hypot(pressPoint.x - anchorX, pressPoint.y - anchorY);
  const double to = std::hypot(current.x - anchorX, current.y - anchorY);
  // A press on the fixed corner itself has distance 0 and keeps the scale. From a pane at 100,100
  // with a 200 by 150 picture, pressed at (300,250) and dragged to (340,280), the distance grows
  // from 250 to 300, so scale 1 becomes 1.2 and the size 240 by 180.
  if (from > 0) out.scale = static_cast<float>(pressScale * to / from);
  if (picture.cx > 0 && picture.cy > 0) {
    const float least = std::max(float(kSmallestSide) / picture.cx, float(kSmallestSide) / picture.cy);
    const float most = std::min(float(parent.cx) / picture.cx, float(parent.cy) / picture.cy);
    // The parent's limit is applied last and wins when it is below the least scale.
    out.scale = std::min(std::max(out.scale, least), most);
  }
  const int32_t width = static_cast<int32_t>(picture.cx * out.scale);
  const int32_t height = static_cast<int32_t>(picture.cy * out.scale);
  out.rect.left = press.right ? anchorX : anchorX - width;
  out.rect.right = out.rect.left + width;
  out.rect.top = press.lower ? anchorY : anchorY - height;
  out.rect.bottom = out.rect.top + height;
  return out;
}

bool CcvPaneSizeFits(const RECT& rect, SIZE parent) {
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  return width > kSmallestSide && height > kSmallestSide && width < parent.cx && height < parent.cy;
}

bool CcvPaneCentreInside(const RECT& rect, SIZE parent) {
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  // A pane 200 wide in a parent 800 wide passes with its centre from -50 to 849.
  return centre.x >= -width / 4 && centre.x < parent.cx + width / 4 && centre.y >= -height / 4 &&
         centre.y < parent.cy + height / 4;
}

POINT CcvParentMousePoint(const wxWindow& pane) {
  const wxWindow* parent = pane.GetParent();
  const wxPoint at = parent ? parent->ScreenToClient(wxGetMousePosition()) : wxGetMousePosition();
  return POINT{at.x, at.y};
}

RECT CcvKeepPaneInside(const RECT& placed, SIZE size, SIZE parent, int32_t edgeGap) {
  RECT r{placed.left, placed.bottom - size.cy, placed.left + size.cx, placed.bottom};
  auto shift = [&r](int32_t dx, int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  };
  // The order decides which edge wins for a pane larger than its parent. Horizontally the left
  // edge comes last and stays at 0; vertically the bottom comes last, so the top is what goes out
  // of sight.
  if (r.right > parent.cx - edgeGap) shift(parent.cx - edgeGap - r.right, 0);
  if (r.left < 0) shift(-r.left, 0);
  if (r.top < 0) shift(0, -r.top);
  if (r.bottom > parent.cy - edgeGap) shift(0, parent.cy - edgeGap - r.bottom);
  return r;
}

void CcvDrawPanePicture(HDC dc, const RECT& client, COLORREF background, CaaMedia* picture) {
  CaaDC out(dc);
  out.FillRect(client, background);
  if (picture && picture->GetFormat()) picture->GetFormat()->DrawSimple(out, client, false);
}

CcvPaneShape::~CcvPaneShape() {
  if (m_region) DeleteObject(m_region);
}

void CcvPaneShape::CutTo(wxWindow& pane, CaaMedia* picture) {
  HRGN region = nullptr;
  const wxSize size = pane.GetSize();
  if (picture && size.x > 0 && size.y > 0) {
    CdwPictureRegion maker;
    region = maker.RegionFromPicture(size.x, size.y, picture, CdwRegionKeyColour());
  }
  // The window gets the new region before the old handle is deleted. The new one stays owned here,
  // for hit tests and for another try in ApplyPending.
  m_pending = !CaaSetWindowRgn(pane, region);
  if (m_region) DeleteObject(m_region);
  m_region = region;
}

void CcvPaneShape::ApplyPending(wxWindow& pane) {
  if (m_pending) m_pending = !CaaSetWindowRgn(pane, m_region);
}

void CcvPaneDrag::Press(const wxWindow& pane, const CcvPaneZone& zone, float scale) {
  press = zone;
  // Equal points mean no movement yet, so Begun stays false until Track reads a new position.
  pressPoint = currentPoint = CcvParentMousePoint(pane);
  pressRect = CcvRectOf(pane.GetRect());
  pressScale = scale;
  dragging = false;
}

void CcvPaneDrag::Track(const wxWindow& pane) { currentPoint = CcvParentMousePoint(pane); }

bool CcvPaneDrag::Begun() {
  if (!dragging)
    dragging = std::abs(currentPoint.x - pressPoint.x) > kThreshold ||
               std::abs(currentPoint.y - pressPoint.y) > kThreshold;
  return dragging;
}

RECT CcvPaneDrag::Moved(SIZE size) const {
  // Measured from the rectangle at the press, not the current one, so repeated moves add up no
  // error.
  const int32_t left = pressRect.left + currentPoint.x - pressPoint.x;
  const int32_t top = pressRect.top + currentPoint.y - pressPoint.y;
  return RECT{left, top, left + size.cx, top + size.cy};
}

SIZE CcvParentSize(const wxWindow& pane) {
  const wxSize size = pane.GetParent() ? pane.GetParent()->GetClientSize() : wxSize(0, 0);
  return SIZE{size.x, size.y};
}
