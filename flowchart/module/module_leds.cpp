// Output values that follow a controlling device, drive values, radio messages and the
// content of LED-display actions.
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/device.h"
#include "scene/values/device_value.h"
#include "scene/values/led_pattern.h"

namespace {

// Null covers both a missing action and an action whose value holds no LED content. The LED
// setters below test this one result and then do nothing.
CsdDeviceValueLEDs* ContentOf(CsmLineOutput* action) {
  return action ? action->Value().GetLEDs() : nullptr;
}

// True guarantees a current line, so callers may fetch the line earlier but must not use it until
// this test has passed.
bool InOutputSentence(const CsmModule& m) {
  const int32_t kind = m.GetCurrentKind();
  return m.GetCurrentLine() && kind >= 1 && kind <= 3;
}

}  // namespace

// Makes the object the reference of the action that FindPort picks in the current output sentence.
// Returns that action, or null if the sentence, the object or the search fails.
CsmLineOutput* CsmModule::LinkControlDevice(CsvRoot* item) {
  CsoObject* object = item ? item->GetOwner() : nullptr;
  CsmLine* line = GetCurrentLine();
  if (!InOutputSentence(*this) || !IsUsableRole2(object)) return nullptr;
  CsmLineOutput* action = line->Outputs().FindPort();
  if (!action) return nullptr;
  action->SetReference(object);
  UpkeepText();
  RegisterObject(object);
  // Usage is recomputed after the new reference is stored and registered, and the links are
  // rebuilt after that. The other edits here that change references keep this order.
  m_links.UpdateUsage(this);
  RebuildLinks();
  SetChanged();
  return action;
}

// Finds the action by its target and replaces its controlling object. A null control is valid and
// removes the reference, so the role test applies to non-null controls alone.
CsmLineOutput* CsmModule::SetOutputControlDevice(CsoObject* target, CsoObject* control) {
  CsmLine* line = GetCurrentLine();
  if (!InOutputSentence(*this) || (control && !IsUsableRole5(control))) return nullptr;
  const int32_t n = line->Outputs().IndexOf(target);
  CsmLineOutput* action = n >= 0 ? line->Outputs().OutputAt(n) : nullptr;
  if (!action) return nullptr;
  SendHint(29, nullptr);
  // Read before the reference is replaced; afterwards the old object could no longer be found to
  // send it its own hint.
  CsoObject* previous = action->GetValue().GetReference();
  action->SetReference(control);
  UpkeepText();
  if (control) RegisterObject(control);
  m_links.UpdateUsage(this);
  RebuildLinks();
  SetChanged();
  if (previous) SendHint(29, previous);
  if (control) SendHint(29, control);
  SendHint(29, nullptr);
  return action;
}

// The values go to the action as given, without a range check here. No object reference changes,
// so usage and links are left alone.
void CsmModule::SetOutputValues(CsmLineOutput* action, int32_t percent, int32_t direction) {
  if (!action || !InOutputSentence(*this)) return;
  action->SetPercent(percent);
  action->SetDirection(direction);
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
}

// Gives the starting maximum for a graph trace. A source that is an input or output device, or of
// type 34, 36 or 37, supplies its own maximum; an empty trace, another kind of object or a bad
// index gives 5.0.
double CsmModule::GraphChannelDefault(CsmLineOutput* action, int32_t n) const {
  const CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content || n < 0 || n >= CsdDeviceValueLEDs::kTraces) return 5.0;
  const CsoObject* source = content->m_traceSources[n];
  auto* device = dynamic_cast<const CsdDevice*>(source);
  if (!device) return 5.0;
  const int32_t type = source->GetObjectType();
  if (type == 34 || type == 36 || type == 37 || source->IsScreenInput() ||
      source->IsInputDevice() || source->IsOutputDevice())
    return device->GetMaximum();
  return 5.0;
}

// Shared ending of the simpler LED edits. relink is for changes that may affect which objects are
// used, and timing asks for the action's duration once the new content is in place.
void CsmModule::LedsChanged(int32_t hint, bool relink, bool timing, CsmLineOutput* action) {
  UpkeepText();
  if (relink) {
    m_links.UpdateUsage(this);
    RebuildLinks();
  }
  SetChanged();
  SendHint(hint, nullptr);
  if (timing) GetOutputDurationMs(action);
}

// Replaces the mode alone. The message, trace sources and other content stay stored, so they are
// still there if the mode is switched back.
void CsmModule::SetLEDsMode(CsmLineOutput* action, int32_t mode) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content) return;
  SendHint(29, nullptr);
  content->m_mode = mode;
  LedsChanged(19, true, true, action);
}

void CsmModule::SetLEDsMessageSource(CsmLineOutput* action, const CxxTString& message,
                                     CsoObject* source) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content) return;
  SendHint(29, nullptr);
  CsoObject* previous = content->m_messageSource;
  // AddLEDsGraphSource passes the content's own m_message back in, so this can be a
  // self-assignment and the string must tolerate it.
  content->m_message = message;
  content->m_messageSource = source;
  if (source) RegisterObject(source);
  UpkeepText();
  m_links.UpdateUsage(this);
  RebuildLinks();
  SetChanged();
  if (previous) SendHint(29, previous);
  if (source) SendHint(29, source);
  SendHint(19, nullptr);
  GetOutputDurationMs(action);
}

// Sets or, with a null object, clears the source of trace n. An index outside 0 to kTraces - 1 or
// an unsuitable object is ignored without a result to tell the caller.
void CsmModule::SetOutputLEDsDevice(CsmLineOutput* action, CsoObject* object, int32_t n) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content || n < 0 || n >= CsdDeviceValueLEDs::kTraces) return;
  if (object && !IsUsableRole3(object)) return;
  SendHint(29, nullptr);
  CsoObject* previous = content->m_traceSources[n];
  content->m_traceSources[n] = object;
  UpkeepText();
  if (object) RegisterObject(object);
  m_links.UpdateUsage(this);
  RebuildLinks();
  SetChanged();
  if (previous) SendHint(29, previous);
  if (object) SendHint(29, object);
  SendHint(29, nullptr);
}

void CsmModule::SetLEDsChannelValue1(CsmLineOutput* action, double value, int32_t n) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content || n < 0 || n >= CsdDeviceValueLEDs::kTraces) return;
  SendHint(29, nullptr);
  content->m_traceMaximums[n] = value;
  LedsChanged(29, true, false, action);
}

// The source has to be stored first, because GraphChannelDefault reads it back from trace n to
// choose the maximum. A null object clears the trace and brings the maximum to 5.0.
void CsmModule::SetLEDsGraphChannel(CsmLineOutput* action, CsoObject* object, int32_t n) {
  SetOutputLEDsDevice(action, object, n);
  SetLEDsChannelValue1(action, GraphChannelDefault(action, n), n);
}

// Lets the current mode decide what a picked object becomes: message source, graph trace or image
// selector. Each mode applies its own role test before anything changes, and null means nothing
// was added.
CsmLineOutput* CsmModule::AddLEDsGraphSource(CsvRoot* item) {
  CsoObject* o = item ? item->GetOwner() : nullptr;
  CsmLine* line = GetCurrentLine();
  if (!o || !InOutputSentence(*this)) return nullptr;
  CsmLineOutput* action = line->Outputs().FindLEDs();
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content) return nullptr;
  switch (content->m_mode) {
    case CsdLedsMessage:
      if (!IsUsableRole7(o)) return nullptr;
      SetLEDsMessageSource(action, content->m_message, o);
      return action;
    case CsdLedsGraph: {
      if (!IsUsableRole6(o)) return nullptr;
      const CsoObject* const* s = content->m_traceSources;
      int32_t channel = -1;
      switch (content->m_graphType) {
        // Two traces are filled in turn, then the first is replaced: A, B and C end as (C, B).
        // Nothing shifts, unlike in AddResultOperand.
        case 0: case 3: channel = (s[0] && !s[1]) ? 1 : 0; break;
        case 7: channel = 0; break;
        // Three traces are filled from the first free one. Once all are taken, a fourth object D
        // turns (A, B, C) into (D, B, C).
        case 4:
          if (!s[0])
            channel = 0;
          else if (!s[1])
            channel = 1;
          else
            channel = s[2] ? 0 : 2;
          break;
        default: return nullptr;
      }
      SetLEDsGraphChannel(action, o, channel);
      return action;
    }
    case CsdLedsImageArray:
      if (!IsUsableRole8(o)) return nullptr;
      // Image arrays keep their source in trace 0, the same place a graph uses for its first
      // trace. The trace maximum is not reset here.
      SetOutputLEDsDevice(action, o, 0);
      return action;
    default:
      if (!IsUsableRole7(o)) return nullptr;
      // The other modes switch to a message. The role test has already passed, so a refused object
      // never costs the action its mode.
      SetLEDsMode(action, CsdLedsMessage);
      SetLEDsMessageSource(action, content->m_message, o);
      return action;
  }
}

// The text is stored in m_name, while the message text lives in m_message. It refers to no object,
// so no relinking is asked for.
void CsmModule::SetLEDsText(CsmLineOutput* action, const CxxTString& text) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content) return;
  content->m_name = text;
  LedsChanged(19, false, false, action);
}

void CsmModule::SetLEDsWord(CsmLineOutput* action, uint32_t word) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content) return;
  content->m_image = word;
  LedsChanged(19, false, false, action);
}

// Trace sources already set are kept when the graph type changes, and AddLEDsGraphSource then
// fills them by the rules of the new type.
void CsmModule::SetLEDsVariant(CsmLineOutput* action, int32_t graphType) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content) return;
  SendHint(29, nullptr);
  content->m_graphType = graphType;
  LedsChanged(29, true, false, action);
}

void CsmModule::SetLEDsChannelValue2(CsmLineOutput* action, double value, int32_t n) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content || n < 0 || n >= CsdDeviceValueLEDs::kTraces) return;
  SendHint(29, nullptr);
  content->m_traceValues[n] = value;
  LedsChanged(29, true, false, action);
}

void CsmModule::SetLEDsTiming(CsmLineOutput* action, int32_t brightness, CsoObject* source,
                              double maximum) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content) return;
  SendHint(29, nullptr);
  // Keeps the low byte, so 300 is stored as 44 and -1 as 255. SetLEDsLevels writes the same field
  // without this mask.
  content->m_brightness = brightness & 0xFF;
  content->m_brightnessSource = source;
  content->m_brightnessMaximum = maximum;
  LedsChanged(19, true, true, action);
}

void CsmModule::SetLEDsLevels(CsmLineOutput* action, int32_t brightness, int32_t fade,
                              int32_t speed) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  if (!content) return;
  content->m_brightness = brightness;
  content->m_fade = fade;
  content->m_speed = speed;
  LedsChanged(19, false, true, action);
}

void CsmModule::SetLEDsPattern(CsmLineOutput* action, const uint8_t* block, size_t size) {
  CsdDeviceValueLEDs* content = ContentOf(action);
  // The block is one 32-bit frame count and the 23 frames; anything shorter is refused.
  constexpr size_t kBlock = 4 * (1 + CsdDeviceValueLEDs::kMaxFrames);
  // With 23 frames the minimum is 4 * 24 = 96 bytes. A longer block is accepted and its extra
  // bytes are ignored.
  if (!content || !block || size < kBlock) return;
  // Assembles each word with the lowest byte first, whatever the host's byte order or the block's
  // alignment; bytes 5, 1, 0, 0 give 261. The casts come before the shifts so that a high top byte
  // is not shifted into the sign of an int.
  auto word = [&](size_t i) {
    return static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
           static_cast<uint32_t>(block[4 * i + 2]) << 16 |
           static_cast<uint32_t>(block[4 * i + 3]) << 24;
  };
  content->m_frameCount = static_cast<int32_t>(word(0));
  // All frames are copied, not just the number given by the count, so no frames of the previous
  // pattern survive.
  for (int32_t i = 0; i < CsdDeviceValueLEDs::kMaxFrames; ++i) content->m_frames[i] = word(1 + i);
  LedsChanged(19, false, true, action);
}

void CsmModule::SetOutputRadioValue(CsmLineOutput* action, const CsdDeviceValue& value) {
  if (!action || !InOutputSentence(*this)) return;
  // Copy replaces the whole value including its reference, so the old object is fetched before it
  // and the new one after it. Both are needed for the hints at the end.
  CsoObject* previous = action->GetValue().GetReference();
  action->Value().Copy(value);
  UpkeepText();
  CsoObject* referred = action->GetValue().GetReference();
  if (referred) RegisterObject(referred);
  m_links.UpdateUsage(this);
  RebuildLinks();
  SetChanged();
  if (previous) SendHint(29, previous);
  if (referred) SendHint(29, referred);
  SendHint(19, nullptr);
}
