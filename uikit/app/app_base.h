#pragma once
// The application base every window shares: the default documents folder, the modal
// protocol that disables the main window's other top-level windows, the program's
// message box, its file prompts and its work area. The model reaches the message box
// through base's UI services, which this object installs.
#include <wx/app.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/app/ui_services.h"
#include "uikit/app/ui_global.h"

class CxxTString;
class wxWindow;

class CaaApp : public wxApp, public CxxUiServices {
 public:
  CaaApp();
  ~CaaApp() override;

  static CaaApp* Get();

  // Starts the library's global object, then the toolkit's own start.
  bool OnInit() override;
  CaaGlobal& GetAaGlobal() { return m_aaGlobal; }

  // Free-memory probe: false under a shortage (the program does not start).
  virtual bool HasMemory();
  virtual void OnAppExit() {}
  virtual bool HasMemory2();
  // `modal` is the window the loop runs for: it stays enabled.
  virtual void OnBeginModal(wxWindow* modal = nullptr);
  virtual void OnEndModal(wxWindow* modal = nullptr);
  virtual void BeforeModal() {}
  virtual void AfterModal() {}
  virtual wxWindow* GetMainWnd() const;
  // The main window's client area on screen, or the primary display's work area.
  virtual wxRect GetWorkArea() const;
  virtual void ShowSplash(wxWindow* parent) {}
  virtual int GetRenderRepeats() const { return 0; }
  virtual bool GetMediaResourceName(CxxTString& text, uint32_t id);

  // The folder of document prompts; an empty or missing folder falls back to the user's
  // documents folder, and when that is missing too nothing changes.
  void SetDocumentsFolder(const std::u16string* folder) override;
  const std::u16string& GetDocumentsFolder() override;

  void EnableOwnedWindows(bool enable, wxWindow* except = nullptr);

  // The document prompt: `file` in/out (system paths). `filter` in the common-dialog form
  // ("name|pattern|..."), the last entry being all files; `defaultExtension` without its
  // point.
  bool PromptFileName(const std::u16string& folder, std::u16string& file, uint32_t titleId,
                      bool open, const std::u16string& filter,
                      const std::u16string& defaultExtension) override;

  // CxxUiServices: the program's message box. An empty caption is the application's name.
  int32_t DoMessageBox(std::u16string_view text, std::u16string_view caption, uint32_t style,
                       uint32_t helpId) override;
  void BeginWaitCursor() override;
  // An exception that reached the loop ends the dialog whose modal loop runs.
  bool OnExceptionInMainLoop() override;
  void EndWaitCursor() override;

  // Tests answer message boxes in place of the user: the hook gets the text and style and
  // returns the button id.
  using MessageBoxHook = std::function<int32_t(const std::u16string& text, uint32_t style)>;
  MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

  // The style a box gets: OK, OK-Cancel, Yes-No-Cancel and Yes-No without an icon show
  // the exclamation icon.
  static uint32_t StyleWithIcon(uint32_t style);

 private:
  CaaGlobal m_aaGlobal;
  std::u16string m_documentsFolder;
  MessageBoxHook m_boxHook;
  CxxUiServices* m_previousUi = nullptr;
  int m_waitCursors = 0;
};
