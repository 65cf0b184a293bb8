// The English sentence of every sentence and the phrases each kind contributes.
#include <cwctype>

#include "flowchart/module/module.h"
#include "flowchart/module/text_context.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/results_variables.h"
#include "scene/devices/timers_counters_memories.h"
#include "scene/kinds/device_kind_table.h"
#include "scene/services/media_services.h"
#include "scene/values/led_pattern.h"
#include "scene/values/value_texts.h"

namespace {

// Optional hook for the title of a sound. While it is null, or when it returns false, CsmLineMusic
// asks the media service for the name.
CsmSoundTitleSource g_soundTitle = nullptr;

constexpr int32_t kLedDisplayKind = 67;

int32_t Len(const CxxTString& s) {
  return static_cast<int32_t>(s.GetLength());
}

CxxTString DisplayNameOf(const CsoObject* object) {
  if (auto* entity = dynamic_cast<const CsoEntity*>(object)) return entity->GetDisplayName();
  return object ? object->GetName() : CxxTString();
}

// The tune's name: the text before its first "=", if any.
bool TuneName(const CxxTString& tune, CxxTString& name) {
  // For "Song=c4" the name is "Song". A text without "=" leaves the name untouched and returns
  // false; "=c4" empties the name and also returns false, so the caller falls back to "play tones
  // on".
  const size_t at = tune.Std().find(u'=');
  if (at == std::u16string::npos) return false;
  name = CxxTString(tune.Std().substr(0, at));
  return !name.IsEmpty();
}

}  // namespace

CsmSoundTitleSource CsmSetSoundTitleSource(CsmSoundTitleSource source) {
  // The previous source is handed back so that a caller can put it in place again.
  CsmSoundTitleSource previous = g_soundTitle;
  g_soundTitle = source;
  return previous;
}

// Building

void CsmLine::BuildText() {
  // The three phrases are described first; the active part then joins them into the whole text and
  // fills in the positions. m_displayText is left alone, so a text given to SetDisplayText
  // survives a rebuild.
  CsmGenerateTextContext ctx;
  ctx.sentence = this;
  ctx.startPair = &m_start;
  ctx.endPair = &m_end;
  ctx.outputs = &m_outputs;
  m_outputs.Describe(ctx.outputsText, ctx);
  ctx.outputsText.ReplaceControlChars();
  ctx.whichCondition = 0;
  ctx.instructionFlag = 0;
  m_start.Describe(ctx.startText, ctx);
  ctx.startText.ReplaceControlChars();
  ctx.whichCondition = 1;
  ctx.instructionFlag = 0;
  m_end.Describe(ctx.endText, ctx);
  ctx.endText.ReplaceControlChars();
  // A lone sentence with a timed end runs again and again; its text says so.
  if (m_end.GetOp() == CsmOpFirst && m_end.GetCondition(0)->GetKind() == CsmKindTime && m_owner &&
      m_owner->GetCount() == 1 && !m_start.IsTimeDependent() &&
      !ctx.endText.Std().ends_with(u". Repeat"))
    ctx.endText += u". Repeat";
  // The comma belongs to the start phrase: "after 2 seconds" becomes "after 2 seconds, ", and the
  // phrase ranges count those two characters with it.
  if (!ctx.startText.IsEmpty()) ctx.startText += u", ";
  if (IsAgainPhrase()) ctx.endText += u" again";
  ctx.whichCondition = 0;
  // The counter and memory parts describe a condition of their own through this same context. With
  // the flag at 1 it takes the form that fits inside another phrase, such as "2 seconds have
  // elapsed" instead of "after 2 seconds".
  ctx.instructionFlag = 1;
  // wholeText is passed both as the text and inside ctx. Finish and FinishWithoutEnd append to
  // ctx.wholeText, so passing a different string would separate the instruction from its end
  // phrase.
  if (m_active) m_active->GenerateText(ctx.wholeText, ctx);
  ctx.wholeText.ReplaceControlChars();
  if (!ctx.wholeText.IsEmpty()) {
    char16_t& first = ctx.wholeText[0];
    first = static_cast<char16_t>(std::towupper(static_cast<wint_t>(first)));
  }
  m_text = ctx.wholeText;
  // Pairs of begin and end: 0 and 1 for the start phrase, 2 and 3 for the instruction, 4 and 5 for
  // the end phrase. GetPhraseRange depends on this layout.
  m_positions[0] = ctx.startPhraseBegin;
  m_positions[1] = ctx.startPhraseEnd;
  m_positions[2] = ctx.instructionBegin;
  m_positions[3] = ctx.instructionEnd;
  m_positions[4] = ctx.endPhraseBegin;
  m_positions[5] = ctx.endPhraseEnd;
}

void CsmLine::UpdateText() {
  BuildText();
  m_displayText = m_text;
}

void CsmLine::SetDisplayText(const CxxTString& text) {
  m_displayText = text;
  BuildText();
}

void CsmLine::RefreshTextIfUses(const CsoObject* object, int32_t role) {
  if (!object) return;
  const bool uses = role == 1 ? RefersTo(object) : RefersToInRole(object, role);
  if (!uses) return;
  const CxxTString old = m_text;
  BuildText();
  // The display text is replaced just when the generated text has changed. If the object's change
  // does not show in the wording, a display text set separately is kept.
  if (!(m_text == old)) UpdateText();
}

void CsmLine::GetTextOrGenerate() {
  // Such a sentence may end in ". Repeat", which depends on how many sentences its owner holds.
  // That number can change without this sentence being touched, so the text is built again on
  // request.
  if (!m_start.IsTimeDependent() && m_end.GetOp() == CsmOpFirst &&
      m_end.GetCondition(0)->GetKind() == CsmKindTime)
    UpdateText();
}

void CsmLine::GetPhraseRange(int32_t phrase, int32_t& start, int32_t& end) const {
  // The positions were measured on the generated text. Once the display text differs they no
  // longer fit it, so the whole display text is given as the range.
  if (!(m_text == m_displayText)) {
    start = 0;
    end = Len(m_displayText);
    return;
  }
  // Phrase 0 is the start, 1 the end and any other number the instruction, hence the jump to index
  // 4 for phrase 1.
  const int32_t at = phrase == 0 ? 0 : phrase == 1 ? 4 : 2;
  start = m_positions[at];
  end = m_positions[at + 1];
}

bool CsmLine::IsAgainPhrase() const {
  if (m_start.GetOp() != CsmOpFirst || m_end.GetOp() != CsmOpFirst) return false;
  const CsmCondition* a = m_start.GetCondition(0);
  const CsmCondition* b = m_end.GetCondition(0);
  const int32_t kind = a->GetKind();
  // The kinds accepted here are ones that test a device. When start and end make the same test on
  // the same device, the end phrase alone would read as if already fulfilled, so BuildText adds "
  // again" for the tests listed below.
  if (kind != b->GetKind() || (kind != 2 && kind != 3 && kind != 5)) return false;
  if (a->GetDevice() != b->GetDevice() || a->GetTestKind() != b->GetTestKind()) return false;
  const int32_t test = a->GetTestKind();
  return test == 3 || test == 4 || test == 20;
}

// The kinds

void CsmLineBase::Finish(CsmGenerateTextContext& ctx, const char16_t* closing) {
  CxxTString& t = ctx.wholeText;
  const CxxTString& e = ctx.endText;
  // An end phrase that opens with a full stop joins without a blank. The empty check must come
  // first, because it keeps e[0] from being read on an empty text.
  if (e.IsEmpty() || e[0] != u'.') t += u" ";
  t += e;
  ctx.startPhraseBegin = 0;
  ctx.startPhraseEnd = Len(ctx.startText);
  ctx.instructionBegin = Len(ctx.startText);
  // The joining blank counts as part of the instruction. With the start "after 2 seconds, " (17),
  // "switch on lamp" (14) and the end "for 2 seconds" (13), the ranges are 0 to 17, 17 to 32 and
  // 32 to 45; the closing mark at 45 lies outside them.
  ctx.instructionEnd = Len(t) - Len(e);
  ctx.endPhraseBegin = ctx.instructionEnd;
  ctx.endPhraseEnd = Len(t);
  t += closing;
}

namespace {
// The positions of a text without an end phrase, then the closing mark.
void FinishWithoutEnd(CsmGenerateTextContext& ctx, const char16_t* closing) {
  CxxTString& t = ctx.wholeText;
  ctx.startPhraseBegin = 0;
  ctx.startPhraseEnd = Len(ctx.startText);
  ctx.instructionBegin = Len(ctx.startText);
  ctx.instructionEnd = Len(t);
  // The end phrase gets an empty range at the end of the text, before the closing mark. Callers
  // clear ctx.endText first, so no words are lost from the ranges.
  ctx.endPhraseBegin = Len(t);
  ctx.endPhraseEnd = Len(t);
  t += closing;
}
}  // namespace

void CsmLineBase::GenerateText(CxxTString&, CsmGenerateTextContext& ctx) const {
  const int32_t s = Len(ctx.startText);
  const int32_t t = Len(ctx.wholeText);
  const int32_t e = Len(ctx.endText);
  ctx.startPhraseBegin = 0;
  ctx.startPhraseEnd = s;
  ctx.instructionBegin = s;
  ctx.instructionEnd = t - e;
  ctx.endPhraseBegin = t - e;
  ctx.endPhraseEnd = t;
}

void CsmLineNull::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  // Both phrases are dropped, leaving "?" as the instruction in range 0 to 1 with empty ranges on
  // either side.
  ctx.startText.Clear();
  ctx.endText.Clear();
  text = u"?";
  ctx.startPhraseBegin = ctx.startPhraseEnd = ctx.instructionBegin = 0;
  ctx.instructionEnd = ctx.endPhraseBegin = ctx.endPhraseEnd = 1;
}

void CsmLineSwitch::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  CxxTString verb = u"switch on";
  const CsmLineOutputArray* outputs = ctx.outputs;
  // A special verb is chosen for a single output. Several outputs share one verb in front of the
  // whole list, so they keep the general "switch on".
  if (outputs && outputs->GetCount() == 1) {
    const CsmLineOutput* action = outputs->OutputAt(0);
    const CsoObject* target = action->GetTarget();
    if (target &&
        (target->GetKind() == kLedDisplayKind || target->GetObjectType() == CsoTypeLEDs)) {
      // LED content may be null, in which case the verb is "show"; graph mode alone gives "plot".
      const CsdDeviceValueLEDs* content = action->GetValue().GetLEDs();
      verb = content && content->m_mode == CsdLedsGraph ? u"plot" : u"show";
    } else if (target && target->IsPiezoSounder()) {
      CxxTString name;
      if (TuneName(action->GetValue().GetText(), name))
        verb = u"play \"" + name + u"\" on";
      else
        verb = u"play tones on";
    } else if (target && (target->GetKind() == CsdKindPositionServo ||
                          target->GetObjectType() == CsoTypeBuggy)) {
      verb = u"move";
    } else if (target && target->GetObjectType() == CsoTypeRadioTX) {
      verb = u"send";
    }
  }
  text = ctx.startText + verb + u" " + ctx.outputsText;
  Finish(ctx, u".");
}

void CsmLinePulse::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  const char16_t* verb = u"pulse";
  const CsmLineOutputArray* outputs = ctx.outputs;
  if (outputs && outputs->GetCount() == 1) {
    const CsoObject* target = outputs->OutputAt(0)->GetTarget();
    const int32_t kind = target ? target->GetKind() : -1;
    if (kind == 7 || kind == kLedDisplayKind || kind == CsdKindDimmableLED) verb = u"flash";
  }
  text = ctx.startText + verb + u" " + ctx.outputsText;
  Finish(ctx, u".");
}

void CsmLineTimer::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  text = ctx.startText;
  if (m_mode == 1) {
    text += u"display a clock";
  } else {
    text += u"measure the time";
    if (m_countDown) text += u" (decreasing) ";
  }
  if (!m_operand.GetDevice()) text += u" (viewer?)";
  Finish(ctx, u".");
}

void CsmLineCounter::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  text = ctx.startText;
  if (m_mode == 1) {
    text += m_countDown ? u"count (down) every" : u"count every";
    text += u" ";
    // The interval is kept as text, so the singular is found by comparing strings: "1" gives
    // "count every second", "5" gives "count every 5 seconds".
    if (m_interval == u"1")
      text += u"second";
    else
      text += m_interval + u" seconds";
  } else {
    text += m_countDown ? u"count (down) how many times" : u"count how many times";
    text += u" ";
    // The cast yields null both for a missing operand and for a device that is not a counter, so
    // either one shows the prompt.
    if (!dynamic_cast<CsdCounter*>(m_operand.GetDevice())) text += u"(value?) ";
    CxxTString phrase;
    m_condition.Describe(phrase, ctx);
    text += phrase;
  }
  Finish(ctx, u".");
}

void CsmLineCall::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  ctx.endText.Clear();
  text = ctx.startText + u"call '";
  text +=
      m_target ? static_cast<const CsoEntity*>(m_target)->GetDisplayName() : CxxTString(u"module?");
  text += u"'";
  FinishWithoutEnd(ctx, u".");
}

void CsmLineMemory::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  text = ctx.startText + u"remember when ";
  if (!m_operand.GetDevice()) text += u"(value?) ";
  CxxTString phrase;
  m_condition.Describe(phrase, ctx);
  text += phrase;
  Finish(ctx, u".");
}

void CsmLineLogger::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  text = ctx.startText + u"record data from ";
  if (m_source) {
    text += DisplayNameOf(m_source);
  } else {
    // With no source chosen, the remembered class picks a kind name from the table, and the "?"
    // after it marks the gap. Other classes use kind 0.
    const int32_t kind = m_sourceClass == 2   ? 28
                         : m_sourceClass == 3 ? 29
                         : m_sourceClass == 5 ? 35
                                              : 0;
    text += CsdKindTable::KindName(kind);
    text += u"?";
  }
  if (!m_operand.GetDevice()) text += u" (value?)";
  Finish(ctx, u".");
}

void CsmLineMessage::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  text = ctx.startText + u"show message ";
  if (!m_operand.GetDevice()) text += u"(viewer?) ";
  text += u"\"" + m_text + u"\"";
  Finish(ctx, u".");
}

void CsmLineMusic::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  text = ctx.startText + u"play sound";
  if (!m_operand.GetDevice()) text += u" (viewer?)";
  CxxTString name;
  if (!m_sound)
    name = u"file?";
  else if (!(g_soundTitle && g_soundTitle(m_sound, name)))
    CsoMedia().GetDisplayName(m_sound, name);
  text += u" '" + name + u"'";
  Finish(ctx, u".");
}

void CsmLineReset::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  ctx.endText.Clear();
  text = ctx.startText + u"reset '";
  text += m_target ? m_target->GetDisplayName() : CxxTString(u"value?");
  text += u"'";
  FinishWithoutEnd(ctx, u".");
}

void CsmLinePause::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  // An end that can never come true turns the wait into a "stop". Its phrase is dropped because
  // there is nothing to wait for.
  if (ctx.endPair && ctx.endPair->IsNeverTrue()) {
    ctx.endText.Clear();
    text = ctx.startText + u"stop";
    FinishWithoutEnd(ctx, u".");
    return;
  }
  text = ctx.startText + u"wait";
  Finish(ctx, u".");
}

void CsmLineRepeet::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  // The end phrase is joined here, as in "repeat 3 times:", so Finish is not used: it would append
  // the phrase a second time. "repeat " brings its own blank, and the colon stays outside the
  // ranges.
  text = ctx.startText + u"repeat " + ctx.endText;
  ctx.startPhraseBegin = 0;
  ctx.startPhraseEnd = Len(ctx.startText);
  ctx.instructionBegin = Len(ctx.startText);
  ctx.instructionEnd = Len(text) - Len(ctx.endText);
  ctx.endPhraseBegin = ctx.instructionEnd;
  ctx.endPhraseEnd = Len(text);
  text += u":";
}

void CsmLineResult::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  auto* result = dynamic_cast<CsdResult*>(m_operand.GetDevice());
  text = ctx.startText + u"calculate ";
  if (result)
    text += result->GetLabelText() + u" = ";
  else
    text += u"(value?) = ";
  auto operandText = [&](const CsdDevice* device, double number) {
    if (device) return device->GetLabelText();
    CxxTString s;
    CsdFormatNumber(s, number, result);
    return s;
  };
  // Both operands are worded in advance, although operators 4, 8 and 9 use just the second one.
  const CxxTString a = operandText(m_first, m_firstNumber);
  const CxxTString b = operandText(m_second, m_secondNumber);
  switch (m_operator) {
    case 0:
      text += a + u" + " + b;
      break;
    case 1:
      text += a + u" - " + b;
      break;
    case 2:
      text += a + u" x " + b;
      break;
    case 3:
      text += a + u" / " + b;
      break;
    case 4:
      text += u"ABS(" + b + u")";
      break;
    case 5:
      text += u"MIN(" + a + u"," + b + u")";
      break;
    case 6:
      text += u"MAX(" + a + u"," + b + u")";
      break;
    case 7:
      text += a + u" MOD " + b;
      break;
    case 8:
      text += u"INT(" + b + u")";
      break;
    case 9:
      text += u"ROUND(" + b + u")";
      break;
    default:
      break;
  }
  Finish(ctx, u".");
}

void CsmLineSetter::GenerateText(CxxTString& text, CsmGenerateTextContext& ctx) const {
  ctx.endText.Clear();
  CxxTString v;
  switch (m_valueMode) {
    case 0:
    case 1:
      v = m_text;
      break;
    case 2:
      v.Format(u"a random number from %d to %d", m_randomFrom, m_randomTo);
      break;
    case 3:
      v = u"\"" + m_text + u"\"";
      break;
    case 4:
      v = m_source ? m_source->GetLabelText() : CxxTString(u"(value?)");
      break;
    default:
      break;
  }
  const CsdValue* device = m_operand.GetDevice();
  const CxxTString d = device ? device->GetLabelText() : CxxTString(u"(value?)");
  text = ctx.startText;
  // The value comes first for add and subtract but last for "set", which also serves operation
  // numbers other than 1 and 2.
  if (m_operation == 1)
    text += u"add " + v + u" to " + d;
  else if (m_operation == 2)
    text += u"subtract " + v + u" from " + d;
  else
    text += u"set " + d + u" to " + v;
  FinishWithoutEnd(ctx, u".");
}
