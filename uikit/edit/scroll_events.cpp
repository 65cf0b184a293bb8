/*
 * Translates between scroll codes and toolkit event types through one table, shared by the
 * lookups, the sender and the binder. CaaSendScroll turns a code into an event of the matching
 * type, and the handler bound by CaaBindScroll gets the same code back. A code without a row is
 * not sent at all.
 */
#include "uikit/edit/scroll_events.h"

#include <wx/window.h>

#include "uikit/edit/edit_rules.h"

namespace {

struct ScrollRow {
  int code;
  // Held by address, so the event type's value is read at lookup and not while global objects are
  // still being set up.
  const wxEventTypeTag<wxScrollEvent>* type;
};

// The toolkit's names for the platform's scroll codes.
const ScrollRow kScrollRows[] = {
    {SB_LINEUP, &wxEVT_SCROLL_LINEUP},
    {SB_LINEDOWN, &wxEVT_SCROLL_LINEDOWN},
    {SB_PAGEUP, &wxEVT_SCROLL_PAGEUP},
    {SB_PAGEDOWN, &wxEVT_SCROLL_PAGEDOWN},
    {SB_THUMBPOSITION, &wxEVT_SCROLL_THUMBRELEASE},
    {SB_THUMBTRACK, &wxEVT_SCROLL_THUMBTRACK},
    {SB_TOP, &wxEVT_SCROLL_TOP},
    {SB_BOTTOM, &wxEVT_SCROLL_BOTTOM},
    {SB_ENDSCROLL, &wxEVT_SCROLL_CHANGED},
};

}  // namespace

wxEventType CaaScrollEventType(int code) {
  for (const ScrollRow& row : kScrollRows)
    if (row.code == code) return *row.type;
  return wxEVT_NULL;
}

int CaaScrollCode(wxEventType type) {
  for (const ScrollRow& row : kScrollRows)
    if (*row.type == type) return row.code;
  return -1;
}

void CaaSendScroll(wxWindow* to, wxWindow* from, int code, int pos) {
  const wxEventType type = CaaScrollEventType(code);
  if (!to || !from || type == wxEVT_NULL) return;
  wxScrollEvent event(type, from->GetId(), pos, wxVERTICAL);
  event.SetEventObject(from);
  event.StopPropagation();
  to->GetEventHandler()->ProcessEvent(event);
}

void CaaBindScroll(wxWindow* window, std::function<void(int code, int pos)> handler) {
  for (const ScrollRow& row : kScrollRows) {
    // Each binding keeps its own copy of the handler, so whatever that captures by reference must
    // live as long as the window.
    window->Bind(*row.type, [handler](wxScrollEvent& event) {
      // A spin's own up and down events share the line types; they are no scroll messages.
      if (!event.IsKindOf(wxCLASSINFO(wxScrollEvent))) {
        event.Skip();
        return;
      }
      handler(CaaScrollCode(event.GetEventType()), event.GetPosition());
    });
  }
}
