/*
 * Wires the controls that a motor and a servo window have in common and leaves the device-specific
 * half to the derived class, through Device, DriveValue, Arrange and OnPulse. User actions are
 * read from the window, turned into one value by DriveValue and sent to the owning system;
 * document updates rearrange the rows before the base class handles them.
 */
#include "dialogs/object/drive_window.h"

#include "dialogs/object/object_templates.h"
#include "dialogs/object/property_rows.h"
#include "scene/devices/device.h"
#include "shell/system/system.h"

CdgDriveWindow::CdgDriveWindow(CsoObject* object, CWrenDoc* document, unsigned templateId)
    : CdgPObject(object, document), m_template(templateId) {
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTitle(); }, kCdgIdNameEdit);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnState(); }, kIdState);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Set before Arrange, so that a call of ShowCalibration from there swaps the button for the
    // pulses. Nothing in this class closes the block again.
    m_calibrationOpen = true;
    Arrange();
    Reload(kReloadAll);
  }, kIdCalibration);
  CdgBindPulseSpins(*this, [this](bool first, int delta) { OnPulse(first, delta); });
  Bind(wxEVT_CONTEXT_MENU, &CdgDriveWindow::OnContextMenu, this);
}

bool CdgDriveWindow::Open() {
  CdgLoadObjectTemplates();
  return Create(m_template);
}

void CdgDriveWindow::OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) {
  if (IsShown() && CdgHintRearranges(hint)) Arrange();
  CdgPObject::OnDocumentUpdate(sender, hint, hintObject);
}

void CdgDriveWindow::ShowCalibration(bool applies) {
  CdgShowItem(*this, kIdCalibrationLabel, applies && !m_calibrationOpen);
  CdgShowItem(*this, kIdCalibration, applies && !m_calibrationOpen);
  CdgShowItem(*this, kIdPulses, applies && m_calibrationOpen);
}

void CdgDriveWindow::OnTitle() {
  if (CdgRunModeOf(GetObject()) != 0 || !TransferDataFromWindow()) return;
  CdgApplyTitle(*this, GetObject(), m_title);
}

void CdgDriveWindow::SendDrive() {
  CsdDevice* device = Device();
  CscSystem* system = device ? device->GetOwner() : nullptr;
  if (!system) return;
  system->SetObjectValue(device, DriveValue());
  SetChanged();
}

void CdgDriveWindow::OnState() {
  // The initial state 2 turns into 0, and the next click gives 1. The drive is sent in run mode 2
  // alone.
  m_state = m_state == 0 ? 1 : 0;
  if (CdgRunModeOf(Device()) == 2 && TransferDataFromWindow()) SendDrive();
}

void CdgDriveWindow::OnContextMenu(wxContextMenuEvent& event) {
  const bool handled =
      m_socket.OnContextMenu(*this, kIdSocket, event.GetPosition(), Device(), [this] {
        Reload(kReloadAll);
        SetChanged();
      });
  if (!handled) event.Skip();
}
