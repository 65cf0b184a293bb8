/*
 * Keeps a combo box in one of two states: closed, with the placeholder at index 0 and the real
 * entries one place further down, or dropped down, with the real entries alone. The state is not
 * stored but derived by comparing the item count with RealCount(), and every index conversion
 * rests on that comparison. Fill sets the count, so it has to run before the conversions mean
 * anything. Without the control the methods do nothing or answer "none".
 */
#include "dialogs/instruction/placeholder_combo.h"

#include "uikit/app/wx_text.h"

namespace {

void AddWithData(wxComboBox& list, const wxString& text, int data) {
  list.Append(text, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
}

}  // namespace

CdgPlaceholderCombo::CdgPlaceholderCombo(wxWindow* dialog, int id, const CxxTString& placeholder)
    : m_list(dialog ? wxDynamicCast(dialog->FindWindow(id), wxComboBox) : nullptr),
      m_placeholder(placeholder) {
  if (!m_list) return;
  m_list->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
    OnDropDown();
    e.Skip();
  });
  m_list->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& e) {
    OnCloseUp();
    e.Skip();
  });
}

void CdgPlaceholderCombo::Fill(const std::function<void(wxComboBox& list)>& addEntries) {
  if (!m_list) return;
  m_list->Clear();
  AddWithData(*m_list, CaaToWx(m_placeholder.Std()), 0);
  if (addEntries) addEntries(*m_list);
  m_realCount = static_cast<int>(m_list->GetCount()) - 1;
  m_list->SetSelection(0);
}

bool CdgPlaceholderCombo::PlaceholderShown() const {
  return m_list && static_cast<int>(m_list->GetCount()) > RealCount();
}

int CdgPlaceholderCombo::RealSelection() const {
  const int selection = m_list ? m_list->GetSelection() : wxNOT_FOUND;
  if (selection == wxNOT_FOUND) return -1;
  // A chosen placeholder gives 0 - 1 = -1, the same answer as no selection at all.
  return PlaceholderShown() ? selection - 1 : selection;
}

void CdgPlaceholderCombo::OnDropDown() {
  if (!m_list) return;
  // Read before the deletion, which shifts the indexes: with index 2 chosen real is 1, and index 1
  // is chosen afterwards.
  const int real = RealSelection();
  if (PlaceholderShown()) m_list->Delete(0);
  m_list->SetSelection(real >= 0 ? real : wxNOT_FOUND);
}

void CdgPlaceholderCombo::OnCloseUp() {
  if (!m_list) return;
  const int real = RealSelection();
  if (!PlaceholderShown())
    m_list->Insert(CaaToWx(m_placeholder.Std()), 0, reinterpret_cast<void*>(intptr_t{0}));
  // With nothing real chosen, -1 + 1 lands on the placeholder; real entry 1 goes back to index 2.
  m_list->SetSelection(real + 1);
}

void CdgPlaceholderCombo::SelectEntry(int n) {
  if (!m_list) return;
  m_list->SetSelection(PlaceholderShown() ? n + 1 : n);
}

int CdgPlaceholderCombo::GetSelectedEntry() const {
  return RealSelection();
}

int CdgPlaceholderCombo::DataOf(int n) const {
  if (!m_list || n < 0 || n >= RealCount()) return 0;
  const unsigned index = static_cast<unsigned>(PlaceholderShown() ? n + 1 : n);
  return static_cast<int>(reinterpret_cast<intptr_t>(m_list->GetClientData(index)));
}
