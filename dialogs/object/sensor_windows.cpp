/*
 * Runs the sensor windows from one base: CdgISensor lays out the rows, loads the radio group and
 * filters its clicks, while the derived windows supply Device, CurrentChoice and Choose. A click
 * goes through OnChoice, which admits it only in Design mode, to Choose, which changes the device
 * and reloads the window. Acceleration and tilt set the axis of a CsdAcceleration; temperature
 * sets the kind code of a CsdLevel. A choice is the offset of its radio button from
 * kIdFirstChoice, so the button ids must be consecutive.
 */
#include "dialogs/object/sensor_windows.h"

#include <wx/radiobut.h>

#include "dialogs/object/object_templates.h"
#include "scene/devices/level_inputs.h"
#include "scene/objects/scene_object.h"
#include "shell/system/system.h"

namespace {

constexpr int kKindExternalTemperature = 18;
constexpr int kKindInternalTemperature = 75;

// The device's name for each axis.
const char16_t* AxisName(int32_t axis) {
  switch (axis) {
    case CsdAxisX: return u"x acceleration";
    case CsdAxisY: return u"y acceleration";
    case CsdAxisZ: return u"z acceleration";
    case CsdAxisPitch: return u"pitch";
    case CsdAxisRoll: return u"roll";
    default: return u"acceleration";
  }
}

// A new axis renames the device; a title the user gave it stays.
void ChooseAxis(CsdAcceleration* device, int32_t axis) {
  device->SetAxis(axis);
  const CxxTString name(AxisName(axis));
  // Tested before SetName, so the title is compared with the kind name as it stood under the
  // previous axis.
  const bool titleIsName = device->GetTitle() == device->GetKindName();
  device->SetName(name);
  if (titleIsName) device->SetTitle(name);
  device->SetChanged();
}

}  // namespace

CdgISensor::CdgISensor(CsoObject* object, CWrenDoc* document, unsigned templateId,
                       int32_t choiceCount)
    : CdgValueWindow(object, document), m_template(templateId), m_choiceCount(choiceCount) {
  CdgLoadObjectTemplates();
}

bool CdgISensor::OnInitDialog() {
  SetKindCaption();
  BindValueRows();
  // Each handler captures its own n, so with two choices the buttons 1892 and 1893 report 0 and 1.
  for (int32_t n = 0; n < m_choiceCount; ++n)
    Bind(wxEVT_RADIOBUTTON, [this, n](wxCommandEvent&) { OnChoice(n); }, kIdFirstChoice + n);
  Arrange();
  return CdgPObject::OnInitDialog();
}

void CdgISensor::Arrange() {
  CsdDevice* device = Device();
  if (!device) {
    ShowNameOnly();
    return;
  }
  // Design offers an editable value, the threshold and the choices. A simulating run outside
  // Design offers the editable value and the slider. In other modes the value appears as plain
  // text.
  const bool design = RunMode() == 0;
  const bool simulating = Simulating();
  ShowNameRow();
  ShowItem(kIdSocketLabel, ShowsSocket());
  ShowItem(kIdPinText, ShowsSocket());
  ShowItem(kIdValueLabel, !design);
  ShowItem(kIdStartValueLabel, design);
  ShowItem(kIdValue, design || simulating);
  ShowItem(kIdValueSpin, design || simulating);
  ShowItem(kIdValueText, !design && !simulating);
  ShowItem(kIdSlider, simulating);
  ShowItem(kIdThresholdLabel, design);
  ShowItem(kIdThreshold, design);
  ShowItem(kIdThresholdSpin, design);
  ShowItem(kIdThresholdText, false);
  ShowItem(kIdChoiceBox, design);
  for (int32_t n = 0; n < m_choiceCount; ++n) ShowItem(kIdFirstChoice + n, design);
  FitRows();
}

bool CdgISensor::DoDataExchange(bool save) {
  if (!Device()) return true;
  // OnChoice ignores radio events while m_loading is set. The earlier flag is put back rather than
  // cleared, so a load nested in another leaves the outer one marked.
  const bool wasLoading = m_loading;
  if (!save) {
    m_loading = true;
    // This can be -1 when the device matches none of the choices. The range test below then leaves
    // the radio group as it is, whatever control has the id 1891.
    const int32_t choice = CurrentChoice();
    // Setting one button of the group clears the others.
    if (auto* radio = wxDynamicCast(FindWindow(kIdFirstChoice + choice), wxRadioButton))
      if (choice >= 0 && choice < m_choiceCount && !radio->GetValue()) radio->SetValue(true);
  }
  ExchangeSharedRows(save, true, false);
  m_loading = wasLoading;
  return true;
}

void CdgISensor::OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) {
  if (!IsOpen() || IsBeingDeleted()) return;
  // Tick and ignored hints skip the layout but still reach the base class.
  if (IsShown() && !IsTickHint(hint) && !IsIgnoredHint(hint)) Arrange();
  CdgPObject::OnDocumentUpdate(sender, hint, hintObject);
}

void CdgISensor::OnChoice(int32_t choice) {
  CsdDevice* device = Device();
  CscSystem* system = device ? device->GetOwner() : nullptr;
  // The Choose methods use their cast of the device without a null test and rely on this check
  // having found one.
  if (m_loading || !device || !system || system->GetRunMode() != 0) return;
  if (choice == CurrentChoice()) return;
  Choose(choice);
  SetChanged();
}

CdgIAccel::CdgIAccel(CsoObject* object, CWrenDoc* document)
    : CdgISensor(object, document, 643, 4) {}

CsdDevice* CdgIAccel::Device() const { return dynamic_cast<CsdAcceleration*>(GetObject()); }

int32_t CdgIAccel::CurrentChoice() const {
  auto* device = dynamic_cast<CsdAcceleration*>(GetObject());
  // The axis number serves as the choice directly, so axis 2 stands for radio button 1892 + 2 =
  // 1894.
  return device ? device->GetAxis() : -1;
}

void CdgIAccel::Choose(int32_t choice) {
  auto* device = dynamic_cast<CsdAcceleration*>(GetObject());
  ChooseAxis(device, choice);
  Reload(kReloadAll);
  if (CscSystem* system = device->GetOwner()) system->GetEntity().RefreshModuleTexts(device, 1);
}

CdgITilt::CdgITilt(CsoObject* object, CWrenDoc* document)
    : CdgISensor(object, document, 644, 2) {}

CsdDevice* CdgITilt::Device() const { return dynamic_cast<CsdAcceleration*>(GetObject()); }

int32_t CdgITilt::CurrentChoice() const {
  auto* device = dynamic_cast<CsdAcceleration*>(GetObject());
  // Choices count from CsdAxisPitch, so pitch is 0; Choose adds the same offset back.
  return device ? device->GetAxis() - CsdAxisPitch : -1;
}

void CdgITilt::Choose(int32_t choice) {
  auto* device = dynamic_cast<CsdAcceleration*>(GetObject());
  ChooseAxis(device, CsdAxisPitch + choice);
  Reload(kReloadAll);
  if (CscSystem* system = device->GetOwner()) system->GetEntity().RefreshModuleTexts(device, 1);
}

CdgITemp::CdgITemp(CsoObject* object, CWrenDoc* document)
    : CdgISensor(object, document, 646, 2) {}

CsdDevice* CdgITemp::Device() const {
  auto* level = dynamic_cast<CsdLevel*>(GetObject());
  // The object type must match as well as the class, so a CsdLevel of another type counts as no
  // device and the window shows only its name.
  return level && level->GetObjectType() == CsoTypeLevel ? level : nullptr;
}

int32_t CdgITemp::CurrentChoice() const {
  CsdDevice* device = Device();
  if (!device) return -1;
  return device->GetKind() == kKindInternalTemperature ? 0
         : device->GetKind() == kKindExternalTemperature ? 1
                                                           : -1;
}

bool CdgITemp::ShowsSocket() const {
  CsdDevice* device = Device();
  if (!device) return false;
  const int32_t kind = device->GetKind();
  const int32_t type = device->GetObjectType();
  return !(kind == 64 || kind == 68 || kind == kKindInternalTemperature ||
           type == CsoTypeAcceleration || type == CsoTypeLEDs);
}

void CdgITemp::Choose(int32_t choice) {
  auto* device = dynamic_cast<CsdLevel*>(Device());
  device->SetKindCode(choice == 0 ? kKindInternalTemperature : kKindExternalTemperature);
  device->SetChanged();
  // ShowsSocket depends on the kind just set, so the layout is redone here: a change from 75 to 18
  // brings in the socket label and the pin text.
  Arrange();
  Reload(kReloadAll);
  // The pin assignment follows the new source.
  if (CscSystem* system = device->GetOwner()) system->GetEntity().Refresh();
}
