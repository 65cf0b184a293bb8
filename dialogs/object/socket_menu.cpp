/*
 * Lists the candidates of a CcdPortChoice as menu items and maps a command back to its candidate
 * index.
 */
#include "dialogs/object/socket_menu.h"

#include "base/text/tstring.h"
#include "editing/edit/port_choice.h"
#include "uikit/app/wx_text.h"

// Clears the shared pointer so that it does not outlive the menu it names.
CcmSocket::~CcmSocket() {
  if (Current == this) Current = nullptr;
}

bool CcmSocket::Create() {
  m_chosen = -1;
  if (!m_choice || !CaaPopupMenu::Create()) return false;
  const auto& candidates = m_choice->Candidates();
  for (size_t i = 0; i < candidates.size(); ++i)
    AppendItem(kFirstId + static_cast<int32_t>(i), CaaToWx(candidates[i].name.Std()),
               candidates[i].current);
  if (GetItemCount() > 0) AppendSeparator();
  CxxTString reset;
  reset.LoadString(kCmdResetAll);
  AppendItem(kCmdResetAll, CaaToWx(reset.Std()));
  return GetItemCount() > 0;
}

bool CcmSocket::TrackSocket(int32_t id) {
  m_chosen = -1;
  if (!m_choice || id == kCmdResetAll) return false;
  const int32_t index = FindItem(id);
  // The index is checked against the candidates because the separator and the reset item follow
  // them in the menu.
  if (index < 0 || index >= static_cast<int32_t>(m_choice->Candidates().size())) return false;
  m_chosen = index;
  return true;
}
