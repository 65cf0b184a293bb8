#include "uikit/button/owner_button.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/renderer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <string>

#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/drawing_context.h"
#include "uikit/app/ui_global.h"
#include "uikit/app/wx_fonts.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/classic_frame.h"

namespace {

constexpr int kScreenDpi = 96;

}  // namespace

CwactButton::~CwactButton() { CloseTheme(); }

HTHEME CwactButton::OpenTheme() {
  CloseTheme();
  CaaVisualStyle& style = CaaTheme();
  if (style.IsAppThemed() && style.IsThemeActive()) m_theme = style.OpenThemeData(this, u"BUTTON");
  return m_theme;
}

void CwactButton::CloseTheme() {
  if (m_theme) CaaTheme().CloseThemeData(m_theme);
  m_theme = nullptr;
}

int CwactButton::GetPartState() const {
  if (!IsEnabled()) return PBS_DISABLED;
  if (IsPressed()) return PBS_PRESSED;
  if (m_hot) return PBS_HOT;
  const auto* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<CwactButton*>(this)));
  if (top && top->GetDefaultItem() == this) return PBS_DEFAULTED;
  return PBS_NORMAL;
}

unsigned CwactButton::GetFrameState() const {
  if (!IsEnabled()) return DFCS_BUTTONPUSH | DFCS_INACTIVE;
  if (IsPressed()) return DFCS_BUTTONPUSH | DFCS_PUSHED;
  return DFCS_BUTTONPUSH;
}

bool CwactButton::SubclassItem(int id, wxWindow* parent) {
  wxWindow* item = parent ? parent->FindWindow(id) : nullptr;
  if (!item || item == this || GetParent()) return false;
  const wxRect rect = item->GetRect();
  if (!Create(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE | wxWANTS_CHARS))
    return false;
  SetLabel(item->GetLabel());
  SetFont(item->GetFont());
  Show(item->IsShown());
  Enable(item->IsThisEnabled());
  MoveAfterInTabOrder(item);
  item->Destroy();
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  OpenTheme();
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
    e.Skip();
    OpenTheme();
    Refresh(false);
  });
  Bind(wxEVT_PAINT, &CwactButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CwactButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CwactButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CwactButton::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CwactButton::OnMotion, this);
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { SetHot(true); });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { SetHot(HasCapture()); });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CwactButton::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &CwactButton::OnKey, this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { e.Skip(); Refresh(false); });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { e.Skip(); Refresh(false); });
  return true;
}

wxSize CwactButton::DoGetBestSize() const { return GetSize(); }

void CwactButton::SetHot(bool hot) {
  if (m_hot == hot) return;
  m_hot = hot;
  Refresh(false);
}

void CwactButton::OnLeftDown(wxMouseEvent&) {
  if (!IsEnabled()) return;
  if (AcceptsFocus()) SetFocus();
  m_pressed = true;
  m_hot = true;
  if (!HasCapture()) CaptureMouse();
  Refresh(false);
}

void CwactButton::OnMotion(wxMouseEvent& event) {
  // While pressed the button looks pressed only with the pointer over it.
  SetHot(wxRect(GetClientSize()).Contains(event.GetPosition()));
}

void CwactButton::OnLeftUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
  const bool click = m_pressed && inside;
  m_pressed = false;
  m_hot = inside;
  Refresh(false);
  if (click) Click();
}

void CwactButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_pressed = false;
  m_hot = false;
  Refresh(false);
}

void CwactButton::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    Click();
    return;
  }
  event.Skip();
}

void CwactButton::Click() {
  if (!IsEnabled()) return;
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}

void CwactButton::OnPaint(wxPaintEvent&) {
  wxPaintDC paint(this);
  const wxSize size = GetClientSize();
  if (size.x <= 0 || size.y <= 0) return;
  const RECT item{0, 0, size.x, size.y};
  RECT content = item;
  {
    wxGCDC gc(paint);
    wxGraphicsContext* context = gc.GetGraphicsContext();
    auto* cr = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    HDC dc = cr ? GdiCreateCairoDC(cr, size.x, size.y, kScreenDpi) : nullptr;
    if (!dc) return;
    const int partState = GetPartState();
    CaaVisualStyle& style = CaaTheme();
    // The parent shows round the frame (through a themed frame's rounded corners).
    if (!m_theme || !style.IsThemeBackgroundPartiallyTransparent(m_theme, BP_PUSHBUTTON, partState) ||
        style.DrawThemeParentBackground(this, dc, &item) != S_OK) {
      const wxWindow* parent = GetParent();
      const wxColour back = parent ? parent->GetBackgroundColour() : GetBackgroundColour();
      HBRUSH brush = CreateSolidBrush(RGB(back.Red(), back.Green(), back.Blue()));
      FillRect(dc, &item, brush);
      DeleteObject(brush);
    }
    const bool frame = m_frame || (m_frameWhenHot && m_hot);
    if (frame && m_theme &&
        style.DrawThemeBackground(m_theme, dc, BP_PUSHBUTTON, partState, &item, nullptr) == S_OK) {
      style.GetThemeBackgroundContentRect(m_theme, dc, BP_PUSHBUTTON, partState, &item, &content);
    } else if (frame) {
      CaaDrawClassicPushFrame(dc, content, GetFrameState() | DFCS_ADJUSTRECT);
    }
    // A pressed face sinks by a pixel, as a push button's does.
    if (IsPressed()) {
      ++content.left, ++content.top;
      ++content.right, ++content.bottom;
    }
    if (content.right > content.left && content.bottom > content.top) DrawFace(dc, content);
    DeleteDC(dc);
  }
  if (m_showFocus && HasFocus()) {
    wxRect focus(content.left, content.top, content.right - content.left,
                 content.bottom - content.top);
    wxRendererNative::Get().DrawFocusRect(this, paint, focus.Deflate(1));
  }
}

void CwactButton::DrawFace(HDC dc, const RECT& content) {
  const std::u16string text = CaaFromWx(GetLabel());
  if (text.empty()) return;
  HFONT font = CaaMakeGdiFont(GetFont());
  HGDIOBJ old = SelectObject(dc, font);
  RECT measured{0, 0, 0x7FFFFFFF, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
            DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  // A label wider than the face wraps, centred by hand as the word-break format is not.
  UINT format = DT_CENTER | DT_NOPREFIX;
  RECT r = content;
  if (measured.right > content.right - content.left) {
    format |= DT_WORDBREAK;
    RECT wrapped{0, 0, content.right - content.left, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &wrapped, format | DT_CALCRECT);
    const int spare = (content.bottom - content.top) - (wrapped.bottom - wrapped.top);
    if (spare > 0) r.top += spare / 2;
  } else {
    format |= DT_SINGLELINE | DT_VCENTER;
  }
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour =
      SetTextColor(dc, IsEnabled() ? RGB(0, 0, 0) : RGB(160, 160, 160));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
  DeleteObject(font);
}

void CwactButtonMedia::SetMedia(CaaMedia* media) {
  m_media = media;
  if (GetHandle()) Refresh(true);
}

void CwactButtonMedia::DrawFace(HDC dc, const RECT& content) {
  CaaDC target(dc);
  if (m_background != kNoBackground) target.FillRect(content, m_background);
  if (CaaMediaFormat* format = m_media ? m_media->GetFormat() : nullptr)
    format->DrawSimple(target, content, m_drawOption);
}
