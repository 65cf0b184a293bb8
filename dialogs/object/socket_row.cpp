/*
 * Holds the pulse rows and the socket row that device windows share. The pulse functions keep no
 * state: the window owns both pulses and passes them in. CdgSocketRow builds the choice, hands it
 * to the menu, tracks it and commits the result through OnCommand.
 */
#include "dialogs/object/socket_row.h"

#include <wx/spinbutt.h>
#include <wx/window.h>

#include <algorithm>

#include "dialogs/object/dialog_exchange.h"
#include "scene/objects/scene_object.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/system/system.h"
#include "uikit/edit/char_filter.h"
#include "uikit/edit/filtered_edit.h"
#include "uikit/edit/spin_control.h"

// One step is 5, and a negative delta raises the pulse. The pulse stays at least 5 on its own side
// of the other: at 1095 with the other at 1100, a step up gives 1100, which is cut back to 1095.
// Equal pulses count as the upper side. The limits 500 and 2500 are applied last.
int32_t CdgStepPulse(int32_t pulse, int32_t other, int32_t delta) {
  int32_t stepped = pulse - 5 * delta;
  if (pulse < other)
    stepped = std::min(stepped, other - 5);
  else
    stepped = std::max(stepped, other + 5);
  return std::clamp(stepped, 500, 2500);
}

int32_t CdgShownPulse(int32_t pulse) { return std::min(pulse, 3000); }

void CdgBindPulseSpins(wxWindow& window, const std::function<void(bool first, int delta)>& step) {
  window.Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(true, -1); }, kCdgIdSpin1);
  window.Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(true, 1); }, kCdgIdSpin1);
  window.Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(false, -1); }, kCdgIdSpin2);
  window.Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(false, 1); }, kCdgIdSpin2);
}

void CdgSetUpPulseRows(wxWindow& window) {
  for (int id : {kCdgIdPulse1, kCdgIdPulse2}) {
    auto* edit = new CaaEdit();
    // The new edit is deleted here only if it could not take over the control; otherwise it must
    // live on with the window.
    if (edit->SubclassItem(id, &window))
      edit->SetAcceptMask(CaaCharDigit);
    else
      delete edit;
  }
  for (int id : {kCdgIdSpin1, kCdgIdSpin2}) {
    auto* spin = new CxSpinControl();
    if (!spin->SubclassItem(id, &window)) delete spin;
  }
}

void CdgShowPulseRows(wxWindow& window, int32_t runMode, int32_t pulse1, int32_t pulse2) {
  CxxTString hint(runMode == 2 ? u"Set each extreme and adjust the corresponding pulse duration."
                               : u"Calibration is easiest in Check mode.");
  DDX_TString(false, &window, kCdgIdPulseHint, hint);
  DDX_IntText(false, &window, kCdgIdPulse1, pulse1);
  DDX_IntText(false, &window, kCdgIdPulse2, pulse2);
}

bool CdgStepPulseRow(wxWindow& window, bool first, int delta, int32_t& pulse1, int32_t& pulse2) {
  // A reference to the caller's variable, so the assignment below updates the window's own member.
  int32_t& pulse = first ? pulse1 : pulse2;
  const int32_t stepped = CdgStepPulse(pulse, first ? pulse2 : pulse1, delta);
  if (stepped == pulse) return false;
  pulse = stepped;
  DDX_IntText(false, &window, first ? kCdgIdPulse1 : kCdgIdPulse2, pulse);
  return true;
}

namespace {

bool InDesign(const CsoObject* device) {
  const CscSystem* system = device ? device->GetOwner() : nullptr;
  return system && system->GetRunMode() == 0 && AppFaceCanAssignPorts();
}

}  // namespace

// True means the click was used, even if nothing was chosen; false leaves it to the caller.
bool CdgSocketRow::OnContextMenu(wxWindow& window, int textId, const wxPoint& screen,
                                 CsoObject* device, const std::function<void()>& changed) {
  wxWindow* text = window.FindWindow(textId);
  if (!text || !text->IsShown() || !text->GetScreenRect().Contains(screen)) return false;
  if (!InDesign(device)) return false;
  // A table that cannot be built opens nothing, but the click was the menu's.
  if (!m_choice.Build(device)) return true;
  m_menu.SetChoice(&m_choice);
  m_menu.SetPositionBelowItem(&window, textId);
  if (!m_menu.Create()) return true;
  int32_t chosen = 0;
  m_menu.Track(&chosen);
  // Zero means the menu closed without a command. The callback runs only after a successful change
  // and may be empty.
  if (chosen != 0 && OnCommand(chosen, device) && changed) changed();
  return true;
}

bool CdgSocketRow::OnCommand(int32_t id, CsoObject* device) {
  if (!InDesign(device)) return false;
  // Handled before TrackSocket, which refuses this id.
  if (id == CcmSocket::kCmdResetAll) {
    CscSystem* system = device->GetOwner();
    system->GetEntity().Rebuild();
    return true;
  }
  // TrackSocket must run first, as it stores the index that GetChosen returns.
  return m_menu.TrackSocket(id) && m_choice.CommitAndShowPage(m_menu.GetChosen());
}
