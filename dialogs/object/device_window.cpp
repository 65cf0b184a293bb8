/*
 * Serves many kinds of device with one window, choosing its rows by device type and run mode.
 * Arrange shows the rows and enables the buttons, DoDataExchange moves values between device and
 * controls, and the event handlers pass the user's changes on, for live values through the owning
 * system's SetObjectValue. The members for state, direction and level hold what was last loaded or
 * chosen, and a drive is sent all three together. While m_loading is set, the text and choice
 * handlers ignore the events that filling the controls raises.
 */
#include "dialogs/object/device_window.h"

#include <wx/choice.h>

#include "dialogs/object/check_values.h"
#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/object_templates.h"
#include "editing/edit/port_choice.h"
#include "scene/devices/device.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/ports.h"
#include "scene/objects/scene_object.h"
#include "shell/document/document.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/system/system.h"
#include "uikit/button/classic_buttons.h"
#include "uikit/dialog/control_group.h"
#include "uikit/edit/spin_control.h"

namespace {

constexpr int kStateRow[] = {CdgDevice::kIdStateLabel, CdgDevice::kIdState,
                             CdgDevice::kIdLevelCombo, CdgDevice::kIdLevelText,
                             CdgDevice::kIdDirection};
constexpr int kValueRow[] = {CdgValueWindow::kIdValueLabel, CdgValueWindow::kIdStartValueLabel,
                             CdgValueWindow::kIdValue,      CdgValueWindow::kIdValueSpin,
                             CdgValueWindow::kIdValueText,  CdgValueWindow::kIdSlider};
constexpr int kThresholdRow[] = {CdgValueWindow::kIdThresholdLabel, CdgValueWindow::kIdThreshold,
                                 CdgValueWindow::kIdThresholdSpin,
                                 CdgValueWindow::kIdThresholdText};
constexpr int kTextRow[] = {CdgDevice::kIdTextLabel, CdgDevice::kIdSignText,
                            CdgDevice::kIdSignTextShown};
constexpr int kPortRow[] = {CdgDevice::kIdPortLabel, CdgDevice::kIdPortPrefix,
                            CdgDevice::kIdPortValue, CdgDevice::kIdPortSpin,
                            CdgDevice::kIdPortText};
constexpr int kFormatRow[] = {CdgDevice::kIdFormatLabel, CdgDevice::kIdFormat};

// The first test is a numeric range, so the order of the type constants matters: a type placed
// between CsoTypeLogger and CsoTypeMusic becomes a value type.
bool IsValueType(int32_t type) {
  return (type >= CsoTypeLogger && type <= CsoTypeMusic) || type == CsoTypeMemory ||
         type == CsoTypeResult || type == CsoTypeSetter;
}

bool IsDriveType(int32_t type) { return type == CsoTypeMotor || type == CsoTypeBuggy; }

}  // namespace

CdgDevice::CdgDevice(CsoObject* object, CWrenDoc* document) : CdgValueWindow(object, document) {
  CdgLoadObjectTemplates();
}

CdgDevice::~CdgDevice() = default;

// Falls back to the plain object type when there is no object, so callers can compare the result
// without a null check.
int32_t CdgDevice::Type() const {
  return GetObject() ? GetObject()->GetObjectType() : CsoTypeObject;
}

bool CdgDevice::IsLevelInput() const {
  return Type() == CsoTypeLevel || Type() == CsoTypeAcceleration;
}

bool CdgDevice::IsValueDevice() const { return IsValueType(Type()); }

bool CdgDevice::IsPort() const { return Type() == CsoTypeOutPort || Type() == CsoTypeInPort; }

// Decides whether a load fills m_state and the button's text. Kind 72, which OnStateButton gives
// the test tune, is recognised by the device's kind rather than by the object's type.
bool CdgDevice::HasStateButton() const {
  const int32_t type = Type();
  return type == CsoTypeSwitch || type == CsoTypeFlag || type == CsoTypeSign ||
         type == CsoTypeLEDs || type == CsoTypeGate || IsDriveType(type) ||
         (Device() && Device()->GetKind() == 72);
}

// These conditions match the `editable` flag in Arrange, which shows either the edit or the plain
// text; change the two together.
bool CdgDevice::ValueEditable() const {
  if (IsLevelInput()) return RunMode() == 0 || Simulating();
  return (Type() == CsoTypeResult || Type() == CsoTypeSetter) && RunMode() == 0;
}

// The controls are attached first, because arranging and loading the window use m_portEdit and
// m_directionButton.
bool CdgDevice::OnInitDialog() {
  SetKindCaption();
  BindValueRows();
  m_portEdit = new CucValueEdit();
  // An object that cannot be attached is deleted and its pointer cleared, so later code has to
  // test m_portEdit for null. The spin is tried only after the edit, which it needs as its buddy.
  if (m_portEdit->SubclassItem(kIdPortValue, this)) {
    auto* spin = new CxSpinControl();
    if (spin->SubclassItem(kIdPortSpin, this))
      spin->SetBuddy(m_portEdit);
    else
      delete spin;
  } else {
    delete m_portEdit;
    m_portEdit = nullptr;
  }
  m_directionButton = new CwacBitmapButton();
  if (!m_directionButton->SubclassWithBitmap(this, kIdDirection, 611)) {
    delete m_directionButton;
    m_directionButton = nullptr;
  }
  ComboReset(this, kIdLevelCombo);
  CdgFillNumberCombo99(this, kIdLevelCombo, 0);

  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSignText(); }, kIdSignText);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStateButton(); }, kIdState);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnLevelChoice(); }, kIdLevelCombo);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDirection(); }, kIdDirection);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPortValue(); }, kIdPortValue);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFormat(); }, kIdFormat);
  if (wxWindow* pin = FindWindow(kIdPinText))
    pin->Bind(wxEVT_CONTEXT_MENU, &CdgDevice::OnSocketMenu, this);

  Arrange();
  return CdgPObject::OnInitDialog();
}

// Works out the visible rows afresh from the type and mode, so it can be run again whenever either
// may have changed. FitRows comes last, when the final set of rows is known.
void CdgDevice::Arrange() {
  CsdDevice* device = Device();
  if (!device) {
    ShowNameOnly();
    return;
  }
  const int32_t mode = RunMode();
  const bool design = mode == 0;
  const bool run = !design;
  const int32_t type = Type();
  const int32_t kind = device->GetKind();
  ShowNameRow();
  const bool noSocket = kind == 64 || type == CsoTypeAcceleration || kind == 75 ||
                        type == CsoTypeLEDs || kind == 68 || IsValueDevice();
  ShowItem(kIdSocketLabel, !noSocket);
  ShowItem(kIdPinText, !noSocket);

  // The blocks below touch only the rows of their own type, so a row left over from the previous
  // mode would stay visible if it were not hidden here.
  for (int id : kStateRow) ShowItem(id, false);
  for (int id : kValueRow) ShowItem(id, false);
  for (int id : kThresholdRow) ShowItem(id, false);
  for (int id : kTextRow) ShowItem(id, false);
  for (int id : kPortRow) ShowItem(id, false);
  for (int id : kFormatRow) ShowItem(id, false);

  // A switch shows its state in design too, where the label calls it the initial state; the other
  // types get the row only outside design.
  if (type == CsoTypeSwitch) {
    ShowItem(kIdStateLabel, true);
    ShowItem(kIdState, true);
  } else if (kind == 72 || type == CsoTypeSign || type == CsoTypeFlag || type == CsoTypeLEDs ||
             type == CsoTypeGate) {
    ShowItem(kIdStateLabel, run);
    ShowItem(kIdState, run);
  }
  if (type == CsoTypeSign) {
    ShowItem(kIdTextLabel, true);
    ShowItem(kIdSignText, design);
    ShowItem(kIdSignTextShown, run);
  }
  if (IsDriveType(type)) {
    ShowItem(kIdStateLabel, run);
    ShowItem(kIdState, run);
    const bool direction = type == CsoTypeBuggy || AppFaceDrivesDevice(device);
    ShowItem(kIdDirection, run && direction);
    // The level is a list to choose from in Check and plain text in Run and Control; in design
    // neither is shown.
    ShowItem(kIdLevelCombo, mode == CscSystem::kCheck);
    ShowItem(kIdLevelText, mode == CscSystem::kRun || mode == CscSystem::kControl);
  }
  if (IsLevelInput() || type == CsoTypeResult || type == CsoTypeSetter) {
    const bool level = IsLevelInput();
    ShowItem(kIdValueLabel, run);
    ShowItem(kIdStartValueLabel, design);
    // Exactly one of the edit and the plain text is visible. A level input can be edited in design
    // and in simulation, a result or setter in design only.
    const bool editable = level ? (design || Simulating()) : design;
    ShowItem(kIdValue, editable);
    ShowItem(kIdValueSpin, editable);
    ShowItem(kIdValueText, !editable);
    ShowItem(kIdSlider, level && Simulating());
    ShowItem(kIdThresholdLabel, design);
    ShowItem(kIdThreshold, design);
    ShowItem(kIdThresholdSpin, design);
  } else if (IsValueDevice()) {
    ShowItem(kIdValueLabel, run);
    ShowItem(kIdValueText, run);
    const bool threshold = design && (type == CsoTypeTimer || type == CsoTypeCounter);
    ShowItem(kIdThresholdLabel, threshold);
    ShowItem(kIdThreshold, threshold);
    ShowItem(kIdThresholdSpin, threshold);
  }
  if (IsPort()) {
    const bool out = type == CsoTypeOutPort;
    ShowItem(kIdPortLabel, run);
    ShowItem(kIdPortPrefix, out && mode == CscSystem::kCheck);
    ShowItem(kIdPortValue, out && mode == CscSystem::kCheck);
    ShowItem(kIdPortSpin, out && mode == CscSystem::kCheck);
    ShowItem(kIdPortText, mode == CscSystem::kRun || mode == CscSystem::kControl);
    ShowItem(kIdFormatLabel, design);
    ShowItem(kIdFormat, design);
  }
  if (m_portEdit) m_portEdit->SetBuddy(IsPort() ? &m_entry : nullptr);
  // The buttons only act where a press reaches the device; elsewhere they only show.
  const bool check = mode == CscSystem::kCheck;
  // This follows the branches of OnStateButton, so that a button that can be pressed has something
  // to do. A gate has no branch there, and its button only shows the state.
  const bool pressable =
      type == CsoTypeSwitch ? device->GetOwner() && device->GetOwner()->IsDesignOrSimulating()
                            : check && type != CsoTypeGate;
  if (wxWindow* state = FindWindow(kIdState)) state->Enable(pressable);
  if (wxWindow* direction = FindWindow(kIdDirection)) direction->Enable(check);
  FitRows();
}

// Loading takes the device's setting in design and its current value in the other modes. Saving
// reads the controls into members only; the handlers pass those on to the device.
bool CdgDevice::DoDataExchange(bool save) {
  CsdDevice* device = Device();
  if (!device) return true;
  // The earlier flag is put back at the end instead of false, so a load inside another one does
  // not let the handlers act too soon.
  const bool wasLoading = m_loading;
  if (!save) m_loading = true;
  const int32_t type = Type();
  const int32_t mode = RunMode();
  if (!save) {
    // Set at run time, the mnemonic takes the toolkit's mark, not the template's underscore.
    CaaGroup::SetItemText(FindWindow(kIdStateLabel), mode == 0 ? "&Initial state:" : "&State:");
    CsdDeviceValue value;
    if (mode == 0)
      device->GetSetting(value);
    else
      device->GetValue(value);
    if (HasStateButton()) {
      m_state = value.GetState();
      DDX_StateText(false, this, kIdState, m_state);
    }
    // Level and direction come from the device itself, not from the value read above. What a motor
    // calls sense and a buggy calls action shares m_sense, so CdgNextSense and CdgSenseBitmapId
    // are given the device as well.
    if (auto* motor = dynamic_cast<CsdMotor*>(device)) {
      m_level = motor->GetSpeed();
      m_sense = motor->GetSense();
    } else if (auto* buggy = dynamic_cast<CsdBuggy*>(device)) {
      m_level = buggy->GetSpeed();
      m_sense = buggy->GetAction();
    }
    if (IsDriveType(type)) {
      DDX_Percent(false, this, kIdLevelText, m_level);
      if (m_directionButton) m_directionButton->LoadStateBitmap(CdgSenseBitmapId(m_sense, device), true);
      // When the list has no entry for the level, it is filled again with that level passed in,
      // and the selection is tried once more.
      if (SelectComboByData(this, kIdLevelCombo, m_level) < 0) {
        ComboReset(this, kIdLevelCombo);
        CdgFillNumberCombo99(this, kIdLevelCombo, m_level);
        SelectComboByData(this, kIdLevelCombo, m_level);
      }
    }
    if (auto* sign = dynamic_cast<CsdSign*>(device)) {
      m_signText = sign->GetText();
      DDX_TString(false, this, kIdSignTextShown, m_signText);
    }
    if (IsPort()) {
      m_portValue = value;
      CxxTString text;
      m_portValue.FormatPortText(text, device, false, true);
      DDX_TString(false, this, kIdPortText, text);
      const int32_t base = device->GetPortBase();
      // The list runs decimal, hexadecimal, binary: base 16 selects item 1, base 2 item 2 and any
      // other base item 0. OnFormat holds the reverse mapping, so change both together.
      ComboSetCurSel(this, kIdFormat, base == 2 ? 2 : base == 16 ? 1 : 0);
      int32_t prefix = base;
      DDX_NumberBasePrefix(false, this, kIdPortPrefix, prefix);
    }
  }
  ExchangeSharedRows(save, IsLevelInput(), IsValueDevice());
  // Only saving needs this, as loading has already selected the level above.
  if (IsDriveType(type) && save) DDX_ComboData(true, this, kIdLevelCombo, m_level);
  if (type == CsoTypeSign) DDX_TextMax(save, this, kIdSignText, m_signText, 255);
  if (IsPort()) DDX_ValueText(save, this, kIdPortValue, m_portValue, device);
  m_loading = wasLoading;
  return true;
}

void CdgDevice::OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) {
  if (!IsOpen() || IsBeingDeleted()) return;
  // Tick hints and ignored hints go straight to the base class, without the rows being worked out
  // again; so do updates to a hidden window.
  if (IsShown() && !IsTickHint(hint) && !IsIgnoredHint(hint)) Arrange();
  CdgPObject::OnDocumentUpdate(sender, hint, hintObject);
}

void CdgDevice::OnSignText() {
  auto* sign = dynamic_cast<CsdSign*>(Device());
  if (m_loading || !sign || Type() != CsoTypeSign || RunMode() != 0) return;
  CxxTString text;
  GetItemText(this, kIdSignText, text);
  // An event that leaves the text as it was ends here, so the views are not updated and no change
  // is recorded.
  if (text == sign->GetText()) return;
  m_signText = text;
  sign->SetText(text);
  if (CWrenDoc* document = GetDocument()) document->UpdateViews(this, 40, sign);
  SetChanged();
}

void CdgDevice::OnStateButton() {
  CsdDevice* device = Device();
  CscSystem* system = device ? device->GetOwner() : nullptr;
  if (!device || !system) return;
  // State 1 becomes 0 and any other state becomes 1. This comes before the branches because the
  // values they build, and ApplyDrive, use the new state.
  m_state = m_state == 1 ? 0 : 1;
  const int32_t type = Type();
  const bool check = RunMode() == CscSystem::kCheck;
  CsdDeviceValue value;
  bool apply = true;
  if (type == CsoTypeLEDs && check) {
    value = CdgCheckLEDsValue(m_state);
  } else if (device->GetKind() == 72 && check) {
    value = CdgCheckTuneValue(m_state);
  } else if (type == CsoTypeSwitch && system->IsDesignOrSimulating()) {
    value = CsdDeviceValue::FromState(m_state);
  } else if ((type == CsoTypeSign || type == CsoTypeFlag) && check) {
    value = CsdDeviceValue::FromState(m_state);
  } else if (IsDriveType(type) && check) {
    ApplyDrive();
    // ApplyDrive has already sent the value and marked the change, so the common step below is
    // skipped.
    apply = false;
  } else {
    apply = false;
  }
  if (apply) {
    system->SetObjectValue(device, value);
    SetChanged();
  }
  m_loading = true;
  DDX_StateText(false, this, kIdState, m_state);
  m_loading = false;
}

// Sends state, direction and level as one value. A change to one of them repeats the other two
// from the members: a new level of 50 for a motor at state 1 goes out as state 1, the current
// m_sense and 50.
void CdgDevice::ApplyDrive() {
  CsdDevice* device = Device();
  CscSystem* system = device ? device->GetOwner() : nullptr;
  if (!system) return;
  system->SetObjectValue(device, CsdDeviceValue(m_state, m_sense, m_level));
  SetChanged();
}

void CdgDevice::OnLevelChoice() {
  if (m_loading || !IsDriveType(Type()) || RunMode() != CscSystem::kCheck) return;
  DDX_ComboData(true, this, kIdLevelCombo, m_level);
  ApplyDrive();
}

void CdgDevice::OnDirection() {
  CsdDevice* device = Device();
  if (!device || !IsDriveType(Type()) || RunMode() != CscSystem::kCheck) return;
  // A click moves on to the next direction (a motor's two, a buggy's eight in turn).
  m_sense = CdgNextSense(m_sense, device);
  ApplyDrive();
  if (m_directionButton) m_directionButton->LoadStateBitmap(CdgSenseBitmapId(m_sense, device), true);
}

// Takes typed values for an output port in Check, and for an input port in design or simulation;
// in any other case the event changes nothing.
void CdgDevice::OnPortValue() {
  CsdDevice* device = Device();
  if (m_loading || !device) return;
  const bool out = Type() == CsoTypeOutPort && RunMode() == CscSystem::kCheck;
  const bool in = Type() == CsoTypeInPort && (RunMode() == 0 || Simulating());
  if (!out && !in) return;
  // The text is read into a copy, so when DDX_ValueText refuses it, m_portValue keeps the last
  // accepted value and nothing is sent.
  CsdDeviceValue value = m_portValue;
  if (!DDX_ValueText(true, this, kIdPortValue, value, device)) return;
  m_portValue = value;
  if (CscSystem* system = device->GetOwner()) system->SetObjectValue(device, m_portValue);
  SetChanged();
}

void CdgDevice::OnFormat() {
  auto* port = dynamic_cast<CsdPortDevice*>(Device());
  if (m_loading || !port) return;
  const int item = ComboGetCurSel(this, kIdFormat);
  // Anything but items 1 and 2, no selection included, means base 10.
  const int32_t base = item == 1 ? 16 : item == 2 ? 2 : 10;
  if (base == port->GetNumberBase()) return;
  port->SetNumberBase(base);
  port->SetChanged();
  Arrange();
  // The port's text and prefix depend on the base, so they are loaded again after the change.
  Reload(kReloadAll);
  if (CscSystem* system = port->GetOwner()) system->GetEntity().RefreshModuleTexts(port, 2);
  SetChanged();
  // The one setting a run may change: the closing window records changes in Design only.
  if (RunMode() != 0)
    if (CWrenDoc* document = GetDocument()) document->SetModified(true);
}

// Offers the sockets in a menu below the pin text, in design only and for the device types tested
// here. In other cases Skip leaves the event to the handlers further on.
void CdgDevice::OnSocketMenu(wxContextMenuEvent& event) {
  CsdDevice* device = Device();
  CscSystem* system = device ? device->GetOwner() : nullptr;
  const int32_t type = Type();
  const bool hasSocket = device && (type == CsoTypeSwitch || device->IsOnOffOutput() ||
                                    device->IsLevelInput() || type == CsoTypeMotor);
  if (!hasSocket || !system || system->GetRunMode() != 0) {
    event.Skip();
    return;
  }
  // Made on first use and then kept: the menu holds a plain pointer to it, and OnSocketChoice
  // still needs it after the menu has closed.
  if (!m_portChoice) m_portChoice = std::make_unique<CcdPortChoice>();
  if (!m_portChoice->Build(device)) return;
  m_socketMenu.SetChoice(m_portChoice.get());
  m_socketMenu.SetPositionBelowItem(this, kIdPinText);
  if (!m_socketMenu.Create()) return;
  int32_t chosen = 0;
  // An id of 0 counts as no choice, even when Track succeeds.
  if (m_socketMenu.Track(&chosen) && chosen) OnSocketChoice(chosen);
}

// Tests the device, system and mode again, since events handled while the menu was open may have
// changed them. Resetting all has a command of its own; any other id must be accepted by
// TrackSocket before GetChosen is used.
void CdgDevice::OnSocketChoice(int32_t id) {
  CsdDevice* device = Device();
  CscSystem* system = device ? device->GetOwner() : nullptr;
  if (!system || system->GetRunMode() != 0 || !m_portChoice) return;
  bool done = false;
  if (id == CcmSocket::kCmdResetAll)
    done = m_portChoice->ResetAll();
  else if (m_socketMenu.TrackSocket(id))
    done = m_portChoice->CommitAndShowPage(m_socketMenu.GetChosen());
  // If the reset or the commit reports failure, the window is not reloaded and no change is
  // recorded.
  if (!done) return;
  Reload(kReloadAll);
  SetChanged();
}
