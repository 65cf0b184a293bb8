/*
 * Keeps repeating timers in a map keyed by id and picks the due ones by tick arithmetic. The lock
 * covers the map, the next id and the clock pointer. RunDue copies due callbacks out and calls
 * them unlocked, so a callback may set or kill timers itself.
 */
#include "link/link_timers.h"

#include <vector>

#include "platform/mmtime.h"

CmbTimers& CmbTimers::Instance() {
  static CmbTimers* timers = new CmbTimers;  // lives until the program ends
  return *timers;
}

void CmbTimers::SetClock(CmbClock clock) {
  std::lock_guard guard(lock_);
  clock_ = clock;
}

uint32_t CmbTimers::Now() {
  CmbClock clock;
  {
    std::lock_guard guard(lock_);
    clock = clock_;
  }
  return clock ? clock() : timeGetTime();
}

uint32_t CmbTimers::SetTimer(uint32_t periodMs, std::function<void()> callback) {
  // Now takes the same non-recursive lock, so it is called before the guard.
  uint32_t now = Now();
  std::lock_guard guard(lock_);
  uint32_t id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  timers_[id] = Timer{periodMs ? periodMs : 1, now, std::move(callback)};
  return id;
}

void CmbTimers::KillTimer(uint32_t id) {
  std::lock_guard guard(lock_);
  timers_.erase(id);
}

bool CmbTimers::IsActive(uint32_t id) {
  std::lock_guard guard(lock_);
  return timers_.count(id) != 0;
}

int CmbTimers::RunDue() {
  uint32_t now = Now();
  std::vector<std::pair<uint32_t, std::function<void()>>> due;
  {
    std::lock_guard guard(lock_);
    for (auto& [id, t] : timers_) {
      // Unsigned difference: wrap-safe over the 32-bit tick.
      if (now - t.start >= t.period) {
        // Advances by whole periods: with period 100, start 0 and now 350, start becomes 300, so
        // missed ticks merge into one run and the phase holds.
        t.start += t.period * ((now - t.start) / t.period);
        due.emplace_back(id, t.callback);
      }
    }
  }
  int ran = 0;
  for (auto& [id, callback] : due) {
    // A callback that ran before may have killed this timer.
    if (!IsActive(id)) continue;
    callback();
    ++ran;
  }
  return ran;
}
