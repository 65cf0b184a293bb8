// The settings records through which the instruction dialogs read and write the current
// sentence. A getter answers false with its defaults when the current sentence is
// missing or of another kind; a setter then changes nothing.
#include <cmath>

#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "scene/objects/value_exchange.h"
#include "scene/values/device_value.h"

namespace {

CsmLine* LineOfKind(const CsmModule& module, int32_t kind) {
  CsmLine* line = module.GetCurrentLine();
  return line && line->GetKind() == kind ? line : nullptr;
}

void PlannedPulseTexts(CsmLine& line, CxxTString& durationText, CxxTString& periodsText) {
  double duration = -1.0, periods = -1.0;
  line.EndCondition().GetDuration(line.PulsePart().GetCycleSeconds(), duration, periods);
  if (duration >= 0) {
    // Thousandths of a second, as a whole number ("8000" for eight seconds).
    durationText.Format(u"%d", static_cast<int32_t>(std::lround(duration * 1000.0)));
    CsoExchangeNumber(true, periodsText, periods);
  } else {
    durationText = u"?";
    periodsText = u"?";
  }
}

}  // namespace

bool CsmModule::GetPulseSettings(uint32_t& onMs, int32_t& onShare, int32_t& offShare,
                                 CxxTString& durationText, CxxTString& periodsText) const {
  CsmLine* line = LineOfKind(*this, 3);
  if (!line) return false;
  line->SaveDeviceState();
  const CsmLinePulse& pulse = line->PulsePart();
  onMs = static_cast<uint32_t>(pulse.GetOnTime());
  onShare = pulse.GetOnShare();
  offShare = pulse.GetOffShare();
  PlannedPulseTexts(*line, durationText, periodsText);
  line->RestoreDeviceState(false);
  return true;
}

bool CsmModule::SetPulseSettings(uint32_t onMs, int32_t onShare, int32_t offShare,
                                 CxxTString& durationText, CxxTString& periodsText) {
  CsmLine* line = LineOfKind(*this, 3);
  if (!line) return false;
  line->SaveDeviceState();
  line->PulsePart().SetOnTime(static_cast<int32_t>(onMs));
  // A share of 0 would make the pulse cycle divide by zero.
  line->PulsePart().SetShares(onShare < 1 ? 1 : onShare, offShare < 1 ? 1 : offShare);
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  PlannedPulseTexts(*line, durationText, periodsText);
  line->RestoreDeviceState(true);
  return true;
}

bool CsmModule::GetCallSettings(CsmModule*& target, int32_t& linkFlag) const {
  target = nullptr;
  linkFlag = 1;
  CsmLine* line = LineOfKind(*this, 6);
  if (!line) return false;
  target = line->CallPart().m_target;
  linkFlag = line->RepeatPart().LinksCallTarget() ? 1 : 0;
  return true;
}

bool CsmModule::SetCallSettings(CsmModule* target, int32_t linkFlag) {
  CsmLine* line = LineOfKind(*this, 6);
  if (!line) return false;
  // A module may not end up calling itself, directly or through others.
  if (WouldMakeCallCycle(target)) return false;
  NotifyChanged(this);
  if (CsmModule* old = line->CallPart().m_target) NotifyChanged(old);
  line->CallPart().m_target = target;
  line->RepeatPart().SetLinkCallTarget(linkFlag != 0);
  UpkeepText();
  UpkeepOperands();
  NotifyChanged(this);
  if (target) NotifyChanged(target);
  SendHint(19, nullptr);
  return true;
}

bool CsmModule::GetRepeatSettings(int32_t& repeatCode, int32_t& endOp) const {
  CsmLine* line = LineOfKind(*this, 13);
  if (!line) return false;
  const CsmBiCondition& end = line->EndCondition();
  endOp = end.GetOp();
  if (endOp == CsmOpNever || endOp == CsmOpAlways) endOp = CsmOpPrevious;
  if (endOp == CsmOpRepeat)
    repeatCode = end.GetRepeatCount() + 1;
  else if (endOp == CsmOpPrevious)
    repeatCode = 0;
  else
    repeatCode = 1;
  return true;
}

bool CsmModule::SetRepeatSettings(int32_t repeatCode, int32_t andOr) {
  CsmLine* line = LineOfKind(*this, 13);
  if (!line) return false;
  CsmBiCondition& end = line->EndCondition();
  if (repeatCode <= 0) {
    end.SetOp(CsmOpPrevious);
  } else if (repeatCode == 1) {
    if (!end.GetCondition(1)->IsConstant())
      end.SetOp(andOr == CsmOpOr ? CsmOpOr : CsmOpAnd);
    else
      end.SetOp(CsmOpFirst);
  } else {
    end.SetOp(CsmOpRepeat);
    end.SetRepeatCount(repeatCode - 1);
    line->RepeatPart().m_count = repeatCode - 1;
  }
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  return true;
}

bool CsmModule::GetMessageSettings(CxxTString& text, int32_t& shown,
                                   int32_t& onlyWhileUsed) const {
  text = CxxTString();
  shown = 1;
  onlyWhileUsed = 0;
  CsmLine* line = LineOfKind(*this, 9);
  if (!line) return false;
  line->SaveDeviceState();
  text = line->MessagePart().m_text;
  const CsmLineValue* operand = line->GetOperand();
  if (operand) {
    shown = operand->GetSavedShown();
    onlyWhileUsed = operand->GetSavedShownWhileUsed();
  }
  line->RestoreDeviceState(false);
  return true;
}

bool CsmModule::SetMessageSettings(const CxxTString& text, int32_t shown, int32_t onlyWhileUsed) {
  CsmLine* line = LineOfKind(*this, 9);
  if (!line) return false;
  line->SaveDeviceState();
  line->MessagePart().m_text = text;
  if (CsmLineValue* operand = line->GetOperand()) {
    operand->SetSavedShown(shown);
    operand->SetSavedShownWhileUsed(onlyWhileUsed);
  }
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  line->RestoreDeviceState(true);
  return true;
}

double CsmModule::ExchangeNumberText(CxxTString& text, double number, bool toText) {
  CsdDeviceValue value;
  if (toText) {
    value.SetNumber(number);
    value.FormatNumberText(text, nullptr);
    return number;
  }
  value.SetNumberFromText(text);
  return value.GetNumberField();
}
