#pragma once
// The execution state of one run of a module: the current sentence and its phase, the
// timing starts of conditions, timers and pulses, the cycle count, the open repeat
// block, the workspace of a called module, and the music sentence's sound player. One
// sentence can be run by several workspaces at once (a module called from several
// places), so everything a run changes lives here, never in the sentences.
#include <cstddef>
#include <cstdint>
#include <map>

#include "base/persist/object.h"

class CaaSoundPlayer;
class CscSystem;
class CsmBiCondition;
class CsmConditionBase;
class CsmLine;
class CsmLineOutputArray;
class CxxArchive;

// The run state of one held-equality test (test kind 20), kept per condition so that two
// such tests run by one workspace do not disturb each other.
struct CsmHeldEquality {
  bool lastEquality = false;
  bool changed = false;
  uint32_t changeTime = 0;
  bool waiting = false;
  bool fired = false;
};

class CsmWorkspace : public CxObject {
 public:
  // Calls nest one workspace per level; a chain of modules calling each other stops
  // getting nested workspaces here instead of exhausting memory.
  static constexpr int32_t kMaxNesting = 32;

  CsmWorkspace() = default;
  explicit CsmWorkspace(CscSystem* system) : m_system(system) {}
  CsmWorkspace(const CsmWorkspace&) = delete;
  CsmWorkspace& operator=(const CsmWorkspace&) = delete;
  ~CsmWorkspace() override;

  void Serialize(CxxArchive& archive) override;

  // Every field except system, sound player and nested workspace.
  void CopyFrom(const CsmWorkspace& other);
  // The nested workspace, made on first use; null once the nesting limit is reached.
  CsmWorkspace* GetNested();
  void DeleteNested();
  CsmWorkspace* PeekNested() const { return m_nested; }
  void ClearRepeat();
  void NextCycle();

  // The system's elapsed run time (0 without a system).
  uint32_t RunClock() const;

  CscSystem* GetSystem() const { return m_system; }
  void SetSystem(CscSystem* system) { m_system = system; }
  int32_t GetDepth() const { return m_depth; }

  uint32_t GetTimingStart() const { return m_timingStart; }
  void SetTimingStart(uint32_t ms) { m_timingStart = ms; }
  int32_t GetPhase() const { return m_phase; }
  void SetPhase(int32_t phase) { m_phase = phase; }
  uint32_t GetTimerStart() const { return m_timerStart; }
  void SetTimerStart(uint32_t ms) { m_timerStart = ms; }
  uint32_t GetPulseStart() const { return m_pulseStart; }
  void SetPulseStart(uint32_t ms) { m_pulseStart = ms; }
  uint32_t GetNextEdge() const { return m_nextEdge; }
  void SetNextEdge(uint32_t ms) { m_nextEdge = ms; }
  int32_t GetEdgeCount() const { return m_edgeCount; }
  void SetEdgeCount(int32_t count) { m_edgeCount = count; }
  CaaSoundPlayer* GetSoundPlayer() const { return m_soundPlayer; }
  // Takes ownership; a player held before is deleted.
  void SetSoundPlayer(CaaSoundPlayer* player);
  int32_t GetIndex() const { return m_currentIndex; }
  void SetIndex(int32_t index) { m_currentIndex = index; }
  int32_t GetCycle() const { return m_cycleCount; }
  void SetCycle(int32_t cycle) { m_cycleCount = cycle; }
  CsmBiCondition* GetRepeatCondition() const { return m_repeatCondition; }
  void SetRepeatCondition(CsmBiCondition* condition) { m_repeatCondition = condition; }
  uint32_t GetRepeatTimingStart() const { return m_repeatTimingStart; }
  void SetRepeatTimingStart(uint32_t ms) { m_repeatTimingStart = ms; }
  int32_t GetRepeatStart() const { return m_repeatStart; }
  void SetRepeatStart(int32_t index) { m_repeatStart = index; }
  int32_t GetRepeatEnd() const { return m_repeatEnd; }
  void SetRepeatEnd(int32_t index) { m_repeatEnd = index; }
  int32_t GetRepeatCounter() const { return m_repeatCounter; }
  void SetRepeatCounter(int32_t counter) { m_repeatCounter = counter; }

  CsmLine* GetCurrentLine() const { return m_currentLine; }
  CsmBiCondition* GetCurrentStartPair() const { return m_currentStartPair; }
  CsmBiCondition* GetCurrentEndPair() const { return m_currentEndPair; }
  CsmLineOutputArray* GetCurrentOutputs() const { return m_currentOutputs; }
  void SetCurrent(CsmLine* line, CsmBiCondition* startPair, CsmBiCondition* endPair,
                  CsmLineOutputArray* outputs) {
    m_currentLine = line;
    m_currentStartPair = startPair;
    m_currentEndPair = endPair;
    m_currentOutputs = outputs;
  }

  // The held-equality state of one condition, made on first use.
  CsmHeldEquality& HeldEquality(const CsmConditionBase* condition) {
    return m_heldEquality[condition];
  }
  size_t HeldEqualityCount() const { return m_heldEquality.size(); }

 private:
  CscSystem* m_system = nullptr;
  uint32_t m_timingStart = 0;
  int32_t m_phase = 0;
  uint32_t m_timerStart = 0;
  uint32_t m_pulseStart = 0;
  uint32_t m_nextEdge = 0;
  int32_t m_edgeCount = 0;
  CaaSoundPlayer* m_soundPlayer = nullptr;
  int32_t m_currentIndex = -1;
  int32_t m_cycleCount = 0;
  CsmBiCondition* m_repeatCondition = nullptr;
  uint32_t m_repeatTimingStart = 0;
  int32_t m_repeatStart = -1;
  int32_t m_repeatEnd = -1;
  int32_t m_repeatCounter = 0;
  CsmWorkspace* m_nested = nullptr;
  CsmLine* m_currentLine = nullptr;
  CsmBiCondition* m_currentStartPair = nullptr;
  CsmBiCondition* m_currentEndPair = nullptr;
  CsmLineOutputArray* m_currentOutputs = nullptr;
  std::map<const CsmConditionBase*, CsmHeldEquality> m_heldEquality;
  int32_t m_depth = 0;
};
