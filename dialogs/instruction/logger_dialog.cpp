/*
 * Edits the two scale limits of a logger record together with its viewer flags. Load takes the
 * values from the edit controller into members, and DoDataExchangeEx moves them between members
 * and controls. Each edit of a limit goes through OnScaleText, which pulls the controls into the
 * members and then has WriteValues hand all four values back at once.
 */
#include "dialogs/instruction/logger_dialog.h"

#include <utility>

#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"
#include "uikit/edit/filtered_edit.h"

CdgILogger::CdgILogger() {
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnScaleText(); }, kIdMaximum);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnScaleText(); }, kIdMinimum);
}

CdgILogger* CdgILogger::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgILogger(), kTemplate, visual);
}

void CdgILogger::Load() {
  int32_t shown = 1, onlyWhileUsed = 0;
  CcdEditController::Instance().GetLoggerData(m_minimumText, m_maximumText, shown,
                                              onlyWhileUsed);
  viewerVisible = shown != 0;
  viewerHideUnused = onlyWhileUsed != 0;
  for (int id : {kIdMaximum, kIdMinimum}) {
    auto* edit = new CaaEdit();
    // If attaching fails, the new edit is deleted here and the field goes without the signed real
    // mode.
    if (edit->SubclassItem(id, this))
      edit->SetSignedRealMode();
    else
      delete edit;
  }
  BindViewerSection(kIdMinimum);
  SetItemText(this, kIdLabel, CcdEditController::Instance().GetRecordDataText());
}

bool CdgILogger::DoDataExchangeEx(bool save) {
  ExchangeViewerFlags(save);
  if (save) {
    GetItemText(this, kIdMaximum, m_maximumText);
    GetItemText(this, kIdMinimum, m_minimumText);
  } else {
    CdgSetItemTextIfChanged(FindWindow(kIdMaximum), m_maximumText);
    CdgSetItemTextIfChanged(FindWindow(kIdMinimum), m_minimumText);
  }
  return true;
}

void CdgILogger::WriteValues() {
  CcdEditController::Instance().SetLoggerData(m_minimumText, m_maximumText,
                                              viewerVisible ? 1 : 0, viewerHideUnused ? 1 : 0);
}

void CdgILogger::OnScaleText() {
  // The start-up fills one edit before the other: taking both then would store the empty
  // one as a number, so loading writes nothing.
  if (m_loading || !TransferDataFromWindow()) return;
  // WriteValues sends the members, so the transfer in the check above has to come first.
  WriteValues();
  SetChanged();
}
