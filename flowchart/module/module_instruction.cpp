// Objects in the instruction of the current sentence: its condition, its value device,
// the reset and logger sources, calculation operands and setter sources.
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "scene/devices/device.h"
#include "scene/devices/value_device.h"
#include "scene/services/system_services.h"
#include "scene/values/value_texts.h"

namespace {

// A missing item becomes a missing object, so callers can test the object alone.
CsoObject* ItemObject(const CsvRoot* item) {
  return item ? item->GetOwner() : nullptr;
}

// The object is dereferenced for the comparison, so callers must rule out null first.
bool TypeIn(const CsoObject* o, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (o->GetObjectType() == t) return true;
  return false;
}

// The null test has to stay ahead of TypeIn, which reads the type through the pointer.
bool IsValueType(const CsoObject* o) {
  return o && TypeIn(o, {6, 7, 8, 9, 10, 13, 20, 31});
}

}  // namespace

// Gives the current sentence's condition a new device and picks the condition kind to suit it.
// Refusals return false before anything is written.
bool CsmModule::SetLineConditionDevice(CsvRoot* item) {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  if (!line || !IsUsableRole0(object)) return false;
  CsmCondition* condition = line->GetCondition();
  auto* device = dynamic_cast<CsdDevice*>(object);
  if (!condition || !device) return false;
  // Choosing the device already in place counts as success, but the kind, text and operands are
  // left untouched.
  if (condition->GetDevice() == device) return true;
  // The first matching branch wins, so an object of type 36 that also answers true to
  // IsInputDevice gets the input kind, not the output kind. If no branch matches, the condition
  // keeps its previous kind.
  const int32_t type = object->GetObjectType();
  if (type == 34 || type == 37 || object->IsScreenInput() || object->IsInputDevice())
    condition->SetKind(CsmKindInput);
  else if (type == 36 || object->IsOutputDevice())
    condition->SetKind(CsmKindOutput);
  else if (object->IsValueDevice())
    condition->SetKind(CsmKindValue);
  // The device has to be stored before the upkeep calls, which refresh the module after the
  // change.
  condition->SetDevice(device);
  UpkeepText();
  RegisterObject(object);
  UpkeepOperands();
  return true;
}

// Changes nothing and answers whether the item's object may fill the operand. SetInstructionDevice
// uses it as its whole validation, so a rule added here also governs the edit.
bool CsmModule::AcceptsInstructionDevice(CsvRoot* item) const {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  CsmLineValue* operand = line ? line->GetOperand() : nullptr;
  if (!operand || !dynamic_cast<CsdValue*>(object)) return false;
  // Code 74 is the one case matched on object type: type 8 or 31 passes, whatever GetKind returns.
  // With another code, say 12, the object passes when its GetKind is also 12.
  return operand->GetTypeCode() == 74
             ? (object->GetObjectType() == 31 || object->GetObjectType() == 8)
             : object->GetKind() == operand->GetTypeCode();
}

// The accept test has already proved that the line and operand exist and that the object is a
// CsdValue, which is why the pointers below are used without further tests.
bool CsmModule::SetInstructionDevice(CsvRoot* item) {
  if (!AcceptsInstructionDevice(item)) return false;
  CsoObject* object = ItemObject(item);
  CsmLineValue* operand = GetCurrentLine()->GetOperand();
  auto* value = dynamic_cast<CsdValue*>(object);
  if (operand->GetDevice() == value) return true;
  operand->SetDevice(value);
  UpkeepText();
  RegisterObject(object);
  UpkeepOperands();
  return true;
}

// Empties the operand if it holds exactly this object. An object that is not the one in use gives
// false and leaves the sentence alone.
bool CsmModule::ClearInstructionDevice(CsvRoot* item) {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  CsmLineValue* operand = line ? line->GetOperand() : nullptr;
  if (!operand || !IsValueType(object) || operand->GetDevice() != object) return false;
  operand->SetDevice(nullptr);
  UpkeepText();
  UpkeepOperands();
  return true;
}

// Keeps the two most recently added devices of a kind 14 line. Adding A, B and then C gives (A,
// none), (A, B) and finally (B, C). Duplicates are not filtered, so adding A twice gives (A, A).
bool CsmModule::AddResultOperand(CsvRoot* item) {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  auto* device = dynamic_cast<CsdDevice*>(object);
  if (!line || line->GetKind() != 14 || !device || !IsUsableRole3(object)) return false;
  CsmLineResult& result = line->ResultPart();
  // An empty first place is filled before anything shifts, even when the second place is already
  // taken.
  if (!result.m_first) {
    result.m_first = device;
  } else {
    // The second operand moves down before it is overwritten; with these two steps swapped, the
    // new device would end up in both places.
    if (result.m_second) result.m_first = result.m_second;
    result.m_second = device;
  }
  UpkeepText();
  RegisterObject(object);
  UpkeepOperands();
  return true;
}

// For a kind 15 line the device goes into m_source. The operand's own device, which IsSetterLine
// returns, stays as it was, and so does m_valueMode.
bool CsmModule::SetSetterTarget(CsvRoot* item) {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  auto* device = dynamic_cast<CsdDevice*>(object);
  if (!line || line->GetKind() != 15 || !device || !IsUsableRole3(object)) return false;
  line->SetterPart().m_source = device;
  UpkeepText();
  RegisterObject(object);
  UpkeepOperands();
  return true;
}

// Works on kind 8 lines. Unlike SetSetterTarget, it returns early when the source is unchanged,
// which skips the text and operand upkeep.
bool CsmModule::SetLoggerSource(CsvRoot* item) {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  auto* device = dynamic_cast<CsdDevice*>(object);
  if (!line || line->GetKind() != 8 || !device || !IsUsableRole1(object)) return false;
  if (line->LoggerPart().m_source == device) return true;
  line->LoggerPart().m_source = device;
  UpkeepText();
  RegisterObject(object);
  UpkeepOperands();
  return true;
}

// Where it looks depends on the line kind: kinds 1 to 3 search the list of outputs, while kinds 4,
// 5, 9 and 10 compare the single operand.
bool CsmModule::CurrentLineHasObject(CsvRoot* item) const {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  if (!line || !object) return false;
  const int32_t kind = line->GetKind();
  if (kind >= 1 && kind <= 3) return IsOutputObject(object) && line->GetOutputFor(object);
  if (kind == 4 || kind == 5 || kind == 9 || kind == 10) {
    const CsmLineValue* operand = line->GetOperand();
    return IsValueType(object) && operand && operand->GetDevice() == object;
  }
  // The remaining kinds answer false without looking at their parts, so a kind 8 line gives false
  // even for its own m_source.
  return false;
}

// Null has two meanings here: the line is not of kind 8, or it is but has no source yet.
CsdDevice* CsmModule::IsLoggerLine() const {
  CsmLine* line = GetCurrentLine();
  return line && line->GetKind() == 8 ? line->LoggerPart().m_source : nullptr;
}

// Returns the device held by the operand, not m_source. As in IsLoggerLine, null can mean a
// different line kind or simply an empty operand.
CsdDevice* CsmModule::IsSetterLine() const {
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 15) return nullptr;
  CsmLineValue* operand = line->GetOperand();
  return operand ? operand->GetDevice() : nullptr;
}

// The outputs get their defaults before the line is tested, so they are usable even when the
// result is false. True with a null target means a reset line that has no target yet.
bool CsmModule::GetResetSettings(CsoObject*& target, int32_t& linkFlag) const {
  target = nullptr;
  linkFlag = 1;
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 11) return false;
  target = line->ResetPart().m_target;
  linkFlag = line->RepeatPart().LinksResetTarget() ? 1 : 0;
  return true;
}

bool CsmModule::SetResetSettings(CsoObject* target, int32_t linkFlag) {
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 11) return false;
  auto* value = dynamic_cast<CsdValue*>(target);
  // A null target is allowed and clears the reset target. A non-null object that is not a CsdValue
  // is refused here, before either setting is written.
  if (target && !value) return false;
  line->ResetPart().m_target = value;
  line->RepeatPart().SetLinkResetTarget(linkFlag != 0);
  UpkeepText();
  UpkeepOperands();
  SendHint(19, nullptr);
  return true;
}

// Fills all outputs with defaults first, then overwrites them if the line is of kind 14. A caller
// that ignores the result therefore still gets "0" texts and shown set to 1.
bool CsmModule::GetResultSettings(CsdDevice*& first, CsdDevice*& second, CxxTString& firstText,
                                  CxxTString& secondText, int32_t& op, int32_t& shown,
                                  int32_t& onlyWhileUsed) const {
  first = second = nullptr;
  firstText = u"0";
  secondText = u"0";
  op = 0;
  shown = 1;
  onlyWhileUsed = 0;
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 14) return false;
  // The two shown flags are read from the operand's saved state, so the reads stay between this
  // call and RestoreDeviceState. An early return added in between would skip the restore.
  line->SaveDeviceState();
  const CsmLineResult& r = line->ResultPart();
  first = r.m_first;
  second = r.m_second;
  // With true as the last argument the number is written into the text; SetResultSettings passes
  // false for the opposite direction.
  ExchangeNumberText(firstText, r.m_firstNumber, true);
  ExchangeNumberText(secondText, r.m_secondNumber, true);
  op = r.m_operator;
  shown = r.m_operand.GetSavedShown();
  onlyWhileUsed = r.m_operand.GetSavedShownWhileUsed();
  line->RestoreDeviceState(false);
  return true;
}

// Replaces both operands, both numbers and the operator in one go. The devices are stored as
// given, with null leaving a place empty; the role test of AddResultOperand is not applied, so
// callers choose suitable devices beforehand.
bool CsmModule::SetResultSettings(CsdDevice* first, CsdDevice* second,
                                  const CxxTString& firstText, const CxxTString& secondText,
                                  int32_t op, int32_t shown, int32_t onlyWhileUsed) {
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 14) return false;
  line->SaveDeviceState();
  CsmLineResult& r = line->ResultPart();
  r.m_first = first;
  r.m_second = second;
  // ExchangeNumberText takes its text by modifiable reference, so the const parameters are copied
  // first.
  CxxTString a = firstText, b = secondText;
  r.m_firstNumber = ExchangeNumberText(a, 0, false);
  r.m_secondNumber = ExchangeNumberText(b, 0, false);
  r.m_operator = op;
  r.m_operand.SetSavedShown(shown);
  r.m_operand.SetSavedShownWhileUsed(onlyWhileUsed);
  UpkeepText();
  UpkeepOperands();
  SendHint(19, nullptr);
  // Passing true follows the edits to the saved flags, whereas the getters pass false because they
  // changed nothing. The restore comes last, after the hint has gone out.
  line->RestoreDeviceState(true);
  return true;
}

// Reads the whole setter of a kind 15 line. The variable comes from the operand and the source
// from m_source, so the two devices must not be confused. On another kind the defaults remain,
// including a random range of 1 to 5.
bool CsmModule::GetSetterSettings(CsdDevice*& variable, int32_t& operation, int32_t& mode,
                                  int32_t& randomFrom, int32_t& randomTo, CsdDevice*& source,
                                  CxxTString& text, double& number, int32_t& shown,
                                  int32_t& onlyWhileUsed) const {
  variable = nullptr;
  operation = 0;
  mode = 1;
  randomFrom = 1;
  randomTo = 5;
  source = nullptr;
  text = u"0";
  number = 0;
  shown = 1;
  onlyWhileUsed = 0;
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 15) return false;
  line->SaveDeviceState();
  const CsmLineSetter& s = line->SetterPart();
  variable = s.m_operand.GetDevice();
  operation = s.m_operation;
  mode = s.m_valueMode;
  randomFrom = s.m_randomFrom;
  randomTo = s.m_randomTo;
  source = s.m_source;
  text = s.m_text;
  number = s.m_number;
  shown = s.m_operand.GetSavedShown();
  onlyWhileUsed = s.m_operand.GetSavedShownWhileUsed();
  line->RestoreDeviceState(false);
  return true;
}

// The variable is not among the parameters, so the operand keeps its device while the rest of the
// setter is replaced.
bool CsmModule::SetSetterSettings(int32_t operation, int32_t mode, int32_t boundA, int32_t boundB,
                                  CsdDevice* source, const CxxTString& text, double number,
                                  int32_t shown, int32_t onlyWhileUsed) {
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 15) return false;
  line->SaveDeviceState();
  CsmLineSetter& s = line->SetterPart();
  s.m_operation = operation;
  s.m_valueMode = mode;
  // The bounds may arrive in either order and are stored sorted: 9 and 2 become from 2 to 9. Equal
  // bounds give a range of one value.
  s.m_randomFrom = boundA < boundB ? boundA : boundB;
  s.m_randomTo = boundA < boundB ? boundB : boundA;
  s.m_source = source;
  s.m_text = text;
  s.m_number = number;
  s.m_operand.SetSavedShown(shown);
  s.m_operand.SetSavedShownWhileUsed(onlyWhileUsed);
  UpkeepText();
  UpkeepOperands();
  SendHint(19, nullptr);
  line->RestoreDeviceState(true);
  return true;
}

// Same pattern as the other getters, for kind 7 lines: defaults first, then the test kind from the
// condition and the flags from the operand's saved state.
bool CsmModule::GetMemorySettings(int32_t& testKind, int32_t& shown,
                                  int32_t& onlyWhileUsed) const {
  testKind = 0;
  shown = 1;
  onlyWhileUsed = 0;
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 7) return false;
  line->SaveDeviceState();
  testKind = line->MemoryPart().m_condition.GetTestKind();
  shown = line->MemoryPart().m_operand.GetSavedShown();
  onlyWhileUsed = line->MemoryPart().m_operand.GetSavedShownWhileUsed();
  line->RestoreDeviceState(false);
  return true;
}

bool CsmModule::SetMemorySettings(int32_t testKind, int32_t shown, int32_t onlyWhileUsed) {
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 7) return false;
  line->SaveDeviceState();
  line->MemoryPart().m_condition.SetTestKind(testKind);
  line->MemoryPart().m_operand.SetSavedShown(shown);
  line->MemoryPart().m_operand.SetSavedShownWhileUsed(onlyWhileUsed);
  UpkeepText();
  // This edit replaces no device, and it ends in SetChanged where the result and setter edits call
  // UpkeepOperands.
  SetChanged();
  SendHint(19, nullptr);
  line->RestoreDeviceState(true);
  return true;
}

bool CsmModule::GetTimerSettings(int32_t& modeCode, CxxTString& startText, int32_t& shown,
                                 int32_t& onlyWhileUsed) const {
  modeCode = 0;
  startText = CxxTString();
  shown = 1;
  onlyWhileUsed = 0;
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 4) return false;
  line->SaveDeviceState();
  const CsmLineTimer& t = line->TimerPart();
  // Two fields fold into one code: m_mode 1 gives 2, otherwise m_countDown is the code itself.
  // SetTimerSettings undoes this, so both mappings must change together.
  modeCode = t.m_mode == 1 ? 2 : t.m_countDown;
  const CsdValue* timer = t.m_operand.GetDevice();
  // Without a timer device there is no decimal setting to follow, and -1 is passed to the
  // formatter instead.
  const int32_t places = timer && timer->IsTimer() ? timer->GetDecimalPlaces() : -1;
  CsdFormatTimeText(startText, t.m_startValue, places);
  shown = t.m_operand.GetSavedShown();
  onlyWhileUsed = t.m_operand.GetSavedShownWhileUsed();
  line->RestoreDeviceState(false);
  return true;
}

bool CsmModule::SetTimerSettings(int32_t modeCode, const CxxTString& startText, int32_t shown,
                                 int32_t onlyWhileUsed) {
  CsmLine* line = GetCurrentLine();
  if (!line || line->GetKind() != 4) return false;
  line->SaveDeviceState();
  CsmLineTimer& t = line->TimerPart();
  // Code 2 stores m_mode 1 and m_countDown 0, code 1 stores 0 and 1, and code 0 stores 0 and 0. An
  // unknown code such as 3 also stores 0 and 0, and so reads back as 0.
  t.m_mode = modeCode == 2 ? 1 : 0;
  t.m_countDown = modeCode == 1 ? 1 : 0;
  double ms = 0;
  CsdParseTimeText(ms, startText);
  t.m_startValue = ms;
  // The decimals counted in the entered text are kept on the timer device, not on the line.
  // GetTimerSettings formats the start value with them.
  if (CsdValue* timer = t.m_operand.GetDevice(); timer && timer->IsTimer())
    timer->SetDecimalPlaces(CsdCountDecimals(startText));
  t.m_operand.SetSavedShown(shown);
  t.m_operand.SetSavedShownWhileUsed(onlyWhileUsed);
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  line->RestoreDeviceState(true);
  return true;
}

// Creates a new device of the kind the operand expects and swaps it in for the old one. All
// failure exits come before the swap, so a refused attempt leaves the old device in place.
bool CsmModule::CommitValueDevice() {
  CsmLine* line = GetCurrentLine();
  CsmLineValue* operand = line ? line->GetOperand() : nullptr;
  if (!operand) return false;
  CscSystem* system = GetOwner();
  const int32_t code = CsmEdit().CatalogueCodeOfDeviceKind(operand->GetTypeCode());
  // A catalogue code of 0 means there is nothing to create for this kind, and the method gives up
  // just below.
  CsoObject* created = code ? CsoSystem().CreateObjectByCode(system, code) : nullptr;
  if (!created) return false;
  auto* device = dynamic_cast<CsdValue*>(created);
  if (!device || !operand->Accepts(device)) {
    // The shell made something the operand cannot hold; leave nothing behind.
    CsoSystem().RemoveObject(system, created);
    return false;
  }
  // Out of the operand first, so that the old device is not found in use here.
  CsdDevice* old = operand->GetDevice();
  operand->SetDevice(nullptr);
  DropValueDevice(old);
  operand->SetDevice(device);
  CsoSystem().NotifyViewsPair(system, this, device, 0);
  // The new device joins the module's lines before usage is recomputed on the next line.
  if (m_lines) m_lines->AttachObject(device);
  m_links.UpdateUsage(this);
  CsmEdit().UpdateModuleValueDevices(system, this);
  UpkeepText();
  UpkeepLinks();
  SendHint(19, nullptr);
  // The purge waits until the text, links and views have moved on to the new device.
  CsmEdit().PurgeDeadObjects(system);
  SetChanged();
  return true;
}
