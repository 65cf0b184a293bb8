/*
 * Carries out and words what a sentence does to its output devices, and keeps the single device
 * operand of a value sentence. An output pairs a target with stored settings; when it is switched
 * or applied, a fresh device value is built with just the fields that the target's type needs and
 * is handed to the device. The output array owns its outputs and keeps one per target, so adding a
 * target again overwrites its settings. Links, object removal and remapping go through both the
 * target and the sources that the settings read from. The operand class remembers its device's two
 * display flags so that they can be put back later.
 */
#include "flowchart/sentences/line_output.h"

#include <cmath>
#include <cstdlib>

#include "base/persist/archive.h"
#include "base/persist/container_archive.h"
#include "flowchart/module/module.h"
#include "flowchart/module/text_context.h"
#include "flowchart/sentences/line.h"
#include "scene/devices/device.h"
#include "scene/devices/radio.h"
#include "scene/devices/value_device.h"
#include "scene/objects/object_links.h"
#include "scene/objects/scene_archive.h"
#include "scene/values/led_pattern.h"

namespace {

constexpr int32_t kLedDisplayKind = 67;
constexpr int32_t kBuggyLeftMotor = 39;
constexpr int32_t kBuggyRightMotor = 40;

// Two tests, because a display of this kind counts as an LED target even if its object type is a
// different one.
bool IsLedTarget(const CsoObject* t) {
  return t && (t->GetObjectType() == CsoTypeLEDs || t->GetKind() == kLedDisplayKind);
}
bool IsMotorOrBuggy(const CsoObject* t) {
  return t && (t->GetObjectType() == CsoTypeMotor || t->GetObjectType() == CsoTypeBuggy);
}
// The pointer counts only while the reference flag is set in the value's kinds; without the flag
// the output is treated as having a fixed setting.
CsoObject* ReferenceOf(const CsdDeviceValue& v) {
  return v.Has(CsdValueReference) ? v.GetReference() : nullptr;
}
// Entities give their display name, other objects their plain name, and null gives an empty text.
CxxTString DisplayNameOf(const CsoObject* object) {
  if (auto* entity = dynamic_cast<const CsoEntity*>(object)) return entity->GetDisplayName();
  return object ? object->GetName() : CxxTString();
}

}  // namespace

// CsmLineOutput

CsmLineOutput::CsmLineOutput() {
  m_value.SetNumber(100.0);
  m_value.SetSecondInt(100);
  m_value.SetFirstInt(2);
  m_value.SetBase(10);
  m_value.SetBits(0);
  m_value.SetKinds(CsdValueNumber | CsdValueSecondInt | CsdValueFirstInt | CsdValueBase |
                   CsdValueBits);
}

// The time and text of the last radio message are not copied, so an output that is overwritten
// keeps its own sending record.
void CsmLineOutput::CopyFrom(const CsmLineOutput& other) {
  if (this == &other) return;
  m_target = other.m_target;
  m_value = other.m_value;
}

// Null for a missing target and for one that is not a device; SwitchOn, SwitchOff and Apply then
// do nothing.
CsdDevice* CsmLineOutput::GetDevice() const {
  return dynamic_cast<CsdDevice*>(m_target);
}

// Chooses the fields by target type and sends them with SetValue. The branch order matters: a
// target that fits several tests takes the first, so the sounder test is reached only by targets
// that are no motor, buggy, port, LED target or servo.
void CsmLineOutput::SwitchOn() {
  CsdDevice* target = GetDevice();
  if (!target) return;
  CsdDeviceValue v;
  const int32_t type = target->GetObjectType();
  if (IsMotorOrBuggy(target)) {
    v.SetState(1);
    v.SetFirstInt(m_value.GetFirstInt());
    // The level is worked out at the moment of switching, from the stored level, the controlling
    // device if there is one, and the number field.
    v.SetSecondInt(
        CsdScaleToPercent(m_value.GetSecondInt(), ReferenceOf(m_value), m_value.GetNumberField()));
    v.SetKinds(CsdValueState | CsdValueFirstInt | CsdValueSecondInt);
  } else if (type == CsoTypeOutPort) {
    // The base comes from the port itself and not from the stored settings, so the value matches
    // the port's present base.
    v.SetBase(target->GetPortBase());
    v.SetBits(m_value.GetBits());
    v.SetReference(ReferenceOf(m_value));
    v.SetKinds(CsdValueBase | CsdValueBits | CsdValueReference);
  } else if (IsLedTarget(target)) {
    // The content is brought up to date before it is sent, since messages, graphs and array images
    // can draw on other devices. Apply does the same but passes false to UpdateGraph.
    if (CsdDeviceValueLEDs* content = m_value.GetLEDs()) {
      content->UpdateMessage();
      content->UpdateGraph(true);
      content->UpdateArrayImage();
    }
    v.SetLEDsState(1, m_value.GetLEDs());
  } else if (type == CsoTypeServo) {
    v.SetState(1);
    v.SetFirstInt(m_value.GetFirstInt());
    v.SetSecondInt(
        CsdScaleTo1800(m_value.GetSecondInt(), ReferenceOf(m_value), m_value.GetNumberField()));
    v.SetKinds(CsdValueState | CsdValueFirstInt | CsdValueSecondInt);
  } else if (target->IsPiezoSounder()) {
    v.SetNumberAndText(1, m_value.GetNumberField(), m_value.GetText().c_str());
  } else if (type == CsoTypeRadioTX) {
    v.SetReferenceState(1, m_value);
    // Radio messages go through Send together with this output's own record of the last message,
    // so this branch returns without reaching SetValue.
    if (auto* tx = dynamic_cast<CsdMRadioTX*>(target))
      tx->Send(v, false, m_lastSendTime, m_lastSentText);
    return;
  } else {
    v.SetKinds(0);
    v.SetState(1);
  }
  target->SetValue(v);
}

// Mirrors SwitchOn with state 0. Motors, buggies and servos still receive their direction and
// level along with the off state.
void CsmLineOutput::SwitchOff() {
  CsdDevice* target = GetDevice();
  if (!target) return;
  CsdDeviceValue v;
  const int32_t type = target->GetObjectType();
  if (IsMotorOrBuggy(target)) {
    v.SetState(0);
    v.SetFirstInt(m_value.GetFirstInt());
    v.SetSecondInt(m_value.GetScaledPercent());
    v.SetKinds(CsdValueState | CsdValueFirstInt | CsdValueSecondInt);
  } else if (type == CsoTypeOutPort) {
    v.SetBase(target->GetPortBase());
    // A port is switched off by writing zero bits. The reference is sent as null so that a
    // controlling device does not supply the bits instead.
    v.SetBits(0);
    v.SetReference(nullptr);
    v.SetKinds(CsdValueBase | CsdValueBits | CsdValueReference);
  } else if (IsLedTarget(target)) {
    // The content is passed on as it stands, without the refresh that switching on does.
    v.SetLEDsState(0, m_value.GetLEDs());
  } else if (type == CsoTypeServo) {
    v.SetState(0);
    v.SetFirstInt(m_value.GetFirstInt());
    v.SetSecondInt(
        CsdScaleTo1800(m_value.GetSecondInt(), ReferenceOf(m_value), m_value.GetNumberField()));
    v.SetKinds(CsdValueState | CsdValueFirstInt | CsdValueSecondInt);
  } else if (target->IsPiezoSounder()) {
    v.SetNumberAndText(0, m_value.GetNumberField(), m_value.GetText().c_str());
  } else if (type == CsoTypeRadioTX) {
    v.SetReferenceState(0, m_value);
    if (auto* tx = dynamic_cast<CsdMRadioTX*>(target))
      tx->Send(v, false, m_lastSendTime, m_lastSentText);
    return;
  } else {
    v.SetKinds(0);
    v.SetState(0);
  }
  target->SetValue(v);
}

// Sends the present setting through ApplyAction instead of SetValue. LED targets, servos, motors,
// buggies and radio transmitters take part; for other targets it returns without doing anything.
void CsmLineOutput::Apply() {
  CsdDevice* target = GetDevice();
  if (!target) return;
  CsdDeviceValue v;
  const int32_t type = target->GetObjectType();
  CsoObject* reference = ReferenceOf(m_value);
  if (IsLedTarget(target)) {
    if (CsdDeviceValueLEDs* content = m_value.GetLEDs()) {
      content->UpdateMessage();
      content->UpdateGraph(false);
      content->UpdateArrayImage();
    }
    v.SetLEDsState(1, m_value.GetLEDs());
    target->ApplyAction(v);
    return;
  }
  // Without a controlling device the stored level is sent unscaled. With one it is replaced below
  // by a value scaled for the type: up to 1800 for servos, percent for motors and buggies.
  int32_t second = m_value.GetSecondInt();
  if (type == CsoTypeServo) {
    if (reference && target->GetKind() == CsdKindPositionServo)
      second = CsdScaleTo1800(m_value.GetSecondInt(), reference, m_value.GetNumberField());
    else if (reference)
      second = m_value.GetScaled1800();
  } else if (IsMotorOrBuggy(target)) {
    if (reference) second = m_value.GetScaledPercent();
  } else if (type == CsoTypeRadioTX) {
    v.SetReferenceState(1, m_value);
    // The second argument is true here and false in both switching methods; it is the only
    // difference between the three Send calls.
    if (auto* tx = dynamic_cast<CsdMRadioTX*>(target))
      tx->Send(v, true, m_lastSendTime, m_lastSentText);
    return;
  } else {
    return;
  }
  v.SetState(1);
  v.SetFirstInt(m_value.GetFirstInt());
  v.SetSecondInt(second);
  v.SetKinds(CsdValueState | CsdValueFirstInt | CsdValueSecondInt);
  target->ApplyAction(v);
}

// Tells whether the object supplies the setting, not whether it is the target. For LED targets the
// message source and the trace sources count whatever mode is selected, while CollectLinks looks
// only at those the mode uses.
bool CsmLineOutput::ControlledBy(const CsoObject* object) const {
  if (!object || !m_target) return false;
  const int32_t type = m_target->GetObjectType();
  if (IsLedTarget(m_target)) {
    const CsdDeviceValueLEDs* c = m_value.GetLEDs();
    if (!c) return false;
    if (c->m_messageSource == object) return true;
    for (CsoObject* s : c->m_traceSources)
      if (s == object) return true;
    return false;
  }
  if (type == CsoTypeMotor || type == CsoTypeBuggy || type == CsoTypeOutPort ||
      type == CsoTypeServo || type == CsoTypeRadioTX)
    return ReferenceOf(m_value) == object;
  return false;
}

// Role 1 matches the target, the device controlling a port, and the message and trace sources of
// LED targets. Role 2 matches a motor or port that is the target and has no controlling device.
// Other roles give false.
bool CsmLineOutput::RefersToInRole(const CsoObject* object, int32_t role) const {
  if (!object) return false;
  if (role == 1) {
    if (m_target == object) return true;
    if (m_target && m_target->GetObjectType() == CsoTypeOutPort && ReferenceOf(m_value) == object)
      return true;
    if (IsLedTarget(m_target)) {
      if (const CsdDeviceValueLEDs* c = m_value.GetLEDs()) {
        if (c->m_messageSource == object) return true;
        for (CsoObject* s : c->m_traceSources)
          if (s == object) return true;
      }
    }
    return false;
  }
  if (role == 2) {
    const int32_t type = object->GetObjectType();
    return (type == CsoTypeMotor || type == CsoTypeOutPort || type == CsoTypeInPort) &&
           m_target == object && !ReferenceOf(m_value);
  }
  return false;
}

// The target is merged with the numbers 1, 1, 0 and each source it reads from with 0, 0, 1.
void CsmLineOutput::CollectLinks(CsmLinkArray& links) const {
  if (!m_target) return;
  links.Merge(m_target, 1, 1, 0);
  const int32_t type = m_target->GetObjectType();
  if (type == CsoTypeRadioTX) {
    CsoObject* r = nullptr;
    CxxTString a, b;
    m_value.GetTextParts(r, a, b);
    if (r) links.Merge(r, 0, 0, 1);
  } else if (IsLedTarget(m_target)) {
    const CsdDeviceValueLEDs* c = m_value.GetLEDs();
    if (!c) return;
    // Number of leading trace sources in use. It stays 0 for images, animations and messages, so
    // sources left over from another mode make no link.
    int32_t traces = 0;
    if (c->m_mode == CsdLedsMessage) {
      if (c->m_messageSource) links.Merge(c->m_messageSource, 0, 0, 1);
    } else if (c->m_mode == CsdLedsGraph) {
      // These counts agree with the sources column of kLedGraphWordings; a new graph type needs an
      // entry in both places. Two bars, for instance, link trace sources 0 and 1.
      switch (c->m_graphType) {
        case CsdLedsPointGraph:
          traces = 2;
          break;
        case CsdLedsBarGraph:
          traces = 1;
          break;
        case CsdLedsTwoBars:
          traces = 2;
          break;
        case CsdLedsThreeBars:
          traces = 3;
          break;
        case CsdLedsTraceGraph:
          traces = 1;
          break;
        default:
          break;
      }
    } else if (c->m_mode == CsdLedsImageArray) {
      traces = 1;
    }
    for (int32_t i = 0; i < traces; ++i)
      if (c->m_traceSources[i]) links.Merge(c->m_traceSources[i], 0, 0, 1);
  } else if (type == CsoTypeMotor || type == CsoTypeBuggy || type == CsoTypeOutPort ||
             type == CsoTypeInPort || type == CsoTypeServo ||
             m_target->GetKind() == CsdKindDimmableLED) {
    if (CsoObject* r = ReferenceOf(m_value)) links.Merge(r, 0, 0, 1);
  }
}

// An object may be both target and source, so both are cleared. The output itself stays, possibly
// without a target.
void CsmLineOutput::RemoveObject(const CsoObject* object) {
  if (m_target == object) m_target = nullptr;
  m_value.ForgetObject(object);
}

bool CsmLineOutput::RemapObjects(const CsoObjectArray& oldObjects,
                                 const CsoObjectArray& newObjects) {
  // Two separate results make sure the settings are remapped even when the target has already
  // changed; a direct || would skip them.
  const bool a = CsoRemapObject(&m_target, oldObjects, newObjects);
  const bool b = m_value.RemapObjects(oldObjects, newObjects);
  return a || b;
}

void CsmLineOutput::SetReference(CsoObject* object) {
  m_value.SetReference(object);
  // The flag has to be set along with the pointer, since ReferenceOf ignores a reference without
  // it.
  m_value.SetKinds(m_value.GetKinds() | CsdValueReference);
}
// Percent for motors, buggies and dimmable LEDs, but servos use a scale up to 1800 in the same
// field, which is why AddTarget passes 1800 here.
void CsmLineOutput::SetPercent(int32_t percent) {
  m_value.SetSecondInt(percent);
}
// For a motor 2 is forwards and 3 backwards; a buggy uses 2 to 9, in the order of kBuggyActions.
void CsmLineOutput::SetDirection(int32_t direction) {
  m_value.SetFirstInt(direction);
}
void CsmLineOutput::SetBits(uint32_t bits) {
  m_value.SetBits(bits);
}
// Looks at the target, so SetTarget must come first; for a target that is no LED target nothing
// changes.
void CsmLineOutput::InitLEDs() {
  if (!IsLedTarget(m_target)) return;
  CsdDeviceValueLEDs content;
  m_value.SetLEDsState(0, &content);
}

namespace {

// " at <source> brightness" or " at n/10 brightness" below full brightness.
CxxTString BrightnessPhrase(const CsdDeviceValueLEDs& c) {
  // Stays empty at brightness 10 or above, so callers can append the phrase without testing. A
  // brightness source takes precedence over the fixed number.
  CxxTString z;
  if (c.m_brightnessSource) {
    z = u" at ";
    z += DisplayNameOf(c.m_brightnessSource);
    z += u" brightness";
  } else if (c.m_brightness < 10) {
    z.Format(u" at %d/10 brightness", c.m_brightness);
  }
  return z;
}

// A graph's wording and how many trace sources its fallback name lists.
struct LedGraphWording {
  int32_t graphType;
  const char16_t* noun;
  int32_t sources;
};
// A type missing here is worded as a plain LED graph by DescribeLEDs. The last number must not
// exceed the trace sources that the content holds, as TraceList reads that many.
constexpr LedGraphWording kLedGraphWordings[] = {
    {CsdLedsPointGraph, u"the LED point graph", 2}, {CsdLedsBarGraph, u"the LED bar graph", 1},
    {CsdLedsTwoBars, u"the LED bar graphs", 2},     {CsdLedsThreeBars, u"the LED bar graphs", 3},
    {CsdLedsTraceGraph, u"the LED trace graph", 1},
};

// " (a, b)": the first n trace sources by name, or their fixed values.
CxxTString TraceList(const CsdDeviceValueLEDs& c, int32_t n) {
  CxxTString list = u" (";
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0) list += u", ";
    if (c.m_traceSources[i]) {
      list += DisplayNameOf(c.m_traceSources[i]);
    } else {
      CxxTString number;
      // The cast drops the fraction, so a fixed value of 3.9 is shown as 3.
      number.Format(u"%d", static_cast<int32_t>(c.m_traceValues[i]));
      list += number;
    }
  }
  list += u")";
  return list;
}

void DescribeLEDs(const CsdDeviceValueLEDs* c, CxxTString& text) {
  if (!c) {
    text += u"the LEDs";
    return;
  }
  const CxxTString z = BrightnessPhrase(*c);
  CxxTString name;
  if (!c->m_name.IsEmpty()) name = CxxTString(u" (") + c->m_name + CxxTString(u")");
  // A name given to the content replaces the list of sources; the fallback is shown only if there
  // is no name.
  auto nameOr = [&](const CxxTString& fallback) { return name.IsEmpty() ? fallback : name; };
  switch (c->m_mode) {
    case CsdLedsImage:
      text += u"the LED image" + name + z;
      return;
    case CsdLedsAnimation:
      text += u"the LED animation" + name + z;
      return;
    case CsdLedsMessage:
      text += u"the LED message";
      // A source comes before the fixed message, which is shown in quotes. The content's name is
      // not used for messages.
      if (c->m_messageSource) {
        text += u" (" + DisplayNameOf(c->m_messageSource) + u")";
      } else if (!c->m_message.IsEmpty()) {
        text += u" \"" + c->m_message + u"\"";
      }
      text += z;
      return;
    case CsdLedsGraph:
      for (const LedGraphWording& w : kLedGraphWordings) {
        if (w.graphType == c->m_graphType) {
          text += w.noun + nameOr(TraceList(*c, w.sources)) + z;
          return;
        }
      }
      text += u"the LED graph" + name + z;
      return;
    case CsdLedsImageArray: {
      CxxTString fallback = c->m_traceSources[0]
                                ? u" (" + DisplayNameOf(c->m_traceSources[0]) + u")"
                                : CxxTString(u" (index?)");
      text += u"the LED array image" + nameOr(fallback) + z;
      return;
    }
    default:
      text += u"the LEDs";
      return;
  }
}

// " (label=(source))", " (label=number)" or " \"text\"" for a radio message.
void DescribeRadioMessage(const CsdDeviceValue& value, CxxTString& text) {
  text += u" message";
  CsoObject* r = nullptr;
  CxxTString l, x;
  value.GetTextParts(r, l, x);
  double number = 0.0;
  if (r && r->IsDevice()) {
    if (!l.IsEmpty())
      text += u" (" + l + u"=(" + DisplayNameOf(r) + u"))";
    else
      text += u" (" + DisplayNameOf(r) + u")";
  } else if (x.ToDouble(number)) {
    if (!l.IsEmpty())
      text += u" (" + l + u"=" + x + u")";
    else
      text += u" (" + x + u")";
  } else {
    text += u" \"" + x + u"\"";
  }
}

void AppendControl(const CsoObject* ref, CxxTString& text) {
  text += u" (";
  text += DisplayNameOf(ref);
  text += u" control)";
}

void AppendPercent(int32_t percent, CxxTString& text) {
  CxxTString piece;
  piece.Format(u" (%d%%)", percent);
  text += piece;
}

// Indexed by the first integer minus 2, so 2 is forwards and 9 is reverse left. The order is
// therefore part of the meaning of stored settings.
constexpr const char16_t* kBuggyActions[] = {
    u" (forwards)",    u" (backwards)",  u" (spin right)",    u" (spin left)",
    u" (steer right)", u" (steer left)", u" (reverse right)", u" (reverse left)"};

// The setting of a level output (servos, dimmable LED, motor, buggy): a controlling device
// by name, or the level it is set to.
void DescribeLevel(const CsoObject* t, const CsdDeviceValue& value, const CsoObject* ref,
                   CxxTString& text) {
  const int32_t type = t->GetObjectType();
  const int32_t kind = t->GetKind();
  const int32_t second = value.GetSecondInt();
  const int32_t first = value.GetFirstInt();
  if (kind == CsdKindPositionServo) {
    if (ref) return AppendControl(ref, text);
    CxxTString piece;
    // Maps 0 to 1800 onto 0 to 180 degrees; adding 0.5 before floor rounds to the nearest. 900
    // gives 90, and 905 gives 90.5, shown as 91.
    piece.Format(u" (%d\u00B0)", static_cast<int32_t>(std::floor(second * 180.0 / 1800 + 0.5)));
    text += piece;
  } else if (kind == CsdKindRotationServo) {
    if (ref) return AppendControl(ref, text);
    // Maps 0 to 1800 onto -100 to 100, with the middle as standstill. 1800 gives 100, shown as
    // forwards alone; 450 gives 50 - 100 = -50, shown as backwards with 50%; 900 gives 0, shown as
    // 0% without a direction.
    const int32_t s = static_cast<int32_t>(std::floor(second * 200.0 / 1800 + 0.5)) - 100;
    if (s >= 1) text += u" (forwards)";
    if (s < 0) text += u" (backwards)";
    if (std::abs(s) < 100) AppendPercent(std::abs(s), text);
  } else if (kind == CsdKindDimmableLED) {
    if (ref) return AppendControl(ref, text);
    if (second < 100) AppendPercent(second, text);
  } else if (type == CsoTypeMotor) {
    if (first == 2) text += u" (forwards)";
    if (first == 3) text += u" (backwards)";
    if (ref) return AppendControl(ref, text);
    // Full power is left out of the wording: 100 adds nothing, 60 adds " (60%)".
    if (second < 100) AppendPercent(second, text);
  } else if (type == CsoTypeBuggy) {
    if (first >= 2 && first <= 9) text += kBuggyActions[first - 2];
    if (ref) return AppendControl(ref, text);
    // Unlike a motor, a buggy shows its percentage even at 100.
    AppendPercent(second, text);
  }
}

}  // namespace

// Appends to text and leaves it unchanged if there is no target. LED targets are worded wholly by
// DescribeLEDs; others get their name followed by their setting.
void CsmLineOutput::Describe(CxxTString& text) const {
  if (!m_target) return;
  const CsoObject* t = m_target;
  if (IsLedTarget(t)) return DescribeLEDs(m_value.GetLEDs(), text);
  const CsoObject* ref = ReferenceOf(m_value);
  const CxxTString display = DisplayNameOf(t);
  const auto* entity = dynamic_cast<const CsoEntity*>(t);
  // The article is added when the entity's namesake count is 1, or when the display name already
  // contains a place such as " at ".
  if ((entity && entity->GetNamesakes() == 1) || display.Contains(u" at ")) text += u"the ";
  text += display;
  const int32_t type = t->GetObjectType();
  if (type == CsoTypeRadioTX) {
    DescribeRadioMessage(m_value, text);
  } else if (type == CsoTypeOutPort) {
    CsdDeviceValue v;
    v.SetBits(m_value.GetBits());
    v.SetReference(const_cast<CsoObject*>(ref));
    // Base 10 stands in for a target that is not a device, as there is no port to ask.
    v.SetBase(GetDevice() ? GetDevice()->GetPortBase() : 10);
    // The reference flag is set only when there is a controlling device, so the port text is
    // formed from the bits otherwise.
    v.SetKinds(CsdValueBits | CsdValueBase | (ref ? uint32_t{CsdValueReference} : 0u));
    CxxTString piece;
    v.FormatPortText(piece, GetDevice(), true, false);
    text += u" (" + piece + u")";
  } else {
    DescribeLevel(t, m_value, ref, text);
  }
}

// CsmLineOutputArray

CsmLineOutputArray::~CsmLineOutputArray() {
  DeleteAll();
}

// Null only for an index out of range. The loops below use the result without a test, so a null
// entry must not be added to this array.
CsmLineOutput* CsmLineOutputArray::OutputAt(int32_t n) const {
  if (n < 0 || n >= GetCount()) return nullptr;
  return static_cast<CsmLineOutput*>(GetAt(static_cast<size_t>(n)));
}

void CsmLineOutputArray::DeleteAll() {
  for (size_t i = GetSize(); i-- > 0;) delete static_cast<CsmLineOutput*>(GetAt(i));
  CxObArray::RemoveAll();
}

// Decides which objects AttachObject may take as a target.
bool CsmLineOutputArray::CanTarget(const CsoObject* object) {
  if (!object) return false;
  if (object->IsPiezoSounder()) return true;
  const int32_t kind = object->GetKind();
  // These two kinds are refused before the type test, since a motor type would let them through.
  if (kind == kBuggyLeftMotor || kind == kBuggyRightMotor) return false;
  switch (object->GetObjectType()) {
    case CsoTypeFlag:
    case CsoTypeMotor:
    case CsoTypeSign:
    case CsoTypeBuggy:
    case CsoTypeOutPort:
    case CsoTypeLEDs:
    case CsoTypeServo:
      return true;
    default:
      return false;
  }
}

// Builds an output with defaults for the object's type and stores it. A target that is already
// present gets its settings reset to these defaults, because AddOrUpdate overwrites them.
CsmLineOutput* CsmLineOutputArray::AddTarget(CsoObject* object) {
  CsmLineOutput action;
  action.SetTarget(object);
  if (object) {
    const int32_t type = object->GetObjectType();
    if (IsLedTarget(object)) {
      action.InitLEDs();
    } else if (type == CsoTypeServo) {
      // 1800 is the top of the servo scale: 180 degrees for a position servo, full speed forwards
      // in the wording of a rotation servo.
      action.SetPercent(1800);
      if (object->GetKind() == CsdKindRotationServo) action.SetDirection(3);
    } else if (type == CsoTypeOutPort) {
      const int32_t n = object->GetLinkCount();
      // Sets one bit for each link: 8 links give 0xFF, none gives 0. From 32 links the full mask
      // is written out, because shifting a 32-bit value by 32 is undefined.
      action.SetBits(n > 0 ? (n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u) : 0u);
      action.Value().SetReference(nullptr);
    }
  }
  return AddOrUpdate(action);
}

// Keeps targets unique: an output with the same target is overwritten in place and retains its
// position, otherwise a new one is appended. A null target is matched like any other. The returned
// output belongs to the array.
CsmLineOutput* CsmLineOutputArray::AddOrUpdate(const CsmLineOutput& action) {
  const int32_t i = IndexOf(action.GetTarget());
  if (i >= 0) {
    CsmLineOutput* existing = OutputAt(i);
    existing->CopyFrom(action);
    return existing;
  }
  auto* copy = new CsmLineOutput;
  copy->CopyConstruct(action);
  Add(copy);
  return copy;
}

void CsmLineOutputArray::Assign(const CsmLineOutputArray& other) {
  // Needed because DeleteAll would otherwise empty the source before it is read.
  if (this == &other) return;
  DeleteAll();
  // Goes through AddOrUpdate, so outputs that share a target, null included, end up as one with
  // the settings of the last.
  for (int32_t i = 0; i < other.GetCount(); ++i)
    if (CsmLineOutput* a = other.OutputAt(i)) AddOrUpdate(*a);
}

// Takes an object only while the array is empty; once there is an output, further objects are
// refused with false.
bool CsmLineOutputArray::AttachObject(CsoObject* object) {
  if (GetCount() != 0 || !CanTarget(object)) return false;
  AddTarget(object);
  return true;
}

void CsmLineOutputArray::RemoveTarget(const CsoObject* object) {
  const int32_t i = IndexOf(object);
  if (i < 0) return;
  delete OutputAt(i);
  RemoveAt(static_cast<size_t>(i));
}

void CsmLineOutputArray::RemoveObject(const CsoObject* object) {
  if (!object) return;
  const int32_t type = object->GetObjectType();
  const int32_t kind = object->GetKind();
  const bool targetable =
      type == CsoTypeRadioTX || object->IsPiezoSounder() || type == CsoTypeFlag ||
      type == CsoTypeSign || type == CsoTypeBuggy || type == CsoTypeOutPort ||
      type == CsoTypeLEDs || kind == CsdKindDimmableLED || type == CsoTypeServo ||
      (type == CsoTypeMotor && kind != kBuggyLeftMotor && kind != kBuggyRightMotor);
  // The output goes altogether if its target is of a listed type. With other types it stays, and
  // the loop below clears its target. The loop also drops the object where a remaining output uses
  // it as a source.
  if (targetable) RemoveTarget(object);
  for (int32_t i = 0; i < GetCount(); ++i) OutputAt(i)->RemoveObject(object);
}

bool CsmLineOutputArray::RemapObjects(const CsoObjectArray& oldObjects,
                                      const CsoObjectArray& newObjects) {
  bool changed = false;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (OutputAt(i)->RemapObjects(oldObjects, newObjects)) changed = true;
  return changed;
}

int32_t CsmLineOutputArray::IndexOf(const CsoObject* target) const {
  return IndexOfFrom(target, 0);
}
int32_t CsmLineOutputArray::LastIndexOf(const CsoObject* target) const {
  return LastIndexOfFrom(target, GetCount() - 1);
}
int32_t CsmLineOutputArray::IndexOfFrom(const CsoObject* target, int32_t first) const {
  // A negative start counts as 0, and a start past the end finds nothing and gives -1.
  for (int32_t i = first < 0 ? 0 : first; i < GetCount(); ++i)
    if (OutputAt(i)->GetTarget() == target) return i;
  return -1;
}
int32_t CsmLineOutputArray::LastIndexOfFrom(const CsoObject* target, int32_t last) const {
  // Clamped to the last index. In an empty array this makes it -1, so the loop does not run and -1
  // is returned.
  if (last >= GetCount()) last = GetCount() - 1;
  for (int32_t i = last; i >= 0; --i)
    if (OutputAt(i)->GetTarget() == target) return i;
  return -1;
}
// The first port in order, or null; an output without a target is passed over.
CsmLineOutput* CsmLineOutputArray::FindPort() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    CsoObject* t = OutputAt(i)->GetTarget();
    if (t && t->GetObjectType() == CsoTypeOutPort) return OutputAt(i);
  }
  return nullptr;
}
CsmLineOutput* CsmLineOutputArray::FindLEDs() const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (IsLedTarget(OutputAt(i)->GetTarget())) return OutputAt(i);
  return nullptr;
}
bool CsmLineOutputArray::AnyRefersTo(const CsoObject* object) const {
  if (!object) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const CsmLineOutput* a = OutputAt(i);
    // Matches the object both as a target and as something the settings use, whereas
    // AnyControlledBy leaves the target out.
    if (a->GetTarget() == object || a->GetValue().UsesObject(object)) return true;
  }
  return false;
}
bool CsmLineOutputArray::AnyControlledBy(const CsoObject* object) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (OutputAt(i)->ControlledBy(object)) return true;
  return false;
}
bool CsmLineOutputArray::AnyRefersToInRole(const CsoObject* object, int32_t role) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (OutputAt(i)->RefersToInRole(object, role)) return true;
  return false;
}
void CsmLineOutputArray::SwitchAllOn() {
  for (int32_t i = 0; i < GetCount(); ++i) OutputAt(i)->SwitchOn();
}
void CsmLineOutputArray::SwitchAllOff() {
  for (int32_t i = 0; i < GetCount(); ++i) OutputAt(i)->SwitchOff();
}
void CsmLineOutputArray::ApplyAll() {
  for (int32_t i = 0; i < GetCount(); ++i) OutputAt(i)->Apply();
}
void CsmLineOutputArray::CollectLinks(CsmLinkArray& links) const {
  for (int32_t i = 0; i < GetCount(); ++i) OutputAt(i)->CollectLinks(links);
}

void CsmLineOutputArray::Describe(CxxTString& text, CsmGenerateTextContext&) const {
  const int32_t n = GetCount();
  if (n == 0) {
    text += u"output?";
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    OutputAt(i)->Describe(text);
    // Joins the names as in "A, B and C": with n = 3, index 0 is followed by a comma, index 1 by
    // "and" and index 2 by nothing. A single output gets no joining word.
    if (i < n - 2)
      text += u", ";
    else if (i == n - 2)
      text += u" and ";
  }
}

// CsmLineValue

bool CsmLineValue::Accepts(const CsoObject* object) const {
  if (!object) return false;
  if (m_typeCode == CsmOperandVariable)
    return object->GetObjectType() == CsoTypeSetter || object->GetObjectType() == CsoTypeCounter;
  return object->GetKind() == m_typeCode;
}

// The saved flags go along with the device, since they describe that device's display and would be
// wrong beside another one.
void CsmLineValue::CopyFrom(const CsmLineValue& other) {
  m_typeCode = other.m_typeCode;
  m_device = other.m_device;
  m_savedShown = other.m_savedShown;
  m_savedShownWhileUsed = other.m_savedShownWhileUsed;
}

void CsmLineValue::RemoveObject(const CsoObject* object) {
  if (object && m_device == object) m_device = nullptr;
}

bool CsmLineValue::RemapObjects(const CsoObjectArray& oldObjects,
                                const CsoObjectArray& newObjects) {
  return CsmRemapTyped(m_device, oldObjects, newObjects);
}

bool CsmLineValue::UsesDevice(const CsoObject* object) const {
  return object && m_device == object;
}

// Fills an empty operand only; a device already chosen is never replaced. Returns false if the
// object does not fit, is null or is no value device.
bool CsmLineValue::AttachObject(CsoObject* object) {
  if (m_device || !Accepts(object)) return false;
  auto* value = dynamic_cast<CsdValue*>(object);
  if (!value) return false;
  m_device = value;
  // Saved at once, so that RestoreDeviceState has real settings to put back even if
  // SaveDeviceState has not run since.
  m_savedShown = value->GetShown();
  m_savedShownWhileUsed = value->GetShownWhileUsed();
  return true;
}

// The conditions belong to the sentence and not to the operand, so the line is passed in to have
// them searched as well.
bool CsmLineValue::RefersToInLine(const CsoObject* object, const CsmLine& line) const {
  return line.StartCondition().Uses(object) || line.EndCondition().Uses(object) ||
         UsesDevice(object);
}

void CsmLineValue::CollectLinks(CsmModule* module, const CsmLine& line) const {
  line.StartCondition().CollectLinks(module, 1);
  line.EndCondition().CollectLinks(module, 1);
  // Only the operand's own link depends on the module being there; the conditions are called in
  // either case and receive the pointer as it is.
  if (module && m_device) module->GetLinks().Merge(m_device, 1, 1, 0);
}

// Overwrites the earlier saved flags, so it has to run before the display is changed; called
// afterwards it would make the changed state the one to restore.
void CsmLineValue::SaveDeviceState() {
  if (!m_device) return;
  m_savedShown = m_device->GetShown();
  m_savedShownWhileUsed = m_device->GetShownWhileUsed();
}

// Writes back the flags from the last save, attach or copy. Without a device it does nothing, so
// an operand whose device was removed needs no special care.
void CsmLineValue::RestoreDeviceState() {
  if (!m_device) return;
  m_device->SetShown(m_savedShown);
  m_device->SetShownWhileUsed(m_savedShownWhileUsed);
}
