/*
 * Keeps a message sentence in step with its edit box: the edit controller's text and viewer flags
 * are loaded into fields, exchanged with the controls, and written back on each text event that
 * comes outside loading.
 */
#include "dialogs/instruction/message_dialog.h"

#include <wx/textctrl.h>

#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"

CdgIMessage::CdgIMessage() {
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnText(); }, kIdText);
}

CdgIMessage* CdgIMessage::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgIMessage(), kTemplate, visual);
}

void CdgIMessage::Load() {
  int32_t shown = 1, onlyWhileUsed = 0;
  CcdEditController::Instance().GetMessageData(m_text, shown, onlyWhileUsed);
  // A nonzero number counts as true, while WriteValues stores exactly 1 or 0, so a 2 read here
  // goes back as 1.
  viewerVisible = shown != 0;
  viewerHideUnused = onlyWhileUsed != 0;
  BindViewerSection(kIdText);
}

bool CdgIMessage::DoDataExchangeEx(bool save) {
  ExchangeViewerFlags(save);
  if (save)
    GetItemText(this, kIdText, m_text);
  else
    CdgSetItemTextIfChanged(FindWindow(kIdText), m_text);
  return true;
}

void CdgIMessage::WriteValues() {
  CcdEditController::Instance().SetMessageData(m_text, viewerVisible ? 1 : 0,
                                               viewerHideUnused ? 1 : 0);
}

void CdgIMessage::OnText() {
  if (m_loading || !TransferDataFromWindow()) return;
  WriteValues();
  SetChanged();
}
