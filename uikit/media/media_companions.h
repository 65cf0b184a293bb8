#pragma once
// The companion buttons of a media control: controls of the same dialog, named by their ids,
// that the control enables by what it holds.
#include <cstdint>
#include <functional>

class wxWindow;

// Enables or disables each companion as `enabled` (its index) says; ids[0] is the control
// itself, -1 names none. Nothing for a control that is no window yet.
void CaaEnableCompanions(wxWindow* control, const int32_t* ids, int count,
                         const std::function<bool(int index)>& enabled);
