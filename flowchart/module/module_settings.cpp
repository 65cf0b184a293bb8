// The settings records through which the instruction dialogs read and write the current
// sentence. A getter answers false with its defaults when the current sentence is
// missing or of another kind; a setter then changes nothing.
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/files/file_spec.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/objects/value_exchange.h"
#include "scene/services/media_services.h"
#include "scene/values/device_value.h"
#include "scene/values/no_value.h"
#include "scene/values/value_texts.h"

namespace {

// Carries the values of the instruction dialogs to and from the module's current sentence, one
// getter and setter pair for each sentence kind handled. LineOfKind guards them, so a dialog that
// has outlived its sentence cannot write to one of another kind. Where device state is involved,
// the work stands between SaveDeviceState and RestoreDeviceState, with false passed after reading
// and true after writing. Setters finish by refreshing the text and sending a hint. The lower
// helpers turn dialog text into counter starts and logger bounds.
CsmLine* LineOfKind(const CsmModule& module, int32_t kind) {
  CsmLine* line = module.GetCurrentLine();
  return line && line->GetKind() == kind ? line : nullptr;
}

void PlannedPulseTexts(CsmLine& line, CxxTString& durationText, CxxTString& periodsText) {
  double duration = -1.0, periods = -1.0;
  // Both values start at -1, so a duration that stays negative is shown as unknown, while a real
  // duration of 0 is still printed as a number.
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
  // From here to RestoreDeviceState there must be no early return, or the saved state would be
  // left without its restore. This is why the kind test comes first; the other methods with this
  // pair follow the same order.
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
  // Worked out after the change, so the dialog gets back the duration and periods that belong to
  // the new pulse.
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
  // The old target is notified while the sentence still calls it, and the new one once the call is
  // set; this module is notified on both sides of the change.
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

// Turns the end operator into one dialog code: 0 for Previous, 1 for an end by conditions, and 2
// or more for a counted repeat. SetRepeatSettings is the reverse.
bool CsmModule::GetRepeatSettings(int32_t& repeatCode, int32_t& endOp) const {
  CsmLine* line = LineOfKind(*this, 13);
  if (!line) return false;
  const CsmBiCondition& end = line->EndCondition();
  endOp = end.GetOp();
  // Never and Always have no code of their own in the dialog and are reported as Previous, which
  // gives code 0.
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
    // And or Or makes sense only when there is a second condition to combine; with a constant one
    // the first condition stands alone. A value of andOr other than Or is taken as And.
    if (!end.GetCondition(1)->IsConstant())
      end.SetOp(andOr == CsmOpOr ? CsmOpOr : CsmOpAnd);
    else
      end.SetOp(CsmOpFirst);
  } else {
    // Codes are one above the stored count, because 1 is taken by the conditions: code 4 stores 3,
    // and GetRepeatSettings reads it back as 4.
    end.SetOp(CsmOpRepeat);
    end.SetRepeatCount(repeatCode - 1);
    // The count is kept in two places, in the end condition and in the repeat part, and both have
    // to be written together.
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
  // Without an operand the defaults stay: shown is 1 and onlyWhileUsed is 0.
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
  // The text is stored even if the sentence has no operand; the two display flags then have
  // nowhere to go and are dropped.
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

// Works in both directions. To text, it writes the number into text and returns it unchanged; from
// text, the number passed in is ignored and the parsed one is returned.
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

namespace {

// The start value of a counter is an unsigned decimal; digits past the int range stop
// growing it rather than wrapping into a negative count.
int32_t ParseUnsignedStart(const CxxTString& text) {
  // Reading stops at the first character that is not a digit, and no digits give 0: "  12x" gives
  // 12 and "-5" gives 0.
  size_t i = 0;
  while (i < text.GetLength() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  int64_t value = 0;
  for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Checked after each digit, so the 64-bit value cannot overflow either, however long the text
    // is.
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

CsdLogger* LoggerOf(CsmLine& line) {
  // Null when the sentence's operand holds no logger; both callers then skip the bounds but still
  // handle the display flags.
  return dynamic_cast<CsdLogger*>(line.LoggerPart().m_operand.GetDevice());
}

// The notation the bounds are written in: that of the device being logged.
const CsdDevice* LoggedSource(CsmLine& line, CsdLogger& logger) {
  // A source named in the sentence goes before the one the logger itself has. The result may be
  // null if neither gives a device.
  if (line.LoggerPart().m_source) return line.LoggerPart().m_source;
  return dynamic_cast<const CsdDevice*>(logger.GetSource());
}

bool ReadBound(const CxxTString& text, double& number) {
  CsdDeviceValue value;
  // Text that parses to the no-value marker is refused like unreadable text, so it cannot become a
  // bound. On failure number is left as it was.
  if (!value.SetNumberFromText(text) || CsdIsNoValue(value.GetNumberField())) return false;
  number = value.GetNumberField();
  return true;
}

}  // namespace

bool CsmModule::GetCounterSettings(int32_t& mode, CxxTString& intervalText, int32_t& testKind,
                                   int32_t& countDown, CxxTString& startText,
                                   CsoObject*& reference, CxxTString& operandText,
                                   bool& compares, int32_t& shown,
                                   int32_t& onlyWhileUsed) const {
  // The defaults are set before the kind test, so a false answer still leaves the dialog with
  // defined values.
  mode = 0;
  intervalText = CxxTString();
  testKind = 0;
  countDown = 0;
  startText = CxxTString();
  reference = nullptr;
  operandText = CxxTString();
  compares = false;
  shown = 1;
  onlyWhileUsed = 0;
  CsmLine* line = LineOfKind(*this, 5);
  if (!line) return false;
  line->SaveDeviceState();
  const CsmLineCounter& c = line->CounterPart();
  mode = c.m_mode;
  intervalText = c.m_interval;
  testKind = c.m_condition.GetTestKind();
  countDown = c.m_countDown;
  startText.Format(u"%d", c.m_startValue);
  c.m_condition.GetOperand(reference, operandText);
  // Tells the dialog whether the test kind makes use of the operand; SetCounterSettings applies
  // the same test before storing one.
  compares = CsmConditionDevice::ComparesWithOperand(testKind);
  shown = c.m_operand.GetSavedShown();
  onlyWhileUsed = c.m_operand.GetSavedShownWhileUsed();
  line->RestoreDeviceState(false);
  return true;
}

bool CsmModule::SetCounterSettings(int32_t mode, const CxxTString& intervalText,
                                   int32_t testKind, int32_t countDownCode,
                                   const CxxTString& startText, CsoObject* reference,
                                   const CxxTString& operandText, int32_t shown,
                                   int32_t onlyWhileUsed) {
  CsmLine* line = LineOfKind(*this, 5);
  if (!line) return false;
  line->SaveDeviceState();
  CsmLineCounter& c = line->CounterPart();
  c.m_mode = static_cast<uint8_t>(mode);
  c.m_interval = intervalText;
  c.m_condition.SetTestKind(testKind);
  // Asks the condition for the kind it now holds. For a kind that compares with nothing, the
  // reference and text from the dialog are ignored and the earlier operand stays.
  if (CsmConditionDevice::ComparesWithOperand(c.m_condition.GetTestKind()))
    c.m_condition.SetOperand(reference, operandText);
  // Code 1 alone means counting down; other codes, such as 0 or 2, count up.
  c.m_countDown = countDownCode == 1 ? 1 : 0;
  c.m_startValue = ParseUnsignedStart(startText);
  // The counter shows as many decimals as the text that sets its steps or start: the interval in
  // mode 1, the start value in other modes. An operand that is no counter keeps its decimals.
  if (CsdValue* counter = c.m_operand.GetDevice(); counter && counter->IsCounter())
    counter->SetDecimalPlaces(CsdCountDecimals(mode == 1 ? intervalText : startText));
  c.m_operand.SetSavedShown(shown);
  c.m_operand.SetSavedShownWhileUsed(onlyWhileUsed);
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  line->RestoreDeviceState(true);
  return true;
}

bool CsmModule::GetLoggerSettings(CxxTString& lowestText, CxxTString& highestText,
                                  int32_t& shown, int32_t& onlyWhileUsed) const {
  lowestText = CxxTString();
  highestText = CxxTString();
  shown = 1;
  onlyWhileUsed = 0;
  CsmLine* line = LineOfKind(*this, 8);
  if (!line) return false;
  line->SaveDeviceState();
  // Without a logger both texts stay empty, yet the method still answers true with the display
  // flags.
  if (CsdLogger* logger = LoggerOf(*line)) {
    const CsdDevice* source = LoggedSource(*line, *logger);
    CsdDeviceValue value;
    value.SetNumber(logger->GetLog().GetBottomBound());
    value.FormatNumberText(lowestText, source);
    value.SetNumber(logger->GetLog().GetTopBound());
    value.FormatNumberText(highestText, source);
  }
  shown = line->LoggerPart().m_operand.GetSavedShown();
  onlyWhileUsed = line->LoggerPart().m_operand.GetSavedShownWhileUsed();
  line->RestoreDeviceState(false);
  return true;
}

bool CsmModule::SetLoggerSettings(const CxxTString& lowestText, const CxxTString& highestText,
                                  int32_t shown, int32_t onlyWhileUsed) {
  CsmLine* line = LineOfKind(*this, 8);
  if (!line) return false;
  line->SaveDeviceState();
  if (CsdLogger* logger = LoggerOf(*line)) {
    double lowest = 0, highest = 0;
    // The repairs run in this order so that the bounds end up ascending and apart. An unreadable
    // lowest becomes 0 and an unreadable highest becomes lowest + 1, so two unreadable texts give
    // 0 to 1. Bounds of 20 and 5 are swapped to 5 and 20.
    if (!ReadBound(lowestText, lowest)) lowest = 0;
    if (!ReadBound(highestText, highest)) highest = lowest + 1;
    if (lowest > highest) std::swap(lowest, highest);
    // Equal bounds would leave a range of no height: 7 and 7 become 7 and 8.
    if (lowest == highest) highest = lowest + 1;
    logger->Log().SetBounds(lowest, highest);
  }
  line->LoggerPart().m_operand.SetSavedShown(shown);
  line->LoggerPart().m_operand.SetSavedShownWhileUsed(onlyWhileUsed);
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  line->RestoreDeviceState(true);
  return true;
}

bool CsmModule::GetMusicSettings(int32_t& play, CaaMedia*& sound, int32_t& shown,
                                 int32_t& onlyWhileUsed) const {
  play = 1;
  sound = nullptr;
  shown = 1;
  onlyWhileUsed = 0;
  CsmLine* line = LineOfKind(*this, 10);
  if (!line) return false;
  line->SaveDeviceState();
  play = line->MusicPart().m_play;
  sound = line->MusicPart().m_sound;
  shown = line->MusicPart().m_operand.GetSavedShown();
  onlyWhileUsed = line->MusicPart().m_operand.GetSavedShownWhileUsed();
  line->RestoreDeviceState(false);
  return true;
}

bool CsmModule::SetMusicSettings(int32_t play, CaaMedia* sound, int32_t shown,
                                 int32_t onlyWhileUsed) {
  CsmLine* line = LineOfKind(*this, 10);
  if (!line) return false;
  line->SaveDeviceState();
  CsmLineMusic& music = line->MusicPart();
  music.m_play = play;
  // The sound goes through SetSound, unlike the play value, which is assigned directly.
  music.SetSound(sound);
  music.m_operand.SetSavedShown(shown);
  music.m_operand.SetSavedShownWhileUsed(onlyWhileUsed);
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  line->RestoreDeviceState(true);
  return true;
}

// The same settings as GetMusicSettings, with the sound given as a file path instead of a media
// object.
bool CsmModule::GetMusicOptions(int32_t& play, CxxTString& soundPath, int32_t& shown,
                                int32_t& onlyWhileUsed) const {
  CaaMedia* sound = nullptr;
  soundPath = CxxTString();
  if (!GetMusicSettings(play, sound, shown, onlyWhileUsed)) return false;
  CxxFileSpec spec;
  int32_t location = 0;
  // A sentence without a sound, or a sound whose file cannot be had, still answers true, with an
  // empty path.
  if (sound && CsmEdit().GetMediaFile(sound, spec, location)) {
    // Location 2 needs its path made absolute before it is handed out; other locations are passed
    // on as they are.
    if (location == 2) spec.MakeAbsolute();
    spec.GetPath(soundPath);
  }
  return true;
}

bool CsmModule::SetMusicOptions(int32_t play, const CxxTString& soundPath, int32_t shown,
                                int32_t onlyWhileUsed) {
  // SetMusicSettings makes this test too, but by then the file would already have been added to
  // the system's media for a sentence that cannot take it.
  if (!LineOfKind(*this, 10)) return false;
  // An empty path stands for no sound, so no file is looked up and null is passed on.
  CaaMedia* sound = soundPath.IsEmpty() ? nullptr : CsoMedia().AddFromFile(GetOwner(), soundPath);
  return SetMusicSettings(play, sound, shown, onlyWhileUsed);
}
