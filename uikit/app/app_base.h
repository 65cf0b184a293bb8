#pragma once
// The application base every window shares: the application palette and its realize
// protocol, the default documents folder, the one back buffer views paint through, the
// modal protocol that disables the main window's other top-level windows, the program's
// message box, its file prompts and its work area. The model reaches the message box
// through base's UI services, which this object installs.
#include <wx/app.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/app/ui_services.h"
#include "base/routines/modules.h"
#include "media/picture/back_buffer.h"
#include "media/picture/logical_palette.h"
#include "platform/gdi/gdi_types.h"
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
  // The palette is built on first use and rebuilt after DeletePalette; null when it
  // cannot be built.
  virtual CaaPalette* GetPalette();
  // The palette when it is built, else null; never builds it.
  virtual CaaPalette* GetPaletteObject();
  virtual void DeletePalette();
  virtual bool CreateAppPalette();
  // The colours the palette is built from: the standard ones.
  virtual void CollectPaletteColours(CaaLogicalPalette& palette);
  // From a window's palette-changed handler: realizes the palette for `window` in the
  // background, and repaints it whole while a realize has changed the system palette.
  virtual void OnPaletteChanged(wxWindow* window, wxWindow* changing);
  // The main window's handle (the window object stands for it), null when there is none.
  virtual HWND GetMainHwnd() const;
  virtual wxWindow* GetMainWnd() const;
  // The main window's client area on screen, or the primary display's work area.
  virtual wxRect GetWorkArea() const;
  // The library's splash over `parent`.
  virtual void ShowSplash(wxWindow* parent);
  virtual int GetRenderRepeats() const { return 0; }
  virtual bool GetMediaResourceName(CxxTString& text, uint32_t id);

  // The folder of document prompts; an empty or missing folder falls back to the user's
  // documents folder, and when that is missing too nothing changes.
  void SetDocumentsFolder(const std::u16string* folder) override;
  const std::u16string& GetDocumentsFolder() override;

  void EnableOwnedWindows(bool enable, wxWindow* except = nullptr);

  // Around painting into a memory context: selects and realizes the palette; true when
  // realizing changed the system palette (the palette is then selected out again at once).
  bool RealizePaletteInDC(HDC dc, HPALETTE& previous);
  void RestorePaletteInDC(HDC dc, HPALETTE& previous);
  bool IsPaletteRealized() const { return m_paletteRealized != 0; }
  // Set and cleared by the main frame around its palette messages.
  uint8_t m_paletteChanging = 0;
  uint8_t m_newPalette = 0;
  uint8_t m_paletteRealized = 0;

  // The one off-screen bitmap the views paint through.
  CaaBackBuffer& GetBackBuffer() { return m_backBuffer; }

  // Top-level windows by the name of their class ("CMainFrame"). The first such window
  // that is not closing, or null.
  wxWindow* FindWindowOfClass(const char* className) const;
  // Closes the windows it owns (and theirs); true.
  bool CloseOwnedWindowsOfClass(const char* className);
  // Closes it with the windows it owns; true when there is none or it is gone afterwards.
  bool CloseWindowOfClass(const char* className);

  // A resource library in place of the program's own resources: the named file, or with
  // none the program's path with "R" and the library extension in place of its extension.
  // False when it does not load (the resources in use stay). Freeing it goes back to the
  // program's resources.
  static bool LoadResourceLibrary(const char16_t* name);
  static void SetResourceHandle(HMODULE module);
  static void FreeResourceLibrary();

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
  // Every event passes the splash first, which a press closes.
  int FilterEvent(wxEvent& event) override;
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
  CaaPalette m_palette;
  std::u16string m_documentsFolder;
  CaaBackBuffer m_backBuffer;
  MessageBoxHook m_boxHook;
  CxxUiServices* m_previousUi = nullptr;
  int m_waitCursors = 0;
};
