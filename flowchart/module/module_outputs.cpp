// Output actions of the current switch or pulse sentence, and the fitting of the
// sentence's end-condition time to the natural length of an output.
#include <cmath>

#include "flowchart/conditions/conditions.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/motors.h"
#include "scene/values/led_pattern.h"

namespace {
// Adds and removes output actions of the module's current sentence, and works out how long an
// action naturally takes. Edits are accepted for sentence kinds 1 to 3 and for objects that can be
// an output. The length comes from an LED pattern, a tune or a servo move, and is also written
// into the time conditions that end the sentence.
bool IsOutputKind(int32_t kind) {
  return kind >= 1 && kind <= 3;
}
}  // namespace

CsmLineOutput* CsmModule::AddOutputToLine(CsvRoot* item, bool& added) {
  added = false;
  CsmLine* line = GetCurrentLine();
  CsoObject* object = item ? item->GetOwner() : nullptr;
  if (!line || !IsOutputKind(line->GetKind()) || !IsOutputObject(object)) return nullptr;
  // Adding the same object twice hands back its existing action with added still false, so a
  // caller can tell a new action from an old one.
  if (CsmLineOutput* existing = line->GetOutputFor(object)) return existing;
  CsmLineOutput* action = line->Outputs().AddTarget(object);
  if (!action) return nullptr;
  added = true;
  UpkeepText();
  RegisterObject(object);
  m_links.UpdateUsage(this);
  RebuildLinks();
  SetChanged();
  return action;
}

bool CsmModule::RemoveOutputFromLine(CsvRoot* item) {
  CsmLine* line = GetCurrentLine();
  CsoObject* object = item ? item->GetOwner() : nullptr;
  if (!line || !IsOutputKind(line->GetKind()) || !IsOutputObject(object)) return false;
  if (!line->GetOutputFor(object)) return false;
  line->Outputs().RemoveTarget(object);
  UpkeepText();
  UpkeepLinks();
  return true;
}

// Besides returning the length, this edits the current sentence, so the action should belong to
// that sentence. A length of 0 from a missing or unfit value returns early and leaves the end
// conditions alone.
int32_t CsmModule::GetOutputDurationMs(CsmLineOutput* action) {
  if (!action || !action->GetTarget()) return 0;
  CsoObject* target = action->GetTarget();
  int64_t d = -1;
  if (target->GetObjectType() == CsoTypeLEDs) {
    const CsdDeviceValueLEDs* content = action->GetValue().GetLEDs();
    if (!content) return 0;
    if (content->m_mode == CsdLedsAnimation)
      d = content->CycleMs();
    else if (content->m_mode == CsdLedsMessage)
      d = content->m_messageSource ? 2000 : content->CycleMs();
  } else if (target->GetKind() == CsdKindPiezoSounder) {
    const CxxTString& tune = action->GetValue().GetText();
    int32_t length = 0;
    if (!CsmEdit().TuneTotalDuration(tune.c_str(), length)) return 0;
    const int64_t tempo = static_cast<int64_t>(action->GetValue().GetNumberField());
    // A tempo of 0 or less has no length to fit; the product needs more than 32 bits.
    if (tempo <= 0) return 0;
    const uint64_t scaled = static_cast<uint32_t>(static_cast<uint64_t>(length) * 1000u);
    // Adding tempo - 1 before the division rounds up: a length of 1 at tempo 7 gives 15006 / 7 =
    // 2143, where plain division would give 2142.
    d = static_cast<int64_t>((scaled * 15 + static_cast<uint64_t>(tempo) - 1) /
                             static_cast<uint64_t>(tempo));
  } else if (target->GetKind() == CsdKindPositionServo) {
    if (auto* servo = dynamic_cast<CsdServo*>(target)) d = servo->GetMoveTime();
  }
  // Still -1 when no case above found a length, for example an LED mode that is neither animation
  // nor message.
  if (d < 0) return 0;
  if (d > INT32_MAX) d = INT32_MAX;
  CsmLine* line = GetCurrentLine();
  if (!line || !IsOutputKind(line->GetKind())) return static_cast<int32_t>(d);
  CsmBiCondition& end = line->EndCondition();
  bool set = false;
  if (end.GetCondition(0)->GetKind() == CsmKindTime) {
    end.GetCondition(0)->SetTime(static_cast<uint32_t>(d));
    set = true;
  }
  // The second condition counts only under And or Or; under another operator its time stays as it
  // was.
  if ((end.GetOp() == CsmOpAnd || end.GetOp() == CsmOpOr) &&
      end.GetCondition(1)->GetKind() == CsmKindTime) {
    end.GetCondition(1)->SetTime(static_cast<uint32_t>(d));
    set = true;
  }
  if (set) {
    UpkeepText();
    SetChanged();
    SendHint(29, nullptr);
  }
  return static_cast<int32_t>(d);
}

void CsmModule::ApplySingleOutputTiming() {
  CsmLine* line = GetCurrentLine();
  // With two or more outputs there is no single length to fit, so the end conditions stay as set.
  if (!line || !IsOutputKind(line->GetKind()) || line->Outputs().GetCount() != 1) return;
  GetOutputDurationMs(line->Outputs().OutputAt(0));
}
