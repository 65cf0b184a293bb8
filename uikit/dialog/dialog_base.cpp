/*
 * Loads dialog templates, runs modal loops and turns an error inside a loop into a Cancel with a
 * message. Loading binds the init event, which leads to the virtual OnInitDialog. DoModal chains
 * nested dialogs through g_modal and m_outerModal. TakeLoopException stores an exception in the
 * innermost dialog and ends its loop, after which DoModal rethrows and reports it.
 */
#include "uikit/dialog/dialog_base.h"

#include <wx/xrc/xmlres.h>

#include <cstdio>
#include <exception>

#include "base/app/ui_services.h"
#include "uikit/app/app_base.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/placement.h"
#include "uikit/dialog/window_text.h"

extern void korvane_uikit_InitXmlResource();

namespace {

// The innermost modal loop of a CaaDialog.
CaaDialog* g_modal = nullptr;

CaaDialog::ModalHook& Hook() {
  static CaaDialog::ModalHook hook;
  return hook;
}

// "The window closed because of an error: %s"
constexpr uint32_t kModalErrorId = 46101;

}  // namespace

void CaaLoadUikitTemplates() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  wxXmlResource::Get()->InitAllHandlers();
  korvane_uikit_InitXmlResource();
}

int CaaDialogResultFromWx(int wxId) {
  switch (wxId) {
    case wxID_OK: return IDOK;
    case wxID_CANCEL: return IDCANCEL;
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    default: return wxId;
  }
}

int CaaDialogResultToWx(int result) {
  switch (result) {
    case IDOK: return wxID_OK;
    case IDCANCEL: return wxID_CANCEL;
    case IDYES: return wxID_YES;
    case IDNO: return wxID_NO;
    default: return result;
  }
}

CaaDialog::CaaDialog(wxWindow* parent, const wxString& name) { LoadTemplate(parent, name); }

bool CaaDialog::LoadTemplate(wxWindow* parent, const wxString& name) {
  const bool loaded = wxXmlResource::Get()->LoadDialog(this, parent, name);
  // The constructor loads templates too, and a virtual call from there would not reach a derived
  // OnInitDialog; the event arrives later, when the dialog is shown.
  if (loaded) Bind(wxEVT_INIT_DIALOG, &CaaDialog::OnInit, this);
  return loaded;
}

void CaaDialog::OnInit(wxInitDialogEvent& event) {
  // Lets the toolkit's own handler run afterwards, which calls TransferDataToWindow, so
  // OnInitDialog is done before the data exchange fills the controls.
  event.Skip();
  OnInitDialog();
}

bool CaaDialog::OnInitDialog() {
  CentreOn();
  return true;
}

bool CaaDialog::DoDataExchange(bool save) { return DoDataExchangeEx(save); }

bool CaaDialog::TransferDataToWindow() {
  return wxDialog::TransferDataToWindow() && DoDataExchange(false);
}

bool CaaDialog::TransferDataFromWindow() {
  return wxDialog::TransferDataFromWindow() && DoDataExchange(true);
}

void CaaDialog::SetWindowTextIfChanged(wxWindow* window, const wxString& text) {
  if (CaaGetWindowText(window) != text) CaaSetWindowText(window, text);
}

CaaDialog::ModalHook CaaDialog::SetModalHook(ModalHook hook) {
  ModalHook before = std::move(Hook());
  Hook() = std::move(hook);
  return before;
}

bool CaaDialog::TakeLoopException() {
  if (!g_modal) return false;
  // Must run inside a catch block: elsewhere std::current_exception() gives null and DoModal would
  // see no error.
  g_modal->m_loopException = std::current_exception();
  if (g_modal->IsModal()) g_modal->EndModal(wxID_CANCEL);
  return true;
}

int CaaDialog::DoModal() {
  CaaApp* app = CaaApp::Get();
  if (app) app->OnBeginModal(this);
  int result = IDCANCEL;
  wxString failure;
  m_loopException = nullptr;
  m_outerModal = g_modal;
  g_modal = this;
  try {
    if (Hook()) {
      ModalHook hook = Hook();
      // ShowModal blocks, so the hook is queued for its loop to run. The lambda holds a copy,
      // which stays valid if the hook is replaced meanwhile.
      CallAfter([this, hook] { hook(*this); });
    }
    result = CaaDialogResultFromWx(ShowModal());
    // EndModal lets ShowModal return normally; rethrowing here brings the stored error to the same
    // handlers as a direct throw.
    if (m_loopException) std::rethrow_exception(m_loopException);
  } catch (const std::exception& error) {
    failure = wxString::FromUTF8(error.what());
  } catch (...) {
    failure = "unknown error";
  }
  // Before the message box, so that an exception raised while it is open goes to the outer dialog,
  // not to this finished one.
  g_modal = m_outerModal;
  m_loopException = nullptr;
  if (!failure.empty()) {
    // The loop is gone; make sure the dialog is too, then tell the user why it closed.
    if (IsModal()) EndModal(wxID_CANCEL);
    Hide();
    result = IDCANCEL;
    std::fprintf(stderr, "korvane: a dialog closed because of an error: %s\n",
                 failure.utf8_string().c_str());
    wxString text = CaaMessageText(kModalErrorId);
    // Replace answers the number of replacements; at 0 the text has no placeholder and the error
    // is appended.
    if (!text.Replace("%s", failure)) text += ": " + failure;
    CxxUi().DoMessageBox(CaaFromWx(text), u"", MB_OK | MB_ICONHAND, 0);
  }
  if (app) app->OnEndModal(this);
  return result;
}
