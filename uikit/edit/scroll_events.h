#pragma once
// The scroll messages between a spin and its buddy, as the toolkit's vertical scroll
// events: one event type for each scroll code of edit_rules.h.
#include <wx/event.h>

#include <functional>

class wxWindow;

// The event type of a scroll code, and back; wxEVT_NULL and -1 for no such code or type.
wxEventType CaaScrollEventType(int code);
int CaaScrollCode(wxEventType type);
// Hands `to` a vertical scroll event of `code` at `pos` from `from` (its id and object). The
// event stays with `to`: a
// window that takes no scroll events lets it go, as a control ignores a message it does
// not handle, and its parents never see it.
void CaaSendScroll(wxWindow* to, wxWindow* from, int code, int pos);
// Calls `handler(code, pos)` for every scroll event of a code that `window` receives.
void CaaBindScroll(wxWindow* window, std::function<void(int code, int pos)> handler);
