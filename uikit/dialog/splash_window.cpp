/*
 * Shows a single splash window at a time, with s_open pointing to it. EnableSplash must come
 * first, as ShowSplash does nothing until then. The timer, an input event and a direct call all
 * close the splash through HideSplash, which clears s_open before the window itself is deleted.
 */
#include "uikit/dialog/splash_window.h"

#include <wx/dcclient.h>

#include "platform/gdi/gdi.h"
#include "uikit/app/app_base.h"
#include "uikit/button/bitmap_resource.h"
#include "uikit/button/button_primitives.h"
#include "uikit/button/button_window.h"
#include "uikit/dialog/placement.h"

namespace {

void UpdateMainWindow() {
  CaaApp* app = CaaApp::Get();
  if (wxWindow* main = app ? app->GetMainWnd() : nullptr) main->Update();
}

}  // namespace

void CwaSplash::EnableSplash(uint32_t bitmapId, bool enabled) {
  // Read only when a splash is created, so one already open keeps its bitmap.
  s_bitmapId = static_cast<uint16_t>(bitmapId);
  s_enabled = enabled;
}

void CwaSplash::ShowSplash(wxWindow* parent) {
  if (!s_enabled || s_open) return;
  auto* splash = new CwaSplash;
  if (!splash->Create(parent)) {
    delete splash;
    return;
  }
  s_open = splash;
  // Paints the splash at once, without waiting for the event loop.
  splash->Update();
}

void CwaSplash::HideSplash() {
  if (!s_open) return;
  CwaSplash* splash = s_open;
  // The window goes at the next idle time; it is no longer the open one from now on.
  s_open = nullptr;
  // The timer handler closes whichever splash is open, so a late shot from this one could close
  // its successor.
  splash->m_timer.Stop();
  splash->Destroy();
  UpdateMainWindow();
}

bool CwaSplash::PreTranslateAppMessage(const wxEvent& event) {
  if (!s_open) return false;
  const wxEventType type = event.GetEventType();
  // A key reaches the top-level window first as its hook event, whichever window has the
  // focus (and when none has, only so).
  if (type != wxEVT_LEFT_DOWN && type != wxEVT_RIGHT_DOWN && type != wxEVT_MIDDLE_DOWN &&
      type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN)
    return false;
  HideSplash();
  return true;
}

CwaSplash::~CwaSplash() {
  // Covers a splash destroyed by other means than HideSplash, such as along with its parent;
  // s_open would otherwise dangle.
  if (s_open == this) s_open = nullptr;
  m_bitmap.DeleteObject();
}

bool CwaSplash::Create(wxWindow* parent) {
  // Loaded first because the bitmap's size decides the window's size.
  if (!CaaLoadBitmapResource(m_bitmap, s_bitmapId)) return false;
  const SIZE size = CaaBitmapSize(m_bitmap.GetSafeHandle());
  // Resizable for the toolkit only: a fixed-size window would shrink to its (empty) content.
  const long style = wxBORDER_NONE | wxRESIZE_BORDER | wxFRAME_NO_TASKBAR |
                     (parent ? wxFRAME_FLOAT_ON_PARENT : wxSTAY_ON_TOP);
  if (!wxFrame::Create(parent, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(size.cx, size.cy),
                       style))
    return false;
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetClientSize(size.cx, size.cy);
  // Equal minimum and maximum sizes hold the window at the bitmap's size despite the resizable
  // style.
  SetSizeHints(GetSize(), GetSize());
  Bind(wxEVT_PAINT, &CwaSplash::OnPaint, this);
  Bind(
      wxEVT_TIMER, [](wxTimerEvent&) { HideSplash(); }, kTimerId);
  // Needs the final size, and comes before Show so that the window does not appear at 0, 0 and
  // then jump.
  CaaCentreWindow(this, nullptr);
  m_timer.StartOnce(kShowMs);
  Show();
  return true;
}

void CwaSplash::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const SIZE size = CaaBitmapSize(m_bitmap.GetSafeHandle());
  CaaPaintOwnerDrawn(dc, wxPoint(0, 0), wxSize(size.cx, size.cy), *wxBLACK, GetFont(),
                     [this, size](HDC paint) {
                       HDC memory = CreateCompatibleDC(paint);
                       if (!memory) return;
                       HGDIOBJ before = SelectObject(memory, m_bitmap.GetSafeHandle());
                       BitBlt(paint, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
                       // The earlier object is selected back so that m_bitmap is free of the
                       // memory context when that is deleted.
                       SelectObject(memory, before);
                       DeleteDC(memory);
                     });
}
