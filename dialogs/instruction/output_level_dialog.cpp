/*
 * Holds the level, direction, controlling device and maximum of one output action and moves them
 * between the sentence, a number edit and a slider. The edit and slider show the level when
 * m_control is null and the maximum otherwise, and each handler branches on that. A change updates
 * the field and its text, then SaveOutput stores it, then Changed refreshes the controls and
 * records it. LoadOutput must run first, as it finds the action that saving writes to. m_updating
 * marks changes made by the dialog itself, and nested users restore its earlier state.
 */
#include "dialogs/instruction/output_level_dialog.h"

#include <wx/combobox.h>
#include <wx/slider.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/device.h"
#include "scene/objects/entity.h"
#include "scene/values/device_value.h"
#include "scene/values/value_texts.h"
#include "uikit/app/wx_text.h"
#include "uikit/edit/char_filter.h"
#include "uikit/edit/filtered_edit.h"

namespace {

// The attribute lets the compiler check the arguments against the format string.
CxxTString Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
CxxTString Printed(const char* format, ...) {
  char buffer[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::u16string text;
  // Widening char by char is enough because only numbers are printed through this helper. Text
  // beyond 63 characters is cut off by vsnprintf.
  for (const char* c = buffer; *c; ++c) text += static_cast<char16_t>(*c);
  return CxxTString(text);
}

const CsdDevice* DeviceOf(const CsoObject* object) {
  return object && object->IsDevice() ? dynamic_cast<const CsdDevice*>(object) : nullptr;
}

}  // namespace

// Position 25 of 100 over 0..40 gives 10. With no positions the result is the minimum, which
// avoids dividing by zero.
double CdgSliderValue(int position, int positions, double min, double max) {
  if (positions <= 0) return min;
  return min + (max - min) * position / positions;
}

int CdgSliderPosition(double value, int positions, double min, double max) {
  if (max == min || positions <= 0) return 0;
  // Adding a half before the floor picks the nearest position: 10 over 0..40 with 100 positions
  // gives 25.5, so 25.
  const double position = std::floor((value - min) * positions / (max - min) + 0.5);
  // Written as a negation so that a NaN also ends up at 0. Both limits are tested before the cast,
  // since casting a double outside the range of int is undefined.
  if (!(position >= 0)) return 0;
  return position > positions ? positions : static_cast<int>(position);
}

CdgIOutLevel::CdgIOutLevel(const CdgLevelScale& scale, int32_t senseMin, int32_t senseMax)
    : m_scale(scale), m_senseMin(senseMin), m_senseMax(senseMax) {
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnValueTyped(); }, kIdValue);
  Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSlider(); }, kIdSlider);
}

void CdgIOutLevel::LoadOutput() {
  CcdEditController& edit = CcdEditController::Instance();
  m_action = edit.GetOutputPart();
  if (!m_action) return;
  m_target = m_action->GetTarget();
  const CsdDeviceValue& value = m_action->GetValue();
  m_control = value.GetReference();
  // Stored numbers outside the dialog's range are pulled in here, but the sentence keeps its own
  // until the next save.
  m_level = std::clamp(value.GetSecondInt(), 0, m_scale.levelMax);
  m_sense = std::clamp(value.GetFirstInt(), m_senseMin, m_senseMax);
  m_maximum = value.GetNumberField();
  m_levelText = Printed("%d", m_scale.shown(m_level));
  BuildMaximumText();

  if (auto* entity = dynamic_cast<CsoEntity*>(m_target)) {
    CxxTString title;
    title.Format(u"Output to %s", entity->GetDisplayName().c_str());
    const wxString wanted = CaaToWx(title.Std());
    if (GetTitle() != wanted) SetTitle(wanted);
  }
  m_valueEdit = new CaaEdit();
  if (m_valueEdit->SubclassItem(kIdValue, this))
    m_valueEdit->SetAcceptMask(CaaCharDigit);
  else
    delete std::exchange(m_valueEdit, nullptr);
  if (auto* slider = wxDynamicCast(FindWindow(kIdSlider), wxSlider))
    slider->SetRange(0, m_scale.positions);
}

void CdgIOutLevel::BuildMaximumText() {
  const CsdDevice* device = DeviceOf(m_control);
  m_maximumText = Printed("%.*f", device ? device->GetDecimalPlaces() : 1, m_maximum);
}

void CdgIOutLevel::ShowValueText() {
  // Were the text event of this write handled as typing, the maximum would be read back from its
  // rounded text and lose precision.
  const bool was = std::exchange(m_updating, true);
  CdgSetItemTextIfChanged(FindWindow(kIdValue), m_control ? m_maximumText : m_levelText);
  m_updating = was;
}

void CdgIOutLevel::SaveOutput() {
  CsmModule* module = CcdEditController::Instance().GetTargetModule();
  if (!module || !m_action) return;
  module->SetOutputValues(m_action, m_level, m_sense);
  // The call may hand back a different action. m_action has to follow it, because the maximum
  // below and all later saves go through that pointer.
  if (CsmLineOutput* action = module->SetOutputControlDevice(m_target, m_control))
    m_action = action;
  CsdDeviceValue& value = m_action->Value();
  value.SetNumberField(m_maximum);
  // The number kind is added to the kinds already there, so the others are kept.
  value.SetKinds(value.GetKinds() | CsdValueNumber);
}

CsoObject* CdgIOutLevel::ControlAt(int index) const {
  CsoObject* object = nullptr;
  int32_t entry = index;
  // Entry 0 and the -1 of an empty selection both mean no device, so the controller is not asked.
  if (index <= 0 ||
      !CcdEditController::Instance().FillObjectChoice(nullptr, object, entry, false))
    return nullptr;
  return object;
}

void CdgIOutLevel::SelectControlEntry() {
  CsoObject* object = m_control;
  int32_t index = -1;
  // With no list to fill, the call serves only to find the index that belongs to the object.
  CcdEditController::Instance().FillObjectChoice(nullptr, object, index, true);
  if (auto* list = wxDynamicCast(FindWindow(kIdControl), wxComboBox))
    if (list->GetSelection() != index) list->SetSelection(index);
}

void CdgIOutLevel::SliderSpan(double& min, double& max) const {
  // With a controlling device the slider spans that device's readings, since it then sets a
  // maximum in the device's own units.
  if (const CsdDevice* device = DeviceOf(m_control)) {
    min = device->GetMinimum();
    max = device->GetMaximum();
    return;
  }
  min = m_scale.spanMin;
  max = m_scale.spanMax;
}

void CdgIOutLevel::PlaceSlider() {
  auto* slider = wxDynamicCast(FindWindow(kIdSlider), wxSlider);
  if (!slider) return;
  double min = 0, max = 0;
  SliderSpan(min, max);
  const double value = m_control ? m_maximum : m_scale.shown(m_level);
  const int position = CdgSliderPosition(value, m_scale.positions, min, max);
  if (slider->GetValue() != position) slider->SetValue(position);
}

void CdgIOutLevel::Exchange() {
  // The earlier state is restored instead of false, because OnSlider gets here with the flag set
  // and still needs it afterwards.
  const bool was = std::exchange(m_updating, true);
  TransferDataToWindow();
  m_updating = was;
}

void CdgIOutLevel::Changed() {
  Exchange();
  SetChanged();
}

void CdgIOutLevel::OnValueTyped() {
  if (m_updating || m_loading) return;
  CxxTString text;
  GetItemText(this, kIdValue, text);
  double number = 0;
  // Text that does not parse as a number leaves the fields and the sentence as they were.
  if (!CsdParseNumber(text, number)) return;
  if (m_control) {
    m_maximumText = text;
    m_maximum = number;
  } else {
    m_levelText = text;
    // The limit is applied before rounding, so on the percent scale a typed 250 is stored as level
    // 100.
    const double level = std::clamp(m_scale.levelOf(number), 0.0, double(m_scale.levelMax));
    m_level = static_cast<int32_t>(std::floor(level + 0.5));
    // A number that falls between two levels gets the text of the level really stored: 12.5
    // percent becomes level 13 and "13". This handler does not put that text into the edit, so the
    // user's typing is not disturbed.
    if (level != std::floor(level)) m_levelText = Printed("%d", m_scale.shown(m_level));
  }
  SaveOutput();
  Changed();
}

// The slider's own change is on record too, so that one undo takes it back.
void CdgIOutLevel::OnSlider() {
  auto* slider = wxDynamicCast(FindWindow(kIdSlider), wxSlider);
  if (m_loading || !slider) return;
  const bool was = std::exchange(m_updating, true);
  double min = 0, max = 0;
  SliderSpan(min, max);
  // On the speed scale, position 50 of 200 gives -50, which levelOf below turns into level 450.
  const double value = CdgSliderValue(slider->GetValue(), m_scale.positions, min, max);
  if (m_control) {
    m_maximum = value;
    BuildMaximumText();
  } else {
    const double level = std::clamp(m_scale.levelOf(value), 0.0, double(m_scale.levelMax));
    m_level = static_cast<int32_t>(std::floor(level + 0.5));
    m_levelText = Printed("%d", m_scale.shown(m_level));
  }
  // The field texts are rebuilt before this call, which only copies the one that applies into the
  // edit.
  ShowValueText();
  SaveOutput();
  Changed();
  m_updating = was;
}
