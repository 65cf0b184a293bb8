/*
 * Shows a servo and drives it, holding its place as m_position from 0 to 1800 and converting to
 * degrees or speed only for display and the slider. DoDataExchange loads the members and controls
 * from the servo; on saving, it takes back just the title. The other changes reach the servo from
 * their own handlers: OnKind in Design mode, OnSlider in Check mode and OnPulse for the
 * calibration. After a change these handlers send a drive only while m_state is 1.
 */
#include "dialogs/object/servo_window.h"

#include <wx/radiobut.h>
#include <wx/slider.h>

#include <algorithm>
#include <cmath>

#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/property_rows.h"
#include "scene/devices/motors.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/system/system.h"

namespace {

constexpr int32_t kFullScale = 1800;

// A direction of the drive value: backwards for a negative angle or speed.
int32_t SenseOf(int32_t units) { return units < 0 ? 3 : 2; }

}  // namespace

// Rounds to the nearest unit. For a position servo 904 gives 90 and 905 gives 91. For a rotation
// servo 0, 900 and 1800 give -100, 0 and 100.
int32_t CdgIServo::UnitsOf(int32_t kind, int32_t position) {
  if (kind == CsdKindPositionServo)
    return static_cast<int32_t>(std::floor(position * 180.0 / kFullScale + 0.5));
  // The floor matters below zero: position 0 comes to -99.5, which floor takes to -100, while a
  // plain cast would give -99.
  return static_cast<int32_t>(std::floor(position * 200.0 / kFullScale + 0.5 - 100));
}

// Undoes UnitsOf for whole units: an angle of 45 gives 450, a speed of 50 gives (90000 + 180000) /
// 200 = 1350, and a speed of -100 gives 0.
int32_t CdgIServo::PositionOf(int32_t kind, int32_t units) {
  if (kind == CsdKindPositionServo) return units * kFullScale / 180;
  return (units * kFullScale + 180000) / 200;
}

CdgIServo::CdgIServo(CsoObject* object, CWrenDoc* document)
    : CdgDriveWindow(object, document, kTemplate) {
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnKind(CsdKindPositionServo); }, kIdPosition);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnKind(CsdKindRotationServo); }, kIdRotation);
  Bind(wxEVT_SCROLL_THUMBTRACK, &CdgIServo::OnSlider, this, kIdSlider);
  Bind(wxEVT_SCROLL_CHANGED, &CdgIServo::OnSlider, this, kIdSlider);
  Bind(wxEVT_SCROLL_THUMBRELEASE, &CdgIServo::OnSlider, this, kIdSlider);
  Bind(wxEVT_SCROLL_LINEUP, &CdgIServo::OnSlider, this, kIdSlider);
  Bind(wxEVT_SCROLL_LINEDOWN, &CdgIServo::OnSlider, this, kIdSlider);
  Bind(wxEVT_SCROLL_PAGEUP, &CdgIServo::OnSlider, this, kIdSlider);
  Bind(wxEVT_SCROLL_PAGEDOWN, &CdgIServo::OnSlider, this, kIdSlider);
}

CsdServo* CdgIServo::Servo() const { return dynamic_cast<CsdServo*>(GetObject()); }

CsdDevice* CdgIServo::Device() const { return Servo(); }

bool CdgIServo::OnInitDialog() {
  // A repeated call must not set up the pulse rows again, since their controls are already
  // subclassed.
  if (IsInitialised()) return CdgPObject::OnInitDialog();
  CdgSetKindCaption(*this, Servo());
  CdgSetUpPulseRows(*this);
  m_calibrationOpen = false;
  Arrange();
  return CdgPObject::OnInitDialog();
}

void CdgIServo::Arrange() {
  CsdServo* servo = Servo();
  // Mode 0 is Design, where the kind can be changed; mode 2 is Check, where the drive rows appear.
  // Calibration is offered in both.
  const int32_t mode = CdgRunModeOf(servo);
  CdgArrangeNameRow(*this, servo != nullptr, mode);
  if (servo) {
    CdgShowItem(*this, kIdSocket, true);
    CdgShowItem(*this, kIdSocketLabel, true);
    CdgShowItem(*this, kIdKinds, true);
    for (int id : {kIdPosition, kIdRotation})
      if (wxWindow* radio = FindWindow(id)) radio->Enable(mode == 0);
    CdgShowItem(*this, kIdDrive, mode == 2);
    ShowCalibration(mode == 0 || mode == 2);
  }
  CdgFitToShown(*this);
}

void CdgIServo::SetUpSlider() {
  CsdServo* servo = Servo();
  auto* slider = wxDynamicCast(FindWindow(kIdSlider), wxSlider);
  if (!servo || !slider) return;
  // The slider works in degrees or speed, not in positions. Its range is set before its value
  // because a wxSlider keeps the value within the current range.
  const int low = static_cast<int>(servo->GetMinimum());
  const int high = static_cast<int>(servo->GetMaximum());
  if (slider->GetMin() != low || slider->GetMax() != high) slider->SetRange(low, high);
  const int at = std::clamp(UnitsOf(servo->GetKind(), m_position), low, high);
  if (slider->GetValue() != at) slider->SetValue(at);
}

bool CdgIServo::DoDataExchange(bool save) {
  CsdServo* servo = Servo();
  if (!servo) return true;
  if (save) {
    CdgExchangeTitle(true, *this, m_title);
    return true;
  }
  const int32_t mode = CdgRunModeOf(servo);
  const int32_t kind = servo->GetKind();
  const bool position = kind == CsdKindPositionServo;
  CsdDeviceValue value;
  // Design shows the stored setting, the other modes the present value.
  if (mode == 0)
    servo->GetSetting(value);
  else
    servo->GetValue(value);
  m_state = value.GetState();
  // The clamp keeps m_position within the scale that UnitsOf and DriveValue work with.
  m_position = std::clamp(value.GetSecondInt(), 0, kFullScale);
  m_pulse1 = CdgShownPulse(servo->GetLowPulse());
  m_pulse2 = CdgShownPulse(servo->GetHighPulse());
  m_title = servo->GetTitle();
  m_pin = servo->GetPinText();
  CdgExchangeTitle(false, *this, m_title);
  DDX_TString(false, this, kIdSocket, m_pin);
  if (auto* radio = wxDynamicCast(FindWindow(position ? kIdPosition : kIdRotation), wxRadioButton))
    radio->SetValue(true);
  DDX_StateText(false, this, kIdState, m_state);
  int32_t units = UnitsOf(kind, m_position);
  DDX_IntText(false, this, kIdValue, units);
  // Needs m_position and the servo's kind as loaded above to place the thumb.
  SetUpSlider();
  CxxTString label(position ? u"Angle:" : u"Speed:");
  DDX_TString(false, this, kIdValueLabel, label);
  CxxTString low(position ? u"Angle 0°" : u"Speed -100");
  CxxTString high(position ? u"180°" : u"100");
  DDX_TString(false, this, kIdLowLabel, low);
  DDX_TString(false, this, kIdHighLabel, high);
  CdgShowPulseRows(*this, mode, m_pulse1, m_pulse2);
  return true;
}

CsdDeviceValue CdgIServo::DriveValue() const {
  CsdServo* servo = Servo();
  const int32_t units = servo ? UnitsOf(servo->GetKind(), m_position) : 0;
  // A position servo has no negative angle, so its sense is 2 throughout. A rotation servo gets 3
  // for positions up to 895, which round to -1 or less, and 2 from 896 on, which includes
  // standstill.
  return CsdDeviceValue(m_state, SenseOf(units), m_position);
}

void CdgIServo::OnKind(int32_t kind) {
  CsdServo* servo = Servo();
  CscSystem* system = servo ? servo->GetOwner() : nullptr;
  if (!system || system->GetRunMode() != 0) return;
  // Choosing the present kind again must not mark the document changed or refresh the entity.
  if (servo->GetKind() == kind) return;
  servo->SetKind(kind);
  servo->SetChanged();
  Reload(kReloadAll);
  Arrange();
  Reload(kReloadAll);
  SetChanged();
  system->GetEntity().Refresh();
  system->GetEntity().RefreshModuleTexts(servo, 1);
  if (m_state == 1) SendDrive();
}

void CdgIServo::OnSlider(wxScrollEvent& event) {
  CsdServo* servo = Servo();
  if (!servo || CdgRunModeOf(servo) != 2) return;
  // OnPulse does nothing while this is set, so rewriting the value text cannot step a pulse.
  m_busy = true;
  const int low = static_cast<int>(servo->GetMinimum());
  const int high = static_cast<int>(servo->GetMaximum());
  const int32_t units = std::clamp(event.GetPosition(), low, high);
  m_position = std::clamp(PositionOf(servo->GetKind(), units), 0, kFullScale);
  // The number is worked out from the stored position, the same way DoDataExchange does it, so
  // dragging and reloading show the same figure.
  int32_t shown = UnitsOf(servo->GetKind(), m_position);
  DDX_IntText(false, this, kIdValue, shown);
  m_busy = false;
  // The servo moves once the thumb is let go.
  const wxEventType type = event.GetEventType();
  // Tracking, line and page events stop here with only m_position and the text updated.
  if (type != wxEVT_SCROLL_CHANGED && type != wxEVT_SCROLL_THUMBRELEASE) return;
  SetChanged();
  if (m_state == 1) SendDrive();
}

void CdgIServo::OnPulse(bool first, int delta) {
  CsdServo* servo = Servo();
  if (!servo || m_busy) return;
  // Updates the member and its text, and returns false when the pulse is already at its limit, so
  // that nothing is written to the servo.
  if (!CdgStepPulseRow(*this, first, delta, m_pulse1, m_pulse2)) return;
  const int32_t pulse = first ? m_pulse1 : m_pulse2;
  if (first)
    servo->SetLowPulse(pulse);
  else
    servo->SetHighPulse(pulse);
  SetChanged();
  if (m_state == 1) SendDrive();
}
