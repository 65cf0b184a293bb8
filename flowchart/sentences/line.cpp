/*
 * Runs and edits one sentence by sharing the work between its start and end conditions, its
 * outputs and its instruction parts. The kind word picks the active part, and SelectKind must
 * follow each change of it so that the two agree. Run calls first put the sentence into the
 * workspace and then go to the active part, which finds the conditions and outputs there. Edits
 * such as removing or remapping an object go to the inactive parts as well, because these keep
 * their contents when the kind changes. Most edits end by refreshing the text if the visible
 * sentence may have changed.
 */
#include "flowchart/sentences/line.h"

#include "flowchart/module/module.h"
#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line_array.h"
#include "scene/devices/value_device.h"
#include "scene/objects/object_links.h"

// Gives the end condition the operator and time test that SetKind would choose on a reset to the
// null kind, but without building any text.
CsmLine::CsmLine() {
  m_end.SetPrevious(0, 0);
  m_end.SetOp(CsmOpFirst);
  m_end.GetCondition(0)->SetKind(CsmKindTime);
  SelectKind();
}

// Reuses the const switch so that the mapping exists once; the cast is sound because this object
// is not const here.
CsmLineBase* CsmLine::PartOfKind(int32_t kind) {
  return const_cast<CsmLineBase*>(static_cast<const CsmLine*>(this)->PartOfKind(kind));
}

// Both switch kinds share one part, and an unknown kind gets the null part, so the answer is never
// a null pointer.
const CsmLineBase* CsmLine::PartOfKind(int32_t kind) const {
  switch (kind) {
    case CsmLineKindSwitch:
    case CsmLineKindSwitchWhen:
      return &m_switch;
    case CsmLineKindPulse:
      return &m_pulse;
    case CsmLineKindTimer:
      return &m_timer;
    case CsmLineKindCounter:
      return &m_counter;
    case CsmLineKindCall:
      return &m_call;
    case CsmLineKindMemory:
      return &m_memory;
    case CsmLineKindLogger:
      return &m_logger;
    case CsmLineKindMessage:
      return &m_message;
    case CsmLineKindMusic:
      return &m_music;
    case CsmLineKindReset:
      return &m_reset;
    case CsmLineKindPause:
      return &m_pause;
    case CsmLineKindRepeat:
      return &m_repeat;
    case CsmLineKindResult:
      return &m_result;
    case CsmLineKindSetter:
      return &m_setter;
    default:
      return &m_null;
  }
}

// Visits the parts whatever the kind. A new part has to be added to this list and to the const one
// below, or searches, removals and remaps would pass it by.
template <class F>
void CsmLine::ForEachPart(F f) {
  CsmLineBase* parts[] = {&m_switch, &m_pulse,   &m_timer,  &m_counter, &m_memory,
                          &m_logger, &m_message, &m_music,  &m_call,    &m_reset,
                          &m_pause,  &m_repeat,  &m_result, &m_setter};
  for (CsmLineBase* p : parts) f(*p);
}

template <class F>
void CsmLine::ForEachPart(F f) const {
  const CsmLineBase* parts[] = {&m_switch, &m_pulse,   &m_timer,  &m_counter, &m_memory,
                                &m_logger, &m_message, &m_music,  &m_call,    &m_reset,
                                &m_pause,  &m_repeat,  &m_result, &m_setter};
  for (const CsmLineBase* p : parts) f(*p);
}

void CsmLine::SelectKind() {
  m_active = PartOfKind(m_kind);
}

// Fits the conditions to the new kind. With reset the end condition first gets the kind's
// defaults; without it, only settings the kind cannot keep are changed. For example, going from
// repeat to timer without reset turns the end operator from repeat to previous and leaves the
// start operator alone. The parts themselves are not cleared.
void CsmLine::SetKind(int32_t kind, bool reset) {
  m_kind = kind;
  SelectKind();
  if (reset) {
    m_end.SetOp(kind == CsmLineKindRepeat ? CsmOpRepeat : CsmOpFirst);
    const bool timed =
        kind == CsmLineKindNull || kind == CsmLineKindSwitch || kind == CsmLineKindRepeat;
    m_end.GetCondition(0)->SetKind(timed ? CsmKindTime : CsmKindInput);
  }
  const bool known = kind >= 0 && kind <= 15;
  if (kind == CsmLineKindSwitchWhen) {
    m_start.Normalise();
  } else if (reset || kind == CsmLineKindNull || kind == CsmLineKindSwitch || !known) {
    m_start.SetOp(CsmOpPrevious);
  }
  // Runs after the reset defaults and overrides them: a call that was reset gets the first
  // operator above and ends with previous here.
  if (kind == CsmLineKindRepeat) {
    m_end.SetOp(CsmOpRepeat);
  } else if (kind == CsmLineKindCall || kind == CsmLineKindReset || kind == CsmLineKindResult ||
             kind == CsmLineKindSetter || m_end.GetOp() == CsmOpRepeat) {
    m_end.SetOp(CsmOpPrevious);
  }
  // A pulse test is kept only in a pulse sentence; in other kinds either half of the end pair
  // falls back to a time test.
  if (kind != CsmLineKindPulse) {
    for (int32_t i = 0; i < 2; ++i)
      if (m_end.GetCondition(i)->GetKind() == CsmKindPulse)
        m_end.GetCondition(i)->SetKind(CsmKindTime);
  }
  UpdateText();
}

// The linked objects are attached before the kind is set. AttachObject offers them to all the
// parts, so the requested kind's part has already seen them when it becomes active, and SetKind
// then has the last word on the conditions. A null owner in the request keeps the present one.
void CsmLine::InitFromCreate(CsmLineCreate& request) {
  if (request.owner) m_owner = request.owner;
  request.created = this;
  if (request.module && !request.noAttach) {
    const CsmLinkArray& links = request.module->GetLinks();
    for (int32_t i = 0; i < links.GetCount(); ++i)
      if (CsoObject* target = links.GetTargetAt(i)) AttachObject(target);
  }
  SetKind(request.kind, true);
}

// The text is copied rather than rebuilt, and the copy names the same owner as its source. The
// entered count and the end-edited mark keep their own values.
void CsmLine::CopyFrom(const CsmLine& other) {
  if (this == &other) return;
  m_start.CopyFrom(other.m_start);
  m_end.CopyFrom(other.m_end);
  m_outputs.Assign(other.m_outputs);
  m_kind = other.m_kind;
  m_switch.CopyFrom(other.m_switch);
  m_pulse.CopyFrom(other.m_pulse);
  m_timer.CopyFrom(other.m_timer);
  m_counter.CopyFrom(other.m_counter);
  m_memory.CopyFrom(other.m_memory);
  m_logger.CopyFrom(other.m_logger);
  m_message.CopyFrom(other.m_message);
  m_music.CopyFrom(other.m_music);
  m_call.CopyFrom(other.m_call);
  m_reset.CopyFrom(other.m_reset);
  m_repeat.m_count = other.m_repeat.m_count;
  m_repeat.m_linkFlags = other.m_repeat.m_linkFlags;
  m_result.CopyFrom(other.m_result);
  m_setter.CopyFrom(other.m_setter);
  m_text = other.m_text;
  m_displayText = other.m_displayText;
  m_owner = other.m_owner;
  for (int32_t i = 0; i < 6; ++i) m_positions[i] = other.m_positions[i];
  // The active pointer must lead to this sentence's own part, so it is worked out again instead of
  // copied.
  SelectKind();
}

// Run protocol

void CsmLine::StoreContext(CsmWorkspace& w) {
  // The parts receive only the workspace, which may last have served another sentence, so this has
  // to come before each call to them.
  w.SetCurrent(this, &m_start, &m_end, &m_outputs);
}

void CsmLine::Enter(CsmWorkspace& w) {
  StoreContext(w);
  ++m_entered;
  if (m_active) m_active->Enter(w);
}

bool CsmLine::Ready(CsmWorkspace& w) {
  StoreContext(w);
  return m_active ? m_active->Ready(w) : false;
}

// Answers how many entries are still open. If two workspaces have entered the sentence, the first
// call gives 1 and the second 0; the count does not go below zero.
int32_t CsmLine::Execute(CsmWorkspace& w) {
  StoreContext(w);
  if (m_active) m_active->Leave(w);
  if (m_entered > 0) --m_entered;
  return m_entered;
}

void CsmLine::Pause(CsmWorkspace& w) {
  StoreContext(w);
  if (m_active) m_active->Pause(w);
}

void CsmLine::Resume(CsmWorkspace& w) {
  StoreContext(w);
  if (m_active) m_active->Resume(w);
}

void CsmLine::RunStart(CsmWorkspace& w) {
  StoreContext(w);
  m_entered = 0;
  if (m_active) m_active->RunStart(w);
}

void CsmLine::RunStop(CsmWorkspace& w) {
  StoreContext(w);
  if (m_active) m_active->RunStop(w);
  m_entered = 0;
}

// Queries and updates

bool CsmLine::RefersTo(const CsoObject* object) const {
  if (m_start.Uses(object) || m_end.Uses(object) || m_outputs.AnyRefersTo(object)) return true;
  // Inactive parts count as well, so an object can be referred to here without appearing in the
  // sentence's text.
  bool held = false;
  ForEachPart([&](const CsmLineBase& p) { held = held || p.Holds(object); });
  return held;
}

// The conditions and outputs are asked first and their answers handed over, so the active part
// decides which of them matter for its kind.
bool CsmLine::RefersToInRole(const CsoObject* object, int32_t role) const {
  if (!m_active) return false;
  return m_active->RefersToInRole(object, role, m_start.RefersTo(object, role),
                                  m_end.RefersTo(object, role),
                                  m_outputs.AnyRefersToInRole(object, role));
}

bool CsmLine::ControlsWith(const CsoObject* object) const {
  if (!m_active) return false;
  return m_active->ControlsWith(object, m_start.Uses(object), m_end.Uses(object),
                                m_outputs.AnyControlledBy(object));
}

bool CsmLine::Outputs(const CsoObject* object) const {
  if (!m_active) return false;
  return m_active->Outputs(object, object && m_outputs.ContainsTarget(object));
}

bool CsmLine::RefersToInLine(const CsoObject* object) const {
  return m_active ? m_active->RefersToInLine(object, *this) : false;
}

void CsmLine::CollectLinks(CsmModule* module) const {
  if (m_active) m_active->CollectLinks(module, *this);
}

bool CsmLine::UsesDevice(const CsoObject* object) const {
  return m_active ? m_active->UsesDevice(object) : false;
}

bool CsmLine::UsesMedia(const CaaMedia* item) const {
  return m_active ? m_active->UsesMedia(item) : false;
}

void CsmLine::RemoveObject(const CsoObject* object) {
  // Has to be asked before the removal, since afterwards the object would no longer be found and
  // the old text would stay.
  const bool referred = RefersTo(object);
  m_start.RemoveObject(object);
  m_end.RemoveObject(object);
  m_outputs.RemoveObject(object);
  ForEachPart([&](CsmLineBase& p) { p.RemoveObject(object); });
  if (referred) UpdateText();
}

// Offers the object to every place without stopping at the first taker; the kind only decides
// whose acceptance is reported. In kind 1, an object taken by the start condition alone gives 0
// and no text refresh, though the start condition keeps it.
int32_t CsmLine::AttachObject(CsoObject* object) {
  const bool a = m_start.AttachObject(object);
  const bool b = m_end.AttachObject(object);
  const bool o = m_outputs.AttachObject(object);
  bool partAnswer = false;
  const CsmLineBase* own = PartOfKind(m_kind);
  ForEachPart([&](CsmLineBase& p) {
    const bool taken = p.AttachObject(object);
    // Only the current kind's part has a say in the result. For kind 0 this stays false, because
    // the null part is not visited.
    if (&p == own) partAnswer = taken;
  });
  int32_t result = 0;
  switch (m_kind) {
    case 0:
      result = a || b;
      break;
    case 1:
      result = o || b;
      break;
    case 2:
    case 3:
      result = o || b || a;
      break;
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
      result = a || b || partAnswer;
      break;
    case 6:
    case 11:
    case 15:
      result = a || partAnswer;
      break;
    default:
      result = m_kind > 15 ? 1 : 0;
      break;
  }
  if (result) UpdateText();
  return result;
}

// Each holder is remapped even after an earlier one has changed. The text is not refreshed here,
// so that is left to the caller.
bool CsmLine::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  bool changed = false;
  if (m_start.ReplaceObject(oldObjects, newObjects)) changed = true;
  if (m_end.ReplaceObject(oldObjects, newObjects)) changed = true;
  if (m_outputs.RemapObjects(oldObjects, newObjects)) changed = true;
  ForEachPart([&](CsmLineBase& p) {
    if (p.RemapObjects(oldObjects, newObjects)) changed = true;
  });
  return changed;
}

// Finds the part whose device slot has the given address and writes only there; an address that
// matches none is refused. A device that is not a CsdValue, or a null one, empties the slot and
// still answers true.
bool CsmLine::SetOperandDevice(void* slot, CsoObject* device) {
  if (!slot) return false;
  CsmLineBase* parts[] = {&m_timer,   &m_counter, &m_memory, &m_logger,
                          &m_message, &m_music,   &m_result, &m_setter};
  for (CsmLineBase* p : parts) {
    if (p->GetDeviceSlot() != slot) continue;
    *static_cast<CsdValue**>(slot) = dynamic_cast<CsdValue*>(device);
    if (p == PartOfKind(m_kind)) UpdateText();
    return true;
  }
  return false;
}

void CsmLine::ForgetMedia(CaaMedia* item) {
  // Read before the parts let go of the item, for the same reason as in RemoveObject.
  const bool used = m_active && m_active->UsesMedia(item);
  ForEachPart([&](CsmLineBase& p) { p.ForgetMedia(item); });
  if (used) UpdateText();
}

bool CsmLine::ResolveEmptyConditions(CsmModule* module) {
  const bool a = m_start.ResolveEmpty(module, 1);
  const bool b = m_end.ResolveEmpty(module, 0);
  if (!a && !b) return false;
  // Filling an empty start condition can change whether it is constant, so the switch kind is
  // settled before the text is built from it.
  NormaliseSwitchKind();
  UpdateText();
  return true;
}

// Sets the kind directly because SetKind would also alter the start operator. It answers true only
// on a change and leaves the text to the caller.
bool CsmLine::NormaliseSwitchKind() {
  int32_t kind = m_kind;
  if (kind == CsmLineKindSwitch && !m_start.IsConstant())
    kind = CsmLineKindSwitchWhen;
  else if (kind == CsmLineKindSwitchWhen && m_start.IsConstant())
    kind = CsmLineKindSwitch;
  if (kind == m_kind) return false;
  m_kind = kind;
  SelectKind();
  return true;
}

// Covers the operands of inactive parts too. Each call should be matched by RestoreDeviceState,
// which releases the hold on the music part.
void CsmLine::SaveDeviceState() {
  CsmLineValue* operands[] = {&m_timer.m_operand,   &m_counter.m_operand, &m_result.m_operand,
                              &m_setter.m_operand,  &m_memory.m_operand,  &m_logger.m_operand,
                              &m_message.m_operand, &m_music.m_operand};
  for (CsmLineValue* v : operands) v->SaveDeviceState();
  m_music.Hold();
}

void CsmLine::RestoreDeviceState(bool writeBack) {
  if (writeBack) {
    CsmLineValue* operands[] = {&m_timer.m_operand,   &m_counter.m_operand, &m_result.m_operand,
                                &m_setter.m_operand,  &m_memory.m_operand,  &m_logger.m_operand,
                                &m_message.m_operand, &m_music.m_operand};
    for (CsmLineValue* v : operands) v->RestoreDeviceState();
  }
  // Done even without writing back, so the hold taken when saving is always released.
  m_music.Unhold();
}

CsmLineOutput* CsmLine::GetOutputFor(const CsoObject* target) const {
  return m_outputs.OutputAt(m_outputs.IndexOf(target));
}
