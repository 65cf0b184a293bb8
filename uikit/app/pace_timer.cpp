#include "uikit/app/pace_timer.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <glib.h>

#include <exception>
#include <utility>

CaaPaceTimer::CaaPaceTimer(Tick tick) : m_tick(std::move(tick)) {}

CaaPaceTimer::~CaaPaceTimer() { Stop(); }

void CaaPaceTimer::Start(uint32_t periodMs) {
  if (m_source != 0) return;
  m_source = g_timeout_add_full(G_PRIORITY_LOW, periodMs, &OnTick, this, nullptr);
}

void CaaPaceTimer::Stop() {
  if (m_source == 0) return;
  g_source_remove(m_source);
  m_source = 0;
}

namespace {

void ExitActiveLoop() {
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->Exit();
}

}  // namespace

int CaaPaceTimer::OnTick(void* self) {
  auto* timer = static_cast<CaaPaceTimer*>(self);
  // A yield inside an event handler runs no idle pass of ours either: the tick waits.
  if (const wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && loop->IsYielding())
    return G_SOURCE_CONTINUE;
  bool more = false;
  // An exception must not unwind through the main loop's C frames: the application takes it
  // as one from an event handler, and one it throws on comes out of the loop once it ends.
  try {
    more = timer->m_tick();
  } catch (...) {
    try {
      if (!wxTheApp || !wxTheApp->OnExceptionInMainLoop()) ExitActiveLoop();
    } catch (...) {
      if (!wxTheApp || !wxTheApp->StoreCurrentException()) std::terminate();
      ExitActiveLoop();
    }
  }
  // The tick may have stopped the timer, or stopped it and started another source.
  const unsigned current = g_source_get_id(g_main_current_source());
  if (timer->m_source != current) return G_SOURCE_REMOVE;
  if (!more) timer->m_source = 0;
  return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}
