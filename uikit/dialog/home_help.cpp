#include "uikit/dialog/home_help.h"

#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "media/items/media.h"
#include "uikit/app/app_base.h"
#include "uikit/app/help_window.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/owner_button.h"

namespace {

wxWindow* MainWindow(const wxWindow* self) {
  CaaApp* app = CaaApp::Get();
  wxWindow* main = app ? app->GetMainWnd() : wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  return main == self ? nullptr : main;
}

wxColour ToWx(COLORREF colour) {
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace

CaaHomeHelp::CaaHomeHelp(wxWindow* parent) {
  CaaLoadUikitTemplates();
  if (!LoadTemplate(parent, "25144")) return;
  m_templateCaption = GetTitle();
  // The template's size is its client area, in dialog units.
  SetClientSize(ConvertDialogToPixels(wxSize(298, 177)));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHome(); }, XRCID("25147"));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHome(); }, XRCID("25151"));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, XRCID("25148"));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAbout(); }, XRCID("25138"));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBack(); }, XRCID("25150"));
  Bind(wxEVT_SIZE, &CaaHomeHelp::OnSize, this);
  Bind(wxEVT_TIMER, &CaaHomeHelp::OnTimer, this, kTimerId);
  // A window manager may place a new window where it likes as it maps it: put it back
  // until it stands over the main window.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (event.IsShown()) CallAfter([this] { PlaceOverMainWindow(); });
    else m_timer.Stop(this);
  });
  Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
    event.Skip();
    if (!m_placed) CallAfter([this] { PlaceOverMainWindow(); });
  });
}

CaaHomeHelp::~CaaHomeHelp() {
  m_timer.Stop(this);
  for (CwactButtonMedia* button : m_buttons)
    if (button) button->SetMedia(nullptr);
  delete m_welcome;
  delete m_home;
  delete m_smallHome;
  delete m_helpPicture;
  delete m_back;
}

wxWindow* CaaHomeHelp::GetItem(int id) const { return FindWindow(XRCID(std::to_string(id).c_str())); }

bool CaaHomeHelp::OnInitDialog() {
  if (wxWindow* back = GetItem(kBackId)) back->Hide();
  if (wxWindow* small = GetItem(kSmallHomeId)) small->Hide();
  // Welcome, Home, small Home, Help, Back: the welcome picture's button shows the picture
  // on the background and cannot be pressed; Back and the small Home have no background.
  struct Picture {
    int id;
    CaaMedia* media;
    bool background;
  };
  const Picture pictures[] = {{kWelcomeId, m_welcome, true},
                              {kHomeId, m_home, true},
                              {kSmallHomeId, m_smallHome, false},
                              {kHelpId, m_helpPicture, true},
                              {kBackId, m_back, false}};
  for (const Picture& picture : pictures) {
    if (!picture.media) continue;
    auto* button = new CwactButtonMedia;
    if (!button->SubclassItem(XRCID(std::to_string(picture.id).c_str()), this)) {
      delete button;
      continue;
    }
    button->SetMedia(picture.media);
    button->face.background = picture.background ? m_background : CwactButtonMedia::kNoBackground;
    if (picture.id == kWelcomeId) {
      // The picture is no button to press, and Home and Help stand over its lower edge:
      // a button frame round it would run through them.
      button->Disable();
      button->m_frame = false;
    }
    for (int i = 0; i < kItems; ++i)
      if (kItemIds[i] == picture.id) m_buttons[i] = button;
  }
  // The picture lies under the buttons that stand on it.
  if (wxWindow* welcome = GetItem(kWelcomeId)) welcome->Lower();
  m_initialClient = GetClientRect();
  for (int i = 0; i < kItems; ++i)
    if (wxWindow* item = GetItem(kItemIds[i])) m_initial[i] = item->GetRect();
  m_initialTaken = true;
  UpdateBackground();

  CaaDialog::OnInitDialog();
  SetTitle(CaaDialogTitle(m_templateCaption, m_captionWord, CaaToWx(m_captionOverride.Std())));
  PlaceOverMainWindow();
  CaaApp* app = CaaApp::Get();
  if (m_showSplash && app) app->ShowSplash(this);
  m_timer.SetTimerId(kTimerId);
  m_timer.Start(this, kFollowMs);
  return true;
}

void CaaHomeHelp::PlaceOverMainWindow() {
  wxWindow* main = MainWindow(this);
  if (!main || m_placed) return;
  if (IsShownOnScreen() && GetRect() == main->GetRect()) {
    m_placed = true;
    return;
  }
  SetSize(main->GetRect());
}

// Over the picture the window shows the picture's background; elsewhere its own.
void CaaHomeHelp::UpdateBackground() {
  wxWindow* welcome = m_buttons[0];
  SetBackgroundColour(welcome && welcome->IsShown() ? ToWx(m_background) : wxNullColour);
  Refresh(false);
}

void CaaHomeHelp::OnHome() {
  TransferDataFromWindow();
  TransferDataToWindow();
  EndModal(kHomeId);
}

void CaaHomeHelp::OnHelp() {
  TransferDataFromWindow();
  TransferDataToWindow();
  wxBusyCursor wait;
  // A page that cannot be opened says so; the window stays open either way.
  CaaHelpWindow::ShowTopic(m_helpTopic.Std());
}

void CaaHomeHelp::OnAbout() {
  TransferDataFromWindow();
  TransferDataToWindow();
  if (CaaApp* app = CaaApp::Get()) app->ShowSplash(this);
}

void CaaHomeHelp::OnBack() {
  TransferDataFromWindow();
  TransferDataToWindow();
  for (int id : {kHomeId, kHelpId, kWelcomeId})
    if (wxWindow* item = GetItem(id)) item->Show();
  for (int id : {kBackId, kSmallHomeId})
    if (wxWindow* item = GetItem(id)) item->Hide();
  UpdateBackground();
  Refresh(true);
}

void CaaHomeHelp::OnTimer(wxTimerEvent&) {
  ++m_followChecks;
  auto* main = wxDynamicCast(MainWindow(this), wxTopLevelWindow);
  if (!main || main->IsIconized() || !IsShown()) return;
  // The first placement is given a few checks to land; a window manager that keeps the
  // window elsewhere has the last word after that.
  if (!m_placed && ++m_placingChecks > kPlacingChecks) m_placed = true;
  if (!m_placed) {
    PlaceOverMainWindow();
    return;
  }
  // A change of size only: the window is not dragged along when the main window moves.
  if (GetSize() != main->GetSize()) SetSize(main->GetRect());
}

void CaaHomeHelp::OnSize(wxSizeEvent& event) {
  event.Skip();
  Refresh(false);
  if (!m_initialTaken || !GetItem(kHomeId)) return;
  if (m_initialClient.width <= 0 || m_initialClient.height <= 0) return;
  const wxRect client = GetClientRect();
  const double sx = static_cast<double>(client.width) / m_initialClient.width;
  const double sy = static_cast<double>(client.height) / m_initialClient.height;
  auto scaled = [&](const wxRect& r) {
    const int left = client.x + static_cast<int>(sx * (r.x - m_initialClient.x));
    const int right = client.x + static_cast<int>(sx * (r.x + r.width - m_initialClient.x));
    const int top = client.y + static_cast<int>(sy * (r.y - m_initialClient.y));
    const int bottom = client.y + static_cast<int>(sy * (r.y + r.height - m_initialClient.y));
    return wxRect(left, top, right - left, bottom - top);
  };
  for (int i = 0; i < kItems; ++i) {
    wxWindow* item = GetItem(kItemIds[i]);
    if (!item) continue;
    const wxRect& r = m_initial[i];
    switch (kItemIds[i]) {
      case kBackId: continue;
      case kSmallHomeId: {
        // Its size and top kept, and its distance from the right edge.
        const int fromRight = m_initialClient.GetRight() - r.x;
        item->SetSize(wxRect(client.GetRight() - fromRight, r.y, r.width, r.height));
        break;
      }
      default: item->SetSize(scaled(r));
    }
    item->Refresh(false);
  }
  m_layoutPending = 0;
}
