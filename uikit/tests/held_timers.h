#pragma once
// Holds back the timers of the windows that close themselves after a while (a splash, a
// flash message), so that a test of what else closes them is not raced by the timer on a
// slow machine: while it lives, no event of a window's closing timer (its kTimerId)
// reaches a window of type `Window`; its other timers go on.
#include <wx/event.h>
#include <wx/eventfilter.h>

template <class Window>
class HeldTimers : public wxEventFilter {
 public:
  HeldTimers() { wxEvtHandler::AddFilter(this); }
  ~HeldTimers() override { wxEvtHandler::RemoveFilter(this); }
  HeldTimers(const HeldTimers&) = delete;
  HeldTimers& operator=(const HeldTimers&) = delete;

  int FilterEvent(wxEvent& event) override {
    // A timer's event names the timer's owner as its object.
    if (event.GetEventType() != wxEVT_TIMER || event.GetId() != Window::kTimerId ||
        dynamic_cast<Window*>(event.GetEventObject()) == nullptr)
      return Event_Skip;
    ++held;
    return Event_Processed;
  }

  int held = 0;  // timer events kept from the windows so far
};
