#pragma once
// While a menu of the main window is open or a modal dialog waits for the user, the main
// loop's own idle steps are not what keeps a run going: each idle moment of such a loop
// calls back, so that the simulation and the board polling carry on.
#include <wx/event.h>
#include <wx/modalhook.h>

#include <functional>

class wxWindow;

class CWrenEnterIdle final : public wxEvtHandler, private wxModalDialogHook {
 public:
  CWrenEnterIdle(wxWindow& frame, std::function<void()> onEnterIdle);
  ~CWrenEnterIdle() override;
  CWrenEnterIdle(const CWrenEnterIdle&) = delete;
  CWrenEnterIdle& operator=(const CWrenEnterIdle&) = delete;

  bool IsWaiting() const { return m_menus > 0 || m_modals > 0; }
  // The frame's menus, as they open and close.
  void MenuOpened() { ++m_menus; }
  void MenuClosed();

 private:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;
  void OnIdle(wxIdleEvent& event);

  wxWindow& m_frame;
  std::function<void()> m_onEnterIdle;
  int m_menus = 0;
  int m_modals = 0;
};
