/*
 * Puts a self-drawn window where a dialog template's control stood and turns mouse and key events
 * into button states and clicks. TakeItemPlace creates the window and then binds the handlers.
 * These change m_hot and m_pressed and ask for a repaint; OnPaint packs the resulting state into a
 * draw-item record and lets the derived class's DrawItem draw it into an off-screen image, which
 * CaaPaintOwnerDrawn copies to the window.
 */
#include "uikit/button/button_window.h"

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "uikit/app/wx_fonts.h"
#include "uikit/dialog/item_place.h"

bool CaaTakePlaceOf(wxWindow& window, wxWindow* item, const CaaWindowMaker& create) {
  // A window that already has a parent has been created before and cannot take a second place.
  if (!item || !item->GetParent() || window.GetParent()) return false;
  // The label is read now because the control is destroyed once its place is taken.
  const wxString label = item->GetLabel();
  // The template's size stays the least the layout gives the picture, which has no size of
  // its own to ask for: a squeeze while the dialog opens would otherwise last.
  if (!CaaTakeItemPlace(&window, item, [&](wxWindow* placeholder) {
        const wxRect rect = placeholder->GetRect();
        return create(placeholder->GetParent(), placeholder->GetId(), rect.GetPosition(),
                      rect.GetSize());
      }))
    return false;
  window.SetLabel(label);
  // The system no longer erases the window before a paint, so the paint handler must cover the
  // whole client area.
  window.SetBackgroundStyle(wxBG_STYLE_PAINT);
  return true;
}

bool CaaTakePlaceOf(wxControl& window, wxWindow* item, long style) {
  return CaaTakePlaceOf(
      window, item, [&](wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size) {
        return window.Create(parent, id, at, size, style);
      });
}

void CaaPaintOwnerDrawn(wxDC& dc, const wxPoint& at, const wxSize& size, const wxColour& back,
                        const wxFont& font, const std::function<void(HDC dc)>& draw) {
  if (size.x <= 0 || size.y <= 0) return;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
  // Cairo reports a failed creation through a surface in an error state, not a null pointer, and
  // that surface is released too.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  cairo_t* fill = cairo_create(image);
  cairo_set_source_rgb(fill, back.Red() / 255.0, back.Green() / 255.0, back.Blue() / 255.0);
  cairo_paint(fill);
  cairo_destroy(fill);
  // Without a context nothing is drawn, but the image still goes out filled with the background
  // colour.
  if (HDC gdi = GdiCreateSurfaceDC(image, kCaaOwnerDrawDpi, 0)) {
    HFONT gdiFont = CaaMakeGdiFont(font);
    HGDIOBJ old = SelectObject(gdi, gdiFont);
    CaaPrepareControlDC(gdi);
    draw(gdi);
    // The font must leave the context before it is deleted, since GDI objects may not be deleted
    // while selected.
    SelectObject(gdi, old);
    DeleteObject(gdiFont);
    DeleteDC(gdi);
  }
  cairo_surface_flush(image);
  if (wxGraphicsContext* context = dc.GetGraphicsContext()) {
    auto* cr = static_cast<cairo_t*>(context->GetNativeContext());
    cairo_save(cr);
    // The offset lays the image's top left pixel on `at`; the rectangle then limits the fill to
    // the image.
    cairo_set_source_surface(cr, image, at.x, at.y);
    cairo_rectangle(cr, at.x, at.y, size.x, size.y);
    cairo_fill(cr);
    cairo_restore(cr);
  } else {
    // A context without cairo behind it gets the pixels as a bitmap.
    wxImage pixels(size.x, size.y, false);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x) {
        uint32_t p;
        // An RGB24 pixel is a 32-bit number in native byte order, so the shifts hold on any
        // machine: 0x00FF8000 gives red 255, green 128, blue 0. Rows are `stride` bytes apart,
        // which may be more than four times the width.
        std::memcpy(&p, data + y * stride + x * 4, 4);
        pixels.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      }
    dc.DrawBitmap(wxBitmap(pixels), at);
  }
  cairo_surface_destroy(image);
}

bool CaaButtonWindow::TakeItemPlace(int id, wxWindow* parent) {
  wxWindow* item = parent ? parent->FindWindow(id) : nullptr;
  // After a first success this window itself carries the id, so a repeated call ends here and
  // binds no handler twice.
  if (item && item == this) return true;
  if (!item || !CaaTakePlaceOf(*this, item, wxBORDER_NONE | wxWANTS_CHARS)) return false;
  Bind(wxEVT_PAINT, &CaaButtonWindow::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CaaButtonWindow::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click; handled as a press, it gives a
  // second click.
  Bind(wxEVT_LEFT_DCLICK, &CaaButtonWindow::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CaaButtonWindow::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CaaButtonWindow::OnMotion, this);
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { SetHot(true); });
  // While the mouse is captured a leave sets the button hot, and the next motion settles it from
  // the pointer's position.
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { SetHot(HasCapture()); });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CaaButtonWindow::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &CaaButtonWindow::OnKey, this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    Refresh(false);
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    Refresh(false);
  });
  return true;
}

UINT CaaButtonWindow::GetItemState() const {
  UINT state = 0;
  if (IsPressed()) state |= ODS_SELECTED;
  if (!IsEnabled()) state |= ODS_DISABLED;
  if (HasFocus()) state |= ODS_FOCUS;
  if (m_hot) state |= ODS_HOTLIGHT;
  const auto* top = dynamic_cast<const wxTopLevelWindow*>(
      wxGetTopLevelParent(const_cast<CaaButtonWindow*>(this)));
  if (top && top->GetDefaultItem() == this) state |= ODS_DEFAULT;
  return state;
}

void CaaButtonWindow::Invalidate(bool) {
  // Pictures may be loaded before the window is created, when there is nothing to refresh.
  if (GetHandle()) Refresh(false);
}

wxSize CaaButtonWindow::DoGetBestSize() const {
  return GetSize();
}

void CaaButtonWindow::SetHot(bool hot) {
  if (m_hot == hot) return;
  m_hot = hot;
  Refresh(false);
}

void CaaButtonWindow::OnLeftDown(wxMouseEvent&) {
  if (!IsEnabled()) return;
  if (AcceptsFocus()) SetFocus();
  m_pressed = true;
  // IsPressed needs both flags, so a press sets m_hot without waiting for a motion event.
  m_hot = true;
  // Capture brings the release here even when the pointer has left the window.
  if (!HasCapture()) CaptureMouse();
  Refresh(false);
}

void CaaButtonWindow::OnMotion(wxMouseEvent& event) {
  // While held down the button looks pressed only with the pointer over it.
  SetHot(wxRect(GetClientSize()).Contains(event.GetPosition()));
}

void CaaButtonWindow::OnLeftUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
  const bool click = m_pressed && inside;
  m_pressed = false;
  m_hot = inside;
  Refresh(false);
  // The click comes last, with the state settled, because its handler may run for long, as the
  // colour button's dialog does.
  if (click) Click();
}

void CaaButtonWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The release will not arrive now, so the press is dropped without a click.
  m_pressed = false;
  m_hot = false;
  Refresh(false);
}

void CaaButtonWindow::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    Click();
    return;
  }
  event.Skip();
}

void CaaButtonWindow::Click() {
  if (!IsEnabled()) return;
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  // Handlers up the parent chain can tell the sender by this; the colour button compares it with
  // itself.
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}

void CaaButtonWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC paint(this);
  wxGCDC gc(paint);
  // What shows where the button draws nothing is its parent.
  const wxWindow* parent = GetParent();
  const wxColour back = parent ? parent->GetBackgroundColour() : GetBackgroundColour();
  const wxSize size = GetClientSize();
  CaaPaintOwnerDrawn(gc, wxPoint(0, 0), size, back, GetFont(), [&](HDC dc) {
    // Only the four fields set below are filled, so a DrawItem override may read no others.
    DRAWITEMSTRUCT item;
    item.itemState = GetItemState();
    item.hDC = dc;
    item.rcItem = RECT{0, 0, size.x, size.y};
    item.itemID = GetId();
    DrawItem(item);
  });
}
