/*
 * Shows a CaaDirObjV in a window that scrolls by whole rows. MeasureItems sizes the cells and
 * Relayout then places them for the client width; row numbers are not stored but read back from
 * the steps between the cells' tops. The scroll bar counts rows, while m_topItem, an item index,
 * carries the position through a new layout. Painting shifts the origin by the top row's offset
 * and clicks add the same offset, so cells stay in unscrolled coordinates. The list comes from
 * SetItems and is not deleted here.
 */
#include "uikit/dialog/dir_grid.h"

#include <cairo.h>
#include <wx/caret.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "uikit/app/wx_fonts.h"
#include "uikit/app/wx_text.h"

namespace {

// Measuring and painting both use this resolution, so text is drawn at the size its cell was
// measured for.
constexpr int kScreenDpi = 96;

}  // namespace

CaaDirCtrl::CaaDirCtrl(wxWindow* parent, wxWindowID id) { Create(parent, id); }

bool CaaDirCtrl::Create(wxWindow* parent, wxWindowID id) {
  if (!wxWindow::Create(parent, id, wxDefaultPosition, wxSize(200, 150),
                        wxVSCROLL | wxALWAYS_SHOW_SB | wxBORDER_SUNKEN | wxWANTS_CHARS))
    return false;
  // OnPaint fills the whole client area itself, so no separate erase is wanted; one would flicker
  // at each blink.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CaaDirCtrl::OnPaint, this);
  Bind(wxEVT_SCROLLWIN_TOP, &CaaDirCtrl::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &CaaDirCtrl::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &CaaDirCtrl::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &CaaDirCtrl::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &CaaDirCtrl::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CaaDirCtrl::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CaaDirCtrl::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CaaDirCtrl::OnScroll, this);
  Bind(wxEVT_MOUSEWHEEL, &CaaDirCtrl::OnWheel, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnButton(e, kClicked); });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnButton(e, kDoubleClicked); });
  Bind(wxEVT_TIMER, &CaaDirCtrl::OnTimer, this, kBlinkTimerId);
  Bind(wxEVT_SIZE, &CaaDirCtrl::OnSize, this);
  return true;
}

CaaDirCtrl::~CaaDirCtrl() { m_blink.Stop(); }

RECT CaaDirCtrl::ClientRect() const {
  const wxSize size = GetClientSize();
  return RECT{0, 0, size.x, size.y};
}

template <class Use>
void CaaDirCtrl::WithMeasureDC(Use use) {
  // One pixel is enough, because the context only answers text sizes and the resolution. It gets
  // the window's font, as OnPaint does. If no context can be made, `use` is not called and
  // MeasureItems answers false.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  HDC dc = GdiCreateSurfaceDC(surface, kScreenDpi, 0);
  if (dc) {
    HFONT font = CaaMakeGdiFont(GetFont());
    HGDIOBJ old = SelectObject(dc, font);
    use(dc);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
  }
  cairo_surface_destroy(surface);
}

bool CaaDirCtrl::MeasureItems() {
  if (!m_items) return false;
  bool changed = false;
  WithMeasureDC([&](HDC dc) { changed = m_items->Measure(dc); });
  return changed;
}

// Rows ---------------------------------------------------------------------------------

int32_t CaaDirCtrl::RowCount() const {
  if (!m_items || m_items->empty()) return 0;
  int32_t rows = 1;
  for (size_t i = 1; i < m_items->size(); ++i)
    rows += (*m_items)[i]->m_cell.top != (*m_items)[i - 1]->m_cell.top;
  return rows;
}

// Counts the steps where the top grows from one item to the next. With three cells in a row, row 2
// starts at item 6. A row past the end gives the last item; on an empty list a positive row gives
// -1, which is why RowOffset tests for empty first.
int32_t CaaDirCtrl::FirstItemOfRow(int32_t row) const {
  if (!m_items || row <= 0) return 0;
  int32_t seen = 0;
  for (size_t i = 1; i < m_items->size(); ++i) {
    if ((*m_items)[i]->m_cell.top > (*m_items)[i - 1]->m_cell.top && ++seen == row)
      return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(m_items->size()) - 1;
}

int32_t CaaDirCtrl::RowOfItem(int32_t index) const {
  if (!m_items || m_items->empty()) return 0;
  index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(m_items->size()) - 1);
  int32_t row = 0;
  for (int32_t i = 1; i <= index; ++i)
    row += (*m_items)[i]->m_cell.top > (*m_items)[i - 1]->m_cell.top;
  return row;
}

int32_t CaaDirCtrl::RowOffset(int32_t row) const {
  if (!m_items || m_items->empty() || row <= 0) return 0;
  // Taking off 2 leaves the row as far below the window's edge as row 0 is. With cells 116 high
  // the tops are 2, 122 and 242, so the offsets are 0, 120 and 240.
  return (*m_items)[FirstItemOfRow(row)]->m_cell.top - 2;
}

// Given the client height, this is the number of rows that fit, which UpdateScrollInfo takes as
// the page. Cells 116 high end at 118, 238 and 358, so a height of 300 stops in row 2 and the page
// is 2.
int32_t CaaDirCtrl::RowAt(int32_t y) const {
  if (!m_items) return 0;
  for (size_t i = 0; i < m_items->size(); ++i)
    if ((*m_items)[i]->m_cell.bottom > y + 2) return RowOfItem(static_cast<int32_t>(i));
  return RowCount();
}

// Layout and scrolling ---------------------------------------------------------------

bool CaaDirCtrl::Relayout(int32_t* firstChanged) {
  if (firstChanged) *firstChanged = -1;
  if (!m_items) return false;
  int32_t bottom = 0;
  const int32_t first = m_items->Layout(ClientRect(), bottom);
  if (firstChanged) *firstChanged = first;
  bool changed = first >= 0;
  // The call stands left of ||, so it runs even when a change is already known. It sets the scroll
  // range before ScrollToItem sets a position within it.
  changed = UpdateScrollInfo() || changed;
  changed = ScrollToItem(m_topItem) || changed;
  return changed;
}

bool CaaDirCtrl::UpdateScrollInfo() {
  const int32_t count = m_items ? static_cast<int32_t>(m_items->size()) : 0;
  const int32_t before = m_topItem;
  m_topItem = count ? std::clamp<int32_t>(m_topItem, 0, count - 1) : 0;
  const int32_t maximum = count ? RowOfItem(count - 1) : 0;
  const int32_t page = std::max<int32_t>(1, RowAt(GetClientSize().y));
  int32_t position = RowOfItem(m_topItem);
  // Keeps the last page full: with 10 rows and a page of 3 the position is at most 7. When all
  // rows fit, it is 0.
  position = std::clamp<int32_t>(position, 0, std::max<int32_t>(0, maximum + 1 - page));
  const int oldPos = GetScrollPos(wxVERTICAL), oldRange = GetScrollRange(wxVERTICAL);
  SetScrollbar(wxVERTICAL, position, page, maximum + 1);
  // After a new layout the old top item may stand in the middle of a row, so the first item of its
  // row takes its place.
  m_topItem = FirstItemOfRow(position);
  return before != m_topItem || oldPos != position || oldRange != maximum + 1;
}

bool CaaDirCtrl::ScrollToItem(int32_t index) {
  const int32_t count = m_items ? static_cast<int32_t>(m_items->size()) : 0;
  if (!count) {
    SetScrollPos(wxVERTICAL, 0);
    m_topItem = 0;
    return true;
  }
  index = std::clamp<int32_t>(index, 0, count - 1);
  const int32_t row = RowOfItem(index);
  const int32_t before = m_topItem, oldPos = GetScrollPos(wxVERTICAL);
  SetScrollPos(wxVERTICAL, row);
  // The position is read back because the scroll bar may limit the row it was given.
  m_topItem = FirstItemOfRow(GetScrollPos(wxVERTICAL));
  return before != m_topItem || oldPos != GetScrollPos(wxVERTICAL);
}

void CaaDirCtrl::EnsureScrollBar() {
  if (!HasFlag(wxVSCROLL)) SetWindowStyleFlag(GetWindowStyleFlag() | wxVSCROLL);
}

void CaaDirCtrl::SetScrollRow(int32_t row) {
  SetScrollPos(wxVERTICAL, row);
  m_topItem = FirstItemOfRow(GetScrollPos(wxVERTICAL));
}

void CaaDirCtrl::SetPosition(int32_t row) {
  const int32_t maximum = std::max(0, GetScrollRange(wxVERTICAL) - GetScrollThumb(wxVERTICAL));
  row = std::clamp<int32_t>(row, 0, maximum);
  const int32_t before = RowOffset(RowOfItem(m_topItem));
  SetScrollPos(wxVERTICAL, row);
  m_topItem = FirstItemOfRow(row);
  const int32_t after = RowOffset(row);
  // Going from row 0 to row 1 with cells 116 high gives 0 - 120, which moves the picture up by 120
  // pixels.
  if (after != before) ScrollWindow(0, before - after);
}

void CaaDirCtrl::OnScroll(wxScrollWinEvent& event) {
  if (event.GetOrientation() != wxVERTICAL) return;
  const wxEventType type = event.GetEventType();
  // The row may leave the valid range below, such as -1 after a line up at the top; SetPosition
  // clamps it.
  int32_t row = GetScrollPos(wxVERTICAL);
  const int32_t page = std::max(1, GetScrollThumb(wxVERTICAL));
  if (type == wxEVT_SCROLLWIN_LINEUP) row -= 1;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN) row += 1;
  else if (type == wxEVT_SCROLLWIN_PAGEUP) row -= page;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN) row += page;
  else if (type == wxEVT_SCROLLWIN_TOP) row = 0;
  else if (type == wxEVT_SCROLLWIN_BOTTOM) row = GetScrollRange(wxVERTICAL);
  else row = event.GetPosition();
  SetPosition(row);
}

void CaaDirCtrl::OnWheel(wxMouseEvent& event) {
  // Fine wheels send less than 120 per event, so the rest is kept. Three turns of 50 make 150: one
  // row is scrolled and 30 stays. The division rounds towards zero, so both directions behave
  // alike.
  m_wheelRemainder += event.GetWheelRotation();
  const int32_t rows = m_wheelRemainder / 120;
  if (rows == 0) return;
  m_wheelRemainder -= rows * 120;
  SetPosition(GetScrollPos(wxVERTICAL) - rows);
}

void CaaDirCtrl::OnSize(wxSizeEvent& event) {
  event.Skip();
  // The width decides how many cells stand in a row, so rows, range and top item are worked out
  // again.
  Relayout();
  Refresh(false);
}

// Painting and selection ---------------------------------------------------------------

void CaaDirCtrl::OnPaint(wxPaintEvent&) {
  wxPaintDC paint(this);
  wxGCDC gc(paint);
  wxGraphicsContext* context = gc.GetGraphicsContext();
  // The native context is taken to be cairo's, so this painting depends on wxWidgets drawing
  // through cairo.
  auto* cr = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
  if (!cr) return;
  const wxSize client = GetClientSize();
  HDC dc = GdiCreateCairoDC(cr, client.x, client.y, kScreenDpi);
  if (!dc) return;
  const RECT all = ClientRect();
  HBRUSH back = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, back);
  DeleteObject(back);
  if (m_items) {
    const int32_t offset = RowOffset(RowOfItem(m_topItem));
    HFONT font = CaaMakeGdiFont(GetFont());
    HGDIOBJ old = SelectObject(dc, font);
    // From here on cell coordinates apply, and the clip below is moved by the same offset. The
    // background was filled before this, in window coordinates.
    SetWindowOrgEx(dc, 0, offset, nullptr);
    m_items->DrawAll(dc, RECT{all.left, all.top + offset, all.right, all.bottom + offset});
    // The selection inverts what lies under it, so it has to come after the cells.
    m_items->DrawSelection(dc, true);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
}

void CaaDirCtrl::OnButton(wxMouseEvent& event, int kind) {
  SetFocus();
  if (m_items) {
    const POINT point{event.GetX(), event.GetY() + RowOffset(RowOfItem(m_topItem))};
    const int32_t hit = m_items->HitTest(point);
    // A click in a gap, or on the selected cell, leaves the selection alone, yet the parent still
    // gets the command below.
    if (hit >= 0 && hit != m_items->m_selected) {
      m_items->SetSelected(m_items->m_selected, false);
      m_items->m_selected = hit;
      m_items->SetSelected(hit, true);
      Refresh(false);
      // Paints the new frame at once, before the parent's handler runs.
      Update();
    }
  }
  wxCommandEvent command(wxEVT_BUTTON, GetId());
  command.SetEventObject(this);
  command.SetInt(kind);
  ProcessWindowEvent(command);
}

void CaaDirCtrl::StartBlink() {
  m_blink.Stop();
  const int blink = wxCaret::GetBlinkTime();
  // Other blink times leave the timer stopped. The lower bound of 2 keeps the halved interval at 1
  // ms or more.
  if (blink >= 2 && blink <= 5000) m_blink.Start(blink / 2);
}

void CaaDirCtrl::OnTimer(wxTimerEvent&) {
  if (!m_items) return;
  ++m_ticks;
  // A visible caret goes off at the next tick and a hidden one waits for four. With a blink time
  // of 500 ms a tick is 250 ms, so it is on for 250 ms and off for 1000.
  if (m_items->m_caretVisible) {
    m_items->m_caretVisible = 0;
  } else if (m_ticks >= 4) {
    m_items->m_caretVisible = 1;
  } else {
    return;
  }
  m_ticks = 0;
  // The frames invert what is under them, so the whole window repaints with the new state.
  Refresh(false);
}
