/*
 * Fills one dialog template with the program's texts and shows it either as an About box or as a
 * splash that closes itself. The splash goes away on a timer, a key or mouse press, or, over the
 * main window, on losing activation; all of these end in CloseSplash, which works only once. When
 * it is not over the main window it also captures the mouse, and a repeating timer takes the grab
 * again whenever it is lost.
 */
#include "uikit/dialog/about_box.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtk/gtk.h>

#include <iterator>

#include "uikit/app/app_base.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/placement.h"

namespace {

constexpr uint32_t kAppTitleId = 57344;   // the program's name
constexpr uint32_t kTitleId = 25001;      // "About %s"
constexpr uint32_t kVersionId = 25003;    // "Version %s"
constexpr uint32_t kPurposeId = 25004;
constexpr uint32_t kCreditsHeadId = 25005;
constexpr uint32_t kCreditIds[] = {25010, 25011, 25012};

// The splash on show, or null. It does not own the window: closing or destroying the splash clears
// it.
CxdSplash* g_open = nullptr;

wxString Formatted(uint32_t id, const wxString& value) {
  wxString text = CaaMessageText(id);
  // Plain replacement, not a printf call, so a percent sign in the value does no harm and a text
  // without %s stays as it is.
  text.Replace("%s", value);
  return text;
}

void SetLabel(wxWindow* dialog, const char* name, const wxString& text) {
  if (wxWindow* item = dialog->FindWindow(XRCID(name))) item->SetLabel(text);
}

// The texts of the shared template.
void FillTemplate(wxDialog* dialog) {
  const wxString name = CaaMessageText(kAppTitleId);
  dialog->SetTitle(Formatted(kTitleId, name));
  SetLabel(dialog, "25002", name);
  SetLabel(dialog, "25003", Formatted(kVersionId, KORVANE_VERSION));
  SetLabel(dialog, "25004", CaaMessageText(kPurposeId));
  SetLabel(dialog, "25005", CaaMessageText(kCreditsHeadId));
  if (auto* credits = wxDynamicCast(dialog->FindWindow(XRCID("25006")), wxTextCtrl))
    credits->ChangeValue(CxdAbout::CreditsText());
  // Runs after the texts are set, because their lengths decide the size the dialog is fitted to.
  dialog->Layout();
  dialog->Fit();
}

}  // namespace

CxdAbout::CxdAbout(wxWindow* parent) {
  CaaLoadUikitTemplates();
  LoadTemplate(parent, kCxdAboutTemplate);
}

wxString CxdAbout::CreditsText() {
  wxString text;
  for (uint32_t id : kCreditIds) {
    if (!text.empty()) text += "\n\n";
    text += CaaMessageText(id);
  }
  return text;
}

bool CxdAbout::OnInitDialog() {
  FillTemplate(this);
  CaaCentreWindow(this, GetParent());
  return true;
}

// Splash ----------------------------------------------------------------------------

CxdSplash* CxdSplash::GetOpen() { return g_open; }

// Answers the main window when the splash lies over it, else the window that held the mouse
// before, which may be null. Null also means that the template did not load.
wxWindow* CxdSplash::ShowSplash(wxWindow* parent) {
  auto* splash = new CxdSplash;
  if (!splash->Create(parent)) {
    delete splash;
    return nullptr;
  }
  splash->Show();
  // Paints at once, without waiting for the event loop, so the splash is visible even if the
  // caller goes on with long work.
  splash->Update();
  CaaApp* app = CaaApp::Get();
  wxWindow* main = app ? app->GetMainWnd() : nullptr;
  if (splash->OverMainWindow()) return main;
  // Read before CaptureMouse, which would make the splash itself the answer.
  wxWindow* before = wxWindow::GetCapture();
  splash->CaptureMouse();
  splash->m_wantsMouse = true;
  splash->m_grab.Start(20);
  return before;
}

bool CxdSplash::Create(wxWindow* parent) {
  CaaLoadUikitTemplates();
  if (!parent) {
    CaaApp* app = CaaApp::Get();
    parent = app ? app->GetMainWnd() : nullptr;
  }
  if (!LoadTemplate(parent, kCxdAboutTemplate)) return false;
  // One splash at a time: a new one replaces the old.
  if (g_open && g_open != this) g_open->CloseSplash();
  // Reached only once the template has loaded, so a failed Create leaves an earlier splash on
  // show.
  g_open = this;
  if (wxWindow* ok = FindWindow(wxID_OK)) ok->Hide();
  FillTemplate(this);
  CaaCentreWindow(this, GetParent());
  m_timer.Stop();
  m_timer.StartOnce(kShowMs);
  m_closed = false;
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CloseSplash(); }, kTimerId);
  Bind(wxEVT_TIMER, &CxdSplash::OnGrabTimer, this, kGrabTimerId);
  Bind(wxEVT_CHAR_HOOK, &CxdSplash::OnPress, this);
  Bind(wxEVT_ACTIVATE, &CxdSplash::OnActivate, this);
  // wxWidgets expects a window that captures the mouse to handle this event; the empty handler
  // accepts the loss, and the grab timer captures again.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  BindPresses(this);
  return true;
}

CxdSplash::~CxdSplash() {
  if (HasCapture()) ReleaseMouse();
  // A replaced splash may be destroyed after its successor has registered, so the pointer is
  // cleared only if it is still this one.
  if (g_open == this) g_open = nullptr;
}

bool CxdSplash::OverMainWindow() const {
  CaaApp* app = CaaApp::Get();
  return app && GetParent() && GetParent() == app->GetMainWnd();
}

void CxdSplash::BindPresses(wxWindow* window) {
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN})
    window->Bind(type, &CxdSplash::OnPress, this);
  // Mouse events do not travel up to the parent window, so each child at every depth needs its own
  // binding.
  for (wxWindow* child : window->GetChildren()) BindPresses(child);
}

void CxdSplash::OnPress(wxEvent& event) {
  event.Skip();
  CloseSplash();
}

void CxdSplash::OnGrabTimer(wxTimerEvent&) {
  GdkWindow* window = GTKGetDrawingWindow();
  if (!m_wantsMouse || window == nullptr) return;
  // A grab the server let go reaches wx as a lost capture.
  if (!HasCapture()) CaptureMouse();
  GdkDisplay* display = gdk_window_get_display(window);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  // The pointer is already grabbed, so there is nothing to renew; most ticks can end here.
  if (gdk_display_device_is_grabbed(display, gdk_seat_get_pointer(seat))) return;
  // Where wx took it, so that its release lets it go.
  gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_POINTER, FALSE, nullptr, nullptr, nullptr,
                nullptr);
}

void CxdSplash::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (event.GetActive()) {
    m_wasActive = true;
  } else if (m_wasActive && OverMainWindow()) {
    CloseSplash();
  }
}

void CxdSplash::CloseSplash() {
  // Several triggers can fire before the window is really gone, as wxWidgets defers the deletion
  // of a top-level window; the later ones stop here.
  if (m_closed) return;
  EndSplash();
  if (g_open == this) g_open = nullptr;
  Destroy();
}

void CxdSplash::EndSplash() {
  // The wish for the mouse and the grab timer end before the release, so that no tick can capture
  // it again.
  m_wantsMouse = false;
  m_grab.Stop();
  if (HasCapture()) ReleaseMouse();
  m_timer.Stop();
  m_closed = true;
}
