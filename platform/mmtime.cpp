/*
 * Hands out millisecond ticks from an atomically swappable function, or from the steady clock
 * while none is set.
 */
#include "platform/mmtime.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<PlatTickSource> g_source{nullptr};

uint32_t SteadyTick() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
}  // namespace

uint32_t timeGetTime() {
  // Loaded once, so a concurrent reset to null cannot fall between the test and the call.
  PlatTickSource source = g_source.load(std::memory_order_acquire);
  return source ? source() : SteadyTick();
}

void PlatSetTickSource(PlatTickSource source) { g_source.store(source, std::memory_order_release); }
