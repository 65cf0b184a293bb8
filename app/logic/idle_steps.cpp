#include "app/logic/idle_steps.h"

#include "base/routines/timing.h"
#include "platform/mmtime.h"

CWrenIdleSteps::CWrenIdleSteps(Hooks hooks)
    : m_hooks(std::move(hooks)), m_lastIdle(timeGetTime()), m_lastTemplateIdle(m_lastIdle) {}

void CWrenIdleSteps::Poll() {
  if (m_hooks.poll) m_hooks.poll();
}

void CWrenIdleSteps::StampTemplateIdle() { m_lastTemplateIdle = timeGetTime(); }

void CWrenIdleSteps::IdleTemplates() {
  StampTemplateIdle();
  if (m_hooks.idleTemplates) m_hooks.idleTemplates();
}

void CWrenIdleSteps::IsIdleMessage() {
  Poll();
  // Wrap-around safe: the difference of two 32-bit ticks.
  if (static_cast<uint32_t>(timeGetTime() - m_lastTemplateIdle) > 99) IdleTemplates();
}

bool CWrenIdleSteps::OnIdle(int32_t count, bool runActive, bool mainWindow,
                            bool frameTimerRunning) {
  m_lastIdle = timeGetTime();
  // The framework wants one more pass after the first (its own interface updates).
  const bool baseMore = count < 1;
  if (!baseMore && m_hooks.memoryCheck) m_hooks.memoryCheck();
  if (count <= 0) {
    Poll();
    if (m_hooks.releaseFinished) m_hooks.releaseFinished();
  } else if (runActive) {
    Poll();
    IdleTemplates();
  } else if (AaTimeDiff(m_lastTemplateIdle, AaGetTime()) >= 1000) {
    Poll();
    IdleTemplates();
  }
  if (mainWindow && !frameTimerRunning) return true;
  if (runActive) return true;
  return baseMore;
}

bool CWrenIdleSteps::PacedByTheClock(int32_t count, bool runActive, bool mainWindow,
                                     bool frameTimerRunning) {
  return runActive && count >= 1 && !(mainWindow && !frameTimerRunning);
}

bool CWrenIdleSteps::OnRunPace(bool runActive, bool mainWindow, bool frameTimerRunning) {
  // Every pass past the first does the same, so the tick stands for any of them.
  if (!PacedByTheClock(1, runActive, mainWindow, frameTimerRunning)) return false;
  OnIdle(1, runActive, mainWindow, frameTimerRunning);
  return true;
}

void CWrenIdleSteps::OnFrameTimer() {
  Poll();
  IdleTemplates();
}

void CWrenIdleSteps::OnEnterIdle() {
  Poll();
  IdleTemplates();
}
