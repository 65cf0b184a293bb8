/*
 * Runs one process-wide callback from the UI services' timer. The timer is given Tick rather than
 * the callback itself, so the callback can be replaced or cleared while the timer runs.
 */
#include "base/app/poll_timer.h"

#include "base/app/ui_services.h"

namespace {

AaPollCallback gCallback = nullptr;
bool gRunning = false;

void Tick() {
  if (gCallback) gCallback();
}

}  // namespace

bool AaPollTimerInit() {
  gCallback = nullptr;
  gRunning = false;
  return true;
}

void AaPollTimerTerm() {
  AaPollTimerStop();
}

void AaPollTimerSetCallback(AaPollCallback callback) {
  gCallback = callback;
}

AaPollCallback AaPollTimerGetCallback() {
  return gCallback;
}

bool AaPollTimerStart(uint32_t intervalMs) {
  AaPollTimerStop();
  // A refused start leaves the flag false, so a later stop does nothing.
  gRunning = CxxUi().StartPollTimer(intervalMs ? intervalMs : kAaPollDefaultMs, Tick);
  return gRunning;
}

void AaPollTimerStop() {
  if (!gRunning) return;
  CxxUi().StopPollTimer();
  gRunning = false;
}

bool AaPollTimerIsRunning() {
  return gRunning;
}
