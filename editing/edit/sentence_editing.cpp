// What the edit controller does for the sentences of a module: launchers that record the
// clicked sentence part and open its instruction dialog, and the typed accessors through
// which those dialogs read and change the module's current sentence.
#include "editing/edit/edit_controller.h"

#include "base/text/msg.h"
#include "editing/choice/test_lists.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/device.h"
#include "shell/parts/content_views.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"

namespace {

// Texts of the sentence parts.
enum : uint32_t {
  // These are string ids for Text(). Names without a value count up from 59440, so kRecordDataFrom
  // is 59448; a name inserted among them would shift the ones after it onto other strings.
  kStartWhen = 59440,
  kWaitUntil,
  kContinueUntil,
  kWaitFor,
  kSecondsElapsed,
  kSeconds,
  kCountEventsWhen,
  kRecordEventWhen,
  kRecordDataFrom,
  kSensorUnknown = 59452,
  kNoneEntry = 59453,
};

// The line kind whose end condition is worded as a wait instead of "continue until".
constexpr int32_t kSentencePause = 12;
constexpr int32_t kHintObjectChanged = 29;

CxxTString Text(uint32_t id) {
  CxxTString text;
  CxxTStringLoadString(text, id);
  return text;
}

// Compares addresses, not contents: two conditions with equal settings are still different parts.
bool InPair(const CsmBiCondition& pair, const CsmCondition* part) {
  return part == pair.GetCondition(0) || part == pair.GetCondition(1);
}

CxxTString SubjectOf(const CsdDevice* device) {
  return device ? device->GetSubjectName() : CxxTString();
}

}  // namespace

// The target is recorded before the dialog opens, because the accessors further down find their
// module through m_targetVisual.
void CcdEditController::OpenInstruction(CsvRoot* visual, CsvRoot* anchorVisual, int32_t code) {
  RecordTarget(code, visual, anchorVisual);
  Dialogs().OpenInstructionDialog(code, visual);
}

void CcdEditController::EditMessage(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetMessage); }
void CcdEditController::EditResult(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetResult); }
void CcdEditController::EditSetter(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetSetter); }
void CcdEditController::EditPulse(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetPulse); }
void CcdEditController::EditLogger(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetLogger); }
void CcdEditController::EditCall(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetCall); }
void CcdEditController::EditReset(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetReset); }
void CcdEditController::EditTimer(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetTimer); }
void CcdEditController::EditSound(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetSound); }
void CcdEditController::EditRepeat(CsvRoot* v, CsvRoot* a) { OpenInstruction(v, a, kTargetRepeat); }

void CcdEditController::EditCounter(CsvRoot* visual, CsvRoot* anchorVisual) {
  RecordTarget(kTargetCounter, visual, anchorVisual);
  CsmModule* module = GetTargetModule();
  // Set after the target is recorded, since the module is looked up from it. GetLinePart later
  // resolves its part numbers starting from m_part, so the dialog's accessors work on the counter
  // condition.
  m_part = module ? module->GetCounterCondition() : nullptr;
  m_choices.clear();
  FlowMenuForLine(m_choices, m_part, true, 2);
  Dialogs().OpenInstructionDialog(kTargetCounter, visual);
}

void CcdEditController::EditMemory(CsvRoot* visual, CsvRoot* anchorVisual) {
  RecordTarget(kTargetMemory, visual, anchorVisual);
  CsmModule* module = GetTargetModule();
  // The same sequence as for the counter, with the module's memory part as the starting point for
  // the accessors.
  m_part = module ? module->GetMemoryPart() : nullptr;
  m_choices.clear();
  FlowMenuForLine(m_choices, m_part, true, 2);
  Dialogs().OpenInstructionDialog(kTargetMemory, visual);
}

// Chooses the dialog by the kind of the output's device; kinds 11, 41 and 73 share the motor
// dialog. Without a device, or with a kind not listed, it returns before recording anything, so
// the earlier target stays in force.
void CcdEditController::OpenOutput(CsvRoot* visual, CsmLineOutput* outputPart,
                                   CsvRoot* anchorVisual) {
  CsdDevice* device = outputPart ? outputPart->GetDevice() : nullptr;
  if (!device) return;
  int32_t code;
  switch (device->GetKind()) {
    case 11:  // motor
    case 41:  // buggy
    case 73:  // LED
      code = kTargetOutMotor;
      break;
    case 67:
      code = kTargetOutLEDs;
      break;
    case 72:
      code = kTargetOutTune;
      break;
    case 76:
      code = kTargetOutServo180;
      break;
    case 77:
      code = kTargetOutServo360;
      break;
    case 91:
      code = kTargetOutRadioTX;
      break;
    default:
      return;
  }
  RecordTarget(code, visual, anchorVisual);
  // SkippedOutputDevice reads this, which keeps the output's own device out of the object choices
  // offered for it.
  m_outputPart = outputPart;
  Dialogs().OpenInstructionDialog(code, visual);
}

// Opens the dialog that suits the condition's kind and makes the condition m_part, the start for
// the accessors. Time and pulse conditions have no device to point at, so the clicked visual is
// its own anchor and anchorVisual is ignored. Other kinds open nothing and leave the target alone.
void CcdEditController::OpenLinkProperties(CsvRoot* visual, CsmCondition* conditionPart,
                                           CsvRoot* anchorVisual) {
  if (!conditionPart) return;
  switch (conditionPart->GetKind()) {
    case CsmKindTime:
    case CsmKindPulse: {
      int32_t code = conditionPart->GetKind() == CsmKindTime ? kTargetTimePart : kTargetPulsePart;
      RecordTarget(code, visual, visual);
      m_part = conditionPart;
      Dialogs().OpenInstructionDialog(code, visual);
      return;
    }
    case CsmKindInput:
    case CsmKindOutput:
    case CsmKindValue:
      RecordTarget(kTargetDevicePart, visual, anchorVisual);
      m_part = conditionPart;
      m_choices.clear();
      FlowMenuForLine(m_choices, conditionPart, false, 2);
      // The marks are set to 0 over the list before the present test kind gets its mark; the other
      // way round that mark would be lost.
      CcdChoiceSetMarks(m_choices, 0);
      CcdChoiceMarkValue(m_choices, conditionPart->GetTestKind());
      Dialogs().OpenInstructionDialog(kTargetDevicePart, visual);
      return;
    default:
      return;
  }
}

// Takes part n out of its pair, then either moves m_part to the pair's first condition or, with
// reopen, opens the dialog again on that condition. Nothing happens when the part belongs to no
// pair.
void CcdEditController::RemovePart(int32_t n, bool reopen) {
  CsmModule* module = GetTargetModule();
  CsmCondition* part = PartOfPair(n);
  CsmBiCondition* pair = module && part ? module->GetBiConditionOf(part) : nullptr;
  if (!pair) return;
  // Visual, module, part and pair are all fetched before ResetTarget, because the lookups go
  // through the target members and the visual is needed again for reopening.
  CsvRoot* visual = m_targetVisual;
  CscSystem* system = module->GetOwner();
  if (reopen) ResetTarget();
  if (part->GetKind() == CsmKindPulse) {
    module->RemoveFromConditions(visual, 15, 13);
  } else {
    // Read before the condition is cleared, so that the second announcement still reaches the
    // device that was taken out.
    CsdDevice* device = part->GetDevice();
    auto announce = [&] {
      if (!system) return;
      system->UpdateAllViews(nullptr, kHintObjectChanged, module);
      if (device) system->UpdateAllViews(nullptr, kHintObjectChanged, device);
    };
    // Views are told both before and after the change, about the module and about the device if
    // there is one.
    announce();
    module->ClearCondition(part);
    announce();
  }
  // Read only after the removal, so it is whatever condition now stands first in the pair, also
  // when n was 0.
  CsmCondition* first = pair->GetCondition(0);
  if (!reopen) {
    m_part = first;
    return;
  }
  switch (first->GetKind()) {
    case CsmKindTime:
    case CsmKindPulse:
      OpenLinkProperties(visual, first, visual);
      return;
    case CsmKindInput:
    case CsmKindOutput:
    case CsmKindValue: {
      CcdView* view = system ? system->GetCurrentView() : nullptr;
      // A device condition needs the device's visual as its anchor. If the current view has none,
      // no dialog is reopened and the target stays reset.
      CsvRoot* deviceVisual = view && first->GetDevice() ? view->FindItem(first->GetDevice()) : nullptr;
      if (deviceVisual) OpenLinkProperties(visual, first, deviceVisual);
      return;
    }
    default:
      return;
  }
}

// Null when there is no target or when the target visual belongs to something other than a module;
// the accessors test for this before they use the module.
CsmModule* CcdEditController::GetTargetModule() const {
  return m_targetVisual ? dynamic_cast<CsmModule*>(m_targetVisual->GetOwner()) : nullptr;
}

// The number n is resolved by the module relative to m_part, so the result is null until a
// launcher or RemovePart has set m_part.
CsmCondition* CcdEditController::GetLinePart(int32_t n, bool flag) const {
  CsmModule* module = GetTargetModule();
  return module && m_part ? module->GetConditionOf(m_part, n, flag) : nullptr;
}

CsmCondition* CcdEditController::PartOfPair(int32_t n) const { return GetLinePart(n, false); }

CsdDevice* CcdEditController::DeviceOfPart(int32_t n) const {
  CsmCondition* part = PartOfPair(n);
  return part ? part->GetDevice() : nullptr;
}

bool CcdEditController::SetLinePart(int32_t n, int32_t op, int32_t test, CsoObject* operand,
                                    const CxxTString& text) {
  CsmModule* module = GetTargetModule();
  CsmCondition* part = PartOfPair(n);
  return module && part && module->SetConditionTest(part, op, test, operand, text);
}

// Adds the second condition to the pair of part 0 and returns it, or null when the module gives
// none. Link mode 1 stands for the start pair and 2 for the other case; it is set only while the
// module is the single selection, but the new condition is returned either way.
CsmCondition* CcdEditController::AddAndCondition() {
  CsmModule* module = GetTargetModule();
  CsmCondition* part = PartOfPair(0);
  CsmCondition* second = module && part ? module->AddAndCondition(part) : nullptr;
  const CsmLine* line = module ? module->GetCurrentLine() : nullptr;
  CscSystem* system = module ? module->GetOwner() : nullptr;
  CcdView* view = system ? system->GetCurrentView() : nullptr;
  // The pair's link mode, so that the pupil's next click or drop on a device fills it.
  if (second && line && view && view->IsSingleSelectedModule(view->FindItem(module)))
    view->SetLinkMode(InPair(line->StartCondition(), second) ? 1 : 2);
  return second;
}

// Refuses parts that are not time conditions, so a time can't be written into a device or pulse
// condition.
bool CcdEditController::SetPartValue4(int32_t n, uint32_t ms) {
  CsmModule* module = GetTargetModule();
  CsmCondition* part = PartOfPair(n);
  if (!module || !part || part->GetKind() != CsmKindTime) return false;
  return module->SetConditionTime(part, ms);
}

// Returns the time of part n with the words around it. Without a time condition it returns 1000
// and leaves prefix and suffix untouched. Only part 0 opens the sentence: in a start pair n = 0
// gets kStartWhen and n = 1 an empty prefix, both followed by kSecondsElapsed.
uint32_t CcdEditController::GetPartValue4(int32_t n, CxxTString& prefix, CxxTString& suffix) const {
  CsmModule* module = GetTargetModule();
  CsmCondition* part = PartOfPair(n);
  if (!module || !part || part->GetKind() != CsmKindTime) return 1000;
  suffix = Text(kSecondsElapsed);
  prefix.Clear();
  const CsmLine* line = module->GetCurrentLine();
  if (line && InPair(line->StartCondition(), part)) {
    if (n == 0) prefix = Text(kStartWhen);
  } else if (line && InPair(line->EndCondition(), part)) {
    // A pause reads as a plain duration, so both words are replaced here whatever n is.
    if (line->GetKind() == kSentencePause) {
      prefix = Text(kWaitFor);
      suffix = Text(kSeconds);
    } else if (n == 0) {
      prefix = Text(kContinueUntil);
    }
  } else {
    // The part is in neither pair of the current line, or there is no line: only the unit follows
    // the number.
    suffix = Text(kSeconds);
  }
  return part->GetTime();
}

// Falls back to 1 when part n is missing or is not a pulse condition.
uint32_t CcdEditController::GetPartValue6(int32_t n) const {
  CsmCondition* part = GetTargetModule() ? PartOfPair(n) : nullptr;
  return part && part->GetKind() == CsmKindPulse ? part->GetPulseCount() : 1;
}

bool CcdEditController::SetPartValue6(int32_t n, uint32_t count) {
  CsmModule* module = GetTargetModule();
  CsmCondition* part = PartOfPair(n);
  if (!module || !part || part->GetKind() != CsmKindPulse) return false;
  module->SetConditionPulses(part, count);
  return true;
}

// The device steps a copy, and the caller's text is not changed. Without a device the copy comes
// back as it was.
CxxTString CcdEditController::StepPartEntryText(int32_t n, const CxxTString& text,
                                               int32_t step) const {
  CxxTString stepped = text;
  if (CsdDevice* device = GetTargetModule() ? DeviceOfPart(n) : nullptr)
    device->StepEntryText(stepped, step);
  return stepped;
}

// Short form for callers that don't need the operand object or whether there is an operand; both
// are dropped.
bool CcdEditController::GetConditionText(int32_t n, int32_t& op, int32_t& testKind,
                                         CxxTString& operand, CxxTString& text) const {
  CsoObject* reference = nullptr;
  bool compares = false;
  return GetConditionText(n, op, testKind, reference, operand, compares, text);
}

bool CcdEditController::GetConditionText(int32_t n, int32_t& op, int32_t& testKind,
                                         CsoObject*& operandObject, CxxTString& operand,
                                         bool& hasOperand, CxxTString& text) const {
  CsmModule* module = GetTargetModule();
  CsmCondition* part = PartOfPair(n);
  if (!module || !part) return false;
  if (!module->GetConditionSettings(part, op, testKind, operandObject, operand, hasOperand, text))
    return false;
  // The full stop is added only after the module has delivered the settings, so a failed call adds
  // nothing to the caller's text.
  text += u".";
  return true;
}

// Builds the words that name the device of part n. With different subject names, part 0 gives the
// lead text, " the " and the name, while part 1 gives "the " and the name. With equal names the
// article goes, so part 1 is the name alone. Text is cleared first and is empty whenever the
// result is false.
bool CcdEditController::GetPartText(int32_t n, CxxTString& text) const {
  text.Clear();
  CsmModule* module = GetTargetModule();
  CsmCondition* part = PartOfPair(n);
  CsdDevice* device = part ? part->GetDevice() : nullptr;
  CsmBiCondition* pair = module && part ? module->GetBiConditionOf(part) : nullptr;
  const CsmLine* line = module ? module->GetCurrentLine() : nullptr;
  if (!device || !pair || !line) return false;
  const CsdDevice* first = pair->GetCondition(0)->GetDevice();
  const CsdDevice* second = pair->GetCondition(1)->GetDevice();
  // Two devices of one subject name are told apart by their full names, without "the".
  const bool sameName = first && second && SubjectOf(first) == SubjectOf(second);
  // Gestures keep their subject name even when both devices share it; other devices switch to the
  // display name.
  CxxTString name = sameName && device->GetObjectType() != CsoTypeGesture
                        ? device->GetDisplayName()
                        : device->GetSubjectName();
  const bool start = InPair(line->StartCondition(), part);
  if (!start && !InPair(line->EndCondition(), part)) return false;
  if (n == 0) {
    uint32_t lead = start ? kStartWhen
                          : line->GetKind() == kSentencePause ? kWaitUntil : kContinueUntil;
    text = Text(lead);
    text += sameName ? u" " : u" the ";
  } else if (!sameName) {
    text = u"the ";
  }
  text += name;
  return true;
}

// Yields a full phrase even without a module, counter condition or device: the kSensorUnknown text
// then takes the place of the name.
CxxTString CcdEditController::GetCountText() const {
  CsmModule* module = GetTargetModule();
  CsmCondition* counting = module ? module->GetCounterCondition() : nullptr;
  CsdDevice* device = counting ? counting->GetDevice() : nullptr;
  CxxTString text = Text(kCountEventsWhen);
  text += u" the ";
  text += device ? device->GetSubjectName() : Text(kSensorUnknown);
  return text;
}

// Built like the count text, but from the module's memory part.
CxxTString CcdEditController::GetRecordEventText() const {
  CsmModule* module = GetTargetModule();
  CsmCondition* memory = module ? module->GetMemoryPart() : nullptr;
  CsdDevice* device = memory ? memory->GetDevice() : nullptr;
  CxxTString text = Text(kRecordEventWhen);
  text += u" the ";
  text += device ? device->GetSubjectName() : Text(kSensorUnknown);
  return text;
}

CxxTString CcdEditController::GetRecordDataText() const {
  CsmModule* module = GetTargetModule();
  // Despite its name, IsLoggerLine hands back a device, null when there is none to name. This
  // phrase joins the name with a space only, without "the".
  CsdDevice* device = module ? module->IsLoggerLine() : nullptr;
  CxxTString text = Text(kRecordDataFrom);
  text += u" ";
  text += device ? device->GetSubjectName() : Text(kSensorUnknown);
  return text;
}

bool CcdEditController::CommitValueDevice() {
  CsmModule* module = GetTargetModule();
  return module && module->CommitValueDevice();
}

CsmCondition* CcdEditController::AddObjectToSecondCondition() {
  CsvRoot* visual = m_targetVisual;
  CsmModule* module = GetTargetModule();
  // The visual and module are copied out first, because GetTargetModule depends on the target that
  // is reset here.
  ResetTarget();
  CsmCondition* part = module ? module->AddSecondConditionInput(visual) : nullptr;
  // The count is what the pupil came for: the condition dialog opens on it at once (a
  // refusal has opened the pair's first part already).
  if (part) OpenLinkProperties(visual, part, visual);
  return part;
}

// Null when no output part is recorded; FillRoleChoice then leaves out no object on this account.
CsoObject* CcdEditController::SkippedOutputDevice() const {
  return m_outputPart ? m_outputPart->GetDevice() : nullptr;
}

// One walk over the entity's objects serves three uses: filling a list, turning an object into its
// position (toIndex) and turning a position into its object. Positions count only accepted
// objects. With noneFirst and objects A, B, C of which the role refuses B, the none entry is 0, A
// is 1 and C is 2, in both directions. It returns false only without a module or system, and then
// leaves object and index as they were.
bool CcdEditController::FillRoleChoice(CcdChoiceList* list, CsoObject*& object, int32_t& index,
                                       bool toIndex, const CsoObject* skipped,
                                       bool (CsmModule::*role)(const CsoObject*) const,
                                       bool noneFirst) const {
  CsmModule* module = GetTargetModule();
  CscSystem* system = m_system ? m_system : module ? module->GetOwner() : nullptr;
  if (!module || !system) return false;
  int32_t position = 0;
  bool found = false;
  if (noneFirst) {
    if (list) CcdChoiceAppendString(*list, 0, kNoneEntry);
    // A null object stands for the none entry, and position 0 leads back to null.
    if (toIndex && !object) {
      index = 0;
      found = true;
    }
    if (!toIndex && index == 0) {
      object = nullptr;
      found = true;
    }
    ++position;
  }
  const CsoObjectArray& objects = system->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* candidate = objects.GetAt(i);
    // Refused and skipped objects don't advance the position, so the numbering has no gaps.
    if (!candidate || candidate == skipped || !(module->*role)(candidate)) continue;
    if (list) {
      CcdChoiceItem item;
      item.value = position;
      // A candidate that is no CsoEntity still gets an entry, with its text left unset, so that
      // later positions keep matching.
      if (auto* entity = dynamic_cast<CsoEntity*>(candidate)) item.text = entity->GetDisplayName();
      list->push_back(std::move(item));
    }
    if (!found && toIndex && candidate == object) {
      index = position;
      found = true;
    }
    if (!found && !toIndex && position == index) {
      object = candidate;
      found = true;
    }
    // Advances whether or not a list is given, so a lookup without a list agrees with a list
    // filled earlier from the same objects and role.
    ++position;
  }
  // No match still returns true. The caller sees it from an index of -1 or a null object, so the
  // return value alone does not prove a hit.
  if (!found) {
    if (toIndex)
      index = -1;
    else
      object = nullptr;
  }
  return true;
}

// The one choice here with a none entry, so position 0 means no object and devices start at 1. The
// three variants below start with a device at 0.
bool CcdEditController::FillObjectChoice(CcdChoiceList* list, CsoObject*& object, int32_t& index,
                                         bool toIndex) const {
  return FillRoleChoice(list, object, index, toIndex, SkippedOutputDevice(),
                        &CsmModule::IsUsableRole5, true);
}

bool CcdEditController::FillObjectChoice2(CcdChoiceList* list, CsoObject*& object, int32_t& index,
                                          bool toIndex) const {
  return FillRoleChoice(list, object, index, toIndex, SkippedOutputDevice(),
                        &CsmModule::IsUsableRole7, false);
}

bool CcdEditController::FillObjectChoice3(CcdChoiceList* list, CsoObject*& object, int32_t& index,
                                          bool toIndex) const {
  return FillRoleChoice(list, object, index, toIndex, SkippedOutputDevice(),
                        &CsmModule::IsUsableRole8, false);
}

bool CcdEditController::FillObjectChoice4(CcdChoiceList* list, CsoObject*& object, int32_t& index,
                                          bool toIndex) const {
  return FillRoleChoice(list, object, index, toIndex, SkippedOutputDevice(),
                        &CsmModule::IsUsableRole6, false);
}

// The part's own device is the skipped one, so a condition is never offered its own device to
// compare with. Without a device there is no choice and the result is false.
bool CcdEditController::FillPartChoice(int32_t n, CcdChoiceList* list, CsoObject*& object,
                                       int32_t& index, bool toIndex) const {
  CsdDevice* device = DeviceOfPart(n);
  if (!device) return false;
  return FillRoleChoice(list, object, index, toIndex, device, &CsmModule::IsUsableRole4, false);
}

// The same choice for the counter condition, which is taken from the module directly and not
// through m_part.
bool CcdEditController::FillPartChoice2(CcdChoiceList* list, CsoObject*& object, int32_t& index,
                                        bool toIndex) const {
  CsmModule* module = GetTargetModule();
  CsmCondition* counting = module ? module->GetCounterCondition() : nullptr;
  CsdDevice* device = counting ? counting->GetDevice() : nullptr;
  if (!device) return false;
  return FillRoleChoice(list, object, index, toIndex, device, &CsmModule::IsUsableRole4, false);
}

// Gives -1 both when the walk could not run and when the object is not among the inputs. There is
// no none entry, so a null object gives -1 too.
int32_t CcdEditController::IndexOfInputObject(CsoObject* object, CsoObject* skipped) const {
  int32_t index = -1;
  if (!FillRoleChoice(nullptr, object, index, true, skipped, &CsmModule::IsUsableRole3, false))
    return -1;
  return index;
}

// The reverse of IndexOfInputObject, valid only with the same skipped object, since that shifts
// the positions. An n past the last input gives null.
CsoObject* CcdEditController::InputObjectAt(int32_t n, CsoObject* skipped) const {
  if (n < 0) return nullptr;
  CsoObject* object = nullptr;
  if (!FillRoleChoice(nullptr, object, n, false, skipped, &CsmModule::IsUsableRole3, false))
    return nullptr;
  return object;
}

// Only the list matters here; the null object and the index just satisfy the lookup. Names are
// added after what the list already holds.
void CcdEditController::AddInputNames(CcdChoiceList& list, CsoObject* skipped) const {
  CsoObject* object = nullptr;
  int32_t index = -1;
  FillRoleChoice(&list, object, index, true, skipped, &CsmModule::IsUsableRole3, false);
}
