#pragma once
// A drop-down list that shows a placeholder ("(Module?)", "condition?" ...) as its first
// entry while closed with nothing real chosen, and hides it while dropped down. Entry
// numbers given and answered are those of the real entries.
#include <wx/combobox.h>

#include <functional>

#include "base/text/tstring.h"

class CdgPlaceholderCombo {
 public:
  // Takes over the dialog's list `id` (a read-only combo box of its template).
  CdgPlaceholderCombo(wxWindow* dialog, int id, const CxxTString& placeholder);
  virtual ~CdgPlaceholderCombo() = default;
  CdgPlaceholderCombo(const CdgPlaceholderCombo&) = delete;
  CdgPlaceholderCombo& operator=(const CdgPlaceholderCombo&) = delete;

  // The placeholder (item data 0), then the real entries from `addEntries`; entry 0 chosen.
  void Fill(const std::function<void(wxComboBox& list)>& addEntries);
  void OnDropDown();
  void OnCloseUp();
  void SelectEntry(int n);
  // -1: none chosen.
  int GetSelectedEntry() const;
  // How many real entries the list holds.
  virtual int RealCount() const { return m_realCount; }
  bool PlaceholderShown() const;
  // The item data of real entry n, 0 for none.
  int DataOf(int n) const;
  wxComboBox* List() const { return m_list; }

 private:
  int RealSelection() const;

  wxComboBox* m_list = nullptr;
  CxxTString m_placeholder;
  int m_realCount = 0;
};
