#include "uikit/menu/popup_menu.h"

#include <wx/window.h>

#include "uikit/app/command_ids.h"

namespace {
CaaPopupMenu::Chooser& TestChooser() {
  static CaaPopupMenu::Chooser chooser;
  return chooser;
}
// wx takes menu ids below 0x7FFF: the items carry the command shifted as every command does.
int WxIdOf(int32_t id) { return id >= kCaaFirstCommandId ? CaaWxId(id) : id; }
}  // namespace

CaaPopupMenu* CaaPopupMenu::Current = nullptr;

CaaPopupMenu::~CaaPopupMenu() {
  if (Current == this) Current = nullptr;
  Destroy();
}

bool CaaPopupMenu::Destroy() {
  delete m_menu;
  m_menu = nullptr;
  m_ids.clear();
  return true;
}

bool CaaPopupMenu::Create() {
  Destroy();
  m_menu = new wxMenu;
  return true;
}

void CaaPopupMenu::SetHandler(int32_t context, CaaPopupMenuHandler handler, int32_t data) {
  m_context = context;
  m_handler = handler;
  m_data = data;
}

bool CaaPopupMenu::AppendItem(int32_t id, const wxString& text, bool checked) {
  if (!m_menu) return false;
  wxMenuItem* item = checked ? m_menu->AppendCheckItem(WxIdOf(id), text)
                             : m_menu->Append(WxIdOf(id), text);
  if (!item) return false;
  if (checked) item->Check(true);
  m_ids.push_back(id);
  return true;
}

bool CaaPopupMenu::AppendSeparator() {
  if (!m_menu || !m_menu->AppendSeparator()) return false;
  m_ids.push_back(0);
  return true;
}

void CaaPopupMenu::SetPositionAt(wxWindow* window, wxPoint client) {
  m_owner = window;
  m_point = window ? window->ClientToScreen(client) : client;
}

int32_t CaaPopupMenu::GetItemCount() const { return static_cast<int32_t>(m_ids.size()); }

int32_t CaaPopupMenu::FindItem(int32_t id) const {
  for (size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) return static_cast<int32_t>(i);
  return -1;
}

int32_t CaaPopupMenu::GetItemId(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? m_ids[index] : -1;
}

wxString CaaPopupMenu::GetItemText(int32_t index) const {
  if (!m_menu || index < 0 || index >= GetItemCount()) return wxString();
  return m_menu->FindItemByPosition(static_cast<size_t>(index))->GetItemLabelText();
}

bool CaaPopupMenu::Track(int32_t* answer) {
  if (!m_menu || GetItemCount() == 0 || !m_owner) return false;
  Current = this;
  int32_t chosen = 0;
  if (TestChooser()) {
    chosen = TestChooser()(*this);
  } else {
    const int wxId = m_owner->GetPopupMenuSelectionFromUser(*m_menu, m_owner->ScreenToClient(m_point));
    if (wxId != wxID_NONE)
      for (int32_t id : m_ids)
        if (id && WxIdOf(id) == wxId) chosen = id;
  }
  if (answer) {
    *answer = chosen;
    return true;
  }
  // The chosen command arrives after the menu has gone, as a command to the owner.
  if (chosen) {
    wxCommandEvent command(wxEVT_MENU, chosen);
    command.SetEventObject(m_owner);
    wxPostEvent(m_owner, command);
  }
  return true;
}

bool CaaPopupMenu::OnCommand(int32_t id) {
  const int32_t index = FindItem(id);
  if (index < 0 || !m_handler) return false;
  m_handler(m_context, id, index, m_data);
  return true;
}

bool CaaPopupMenu::DispatchCommand(int32_t id) { return Current && Current->OnCommand(id); }

void CaaPopupMenu::SetTestChooser(Chooser chooser) { TestChooser() = std::move(chooser); }
