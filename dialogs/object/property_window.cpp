#include "dialogs/object/property_window.h"

#include "scene/objects/scene_object.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "uikit/edit/value_edit.h"

CdgPObject::CdgPObject(CsoObject* object, CWrenDoc* document)
    : m_document(document), m_object(object) {
  Bind(wxEVT_ACTIVATE, &CdgPObject::OnActivate, this);
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) CcdEditController::Instance().ForgetHidingWindow(this);
  });
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
    m_listDropped = true;
    e.Skip();
  });
  Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& e) {
    m_listDropped = false;
    e.Skip();
  });
  Bind(wxEVT_CHAR_HOOK, &CdgPObject::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

CdgPObject::~CdgPObject() {
  CcdEditController::Instance().ForgetHidingWindow(this, true);
  TellController();
}

// The controller must never keep a window that is gone; it hears of it once.
void CdgPObject::TellController() {
  if (m_told || !m_object) return;
  m_told = true;
  CcdEditController::Instance().OnDialogClosed(this);
}

bool CdgPObject::Create(unsigned templateId, wxWindow* parent) {
  if (m_document) m_document->AttachDialog(this);
  if (!LoadTemplate(parent, wxString::Format("%u", templateId))) return false;
  InitDialog();
  Show();
  m_open = true;
  return true;
}

bool CdgPObject::OnInitDialog() {
  if (m_started) return true;
  m_started = true;
  m_changed = false;
  TransferDataToWindow();
  MoveToCursor();
  return true;
}

void CdgPObject::DestroyWindow() {
  // What was typed last is written before the controller hears of the change.
  CucValueEdit::FinishTypingIn(this);
  TellController();
  DestroyDialogWindow();
}

CscSystem* CdgPObject::GetDocumentSystem() const {
  return m_document ? m_document->GetActiveSystem() : nullptr;
}

void CdgPObject::NotifyChanged() {
  if (!m_changed || !m_document || !m_object) return;
  m_document->ApplyChange(m_object, 154);
}

void CdgPObject::OnDocumentUpdate(const void*, int32_t hint, void*) {
  // Hints that come while the template is still being made find no window yet.
  if (!m_open || IsBeingDeleted()) return;
  if (!IsShown()) {
    DestroyWindow();
    return;
  }
  if (IsTickHint(hint)) {
    if (m_object && m_object->GetChanged()) Reload(kReloadTick);
    return;
  }
  if (!IsIgnoredHint(hint)) Reload(kReloadAll);
}

void CdgPObject::Reload(int reason) {
  m_reloadReason = reason;
  UpdateDataFor(-1);
  m_reloadReason = kReloadAll;
}

void CdgPObject::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (event.GetActive() && m_hideOnDeactivate)
    CcdEditController::Instance().SetHidingWindowActive(this, true);
  if (event.GetActive() || !m_hideOnDeactivate || !IsShown() || IsBeingDeleted()) return;
  CucValueEdit::FinishTypingIn(this);
  // A list of the window's own that drops down takes the activation with it; that is no
  // click elsewhere. Its drop-down report may come just after, so look once it is in.
  CallAfter([this] {
    if (m_listDropped || IsActive() || !m_hideOnDeactivate || !IsShown() || IsBeingDeleted())
      return;
    Hide();
    CcdEditController::Instance().SetDialogHidden(this);
  });
}

void CdgPObject::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE) {
    OnCancel();
    return;
  }
  if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
    OnOK();
    return;
  }
  event.Skip();
}
