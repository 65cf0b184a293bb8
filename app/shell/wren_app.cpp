#include "app/shell/wren_app.h"

#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/edit/ui/edit_views.h"
#include "app/logic/command_line.h"
#include "app/logic/doc_commands.h"
#include "app/logic/program_services.h"
#include "app/logic/tune_parser.h"
#include "app/shell/desktop_files.h"
#include "app/shell/main_frame.h"
#include "app/shell/main_menu.h"
#include "base/app/global.h"
#include "base/files/file_spec.h"
#include "base/files/font_spec.h"
#include "base/files/mem_file.h"
#include "base/online/mem_file_online.h"
#include "base/persist/archive_schema.h"
#include "base/persist/class_startup.h"
#include "base/routines/lib_startup.h"
#include "base/routines/message_box.h"
#include "base/routines/native_path.h"
#include "base/routines/number_symbols.h"
#include "base/routines/path_parts.h"
#include "base/routines/program_paths.h"
#include "boards/ui/board_view_services.h"
#include "boards/ui/interface_window.h"
#include "dialogs/instruction/edit_dialogs.h"
#include "dialogs/instruction/tune_dialog.h"
#include "dialogs/object/move_dialog.h"
#include "dialogs/object/option_dialog.h"
#include "drawing/draw/draw_services.h"
#include "drawing/text/text_layout.h"
#include "drawing/visuals/visual_classes.h"
#include "editing/edit/controller_services.h"
#include "editing/edit/edit_controller.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/setter_services.h"
#include "link/link_timers.h"
#include "link/serial_port.h"
#include "link/ui/connect_window.h"
#include "media/picture/draw_diagram.h"
#include "media/sound/sound_player.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/text_codec.h"
#include "resources/strings/string_table.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/services/media_services.h"
#include "scene/services/system_services.h"
#include "scene/services/visual_root.h"
#include "shell/class_registration.h"
#include "shell/document/scene_media_services.h"
#include "shell/document/scene_tune_services.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/media_names.h"
#include "shell/system/draw_services.h"
#include "shell/system/scene_services.h"
#include "shell/system/system.h"
#include "shell/system/text_services.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/file_prompts.h"
#include "uikit/app/wx_text.h"
#include "views/base/view_editing.h"
#include "views/lines/program_lines.h"

namespace {

constexpr uint32_t kAppTitleId = 57344;        // "Pelmora Zoket"
constexpr uint32_t kDocumentsSubFolderId = 200;  // "Pelmora Zoket files"
constexpr uint32_t kSettingsTooLargeId = 63150;  // "The settings file '%s' is too large ..."
constexpr int32_t kCmdStartPage = 33086;
constexpr int kStartWindowsWaitMs = 2000;

std::u16string Message(uint32_t id) { return CaaFromWx(CaaMessageText(id)); }

std::vector<std::string>& KeptCommandLine() {
  static std::vector<std::string> arguments;
  return arguments;
}

// The start-up bench names a file in which to hear when the main window first paints: the
// wall clock in nanoseconds.
void WriteFirstPaintNote() {
  const char* file = std::getenv("KORVANE_FIRST_PAINT_FILE");
  if (!file || !*file) return;
  if (FILE* out = std::fopen(file, "w")) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(out, "%lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fclose(out);
  }
}

}  // namespace

// The services installed at start-up, with those they replaced.
struct CWrenApp::Installed {
  std::unique_ptr<CWrenProgramServices> program;
  CWrenDocHost* host = nullptr;
  AppApplicationServices* app = nullptr;
  CaaMediaServices* mediaApp = nullptr;
  CcdEditViews* editViews = nullptr;
  CcdEditDialogs* editDialogs = nullptr;
  std::unique_ptr<CcdBoardViewServices> board;
};

CWrenApp::CWrenApp()
    : m_idle({[] {
                if (CxxGlobal* global = CxxGlobal::GetInstance()) global->OnPoll();
              },
              [this] {
                if (!m_doc || m_stepping) return;
                m_stepping = true;
                // The link's keep-alive and watchdogs, so a board gone silent mid-run
                // ends the run.
                CmbTimers::Instance().RunDue();
                m_doc->OnIdle();
                m_stepping = false;
              },
              [] { CaaSoundDevice::Get().ReleaseFinished(); },
              [this] {
                HasMemory2();
                AppFaceOnIdle();
              }}),
      m_runPace([this] { return OnRunPace(); }) {
  Bind(wxEVT_IDLE, &CWrenApp::OnIdleEvent, this);
}

CWrenApp::~CWrenApp() = default;

CWrenApp* CWrenApp::Get() { return dynamic_cast<CWrenApp*>(wxTheApp); }

bool CWrenApp::OnInit() {
  SetAppName("korvane");
  wxInitAllImageHandlers();
  return InitInstance();
}

int CWrenApp::OnExit() {
  ExitInstance();
  return wxApp::OnExit();
}

bool CWrenApp::InitInstance() {
  if (!GetAaGlobal().Start()) return false;
  KorvaneInstallStringTable();
  if (!DrawLibrariesBound()) return false;
  AaInstallCommsServices();
  // Online indexes and their documents come over libcurl, each on a worker thread.
  CxxMemFileSetUrlFetcher(&CxxMemFileLoadOnline::LoadFromUrl);
  if (!AaLibStartup() || !AaNumberSymbolsInit()) return false;
  CxxFontSpec::InitDefault();
  const std::u16string appName = Message(kAppTitleId);
  SetAppDisplayName(CaaToWx(appName));
  AaSetMessageCaption(appName.c_str());
  AaSetAppTitle(appName.c_str());
  AaSetBaseFolderName(u"");
  CxxTString::LoadLocaleSymbols();

  if (!m_qtaGlobal.Start()) return false;
  m_recent.ReadProfile();
  if (!HasMemory()) return false;

  m_installed = std::make_unique<Installed>();
  m_installed->program = std::make_unique<CWrenProgramServices>(m_face);
  m_installed->host = CWrenDocSetHost(this);
  m_installed->app = AppSetApplicationServices(this);
  m_installed->mediaApp = CaaSetMediaServices(this);
  // The settings go to the board object through the application's services: read them
  // once those answer, or the connection choices read into nothing.
  SetDocumentsFolder(nullptr);
  LoadSettings();

  // Editing: the mouse tools, the lines pane above the views and the edit controller's
  // windows; the create tiles create in the document through its create rule.
  CcvInstallEditing();
  CcvInstallLinesPane();
  m_installed->editViews = CcdInstallWindowViews();
  m_installed->editDialogs = CdgInstallEditDialogs();
  CcdEditController::Instance().SetCreator([this](CscSystem* system, int32_t code) {
    if (m_doc && system && system == m_doc->GetSystem())
      CWrenDocCreateByCode(*m_doc, code, m_frame ? m_frame->GetPlacementTarget() : nullptr);
  });
  m_installed->board = std::make_unique<CcdBoardViewServices>(m_face);

  CdgMBConnectInstallWindow();
  CdgOptionInstallEditor();
  CdgMoveInstallWindow();
  CqtaDgFaceInstallWindow();
  RegisterFileType();
  AppFaceResetFaceSpec();

  m_doc = std::make_unique<CWrenDoc>();
  m_frame = new CMainFrame(*this, *m_doc);
  SetTopWindow(m_frame);

  // A document named on the command line opens as itself; a plain start shows the
  // template document as a new, untitled one.
  m_startPath = CommandLineDocument();
  m_startFlag = m_startPath.empty();
  if (m_startFlag) {
    OnFileNew();
  } else if (!OpenDocumentFile(m_startPath)) {
    OnFileNew();
  }
  if (!m_doc->GetSystem()) return false;

  AaSetMainWindow(reinterpret_cast<HWND>(m_frame));
  m_frame->ShowRecentFiles(m_recent);
  const std::u16string title = GetDocTitle();
  m_frame->SetTitleWithDoc(&title);
  m_frame->Show();

  if (!m_startFlag) CallAfter([this] { ReportSettingsFile(); });
  if (m_startFlag) {
    // Once the main window is active (or has had the time to be), so that the window
    // shown over it stays on top and is not closed by the main window's activation.
    m_startWindowsPending = true;
    m_frame->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
      event.Skip();
      if (event.GetActive()) CallAfter([this] { ShowStartWindows(false); });
    });
    m_startWindowsTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowStartWindows(true); },
         m_startWindowsTimer.GetId());
    m_startWindowsTimer.StartOnce(kStartWindowsWaitMs);
  }
  return true;
}

bool CWrenApp::DrawLibrariesBound() {
  std::string caption, text;
  if (CaaDrawLibrariesBound(caption, text)) return true;
  // Without its libraries nothing can be drawn: the program says why and ends.
  if (text.empty()) text = "Quillon could not bind the libraries it needs.";
  std::fprintf(stderr, "korvane: %s\n", text.c_str());
  const std::u16string boxCaption =
      caption.empty() ? Message(kAppTitleId) : CaaFromWx(wxString::FromUTF8(caption));
  DoMessageBox(CaaFromWx(wxString::FromUTF8(text)), boxCaption, MB_OK | MB_ICONERROR, 0);
  return false;
}

void CWrenApp::ShowStartWindows(bool evenUnpainted) {
  if (!m_startWindowsPending || !m_frame) return;
  // The main window paints before anything is built to cover it; the wait gives up in time.
  if (!m_mainPainted && !evenUnpainted) {
    m_startWindowsAfterPaint = true;
    return;
  }
  m_startWindowsPending = false;
  m_startWindowsTimer.Stop();
  ReportSettingsFile();
  if (m_optionData.m_startupNew) {
    wxCommandEvent page(wxEVT_MENU, CaaWxId(kCmdStartPage));
    wxPostEvent(m_frame, page);
  } else {
    ShowSplash(nullptr);
  }
}

void CWrenApp::ExitInstance() {
  if (!m_installed) return;
  SaveSettings();
  m_recent.WriteProfile();
  // Every setting in one write of the file.
  PlatProfile::Flush();
  m_qtaGlobal.ClearMessages();
  if (m_soundInUse) CaaSoundDevice::Get().Release();
  m_soundInUse = false;
  CcdEditController::Instance().ReleaseLists();
  CdgITune::FreePadPictures();
  OnAppExit();
  AppFaceOnExit();
  AaSetMainWindow(nullptr);
  CcdEditController::Instance().SetCreator(nullptr);
  CcdEditController::SetViews(m_installed->editViews);
  CcdEditController::SetDialogs(m_installed->editDialogs);
  m_doc.reset();
  m_installed->board.reset();
  CaaSetMediaServices(m_installed->mediaApp);
  AppSetApplicationServices(m_installed->app);
  CWrenDocSetHost(m_installed->host);
  m_installed.reset();
  AaLibShutdown();
  AaSetCommsServices(nullptr);
}

void CWrenApp::LoadSettings() {
  AppFaceLoadBoard();
  m_optionData.ReadProfile();
  std::u16string fallback;
  if (m_optionData.m_createMyDocs) {
    CxxFileSpec folder;
    if (folder.SetInDocuments(kDocumentsSubFolderId)) {
      fallback = folder.Path();
      PlatMakeDirs(AaNativePath(fallback));
    }
  }
  // Kept as the file system writes it; the "\\" form of older settings reads the same.
  const std::u16string stored = PlatProfile::GetString(u"Paths", u"WQS", fallback);
  const std::u16string folder = AaSystemPath(AaNativePath(stored));
  SetDocumentsFolder(&folder);
}

void CWrenApp::SaveSettings() {
  AppFaceSaveBoard();
  m_optionData.WriteProfile();
  PlatProfile::WriteString(u"Paths", u"WQS", PlatUtf8ToUtf16(AaNativePath(GetDocumentsFolder())));
}

void CWrenApp::ReportSettingsFile() {
  if (PlatProfile::IsTooLarge())
    ShowFileError(kSettingsTooLargeId, AaSystemPath(PlatProfile::Path()));
}

void CWrenApp::KeepCommandLine(int argc, char** argv) {
  KeptCommandLine().assign(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
}

std::u16string CWrenApp::CommandLineDocument() const {
  std::vector<std::string> kept;
  for (int i = 1; i < argc; ++i) kept.push_back(argv[i].utf8_string());
  const std::vector<std::string>& given = KeptCommandLine().empty() ? kept : KeptCommandLine();
  const std::string document = CWrenCommandLineDocument(given, kept);
  if (document.empty()) return u"";
  const std::u16string path = AaSystemPath(document);
  char16_t full[kAaMaxPath];
  return AaFullPath(full, path.c_str()) ? std::u16string(full) : path;
}

bool CWrenApp::RegisterFileType() { return CWrenInstallDesktopFiles(PlatProgramDir()); }

// Idle ------------------------------------------------------------------------------

void CWrenApp::NoteMainWindowPaint(wxEvent& event) {
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (!m_frame || !window || wxGetTopLevelParent(window) != m_frame) return;
  m_mainPainted = true;
  WriteFirstPaintNote();
  if (m_startWindowsAfterPaint) CallAfter([this] { ShowStartWindows(true); });
  // The window is shown and painted before the sound device, which can take long to open.
  CallAfter([this] {
    if (m_soundInUse) return;
    m_soundInUse = true;
    CaaSoundDevice::Get().AddRef();
  });
}

namespace {

bool SentWhileDestroyed(const wxEvent& event) {
  for (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()); w; w = w->GetParent())
    if (w->IsBeingDeleted()) return true;
  return false;
}

}  // namespace

int CWrenApp::FilterEvent(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_PAINT && !m_mainPainted) NoteMainWindowPaint(event);
  // A window made, or anything a window sends while it is destroyed (its destroy event, a
  // control hiding itself as a closing dialog takes it down), is no message from the queue but
  // part of the code that makes or destroys it: a step there could purge the very picture or
  // sound that code is about to store.
  const bool sent = type == wxEVT_CREATE || SentWhileDestroyed(event);
  if (type != wxEVT_IDLE && type != wxEVT_UPDATE_UI && !sent && !m_stepping && m_doc) {
    m_idleCount = 0;
    m_idle.IsIdleMessage();
  }
  return CaaApp::FilterEvent(event);
}

void CWrenApp::OnIdleEvent(wxIdleEvent& event) {
  event.Skip();
  if (!m_doc) return;
  const bool runActive = m_qtaGlobal.RunActive != 0;
  const bool timerRunning = m_frame && m_frame->IsTimerRunning();
  const bool more = m_idle.OnIdle(m_idleCount, runActive, m_frame != nullptr, timerRunning);
  const bool paced =
      CWrenIdleSteps::PacedByTheClock(m_idleCount, runActive, m_frame != nullptr, timerRunning);
  ++m_idleCount;
  if (m_frame) {
    const std::u16string title = GetDocTitle();
    m_frame->SetTitleWithDoc(&title);
  }
  // A run steps on every pass, but asking for the next pass at once would spin a whole core
  // between due steps; the pace timer takes the steps on the clock's milliseconds instead.
  if (more && paced) {
    m_runPace.Start(1);
  } else if (more) {
    event.RequestMore();
  }
}

bool CWrenApp::OnRunPace() {
  if (!m_doc) return false;
  return m_idle.OnRunPace(m_qtaGlobal.RunActive != 0, m_frame != nullptr,
                          m_frame && m_frame->IsTimerRunning());
}

void CWrenApp::IdleTemplates() { m_idle.IdleTemplates(); }
void CWrenApp::OnFrameTimer() { m_idle.OnFrameTimer(); }
void CWrenApp::OnEnterIdle() { m_idle.OnEnterIdle(); }

void CWrenApp::AddToRecentFileList(const std::u16string& path) {
  if (!CWrenRecentFiles::Admits(path, m_openAsNew != 0)) return;
  m_recent.Add(path);
  if (m_frame) m_frame->ShowRecentFiles(m_recent);
}

// Host ------------------------------------------------------------------------------

void CWrenApp::FitSplitter() {
  if (m_frame && m_doc) m_frame->FitSplitter(*m_doc);
}

void CWrenApp::RecalcLayout() {
  if (m_frame) m_frame->RecalcLayout();
}

void CWrenApp::KickIdle() { wxWakeUpIdle(); }

void CWrenApp::ShowMessage(uint32_t id) {
  DoMessageBox(Message(id), u"", MB_OK | MB_ICONEXCLAMATION, 0);
}

void CWrenApp::ShowFileError(uint32_t id, const std::u16string& path) {
  wxString text = CaaMessageText(id);
  text.Replace("%s", CaaPathForDisplay(path));
  DoMessageBox(CaaFromWx(text), u"", MB_OK | MB_ICONEXCLAMATION, 0);
}

void CWrenApp::ReportFileError(uint32_t messageId, const std::u16string& path) {
  ShowFileError(messageId, path);
}

void CWrenApp::RefreshBoardAllDocs() {
  if (m_doc && m_doc->GetSystem()) m_doc->GetSystem()->OnBoardChanged();
}

void CWrenApp::UpdateBoardAllDocs() {
  if (m_doc && m_doc->GetSystem()) m_doc->GetSystem()->OnBoardChecked();
}

void CWrenApp::StartPolling(void (*callback)()) { m_qtaGlobal.StartPolling(callback); }
void CWrenApp::StopPolling() { m_qtaGlobal.StopPolling(); }
void CWrenApp::ReportLinkLost() { m_qtaGlobal.ReportLinkLost(); }

// Media services --------------------------------------------------------------------

bool CWrenApp::GetMediaResourceName(CxxTString& out, uint32_t id) {
  return CcdGetMediaResourceName(out, id);
}

bool CWrenApp::PromptOpenFile(CxxFileSpec& out, const CxxTString& filter, void* parent,
                              const char16_t* initial) {
  return CaaPromptOpenFile(out, filter.Std(), static_cast<wxWindow*>(parent), initial);
}

bool CWrenApp::PromptSaveFile(CxxFileSpec& out, const CxxTString& filter, void* parent) {
  return CaaPromptSaveFile(out, filter.Std(), static_cast<wxWindow*>(parent));
}

void* CWrenApp::GetMainWindow() { return m_frame; }

namespace {

// One-shot media timers: each context has its own window timer; the tick stops it and
// calls the media library back.
struct MediaTimer {
  CaaWndTimer timer;
  void (*fire)(void*) = nullptr;
  void* context = nullptr;
};

std::vector<std::unique_ptr<MediaTimer>>& MediaTimers() {
  static std::vector<std::unique_ptr<MediaTimer>> timers;
  return timers;
}

MediaTimer* FindMediaTimer(void* context) {
  for (auto& t : MediaTimers())
    if (t->context == context) return t.get();
  return nullptr;
}

void OnMediaTick(int runningId) {
  auto* entry = reinterpret_cast<MediaTimer*>(CaaWndTimer::LookupContext(runningId));
  if (!entry) return;
  entry->timer.Stop();
  if (entry->fire) entry->fire(entry->context);
}

}  // namespace

bool CWrenApp::StartTimer(void* context, uint32_t ms, void (*fire)(void* context)) {
  MediaTimer* entry = FindMediaTimer(context);
  if (!entry) {
    MediaTimers().push_back(std::make_unique<MediaTimer>());
    entry = MediaTimers().back().get();
    entry->context = context;
  }
  entry->fire = fire;
  return entry->timer.StartWithCallback(m_frame, ms, OnMediaTick,
                                        reinterpret_cast<intptr_t>(entry));
}

void CWrenApp::StopTimer(void* context) {
  if (MediaTimer* entry = FindMediaTimer(context)) entry->timer.Stop();
}
