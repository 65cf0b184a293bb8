/*
 * Runs a window timer in one of two modes over a wxTimer subclass. Start gives the ticker an
 * owner, so ticks arrive there as events; StartWithCallback files a context under a running id,
 * and each tick hands that id to the procedure, which looks its value up. Both stop the previous
 * run first. The context table is one static shared by the timer objects, and id 0 marks a free
 * slot in it.
 */
#include "uikit/app/wnd_timer.h"

namespace {

struct ContextTable {
  int ids[CaaWndTimer::kContextCapacity] = {};
  intptr_t contexts[CaaWndTimer::kContextCapacity] = {};
  int count = 0;
};

ContextTable& Table() {
  static ContextTable table;
  return table;
}

// Running ids of callback timers are unique among live timers, as the platform's are.
int NextRunningId() {
  static int next = 0x1000;
  if (++next <= 0) next = 0x1000;
  return next;
}

}  // namespace

class CaaWndTimer::Ticker : public wxTimer {
 public:
  Ticker(CaaWndTimer& owner, TimerProc proc) : m_owner(owner), m_proc(proc) {}
  // Without a procedure the tick reaches the owner window as a timer event.
  void Notify() override {
    if (m_proc) {
      m_proc(m_owner.m_runningId);
    } else {
      wxTimer::Notify();
    }
  }

 private:
  CaaWndTimer& m_owner;
  TimerProc m_proc;
};

CaaWndTimer::CaaWndTimer() = default;

CaaWndTimer::~CaaWndTimer() { Stop(); }

bool CaaWndTimer::StartWithCallback(wxEvtHandler* window, uint32_t periodMs, TimerProc proc,
                                    intptr_t context) {
  Stop(window);
  // One id per object, as the platform gives one per window and event id.
  if (!m_callbackId) m_callbackId = NextRunningId();
  const int id = m_callbackId;
  // The context goes in before the ticker starts, so the first tick already finds it.
  if (!RegisterContext(id, context)) return false;
  m_ticker = std::make_unique<Ticker>(*this, proc);
  if (!m_ticker->Start(static_cast<int>(periodMs))) {
    // m_runningId is still 0 here, so Stop would return early and leave the entry behind; it is
    // freed directly instead.
    UnregisterContext(id);
    m_ticker.reset();
    return false;
  }
  m_runningId = id;
  return true;
}

int CaaWndTimer::Start(wxEvtHandler* window, uint32_t periodMs) {
  Stop(window);
  m_ticker = std::make_unique<Ticker>(*this, nullptr);
  m_ticker->SetOwner(window, m_timerId);
  if (!m_ticker->Start(static_cast<int>(periodMs))) {
    m_ticker.reset();
    return 0;
  }
  m_runningId = m_timerId;
  return m_runningId;
}

void CaaWndTimer::Stop(wxEvtHandler*) {
  if (!m_runningId) return;
  if (m_ticker) m_ticker->Stop();
  m_ticker.reset();
  UnregisterContext(m_runningId);
  m_runningId = 0;
}

intptr_t CaaWndTimer::LookupContext(int id) {
  const int index = FindContextIndex(id);
  return index < 0 ? 0 : Table().contexts[index];
}

bool CaaWndTimer::RegisterContext(int id, intptr_t context) {
  ContextTable& table = Table();
  const int index = FindContextIndex(id);
  if (index >= 0) {
    table.contexts[index] = context;
    return true;
  }
  // Freed slots are reused before the table grows: with ids {4097, 0, 4099} and count 3, a new id
  // takes slot 1 and count stays 3.
  for (int i = 0; i < table.count; ++i) {
    if (table.ids[i] == 0) {
      table.ids[i] = id;
      table.contexts[i] = context;
      return true;
    }
  }
  if (table.count >= kContextCapacity) return false;
  table.ids[table.count] = id;
  table.contexts[table.count] = context;
  ++table.count;
  return true;
}

int CaaWndTimer::FindContextIndex(int id) {
  // Freed slots hold 0, so a search for it would match one of them.
  if (id == 0) return -1;
  const ContextTable& table = Table();
  for (int i = 0; i < table.count; ++i)
    if (table.ids[i] == id) return i;
  return -1;
}

void CaaWndTimer::UnregisterContext(int id) {
  const int index = FindContextIndex(id);
  if (index < 0) return;
  // The slot is cleared but count is not lowered, so the entries behind it keep their index.
  Table().ids[index] = 0;
  Table().contexts[index] = 0;
}

int CaaWndTimer::ContextsInUse() {
  int used = 0;
  for (int i = 0; i < Table().count; ++i) used += Table().ids[i] != 0;
  return used;
}

int CaaWndTimer::ContextCount() { return Table().count; }
