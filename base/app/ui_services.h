#pragma once
// What the base library asks of the windows above it: message boxes, the wait cursor,
// the idle kick of the main window and the window-less poll timer. The application
// installs the real implementation at start-up; with nothing installed every call does
// the harmless default (no window is touched), and tests install a recording fake.
#include <cstdint>
#include <string>
#include <string_view>

// Message-box styles and button ids, with the values of the original platform.
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr uint32_t MB_TYPEMASK = 0xF;
inline constexpr uint32_t MB_ICONHAND = 0x10;
inline constexpr uint32_t MB_ICONERROR = MB_ICONHAND;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_ICONMASK = 0xF0;
inline constexpr uint32_t MB_SETFOREGROUND = 0x10000;

inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDABORT = 3;
inline constexpr int32_t IDRETRY = 4;
inline constexpr int32_t IDIGNORE = 5;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;

// Called on the user-interface thread at each tick of the poll timer.
using CxxPollTick = void (*)();

class CxxUiServices {
 public:
  virtual ~CxxUiServices() = default;

  // A modal message box owned by the current safe owner window; an empty caption means
  // the application's title. Answers the id of the button pressed. The default shows
  // nothing, writes the text to stderr and answers as if the box had been closed:
  // IDOK for a plain box, IDABORT for abort/retry/ignore, IDNO for yes/no, else IDCANCEL.
  virtual int32_t DoMessageBox(std::u16string_view text, std::u16string_view caption,
                               uint32_t style, uint32_t helpId);

  // The application's wait cursor; each End balances one Begin.
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}

  // Wakes the main window's idle processing.
  virtual void KickIdle() {}

  // A window-less timer whose ticks call `tick` on the user-interface thread; one at a
  // time (starting again replaces the running one). The default makes no timer (false).
  virtual bool StartPollTimer(uint32_t intervalMs, CxxPollTick tick) { return false; }
  virtual void StopPollTimer() {}

  // The application's file prompt, starting in `folder` with `file` proposed; `file` is the
  // chosen path on OK. `filter` in the common-dialog form, `defaultExtension` without its
  // point. The default shows nothing and answers Cancel (false).
  virtual bool PromptFileName(const std::u16string& folder, std::u16string& file,
                              uint32_t titleId, bool open, const std::u16string& filter,
                              const std::u16string& defaultExtension) {
    return false;
  }
  // The folder document prompts start in; empty by default.
  virtual const std::u16string& GetDocumentsFolder();
  virtual void SetDocumentsFolder(const std::u16string* folder) {}
};

// The installed services, or the defaults when none is installed.
CxxUiServices& CxxUi();
// Installs `services` (null restores the defaults); answers the one installed before.
// The caller keeps ownership.
CxxUiServices* CxxSetUiServices(CxxUiServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CxxUiInstalled();

// The answer of a box that could not be shown, by its style (see DoMessageBox).
int32_t CxxUiDefaultAnswer(uint32_t style);
