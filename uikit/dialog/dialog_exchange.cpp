// The dialog base's data exchange of texts and numbers, and its item texts.
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>

#include "base/app/ui_services.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/dialog_numbers.h"
#include "uikit/dialog/item_place.h"
#include "uikit/dialog/window_text.h"

namespace {

// The framework's messages for a text that is no number and one that is too long.
constexpr uint32_t kEnterNumberId = 61713;
constexpr uint32_t kTooManyCharsId = 61716;

// A save that cannot take the control's text: the user is told, and the control gets the
// focus with its text selected, ready for typing again.
bool Fail(wxWindow* window, int id, uint32_t messageId, const wxString& argument = wxString()) {
  wxString text = CaaMessageText(messageId);
  text.Replace("%1", argument);
  CxxUi().DoMessageBox(CaaFromWx(text), u"", MB_OK | MB_ICONEXCLAMATION, messageId);
  if (wxWindow* item = CaaFindItem(window, id)) {
    item->SetFocus();
    if (auto* entry = dynamic_cast<wxTextEntry*>(item)) entry->SelectAll();
  }
  // The constant answer lets a save routine give the message and its failure in one return.
  return false;
}

void LimitLength(wxWindow* window, int id, int maxChars) {
  // A negative limit would become a huge unsigned number, so it goes in as 0, which lifts the
  // limit in wx. An item that is no text entry is passed over.
  if (auto* entry = dynamic_cast<wxTextEntry*>(CaaFindItem(window, id)))
    entry->SetMaxLength(maxChars > 0 ? static_cast<unsigned long>(maxChars) : 0);
}

CxxTString ItemText(wxWindow* window, int id) {
  CxxTString text;
  CaaDialog::GetItemText(window, id, text);
  return text;
}

// A failed read leaves `value` as it was, since the readers write it only on success. When
// showing, a negative `places` picks %g and any other value a fixed number of decimals.
template <typename T>
bool ExchangeNumber(bool save, wxWindow* window, int id, T& value, int places) {
  if (save) {
    // The branch must be chosen at compile time: each reader takes a reference to its own type,
    // and a float cannot bind to the double& of CaaReadNumber.
    if constexpr (sizeof(T) == sizeof(float)) {
      if (!CaaReadFloat(ItemText(window, id), value)) return Fail(window, id, kEnterNumberId);
    } else {
      if (!CaaReadNumber(ItemText(window, id), value)) return Fail(window, id, kEnterNumberId);
    }
    return true;
  }
  CxxTString text;
  if (places < 0)
    CaaFormatG(text, value);
  else
    text.SetDouble(value, places);
  CaaDialog::SetItemText(window, id, text);
  return true;
}

}  // namespace

void CaaDialog::GetItemText(wxWindow* window, int id, CxxTString& text) {
  text = CaaFromWx(CaaGetWindowText(CaaFindItem(window, id)));
}

void CaaDialog::SetItemText(wxWindow* window, int id, const CxxTString& text) {
  CaaSetWindowText(CaaFindItem(window, id), CaaToWx(text.Std()));
}

bool CaaDialog::DDX_Text(bool save, wxWindow* window, int id, CxxTString& text) {
  if (save)
    GetItemText(window, id, text);
  else
    SetItemText(window, id, text);
  return true;
}

bool CaaDialog::DDX_TextMax(bool save, wxWindow* window, int id, CxxTString& text,
                            int maxChars) {
  // On a save `text` takes the control's text before the length is checked, so a refused text is
  // still left in `text`.
  DDX_Text(save, window, id, text);
  return DDV_MaxChars(save, window, id, text, maxChars);
}

bool CaaDialog::DDV_MaxChars(bool save, wxWindow* window, int id, const CxxTString& text,
                             int maxChars) {
  if (!save) {
    LimitLength(window, id, maxChars);
    return true;
  }
  // With maxChars 10 a text of 10 passes and one of 11 fails. The limit is raised to at least 0
  // before the cast, or a negative one would let any length through.
  if (text.GetLength() > static_cast<size_t>(std::max(maxChars, 0)))
    return Fail(window, id, kTooManyCharsId, wxString::Format("%d", maxChars));
  return true;
}

bool CaaDialog::DDX_Float(bool save, wxWindow* window, int id, float& value) {
  return ExchangeNumber(save, window, id, value, -1);
}

bool CaaDialog::DDX_Double(bool save, wxWindow* window, int id, double& value) {
  return ExchangeNumber(save, window, id, value, -1);
}

bool CaaDialog::DDX_FloatPlaces(bool save, wxWindow* window, int id, float& value, int places) {
  // A negative count would select %g in ExchangeNumber, so -3 becomes 0 decimals here.
  return ExchangeNumber(save, window, id, value, std::max(places, 0));
}

bool CaaDialog::DDX_DoublePlaces(bool save, wxWindow* window, int id, double& value,
                                 int places) {
  return ExchangeNumber(save, window, id, value, std::max(places, 0));
}
