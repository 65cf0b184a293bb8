// The run behaviour and the reference answers of the instruction kinds.
#include <algorithm>

#include "flowchart/module/module.h"
#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_random.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/results_variables.h"
#include "scene/devices/timers_counters_memories.h"
#include "scene/objects/object_links.h"
#include "scene/services/media_services.h"
#include "scene/values/value_texts.h"

namespace {

// Null means that no filter is installed and the setter accepts any device as its source. The
// setting is shared by all setter instructions.
CsmObjectFilter g_setterSourceFilter = nullptr;

bool InStart(const CsoObject* o, const CsmLine& line) {
  return line.StartCondition().Uses(o);
}
bool InEnd(const CsoObject* o, const CsmLine& line) {
  return line.EndCondition().Uses(o);
}
bool InStartOrEnd(const CsoObject* o, const CsmLine& line) {
  return InStart(o, line) || InEnd(o, line);
}
// Passes 1 for the line's own start and end conditions; CsmLineWatchPart passes 0 for the
// condition it watches itself.
void CollectBoth(CsmModule* module, const CsmLine& line) {
  line.StartCondition().CollectLinks(module, 1);
  line.EndCondition().CollectLinks(module, 1);
}
// Gives null both for an empty operand and for a device of another class, so the run methods below
// need one test to skip either case.
template <class T>
T* DeviceAs(const CsmLineValue& operand) {
  return dynamic_cast<T*>(operand.GetDevice());
}
// Object type codes accepted as value objects when a logger source or a reset target is attached.
bool IsValueType(int32_t type) {
  return type == 6 || type == 7 || type == 8 || type == 13 || type == 20 || type == 31;
}
// The null test comes first so that an empty pointer does not match a null object. The result
// tells the caller whether a reference was really dropped, which the setter uses to change its
// value mode.
bool ForgetDevice(CsdDevice*& pointer, const CsoObject* object) {
  if (!object || pointer != object) return false;
  pointer = nullptr;
  return true;
}

}  // namespace

// Returns the filter that was in place, so a caller can install its own for a while and put the
// former one back.
CsmObjectFilter CsmSetSetterSourceFilter(CsmObjectFilter filter) {
  CsmObjectFilter previous = g_setterSourceFilter;
  g_setterSourceFilter = filter;
  return previous;
}

bool CsmSetterSourceFilterInstalled() { return g_setterSourceFilter != nullptr; }

// CsmLineBase: the phase machine.

void CsmLineBase::RunStart(CsmWorkspace& w) {
  w.SetPhase(0);
}
void CsmLineBase::RunStop(CsmWorkspace& w) {
  w.SetPhase(0);
}
// Timing of the start pair begins on arrival at the line, so a timed start condition measures from
// here and not from the first evaluation.
void CsmLineBase::Enter(CsmWorkspace& w) {
  w.SetPhase(0);
  if (CsmBiCondition* start = w.GetCurrentStartPair()) start->StartTimingBoth(w);
}
void CsmLineBase::Leave(CsmWorkspace& w) {
  w.SetPhase(0);
}
void CsmLineBase::Begin(CsmWorkspace& w) {
  w.SetPhase(1);
}
// The end pair's timing begins when the instruction starts running, so time spent waiting in phase
// 1 does not count towards a timed end condition.
void CsmLineBase::Start(CsmWorkspace& w) {
  w.SetPhase(2);
  if (CsmBiCondition* end = w.GetCurrentEndPair()) end->StartTimingBoth(w);
}
void CsmLineBase::End(CsmWorkspace& w) {
  w.SetPhase(3);
}

// Answers true once the line has ended. The end condition is tested before Step, so the call that
// ends the line does no further Step. A call that starts the line still answers false, which
// leaves the first end test to the next call even if that condition already holds.
bool CsmLineBase::Ready(CsmWorkspace& w) {
  if (w.GetPhase() == 2) {
    CsmBiCondition* end = w.GetCurrentEndPair();
    if (end && end->Evaluate(w)) {
      End(w);
      return true;
    }
    Step(w);
    return false;
  }
  // Covers phase 3 as well as 0, so an ended line that is asked again begins afresh.
  if (w.GetPhase() != 1) Begin(w);
  CsmBiCondition* start = w.GetCurrentStartPair();
  if (start && start->Evaluate(w)) Start(w);
  return false;
}

namespace {
// Begin unless waiting already, then Start when the start condition holds; answers
// whether it started.
bool BeginAndTryStart(CsmLineBase& part, CsmWorkspace& w) {
  // Begin resets per-run state in the overrides, so it must not run again while the line is still
  // waiting in phase 1.
  if (w.GetPhase() != 1) part.Begin(w);
  CsmBiCondition* start = w.GetCurrentStartPair();
  if (start && start->Evaluate(w)) {
    part.Start(w);
    return true;
  }
  return false;
}
}  // namespace

// Kinds that refer through their two conditions only

bool CsmLineStartEndPart::UsesInLine(const CsoObject* o, const CsmLine& line) const {
  return InStartOrEnd(o, line);
}
bool CsmLineStartEndPart::RefersToInLine(const CsoObject* o, const CsmLine& line) const {
  return InStartOrEnd(o, line);
}
void CsmLineStartEndPart::CollectLinks(CsmModule* module, const CsmLine& line) const {
  CollectBoth(module, line);
}

// Kinds with one operand

bool CsmLineOperandPart::UsesInLine(const CsoObject* o, const CsmLine& line) const {
  return InStartOrEnd(o, line) || m_operand.UsesDevice(o);
}

// Kinds that watch a condition of their own

void CsmLineWatchPart::RemoveObject(const CsoObject* object) {
  m_operand.RemoveObject(object);
  m_condition.RemoveObject(object);
}
// Both remaps run before the results are combined; a direct || would skip the condition whenever
// the operand had changed.
bool CsmLineWatchPart::RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) {
  const bool a = m_operand.RemapObjects(o, n);
  const bool b = m_condition.ReplaceObject(o, n);
  return a || b;
}
// The operand is offered the object first, and the condition gets it only if the operand refuses.
bool CsmLineWatchPart::AttachObject(CsoObject* object) {
  return m_operand.AttachObject(object) || m_condition.AttachObject(object);
}
bool CsmLineWatchPart::RefersToInRole(const CsoObject* o, int32_t role, bool s, bool e,
                                      bool) const {
  return s || e || m_condition.RefersTo(o, role);
}
bool CsmLineWatchPart::Holds(const CsoObject* o) const {
  return m_operand.Holds(o) || m_condition.Uses(o);
}
bool CsmLineWatchPart::UsesInLine(const CsoObject* o, const CsmLine& line) const {
  return CsmLineOperandPart::UsesInLine(o, line) || m_condition.Uses(o);
}
bool CsmLineWatchPart::ControlsWith(const CsoObject* o, bool s, bool e, bool) const {
  return s || e || m_condition.Uses(o);
}
void CsmLineWatchPart::CollectLinks(CsmModule* module, const CsmLine& line) const {
  m_operand.CollectLinks(module, line);
  m_condition.CollectLinks(module, 0);
}

// Kinds with a target of their own

bool CsmLineTargetPart::RefersToInRole(const CsoObject* o, int32_t role, bool s, bool, bool) const {
  if (!o) return false;
  if (role == 1) return s || Target() == o;
  if (role == 2 || role == 3) return s;
  return false;
}
bool CsmLineTargetPart::Holds(const CsoObject* o) const {
  return o && Target() == o;
}
bool CsmLineTargetPart::UsesInLine(const CsoObject* o, const CsmLine& line) const {
  return InStart(o, line) || Holds(o);
}
// Narrower than UsesInLine: the target itself is not counted here, only the start condition.
bool CsmLineTargetPart::RefersToInLine(const CsoObject* o, const CsmLine& line) const {
  return InStart(o, line);
}

// Null

bool CsmLineNull::Ready(CsmWorkspace& w) {
  w.SetPhase(3);
  return true;
}

// Switch

void CsmLineSwitch::Start(CsmWorkspace& w) {
  // The base call comes first, so the phase and the end timing are set before the outputs are
  // switched.
  CsmLineBase::Start(w);
  if (CsmLineOutputArray* outputs = w.GetCurrentOutputs()) outputs->SwitchAllOn();
}
void CsmLineSwitch::Step(CsmWorkspace& w) {
  // Repeats the output values on each running pass, where Start and End switch them just once.
  if (CsmLineOutputArray* outputs = w.GetCurrentOutputs()) outputs->ApplyAll();
}
void CsmLineSwitch::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  if (CsmLineOutputArray* outputs = w.GetCurrentOutputs()) outputs->SwitchAllOff();
}

// Kinds with outputs

bool CsmLineOutputsPart::RefersToInRole(const CsoObject*, int32_t, bool s, bool e, bool o) const {
  return s || e || o;
}
bool CsmLineOutputsPart::UsesInLine(const CsoObject* o, const CsmLine& line) const {
  return InStartOrEnd(o, line) || line.Outputs().AnyRefersTo(o);
}
bool CsmLineOutputsPart::ControlsWith(const CsoObject*, bool s, bool e, bool c) const {
  return s || e || c;
}
// Asks only whether the object is an output's target, while UsesInLine asks the outputs the
// broader AnyRefersTo.
bool CsmLineOutputsPart::RefersToInLine(const CsoObject* o, const CsmLine& line) const {
  return InStartOrEnd(o, line) || (o && line.Outputs().ContainsTarget(o));
}
void CsmLineOutputsPart::CollectLinks(CsmModule* module, const CsmLine& line) const {
  CollectBoth(module, line);
  if (module) line.Outputs().CollectLinks(module->GetLinks());
}

// Pulse

void CsmLinePulse::SetShares(int32_t onShare, int32_t offShare) {
  m_onShare = std::max(onShare, 1);
  m_offShare = std::max(offShare, 1);
}

// Scales the on time by the ratio of the shares. An on time of 500 with shares 1 and 3 gives 500 *
// 3 / 1 = 1500; with shares 2 and 1 it gives 250. The product is formed in 64 bits, and the
// integer division drops any fraction, so 100 with shares 3 and 1 gives 33.
uint32_t CsmLinePulse::GetOffTime() const {
  const int64_t on = std::max<int64_t>(m_onTime, 0);
  const int64_t onShare = std::max(m_onShare, 1);
  const int64_t offShare = std::max(m_offShare, 1);
  return static_cast<uint32_t>(on * offShare / onShare);
}

// Adds the on and off times in floating point and divides by 1000. An on time of 500 with shares 1
// and 3 gives (500 + 1500) / 1000 = 2.0 seconds.
double CsmLinePulse::GetCycleSeconds() const {
  const double onShare = std::max(m_onShare, 1);
  const double offShare = std::max(m_offShare, 1);
  return (m_onTime + m_onTime * offShare / onShare) / 1000.0;
}

void CsmLinePulse::CopyFrom(const CsmLinePulse& other) {
  m_onTime = other.m_onTime;
  m_onShare = other.m_onShare;
  m_offShare = other.m_offShare;
}

void CsmLinePulse::Begin(CsmWorkspace& w) {
  CsmLineBase::Begin(w);
  w.SetEdgeCount(0);
}

// Edge times are offsets from the pulse start, not clock readings, so the first switch-off is due
// at the on time itself. The edge count starts at 1 because the switch-on here is the first edge.
void CsmLinePulse::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  w.SetPulseStart(w.RunClock());
  w.SetNextEdge(static_cast<uint32_t>(m_onTime));
  w.SetEdgeCount(1);
  if (CsmLineOutputArray* outputs = w.GetCurrentOutputs()) outputs->SwitchAllOn();
}

// An odd edge count means that the outputs are on and the next edge switches them off. With 500 on
// and 1500 off, the edges fall at 500 (off), 2000 (on) and 2500 (off).
void CsmLinePulse::Step(CsmWorkspace& w) {
  if (AaTickDiff(w.GetPulseStart(), w.RunClock()) < w.GetNextEdge()) return;
  CsmLineOutputArray* outputs = w.GetCurrentOutputs();
  if (w.GetEdgeCount() % 2 != 0) {
    // The next edge is counted from the planned one rather than from the clock, so a late call
    // does not shift the rhythm. Each call handles one edge, and a backlog is worked off over the
    // following calls.
    w.SetNextEdge(AaTickAdd(w.GetNextEdge(), GetOffTime()));
    if (outputs) outputs->SwitchAllOff();
  } else {
    w.SetNextEdge(AaTickAdd(w.GetNextEdge(), static_cast<uint32_t>(m_onTime)));
    if (outputs) outputs->SwitchAllOn();
  }
  w.SetEdgeCount(w.GetEdgeCount() + 1);
}

// Switches off whichever half of the cycle was running, so a pulse that ends during its on time
// does not leave the outputs on.
void CsmLinePulse::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  if (CsmLineOutputArray* outputs = w.GetCurrentOutputs()) outputs->SwitchAllOff();
}

// Timer

void CsmLineTimer::CopyFrom(const CsmLineTimer& other) {
  m_mode = other.m_mode;
  m_countDown = other.m_countDown;
  m_startValue = other.m_startValue;
  m_operand.CopyFrom(other.m_operand);
}

void CsmLineTimer::Begin(CsmWorkspace& w) {
  CsmLineBase::Begin(w);
  if (auto* timer = DeviceAs<CsdTimer>(m_operand)) timer->ClearPending();
}

void CsmLineTimer::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  w.SetTimerStart(w.RunClock());
  // A countdown rounds up and a count-up rounds down, so rounding makes neither reading run ahead
  // of the clock. Step uses the same rule, which keeps the first reading consistent with later
  // ones.
  if (auto* timer = DeviceAs<CsdTimer>(m_operand))
    timer->BeginUse(m_mode == 1, CsdRoundValue(m_startValue, timer->GetDecimalPlaces(),
                                               m_countDown ? CsdRoundUp : CsdRoundDown));
}

void CsmLineTimer::Step(CsmWorkspace& w) {
  auto* timer = DeviceAs<CsdTimer>(m_operand);
  if (!timer) return;
  // Elapsed time is taken afresh from the stored start tick, so no error builds up between calls.
  // With a start value of 5000 and 1200 elapsed, a countdown gives 3800 and a count-up 6200. The
  // timer receives the rounded and the exact value.
  const double elapsed = AaTickDiff(w.GetTimerStart(), w.RunClock());
  const double value = m_countDown ? m_startValue - elapsed : m_startValue + elapsed;
  timer->SetPendingTime(m_mode == 1,
                        CsdRoundValue(value, timer->GetDecimalPlaces(), m_countDown ? CsdRoundUp : CsdRoundDown),
                        value);
}

void CsmLineTimer::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  // Ready does not call Step on the pass that ends the line, so this extra one brings the reading
  // up to the moment of ending. It must come before EndUse.
  Step(w);
  if (auto* timer = DeviceAs<CsdTimer>(m_operand)) timer->EndUse(m_mode == 1);
}

// Counter

void CsmLineCounter::CopyFrom(const CsmLineCounter& other) {
  m_mode = other.m_mode;
  m_interval = other.m_interval;
  m_condition.CopyFrom(other.m_condition);
  m_countDown = other.m_countDown;
  m_startValue = other.m_startValue;
  m_operand.CopyFrom(other.m_operand);
  m_intervalCache = other.m_intervalCache;
}

// Turns the interval text, given in seconds, into whole milliseconds, so "0.5" gives 500. Text
// that is not a number, or is out of range, falls back to 1000. The result is also cached, because
// Step reads the cache instead of parsing the text each time.
int32_t CsmLineCounter::GetIntervalMs() {
  double seconds = 0.0;
  int32_t ms = 1000;
  if (CsdParseNumber(m_interval, seconds)) {
    const double x = seconds * 1000.0;
    // Out of the 32-bit range the text is no usable interval.
    if (x > -2147483648.0 && x < 2147483648.0) ms = static_cast<int32_t>(x);
  }
  m_intervalCache = ms;
  return ms;
}

void CsmLineCounter::Begin(CsmWorkspace& w) {
  CsmLineBase::Begin(w);
  if (auto* counter = DeviceAs<CsdCounter>(m_operand)) counter->ClearPending();
}

// Without a counter the line still enters phase 2 through the base call and ends by its end
// condition; it just counts nothing.
void CsmLineCounter::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  auto* counter = DeviceAs<CsdCounter>(m_operand);
  if (!counter) return;
  m_condition.Track(w);
  GetIntervalMs();
  // In interval mode this field holds the time of the last count, so the first count comes one
  // full interval after the start.
  w.SetNextEdge(w.RunClock());
  counter->BeginUse(m_startValue);
}

// Mode 0 counts on a pass where the watched condition evaluates true, mode 1 once per interval,
// and any other mode not at all. A pass adds one count at most.
void CsmLineCounter::Step(CsmWorkspace& w) {
  auto* counter = DeviceAs<CsdCounter>(m_operand);
  if (!counter) return;
  bool count = false;
  if (m_mode == 0) {
    count = m_condition.Evaluate(w);
  } else if (m_mode == 1) {
    const uint32_t interval = static_cast<uint32_t>(m_intervalCache);
    if (AaTickDiff(w.GetNextEdge(), w.RunClock()) >= interval) {
      // Moves on by exactly one interval instead of jumping to the clock. Started at 200 with an
      // interval of 1000, a count made late at 1230 still sets the mark to 1200, so the next is
      // due at 2200.
      w.SetNextEdge(AaTickAdd(w.GetNextEdge(), interval));
      count = true;
    }
  }
  if (count) counter->SetCount(m_countDown ? -1.0 : 1.0);
}

void CsmLineCounter::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  if (auto* counter = DeviceAs<CsdCounter>(m_operand)) counter->EndUse();
}

// Memory

void CsmLineMemory::CopyFrom(const CsmLineMemory& other) {
  m_condition.CopyFrom(other.m_condition);
  m_operand.CopyFrom(other.m_operand);
}
void CsmLineMemory::Begin(CsmWorkspace& w) {
  CsmLineBase::Begin(w);
  if (auto* memory = DeviceAs<CsdMemory>(m_operand)) memory->ClearPending();
}
void CsmLineMemory::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  if (auto* memory = DeviceAs<CsdMemory>(m_operand)) memory->BeginUse();
}
// Remembers on each pass where the condition evaluates true, so one run can do so several times.
void CsmLineMemory::Step(CsmWorkspace& w) {
  auto* memory = DeviceAs<CsdMemory>(m_operand);
  if (memory && m_condition.Evaluate(w)) memory->Remember();
}
void CsmLineMemory::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  if (auto* memory = DeviceAs<CsdMemory>(m_operand)) memory->EndUse();
}

// Logger

int32_t CsmLineLogger::SourceClassOf(const CsoObject* source, int32_t current) {
  if (!source) return 2;
  const int32_t type = source->GetObjectType();
  const int32_t kind = source->GetKind();
  if (type == CsoTypeRadioRX || type == CsoTypeGesture || kind == CsdKindScreenSwitch ||
      kind == CsdKindScreenButton || source->IsInputDevice() || type == CsoTypeGate ||
      type == CsoTypeInPort)
    return 2;
  if (source->IsOutputDevice() || type == CsoTypeBuggy || type == CsoTypeOutPort ||
      type == CsoTypeRadioTX)
    return 3;
  if (source->IsValueDevice()) return 5;
  return current;
}

void CsmLineLogger::CopyFrom(const CsmLineLogger& other) {
  m_sourceClass = other.m_sourceClass;
  m_operand.CopyFrom(other.m_operand);
  m_source = other.m_source;
}
void CsmLineLogger::Begin(CsmWorkspace& w) {
  CsmLineBase::Begin(w);
  if (auto* logger = DeviceAs<CsdLogger>(m_operand)) logger->ClearPending();
}
// The source is passed on even when it is null, since an unfilled source does not stop the line
// from running.
void CsmLineLogger::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  if (auto* logger = DeviceAs<CsdLogger>(m_operand)) logger->BeginRecording(m_source);
}
void CsmLineLogger::Step(CsmWorkspace& w) {
  if (auto* logger = DeviceAs<CsdLogger>(m_operand)) logger->SetRecording(m_source);
}
void CsmLineLogger::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  if (auto* logger = DeviceAs<CsdLogger>(m_operand)) logger->EndUse();
}
void CsmLineLogger::RemoveObject(const CsoObject* object) {
  ForgetDevice(m_source, object);
  m_operand.RemoveObject(object);
}
bool CsmLineLogger::RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) {
  // Kept in separate variables so that the operand is remapped even when the source has changed.
  const bool a = CsmRemapTyped(m_source, o, n);
  const bool b = m_operand.RemapObjects(o, n);
  return a || b;
}
bool CsmLineLogger::AttachObject(CsoObject* object) {
  if (m_operand.AttachObject(object)) return true;
  // A logger recording itself would ask itself for its own on value without end.
  if (m_source || !object || object == m_operand.GetDevice()) return false;
  const int32_t type = object->GetObjectType();
  const int32_t kind = object->GetKind();
  const bool fits = type == CsoTypeGesture || type == CsoTypeRadioRX || type == CsoTypeRadioTX ||
                    kind == CsdKindScreenSwitch || kind == CsdKindScreenButton ||
                    object->IsInputDevice() || object->IsOutputDevice() || type == CsoTypeBuggy ||
                    type == CsoTypeOutPort || type == CsoTypeInPort || type == CsoTypeGate ||
                    IsValueType(type);
  if (!fits) return false;
  // The type test above works on codes, so the cast is the final gate: an object that fits by code
  // but is no CsdDevice leaves the source empty and is refused.
  m_source = dynamic_cast<CsdDevice*>(object);
  return m_source != nullptr;
}
// The source counts in role 1 only. The logger being written to is not reported here in any role.
bool CsmLineLogger::RefersToInRole(const CsoObject* o, int32_t role, bool s, bool e, bool) const {
  if (!o) return false;
  if (role == 1) return s || e || m_source == o;
  if (role == 2 || role == 3) return s || e;
  return false;
}
bool CsmLineLogger::Holds(const CsoObject* o) const {
  return m_operand.Holds(o) || (o && m_source == o);
}
bool CsmLineLogger::UsesInLine(const CsoObject* o, const CsmLine& line) const {
  return InStartOrEnd(o, line) || m_operand.UsesDevice(o) || (o && m_source == o);
}
bool CsmLineLogger::ControlsWith(const CsoObject* o, bool s, bool e, bool) const {
  return s || e || (o && m_source == o);
}
void CsmLineLogger::CollectLinks(CsmModule* module, const CsmLine& line) const {
  m_operand.CollectLinks(module, line);
  // Devices that are read from are merged with the last flag set; call and reset targets are
  // merged with the middle one instead.
  if (module && m_source) module->GetLinks().Merge(m_source, 0, 0, 1);
}

// Message

void CsmLineMessage::CopyFrom(const CsmLineMessage& other) {
  m_text = other.m_text;
  m_operand.CopyFrom(other.m_operand);
}
void CsmLineMessage::Begin(CsmWorkspace& w) {
  CsmLineBase::Begin(w);
  if (auto* message = DeviceAs<CsdMessage>(m_operand)) message->ClearPending();
}
void CsmLineMessage::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  if (auto* message = DeviceAs<CsdMessage>(m_operand)) message->BeginShow(m_text);
}
// Hands over the text on each pass, so a change to it during the run reaches the message device.
void CsmLineMessage::Step(CsmWorkspace& w) {
  if (auto* message = DeviceAs<CsdMessage>(m_operand)) message->SetText(m_text);
}
void CsmLineMessage::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  if (auto* message = DeviceAs<CsdMessage>(m_operand)) message->EndUse();
}

// Music

namespace {
// Stops at zero, so an extra decrease cannot turn the count negative.
void LowerUse(CaaMedia* item) {
  if (!item) return;
  const int32_t count = CsoMedia().GetUseCount(item);
  CsoMedia().SetUseCount(item, count > 0 ? count - 1 : 0);
}
void RaiseUse(CaaMedia* item) {
  if (item) CsoMedia().SetUseCount(item, CsoMedia().GetUseCount(item) + 1);
}
}  // namespace

// The use count is lowered only if this line holds the sound, but the media item is released
// either way. The count has to be changed before the release, while the item is still available.
CsmLineMusic::~CsmLineMusic() {
  if (!m_sound) return;
  if (m_held) LowerUse(m_sound);
  CsoMedia().ReleaseMedia(m_sound);
}

void CsmLineMusic::CopyFrom(const CsmLineMusic& other) {
  m_play = other.m_play;
  m_operand.CopyFrom(other.m_operand);
  m_sound = other.m_sound;
}

// The new item's count is raised before the old one is let go. Setting the same held item again
// therefore takes a count of 1 to 2 and back to 1, never through 0. If the line is not held, the
// temporary increase is undone at the end.
void CsmLineMusic::SetSound(CaaMedia* item) {
  RaiseUse(item);
  if (m_sound) {
    if (m_held) LowerUse(m_sound);
    CsoMedia().ReleaseMedia(m_sound);
  }
  m_sound = item;
  if (!m_held) LowerUse(item);
}

// The flag is set even when there is no sound, so a sound assigned later through SetSound keeps
// its raised count.
void CsmLineMusic::Hold() {
  m_held = 1;
  RaiseUse(m_sound);
}

void CsmLineMusic::Unhold() {
  LowerUse(m_sound);
  m_held = 0;
}

void CsmLineMusic::ForgetMedia(CaaMedia* item) {
  if (!item || item != m_sound) return;
  if (m_held) LowerUse(m_sound);
  CsoMedia().ReleaseMedia(m_sound);
}

// Keeps a player that already belongs to the current sound; otherwise it stops the old one and
// makes a new one. With no sound set, the workspace ends up without a player.
void CsmLineMusic::EnsurePlayer(CsmWorkspace& w) const {
  CaaSoundPlayer* player = w.GetSoundPlayer();
  if (player && CsoMedia().GetPlayerMedia(player) == m_sound) return;
  if (player) DropPlayer(w);
  if (m_sound) w.SetSoundPlayer(CsoMedia().CreateSoundPlayer(m_sound));
}

void CsmLineMusic::DropPlayer(CsmWorkspace& w) {
  if (CaaSoundPlayer* player = w.GetSoundPlayer()) {
    CsoMedia().Stop(player);
    w.SetSoundPlayer(nullptr);
  }
}

void CsmLineMusic::Begin(CsmWorkspace& w) {
  CsmLineBase::Begin(w);
  EnsurePlayer(w);
  if (auto* music = DeviceAs<CsdMusic>(m_operand)) music->ClearPending();
}
void CsmLineMusic::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  // Checked again because the sound may have been replaced while the line was waiting since Begin.
  EnsurePlayer(w);
  auto* music = DeviceAs<CsdMusic>(m_operand);
  if (!music) return;
  music->BeginUse();
  if (CaaSoundPlayer* player = w.GetSoundPlayer()) CsoMedia().Play(player, m_play != 0);
}
void CsmLineMusic::Step(CsmWorkspace& w) {
  if (auto* music = DeviceAs<CsdMusic>(m_operand)) music->SetPending();
}
void CsmLineMusic::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  if (auto* music = DeviceAs<CsdMusic>(m_operand)) music->EndUse();
  DropPlayer(w);
}
// Drops the player here too, since a line can be left while still running; without this the sound
// would play on.
void CsmLineMusic::Leave(CsmWorkspace& w) {
  CsmLineBase::Leave(w);
  DropPlayer(w);
}
void CsmLineMusic::Pause(CsmWorkspace& w) {
  if (CaaSoundPlayer* player = w.GetSoundPlayer()) CsoMedia().Pause(player, true);
}
void CsmLineMusic::Resume(CsmWorkspace& w) {
  if (CaaSoundPlayer* player = w.GetSoundPlayer()) CsoMedia().Pause(player, false);
}

// Call

bool CsmLineCall::Ready(CsmWorkspace& w) {
  if (w.GetPhase() == 2) {
    CsmWorkspace* nested = w.PeekNested();
    if (nested && m_target) {
      // A true result from the first step earns one more within the same pass; two is the limit.
      if (m_target->Step(nested)) m_target->Step(nested);
      if (nested->GetCycle() == 0) return false;
    }
    End(w);
    return true;
  }
  BeginAndTryStart(*this, w);
  return false;
}

void CsmLineCall::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  CsmWorkspace* nested = w.GetNested();
  if (nested && m_target) m_target->Start(nested);
}

// The target must finish before the nested workspace is deleted, because Finish works on it. End
// and Leave both come through here, and a call without a nested workspace does nothing.
void CsmLineCall::FinishCall(CsmWorkspace& w) const {
  if (CsmWorkspace* nested = w.PeekNested()) {
    if (m_target) m_target->Finish(nested);
    w.DeleteNested();
  }
}

void CsmLineCall::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  FinishCall(w);
}

void CsmLineCall::Leave(CsmWorkspace& w) {
  CsmLineBase::Leave(w);
  FinishCall(w);
}

void CsmLineCall::RemoveObject(const CsoObject* object) {
  if (object && m_target == object) m_target = nullptr;
}
bool CsmLineCall::RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) {
  CsoObject* target = m_target;
  if (!CsoRemapObject(&target, o, n)) return false;
  // The type code is checked before the static cast. A replacement that is not a module clears the
  // target, and the change is still reported.
  m_target = target && target->GetObjectType() == CsoTypeModule ? static_cast<CsmModule*>(target)
                                                                : nullptr;
  return true;
}
bool CsmLineCall::AttachObject(CsoObject* object) {
  // A filled target is not replaced; the object is refused until the present target has been
  // removed.
  if (m_target || !object || object->GetObjectType() != CsoTypeModule) return false;
  m_target = static_cast<CsmModule*>(object);
  return true;
}
const CsoObject* CsmLineCall::Target() const {
  return m_target;
}
void CsmLineCall::CollectLinks(CsmModule* module, const CsmLine& line) const {
  // Only the start condition contributes links, as a call does not wait for an end condition.
  line.StartCondition().CollectLinks(module, 1);
  if (module && m_target && line.LinksCallTarget()) module->GetLinks().Merge(m_target, 0, 1, 0);
}

// Reset

bool CsmLineReset::Ready(CsmWorkspace& w) {
  return BeginAndTryStart(*this, w);
}
void CsmLineReset::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  if (m_target) m_target->ResetValue();
}
void CsmLineReset::RemoveObject(const CsoObject* object) {
  if (object && m_target == object) m_target = nullptr;
}
bool CsmLineReset::RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) {
  return CsmRemapTyped(m_target, o, n);
}
bool CsmLineReset::AttachObject(CsoObject* object) {
  if (m_target || !object || !IsValueType(object->GetObjectType())) return false;
  m_target = dynamic_cast<CsdValue*>(object);
  return m_target != nullptr;
}
const CsoObject* CsmLineReset::Target() const {
  return m_target;
}
void CsmLineReset::CollectLinks(CsmModule* module, const CsmLine& line) const {
  CollectBoth(module, line);
  if (module && m_target && line.LinksResetTarget()) module->GetLinks().Merge(m_target, 0, 1, 0);
}

// Repeat

bool CsmLineRepeet::Ready(CsmWorkspace& w) {
  if (w.GetPhase() == 2) return true;
  if (!BeginAndTryStart(*this, w)) return false;
  CsmBiCondition* end = w.GetCurrentEndPair();
  w.SetRepeatCondition(end);
  // Read after Start, which has just begun the end pair's timing, so the saved value marks the
  // start of the whole repetition.
  w.SetRepeatTimingStart(w.GetTimingStart());
  // A condition that is not a repeat count leaves 1 in the counter.
  w.SetRepeatCounter(end && end->GetOp() == CsmOpRepeat ? end->GetRepeatCount() : 1);
  return true;
}

// Answers true to go round again. The counter drops only at the block end, so a count of 3 goes to
// 2, 1 and 0 over three rounds. In mid-block, a condition that does not depend on time is not
// evaluated and the block carries on; a timed one can break off early.
bool CsmLineRepeet::ShouldRepeat(CsmWorkspace& w, bool atBlockEnd) const {
  CsmBiCondition* c = w.GetRepeatCondition();
  if (!c) return false;
  if (atBlockEnd) {
    if (c->GetOp() == CsmOpRepeat && w.GetRepeatCounter() > 0)
      w.SetRepeatCounter(w.GetRepeatCounter() - 1);
  } else if (!c->IsTimeDependent()) {
    return true;
  }
  const uint32_t timing = w.GetTimingStart();
  // Lines inside the block set their own timing start, so the repetition's saved one is swapped in
  // for the evaluation and the current one restored afterwards.
  w.SetTimingStart(w.GetRepeatTimingStart());
  const bool holds = c->Evaluate(w);
  w.SetTimingStart(timing);
  if (holds) w.SetRepeatCounter(0);
  return !holds;
}

// Result

void CsmLineResult::CopyFrom(const CsmLineResult& other) {
  m_operand.CopyFrom(other.m_operand);
  m_first = other.m_first;
  m_second = other.m_second;
  m_firstNumber = other.m_firstNumber;
  m_secondNumber = other.m_secondNumber;
  m_operator = other.m_operator;
}

// Each input comes from its device if one is set and from the typed number otherwise. The first
// input is the left-hand side, so order matters for subtraction or division.
void CsmLineResult::ComputeValue(CsdDeviceValue& out) const {
  out.Clear();
  CsdDeviceValue a, b;
  if (m_first)
    m_first->GetReferenceValue(a);
  else
    a.SetNumber(m_firstNumber);
  if (m_second)
    m_second->GetReferenceValue(b);
  else
    b.SetNumber(m_secondNumber);
  a.ApplyOperator(out, b, m_operator);
}

// True when the result device is also one of its own inputs. The null test keeps an unset result
// from matching an empty input.
bool CsmLineResult::IsSelfReferring() const {
  const CsoObject* d = m_operand.GetDevice();
  return d && (d == m_first || d == m_second);
}

void CsmLineResult::Begin(CsmWorkspace& w) {
  CsmLineBase::Begin(w);
  if (auto* result = DeviceAs<CsdResult>(m_operand)) result->RestoreOperand();
}
void CsmLineResult::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  if (auto* result = DeviceAs<CsdResult>(m_operand)) {
    CsdDeviceValue v;
    ComputeValue(v);
    result->BeginUse(v);
  }
}
void CsmLineResult::Step(CsmWorkspace& w) {
  auto* result = DeviceAs<CsdResult>(m_operand);
  // A self-referring result is computed once, in Start. Recomputing it here would feed it its own
  // output: a result plus 1 would grow on each pass.
  if (!result || IsSelfReferring()) return;
  CsdDeviceValue v;
  ComputeValue(v);
  result->SetOperand(v);
}
void CsmLineResult::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  if (auto* result = DeviceAs<CsdResult>(m_operand)) result->EndUse();
}
void CsmLineResult::RemoveObject(const CsoObject* object) {
  m_operand.RemoveObject(object);
  ForgetDevice(m_first, object);
  ForgetDevice(m_second, object);
}
// All three remaps must run, so their answers are collected first and combined afterwards.
bool CsmLineResult::RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) {
  const bool a = m_operand.RemapObjects(o, n);
  const bool b = CsmRemapTyped(m_first, o, n);
  const bool c = CsmRemapTyped(m_second, o, n);
  return a || b || c;
}
// Fills the result device first, then the first input, then the second. The result device itself
// is refused as an input, but one device may fill both inputs.
bool CsmLineResult::AttachObject(CsoObject* object) {
  if (m_operand.AttachObject(object)) return true;
  if (!object || object == m_operand.GetDevice() || !object->IsDevice()) return false;
  auto* device = dynamic_cast<CsdDevice*>(object);
  if (!device) return false;
  if (!m_first) {
    m_first = device;
    return true;
  }
  if (!m_second) {
    m_second = device;
    return true;
  }
  return false;
}
bool CsmLineResult::RefersToInRole(const CsoObject* o, int32_t role, bool s, bool e, bool) const {
  if (!o) return false;
  if (role == 1) return s || e || m_first == o || m_second == o;
  if (role == 2) return s || e;
  // In role 3 the result device counts while at least one input is empty and so uses its typed
  // number.
  if (role == 3) return s || e || (m_operand.UsesDevice(o) && (!m_first || !m_second));
  return false;
}
bool CsmLineResult::Holds(const CsoObject* o) const {
  return m_operand.Holds(o) || (o && (m_first == o || m_second == o));
}
bool CsmLineResult::UsesInLine(const CsoObject* o, const CsmLine& line) const {
  return InStartOrEnd(o, line) || Holds(o);
}
bool CsmLineResult::ControlsWith(const CsoObject* o, bool s, bool e, bool) const {
  return s || e || (o && (m_first == o || m_second == o));
}
void CsmLineResult::CollectLinks(CsmModule* module, const CsmLine& line) const {
  m_operand.CollectLinks(module, line);
  if (!module) return;
  if (m_first) module->GetLinks().Merge(m_first, 0, 0, 1);
  if (m_second) module->GetLinks().Merge(m_second, 0, 0, 1);
}

// Setter

void CsmLineSetter::CopyFrom(const CsmLineSetter& other) {
  m_operand.CopyFrom(other.m_operand);
  m_operation = other.m_operation;
  m_valueMode = other.m_valueMode;
  m_randomFrom = other.m_randomFrom;
  m_randomTo = other.m_randomTo;
  m_source = other.m_source;
  m_number = other.m_number;
  m_text = other.m_text;
}

int64_t CsmLineSetter::Random(int64_t n) {
  return CsmRandom15::Uniform(n);
}

// Mode 0 gives a truth value, 1 the number, 2 a random number, 3 the text and 4 the source's
// value. An unknown mode, or mode 4 without a source, leaves the result cleared.
void CsmLineSetter::ComputeValue(CsdDeviceValue& out) const {
  out.Clear();
  switch (m_valueMode) {
    case 0:
      out.SetBool(m_number != 0.0);
      break;
    case 1:
      out.SetNumber(m_number);
      break;
    case 2: {
      // An inverted range is read the other way round rather than left empty or
      // divided by.
      const int64_t lo = std::min(m_randomFrom, m_randomTo);
      const int64_t hi = std::max(m_randomFrom, m_randomTo);
      // Both ends are included. A range of 1 to 6 asks for one of 6 - 1 + 1 = 6 values and shifts
      // it up by 1; entering 6 to 1 gives the same.
      out.SetNumber(static_cast<double>(Random(hi - lo + 1) + lo));
      break;
    }
    case 3:
      out.SetText(m_text);
      break;
    case 4:
      if (m_source) m_source->GetReferenceValue(out);
      break;
    default:
      break;
  }
}

// Needs two passes: one starts the line and applies the value, the next ends it. The end condition
// is not consulted.
bool CsmLineSetter::Ready(CsmWorkspace& w) {
  if (w.GetPhase() == 2) {
    End(w);
    return true;
  }
  BeginAndTryStart(*this, w);
  return false;
}

void CsmLineSetter::Begin(CsmWorkspace& w) {
  CsmLineBase::Begin(w);
  if (auto* variable = DeviceAs<CsdSetter>(m_operand)) variable->ClearPending();
}

namespace {
// CsdNoValue is stored as a number but stands for the absence of one, so it is rejected here.
bool NumberOf(const CsdDeviceValue& v, double& number) {
  return v.GetNumber(number) && number != CsdNoValue;
}
}  // namespace

// Operation 1 adds to the current value and 2 subtracts from it: with 10 in the device and a value
// of 3 the results are 13 and 7. Other operations assign the value. If either side is no number
// the sum becomes CsdNoValue, which a variable receives but a counter ignores.
void CsmLineSetter::Start(CsmWorkspace& w) {
  CsmLineBase::Start(w);
  CsdValue* device = m_operand.GetDevice();
  if (!device) return;
  CsdDeviceValue v;
  ComputeValue(v);
  if (m_operation == 1 || m_operation == 2) {
    CsdDeviceValue current;
    device->GetValue(current);
    double a = 0.0, b = 0.0;
    if (NumberOf(current, a) && NumberOf(v, b))
      v.SetNumber(m_operation == 1 ? a + b : a - b);
    else
      v.SetNumber(CsdNoValue);
  }
  double n = 0.0;
  if (auto* variable = dynamic_cast<CsdSetter*>(device))
    variable->BeginUse(v);
  else if (auto* counter = dynamic_cast<CsdCounter*>(device); counter && NumberOf(v, n))
    counter->SetPendingCount(n);
}

void CsmLineSetter::Step(CsmWorkspace& w) {
  CsdValue* device = m_operand.GetDevice();
  if (!device) return;
  CsdDeviceValue v;
  ComputeValue(v);
  double n = 0.0;
  if (auto* variable = dynamic_cast<CsdSetter*>(device))
    variable->SetOperand(v);
  else if (auto* counter = dynamic_cast<CsdCounter*>(device); counter && NumberOf(v, n))
    counter->SetPendingCount(n);
}

void CsmLineSetter::End(CsmWorkspace& w) {
  CsmLineBase::End(w);
  if (auto* variable = DeviceAs<CsdSetter>(m_operand)) variable->EndUse();
}

void CsmLineSetter::RemoveObject(const CsoObject* object) {
  m_operand.RemoveObject(object);
  // Losing the source switches the mode from 4 to 1, so the line falls back to its typed number.
  if (ForgetDevice(m_source, object) && m_valueMode == 4) m_valueMode = 1;
}
bool CsmLineSetter::RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) {
  const bool a = m_operand.RemapObjects(o, n);
  const bool b = CsmRemapTyped(m_source, o, n);
  return a || b;
}
bool CsmLineSetter::AttachObject(CsoObject* object) {
  if (m_operand.AttachObject(object)) return true;
  // A source is accepted only in mode 4 and while none is set, and the device being set cannot be
  // its own source. The installed filter is asked after these tests.
  if (!object || m_operand.UsesDevice(object) || m_valueMode != 4 || m_source) return false;
  if (g_setterSourceFilter && !g_setterSourceFilter(object)) return false;
  m_source = dynamic_cast<CsdDevice*>(object);
  return m_source != nullptr;
}
bool CsmLineSetter::RefersToInRole(const CsoObject* o, int32_t role, bool s, bool e, bool) const {
  if (!o) return false;
  if (role == 1) return s || e || m_source == o;
  if (role == 2) return s || e;
  // In role 3 the device being set counts only while there is no source to supply the value.
  if (role == 3) return s || e || (m_operand.UsesDevice(o) && !m_source);
  return false;
}
bool CsmLineSetter::Holds(const CsoObject* o) const {
  return m_operand.Holds(o) || (o && m_source == o);
}
bool CsmLineSetter::UsesInLine(const CsoObject* o, const CsmLine& line) const {
  return InStartOrEnd(o, line) || Holds(o);
}
bool CsmLineSetter::ControlsWith(const CsoObject* o, bool s, bool e, bool) const {
  return s || e || (o && m_source == o);
}
void CsmLineSetter::CollectLinks(CsmModule* module, const CsmLine& line) const {
  m_operand.CollectLinks(module, line);
  if (module && m_source) module->GetLinks().Merge(m_source, 0, 0, 1);
}
