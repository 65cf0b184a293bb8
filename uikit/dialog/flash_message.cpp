#include "uikit/dialog/flash_message.h"

#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cmath>

#include "base/routines/message_box.h"
#include "uikit/app/app_base.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/placement.h"

CaadFlash* CaadFlash::ShowMessage(const wxString& text, std::optional<float> progress) {
  CaadFlash* flash = nullptr;
  try {
    CaaLoadUikitTemplates();
    flash = new CaadFlash;
    flash->m_progress = progress && *progress >= 0 ? *progress : -1.0f;
    CaaApp* app = CaaApp::Get();
    wxWindow* main = app ? app->GetMainWnd() : nullptr;
    if (!flash->LoadTemplate(main, kCaadFlashTemplate)) {
      delete flash;
      return nullptr;
    }
    if (auto* item = wxDynamicCast(flash->FindWindow(XRCID("25144")), wxStaticText)) {
      item->SetLabel(text);
      item->Wrap(item->GetMinSize().x);
    }
    SetWindowTextIfChanged(flash, CaaToWx(AaGetAppTitle() ? AaGetAppTitle() : u""));
    flash->TransferDataToWindow();
    // OK and Esc close the window for good: it is never a modal dialog to end.
    flash->Bind(wxEVT_BUTTON, [flash](wxCommandEvent&) { flash->CloseOrDelete(); }, wxID_OK);
    flash->Bind(wxEVT_BUTTON, [flash](wxCommandEvent&) { flash->CloseOrDelete(); }, wxID_CANCEL);
    flash->Bind(wxEVT_CLOSE_WINDOW, [flash](wxCloseEvent&) { flash->CloseOrDelete(); });
    flash->Bind(wxEVT_TIMER, &CaadFlash::OnTimer, flash, kTimerId);
    flash->SetEscapeId(wxID_CANCEL);
    flash->Fit();
    CaaCentreWindow(flash, main);
    flash->Show();
    flash->Update();
    flash->m_timer.StartOnce(flash->m_displayMs);
  } catch (...) {
    // A message that cannot show is no reason to stop what the program is doing.
  }
  if (!flash) return nullptr;
  if (!flash->IsShown()) {
    flash->CloseOrDelete();
    return nullptr;
  }
  return flash;
}

bool CaadFlash::DoDataExchange(bool save) {
  if (!CaaDialog::DoDataExchange(save)) return false;
  if (save) return true;
  if (auto* bar = wxDynamicCast(FindWindow(XRCID("25112")), wxGauge)) {
    // Without a bar the text sits in the middle of the window, as the sizer's spacers place it.
    bar->Show(m_progress >= 0);
    if (m_progress >= 0) {
      bar->SetRange(100);
      bar->SetValue(static_cast<int>(std::min(100.0f, std::trunc(m_progress * 100.0f))));
    }
  }
  Layout();
  return true;
}

void CaadFlash::CloseOrDelete() {
  m_timer.Stop();
  if (!IsBeingDeleted()) Destroy();
}

void CaadFlash::OnTimer(wxTimerEvent&) {
  CloseOrDelete();
}
