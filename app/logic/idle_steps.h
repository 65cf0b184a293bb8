#pragma once
// The three ways idle processing reaches the documents: a message examined by the loop
// (more than 99 ms after the last template idle), the loop's own idle passes (every pass
// during a run, else once 1000 ms have passed) and the frame timer or a menu/modal loop
// (always). Plain logic over the millisecond tick, so a test can drive it with its clock.
#include <cstdint>
#include <functional>

class CWrenIdleSteps {
 public:
  struct Hooks {
    std::function<void()> poll;           // the interface global's poll hook
    std::function<void()> idleTemplates;  // every document's idle step
    std::function<void()> releaseFinished;  // the sound device's housekeeping
    std::function<void()> memoryCheck;      // the idle memory check and the board's hook
  };

  explicit CWrenIdleSteps(Hooks hooks);

  // Stamps the last template-idle time and steps every document.
  void IdleTemplates();
  // For every message the loop examines.
  void IsIdleMessage();
  // An idle pass (`count` from 0, reset by every message); answers whether to keep idling.
  bool OnIdle(int32_t count, bool runActive, bool mainWindow, bool frameTimerRunning);
  // Whether the more that OnIdle asked for is only the run's: then the run's pace timer takes
  // the next steps on the clock's milliseconds instead of the loop spinning, since no step
  // falls due sooner.
  static bool PacedByTheClock(int32_t count, bool runActive, bool mainWindow,
                              bool frameTimerRunning);
  // A tick of the run's pace timer: what an idle pass past the first does, while the run's
  // more is still the only one; answers whether the pace goes on.
  bool OnRunPace(bool runActive, bool mainWindow, bool frameTimerRunning);
  // The frame timer and WM_ENTERIDLE-like loops.
  void OnFrameTimer();
  void OnEnterIdle();
  // A document stepped on its own (it stamps the time too).
  void StampTemplateIdle();

  uint32_t GetLastIdle() const { return m_lastIdle; }
  uint32_t GetLastTemplateIdle() const { return m_lastTemplateIdle; }

 private:
  void Poll();

  Hooks m_hooks;
  uint32_t m_lastIdle;
  uint32_t m_lastTemplateIdle;
};
