/*
 * Counts open menus and modal dialogs and, while either count is above zero, passes the frame's
 * idle events on to a callback.
 */
#include "app/shell/enter_idle.h"

#include <wx/window.h>

CWrenEnterIdle::CWrenEnterIdle(wxWindow& frame, std::function<void()> onEnterIdle)
    : m_frame(frame), m_onEnterIdle(std::move(onEnterIdle)) {
  m_frame.Bind(wxEVT_IDLE, &CWrenEnterIdle::OnIdle, this);
  Register();
}

CWrenEnterIdle::~CWrenEnterIdle() {
  Unregister();
  m_frame.Unbind(wxEVT_IDLE, &CWrenEnterIdle::OnIdle, this);
}

int CWrenEnterIdle::Enter(wxDialog*) {
  // Answering wxID_NONE lets the dialog run; any other value would become its result without it
  // being shown.
  ++m_modals;
  return wxID_NONE;
}

void CWrenEnterIdle::Exit(wxDialog*) {
  if (m_modals > 0) --m_modals;
}

void CWrenEnterIdle::MenuClosed() {
  // A submenu's close can come without its open having reached the window.
  if (m_menus > 0) --m_menus;
}

void CWrenEnterIdle::OnIdle(wxIdleEvent& event) {
  event.Skip();
  if (IsWaiting() && m_onEnterIdle) m_onEnterIdle();
}
