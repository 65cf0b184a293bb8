#pragma once
// Window-less timers of the link (keep-alive, watchdog). Their callbacks run on the thread
// that calls RunDue: the application calls it from its user-interface loop every few
// milliseconds; tests call it after moving an injected clock. Safe to set and kill from
// any thread.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

using CmbClock = uint32_t (*)();

class CmbTimers {
 public:
  static CmbTimers& Instance();

  // Null restores timeGetTime.
  void SetClock(CmbClock clock);
  uint32_t Now();

  // A repeating timer; answers its id (never 0).
  uint32_t SetTimer(uint32_t periodMs, std::function<void()> callback);
  void KillTimer(uint32_t id);
  bool IsActive(uint32_t id);
  // Runs each due timer once; answers how many ran.
  int RunDue();

 private:
  struct Timer {
    uint32_t period;
    uint32_t start;
    std::function<void()> callback;
  };
  std::mutex lock_;
  std::map<uint32_t, Timer> timers_;
  uint32_t nextId_ = 1;
  CmbClock clock_ = nullptr;
};
