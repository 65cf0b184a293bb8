#pragma once
// Millisecond ticks of the multimedia timer and the wrap-safe arithmetic on them.

void AaSetTimerResolution(unsigned ms);
// Ends a period in force, then begins the wanted period clamped to the timer's range.
bool AaBeginTimerPeriod();
void AaEndTimerPeriod();
unsigned AaGetTimerPeriod();

// The timer's range of periods. The steady clock has no coarser grain to ask for, so the
// default source reports 1 ms to 1000000 ms; tests install another.
using AaTimerRangeSource = bool (*)(unsigned* minimum, unsigned* maximum);
void AaSetTimerRangeSource(AaTimerRangeSource source);

unsigned AaGetTime();
unsigned AaTimeDiff(unsigned a, unsigned b);
double AaTimeDiffSeconds(unsigned a, unsigned b);
int AaTimeDiffSigned(unsigned a, unsigned b);
unsigned AaTimeAdd(unsigned tick, int ms);
// Busy-waits until more than n ms have passed; the elapsed milliseconds.
unsigned AaWaitMs(unsigned n);
