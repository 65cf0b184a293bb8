#pragma once
// The main window: the menu bar of the main template, the views' client area, the tool
// and status bars, the 100 ms frame timer that steps the documents, titles, status-line
// and tool-tip texts, and the Construction menu that comes and goes with its option.
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shell/document/document.h"

class CBarGate;
class CBarTool;
class CWrenApp;
class CWrenEnterIdle;
class CWrenRecentFiles;
class CWrenSplit;
class CWrenStatus;
class CcfFrame;
class CcfGallery;
class CcdWindowSelection;
class CcfQuickHelp;
class wxMenu;

class CMainFrame : public wxFrame, public CWrenDocListener {
 public:
  static constexpr int kFrameTimerId = 1;
  static constexpr int kFrameTimerMs = 100;

  CMainFrame(CWrenApp& app, CWrenDoc& doc);
  ~CMainFrame() override;

  void StartTimer(int elapseMs);
  void StopTimer();
  bool IsTimerRunning() const { return m_timerId != 0; }

  bool CreateBars();
  void DestroyBars();
  void RecreateBars();
  void UpdateBars();
  void UpdateConstructionMenu();
  void RecalcLayout();
  // The application name, plus " - " and the document title when there is one; the window
  // text changes only when it differs.
  void SetTitleWithDoc(const std::u16string* title);
  // The document's own text first (undo and redo with their causes), else the message.
  bool GetToolText(int32_t id, std::u16string& text) const;
  // In the Scene view, a short scene gives its spare height to the program lines row.
  void FitSplitter(CWrenDoc& doc);
  // The lower row's window size, 3 pixels less on each side in the directions asked.
  void GetLinesPaneSize(SIZE& size, bool insetX, bool insetY) const;
  // A short message in a window that closes itself after three seconds.
  void ShowFlash(const wxString& text);
  void ShowRecentFiles(const CWrenRecentFiles& recent);
  int GetBarSizeOption() const { return m_barSize; }

  CWrenDoc* GetActiveWrenDoc() const { return &m_doc; }
  CscSystem* GetActiveSystem() const { return m_doc.GetSystem(); }
  wxWindow* GetClientWindow() const { return m_client; }
  CWrenSplit* GetSplit() const { return m_split; }
  CBarTool* GetToolBarWindow() const { return m_toolBar; }
  // The gate creation bar: hidden until something wants it.
  CBarGate* GetGateBar() const { return m_gateBar; }
  CWrenStatus* GetStatusBarWindow() const { return m_status; }
  // Whether the Construction menu is in the menu bar.
  bool HasConstructionMenu() const { return m_removedMenu == nullptr; }

  // The "Program Script" window, while it is open.
  CcfFrame* GetScriptWindow() const { return m_script; }
  // The quick-help window, while it is open.
  CcfQuickHelp* GetQuickHelpWindow() const { return m_quickHelp; }
  // Brings the quick help up beside the main window; true when it had to be made.
  bool ShowQuickHelp();
  // The Help button: the notes, else a new quick help, else the help topics.
  void OnHelp();
  void OnShowNotes();

  // The gallery window (frame_gallery.cpp), while it is open. Display Gallery opens it with
  // its bar; the create buttons open it for one page at a screen point (single kind), a new
  // window when one is open already.
  CcfGallery* GetGalleryWindow() const { return m_gallery; }
  void OnGalleryWindow();
  void OpenGalleryAt(int32_t page, wxPoint point, bool singleKind);
  void CloseGallery();
  // The shown view as the window that objects made by code are placed in; none when it is
  // not an editing view.
  CcdWindowSelection* GetPlacementTarget() const;

  // Print preview: the flag is set while a preview shows, and the bars hide meanwhile.
  void OnSetPreviewMode(bool preview);
  bool IsPreviewMode() const { return m_preview; }
  // Print and Print Preview: the Print dialog, then the chosen view's own command.
  void ChoosePrint(bool preview);

  // CWrenDocListener.
  void OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) override;

 private:
  int BarSizeInForce() const;
  // Menu and update-UI events go to the shown view first.
  bool TryBefore(wxEvent& event) override;
  void OnCommunicate();
  // The frame over the whole screen, restored first.
  void FillScreen();
  // The shown pane at the pictures' sizes in turn, 1024 by 592, 768 by 848, then the whole
  // screen again; the view at its default zoom fitted to the content.
  void TogglePictureSize();
  // The create buttons and the Program Script window; false for other commands.
  bool OnEditingCommand(int32_t command);
  bool UpdateEditingCommand(int32_t command, bool& enabled) const;
  static bool CanCreate(const CscSystem& system);
  void ShowScriptWindow();
  // Display Gallery, the Object button and the gallery steps of the create buttons; false
  // when the command goes on to the create tiles or is another.
  bool OnGalleryCommand(int32_t command);
  bool UpdateGalleryCommand(int32_t command, bool& enabled) const;
  CcfGallery* MakeGallery(bool singleKind);
  // Help and Show Notes; false for other commands.
  bool OnHelpCommand(int32_t command);
  // File Print, Print Preview and Print Setup; false for other commands.
  bool OnPrintCommand(int32_t command);
  void OnTimer(wxTimerEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  // The menu bar and the tool bars: what they show without a handler is greyed.
  bool IsCommandSource(wxObject* source) const;
  void OnMenuHighlight(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);

  CWrenApp& m_app;
  CWrenDoc& m_doc;
  wxWindow* m_client = nullptr;
  CWrenSplit* m_split = nullptr;
  CBarTool* m_toolBar = nullptr;
  CBarGate* m_gateBar = nullptr;
  CWrenStatus* m_status = nullptr;
  int m_barSize = -1;
  wxString m_removedTitle;
  wxMenu* m_removedMenu = nullptr;
  int m_removedPosition = 0;
  wxTimer m_timer;
  int m_timerId = 0;
  bool m_barsCreated = false;
  bool m_preview = false;
  CcfFrame* m_script = nullptr;
  CcfGallery* m_gallery = nullptr;
  CcfQuickHelp* m_quickHelp = nullptr;
  // The status line's text from before an open menu's prompts, put back when it closes.
  std::optional<wxString> m_textBeforePrompts;
  // Steps the documents while a menu or a modal dialog waits.
  std::unique_ptr<CWrenEnterIdle> m_enterIdle;
};
