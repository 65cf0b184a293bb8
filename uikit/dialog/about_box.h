#pragma once
// The About box and the start-up splash share one template: the program's name, its
// version, what it is for, and the credits for the work of others. About is modal; the
// splash is modeless, without its OK button, and closes itself after five seconds, on a
// key or button press, or when the main window under it is activated.
#include <wx/timer.h>

#include "uikit/dialog/dialog_base.h"

// The template's name, and the ids of the controls whose texts come from the table.
inline constexpr const char* kCxdAboutTemplate = "25000";

class CxdAbout : public CaaDialog {
 public:
  explicit CxdAbout(wxWindow* parent);
  // Fills the texts and centres the box on its parent.
  bool OnInitDialog() override;
  // The credit texts, one paragraph per source.
  static wxString CreditsText();
};

class CxdSplash : public CaaDialog {
 public:
  static constexpr int kTimerId = 1;
  static constexpr int kGrabTimerId = 2;
  static constexpr int kShowMs = 5000;

  // Makes, shows and paints a splash over `parent` (the main window when null). Over the
  // main window it answers the main window; over another window the splash takes the
  // mouse, so that a click anywhere closes it, and answers the window that held the
  // mouse before (null when none).
  static wxWindow* ShowSplash(wxWindow* parent);
  // The splash on the screen, or null.
  static CxdSplash* GetOpen();

  bool Create(wxWindow* parent);
  // Once only: stops the timer and destroys the window.
  void CloseSplash();
  // Gives the mouse back and stops the timer, leaving the window to its owner.
  virtual void EndSplash();
  bool IsClosed() const { return m_closed; }
  bool HasTimer() const { return m_timer.IsRunning(); }

  ~CxdSplash() override;

 private:
  CxdSplash() = default;
  bool OverMainWindow() const;
  void BindPresses(wxWindow* window);
  void OnPress(wxEvent& event);
  void OnActivate(wxActivateEvent& event);
  // Holds the pointer on the X server while the splash wants the mouse: the server grants a
  // grab only on a window it shows, and the window manager may show the splash only after
  // it took the mouse; a grab let go later (a lost capture) is taken again as well.
  void OnGrabTimer(wxTimerEvent& event);

  wxTimer m_timer{this, kTimerId};
  wxTimer m_grab{this, kGrabTimerId};
  bool m_closed = false;
  bool m_wasActive = false;
  bool m_wantsMouse = false;
};
