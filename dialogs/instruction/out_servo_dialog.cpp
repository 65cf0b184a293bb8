/*
 * Converts servo levels to degrees or speeds and runs the two servo dialogs on one shared class.
 * The dialogs differ only in the scale and label words that their constructors pass in. Load and
 * the exchange fill the controls from the fields, and the handlers save each change to the
 * sentence at once. The sense field serves as the hold flag: forwards means hold, backwards means
 * do not hold.
 */
#include "dialogs/instruction/out_servo_dialog.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>

#include <cmath>
#include <utility>

#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"

// Ten levels make one degree, and halves round up: level 904 shows 90, level 905 shows 91.
int32_t CdgServoAngle(int32_t level) {
  return static_cast<int32_t>(std::floor(level * 180.0 / 1800 + 0.5));
}
double CdgServoAngleLevel(double angle) { return angle * 1800 / 180; }
// Nine levels make one unit of speed, with standstill in the middle: level 0 shows -100, 900 shows
// 0 and 1800 shows 100. Floor is needed for the negative half: level 450 gives -49.5 before
// rounding, which becomes -50, while a plain cast would make it -49.
int32_t CdgServoSpeed(int32_t level) {
  return static_cast<int32_t>(std::floor(level * 200.0 / 1800 + 0.5 - 100));
}
double CdgServoSpeedLevel(double speed) { return (speed + 100) * 1800 / 200; }

namespace {

// The slider has one position per degree, and in the speed scale one per unit of speed, so it
// moves in coarser steps than the stored level.
constexpr CdgLevelScale kAngleScale{1800, 180, 0, 180, CdgServoAngle, CdgServoAngleLevel};
constexpr CdgLevelScale kSpeedScale{1800, 200, -100, 100, CdgServoSpeed, CdgServoSpeedLevel};

}  // namespace

// Only the pointers of the words are copied, so the texts must outlive the dialog, as string
// literals do.
CdgIOutServo::CdgIOutServo(const CdgLevelScale& scale, const Words& words)
    : CdgIOutLevel(scale, kSenseForwards, kSenseBackwards), m_words(words) {
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnControlChosen(); }, kIdControl);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHold(); }, kIdHold);
}

CdgIOutServo180::CdgIOutServo180()
    : CdgIOutServo(kAngleScale, {u"Angle &driver", u"&Maximum angle value", u"&Angle"}) {}
CdgIOutServo360::CdgIOutServo360()
    : CdgIOutServo(kSpeedScale, {u"Speed &driver", u"&Maximum speed value", u"&Speed"}) {}

CdgIOutServo180* CdgIOutServo180::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgIOutServo180(), kTemplate, visual);
}
CdgIOutServo360* CdgIOutServo360::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgIOutServo360(), kTemplate, visual);
}

void CdgIOutServo::Load() {
  // This stays set until AfterLoad, so events raised by filling the list and the edit are not
  // saved as the user's changes.
  m_updating = true;
  LoadOutput();
  SetItemText(this, kIdDriverLabel, CxxTString(m_words.driver));
  ComboReset(this, kIdControl);
  CcdChoiceList entries;
  CsoObject* object = m_control;
  int32_t index = -1;
  CcdEditController::Instance().FillObjectChoice(&entries, object, index, true);
  CdgFillComboFromList(this, kIdControl, entries);
  SelectControlEntry();
  ShowValueText();
}

void CdgIOutServo::AfterLoad() {
  FitToShownControls();
  m_updating = false;
}

bool CdgIOutServo::DoDataExchangeEx(bool save) {
  if (save) return true;
  SelectControlEntry();
  // With a controlling device the same edit and slider hold the maximum, so the label changes with
  // m_control.
  const char16_t* label = m_control ? m_words.maximum : m_words.value;
  CxxTString now;
  GetItemText(this, kIdValueLabel, now);
  if (now.Std() != label) SetItemText(this, kIdValueLabel, CxxTString(label));
  PlaceSlider();
  if (auto* hold = wxDynamicCast(FindWindow(kIdHold), wxCheckBox))
    if (hold->GetValue() != (m_sense == kSenseForwards)) hold->SetValue(m_sense == kSenseForwards);
  FitToShownControls();
  return true;
}

void CdgIOutServo::OnControlChosen() {
  auto* list = wxDynamicCast(FindWindow(kIdControl), wxComboBox);
  if (m_loading || m_updating || !list) return;
  m_control = ControlAt(list->GetSelection());
  // The maximum's text follows the decimal places of the new device. Without a device
  // ShowValueText uses the level text, which is still there from before.
  if (m_control) BuildMaximumText();
  ShowValueText();
  SaveOutput();
  Changed();
}

void CdgIOutServo::OnHold() {
  if (m_loading || m_updating) return;
  // The field is flipped and the box then set from it, so the two agree whatever the box showed.
  m_sense = m_sense == kSenseForwards ? kSenseBackwards : kSenseForwards;
  if (auto* hold = wxDynamicCast(FindWindow(kIdHold), wxCheckBox))
    hold->SetValue(m_sense == kSenseForwards);
  SaveOutput();
  SetChanged();
}
