/*
 * Shows one motor in a window and lets the user drive it by hand and step its pulses. The run mode
 * decides which controls appear and whether the speed and direction handlers act. Loading copies
 * the motor's state, speed, sense and pulses into fields and from there to the controls. The
 * handlers change those fields first and then send, because DriveValue builds its value from them.
 */
#include "dialogs/object/motor_window.h"

#include <wx/choice.h>
#include <wx/stattext.h>

#include <utility>

#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/property_rows.h"
#include "scene/devices/motors.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/forwarders/board_face.h"
#include "uikit/button/classic_buttons.h"

namespace {

constexpr int32_t kBoardServoLite = 59;
constexpr int32_t kKindLeftMotor = 39;
constexpr int32_t kBitmapClockwise = 611;
constexpr int32_t kBitmapAnticlockwise = 612;

// Kinds and types built into the micro:bit, and value devices: no socket to show.
bool HasNoSocket(const CsoObject* object) {
  const int32_t kind = object->GetKind();
  const int32_t type = object->GetObjectType();
  // Kind and type are tested separately: type 8 falls in the range 6 to 10 and has no socket,
  // while type 11 keeps its socket unless its kind is 64, 68 or 75.
  return kind == 64 || kind == 68 || kind == 75 || type == 23 || type == 25 ||
         (type >= 6 && type <= 10) || type == 13 || type == 20 || type == 31;
}

}  // namespace

CdgIMotor::CdgIMotor(CsoObject* object, CWrenDoc* document)
    : CdgDriveWindow(object, document, kTemplate) {
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSpeed(); }, kIdSpeed);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDirection(); }, kIdDirection);
}

// Null when the object is not a motor, so Arrange, DoDataExchange and OnPulse test the result
// before using it.
CsdMotor* CdgIMotor::Motor() const { return dynamic_cast<CsdMotor*>(GetObject()); }

CsdDevice* CdgIMotor::Device() const { return Motor(); }

bool CdgIMotor::OnInitDialog() {
  // A repeated call goes straight to the base, so the button and pictures are not attached twice.
  if (IsInitialised()) return CdgPObject::OnInitDialog();
  CsdMotor* motor = Motor();
  CdgSetKindCaption(*this, motor);
  CaaDialog::ComboReset(this, kIdSpeed);
  CdgFillNumberCombo99(this, kIdSpeed, 0);
  m_direction = new CwacBitmapButton;
  const wxSize buttonSize = FindWindow(kIdDirection)->GetMinSize();
  // A button that has a parent belongs to that window even if subclassing reported failure, so
  // only a parentless one is deleted. The field then becomes null, which the load code checks.
  if (m_direction->SubclassWithBitmap(this, kIdDirection, kBitmapClockwise) || m_direction->GetParent())
    m_direction->SetMinSize(buttonSize);
  else
    delete std::exchange(m_direction, nullptr);
  CdgSetUpPulseRows(*this);
  // The Servo:Lite turns its left motor the other way round.
  const bool reversed = AppGetFace() && AppGetFace()->GetBoard() == kBoardServoLite && motor &&
                        motor->GetKind() == kKindLeftMotor;
  // Normally the first picture is 612 and the second 611; the reversed motor swaps them.
  const int32_t pictures[2] = {reversed ? kBitmapClockwise : kBitmapAnticlockwise,
                               reversed ? kBitmapAnticlockwise : kBitmapClockwise};
  const int ids[2] = {kIdPicture1, kIdPicture2};
  for (int i = 0; i < 2; ++i) {
    auto* picture = new CwacBitmapStatic;
    wxWindow* item = FindWindow(ids[i]);
    const wxSize size = item ? item->GetMinSize() : wxDefaultSize;
    if (picture->Attach(this, ids[i], pictures[i], 0) || picture->GetParent())
      picture->SetMinSize(size);
    else
      delete picture;
  }
  m_calibrationOpen = false;
  Arrange();
  return CdgPObject::OnInitDialog();
}

// Mode 2 shows the speed as a combo, modes 1 and 3 as plain text, and mode 0 not at all. Without a
// motor only the name row is arranged.
void CdgIMotor::Arrange() {
  CsdMotor* motor = Motor();
  const int32_t mode = CdgRunModeOf(motor);
  CdgArrangeNameRow(*this, motor != nullptr, mode);
  if (motor) {
    const bool socket = !HasNoSocket(motor);
    CdgShowItem(*this, kIdSocketLabel, socket);
    CdgShowItem(*this, kIdSocket, socket);
    CdgShowItem(*this, kIdStateLabel, mode != 0);
    CdgShowItem(*this, kIdState, mode != 0);
    CdgShowItem(*this, kIdDirection, mode != 0 && AppFaceDrivesDevice(motor));
    CdgShowItem(*this, kIdSpeed, mode == 2);
    CdgShowItem(*this, kIdSpeedText, mode == 1 || mode == 3);
    ShowCalibration(AppFaceIsSocketDevice(motor->GetPinNumber()) && (mode == 0 || mode == 2));
  }
  CdgFitToShown(*this);
}

bool CdgIMotor::DoDataExchange(bool save) {
  CsdMotor* motor = Motor();
  if (!motor) return true;
  const int32_t mode = CdgRunModeOf(motor);
  if (save) {
    CdgExchangeTitle(true, *this, m_title);
    // A negative result means nothing is selected, and the former speed stays.
    int32_t data = CaaDialog::GetComboSelData(this, kIdSpeed);
    if (data >= 0) m_speed = data;
    return true;
  }
  m_title = motor->GetTitle();
  m_pin = motor->GetPinText();
  CsdDeviceValue value;
  // Mode 0 shows the stored setting, the other modes the current value.
  if (mode == 0)
    motor->GetSetting(value);
  else
    motor->GetValue(value);
  m_state = value.GetState();
  m_speed = motor->GetSpeed();
  if (motor->GetSense() != m_sense) {
    m_sense = motor->GetSense();
    if (m_direction) m_direction->LoadStateBitmap(CdgSenseBitmapId(m_sense, motor), true);
  }
  // Row 1 is the reverse pulse and row 2 the forward one; OnPulse relies on the same pairing.
  m_pulse1 = CdgShownPulse(motor->GetReversePulse());
  m_pulse2 = CdgShownPulse(motor->GetForwardPulse());
  CdgExchangeTitle(false, *this, m_title);
  DDX_TString(false, this, kIdSocket, m_pin);
  CxxTString socketLabel(u"Output socket:");
  DDX_TString(false, this, kIdSocketLabel, socketLabel);
  DDX_StateText(false, this, kIdState, m_state);
  DDX_Percent(false, this, kIdSpeedText, m_speed);
  // A speed missing from the list gives a negative result, so the list is rebuilt around that
  // speed and the selection is tried again.
  if (CaaDialog::SelectComboByData(this, kIdSpeed, m_speed) < 0) {
    CaaDialog::ComboReset(this, kIdSpeed);
    CdgFillNumberCombo99(this, kIdSpeed, m_speed);
    CaaDialog::SelectComboByData(this, kIdSpeed, m_speed);
  }
  CdgShowPulseRows(*this, mode, m_pulse1, m_pulse2);
  return true;
}

CsdDeviceValue CdgIMotor::DriveValue() const { return CsdDeviceValue(m_state, m_sense, m_speed); }

void CdgIMotor::OnSpeed() {
  // The transfer comes first so that m_speed holds the new choice when it is sent.
  if (CdgRunModeOf(Motor()) == 2 && TransferDataFromWindow()) SendDrive();
}

void CdgIMotor::OnDirection() {
  CsdMotor* motor = Motor();
  // The button can also be visible in modes 1 and 3, where a click does nothing.
  if (CdgRunModeOf(motor) != 2) return;
  m_sense = CdgNextSense(m_sense, motor);
  SendDrive();
  Reload(kReloadAll);
}

void CdgIMotor::OnPulse(bool first, int delta) {
  CsdMotor* motor = Motor();
  if (!motor) return;
  if (!CdgStepPulseRow(*this, first, delta, m_pulse1, m_pulse2)) return;
  const int32_t pulse = first ? m_pulse1 : m_pulse2;
  // The pulse that was not stepped is taken from the motor, since the field holds only its
  // displayed form.
  if (first)
    motor->SetPulses(pulse, motor->GetForwardPulse());
  else
    motor->SetPulses(motor->GetReversePulse(), pulse);
  SetChanged();
  // With state 0 the new pulses are stored but no drive is sent.
  if (m_state != 0) SendDrive();
}
