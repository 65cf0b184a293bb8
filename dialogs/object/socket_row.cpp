#include "dialogs/object/socket_row.h"

#include <wx/window.h>

#include <algorithm>

#include "scene/objects/scene_object.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/system/system.h"

int32_t CdgStepPulse(int32_t pulse, int32_t other, int32_t delta) {
  int32_t stepped = pulse - 5 * delta;
  if (pulse < other)
    stepped = std::min(stepped, other - 5);
  else
    stepped = std::max(stepped, other + 5);
  return std::clamp(stepped, 500, 2500);
}

int32_t CdgShownPulse(int32_t pulse) { return std::min(pulse, 3000); }

namespace {

bool InDesign(const CsoObject* device) {
  const CscSystem* system = device ? device->GetOwner() : nullptr;
  return system && system->GetRunMode() == 0 && AppFaceCanAssignPorts();
}

}  // namespace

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
  if (chosen != 0 && OnCommand(chosen, device) && changed) changed();
  return true;
}

bool CdgSocketRow::OnCommand(int32_t id, CsoObject* device) {
  if (!InDesign(device)) return false;
  if (id == CcmSocket::kCmdResetAll) {
    CscSystem* system = device->GetOwner();
    system->GetEntity().Rebuild();
    return true;
  }
  return m_menu.TrackSocket(id) && m_choice.CommitAndShowPage(m_menu.GetChosen());
}
