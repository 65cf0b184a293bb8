/*
 * Offers a fixed list of repeat choices and passes the chosen one to the edit controller at once.
 * The entry number is both the list position and the stored value, so the order of the texts is
 * part of the data. The operator is read together with the entry and returned untouched.
 */
#include "dialogs/instruction/repeat_dialog.h"

#include <string>

#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"

CxxTString CdgRepeatEntryText(int32_t entry) {
  switch (entry) {
    case 0:
      return CxxTString(u"until exit.");
    case 1:
      return CxxTString(u"until the 'Until' condition is met.");
    case 2:
      return CxxTString(u"once.");
    case 3:
      return CxxTString(u"twice.");
    default:
      break;
  }
  if (entry < 0 || entry >= kCdgRepeatEntryCount) return CxxTString();
  // Entries 4 and up name a count one lower than themselves: 4 gives "3 times." and 21, the last,
  // "20 times."
  const std::string text = std::to_string(entry - 1) + " times.";
  return CxxTString(std::u16string(text.begin(), text.end()));
}

CdgIRepeat::CdgIRepeat() {
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnRepeat(); }, kIdRepeat);
}

CdgIRepeat* CdgIRepeat::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgIRepeat(), kTemplate, visual);
}

void CdgIRepeat::Load() {
  CcdEditController::Instance().GetRepeatData(m_entry, m_operator);
  ComboReset(this, kIdRepeat);
  // Added in ascending order because OnRepeat takes the list position as the entry number.
  for (int32_t n = 0; n < kCdgRepeatEntryCount; ++n)
    CdgAddComboItem(this, kIdRepeat, n, CdgRepeatEntryText(n));
  ComboSetCurSel(this, kIdRepeat, m_entry);
}

void CdgIRepeat::OnRepeat() {
  if (m_loading || !TransferDataFromWindow()) return;
  const int selection = ComboGetCurSel(this, kIdRepeat);
  // With nothing chosen the stored entry stays as it was.
  if (selection < 0) return;
  m_entry = selection;
  CcdEditController::Instance().SetRepeatData(m_entry, m_operator);
  SetChanged();
}
