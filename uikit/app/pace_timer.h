#pragma once
// A repeating timer on the main loop whose ticks call back without waking the framework's
// idle processing: a wxTimer wakes it after every tick, and at a millisecond's period that
// pass over every window and its interface updates costs far more than the tick's own work.
// The ticks come below input and painting, and not while the loop yields, as idle passes.
#include <cstdint>
#include <functional>

class CaaPaceTimer {
 public:
  // Answers whether to keep ticking.
  using Tick = std::function<bool()>;

  explicit CaaPaceTimer(Tick tick);
  CaaPaceTimer(const CaaPaceTimer&) = delete;
  CaaPaceTimer& operator=(const CaaPaceTimer&) = delete;
  ~CaaPaceTimer();

  // Ticks every `periodMs` from now on; a running timer keeps its period.
  void Start(uint32_t periodMs);
  void Stop();
  bool IsRunning() const { return m_source != 0; }

 private:
  static int OnTick(void* self);

  Tick m_tick;
  unsigned m_source = 0;
};
