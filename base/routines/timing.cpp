/*
 * Reads millisecond ticks and does modular arithmetic on them. The timer period is only a recorded
 * number here: AaBeginTimerPeriod clamps and stores it, and AaGetTime does not consult it.
 */
#include "base/routines/timing.h"

#include <cstdint>

#include "platform/mmtime.h"

namespace {
unsigned g_wantedPeriod = 1;
unsigned g_periodInForce = 0;

bool DefaultRange(unsigned* minimum, unsigned* maximum) {
  *minimum = 1;
  *maximum = 1000000;
  return true;
}

AaTimerRangeSource g_rangeSource = DefaultRange;
}  // namespace

void AaSetTimerRangeSource(AaTimerRangeSource source) {
  g_rangeSource = source ? source : DefaultRange;
}

// Takes effect at the next AaBeginTimerPeriod, not on a period in force.
void AaSetTimerResolution(unsigned ms) {
  g_wantedPeriod = ms;
}

bool AaBeginTimerPeriod() {
  // Ended first, so a failing range source leaves 0 in force.
  AaEndTimerPeriod();
  unsigned minimum = 0, maximum = 0;
  if (!g_rangeSource(&minimum, &maximum)) return false;
  unsigned period = g_wantedPeriod;
  if (period < minimum) period = minimum;
  if (period > maximum) period = maximum;
  g_periodInForce = period;
  return true;
}

void AaEndTimerPeriod() {
  g_periodInForce = 0;
}

unsigned AaGetTimerPeriod() {
  return g_periodInForce;
}

unsigned AaGetTime() {
  return timeGetTime();
}

// Unsigned wrap keeps this right: from 0xFFFFFFF0 to 0x10 gives 32.
unsigned AaTimeDiff(unsigned a, unsigned b) {
  return b - a;
}

double AaTimeDiffSeconds(unsigned a, unsigned b) {
  return AaTimeDiff(a, b) / 1000.0;
}

int AaTimeDiffSigned(unsigned a, unsigned b) {
  return static_cast<int32_t>(b - a);
}

unsigned AaTimeAdd(unsigned tick, int ms) {
  return tick + static_cast<unsigned>(ms);
}

unsigned AaWaitMs(unsigned n) {
  const unsigned start = AaGetTime();
  for (;;) {
    const unsigned elapsed = AaTimeDiff(start, AaGetTime());
    // Strictly more, since n tick changes may span slightly less than n milliseconds.
    if (elapsed > n) return elapsed;
  }
}
