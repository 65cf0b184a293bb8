#pragma once
// The base of the one application-global object: the message table, the poll-timer hook,
// the run-active flag and the formatted message boxes every part of the system reports
// through. Reached through one process-wide instance pointer.
#include <cstdarg>
#include <cstdint>

#include "base/app/ui_services.h"
#include "base/text/msg.h"
#include "base/text/tstring.h"

class CxxGlobal {
 public:
  CxxGlobal();
  CxxGlobal(const CxxGlobal&) = delete;
  CxxGlobal& operator=(const CxxGlobal&) = delete;
  // Stops the poll timer, clears its callback and the instance pointer.
  virtual ~CxxGlobal();

  // Sets Started and registers CallOnPoll without starting the timer; true.
  virtual bool Start();
  // Empties the message cache; the exit call derived globals extend.
  virtual void ClearMessages();
  // The tick handler; nothing in the base.
  virtual void OnPoll();
  // Registers CallOnPoll and starts the poll timer at its default 5 ms.
  virtual bool StartPolling();
  virtual void StopPolling();

  // The registered poll callback: OnPoll of the current instance.
  static void CallOnPoll();
  static void SetInstance(CxxGlobal* instance);
  static CxxGlobal* GetInstance();

  CxxMsg& GetMsg() { return msg_; }

  // Error box "Sorry, not implemented yet."; false.
  bool NotImplemented();

  // The text as given; answers the button pressed.
  int32_t ShowMessage(const char16_t* text, uint32_t style, uint32_t helpId);
  // Formatted boxes: error, warning and information answer false; YesNoBox true for Yes,
  // ConfirmBox true for OK. The Id forms take the format from the message table.
  bool ErrorBox(const char16_t* format, ...);
  bool WarningBox(const char16_t* format, ...);
  bool InfoBox(const char16_t* format, ...);
  bool YesNoBox(const char16_t* format, ...);
  bool ConfirmBox(const char16_t* format, ...);
  bool ErrorBoxId(uint32_t id, ...);
  bool WarningBoxId(uint32_t id, ...);
  bool InfoBoxId(uint32_t id, ...);
  bool YesNoBoxId(uint32_t id, ...);
  bool ConfirmBoxId(uint32_t id, ...);

  uint8_t Started = 0;
  // Set by the shell's run control while a program run is active.
  uint8_t RunActive = 0;

 private:
  int32_t FormattedBox(const char16_t* format, va_list args, uint32_t style);

  CxxMsg msg_;
};

inline constexpr uint32_t kCxxErrorStyle = MB_ICONHAND | MB_SETFOREGROUND;
inline constexpr uint32_t kCxxWarningStyle = MB_ICONEXCLAMATION | MB_SETFOREGROUND;
inline constexpr uint32_t kCxxInfoStyle = MB_ICONINFORMATION | MB_SETFOREGROUND;
inline constexpr uint32_t kCxxYesNoStyle = MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND;
inline constexpr uint32_t kCxxConfirmStyle = MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND;
