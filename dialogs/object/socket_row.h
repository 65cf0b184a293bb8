#pragma once
// What the motor and servo windows share: the socket menu over the pin text (Design mode,
// a board that assigns ports) with its commit and "Reset all", and the calibration rows:
// the two pulse durations that calibrate a servo socket, their spins and their hint.
#include <cstdint>
#include <functional>

#include "dialogs/object/socket_menu.h"
#include "editing/edit/port_choice.h"

class CsoObject;
class wxPoint;
class wxWindow;

// A pulse stepped by a spin's change (-1 the up arrow, +1 the down): 5 microseconds a
// step, never crossing the other pulse nor nearer to it than 5, within 500..2500.
int32_t CdgStepPulse(int32_t pulse, int32_t other, int32_t delta);

// Pulses above 3000 show as 3000.
int32_t CdgShownPulse(int32_t pulse);

// The calibration rows' controls.
inline constexpr int kCdgIdPulse1 = 1951;
inline constexpr int kCdgIdSpin1 = 1952;
inline constexpr int kCdgIdPulse2 = 1506;
inline constexpr int kCdgIdSpin2 = 1508;
inline constexpr int kCdgIdPulseHint = 1955;

// The spins step their pulse: `step(first, delta)`, first for the first pulse's spin.
void CdgBindPulseSpins(wxWindow& window, const std::function<void(bool first, int delta)>& step);
// The pulse edits take digits only; the spins are the program's spin controls.
void CdgSetUpPulseRows(wxWindow& window);
// The hint for the run mode and both pulses shown.
void CdgShowPulseRows(wxWindow& window, int32_t runMode, int32_t pulse1, int32_t pulse2);
// Steps the first or the second pulse as a spin asks and shows it; false when it stays.
bool CdgStepPulseRow(wxWindow& window, bool first, int delta, int32_t& pulse1, int32_t& pulse2);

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
