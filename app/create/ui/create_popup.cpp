/*
 * Runs the Create tiles as a popup that lives for one showing. CcmShowCreatePopup allocates it and
 * OpenAt measures, stacks and places the entries, which must happen before painting or hit testing
 * has anything to work with. Mouse and keys move m_selected or end in Choose, which dismisses the
 * popup and queues the handler on the application. OnDismiss clears the shared g_shown, unhooks
 * the owner's keys and queues the window's destruction, so callers neither delete the popup nor
 * keep a pointer to it.
 */
#include "app/create/ui/create_popup.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>

#include <cairo.h>

#include "app/create/create_painter.h"
#include "platform/gdi/gdi.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

namespace {

// Set by OpenAt. A popup clears it only while it still points to itself, so the late end of an old
// popup cannot hide a newer one.
CcmCreatePopup* g_shown = nullptr;

COLORREF ToColorref(const wxColour& c) {
  // COLORREF keeps red in the low byte: (127, 190, 224) becomes 0xE0BE7F.
  return static_cast<COLORREF>(c.Red() | (c.Green() << 8) | (c.Blue() << 16));
}

// The menu font as a GDI font of the drawing layer.
HFONT MenuFont() {
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // The zeroed structure also supplies the terminator after the copied face name.
  LOGFONTW spec{};
  const int pixels = font.GetPixelSize().y > 0 ? font.GetPixelSize().y : 13;
  // A negative height asks for the character height instead of the cell height. The caller owns
  // the returned font and must delete it.
  spec.lfHeight = -pixels;
  spec.lfWeight = FW_NORMAL;
  const std::u16string face = std::u16string(u"DejaVu Sans");
  std::copy(face.begin(), face.end(), spec.lfFaceName);
  return CreateFontIndirectW(&spec);
}

// Measures the entries' texts in the menu font on a one-pixel context.
struct Measurer {
  Measurer() {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    dc = GdiCreateSurfaceDC(surface, 96, 0);
    font = MenuFont();
    old = SelectObject(dc, font);
  }
  ~Measurer() {
    // The order matters: the font has to leave the context before it is deleted, and the context
    // has to go before the surface it draws on.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    cairo_surface_destroy(surface);
  }
  SIZE Text(const CxxTString& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.GetLength()), &size);
    return size;
  }
  cairo_surface_t* surface;
  HDC dc;
  HFONT font;
  HGDIOBJ old;
};

}  // namespace

// Leaves roomBelow alone, since that depends on the opening point; OpenAt fills it in afterwards.
CcmScreenMetrics CcmScreenMetricsAt(wxPoint screen) {
  CcmScreenMetrics metrics;
  const int index = wxDisplay::GetFromPoint(screen);
  // A point outside every display falls back to the first one.
  const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
  metrics.workAreaHeight = display.GetClientArea().height;
  metrics.dpi = display.GetPPI().x > 0 ? display.GetPPI().x : 96;
  metrics.checkWidth = 16;
  metrics.checkHeight = 16;
  metrics.borderWidth = 1;
  return metrics;
}

CcmCreatePopup* CcmCreatePopup::Shown() { return g_shown; }

// The layout is copied into the popup, but media is kept as a plain pointer and must outlive it.
CcmCreatePopup::CcmCreatePopup(wxWindow* parent, const CcmCreateLayout& layout, CcdMedia* media,
                               Handler handler)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE),
      m_layout(layout),
      m_media(media),
      m_handler(std::move(handler)) {
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CcmCreatePopup::OnPaint, this);
  Bind(wxEVT_MOTION, &CcmCreatePopup::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CcmCreatePopup::OnLeftUp, this);
  Bind(wxEVT_KEY_DOWN, &CcmCreatePopup::OnKey, this);
  Bind(wxEVT_CHAR_HOOK, &CcmCreatePopup::OnKey, this);
  // An override-redirect popup may not get the keyboard focus: the keys that reach the
  // owner's window while the tiles are open are the tiles' keys.
  m_owner = parent ? wxGetTopLevelParent(parent) : nullptr;
  // The binding holds this popup's address in another window, so ReleaseOwnerKeys must undo it
  // before the popup is gone.
  if (m_owner) m_owner->Bind(wxEVT_CHAR_HOOK, &CcmCreatePopup::OnKey, this);
  m_keys = new wxWindow(this, wxID_ANY, wxPoint(0, 0), wxSize(1, 1), wxWANTS_CHARS | wxBORDER_NONE);
  m_keys->Bind(wxEVT_KEY_DOWN, &CcmCreatePopup::OnKey, this);
}

CcmCreatePopup::~CcmCreatePopup() {
  if (g_shown == this) g_shown = nullptr;
  // Covers a popup destroyed without being dismissed. After OnDismiss the owner is already null
  // and the call does nothing.
  ReleaseOwnerKeys();
}

void CcmCreatePopup::ReleaseOwnerKeys() {
  if (m_owner) m_owner->Unbind(wxEVT_CHAR_HOOK, &CcmCreatePopup::OnKey, this);
  m_owner = nullptr;
}

void CcmCreatePopup::OpenAt(wxPoint screen) {
  m_metrics = CcmScreenMetricsAt(screen);
  const int index = wxDisplay::GetFromPoint(screen);
  // GetBottom is the last row inside the area, hence the + 1 below. In an area of rows 0 to 899, a
  // point at y 300 leaves 899 + 1 - 300 - 2 = 598. The room must be known before MeasureItem
  // receives the metrics.
  const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  // The popup's own border takes its share of the room below the point.
  m_metrics.roomBelow = std::max(area.GetBottom() + 1 - std::max(screen.y, area.y) - 2, 1);
  Measurer measure;
  const int32_t rows = m_layout.GetRowCount();
  m_textHeight = 0;
  std::vector<CcmItemSize> sizes;
  // A pass of its own, because MeasureItem is given the tallest text of the whole column.
  for (int32_t n = 0; n < rows; ++n) m_textHeight = std::max<int32_t>(m_textHeight, measure.Text(m_layout.GetRowText(n)).cy);
  int32_t width = 0, height = 0;
  for (int32_t n = 0; n < rows; ++n) {
    const SIZE text = measure.Text(m_layout.GetRowText(n));
    sizes.push_back(m_layout.MeasureItem(n, m_metrics, text.cx, m_textHeight));
    width = std::max(width, sizes.back().width);
  }
  m_entries.clear();
  for (const CcmItemSize& size : sizes) {
    // Entries share the widest width and are stacked without gaps: heights 40, 40 and 30 give tops
    // 0, 40 and 80 and a total of 110.
    m_entries.emplace_back(0, height, width, size.height);
    height += size.height;
  }
  // Must come before GetSize, whose result includes the border and is what has to fit on the
  // screen.
  SetClientSize(width, height);
  // The tiles were sized to fit below the point; opened low on the screen, the column
  // moves up as far as it must to stay inside the work area.
  const wxSize outer = GetSize();
  wxPoint at = screen;
  // With a right edge at 1920 and a popup 150 wide, a point at x 1899 moves to 1770. The outer max
  // wins when the popup is larger than the area, which keeps its left and top edges visible.
  at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - outer.x));
  at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - outer.y));
  SetPosition(at);
  g_shown = this;
  // The popup takes the keyboard so that the arrows, Return and Escape reach it.
  Popup(m_keys);
}

// A position out of range gives an empty rectangle.
wxRect CcmCreatePopup::GetEntryRect(int32_t n) const {
  return n >= 0 && n < GetEntryCount() ? m_entries[n] : wxRect();
}

int32_t CcmCreatePopup::EntryAt(wxPoint client) const {
  for (int32_t n = 0; n < GetEntryCount(); ++n)
    if (m_entries[n].Contains(client)) return n;
  return -1;
}

void CcmCreatePopup::OnPaint(wxPaintEvent&) {
  // Created before any early return, since a paint event has to be answered with a paint context.
  wxAutoBufferedPaintDC paint(this);
  wxGCDC gc(paint);
  auto* cr = static_cast<cairo_t*>(gc.GetGraphicsContext()->GetNativeContext());
  const wxSize size = GetClientSize();
  HDC dc = GdiCreateCairoDC(cr, size.x, size.y, m_metrics.dpi);
  if (!dc) return;
  // The font must be the one Measurer used, or the names would not fit the measured entries.
  HFONT font = MenuFont();
  HGDIOBJ old = SelectObject(dc, font);
  CcmMenuColours colours;
  // Read at each painting, so a changed theme shows at the next repaint.
  colours.text = ToColorref(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
  colours.menu = ToColorref(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
  colours.highlight = ToColorref(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
  colours.highlightText = ToColorref(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
  for (int32_t n = 0; n < GetEntryCount(); ++n) {
    const wxRect& r = m_entries[n];
    const RECT item{r.x, r.y, r.x + r.width, r.y + r.height};
    CcmDrawItem(dc, m_layout, n, item, n == m_selected, false, m_metrics, colours, m_textHeight,
                m_media);
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

void CcmCreatePopup::OnMotion(wxMouseEvent& event) {
  const int32_t n = EntryAt(event.GetPosition());
  // Repaints only when the marked entry changes. Leaving the entries gives -1, which removes the
  // mark.
  if (n == m_selected) return;
  m_selected = n;
  Refresh(false);
}

void CcmCreatePopup::OnLeftUp(wxMouseEvent& event) {
  const int32_t n = EntryAt(event.GetPosition());
  if (n >= 0) Choose(n);
}

// Bound to the popup, its key child and the owner. A key handled here is not skipped, so a char
// hook taken here produces no further key-down event for the same press.
void CcmCreatePopup::OnKey(wxKeyEvent& event) {
  const int32_t count = GetEntryCount();
  switch (event.GetKeyCode()) {
    case WXK_DOWN:
      // From -1, no mark, the first Down reaches entry 0; from the last entry it wraps to 0.
      m_selected = count ? (m_selected + 1) % count : -1;
      Refresh(false);
      break;
    case WXK_UP:
      // Both no mark and entry 0 go to the last entry.
      m_selected = count ? (m_selected <= 0 ? count - 1 : m_selected - 1) : -1;
      Refresh(false);
      break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // Return without a mark leaves the popup open.
      if (m_selected >= 0) Choose(m_selected);
      break;
    case WXK_ESCAPE:
      DismissAndNotify();
      break;
    default:
      event.Skip();
  }
}

void CcmCreatePopup::Choose(int32_t n) {
  // A second click or key before the window is destroyed must not run the handler twice.
  if (m_chosen) return;
  m_chosen = true;
  // The queued call takes its own copies of handler and position, because the popup may be
  // destroyed before it runs.
  Handler handler = m_handler;
  DismissAndNotify();
  // The choice may open the tiles again (paging): it runs once this popup has gone.
  if (handler && wxTheApp) wxTheApp->CallAfter([handler, n] { handler(n); });
}

void CcmCreatePopup::OnDismiss() {
  // Cleared at once, while the destruction is queued because dismissal can start inside the
  // popup's own event handlers.
  if (g_shown == this) g_shown = nullptr;
  ReleaseOwnerKeys();
  // The popup is made for one showing.
  CallAfter([this] { Destroy(); });
}

// True means the tiles were opened, not that something was chosen. On false the handler never
// runs.
bool CcmShowCreatePopup(const CcmCreateLayout& layout, wxPoint screen,
                        CcmCreatePopup::Handler handler) {
  wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!owner || layout.GetRowCount() == 0) return false;
  CscSystem* system = layout.GetSystem();
  auto* popup = new CcmCreatePopup(owner, layout, system ? system->GetDocumentPart() : nullptr,
                                   std::move(handler));
  popup->OpenAt(screen);
  return true;
}
