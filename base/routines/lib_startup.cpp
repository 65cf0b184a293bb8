/*
 * Starts the timer period, the memory reserve, an optional comms module and the poll timer in that
 * order, and stops them in reverse. The comms calls go through a copied table whose entries may be
 * null, so the table has to be set before AaLibStartup for its init to run.
 */
#include "base/routines/lib_startup.h"

#include "base/app/poll_timer.h"
#include "base/routines/memory_reserve.h"
#include "base/routines/message_box.h"
#include "base/routines/timing.h"

namespace {
AaCommsServices g_comms;
bool g_started = false;
constexpr int kReserveBytes = 4096;
}  // namespace

void AaSetCommsServices(const AaCommsServices* services) {
  g_comms = services ? *services : AaCommsServices{};
}

bool AaCommsInstalled() { return g_comms.init != nullptr; }

bool AaLibStartup() {
  // Once started, further calls succeed without repeating any step.
  if (g_started) return true;
  if (!AaBeginTimerPeriod()) return false;
  if (!AaMemInit(kReserveBytes)) return false;
  if (g_comms.init && !g_comms.init()) return false;
  if (!AaPollTimerInit()) return false;
  g_started = true;
  return true;
}

void AaLibShutdown() {
  AaPollTimerTerm();
  if (g_comms.term) g_comms.term();
  AaMemTerm();
  AaEndTimerPeriod();
  AaSetMainWindow(nullptr);
}

bool AaLibStarted() {
  return g_started;
}

int AaSerialReceiveBufferSize() {
  return g_comms.receiveBufferSize ? g_comms.receiveBufferSize() : 0;
}

int AaSerialTransmitBufferSize() {
  // A USB link answers 0 without asking for the size; the receive size makes no such exception.
  if (g_comms.isUsb && g_comms.isUsb()) return 0;
  return g_comms.transmitBufferSize ? g_comms.transmitBufferSize() : 0;
}

void AaResetLibStartupForTesting() {
  g_started = false;
}
