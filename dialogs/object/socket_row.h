#pragma once
// What the motor and servo windows share: the socket menu over the pin text (Design mode,
// a board that assigns ports) with its commit and "Reset all", and the stepping of the two
// pulse durations that calibrate a servo socket.
#include <cstdint>
#include <functional>

#include "dialogs/object/socket_menu.h"
#include "shell/edit/port_choice.h"

class CsoObject;
class wxPoint;
class wxWindow;

// A pulse stepped by a spin's change (-1 the up arrow, +1 the down): 5 microseconds a
// step, never crossing the other pulse nor nearer to it than 5, within 500..2500.
int32_t CdgStepPulse(int32_t pulse, int32_t other, int32_t delta);

// Pulses above 3000 show as 3000.
int32_t CdgShownPulse(int32_t pulse);

class CdgSocketRow {
 public:
  // The menu below the window's pin text `textId` when a right click at the screen point
  // lies on it, the device has a system in Design mode and the board assigns ports; answers
  // whether the click was the menu's. A chosen socket or "Reset all" is applied; `changed`
  // then runs.
  bool OnContextMenu(wxWindow& window, int textId, const wxPoint& screen, CsoObject* device,
                     const std::function<void()>& changed);
  // A command of the menu (a socket or "Reset all"); true when it was applied.
  bool OnCommand(int32_t id, CsoObject* device);

  CcmSocket& Menu() { return m_menu; }

 private:
  CcdPortChoice m_choice;
  CcmSocket m_menu;
};
