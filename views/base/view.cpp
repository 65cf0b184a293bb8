/*
 * Scrolls and paints a window whose content may be larger than its client area. The total size and
 * the scroll position, both in device pixels, are the shared state: scroll and wheel events work
 * out a new position, ScrollToPosition clamps it, moves the bars and asks for a repaint, and
 * OnPaint wraps the cairo context in an HDC for the derived view's OnDraw. Conversions between
 * logical and device units use a short-lived DC set up by OnPrepareDC, so a view that changes its
 * mapping there changes them too.
 */
#include "views/base/view.h"

#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/gdi/gdi.h"

CcvView::CcvView(wxWindow* parent, int paneId, long scrollBars)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               scrollBars | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      m_paneId(paneId) {
  // OnDraw fills the whole update area; an erase first would only flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CcvView::OnPaint, this);
  Bind(wxEVT_SIZE, &CcvView::OnSize, this);
  Bind(wxEVT_SCROLLWIN_TOP, &CcvView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &CcvView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &CcvView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &CcvView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &CcvView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CcvView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CcvView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CcvView::OnScroll, this);
  Bind(wxEVT_MOUSEWHEEL, &CcvView::OnWheel, this);
  UpdateScrollBars();
}

CcvView::~CcvView() = default;

// The origin is the negated scroll position: scrolled by 50, logical x 60 lands on pixel 10.
void CcvView::OnPrepareDC(HDC dc) {
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, -m_position.x, -m_position.y, nullptr);
}

HDC CcvView::PreparedDC() {
  HDC dc = GetDC(nullptr);
  if (dc) OnPrepareDC(dc);
  return dc;
}

// Without a DC the point stays as it was; a DC that was obtained must be released here, since
// PreparedDC leaves that to its caller.
void CcvView::DPtoLPPoint(POINT& point) {
  if (HDC dc = PreparedDC()) {
    DPtoLP(dc, &point, 1);
    ReleaseDC(nullptr, dc);
  }
}

void CcvView::DPtoLPRect(RECT& rect) {
  if (HDC dc = PreparedDC()) {
    // A RECT is laid out as two POINTs, so one call converts both corners.
    DPtoLP(dc, reinterpret_cast<POINT*>(&rect), 2);
    ReleaseDC(nullptr, dc);
  }
}

void CcvView::LPtoDPPoint(POINT& point) {
  if (HDC dc = PreparedDC()) {
    LPtoDP(dc, &point, 1);
    ReleaseDC(nullptr, dc);
  }
}

void CcvView::LPtoDPRect(RECT& rect) {
  if (HDC dc = PreparedDC()) {
    LPtoDP(dc, reinterpret_cast<POINT*>(&rect), 2);
    ReleaseDC(nullptr, dc);
  }
  // A mapping with a flipped axis would swap the edges, and InvalidateDeviceRect drops a rectangle
  // whose right is not beyond its left.
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

void CcvView::GetLogicalClientRect(RECT& rect) {
  const wxSize size = GetClientSize();
  rect = RECT{0, 0, size.x, size.y};
  DPtoLPRect(rect);
}

void CcvView::InvalidateLogicalRect(const RECT& logical, bool erase) {
  RECT r = logical;
  LPtoDPRect(r);
  // At one pixel per unit, 10 to 20 becomes 9 to 21; the extra pixel covers edges that a zoomed
  // mapping rounds inwards.
  InvalidateDeviceRect(RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, erase);
}

void CcvView::InvalidateDeviceRect(const RECT& r, bool erase) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const wxRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
  RefreshRect(area, erase);
}

void CcvView::SetScrollExtent(int32_t width, int32_t height) {
  m_total = wxPoint(std::max(0, width), std::max(0, height));
  UpdateScrollBars();
}

void CcvView::ScrollToPosition(POINT position) {
  const wxSize client = GetClientSize();
  // A total of 1000 in a client of 300 can scroll to 700; content that fits has a limit of 0.
  const wxPoint limit(std::max(0, m_total.x - client.x), std::max(0, m_total.y - client.y));
  const wxPoint clamped(std::clamp(position.x, 0, limit.x), std::clamp(position.y, 0, limit.y));
  if (clamped == m_position) return;
  m_position = clamped;
  if (HasFlag(wxHSCROLL)) SetScrollPos(wxHORIZONTAL, m_position.x);
  if (HasFlag(wxVSCROLL)) SetScrollPos(wxVERTICAL, m_position.y);
  Refresh(false);
}

void CcvView::UpdateScrollBars() {
  const wxSize client = GetClientSize();
  const wxPoint limit(std::max(0, m_total.x - client.x), std::max(0, m_total.y - client.y));
  // A larger client or a smaller total may leave the position past the new limit. It is pulled
  // back here without a repaint; on a resize wxFULL_REPAINT_ON_RESIZE brings one.
  m_position.x = std::clamp(m_position.x, 0, limit.x);
  m_position.y = std::clamp(m_position.y, 0, limit.y);
  // A range no larger than the page hides the bar, as a scroll view does. A window that the
  // desktop squeezes for a moment to less than a bar's width (as it maps it) shows none:
  // there is no room to draw one.
  const int bar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 1);
  const bool room = client.x > bar && client.y > bar;
  if (HasFlag(wxHSCROLL))
    SetScrollbar(wxHORIZONTAL, m_position.x, client.x, room && m_total.x > client.x ? m_total.x : 0);
  if (HasFlag(wxVSCROLL))
    SetScrollbar(wxVERTICAL, m_position.y, client.y, room && m_total.y > client.y ? m_total.y : 0);
}

int32_t CcvView::ScreenPixelsX() {
  HDC dc = GetDC(nullptr);
  const int32_t dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi;
}

int32_t CcvView::ScreenPixelsY() {
  HDC dc = GetDC(nullptr);
  const int32_t dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi;
}

void CcvView::OnPaint(wxPaintEvent&) {
  wxPaintDC paint(this);
  const wxRect box = GetUpdateRegion().GetBox();
  if (box.IsEmpty()) return;
  wxGCDC gc(paint);
  wxGraphicsContext* context = gc.GetGraphicsContext();
  // The cast holds only where wxGraphicsContext draws with cairo, as in wxGTK.
  auto* cr = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
  if (!cr) return;
  const wxSize client = GetClientSize();
  HDC dc = GdiCreateCairoDC(cr, client.x, client.y, ScreenPixelsX());
  if (!dc) return;
  // The right and bottom of a wxRect are the last pixels inside, those of a RECT lie one beyond: a
  // box at 10, 5 wide, ends at 14 and is passed as 15.
  OnDraw(dc, RECT{box.GetLeft(), box.GetTop(), box.GetRight() + 1, box.GetBottom() + 1});
  DeleteDC(dc);
}

void CcvView::OnSize(wxSizeEvent& event) {
  // Comes first so that OnSizeChanged finds the scroll position already inside the new limits.
  UpdateScrollBars();
  OnSizeChanged(true);
  event.Skip();
}

void CcvView::OnScroll(wxScrollWinEvent& event) {
  const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
  const wxSize client = GetClientSize();
  const int32_t page = horizontal ? client.x : client.y;
  const int32_t total = horizontal ? m_total.x : m_total.y;
  // A line is a tenth of a page, as the original scroll view steps.
  const int32_t line = std::max(1, page / 10);
  int32_t pos = horizontal ? m_position.x : m_position.y;
  // The position may run out of range here, since ScrollToPosition clamps it: going to the bottom
  // asks for the whole total, say 1000, and stops at 700 in a client of 300.
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLLWIN_TOP)
    pos = 0;
  else if (type == wxEVT_SCROLLWIN_BOTTOM)
    pos = total;
  else if (type == wxEVT_SCROLLWIN_LINEUP)
    pos -= line;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN)
    pos += line;
  else if (type == wxEVT_SCROLLWIN_PAGEUP)
    pos -= page;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
    pos += page;
  else
    pos = event.GetPosition();
  ScrollToPosition(horizontal ? POINT{pos, m_position.y} : POINT{m_position.x, pos});
}

void CcvView::OnWheel(wxMouseEvent& event) {
  const int32_t lines = event.GetWheelRotation() / std::max(1, event.GetWheelDelta());
  const bool horizontal = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
  const wxSize client = GetClientSize();
  // Three of the lines that OnScroll uses, so 90 pixels a notch in a client of 300. Turning the
  // wheel forward is positive and scrolls up, hence the minus for the vertical axis.
  const int32_t step = std::max(1, (horizontal ? client.x : client.y) / 10) * 3;
  if (horizontal)
    ScrollToPosition(POINT{m_position.x + lines * step, m_position.y});
  else
    ScrollToPosition(POINT{m_position.x, m_position.y - lines * step});
}
