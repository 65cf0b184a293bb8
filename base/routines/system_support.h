#pragma once
// Operating-system version, cursor clipping, the idle kick, the wait cursor and the memory
// check.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

// 1 on a system of version 6.0 or later; read by the scene drawing layer.
extern int AaModernSystem;

// The system counts as version 10.0, service pack 0, and is compared as a version number
// (major first, then minor, then service pack).
bool AaVerifyOsVersion(unsigned major, unsigned minor, unsigned servicePack);
bool AaDetectOsVersion();

void AaClipCursor(const RECT* rect);
void AaClipCursorToWindow(HWND window);
void AaKickIdle();

inline int AaReturnZero(intptr_t) {
  return 0;
}

struct AaWaitCursor {
  int shown = 0;
  uint32_t startTime = 0;
  int quiet = 0;

  void Begin(int quietFlag);
  // Ends every wait cursor this record showed; a second End does nothing.
  void End();
  void Restore();
};

struct AaMemoryCheck {
  uint32_t lastTick;
  uint32_t lowProbeBytes;
  uint32_t veryLowProbeBytes;
  int level;

  AaMemoryCheck();
  int Check();
  int Probe();

  // How a probe block is tried; tests install one that refuses sizes.
  using ProbeFunction = bool (*)(uint32_t bytes);
  static void SetProbeForTesting(ProbeFunction probe);
};

extern AaMemoryCheck gAaMemoryCheck;
