/*
 * Brings arrow clicks and the buddy's Up and Down keys onto one path, Spin. Spin records the
 * notification in lastDelta, which all spins share, sends the parent a spin event and then sends
 * the buddy its scroll events. The buddy is held by a weak reference, so it may be destroyed
 * before the spin.
 */
#include "uikit/edit/spin_control.h"

#include "uikit/edit/edit_rules.h"
#include "uikit/edit/scroll_events.h"

CaaUpDownRecord CaaSpinControl::lastDelta;

CaaSpinControl::CaaSpinControl() = default;

CaaSpinControl::~CaaSpinControl() { SetBuddy(nullptr); }

bool CaaSpinControl::Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                            long style) {
  if (!parent || GetHandle() || !wxSpinButton::Create(parent, id, pos, size, style)) return false;
  BindHandlers();
  return true;
}

bool CaaSpinControl::SubclassItem(int id, wxWindow* dialog) {
  wxWindow* item = CaaFindItem(dialog, id);
  if (!item) return false;
  return CaaTakeItemPlace(this, item, [this, id](wxWindow* placeholder) {
    // The placeholder's style bits mean spin styles only if it is a spin button; any other control
    // gets the default spin style.
    long style = placeholder->GetWindowStyleFlag();
    if (!dynamic_cast<wxSpinButton*>(placeholder)) style = wxSP_VERTICAL | wxSP_ARROW_KEYS;
    return Create(placeholder->GetParent(), id, placeholder->GetPosition(),
                  placeholder->GetSize(), style);
  });
}

void CaaSpinControl::BindHandlers() {
  // A small range with the position in its middle, put back after every click.
  SetRange(-1, 1);
  SetValue(0);
  Bind(wxEVT_SPIN_UP, &CaaSpinControl::OnSpin, this);
  Bind(wxEVT_SPIN_DOWN, &CaaSpinControl::OnSpin, this);
}

void CaaSpinControl::SetBuddy(wxWindow* buddy) {
  if (wxWindow* before = m_buddy.get())
    before->Unbind(wxEVT_KEY_DOWN, &CaaSpinControl::OnBuddyKey, this);
  m_buddy = buddy;
  // The style is read here, once, so Create must come before SetBuddy for the arrow keys to work.
  if (buddy && HasFlag(wxSP_ARROW_KEYS))
    buddy->Bind(wxEVT_KEY_DOWN, &CaaSpinControl::OnBuddyKey, this);
}

void CaaSpinControl::OnDeltaPos(int pos, int delta) {
  lastDelta = CaaUpDownRecord{this, GetId(), UDN_DELTAPOS, pos, delta};
}

bool CaaSpinControl::OnScrollMessage(int code, int pos) {
  wxWindow* buddy = m_buddy.get();
  if (!buddy) return false;
  CaaSendScroll(buddy, this, code, pos);
  // The direction comes from lastDelta, so OnDeltaPos must have run for this click first: a delta
  // of -1 sends line up, +1 line down.
  if (code == SB_THUMBPOSITION) CaaSendScroll(buddy, this, CaaSpinLineCode(lastDelta.delta), pos);
  return true;
}

void CaaSpinControl::Spin(int delta) {
  const int pos = GetValue();
  OnDeltaPos(pos, delta);
  if (wxWindow* parent = GetParent()) {
    wxSpinEvent notice(delta < 0 ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, GetId());
    notice.SetEventObject(this);
    notice.SetPosition(pos);
    parent->GetEventHandler()->ProcessEvent(notice);
  }
  OnScrollMessage(SB_THUMBPOSITION, pos);
}

void CaaSpinControl::OnSpin(wxSpinEvent& event) {
  // The toolkit puts the position back when the change is vetoed.
  event.Veto();
  Spin(event.GetEventType() == wxEVT_SPIN_UP ? -1 : 1);
}

void CaaSpinControl::OnBuddyKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key != WXK_UP && key != WXK_DOWN) {
    event.Skip();
    return;
  }
  // The keys are not skipped even when the spin is disabled, so the buddy's own handling of Up and
  // Down does not run.
  if (IsEnabled()) Spin(key == WXK_UP ? -1 : 1);
}
