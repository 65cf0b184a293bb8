#pragma once
// The socket menu of the device, motor and servo windows: every socket the board offers
// the device, its present one checked, then "Reset all" (its own command, 33083, which the
// window handles).
#include <cstdint>

#include "uikit/menu/popup_menu.h"

class CcdPortChoice;

class CcmSocket final : public CaaPopupMenu {
 public:
  static constexpr int32_t kCmdResetAll = 33083;

  ~CcmSocket() override;
  // The owning window's choice, built for the device before Create.
  void SetChoice(CcdPortChoice* choice) { m_choice = choice; }
  bool Create() override;
  // The candidate of a command of this menu, kept for the commit; false for any other.
  bool TrackSocket(int32_t id);
  int32_t GetChosen() const { return m_chosen; }

 private:
  CcdPortChoice* m_choice = nullptr;
  int32_t m_chosen = -1;
};
