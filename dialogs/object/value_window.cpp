/*
 * Moves a device's title, pin text, value and threshold between the device and the window's
 * controls, and writes edits back as they are made. BindValueRows takes over the controls and
 * binds the handlers; ExchangeSharedRows then loads or saves the rows through the working copies
 * m_title, m_value and m_threshold. The handlers return early while m_loading is set, so the text
 * changes caused by a load do not reach the device. What may be edited follows from the run mode,
 * asked afresh at each event.
 */
#include "dialogs/object/value_window.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <cwctype>
#include <cmath>

#include "dialogs/object/dialog_exchange.h"
#include "scene/devices/device.h"
#include "scene/kinds/device_kind_table.h"
#include "scene/objects/scene_object.h"
#include "scene/objects/value_exchange.h"
#include "scene/values/no_value.h"
#include "scene/values/value_texts.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/control_group.h"
#include "uikit/edit/spin_control.h"

void CdgDeviceEntry::GetEntryChars(CxEdit* edit) {
  if (!m_device || !edit) return;
  CsdEntryFormat format;
  // One call gives two results: the allowed characters through format and the style bits as the
  // return value, of which the edit takes the low 16.
  const uint32_t style = m_device->GetEntryChars(format);
  edit->SetAcceptChars(format.allowedChars);
  edit->SetAcceptMask(static_cast<uint16_t>(style));
}

void CdgDeviceEntry::StepEntryText(CxxTString& text, int step) {
  if (m_device) m_device->StepEntryText(text, step);
}

CdgValueWindow::CdgValueWindow(CsoObject* object, CWrenDoc* document)
    : CdgPObject(object, document) {}

// The cast yields null both for no object and for an object that is no device, so callers need a
// single test.
CsdDevice* CdgValueWindow::Device() const {
  return dynamic_cast<CsdDevice*>(GetObject());
}

// The window's own system is asked first, then the object's owner. With neither the answer is 0,
// so the window behaves as in Design.
int32_t CdgValueWindow::RunMode() const {
  if (CscSystem* system = GetSystem()) return system->GetRunMode();
  CsoObject* object = GetObject();
  return object && object->GetOwner() ? object->GetOwner()->GetRunMode() : 0;
}

bool CdgValueWindow::Simulating() const {
  CscSystem* system = GetSystem();
  if (!system && GetObject()) system = GetObject()->GetOwner();
  return system && system->IsSimulating();
}

// Design edits the start value and a running simulation the live one; in a run mode that is
// stopped or paused the entry is ignored.
bool CdgValueWindow::ValueEditable() const {
  return RunMode() == 0 || Simulating();
}

bool CdgValueWindow::SliderMoves() const {
  return RunMode() == 0 || Simulating();
}

void CdgValueWindow::SetKindCaption() {
  std::u16string caption = u"Properties";
  if (CsdDevice* device = Device()) {
    if (const char16_t* name = CsdKindTable::KindName(device->GetKind()); name && *name) {
      caption = name;
      caption[0] = static_cast<char16_t>(std::towupper(caption[0]));
    }
  }
  // The title is compared first, so an unchanged caption is not set again.
  if (GetTitle() != CaaToWx(caption)) SetTitle(CaaToWx(caption));
}

void CdgValueWindow::BindValueRows() {
  m_entry = CdgDeviceEntry(Device());
  auto takeOver = [this](int editId, int spinId) -> CucValueEdit* {
    auto* edit = new CucValueEdit();
    // A wrapper that cannot attach to its control is deleted here and null is kept. The bindings
    // below test that null to choose the event they listen to.
    if (!edit->SubclassItem(editId, this)) {
      delete edit;
      return nullptr;
    }
    auto* spin = new CxSpinControl();
    if (spin->SubclassItem(spinId, this))
      spin->SetBuddy(edit);
    else
      delete spin;
    return edit;
  };
  m_valueEdit = takeOver(kIdValue, kIdValueSpin);
  m_thresholdEdit = takeOver(kIdThreshold, kIdThresholdSpin);

  if (CsdDevice* device = Device(); device && FindWindow(kIdSlider)) {
    // The slider counts in thousandths. The added 0.001 makes up for products that fall just short
    // of a whole number: 1.005 * 1000 gives 1004.999..., which floor alone would cut to 1004.
    m_sliderMin = static_cast<int>(std::floor(device->GetMinimum() * 1000 + 0.001));
    m_sliderMax = static_cast<int>(std::floor(device->GetMaximum() * 1000 + 0.001));
    // The top is raised to at least one step above the bottom, since a slider needs a range with
    // some width: 0 to 0 becomes 0 to 1.
    if (auto* slider = wxDynamicCast(FindWindow(kIdSlider), wxSlider))
      slider->SetRange(m_sliderMin, std::max(m_sliderMin + 1, m_sliderMax));
  }

  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTitleChange(); }, kIdName);
  // A value edit reports its text once the typing is done; a plain edit at every change.
  Bind(m_valueEdit ? CUC_EVT_VALUE_DONE : wxEVT_TEXT, [this](wxCommandEvent&) { OnValueEntry(); }, kIdValue);
  Bind(m_thresholdEdit ? CUC_EVT_VALUE_DONE : wxEVT_TEXT, [this](wxCommandEvent&) { OnThresholdEntry(); },
       kIdThreshold);
  Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSlider(); }, kIdSlider);
}

void CdgValueWindow::ShowItem(int id, bool show) {
  if (wxWindow* item = FindWindow(id)) CaaGroup::ShowItem(item, show);
}

void CdgValueWindow::ShowNameRow() {
  ShowItem(kIdNameLabel, true);
  // One of the two name controls shows at a time: the edit in Design, the plain text in the other
  // modes.
  ShowItem(kIdName, RunMode() == 0);
  ShowItem(kIdNameText, RunMode() != 0);
}

void CdgValueWindow::ShowNameOnly() {
  for (wxWindow* child : GetChildren()) CaaGroup::ShowItem(child, false);
  ShowItem(kIdNameLabel, true);
  ShowItem(kIdNameText, true);
  CaaGroup::SetItemText(FindWindow(kIdNameText), wxString());
  FitRows();
}

// The sizer leaves hidden items out of its minimum size, so rows must be shown or hidden before
// this call. The partner handed over is the member m_entry, whose address stays good when
// BindValueRows assigns it anew.
void CdgValueWindow::FitRows() {
  // Both value edits step through the device's own entry rules.
  if (m_valueEdit) m_valueEdit->SetBuddy(Device() ? &m_entry : nullptr);
  if (m_thresholdEdit) m_thresholdEdit->SetBuddy(Device() ? &m_entry : nullptr);
  if (GetSizer()) {
    GetSizer()->Layout();
    SetClientSize(GetSizer()->GetMinSize());
  }
}

void CdgValueWindow::ReadWorkingValues() {
  CsdDevice* device = Device();
  if (!device) return;
  if (RunMode() == 0)
    device->GetSetting(m_value);
  else
    device->GetValue(m_value);
  device->GetOnValue(m_threshold);
}

void CdgValueWindow::LoadSlider() {
  auto* slider = wxDynamicCast(FindWindow(kIdSlider), wxSlider);
  double number = 0;
  // A value that is no number, or the marker for no value, leaves the thumb where it is.
  if (!slider || !m_value.GetNumber(number) || CsdIsNoValue(number)) return;
  // A value of 0.75 becomes position 750; with a range ending at 500 the thumb stops at 500.
  const double scaled = std::clamp(number * 1000, double(m_sliderMin), double(m_sliderMax));
  const int position = static_cast<int>(scaled);
  if (slider->GetValue() != position) slider->SetValue(position);
}

// Loading refreshes the plain texts, the socket label and the edits; saving reads the edits into
// the working copies. Without a device neither does anything.
void CdgValueWindow::ExchangeSharedRows(bool save, bool levelInput, bool valueDevice) {
  CsdDevice* device = Device();
  if (!save && device) {
    m_title = device->GetTitle();
    m_pinText = device->GetPinText();
    DDX_TString(false, this, kIdNameText, m_title);
    DDX_TString(false, this, kIdPinText, m_pinText);
    const int32_t type = device->GetObjectType();
    const char16_t* socket = u"Index:";
    if (type == CsoTypeSwitch || type == CsoTypeLevel || type == CsoTypeAcceleration)
      socket = u"Input socket:";
    else if (device->GetKind() == 72 || type == CsoTypeFlag || type == CsoTypeMotor ||
             type == CsoTypeSign || type == CsoTypeLEDs || type == CsoTypeServo)
      socket = u"Output socket:";
    CaaGroup::SetItemText(FindWindow(kIdSocketLabel), CaaToWx(socket));
    if (levelInput || valueDevice) {
      // The working values must be read before the texts and the slider below, which all show
      // them.
      ReadWorkingValues();
      DDX_ValueText(false, this, kIdValueText, m_value, device);
      DDX_ValueText(false, this, kIdThresholdText, m_threshold, device);
    }
    if (levelInput) LoadSlider();
  }
  if (!device) return;
  DDX_TextMax(save, this, kIdName, m_title, 255);
  if (levelInput || valueDevice) {
    if (save) {
      // The text is parsed into a copy, so an entry that fails to parse keeps the previous working
      // value.
      CsdDeviceValue copy = m_value;
      if (DDX_ValueText(true, this, kIdValue, copy, device)) m_value = copy;
      copy = m_threshold;
      if (DDX_ValueText(true, this, kIdThreshold, copy, device)) m_threshold = copy;
    } else if (levelInput) {
      DDX_DeviceValueText(false, this, kIdValue, m_value, device);
      DDX_DeviceValueText(false, this, kIdThreshold, m_threshold, device);
    } else {
      DDX_ValueText(false, this, kIdValue, m_value, device);
      DDX_ValueText(false, this, kIdThreshold, m_threshold, device);
    }
  }
}

void CdgValueWindow::OnTitleChange() {
  CsdDevice* device = Device();
  if (m_loading || !device || !TitleEditable()) return;
  CxxTString title;
  CaaDialog::GetItemText(this, kIdName, title);
  // An equal title ends here, without updating the views or setting the changed flag.
  if (title == device->GetTitle()) return;
  device->SetTitle(title);
  m_title = title;
  if (CWrenDoc* document = GetDocument()) document->UpdateViews(this, 22, device);
  SetChanged();
}

void CdgValueWindow::OnValueEntry() {
  CsdDevice* device = Device();
  if (m_loading || !device || !ValueEditable()) return;
  CxxTString text;
  CaaDialog::GetItemText(this, kIdValue, text);
  CsdDeviceValue value;
  // Text that does not parse is dropped before anything is written.
  if (!CsoExchangeValue(false, text, value, device)) return;
  m_value = value;
  if (CscSystem* system = device->GetOwner()) system->SetObjectValue(device, m_value);
  // Decimals are counted in the typed text, because the parsed number no longer tells 2.50 from
  // 2.5.
  double plain = 0;
  if (SetsDecimalPlaces() && RunMode() == 0 && text.ToDouble(plain)) device->SetDecimalPlaces(CsdCountDecimals(text));
  SetChanged();
}

void CdgValueWindow::OnThresholdEntry() {
  CsdDevice* device = Device();
  if (m_loading || !device || !ThresholdEditable()) return;
  CxxTString text;
  CaaDialog::GetItemText(this, kIdThreshold, text);
  CsdDeviceValue value;
  if (!CsoExchangeValue(false, text, value, device)) return;
  m_threshold = value;
  // The threshold goes straight into the device, while the value goes through the owning system.
  device->UpdateFromValue(m_threshold);
  SetChanged();
}

void CdgValueWindow::OnSlider() {
  CsdDevice* device = Device();
  auto* slider = wxDynamicCast(FindWindow(kIdSlider), wxSlider);
  if (m_loading || !device || !slider || !SliderMoves()) return;
  const int32_t type = device->GetObjectType();
  if (type != CsoTypeLevel && type != CsoTypeAcceleration) return;
  // Position 735 gives 0.735. The clamp is needed because the slider's ends were rounded down: a
  // minimum of 0.0005 makes the slider start at 0, which is raised to 0.0005 again.
  const double number =
      std::clamp(slider->GetValue() / 1000.0, device->GetMinimum(), device->GetMaximum());
  m_value = CsdDeviceValue(number);
  if (CscSystem* system = device->GetOwner()) system->SetObjectValue(device, m_value);
  SetChanged();
}
