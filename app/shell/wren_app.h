#pragma once
// The one application object: start-up in its order, the settings, exit, the three idle
// paths that step the documents, the recent files, and the commands of the File and Help
// menus. It owns the one document (reused for every New and Open) and installs itself as
// the document's host and the application services the lower layers ask for.
#include <cstdint>
#include <memory>
#include <string>

#include <wx/timer.h>

#include "app/logic/idle_steps.h"
#include "app/logic/recent_files.h"
#include "boards/board/board_face.h"
#include "boards/drivers/interface_global.h"
#include "media/items/media_services.h"
#include "shell/document/document.h"
#include "shell/document/document_host.h"
#include "shell/forwarders/app_services.h"
#include "shell/options/option_data.h"
#include "uikit/app/app_base.h"
#include "uikit/app/pace_timer.h"
#include "uikit/app/wnd_timer.h"
#include "uikit/dialog/dir_chooser.h"

class CMainFrame;
struct CWrenCommandState;

class CWrenApp : public CaaApp,
                 public CWrenDocHost,
                 public AppApplicationServices,
                 public CaaMediaServices {
 public:
  CWrenApp();
  ~CWrenApp() override;

  static CWrenApp* Get();

  // wxApp: the start-up and the exit.
  bool OnInit() override;
  int OnExit() override;
  int FilterEvent(wxEvent& event) override;

  // The arguments as the program was given them, before the toolkit converted them (main
  // keeps them; a test program that does not starts from the toolkit's own).
  static void KeepCommandLine(int argc, char** argv);

  bool InitInstance();
  void ExitInstance();
  void LoadSettings();
  void SaveSettings();
  // Says so when the settings file was too large to be read.
  void ReportSettingsFile();
  // The desktop entry and the ".wqs" type, written into the user's data folder when the
  // system has none installed.
  bool RegisterFileType();

  // Idle paths.
  void IdleTemplates();
  void OnFrameTimer();
  void OnEnterIdle();

  void AddToRecentFileList(const std::u16string& path);

  // Commands routed by the main frame; false for ids that are not handled here.
  bool OnCommand(int32_t id);
  bool OnUpdateCommand(int32_t id, CWrenCommandState& state);

  void OnFileNew();
  void OnFileOpen();
  bool OnFileSave();
  bool OnFileSaveAs();
  void OnFileRecent(int32_t index);
  void OnOnlineSupport();
  void OnAppAbout();
  // The New/Open/Home chooser (Ctrl+N) with the sample folders; the start page: the
  // welcome window, then the chooser when it ends with Home.
  void OnHome();
  void OnStartPage();
  // The welcome window (with the splash over it when `mode` is set); true when it ended
  // with Home.
  bool ShowHomePage(int mode);
  // `tab` other than 1 becomes the remembered folder kind and `folder` the remembered
  // folder; true when the chooser ended with OK or Browse.
  bool ShowNewOpenHome(int flag, int tab, const std::u16string& folder);
  bool ShowNewOpenHomeAt(int flag) { return ShowNewOpenHome(flag, 1, u""); }
  void AddSampleFolders();
  // An online folder after the sample folders, kept fresh by `loader` (not owned), with the
  // chooser's five online settings; a null loader takes it away. The program knows no
  // index and sets none; tests give their own server's.
  void SetOnlineFolder(CaaOnlineDownloader* loader,
                       const CxxTString (&settings)[CaaDirDlgNew::kOnlineSettingCount]);
  // The help page for what the user is doing: the shown view's while designing, the run
  // mode's otherwise.
  std::u16string GetHelpTopic() const;
  // The program as the Program Script window shows it, as plain text.
  std::u16string GetScriptText() const;
  bool CopyTextToClipboard(const std::u16string& text);
  // The splash over `parent` (the main window when null).
  void ShowSplash(wxWindow* parent) override;
  // The document as the user left it may be closed: unmodified, saved, or its changes
  // discarded. False when the user cancelled.
  bool SaveModified();
  // Opens a document; false, with the document as it was, when it cannot be read.
  bool OpenDocumentFile(const std::u16string& path);
  void OpenDroppedFile(const std::u16string& path);

  CWrenDoc& GetDoc() { return *m_doc; }
  CMainFrame* GetMainFrame() const { return m_frame; }
  // The main frame is going: idle passes between its deletion and the exit must not reach it.
  void OnMainFrameDestroyed(const CMainFrame* frame) {
    if (m_frame == frame) m_frame = nullptr;
  }
  CWrenRecentFiles& GetRecentFiles() { return m_recent; }
  // The document's title: its file name, or "Untitled".
  std::u16string GetDocTitle() const;
  // The main window's title after the document's name changed; true.
  bool ShowDocTitle();
  bool IsOpeningAsNew() const { return m_openAsNew != 0; }
  // The path the start-up opened from the command line, empty for a plain start.
  const std::u16string& GetStartPath() const { return m_startPath; }
  bool WasStartedPlain() const { return m_startFlag; }
  CWrenIdleSteps& GetIdleSteps() { return m_idle; }

  // CWrenDocHost.
  bool IsOpenAsNew() override { return m_openAsNew != 0; }
  void AddToRecentFiles(const std::u16string& path) override { AddToRecentFileList(path); }
  void FitSplitter() override;
  void RecalcLayout() override;
  void KickIdle() override;
  void StampTemplateIdle() override { m_idle.StampTemplateIdle(); }
  void ShowMessage(uint32_t id) override;
  HDC CreateDefaultPrinterDC() override;
  void ReportFileError(uint32_t messageId, const std::u16string& path) override;

  // AppApplicationServices.
  CcdOptionData* GetOptionData() override { return &m_optionData; }
  CcdFace* GetFace() override { return &m_face; }
  void RefreshBoardAllDocs() override;
  void UpdateBoardAllDocs() override;
  void StartPolling(void (*callback)()) override;
  void StopPolling() override;
  void ReportLinkLost() override;
  void SetRunActive() override { m_qtaGlobal.RunActive = 1; }
  void ClearRunActive() override { m_qtaGlobal.RunActive = 0; }

  // CaaMediaServices.
  bool GetMediaResourceName(CxxTString& out, uint32_t id) override;
  bool PromptOpenFile(CxxFileSpec& out, const CxxTString& filter, void* parent,
                      const char16_t* initial) override;
  bool PromptSaveFile(CxxFileSpec& out, const CxxTString& filter, void* parent) override;
  void* GetMainWindow() override;
  bool StartTimer(void* context, uint32_t ms, void (*fire)(void* context)) override;
  void StopTimer(void* context) override;

 private:
  // The first paint of the main window: the program's use of the sound device begins.
  void NoteMainWindowPaint(wxEvent& event);
  struct Installed;
  void OnIdleEvent(wxIdleEvent& event);
  bool OnRunPace();
  // Whether Quillon bound its libraries; when not, its message is shown and the start ends.
  bool DrawLibrariesBound();
  // After a plain start: the start page, or the splash when it is switched off.
  void ShowStartWindows(bool evenUnpainted);
  void ShowFileError(uint32_t id, const std::u16string& path);
  // The document the command line names, as a system path; empty for a plain start.
  std::u16string CommandLineDocument() const;

  CqtaGlobal m_qtaGlobal;
  CcdBoardFace m_face;
  CcdOptionData m_optionData;
  int m_openAsNew = 0;
  CWrenIdleSteps m_idle;
  CWrenRecentFiles m_recent;
  std::unique_ptr<CWrenDoc> m_doc;
  std::unique_ptr<Installed> m_installed;
  CMainFrame* m_frame = nullptr;
  std::u16string m_startPath;
  bool m_startFlag = false;
  int32_t m_idleCount = 0;
  bool m_stepping = false;
  bool m_startWindowsPending = false;
  bool m_mainPainted = false;
  bool m_startWindowsAfterPaint = false;
  bool m_soundInUse = false;
  int32_t m_chooserTab = 0;
  std::u16string m_chooserFolder;
  CaaDirFolderList m_sampleFolders;
  CaaOnlineDownloader* m_onlineLoader = nullptr;
  CxxTString m_onlineSettings[CaaDirDlgNew::kOnlineSettingCount];
  wxTimer m_startWindowsTimer;
  // Steps a run on the clock's milliseconds between idle passes (no event, so no message,
  // and no idle pass over every window for each step).
  CaaPaceTimer m_runPace;
};
