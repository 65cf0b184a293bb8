/*
 * Lets the user choose one event from a list and stores it with the viewer flags through the edit
 * controller. Load reads the values before it fills the list, because SelectEvent looks for
 * m_eventTest among the entries. A choice is written, then read back, so the controls show what
 * the controller holds.
 */
#include "dialogs/instruction/memory_dialog.h"

#include "editing/edit/edit_controller.h"

CdgIMemory::CdgIMemory() {
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnEvent(); }, kIdEvent);
}

CdgIMemory* CdgIMemory::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgIMemory(), kTemplate, visual);
}

void CdgIMemory::ReadValues() {
  int32_t shown = 1, onlyWhileUsed = 0;
  CcdEditController::Instance().GetMemoryData(m_eventTest, shown, onlyWhileUsed);
  viewerVisible = shown != 0;
  viewerHideUnused = onlyWhileUsed != 0;
}

void CdgIMemory::Load() {
  ReadValues();
  BindViewerSection(kIdEvent);
  m_eventList = std::make_unique<CdgIMemoryEventComboBox>(this, kIdEvent);
  m_eventList->FillEvents();
  SelectEvent();
  SetItemText(this, kIdLabel, CcdEditController::Instance().GetRecordEventText());
}

void CdgIMemory::SelectEvent() {
  if (!m_eventList) return;
  m_eventList->SelectEntry(-1);
  // The search runs on after a match, so the last of several equal entries stays selected.
  for (int n = 0; n < m_eventList->RealCount(); ++n)
    if (m_eventList->DataOf(n) == m_eventTest) m_eventList->SelectEntry(n);
}

bool CdgIMemory::DoDataExchangeEx(bool save) {
  ExchangeViewerFlags(save);
  if (!save) SelectEvent();
  return true;
}

void CdgIMemory::WriteValues() {
  CcdEditController::Instance().SetMemoryData(m_eventTest, viewerVisible ? 1 : 0,
                                              viewerHideUnused ? 1 : 0);
}

void CdgIMemory::OnEvent() {
  if (m_loading || !m_eventList || !TransferDataFromWindow()) return;
  const int entry = m_eventList->GetSelectedEntry();
  if (entry < 0) return;
  m_eventTest = m_eventList->DataOf(entry);
  WriteValues();
  SetChanged();
  ReadValues();
  // While m_loading is set, a selection event raised by this refresh leaves OnEvent at its first
  // check.
  const bool was = std::exchange(m_loading, true);
  TransferDataToWindow();
  m_loading = was;
}
