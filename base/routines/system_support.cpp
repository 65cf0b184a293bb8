/*
 * Answers system questions with fixed version numbers, passes cursor and idle requests on to the
 * installed services, and watches for low memory. The memory check tries allocations at most once
 * in ten seconds and keeps the last level, which decides whether a warning is due.
 */
#include "base/routines/system_support.h"

#include <string>

#include "base/app/ui_services.h"
#include "base/routines/global_memory.h"
#include "base/routines/modules.h"
#include "base/routines/timing.h"
#include "base/routines/window_services.h"

int AaModernSystem = 1;
AaMemoryCheck gAaMemoryCheck;

namespace {
constexpr unsigned kSystemMajor = 10, kSystemMinor = 0, kSystemServicePack = 0;

bool HeapProbe(uint32_t bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return false;
  GlobalFree(block);
  return true;
}

AaMemoryCheck::ProbeFunction g_probe = HeapProbe;

// Shows its message on every call; the level tests in Check keep it from repeating.
void WarnOnce(unsigned id, const char16_t* fallback) {
  std::u16string text;
  if (!AaFindStringRes(nullptr, id, &text)) text = fallback;
  CxxUi().DoMessageBox(text, u"", MB_OK | MB_ICONEXCLAMATION, id);
}
}  // namespace

// The first differing part decides: 6.1 passes on the major number alone, while 10.0 with service
// pack 1 fails.
bool AaVerifyOsVersion(unsigned major, unsigned minor, unsigned servicePack) {
  if (kSystemMajor != major) return kSystemMajor > major;
  if (kSystemMinor != minor) return kSystemMinor > minor;
  return kSystemServicePack >= servicePack;
}

bool AaDetectOsVersion() {
  AaModernSystem = AaVerifyOsVersion(6, 0, 0) ? 1 : 0;
  return true;
}

void AaClipCursor(const RECT* rect) {
  AaWindows().ClipCursor(rect);
}

void AaClipCursorToWindow(HWND window) {
  RECT r;
  if (window && AaWindows().GetClientScreenRect(window, &r)) AaWindows().ClipCursor(&r);
}

void AaKickIdle() {
  CxxUi().KickIdle();
}

// The count restarts without ending cursors still shown, so End must come before another Begin on
// the same record.
void AaWaitCursor::Begin(int quietFlag) {
  startTime = AaGetTime();
  quiet = quietFlag;
  shown = 0;
  if (quiet == 0) {
    shown = 1;
    CxxUi().BeginWaitCursor();
  }
}

void AaWaitCursor::End() {
  for (; shown > 0; --shown) CxxUi().EndWaitCursor();
}

void AaWaitCursor::Restore() {
  ++shown;
  CxxUi().BeginWaitCursor();
}

AaMemoryCheck::AaMemoryCheck()
    : lastTick(0), lowProbeBytes(524288), veryLowProbeBytes(262144), level(0) {}

void AaMemoryCheck::SetProbeForTesting(ProbeFunction probe) {
  g_probe = probe ? probe : HeapProbe;
}

int AaMemoryCheck::Probe() {
  // The smaller block goes first, because its refusal is the graver result.
  if (!g_probe(veryLowProbeBytes)) return 2;
  if (!g_probe(lowProbeBytes)) return 1;
  return 0;
}

int AaMemoryCheck::Check() {
  const uint32_t now = AaGetTime();
  // The unsigned difference stays right when the tick counter wraps.
  if (AaTimeDiff(lastTick, now) < 10000) return level;
  lastTick = now;
  // The heap has no compaction to ask for; the second probe is what decides.
  const int found = Probe();
  if (found == 0) {
    // Going back to 0 lets a later shortage warn again.
    level = 0;
    return 0;
  }
  if (found == 1) {
    if (level < 1)
      WarnOnce(25109, u"Available memory is low. Save your work and close other applications.");
    level = 1;
    return 1;
  }
  // Only a rise warns; a fall from 2 to 1 lowers the level silently.
  if (level < 2)
    WarnOnce(25110, u"Available memory is very low. Save your work and close other applications.");
  level = 2;
  return 2;
}
