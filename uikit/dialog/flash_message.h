#pragma once
// A short message in a small window of its own that closes itself after three seconds,
// with a progress bar under the text when a progress is given. The program goes on while
// it shows; OK or Esc closes it at once, and it deletes itself when it closes.
#include <wx/timer.h>

#include <optional>

#include "uikit/dialog/dialog_base.h"

inline constexpr const char* kCaadFlashTemplate = "25143";

class CaadFlash : public CaaDialog {
 public:
  static constexpr int kTimerId = 1;
  static constexpr int kDisplayMs = 3000;

  // Shows `text` (and the progress, 0 to 1, when given) over the main window. The window
  // belongs to itself: the pointer is good only until the events run again. Null when the
  // window could not be shown.
  static CaadFlash* ShowMessage(const wxString& text, std::optional<float> progress = {});

  // Shows or hides the progress bar as the progress asks and places the text.
  bool DoDataExchange(bool save) override;
  // Destroys the window (which deletes the object).
  void CloseOrDelete();
  bool HasTimer() const { return m_timer.IsRunning(); }

 private:
  CaadFlash() = default;
  void OnTimer(wxTimerEvent& event);

  wxTimer m_timer{this, kTimerId};
  int m_displayMs = kDisplayMs;
  float m_progress = -1.0f;  // negative: no progress bar
};
