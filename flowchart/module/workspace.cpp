/*
 * Keeps, copies, saves and restores the state of one module run. A workspace owns its nested
 * workspace and its sound player and frees both, while the sentence, condition and output pointers
 * it holds are only borrowed. Nested workspaces form a chain that GetNested extends on demand,
 * each one level deeper than its parent. Serialize walks the same chain through the archive, then
 * rebuilds what is not stored: the depths, the borrowed pointers and the held-equality states.
 */
#include "flowchart/module/workspace.h"

#include "base/persist/archive.h"
#include "base/persist/class_registry.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/media_services.h"
#include "scene/services/system_services.h"

namespace {
// Nested workspaces being read right now; a file with a deeper chain is damaged.
thread_local int32_t g_readDepth = 0;

// The destructor lowers the count even when a read leaves by an exception; otherwise the thread's
// later reads would start too deep.
struct ReadDepthGuard {
  ReadDepthGuard() { ++g_readDepth; }
  ~ReadDepthGuard() { --g_readDepth; }
};
}  // namespace

CsmWorkspace::~CsmWorkspace() {
  delete m_nested;
  SetSoundPlayer(nullptr);
}

void CsmWorkspace::SetSoundPlayer(CaaSoundPlayer* player) {
  // Setting the player already held must not delete it, or the pointer stored next would dangle.
  if (m_soundPlayer && m_soundPlayer != player) CsoMedia().DeletePlayer(m_soundPlayer);
  m_soundPlayer = player;
}

uint32_t CsmWorkspace::RunClock() const {
  return m_system ? CsoSystem().GetRunClock(m_system) : 0;
}

// Pointers are copied as they are, so both workspaces then refer to the same sentence and
// conditions. The depth stays too, since it belongs to this workspace's own chain.
void CsmWorkspace::CopyFrom(const CsmWorkspace& other) {
  if (this == &other) return;
  m_timingStart = other.m_timingStart;
  m_phase = other.m_phase;
  m_timerStart = other.m_timerStart;
  m_pulseStart = other.m_pulseStart;
  m_nextEdge = other.m_nextEdge;
  m_edgeCount = other.m_edgeCount;
  m_currentIndex = other.m_currentIndex;
  m_cycleCount = other.m_cycleCount;
  m_repeatCondition = other.m_repeatCondition;
  m_repeatTimingStart = other.m_repeatTimingStart;
  m_repeatStart = other.m_repeatStart;
  m_repeatEnd = other.m_repeatEnd;
  m_repeatCounter = other.m_repeatCounter;
  m_currentLine = other.m_currentLine;
  m_currentStartPair = other.m_currentStartPair;
  m_currentEndPair = other.m_currentEndPair;
  m_currentOutputs = other.m_currentOutputs;
  m_heldEquality = other.m_heldEquality;
}

CsmWorkspace* CsmWorkspace::GetNested() {
  if (!m_nested) {
    // The outermost workspace has depth 0, so one at depth 31 gets null (31 + 1 >= 32) and callers
    // must test for it.
    if (m_depth + 1 >= kMaxNesting) return nullptr;
    m_nested = new CsmWorkspace(m_system);
    m_nested->m_depth = m_depth + 1;
  }
  return m_nested;
}

void CsmWorkspace::DeleteNested() {
  delete m_nested;
  m_nested = nullptr;
}

void CsmWorkspace::ClearRepeat() {
  m_repeatStart = -1;
  m_repeatEnd = -1;
  m_repeatCounter = 0;
}

void CsmWorkspace::NextCycle() {
  // Wraps 2147483646 to 0; the 64-bit sum keeps the addition from overflowing.
  m_cycleCount = static_cast<int32_t>((static_cast<int64_t>(m_cycleCount) + 1) % 2147483647);
}

void CsmWorkspace::Serialize(CxxArchive& archive) {
  const uint32_t schema = CsoArchiveSchema(archive);
  if (archive.IsStoring()) {
    CsoPutU32(archive, m_timingStart);
    CsoPutU16(archive, static_cast<uint16_t>(m_phase));
    CsoPutU32(archive, m_timerStart);
    CsoPutU32(archive, m_pulseStart);
    CsoPutU32(archive, m_nextEdge);
    CsoPutI32(archive, m_edgeCount);
    CsoPutI32(archive, m_currentIndex);
    CsoPutI32(archive, m_cycleCount);
    CsoPutI32(archive, m_repeatStart);
    CsoPutI32(archive, m_repeatEnd);
    CsoPutI32(archive, m_repeatCounter);
    CsoWriteSystem(archive, m_system);
    CsoWriteObject(archive, m_nested);
    // Written last, after the nested workspace, and read back from the same place.
    CsoPutU32(archive, m_repeatTimingStart);
    return;
  }
  m_timingStart = CsoGetU32(archive);
  m_phase = CsoGetU16(archive);
  m_timerStart = CsoGetU32(archive);
  m_pulseStart = CsoGetU32(archive);
  m_nextEdge = CsoGetU32(archive);
  m_edgeCount = CsoGetI32(archive);
  m_currentIndex = CsoGetI32(archive);
  m_cycleCount = CsoGetI32(archive);
  if (schema >= 108) {
    m_repeatStart = CsoGetI32(archive);
    m_repeatEnd = CsoGetI32(archive);
    m_repeatCounter = CsoGetI32(archive);
  }
  m_system = CsoReadSystem(archive);
  DeleteNested();
  {
    ReadDepthGuard guard;
    if (g_readDepth >= kMaxNesting) archive.Fail(kArchiveBadClass);
    // A nested workspace whose read fails is freed by the archive itself.
    m_nested = CsoReadObject<CsmWorkspace>(archive);
  }
  // Depths are not stored, so they are renumbered from this workspace down; otherwise GetNested
  // would count from the wrong level.
  for (CsmWorkspace* w = this; w->m_nested; w = w->m_nested) w->m_nested->m_depth = w->m_depth + 1;
  if (schema >= 117) {
    m_repeatTimingStart = CsoGetU32(archive);
  } else {
    m_repeatTimingStart = 0;
  }
  // Older data has no repeat block, so none is left open from before the load.
  if (schema < 108) {
    m_repeatCounter = 0;
    m_repeatStart = -1;
    m_repeatEnd = -1;
  }
  // These point at or are keyed by objects in memory, which the archive does not carry for a
  // workspace.
  m_repeatCondition = nullptr;
  SetCurrent(nullptr, nullptr, nullptr, nullptr);
  m_heldEquality.clear();
}
