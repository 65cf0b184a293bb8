// The drawing context's link and movement pens, wires and pin ends, pictures and the
// dimming overlay.
#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "drawing/draw/draw_services.h"
#include "drawing/draw/link_geometry.h"
#include "drawing/draw/root_dc.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_media.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/picture_icon.h"
#include "platform/gdi/gdi.h"
#include "scene/objects/scene_object.h"

namespace {

// The values index m_linkPens, so the order here must match the pens BeginLinks creates. The
// kSolid1 slot also tells whether the set exists: BeginLinks, EndLinks and DrawLinkLine test it.
enum LinkPen { kSolid1, kDot1, kWideSolid, kWideDot, kNarrowSolid, kNarrowDot };

// True when the line leans less than 2% off either axis, so 100 across and 1 down (0.01) counts
// and 100 by 5 does not. Testing dy == 0 first keeps coincident points from reaching 0 / 0.
bool NearAxis(POINT a, POINT b) {
  const double dx = std::abs(double(b.x) - a.x), dy = std::abs(double(b.y) - a.y);
  return dy == 0 || dy / dx < 0.02 || dx == 0 || dx / dy < 0.02;
}

void Line(HDC dc, POINT a, POINT b) {
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
}

}  // namespace

// Creates the pens and brush on the first call and selects them, keeping what they displace for
// EndLinks. DrawLinkLine draws nothing unless this has run.
void CdwRootDC::BeginLinks() {
  HDC dc = GetHDC();
  if (!dc) return;
  if (!m_linkPens[kSolid1]) {
    // Five pixels at 96 dpi, ten at 192, turned into logical units for the current mapping. A
    // result of 4 gives a wide pen of 4 and a narrow one of 2 (2.4 truncated); a result of 1 is
    // raised to 3 for the wide pen and 1 for the narrow.
    const int32_t cx = GetDeviceCaps(dc, LOGPIXELSX) * 5 / 96;
    const SIZE logical = DeviceToLogicalSize(cx, cx);
    const int32_t lx = std::abs(logical.cx);
    m_linkWide = std::max(3, lx);
    m_linkNarrow = std::max(1, static_cast<int32_t>(lx * 0.6));
    m_linkPens[kSolid1] = CreatePen(PS_SOLID, 1, m_lineColour);
    m_linkPens[kDot1] = CreatePen(PS_DOT, 1, m_lineColour);
    m_linkPens[kWideSolid] = CreatePen(PS_SOLID, m_linkWide, m_lineColour);
    m_linkPens[kWideDot] = CreatePen(PS_DOT, m_linkWide, m_lineColour);
    m_linkPens[kNarrowSolid] = CreatePen(PS_SOLID, m_linkNarrow, CdwHighlightGreen());
    m_linkPens[kNarrowDot] = CreatePen(PS_DOT, m_linkNarrow, CdwHighlightGreen());
    m_solidBrush = CreateSolidBrush(m_lineColour);
  }
  m_savedLinkPen = SelectObject(dc, m_linkPens[kSolid1]);
  m_savedBrush = SelectObject(dc, m_solidBrush);
  // SetPolyFillMode returns the previous mode, which is never 0 on success, so EndLinks can read 0
  // as nothing to restore.
  m_savedFill = SetPolyFillMode(dc, ALTERNATE);
  // The smoothing switches go back on with each pass, so a caller that wants one off has to clear
  // it after this call.
  for (bool& s : m_smooth) s = true;
}

void CdwRootDC::EndLinks() {
  HDC dc = GetHDC();
  if (!m_linkPens[kSolid1]) return;
  // The old objects go back first, because GDI does not delete a pen or brush properly while it is
  // selected in a DC.
  if (dc) {
    if (m_savedFill) SetPolyFillMode(dc, m_savedFill);
    if (m_savedBrush) SelectObject(dc, m_savedBrush);
    if (m_savedLinkPen) SelectObject(dc, m_savedLinkPen);
  }
  for (HPEN& pen : m_linkPens) {
    if (pen) DeleteObject(pen);
    pen = nullptr;
  }
  if (m_solidBrush) DeleteObject(m_solidBrush);
  m_solidBrush = nullptr;
  m_savedBrush = m_savedLinkPen = nullptr;
  m_savedFill = 0;
}

// Instruction links are solid and the others dotted or dashed. A highlighted link is drawn twice,
// a wide line in the line colour under a narrower green one, so with widths 4 and 2 one unit of
// border shows on each side.
void CdwRootDC::DrawLinkLine(const CdwLinkRecord& link, const CdwLinkGeometry& g,
                             bool highlight) {
  HDC dc = GetHDC();
  if (!dc || !m_linkPens[kSolid1]) return;
  const POINT a = g.pointA, b = g.pointB;
  const bool axis = NearAxis(a, b);
  // Draws the first pen's line and then the second's over it, or just one line when both are the
  // same. It ends on kSolid1 so that the arrow heads below get a thin solid outline.
  auto gdi = [&](LinkPen first, LinkPen second) {
    SelectObject(dc, m_linkPens[first]);
    Line(dc, a, b);
    if (second != first) {
      SelectObject(dc, m_linkPens[second]);
      Line(dc, a, b);
    }
    SelectObject(dc, m_linkPens[kSolid1]);
  };
  if (!highlight) {
    if (link.instruction) {
      if (axis || !m_smooth[2])
        gdi(kSolid1, kSolid1);
      else
        DrawSmoothLine(a, b, m_lineColour, 1.0, 0);
    } else if (m_smooth[3]) {
      DrawSmoothLine(a, b, m_lineColour, 1.0, 1);
    } else {
      gdi(kDot1, kDot1);
    }
  } else if (link.instruction) {
    if (!axis && m_smooth[0]) {
      DrawSmoothLine(a, b, m_lineColour, m_linkWide, 0);
      DrawSmoothLine(a, b, CdwHighlightGreen(), m_linkNarrow, 0);
    } else {
      gdi(kWideSolid, kNarrowSolid);
    }
  } else if (m_smooth[1]) {
    DrawSmoothLine(a, b, m_lineColour, m_linkWide, 1);
    DrawSmoothLine(a, b, CdwHighlightGreen(), m_linkNarrow, 2);
  } else {
    gdi(kWideDot, kNarrowDot);
  }
  // The heads are filled with the brush BeginLinks selected and are drawn last, over the line's
  // ends.
  if (link.outputs) Polygon(dc, g.forward, 3);
  if (link.conditions) Polygon(dc, g.backward, 3);
}

// Keeps the displaced objects in the same fields as BeginLinks, so a movement pass and a link pass
// must not be nested. The m_movePen test stops a second call from overwriting them.
void CdwRootDC::BeginMovement() {
  HDC dc = GetHDC();
  if (!dc || m_movePen) return;
  // Width 0 makes a pen one device pixel wide at any zoom.
  m_movePen = CreatePen(PS_SOLID, 0, m_lineColour);
  m_savedLinkPen = SelectObject(dc, m_movePen);
  m_savedBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  m_savedFill = SetPolyFillMode(dc, ALTERNATE);
}

void CdwRootDC::EndMovement() {
  HDC dc = GetHDC();
  if (!m_movePen) return;
  if (dc) {
    if (m_savedFill) SetPolyFillMode(dc, m_savedFill);
    // The caller may have selected a brush of its own since BeginMovement, as DrawMovement does.
    // Putting the old brush back returns that one, and it is deleted here; the stock hollow brush
    // is left alone.
    HGDIOBJ brush = m_savedBrush ? SelectObject(dc, m_savedBrush) : nullptr;
    if (m_savedLinkPen) SelectObject(dc, m_savedLinkPen);
    if (brush && brush != GetStockObject(HOLLOW_BRUSH)) DeleteObject(brush);
  }
  DeleteObject(m_movePen);
  m_movePen = nullptr;
  m_savedBrush = m_savedLinkPen = nullptr;
  m_savedFill = 0;
}

void CdwRootDC::DrawWire(POINT anchor, const CdwConnectRecord& record) {
  HDC dc = GetHDC();
  Line(dc, anchor, record.pin);
  // The square is 4 logical units wide, so it scales with the zoom: a pin at x = 10 gives 8 to 12.
  FillRect(RECT{record.pin.x - 2, record.pin.y - 2, record.pin.x + 2, record.pin.y + 2},
           CdwBlack());
}

// Without a picture, two lines from the pin to the top left and bottom right corners of the
// picture's rectangle stand in for it, and that counts as success.
bool CdwRootDC::DrawPinPicture(CaaMedia* picture, const CdwConnectRecord& record) {
  if (picture) return DrawMediaFormat(picture, record.pictureRect);
  HDC dc = GetHDC();
  Line(dc, record.pin, POINT{record.pictureRect.left, record.pictureRect.top});
  Line(dc, record.pin, POINT{record.pictureRect.right, record.pictureRect.bottom});
  return true;
}

void CdwRootDC::DrawWireDot(POINT start, POINT end, int32_t size) {
  HDC dc = GetHDC();
  HPEN pen = CreatePen(PS_SOLID, 1, m_lineColour);
  HGDIOBJ old = SelectObject(dc, pen);
  Line(dc, start, end);
  SelectObject(dc, old);
  DeleteObject(pen);
  // Right and bottom are taken from left and top, so an odd size keeps its width: size 5 at x =
  // 100 spans 98 to 103.
  const int32_t left = end.x - size / 2, top = end.y - size / 2;
  FillRect(RECT{left, top, left + size, top + size}, m_lineColour);
}

bool CdwRootDC::DrawIcon(CaaPicIcon& icon, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return true;
  return icon.Draw(*this, r, icon.m_masked, icon.m_useSecondBox, icon.m_keepAspect);
}

// A missing frame is a failure here, whereas DrawMediaFormat reports success for a null item or an
// empty rectangle.
bool CdwRootDC::DrawCurrentFrame(CsvMedia& media, const RECT& r) {
  CaaMedia* frame = media.GetFrame(media.currentFrame);
  if (!frame) return false;
  return DrawMediaFormat(frame, r);
}

bool CdwRootDC::DrawMediaFormat(CaaMedia* item, const RECT& r) {
  if (!item || r.right <= r.left || r.bottom <= r.top) return true;
  CaaMediaFormat* format = item->GetFormat();
  return format && format->Draw(*this, r, false, true);
}

// Darkens the area around the shown visuals of input devices with one translucent black fill. The
// visuals' clipped rectangles are holes in it, left out by the even-odd rule because a point in a
// hole lies in two rectangles.
void CdwRootDC::ShadeAroundVisuals(CcdView* list, CscSystem* system, const RECT& bounds,
                                   const RECT& clip, double opacity) {
  HDC dc = GetHDC();
  if (!dc || !list || !system || !CdwScene().IsShadingOn(system)) return;
  CdwSceneServices& scene = CdwScene();
  scene.SyncSelectionMarks(list);
  const int saved = SaveDC(dc);
  RECT united = bounds;
  std::vector<RECT> holes;
  const int32_t n = scene.GetItemCount(list);
  for (int32_t i = 0; i < n; ++i) {
    CsvRootVisual* visual = scene.GetItem(list, i);
    if (!visual || !scene.IsItemShown(list, visual)) continue;
    CsoObject* owner = visual->GetOwner();
    if (!owner || !owner->IsInputDevice()) continue;
    const RECT& r = visual->GetRect();
    RECT cut{std::max(r.left, clip.left), std::max(r.top, clip.top),
             std::min(r.right, clip.right), std::min(r.bottom, clip.bottom)};
    if (cut.right <= cut.left || cut.bottom <= cut.top) continue;
    holes.push_back(cut);
    // The outer rectangle must enclose each hole: one lying outside it would be counted once and
    // be darkened itself.
    united.left = std::min(united.left, cut.left);
    united.top = std::min(united.top, cut.top);
    united.right = std::max(united.right, cut.right);
    united.bottom = std::max(united.bottom, cut.bottom);
  }
  InflateRectDevice(united, 2, 2);
  cairo_t* cr = GdiBeginCairo(dc);
  if (cr) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const RECT& h : holes)
      cairo_rectangle(cr, h.left, h.top, h.right - h.left, h.bottom - h.top);
    cairo_rectangle(cr, united.left, united.top, united.right - united.left,
                    united.bottom - united.top);
    // The opacity is cut to a whole step of 255: 0.3 gives 76, an alpha of about 0.298.
    const int alpha = static_cast<int>(opacity * 255);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha / 255.0);
    cairo_fill(cr);
    GdiEndCairo(dc);
  }
  RestoreDC(dc, saved);
}
