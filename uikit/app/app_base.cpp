/*
 * Puts one application object between the model and the toolkit. Constructing it makes it the
 * receiver of the model's UI service calls, so message boxes, file prompts, the documents folder
 * and the wait cursor are served here with wxWidgets. Message boxes pass their text through the
 * line-breaking helpers, translate Windows style bits to toolkit styles and translate the answer
 * back to a Windows button id. Showing one is bracketed by OnBeginModal and OnEndModal, which
 * disable and enable the top-level windows parented by the main window. Window lookups, the work
 * area and resource switching are thin layers over helpers.
 */
#include "uikit/app/app_base.h"

#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <filesystem>

#include "base/routines/message_box.h"
#include "base/routines/native_path.h"
#include "base/routines/system_support.h"
#include "base/text/tstring.h"
#include "platform/folders.h"
#include "uikit/app/file_prompts.h"
#include "uikit/app/window_tree.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/splash_window.h"

namespace {

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsFolder(const std::u16string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(AaNativePath(path), error);
}

// The toolkit wraps a message only between words, and a path is one long word: the box
// would grow as wide as the path. So every long run of characters gets points where a line
// may break, and one too long for a few lines keeps only its start and its end.
constexpr size_t kBreakAfter = 40;      // characters of a run between two break points
constexpr size_t kLongestRun = 320;     // characters of a run that are shown
constexpr size_t kRunStart = 100;       // of which from its start
constexpr char16_t kMayBreak = 0x200B;  // zero-width space
constexpr char16_t kElided = 0x2026;    // horizontal ellipsis

// A no-break space is not among these, so it stays inside its run.
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
}
bool IsLeadSurrogate(char16_t c) {
  return c >= 0xD800 && c < 0xDC00;
}

// The start or end of `run` of about `count` code units, never half a surrogate pair.
std::u16string RunStart(const std::u16string& run, size_t count) {
  // When the cut would fall just after a lead surrogate, the start gives up one unit and comes out
  // shorter than asked.
  if (count < run.size() && count > 0 && IsLeadSurrogate(run[count - 1])) --count;
  return run.substr(0, count);
}
// `count` must not exceed the run's size, or the unsigned subtraction wraps round. A cut inside a
// pair moves forward, dropping the orphaned trail half, so the result can be one unit shorter but
// never longer.
std::u16string RunEnd(const std::u16string& run, size_t count) {
  size_t from = run.size() - count;
  if (from > 0 && from < run.size() && IsLeadSurrogate(run[from - 1])) ++from;
  return run.substr(from);
}

// Copies blanks unchanged, so the message keeps its own line breaks, and treats each stretch
// between them as one run.
std::u16string BoxText(std::u16string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      out += text[i++];
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::u16string run(text.substr(i, end - i));
    i = end;
    if (run.size() <= kBreakAfter) {
      out += run;
      continue;
    }
    // A run of 500 units becomes 100 from its start, the ellipsis and 219 from its end: 320 in
    // all.
    if (run.size() > kLongestRun)
      run = RunStart(run, kRunStart) + kElided + RunEnd(run, kLongestRun - kRunStart - 1);
    size_t since = 0;
    for (size_t k = 0; k < run.size(); ++k) {
      out += run[k];
      ++since;
      const bool separator = run[k] == u'/' || run[k] == u'\\';
      // A separator gets its break point at once; other text gets one after 40 units. A run of 100
      // plain letters breaks after the 40th and 80th. If the 40th unit is a lead surrogate, the
      // break waits for its trail half. The last unit gets none, since the run ends there anyway.
      if ((separator || since >= kBreakAfter) && !IsLeadSurrogate(run[k]) && k + 1 < run.size()) {
        out += kMayBreak;
        since = 0;
      }
    }
  }
  return out;
}

}  // namespace

// The services installed before are kept so that the destructor can put them back; objects that
// overlap must therefore be destroyed in reverse order of construction.
CaaApp::CaaApp() { m_previousUi = CxxSetUiServices(this); }

CaaApp::~CaaApp() { CxxSetUiServices(m_previousUi); }

// Null when no application object exists or the running one is of another class.
CaaApp* CaaApp::Get() { return dynamic_cast<CaaApp*>(wxTheApp); }

// A global object that is already started is not started again. Returning false here makes the
// toolkit end the program before its event loop.
bool CaaApp::OnInit() {
  if (!m_aaGlobal.started && !m_aaGlobal.Start()) return false;
  return wxApp::OnInit();
}

bool CaaApp::HasMemory() { return gAaMemoryCheck.Check() == 0; }

bool CaaApp::HasMemory2() { return gAaMemoryCheck.Check() == 0; }

// The BeforeModal hook runs while the owned windows are still enabled; OnEndModal likewise calls
// AfterModal before enabling them.
void CaaApp::OnBeginModal(wxWindow* modal) {
  BeforeModal();
  EnableOwnedWindows(false, modal);
}

void CaaApp::OnEndModal(wxWindow* modal) {
  AfterModal();
  EnableOwnedWindows(true, modal);
}

wxWindow* CaaApp::GetMainWnd() const { return GetTopWindow(); }

// The result is the wxWindow pointer itself, not the native handle, which is only tested to see
// that the window has been created.
HWND CaaApp::GetMainHwnd() const {
  wxWindow* main = GetMainWnd();
  return main && main->GetHandle() ? reinterpret_cast<HWND>(main) : nullptr;
}

void CaaApp::ShowSplash(wxWindow* parent) { CwaSplash::ShowSplash(parent); }

int CaaApp::FilterEvent(wxEvent& event) {
  if (CwaSplash::PreTranslateAppMessage(event)) return Event_Processed;
  return wxApp::FilterEvent(event);
}

wxWindow* CaaApp::FindWindowOfClass(const char* className) const {
  if (!className) return nullptr;
  for (wxWindow* top : wxTopLevelWindows)
    if (CaaWindowExists(top) && CaaWindowClassName(*top) == className) return top;
  return nullptr;
}

// Finding no such window also counts as success.
bool CaaApp::CloseOwnedWindowsOfClass(const char* className) {
  if (wxWindow* found = FindWindowOfClass(className)) CaaCloseOwnedWindows(found);
  return true;
}

bool CaaApp::CloseWindowOfClass(const char* className) {
  return CaaCloseWindowTree(FindWindowOfClass(className));
}

wxRect CaaApp::GetWorkArea() const {
  if (wxWindow* main = GetMainWnd()) {
    // The client rectangle is relative to the window, so its origin is replaced by the matching
    // screen position.
    wxRect area = main->GetClientRect();
    area.SetPosition(main->ClientToScreen(wxPoint(0, 0)));
    return area;
  }
  return wxGetClientDisplayRect();
}

// The base class knows no names: it empties `text`, so no earlier value survives, and reports
// failure. A derived class overrides this to supply them.
bool CaaApp::GetMediaResourceName(CxxTString& text, uint32_t) {
  text.Clear();
  return false;
}

void CaaApp::SetDocumentsFolder(const std::u16string* folder) {
  if (folder && IsFolder(*folder)) {
    m_documentsFolder = *folder;
    return;
  }
  const std::u16string documents = AaSystemPath(PlatDocumentsDir());
  if (IsFolder(documents)) m_documentsFolder = documents;
}

// The folder is checked again at each call, since it can vanish while the program runs. The
// reference is to the member, so a later change of folder shows through it.
const std::u16string& CaaApp::GetDocumentsFolder() {
  if (!IsFolder(m_documentsFolder)) SetDocumentsFolder(nullptr);
  return m_documentsFolder;
}

void CaaApp::EnableOwnedWindows(bool enable, wxWindow* except) {
  wxWindow* main = GetMainWnd();
  if (!main) return;
  // Only direct children of the main window are switched; a window owned by one of those is left
  // as it is.
  for (wxWindow* top : wxTopLevelWindows)
    if (top != main && top != except && top->GetParent() == main) top->Enable(enable);
}

bool CaaApp::LoadResourceLibrary(const char16_t* name) {
  if (!AaLoadResourceDll(name)) return false;
  SetResourceHandle(AaGetResourceInstance());
  return true;
}

void CaaApp::SetResourceHandle(HMODULE module) {
  AaSetResourceInstance(module);
}

void CaaApp::FreeResourceLibrary() {
  AaFreeResourceModule();
}

// `file` is written only when the prompt is accepted, so a cancel leaves the caller's value alone.
// Only opening demands that the file exist.
bool CaaApp::PromptFileName(const std::u16string& folder, std::u16string& file, uint32_t titleId,
                            bool open, const std::u16string& filter,
                            const std::u16string& defaultExtension) {
  CaaFilePrompt prompt;
  prompt.open = open;
  prompt.title = CaaFromWx(CaaMessageText(titleId));
  prompt.filter = filter;
  prompt.folder = folder;
  prompt.file = file;
  prompt.defaultExtension = defaultExtension;
  prompt.mustExist = open;
  prompt.overwritePrompt = true;
  if (!CaaRunFilePrompt(prompt, GetMainWnd())) return false;
  file = prompt.file;
  return true;
}

// An icon already chosen wins. Retry-Cancel and Abort-Retry-Ignore come back unchanged.
uint32_t CaaApp::StyleWithIcon(uint32_t style) {
  if ((style & MB_ICONMASK) != 0) return style;
  switch (style & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_YESNO:
      return style | MB_ICONEXCLAMATION;
    default:
      return style;
  }
}

// Returns the hook it replaces, so a caller can restore it; an empty hook brings the real box
// back.
CaaApp::MessageBoxHook CaaApp::SetMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook before = std::move(m_boxHook);
  m_boxHook = std::move(hook);
  return before;
}

int32_t CaaApp::DoMessageBox(std::u16string_view text, std::u16string_view caption,
                             uint32_t style, uint32_t) {
  style = StyleWithIcon(style);
  // The hook sees the style with its icon filled in and the text without break points, and no
  // modal notification is sent.
  if (m_boxHook) return m_boxHook(std::u16string(text), style);
  long wxStyle = 0;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: wxStyle = wxOK | wxCANCEL; break;
    case MB_YESNOCANCEL: wxStyle = wxYES_NO | wxCANCEL; break;
    case MB_YESNO: wxStyle = wxYES_NO; break;
    case MB_RETRYCANCEL: wxStyle = wxOK | wxCANCEL; break;
    // The toolkit has no such button set, so Yes, No and Cancel stand in for Abort, Retry and
    // Ignore. The labels set below and the answer switch must keep that same order.
    case MB_ABORTRETRYIGNORE: wxStyle = wxYES_NO | wxCANCEL; break;
    default: wxStyle = wxOK; break;
  }
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: wxStyle |= wxICON_ERROR; break;
    case MB_ICONQUESTION: wxStyle |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: wxStyle |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: wxStyle |= wxICON_INFORMATION; break;
    default: break;
  }
  wxString title = caption.empty() ? GetAppDisplayName() : CaaToWx(caption);
  // The second fallback covers an application without a display name; a null title becomes empty
  // text.
  if (title.empty()) title = CaaToWx(AaGetAppTitle() ? AaGetAppTitle() : u"");
  wxMessageDialog box(GetMainWnd(), CaaToWx(BoxText(text)), title, wxStyle);
  if ((style & MB_TYPEMASK) == MB_RETRYCANCEL) box.SetOKCancelLabels(_("&Retry"), _("Cancel"));
  if ((style & MB_TYPEMASK) == MB_ABORTRETRYIGNORE)
    box.SetYesNoCancelLabels(_("&Abort"), _("&Retry"), _("&Ignore"));
  OnBeginModal();
  const int answer = box.ShowModal();
  OnEndModal();
  const uint32_t type = style & MB_TYPEMASK;
  // Ids are read back through the box type: wxID_NO means IDRETRY for Abort-Retry-Ignore but IDNO
  // for Yes-No.
  switch (answer) {
    case wxID_OK: return type == MB_RETRYCANCEL ? IDRETRY : IDOK;
    case wxID_YES: return type == MB_ABORTRETRYIGNORE ? IDABORT : IDYES;
    case wxID_NO: return type == MB_ABORTRETRYIGNORE ? IDRETRY : IDNO;
    case wxID_CANCEL:
      if (type == MB_ABORTRETRYIGNORE) return IDIGNORE;
      // A cancel from a box without a Cancel button gets an id its caller expects: IDOK for a
      // plain OK box, IDNO for Yes-No.
      return type == MB_OK ? IDOK : (type == MB_YESNO ? IDNO : IDCANCEL);
    default: return IDCANCEL;
  }
}

// Calls nest: of two begins and two ends, only the first begin and the last end reach the toolkit.
// An end without a begin is ignored.
void CaaApp::BeginWaitCursor() {
  if (m_waitCursors++ == 0) wxBeginBusyCursor();
}

void CaaApp::EndWaitCursor() {
  if (m_waitCursors > 0 && --m_waitCursors == 0) wxEndBusyCursor();
}

// True keeps the loop running, once a dialog has taken the exception; otherwise the toolkit's own
// handling decides.
bool CaaApp::OnExceptionInMainLoop() {
  if (CaaDialog::TakeLoopException()) return true;
  return wxApp::OnExceptionInMainLoop();
}
