/*
 * Edits a timer's display mode and start text through the edit controller. Load pulls the stored
 * values into members, DoDataExchangeEx moves them between members and controls, and WriteValues
 * pushes them back. Each change in either control is written at once through OnControlChange.
 */
#include "dialogs/instruction/timer_dialog.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "dialogs/instruction/instruction_templates.h"
#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"

namespace {

// Row order matters: the exchange uses the combo's selected index as the mode itself, so picking
// the third row stores 2.
constexpr CdgStringItem kDisplayModes[] = {{0, 93}, {1, 94}, {2, 95}, {0, -1}};

}  // namespace

CdgITimer::CdgITimer() {
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnControlChange(); }, kIdDisplay);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnControlChange(); }, kIdStartTime);
}

CdgITimer* CdgITimer::Edit(CsvRoot* visual) {
  CdgLoadInstructionTemplates();
  auto* dialog = new CdgITimer();
  if (!dialog->Create(kTemplate, visual)) {
    dialog->Destroy();
    return nullptr;
  }
  return dialog;
}

void CdgITimer::Load() {
  // The controller deals in integers, so the two flags pass through locals; any nonzero value
  // counts as true.
  int32_t shown = 0, onlyWhileUsed = 0;
  CcdEditController::Instance().GetTimerData(m_displayMode, m_startText, shown, onlyWhileUsed);
  viewerVisible = shown != 0;
  viewerHideUnused = onlyWhileUsed != 0;
  BindViewerSection(kIdStartTime);
  CdgResetComboFromStringTable(this, kIdDisplay, kDisplayModes);
}

bool CdgITimer::DoDataExchangeEx(bool save) {
  ExchangeViewerFlags(save);
  if (save) {
    m_displayMode = ComboGetCurSel(this, kIdDisplay);
    GetItemText(this, kIdStartTime, m_startText);
  } else {
    ComboSetCurSel(this, kIdDisplay, m_displayMode);
    CdgSetItemTextIfChanged(FindWindow(kIdStartTime), m_startText);
  }
  return true;
}

void CdgITimer::WriteValues() {
  CcdEditController::Instance().SetTimerData(m_displayMode, m_startText, viewerVisible ? 1 : 0,
                                             viewerHideUnused ? 1 : 0);
}

void CdgITimer::OnControlChange() {
  // The transfer has to come before WriteValues, which sends the members and never reads the
  // controls.
  if (m_loading || !TransferDataFromWindow()) return;
  WriteValues();
  SetChanged();
}
