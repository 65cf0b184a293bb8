/*
 * Gathers what the sentences of one step send to the LED display and shows it at the next tick.
 * SetValue and ApplyAction both lead to ApplyValue, which builds up the pending state and content
 * and decides whether anything needs committing. OnTick moves the pending pair into the current
 * one, and StartStep then prepares an empty pattern for the next step. Comparisons and GetValue
 * work on the current pair, so they do not see a step's outputs before the tick.
 */
#include "scene/devices/led_display.h"

#include "scene/devices/io_device_classes.h"
#include "scene/devices/switch_inputs.h"
#include "scene/services/board_services.h"

namespace {

// The packed image form of the board link's display routines (bit x + 5y, least
// significant bit first in each byte).
void Pack(uint32_t pattern, uint8_t bytes[4]) {
  // The LED at x 4, y 4 is bit 24 and so becomes the lowest bit of the last byte.
  for (int32_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(pattern >> (8 * i));
}

uint32_t Unpack(const uint8_t bytes[4]) {
  uint32_t pattern = 0;
  for (int32_t i = 0; i < 4; ++i) pattern |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return pattern;
}

// The result is read back from the first array, which CmbDisplayOr updates in place. Only the
// source is masked to the display's bits here.
uint32_t OrPatterns(uint32_t target, uint32_t source) {
  uint8_t a[4];
  uint8_t b[4];
  Pack(target, a);
  Pack(source & CsdDeviceValueLEDs::kPatternMask, b);
  CmbDisplayOr(a, b);
  return Unpack(a);
}

}  // namespace

void CsdLEDs::Serialize(CxxArchive& archive) {
  CsdOutput::Serialize(archive);
  m_content.Serialize(archive);
  m_pendingContent.Serialize(archive);
}

CsoObject* CsdLEDs::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

CSD_DEVICE_VISUALS(CsdLEDs, "CsvLEDs")

void CsdLEDs::OnRunStart() {
  SetState(0);
  CsdDevice::OnRunStart();
  m_pendingState = 0;
  m_pendingContent.Assign(m_content);
  // The pending content starts as a copy of the current one but with no LEDs lit, so that the
  // first pattern is not ORed with an old one.
  m_pendingContent.m_shownPattern = 0;
}

void CsdLEDs::StartStep() {
  m_pendingState = 0;
  m_pendingContent.Assign(m_content);
  m_pendingContent.m_shownPattern = 0;
  m_contentGiven = 0;
}

void CsdLEDs::OnTick() {
  if (GetPending()) {
    // An equal state is not enough to skip the commit: a display that stays on may have new
    // content.
    if (m_content.IsDifferent(m_pendingContent) || m_state != m_pendingState) {
      m_content.Assign(m_pendingContent);
      SetState(m_pendingState);
      SetChanged();
    }
    SetPending(0);
  } else {
    UpdateDelay();
  }
  CsdDevice::OnTick();
  // Has to follow the commit, because it copies m_content as the base of the next step and drops
  // what was pending.
  StartStep();
}

void CsdLEDs::OnRunStop() {
  SetState(0);
  CsdDevice::OnRunStop();
}

bool CsdLEDs::UsesObject(const CsoObject* object) const {
  return CsdDevice::UsesObject(object) || m_content.UsesObject(object) ||
         m_pendingContent.UsesObject(object);
}

void CsdLEDs::ForgetObject(const CsoObject* object) {
  CsdDevice::ForgetObject(object);
  m_content.ForgetObject(object);
  m_pendingContent.ForgetObject(object);
}

// All three parts are remapped before the results are combined, so a hit in one does not leave old
// objects in another.
bool CsdLEDs::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  const bool a = CsdDevice::RemapObjects(oldObjects, newObjects);
  const bool b = m_content.RemapObjects(oldObjects, newObjects);
  const bool c = m_pendingContent.RemapObjects(oldObjects, newObjects);
  if (!(a || b || c)) return false;
  SetChanged();
  return true;
}

void CsdLEDs::ClearOutputs() {
  m_content.ClearSources();
  m_pendingContent.ClearSources();
}

bool CsdLEDs::IsGreater(const CsdDeviceValue& operand) const {
  return CsdStateGreater(m_state, operand);
}
bool CsdLEDs::IsLess(const CsdDeviceValue& operand) const {
  return CsdStateLess(m_state, operand);
}
bool CsdLEDs::IsEqual(const CsdDeviceValue& operand) const {
  return CsdStateEqual(m_state, operand);
}
bool CsdLEDs::IsNotEqual(const CsdDeviceValue& operand) const {
  return CsdStateNotEqual(m_state, operand);
}

void CsdLEDs::GetValueTemplate(CsdDeviceValue& value) const {
  // The copy keeps the LED content alive while value is rewritten; passing value's own content
  // pointer back into it would have it read what it is changing.
  const CsdDeviceValue own(value);
  value.SetLEDsState(own.GetState(), own.GetLEDs());
}

void CsdLEDs::GetValue(CsdDeviceValue& value) const {
  value.SetLEDsState(m_state, &m_content);
}

void CsdLEDs::SetValue(const CsdDeviceValue& value) {
  ApplyValue(value.GetState(), value.GetLEDs(), true);
}

void CsdLEDs::ApplyAction(const CsdDeviceValue& value) {
  ApplyValue(value.GetState(), value.GetLEDs(), false);
}

// Within a step, on wins: a state of 1 sets the pending state, while any other state leaves it as
// it is, so a later off does not undo an earlier on.
void CsdLEDs::ApplyValue(int32_t state, const CsdDeviceValueLEDs* content, bool takeContent) {
  if (state == 1) {
    m_pendingState = 1;
    if (content) {
      auto take = [&] {
        if (!takeContent) return;
        m_contentGiven = 1;
        m_pendingContent.Assign(*content);
      };
      auto addPattern = [&](uint32_t pattern) {
        // Saved before take, which replaces the whole pending content and with it the pattern
        // gathered so far. Patterns 1 and 2 given in one step end as 3.
        const uint32_t remembered = m_pendingContent.m_shownPattern;
        take();
        m_pendingContent.m_shownPattern = OrPatterns(remembered, pattern);
      };
      switch (content->m_mode) {
        case CsdLedsImage:
          addPattern(content->m_image);
          break;
        case CsdLedsGraph:
        case CsdLedsImageArray:
          addPattern(content->m_shownPattern);
          break;
        case CsdLedsMessage:
          if (content->m_messageSource) {
            take();
            // Outside take on purpose of the refresh case: with takeContent false only the text
            // from the source is brought up to date.
            m_pendingContent.m_sourceText = content->m_sourceText;
            break;
          }
          take();
          break;
        case CsdLedsAnimation:
          take();
          break;
        default:
          break;
      }
    }
  }
  // Brightness is not combined as patterns are; the last content of the step decides it, even when
  // its state is off.
  if (content) m_pendingContent.m_brightness = content->GraphLevel();
  // A change of state needs a commit in any case. Off staying off needs none, and on staying on
  // needs one only if the content or the brightness differs.
  if (m_pendingState != m_state)
    SetPending(1);
  else if (m_pendingState != 1)
    SetPending(0);
  else
    SetPending(m_pendingContent.ContentDiffersForSource(m_content) ||
                       m_pendingContent.BrightnessDiffers(m_content)
                   ? 1
                   : 0);
}

void CsdLEDs::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  CsdStateValueText(out, value);
}

bool CsdLEDs::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  return CsdStateTextValue(value, text);
}

void CsdLEDs::CopyFrom(const CsdOutput& other) {
  CsdOutput::CopyFrom(other);
  if (const auto* from = dynamic_cast<const CsdLEDs*>(&other)) {
    m_content.Assign(from->m_content);
    m_pendingContent.Assign(from->m_pendingContent);
  }
  CsdCopyVisualSettings(*this, other);
}
