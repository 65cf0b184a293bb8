#pragma once
// A window timer: either its ticks reach the window as timer events with the object's
// timer id, or they call a procedure that finds its context value through a small
// process-wide table keyed by the running id.
#include <wx/event.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>

class CaaWndTimer {
 public:
  static constexpr int kContextCapacity = 100;
  // Receives the running id; the context comes from LookupContext.
  using TimerProc = void (*)(int runningId);

  CaaWndTimer();
  CaaWndTimer(const CaaWndTimer&) = delete;
  CaaWndTimer& operator=(const CaaWndTimer&) = delete;
  // Stops the timer, so its table entry is freed with it.
  virtual ~CaaWndTimer();

  // False, with the timer stopped, when the context table has no room.
  virtual bool StartWithCallback(wxEvtHandler* window, uint32_t periodMs, TimerProc proc,
                                 intptr_t context);
  // Ticks reach `window` as wxEVT_TIMER with the timer id; answers the running id (0 on
  // failure).
  virtual int Start(wxEvtHandler* window, uint32_t periodMs);
  // Also frees the context entry: a stopped timer keeps no place in the table.
  virtual void Stop(wxEvtHandler* window = nullptr);

  int GetTimerId() const { return m_timerId; }
  void SetTimerId(int id) { m_timerId = id; }
  int GetRunningId() const { return m_runningId; }
  bool IsRunning() const { return m_runningId != 0; }

  static intptr_t LookupContext(int id);
  static bool RegisterContext(int id, intptr_t context);
  static int FindContextIndex(int id);
  static void UnregisterContext(int id);
  // Entries in use (ids not 0) and the high-water mark.
  static int ContextsInUse();
  static int ContextCount();

 private:
  class Ticker;

  int m_timerId = 1;
  int m_runningId = 0;
  int m_unused = 0;
  int m_callbackId = 0;
  std::unique_ptr<Ticker> m_ticker;
};
