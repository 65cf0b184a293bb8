#pragma once
// The spin button of the dialogs: a native spin button whose clicks (and Up and Down in its
// buddy, with wxSP_ARROW_KEYS) reach its buddy control as scroll events (scroll_events.h):
// the thumb message, then a line up for the up arrow or a line down for the down arrow. The
// dialog hears each click first as the button's own up or down event (the toolkit's line
// scroll events), buddy or not. The button's own position never moves, so it never stops at
// an end: the buddy holds the value and its range.
#include <wx/spinbutt.h>
#include <wx/weakref.h>

#include "uikit/dialog/item_place.h"

// The up-down notification code of a click.
inline constexpr int UDN_DELTAPOS = -722;

// A copy of an up-down notification. The delta counts as the platform's spins count by
// default, from 100 at the bottom to 0 at the top: -1 for the up arrow, +1 for the down.
struct CaaUpDownRecord {
  wxWindow* sender = nullptr;
  int id = 0;
  int code = 0;
  int pos = 0;
  int delta = 0;
};

class CaaSpinControl : public wxSpinButton, public CaaItemStandIn {
 public:
  CaaSpinControl();
  ~CaaSpinControl() override;

  // A new spin button; `style` in the toolkit's spin styles.
  bool Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxSP_VERTICAL | wxSP_ARROW_KEYS);
  // Takes over the dialog's spin button `id` (or another control in its place).
  bool SubclassItem(int id, wxWindow* dialog) override;

  // The control that takes the clicks (not owned; null: none).
  void SetBuddy(wxWindow* buddy);
  wxWindow* GetBuddy() const { return m_buddy.get(); }

  // The last up-down notification any spin control received.
  static CaaUpDownRecord lastDelta;

  // The platform's two messages of a click: the notification, copied into lastDelta; and
  // the scroll message, relayed to the buddy (true; false without one).
  void OnDeltaPos(int pos, int delta);
  bool OnScrollMessage(int code, int pos);

 private:
  void BindHandlers();
  void OnSpin(wxSpinEvent& event);
  void OnBuddyKey(wxKeyEvent& event);
  // One click: -1 up, +1 down.
  void Spin(int delta);

  wxWeakRef<wxWindow> m_buddy;
};

// The same spin under the framework's name; it shares lastDelta.
class CxSpinControl : public CaaSpinControl {};
