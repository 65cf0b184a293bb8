/*
 * Sets up the gallery window, with the bar over the view in one vertical sizer, and turns the
 * bar's commands into page numbers for the view. The frame doesn't hold the page itself; the title
 * reads it from the active system's gallery. The constructor leaves a provisional screen-sized
 * frame, which the view later resizes and has placed through Place.
 */
#include "views/gallery/gallery_frame.h"

#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "base/text/tstring.h"
#include "shell/document/document.h"
#include "shell/parts/gallery.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/tool_window.h"
#include "uikit/app/wx_text.h"
#include "views/base/window_title.h"
#include "views/gallery/gallery_bar.h"
#include "views/gallery/gallery_view.h"

namespace {

constexpr uint32_t kGalleryTitleId = 8;
// The page is the command less 33033, so the three commands must stay consecutive and in page
// order.
constexpr int32_t kCmdFirstPage = 33033;
constexpr int32_t kCmdLastPage = 33035;

// The title of a gallery opened for one kind, by its page.
constexpr const char16_t* kPageTitles[] = {
    u"Sensors gallery",  // page 0
    u"Devices gallery",  // page 1
    u"Objects gallery",  // page 2
};

}  // namespace

int CcfScrollBarWidth() {
  return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
}

int CcfScrollBarHeight() {
  return wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y);
}

CcfGallery::CcfGallery(wxWindow* owner, CWrenDoc& document, bool singleKind)
    : wxFrame(owner, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX |
                  wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW),
      m_document(document),
      m_singleKind(singleKind) {
  // A click on the gallery leaves the main window active, its keys with it.
  CaaKeepFocusAway(this);
  m_bar = new CcbGallery(*this);
  if (!m_bar->CreateBar(this)) {
    // The gallery works without its bar: m_bar stays null, and later uses test for that.
    delete m_bar;
    m_bar = nullptr;
  }
  m_view = new CcvGallery(this, document);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  if (m_bar) sizer->Add(m_bar, 0, wxEXPAND);
  sizer->Add(m_view, 1, wxEXPAND);
  SetSizer(sizer);
  // Until the view sizes it: the full screen's client area, as every secondary frame starts.
  const wxRect area = wxDisplay(0u).GetClientArea();
  SetSize(area.x, area.y, area.width, area.height);
  UpdateFrameTitle();
  RecalcLayout();
  // A command can arrive under its own number or under the id CaaWxId gives it, so both ranges of
  // three are bound. The second counts on the mapped ids being consecutive too.
  for (int id : {kCmdFirstPage, CaaWxId(kCmdFirstPage)}) {
    const int last = id + (kCmdLastPage - kCmdFirstPage);
    Bind(wxEVT_MENU, &CcfGallery::OnPageCommand, this, id, last);
    Bind(wxEVT_UPDATE_UI, &CcfGallery::OnPageUpdate, this, id, last);
  }
}

void CcfGallery::OnPageCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  // An id of 33033 or more is taken as the command itself, and a lower one is mapped back. Command
  // 33034 gives page 1.
  const int32_t command = id >= kCmdFirstPage ? id : CaaCommandId(id);
  if (m_view) m_view->OnPage(command - kCmdFirstPage);
}

void CcfGallery::OnPageUpdate(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  const int32_t command = id >= kCmdFirstPage ? id : CaaCommandId(id);
  bool enabled = false, checked = false;
  if (m_view) m_view->UpdatePage(command - kCmdFirstPage, enabled, checked);
  event.Enable(enabled);
  event.Check(checked);
}

void CcfGallery::RecalcLayout() {
  // The bar's visibility is settled first, because the sizer gives a hidden window no room.
  if (m_bar) m_bar->UpdateShow();
  Layout();
}

std::u16string CcfGallery::TitleText() const {
  if (!m_singleKind) return CcvTitleText(kGalleryTitleId);
  CscSystem* system = m_document.GetActiveSystem();
  // No system gives -1, which the range test turns into an empty title.
  const int32_t page = system ? system->GetGallery().GetPage() : -1;
  if (page < 0 || page >= static_cast<int32_t>(std::size(kPageTitles))) return {};
  return kPageTitles[page];
}

void CcfGallery::UpdateFrameTitle() {
  const wxString title = CaaToWx(TitleText());
  if (GetTitle() != title) SetTitle(title);
}

void CcfGallery::Place(bool resize, bool align) {
  wxWindow* main = GetMainWindow();
  const wxRect owner = main ? main->GetScreenRect() : wxDisplay(0u).GetClientArea();
  if (resize) {
    // The three buttons with the same margin on both sides. A client width, which holds
    // before the window manager has told the frame's borders.
    int width = GetClientSize().x;
    if (m_bar) {
      const wxRect first = m_bar->GetButtonRect(kCmdFirstPage);
      const wxRect last = m_bar->GetButtonRect(kCmdLastPage);
      const wxPoint at = m_bar->GetPosition();
      // The left margin is added again on the right: with the bar at 0 and buttons from 5 to 145,
      // the width is 5 + 146 = 151.
      width = (at.x + first.GetLeft()) + (at.x + last.GetRight() + 1);
    }
    const int chrome = GetSize().y - GetClientSize().y;
    // Taking off the chrome makes the whole frame, not just its client area, two scroll bars
    // shorter than the owner.
    SetClientSize(width, owner.height - 2 * CcfScrollBarHeight() - chrome);
  }
  if (align) {
    // Read after any resize, since the left edge is worked out from the frame's width.
    const wxSize size = GetSize();
    Move(owner.GetRight() + 1 - CcfScrollBarHeight() - size.x, owner.GetTop() + CcfScrollBarWidth());
  }
}
