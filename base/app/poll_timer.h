#pragma once
// The process-wide poll timer: one callback, ticking on the user-interface thread through
// the window-less timer of the UI services.
#include <cstdint>

using AaPollCallback = void (*)();

inline constexpr uint32_t kAaPollDefaultMs = 5;

// Forgets the callback and any running timer; true.
bool AaPollTimerInit();
// Stops a running timer.
void AaPollTimerTerm();
// The one callback; null clears it. The last one registered wins.
void AaPollTimerSetCallback(AaPollCallback callback);
AaPollCallback AaPollTimerGetCallback();
// Stops a running timer, then starts one with the interval (0: the default of 5 ms);
// true when the timer was created.
bool AaPollTimerStart(uint32_t intervalMs);
void AaPollTimerStop();
bool AaPollTimerIsRunning();
