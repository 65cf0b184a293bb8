#include "uikit/app/help_window.h"

#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/utils.h>
#include <wx/sizer.h>

#include "base/routines/native_path.h"
#include "platform/folders.h"
#include "uikit/app/app_base.h"
#include "uikit/app/wx_text.h"

namespace {

constexpr uint32_t kFailedToLaunchId = 63050;  // "Failed to launch help."
constexpr uint32_t kAppTitleId = 57344;

CaaHelpWindow* g_open = nullptr;

}  // namespace

std::string CaaHelpWindow::FindTopicFile(const std::u16string& topic) {
  // "::/html/run.htm " and "run.htm" name the same page; the blank is the help file's.
  std::string name = AaNativePath(topic);
  const size_t cut = name.find_last_of("/\\:");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return {};
  const std::string folder = PlatFindNoCase(PlatProgramDir(), "help");
  const std::string html = folder.empty() ? std::string() : PlatFindNoCase(folder, "html");
  return html.empty() ? std::string() : PlatFindNoCase(html, name);
}

CaaHelpWindow* CaaHelpWindow::GetOpen() { return g_open; }

bool CaaHelpWindow::ShowTopic(const std::u16string& topic) {
  const std::string file = FindTopicFile(topic);
  CaaApp* app = CaaApp::Get();
  if (file.empty()) {
    if (app) app->DoMessageBox(CaaFromWx(CaaMessageText(kFailedToLaunchId)), u"",
                               MB_OK | MB_ICONEXCLAMATION, 0);
    return false;
  }
  if (!g_open) g_open = new CaaHelpWindow(app ? app->GetMainWnd() : nullptr);
  // Read as the UTF-8 page it is: a system without a MIME entry for ".htm" would have the
  // viewer show it as plain text.
  wxFFile in(wxString::FromUTF8(file), "rb");
  wxString page;
  if (!in.IsOpened() || !in.ReadAll(&page, wxConvUTF8)) {
    if (app) app->DoMessageBox(CaaFromWx(CaaMessageText(kFailedToLaunchId)), u"",
                               MB_OK | MB_ICONEXCLAMATION, 0);
    return false;
  }
  g_open->m_html->SetPage(page);
  g_open->m_path = wxString::FromUTF8(file);
  // Opened from a modal window (the welcome window, the chooser) it must take the mouse
  // and the keys, as a modal loop disabled the windows that were open when it began. The
  // modal window's grab goes too: it would hold the pointer and keys away from the help, and
  // a help window kept apart from that grab starves the modal window of them instead. The
  // modal loop still keeps the windows it disabled disabled.
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal())
      if (auto* widget = GTK_WINDOW(dialog->GetHandle())) gtk_window_set_modal(widget, FALSE);
  g_open->Enable();
  g_open->Show();
  g_open->Raise();
  return true;
}

CaaHelpWindow::CaaHelpWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, CaaMessageText(kAppTitleId), wxDefaultPosition, wxSize(720, 640),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT) {
  // Its close box closes it while a modal window is open too, and so does Escape.
  SetExtraStyle(GetExtraStyle() | wxTOPLEVEL_EX_DIALOG);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
      Close();
    else
      event.Skip();
  });
  m_html = new wxHtmlWindow(this, wxID_ANY);
  // The pages link to each other by their names.
  m_html->Bind(wxEVT_HTML_LINK_CLICKED, [](wxHtmlLinkEvent& event) {
    const wxString href = event.GetLinkInfo().GetHref();
    if (href.StartsWith("http:") || href.StartsWith("https:")) {
      wxLaunchDefaultBrowser(href);
      return;
    }
    ShowTopic(CaaFromWx(href.BeforeFirst('#')));
  });
  // The window's title follows the page's own.
  m_html->SetRelatedFrame(this, "%s");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_html, 1, wxEXPAND);
  SetSizer(sizer);
  if (parent) {
    // Beside the main window's right edge, inside the screen.
    const wxRect main = parent->GetScreenRect();
    SetPosition(wxPoint(std::max(0, main.GetRight() - 740), main.y + 80));
  }
}

CaaHelpWindow::~CaaHelpWindow() {
  if (g_open == this) g_open = nullptr;
}

wxString CaaHelpWindow::GetPagePath() const { return m_path; }
